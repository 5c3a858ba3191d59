// The data model and "Create DVD Video" against the size of a project,
// each project built through the data model's own calls as a user's
// actions make it (the asset's file set, a track made for the asset,
// scenes made by the track, program chains made by the titles from the
// track or its scenes):
//
// - chapters: one 250-s clip (MPEG-2 at up to 8 Mb/s, GOP 15, closed GOPs)
//   on a track with a scene every 7500 / N frames (a multiple of 15) and a
//   program (a chapter) per scene. A track's scenes are the cells of its
//   VOB, of which a VOB holds 255: 500 chapters take two tracks of 250
//   scenes made for the one clip. A program chain holds at most 99
//   programs: each track's chapters go to titles of 99, further titles of
//   the title set;
// - titles: T titles, each a track of its own with one scene over a
//   one-second clip that every track plays.
//
// Model time runs from the new track to the last program chain (the
// clip's analysis, made when its file is set, left out); "Create DVD
// Video" from the project opened again to the generator's last file (no
// image laid out). The cost per chapter (per title) is the time the
// project takes beyond that of 1, over the chapters (titles) added. Each
// row is followed by sha256sum of the long clip, the same work every time:
// how its time moves shows the machine's noise beside ours. Prints each
// round, then the medians and the ratios the goals are about: the cost per
// chapter at 500 chapters against that at 50, the cost per title at 99
// titles against that at 10 (goal: within 1.5 each).
//
// QM_BENCH_RUNS: the rounds (3); QM_BENCH_CACHE: the media cache folder
// ($TMPDIR/qm-bench-scale); QM_BENCH_ROWS: only the rows named ("c500,t99",
// with the rows of 1), to profile one size.
#include "../BenchProcess.h"
#include "CreateDvdProject.h"

#include "OProgram.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr char kSha256sum[] = "/usr/bin/sha256sum";
constexpr int32_t kClipFrames = 7500;  // 250 s at 30 frames a second
constexpr int32_t kGopFrames = 15;
constexpr int32_t kChaptersPerTitle = 99;
// A VOB holds at most 255 cells: a track's scenes are its cells.
constexpr int32_t kScenesPerTrack = 250;
constexpr int32_t kShortClipFrames = 30;

int Setting(const char* name, int fallback) {
  const char* text = std::getenv(name);
  const int value = text ? std::atoi(text) : 0;
  return value > 0 ? value : fallback;
}

std::string CacheFolder() {
  if (const char* cache = std::getenv("QM_BENCH_CACHE"); cache && *cache) return cache;
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/qm-bench-scale";
}

// One row's times in one round.
struct RowTimes {
  double model = 0, create = 0, createCpu = 0, peer = 0;
};

