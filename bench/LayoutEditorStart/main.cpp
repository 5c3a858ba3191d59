// The layout page's Start on one title (MPEG-2 video and AC-3 audio made
// once by ffmpeg and kept in the bench's cache folder): from the project
// file opened again to the laid-out "DiscImage.dvd", with Create DVD Video
// and Create Disc Image ticked, the build thread and its steps served on
// this thread. Beside it the peers' road from the same streams to a disc
// image: ffmpeg's DVD muxer (libavformat's "dvd" output, -c copy, timed in
// this process) and genisoimage -dvd-video -udf of the VIDEO_TS folder.
//
// Each round removes the outputs of the round before, reads the inputs
// once before each timed side (so the page cache holds them alike) and
// times each side until its outputs are on the disk. Prints each round's
// wall and processor times, then the medians and the median of the
// rounds' ratios peers/ours (above 1: ours is faster).
//
// QM_BENCH_SECONDS: the title's length (300 s); QM_BENCH_RUNS: the rounds
// (5); QM_BENCH_CACHE: the media cache folder ($TMPDIR/qm-bench-layoutstart).
#include "../AvformatDvdMux.h"
#include "../BenchProcess.h"
#include "CreateDvdProject.h"
#include "LayoutEditPage.h"
#include "LayoutPageControls.h"
#include "LayoutPageBuild.h"
#include "ScriptedAnswerer.h"
#include "StepTaskHarness.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr char kStartGenisoimage[] = "/usr/bin/genisoimage";
constexpr char kStartCat[] = "/bin/cat";

void WarmAll(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) bench::TimeProgram({kStartCat, path});
}

void RemoveAll(const std::vector<std::string>& paths) {
  std::error_code ignored;
  for (const std::string& path : paths) std::filesystem::remove_all(path, ignored);
}

struct StartTimes {
  double wall = -1;
  double cpu = 0;
};

using LayoutStartBench = layouttest::PageBuildTest<CreateDvdTest>;

TEST_F(LayoutStartBench, StartBesideTheDvdMuxerAndGenisoimage) {
  const int frames = bench::Setting("QM_BENCH_SECONDS", 300) * 30;
  const int runs = bench::Setting("QM_BENCH_RUNS", 5);
  ASSERT_NE(NoisyMovieTitle(bench::CacheFolder("qm-bench-layoutstart"), frames), nullptr);
  FirstPlayJumpsTo(1);
  const std::string video = media.File("movie.m2v");
  const std::string audio = media.File("movie-a1.ac3");
  const std::string target = media.File("target");
  const std::string image = target + "/DiscImage.dvd";
  const std::string peerVob = media.File("peer.vob");
  const std::string peerIso = media.File("peer.iso");
  const std::vector<std::string> outputs = {Dvd(), target, media.File("mux"), peerVob, peerIso};
  layouttest::PageBuildScope build;
  ScriptedAnswerer& boxes = build.boxes;
  const double input = double(bench::SizeOf(video) + bench::SizeOf(audio)) / 1e6;
  std::printf("input %.1f MB (%d s of MPEG-2 and AC-3), %d rounds\n", input, frames / 30, runs);
  std::printf("round  Start wall/cpu s  peers wall/cpu s (dvd muxer+genisoimage)\n");
  std::vector<double> oursWall, peersWall, ratios;
  for (int round = 1; round <= runs; ++round) {
    RemoveAll(outputs);
    ::mkdir(target.c_str(), 0700);
    ::mkdir(media.File("mux").c_str(), 0700);
    WarmAll({video, audio});
    bench::SyncDisk();
    const double cpuBefore = bench::ProcessCpuSeconds();
    const auto started = bench::Clock::now();
    ASSERT_TRUE(Reopen());
    {
      CLayoutEditPage page;
      layouttest::TickDvdVideoAndImage(page, host, database.Get());
      page.OnClicked(kLayoutStart);
      ASSERT_TRUE(page.BuildState().running);
      layouttest::RunPageToEnd(page);
    }
    const StartTimes ours{bench::Seconds(started) + bench::SyncSeconds(image),
                          bench::ProcessCpuSeconds() - cpuBefore};
    ASSERT_FALSE(boxes.asked.empty());
    ASSERT_EQ(boxes.asked.back().text.ToUtf8(), "Layout Completed Sucessfully");
    ASSERT_GT(bench::SizeOf(image), 0);

    WarmAll({video, audio});
    bench::SyncDisk();
    const double muxCpu = bench::ProcessCpuSeconds();
    const auto muxing = bench::Clock::now();
    std::string muxError;
    ASSERT_TRUE(bench::AvformatDvdMux({video, audio}, peerVob, muxError)) << muxError;
    const double muxed = bench::Seconds(muxing) + bench::SyncSeconds(peerVob);
    const double muxedCpu = bench::ProcessCpuSeconds() - muxCpu;
    bench::SyncDisk();
    const bench::ProgramRun imaged =
        bench::MeasureProgram({kStartGenisoimage, "-quiet", "-dvd-video", "-udf", "-o", peerIso, Dvd()});
    ASSERT_EQ(imaged.exitCode, 0);
    const StartTimes peers{muxed + imaged.seconds + bench::SyncSeconds(peerIso),
                           muxedCpu + imaged.cpuSeconds};
    std::printf("%5d  %7.2f/%-7.2f  %7.2f/%-7.2f (%.2f+%.2f)\n", round, ours.wall, ours.cpu, peers.wall,
                peers.cpu, muxed, peers.wall - muxed);
    std::fflush(stdout);
    oursWall.push_back(ours.wall);
    peersWall.push_back(peers.wall);
    ratios.push_back(peers.wall / ours.wall);
  }
  std::printf("medians of %d rounds (wall)\n", runs);
  std::printf("Start (project file to DiscImage.dvd) %8.2f s  %8.1f MB/s\n", bench::Median(oursWall),
              input / bench::Median(oursWall));
  std::printf("dvd muxer + genisoimage              %8.2f s  %8.1f MB/s\n", bench::Median(peersWall),
              input / bench::Median(peersWall));
  std::printf("ratio peers/ours %6.2f (median of the rounds' ratios; above 1: ours is faster)\n",
              bench::Median(ratios));
  RemoveAll(outputs);
}

}  // namespace
