// SectoristDvdImageBench [minutes] [folder]: makes a VIDEO_TS of about
// 2 GB (at the default of 10 minutes) in folder (TMPDIR or /tmp) and times
// the disc image built from it. ffmpeg makes a PAL MPEG-2 video and an
// AC-3 track of the given length; the generator's VOB production
// (CDvdGenFiles::MuxFromDB, each track through GenVob and the VOB maker)
// runs over the bench's own small scenario of a video manager and three
// title sets, each with one title track playing the whole stream, and
// writes each set's title VOB with its out list; the IFO and BUP files of
// the sets and of the video manager are written by the generator's IFO
// classes over those VOB sets (one title of one chapter per set). Then,
// each on the same disk with every input file read once just before (so
// each starts from the same warm page cache) and timed until its output
// is on the disk (each writes through the page cache; the layout entry
// flushes its image when it closes it, and every output is flushed with
// fdatasync inside the time):
//   - the layout entry `sectorist` writing the DVD-Video image (kind 7);
//   - /usr/bin/genisoimage -dvd-video -udf over the folder;
//   - /usr/bin/xorriso -as mkisofs over the folder (ISO 9660 only);
//   - /usr/bin/cat of every file into one file (the floor);
// and prints wall time, MB/s of each output and the ratio of each speed to
// genisoimage's.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "VmgBuilder.h"
#include "../DvdBenchJob.h"
#include "DiscInfo.h"
#include "DvdGenFiles.h"
#include "../EmptyScenarioView.h"
#include "GenFilesRun.h"
#include "GenFormat.h"
#include "IfoImage.h"
#include "../SectoristFork.h"
#include "SectoristParams.h"
#include "VolHead.h"

namespace {

constexpr int kTitleSets = 3;

std::string Time(int frame) {
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", frame / 25 / 3600, frame / 25 / 60 % 60,
                frame / 25 % 60, frame % 25);
  return text;
}

// The stream of the given length: PAL MPEG-2 video and AC-3 audio.
bool MakeMedia(const std::string& folder, int seconds) {
  const int frames = seconds * 25;
  if (!bench::MakePalVideo(folder + "/clip.m2v", frames, "8M") ||
      bench::TimeProgram({"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                          "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds), "-ac",
                          "2", "-c:a", "ac3", "-b:a", "448k", "-f", "ac3", folder + "/clip.ac3"}) < 0) {
    std::fprintf(stderr, "ffmpeg failed\n");
    return false;
  }
  return true;
}

// The bench's scenario: a video manager without menus and three title
// sets, each with one title track (handle = the set's number) playing the
// whole stream as one scene. Its list-writing action writes the track's
// information list with its mux, cell and navigation lists (CR LF); its
// title VOB goes straight into VIDEO_TS, its out list into the multiplex
// folder.
class BenchScenarioView : public bench::EmptyScenarioView {
 public:
  BenchScenarioView(std::string folder, int frames) : mFolder(std::move(folder)), mFrames(frames) {}

  VideoSpaceHandle GetVideoManager() override { return VideoSpaceHandle{kVmg}; }
  std::vector<VideoSpaceHandle> GetTitleSets() override {
    std::vector<VideoSpaceHandle> sets;
    for (int v = 1; v <= kTitleSets; ++v) sets.push_back(VideoSpaceHandle{static_cast<uint32_t>(v)});
    return sets;
  }
  std::string GetName(VideoSpaceHandle h) override {
    return h.id == kVmg ? "VMG" : GenFormat("VTS %d", static_cast<int>(h.id));
  }
  std::string GetName(TrackHandle h) override { return GenFormat("movie%d", static_cast<int>(h.id)); }
  std::vector<TrackHandle> GetTitleTracks(VideoSpaceHandle vts) override { return {TrackHandle{vts.id}}; }
  int GetAudioStreamCount(TrackHandle) override { return 1; }
  STrackPaths GetTrackPaths(TrackHandle track, int, VideoSpaceHandle) override {
    return {mFolder + GenFormat("/root/VIDEO_TS/VTS_%02d_1.VOB", static_cast<int>(track.id)),
            mFolder + GenFormat("/mux/movie%d.lst", static_cast<int>(track.id)), ""};
  }
  bool TrackNeedsMultiplex(TrackHandle, int, VideoSpaceHandle) override { return true; }
  bool MarkTrackMultiplexed(TrackHandle) override { return true; }
  int WriteTrackMuxLists(TrackHandle track, int, VideoSpaceHandle, const std::string& info) override {
    const std::string video = mFolder + "/clip.m2v", audio = mFolder + "/clip.ac3";
    const std::string last = Time(mFrames - 1);
    const std::string mux = info + ".mux-1.lst", cel = info + ".cel-1.lst", nav = info + ".nav-1.lst";
    bench::WriteFile(mux, "V  1  00:00:00:00 \"" + video + "\" 00:00:00:00 " + last + " 00:00:00:00 " + last +
                              " \"" + GetName(track) + "\" 0 \"-\" \"-\" \r\nA  1  00:00:00:00 \"" + audio +
                              "\" 00:00:00:00 " + last + " 00:00:00:00 " + last + " \"audio\" \r\n");
    bench::WriteFile(cel, "CEL 1 00:00:00:00 \"scene\"\r\n");
    bench::WriteNavTemplates(nav + ".pci", nav + ".dsi");
    bench::WriteFile(nav,
                     "PCI 1 00:00:00:00 \"" + nav + ".pci\"\r\nDSI 1 00:00:00:00 \"" + nav + ".dsi\"\r\n");
    bench::WriteFile(info, "MAIN  0  1   00:00:00:00 " + last + " " + Time(mFrames) + "   \"" + mux +
                               "\" \"" + cel + "\" \"" + nav + "\" 0\r\n");
    return 0;
  }