class ScaleBench : public CreateDvdTest {
 protected:
  // A new project in place of the last one; the media cache stays.
  void Fresh() {
    CreateDvdTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(path), ignored);
    for (const char* output : {"dvd", "mux", "target", "image", "feature.m2v", "short.m2v"})
      std::filesystem::remove_all(media.File(output), ignored);
    CreateDvdTest::SetUp();
  }

  // The track made for the clip (the data model's own call: the clip its
  // main video, the first scene at its start).
  OVideoTrack* TrackOf(OVideo* clip) {
    OVideoTrack* track = Keep(OVideoTrack::CreateForData(tracks, clip));
    EXPECT_NE(track, nullptr);
    EXPECT_EQ(track ? track->GetSceneCount() : 0, 1);
    return track;
  }

  // The title's program chain: one program per scene of the list.
  bool ChainOf(OTitle* title, const std::vector<OScene*>& scenes) {
    auto* chain = dynamic_cast<OPGC*>(title->CreatePGCFromScene(scenes.front(), 0));
    if (!chain) return false;
    for (size_t i = 1; i < scenes.size(); ++i)
      if (!chain->CreateProgramForScene(scenes[i], 0)) return false;
    return true;
  }

  // "Create DVD Video" on the project opened again: its wall seconds (-1
  // when it failed) and the processor seconds of this process meanwhile
  // (the run's threads are this process's), which the disk's waits under
  // other engineers' writes leave out.
  void TimeCreate(RowTimes& times) {
    times.create = -1;
    if (!Reopen()) return;
    const double cpu = bench::ProcessCpuSeconds();
    const bench::Clock::time_point started = bench::Clock::now();
    const createdvd::Run run = createdvd::CreateDvdVideo(database.Get(), engine, false);
    const double seconds = bench::Seconds(started);
    times.createCpu = bench::ProcessCpuSeconds() - cpu;
    if (run.status != 0) {
      std::printf("Create DVD Video failed: %s\n", ::testing::PrintToString(run.messages).c_str());
      return;
    }
    times.create = seconds;
  }

  RowTimes Chapters(int32_t chapters) {
    Fresh();
    RowTimes times;
    OVideo* clip = VideoAsset("feature", kClipFrames);
    OVTS* set = TitleSet(1);
    const int32_t tracks = (chapters + kScenesPerTrack - 1) / kScenesPerTrack;
    const int32_t perTrack = chapters / tracks;
    const int32_t step = std::max(kGopFrames, kClipFrames / perTrack / kGopFrames * kGopFrames);
    const bench::Clock::time_point started = bench::Clock::now();
    int32_t title = 1;
    for (int32_t t = 0; t < tracks; ++t) {
      OVideoTrack* track = TrackOf(clip);
      std::vector<OScene*> scenes = {track->GetFirstScene()};
      for (int32_t n = 1; n < perTrack; ++n) {
        OScene* scene = track->CreateScene(At(n * step), true);
        if (!scene) {
          ADD_FAILURE() << "scene " << n + 1 << " of " << perTrack << " refused";
          return times;
        }
        scenes.push_back(Keep(scene));
      }
      for (int32_t first = 0; first < perTrack; first += kChaptersPerTitle, ++title) {
        if (title > 1 && !set->AddTitle(MString(Wide("Title " + std::to_string(title))))) {
          ADD_FAILURE() << "title " << title;
          return times;
        }
        const auto end = scenes.begin() + std::min(perTrack, first + kChaptersPerTitle);
        if (!ChainOf(set->GetTitle(title), std::vector<OScene*>(scenes.begin() + first, end))) {
          ADD_FAILURE() << "title " << title << " of " << chapters << " chapters";
          return times;
        }
      }
    }
    times.model = bench::Seconds(started);
    TimeCreate(times);
    times.peer = Peer();
    return times;
  }

  // sha256sum of the long clip (its file in the media cache, which every
  // row keeps); -1 before a chapter row made it.
  double Peer() {
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(mediaCache, failed))
      if (entry.path().filename().string().ends_with("-feature.m2v"))
        return bench::TimeProgram({kSha256sum, entry.path().string()});
    return -1;
  }

  RowTimes Titles(int32_t titles) {
    Fresh();
    RowTimes times;
    OVideo* clip = VideoAsset("short", kShortClipFrames);
    OVTS* set = TitleSet(1);
    const bench::Clock::time_point started = bench::Clock::now();
    for (int32_t n = 1; n <= titles; ++n) {
      if (n > 1 && !set->AddTitle(MString(Wide("Title " + std::to_string(n))))) {
        ADD_FAILURE() << "title " << n;
        return times;
      }
      OVideoTrack* track = TrackOf(clip);
      if (!set->GetTitle(n)->CreatePGCFromTrack(track, nullptr)) {
        ADD_FAILURE() << "title " << n << " of " << titles;
        return times;
      }
    }
    times.model = bench::Seconds(started);
    TimeCreate(times);
    // The long clip, as in the chapter rows: the same work every row.
    times.peer = Peer();
    return times;
  }
};

struct Row {
  const char* kind;
  int32_t size;
  std::vector<double> model, create, createCpu, peer;
};

// The cost of one more unit: the time beyond the row of 1, over the units
// added; the row of 1 gives the whole time.
double PerUnit(double time, double base, int32_t size) {
  return size > 1 ? (time - base) / (size - 1) : time;
}

TEST_F(ScaleBench, ModelAndCreateDvdAgainstChaptersAndTitles) {
  const int runs = Setting("QM_BENCH_RUNS", 3);
  mediaCache = CacheFolder();
  ::mkdir(mediaCache.c_str(), 0700);
  std::vector<Row> rows;
  for (const int32_t n : {1, 50, 99, 250, 500}) rows.push_back({"chapters", n, {}, {}, {}, {}});
  for (const int32_t n : {1, 10, 50, 99}) rows.push_back({"titles", n, {}, {}, {}, {}});
  // QM_BENCH_ROWS ("c500,t99"): only those rows and the rows of 1 (for a
  // profile of one size).
  if (const char* only = std::getenv("QM_BENCH_ROWS"); only && *only) {
    const std::string wanted = std::string(",") + only + ",";
    std::erase_if(rows, [&](const Row& row) {
      const std::string tag = std::string(",") + row.kind[0] + std::to_string(row.size) + ",";
      return row.size != 1 && wanted.find(tag) == std::string::npos;
    });
  }
  std::printf("%d rounds; per row: model s, Create DVD Video s, sha256sum of the 250-s clip s\n", runs);
  for (int round = 1; round <= runs; ++round) {
    for (Row& row : rows) {
      const bool chapters = std::string(row.kind) == "chapters";
      const RowTimes t = chapters ? Chapters(row.size) : Titles(row.size);
      ASSERT_GE(t.create, 0) << row.kind << " " << row.size;
      ASSERT_GE(t.peer, 0);
      row.model.push_back(t.model);
      row.create.push_back(t.create);
      row.createCpu.push_back(t.createCpu);
      row.peer.push_back(t.peer);
      std::printf("round %d  %3d %-8s  model %8.3f  create %8.3f (cpu %6.3f)  sha256sum %6.3f\n", round,
                  row.size, row.kind, t.model, t.create, t.createCpu, t.peer);
      std::fflush(stdout);
    }
  }
  std::printf("\nmedians of %d rounds; per unit: the time beyond the row of 1 over the units added\n", runs);
  std::printf("%-14s %9s %9s %9s %9s %9s %9s %9s\n", "row", "model s", "ms/unit", "create s", "ms/unit",
              "cpu s", "ms/unit", "sha256 s");
  struct Units {
    double model, create, cpu;
  };
  std::map<std::string, std::map<int32_t, Units>> perUnit;
  for (const Row& row : rows) {
    const Row& base = *std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
      return std::string(r.kind) == row.kind && r.size == 1;
    });
    const double model = bench::Median(row.model), create = bench::Median(row.create);
    const double cpu = bench::Median(row.createCpu);
    const Units units{PerUnit(model, bench::Median(base.model), row.size),
                      PerUnit(create, bench::Median(base.create), row.size),
                      PerUnit(cpu, bench::Median(base.createCpu), row.size)};
    perUnit[row.kind][row.size] = units;
    std::printf("%3d %-10s %9.3f %9.2f %9.3f %9.2f %9.3f %9.2f %9.3f\n", row.size, row.kind, model,
                1000 * units.model, create, 1000 * units.create, cpu, 1000 * units.cpu,
                bench::Median(row.peer));
  }
  const auto ratio = [&](const char* kind, int32_t large, int32_t small) {
    const auto& units = perUnit[kind];
    if (!units.count(large) || !units.count(small)) return;
    const Units& a = units.at(large);
    const Units& b = units.at(small);
    std::printf(
        "%s: cost per unit at %d over that at %d: model %.2f; Create DVD Video wall %.2f, cpu %.2f (goal: "
        "within 1.5)\n",
        kind, large, small, a.model / b.model, a.create / b.create, a.cpu / b.cpu);
  };
  ratio("chapters", 500, 50);
  ratio("titles", 99, 10);
  std::vector<double> peers;
  for (const Row& row : rows) peers.insert(peers.end(), row.peer.begin(), row.peer.end());
  std::printf("sha256sum of the clip over every row and round: median %.3f s, least %.3f s, most %.3f s\n",
              bench::Median(peers), *std::min_element(peers.begin(), peers.end()),
              *std::max_element(peers.begin(), peers.end()));
}

}  // namespace