 private:
  static constexpr uint32_t kVmg = 1000;
  std::string mFolder;
  int mFrames;
};

// VIDEO_TS of three title sets, their title VOBs made by the generator's
// VOB production over the bench's scenario; the names of its files, in
// disc order.
bool MakeVideoTs(const std::string& folder, int frames, std::vector<std::string>* names) {
  const std::string root = folder + "/root";
  const std::string dir = root + "/VIDEO_TS";
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(root + "/AUDIO_TS");
  std::filesystem::create_directories(folder + "/mux");
  CGenFilesRun run;
  CDvdGenFiles gen;
  gen.SetRun(&run);
  gen.view = std::make_shared<BenchScenarioView>(folder, frames);
  gen.m_muxDirPath = folder + "/mux";
  gen.logFile = folder + "/mux/mux.log";
  gen.muxParamPath = folder + "/mux/muxparam.lst";
  const int muxed = gen.MuxFromDB();
  if (muxed != 0 || gen.vobSets.size() != static_cast<size_t>(kTitleSets)) {
    std::fprintf(stderr, "VOB production failed with %d\n", muxed);
    return false;
  }
  gentest::TitleSetSpec spec;
  spec.titles = {{"movie", {{"scene"}}}};
  spec.audio = {{0x04, 0x01, 'e', 'n', 0, 0, 0, 0}};
  spec.resolution = C_TMAP::kPal;
  spec.timesFromUnits = true;
  std::vector<std::unique_ptr<C_VtsInfo>> sets;
  std::vector<const C_VtsInfoMgrTab*> mats;
  std::vector<gentest::TitleSearchSpec> titles;
  for (int v = 1; v <= kTitleSets; ++v) {
    sets.push_back(std::make_unique<C_VtsInfo>(GenFormat("VTS %d", v)));
    sets.back()->SetRun(&run);
    gentest::FillTitleSet(*sets.back(), spec, gen.vobSets[static_cast<size_t>(v - 1)].get(), nullptr);
    if (v > 1) sets[static_cast<size_t>(v - 2)]->SetNext(sets.back().get());
    mats.push_back(&sets.back()->GetMgrTab());
    titles.push_back({v, 1, 1, 1, 0, 0});
  }
  C_VmgInfo vmg;
  vmg.SetRun(&run);
  auto mat = std::make_unique<C_VmgInfoMgrTab>();
  mat->SetFirstPlay(gentest::FirstPlayChain(vmg, std::vector<gentest::Command>(1)));
  mat->SetVolumeInfo(1, 1, 1);
  mat->SetVtsCount(kTitleSets);
  vmg.SetVmgiMat(std::move(mat));
  vmg.SetTitleSearchPointers(gentest::MakeTitles(vmg, titles));
  vmg.GetTitleSearchPointers()->SetVtsList(sets.front().get());
  vmg.SetVtsAttributes(gentest::MakeAttributes(vmg, mats));
  if (LayoutFOpenList(run.fsList, folder, folder + "/fslist.lst") != 0) return false;
  for (int v = 1; v <= kTitleSets; ++v) {
    C_VtsInfo& vts = *sets[static_cast<size_t>(v - 1)];
    C_IfoImage image;
    const std::string name = dir + GenFormat("/VTS_%02d_0", v);
    if (vts.LayoutIt() != 0 || vts.Write(image) < 0 || image.WriteTo(name + ".IFO") < 0 ||
        image.WriteTo(name + ".BUP") < 0) {
      return false;
    }
  }
  if (vmg.LayoutIt() != 0 || WriteVmgFiles(vmg, root) < 0) return false;
  *names = {"VIDEO_TS.IFO", "VIDEO_TS.BUP"};
  for (int v = 1; v <= kTitleSets; ++v) {
    names->push_back(GenFormat("VTS_%02d_0.IFO", v));
    names->push_back(GenFormat("VTS_%02d_1.VOB", v));
    names->push_back(GenFormat("VTS_%02d_0.BUP", v));
  }
  return true;
}

// The layout's input list of the DVD root, its volume header and disc
// information record.
bool WriteLayoutInput(const std::string& folder, const std::vector<std::string>& names) {
  const std::string root = folder + "/root";
  std::ofstream list(folder + "/list.lst", std::ios::binary | std::ios::trunc);
  list << "# DVD_FORMAT_FSLIST 0200\n";
  auto item = [&](char kind, const std::string& host, const std::string& disc) {
    list << bench::Utf16(std::string(1, kind) + "    \"" + host + "\"    \"" + disc +
                         "\"   1  0000000000000000  \n");
  };
  item('d', root, "\\.");
  item('d', root, "\\..");
  for (const char* sub : {"AUDIO_TS", "VIDEO_TS"}) {
    item('d', root + "/" + sub, std::string("\\") + sub);
    item('d', root + "/" + sub, std::string("\\") + sub + "\\.");
    item('d', root, std::string("\\") + sub + "\\..");
  }
  for (const std::string& name : names) item('f', root + "/VIDEO_TS/" + name, "\\VIDEO_TS\\" + name);
  list.close();
  return static_cast<bool>(list) && bench::WriteVolumeFiles(folder, u"BENCH_DVD");
}

double RunSectorist(const std::string& folder) {
  const bench::Clock::time_point start = bench::Clock::now();
  const pid_t pid = bench::ForkSectorist(folder);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return bench::Seconds(start);
}

struct Result {
  const char* name;
  double seconds;
  long long bytes;
};

}  // namespace

int main(int argc, char** argv) {
  const int minutes = argc > 1 ? std::atoi(argv[1]) : 10;
  const std::string folder = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, "sectorist-dvd-bench");
  if (minutes <= 0 || minutes > 15 || folder.empty()) {
    std::fprintf(stderr, "minutes must be 1 to 15 (each title VOB stays below 1 GiB)\n");
    return 1;
  }
  std::printf("making %d min of PAL MPEG-2 + AC-3 and the VIDEO_TS in %s\n", minutes, folder.c_str());
  std::vector<std::string> names;
  if (!MakeMedia(folder, minutes * 60) || !MakeVideoTs(folder, minutes * 60 * 25, &names) ||
      !WriteLayoutInput(folder, names)) {
    std::fprintf(stderr, "could not make the VIDEO_TS in %s\n", folder.c_str());
    return 1;
  }
  std::vector<std::string> files;
  long long inputBytes = 0;
  for (const std::string& name : names) {
    files.push_back(folder + "/root/VIDEO_TS/" + name);
    inputBytes += bench::SizeOf(files.back());
  }
  // Every run starts after all input was read once and everything
  // written before was synced.
  std::vector<std::string> warm = {"/usr/bin/cat"};
  warm.insert(warm.end(), files.begin(), files.end());
  const auto prepare = [&] {
    bench::SyncDisk();
    bench::TimeProgram(warm);
  };
  const std::string other = folder + "/other.iso";
  std::vector<Result> results;
  // A program's time runs until its output is on the disk.
  const auto finish = [&](const char* name, double seconds, const std::string& output) {
    if (seconds >= 0) seconds += bench::SyncSeconds(output);
    results.push_back({name, seconds, bench::SizeOf(output)});
    bench::SyncDisk();
    std::filesystem::remove(output);
  };

  prepare();
  finish("sectorist (kind 7)", RunSectorist(folder), folder + "/work/DiscImage.dvd");
  prepare();
  finish("genisoimage -dvd-video -udf",
         bench::TimeProgram(
             {"/usr/bin/genisoimage", "-quiet", "-dvd-video", "-udf", "-o", other, folder + "/root"}),
         other);
  prepare();
  finish("xorriso -as mkisofs",
         bench::TimeProgram({"/usr/bin/xorriso", "-as", "mkisofs", "-quiet", "-o", other, folder + "/root"}),
         other);
  prepare();
  std::vector<std::string> cat = {"/usr/bin/cat"};
  cat.insert(cat.end(), files.begin(), files.end());
  finish("cat of the files", bench::TimeProgram(cat, other), other);
  std::filesystem::remove_all(folder);

  std::printf("VIDEO_TS of %d title sets: %.1f MB\n", kTitleSets, inputBytes / 1e6);
  const double geniso = results[1].seconds;
  for (const Result& r : results) {
    if (r.seconds < 0) {
      std::printf("%-28s failed\n", r.name);
      continue;
    }
    std::printf("%-28s %8.2f s  %8.1f MB/s", r.name, r.seconds, r.bytes / 1e6 / r.seconds);
    if (geniso > 0) std::printf("  speed x genisoimage %.2f", geniso / r.seconds);
    std::printf("\n");
  }
  return results[0].seconds > 0 ? 0 : 1;
}
