// SectoristDvdImageBench [minutes] [folder]: makes a VIDEO_TS of about
// 2 GB (at the default of 10 minutes) in folder (TMPDIR or /tmp) and times
// the disc image built from it. ffmpeg makes a PAL MPEG-2 video and an
// AC-3 track of the given length; the VOB maker's multiplexer makes one
// VOB with navigation packs and its out list; that VOB is copied as the
// title VOB of three title sets, whose IFO and BUP files, with the video
// manager's, are written by the generator's IFO classes over the out list
// (one title of one chapter per set). Then, each on the same disk with
// every input file read once just before (so each starts from the same
// warm page cache) and timed until its output is on the disk (each writes
// through the page cache; the layout entry flushes its image when it
// closes it, and every output is flushed with fdatasync inside the time):
//   - the layout entry `sectorist` writing the DVD-Video image (kind 7);
//   - /usr/bin/genisoimage -dvd-video -udf over the folder;
//   - /usr/bin/xorriso -as mkisofs over the folder (ISO 9660 only);
//   - /usr/bin/cat of every file into one file (the floor);
// and prints wall time, MB/s of each output and the ratio of each speed to
// genisoimage's.
#include <fcntl.h>
#include <sys/stat.h>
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

#include "../../src/Quillmark/DvdGenFiles/tests/support/VmgBuilder.h"
#include "../DvdBenchJob.h"
#include "DiscInfo.h"
#include "GenFilesRun.h"
#include "GenFormat.h"
#include "IfoImage.h"
#include "MuxDriver.h"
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

// The stream of the given length and one VOB of it, with its out list.
bool MakeVob(const std::string& folder, int seconds) {
  const int frames = seconds * 25;
  if (!bench::MakePalVideo(folder + "/clip.m2v", frames, "8M") ||
      bench::TimeProgram({"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                          "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds), "-ac",
                          "2", "-c:a", "ac3", "-b:a", "448k", "-f", "ac3", folder + "/clip.ac3"}) < 0) {
    std::fprintf(stderr, "ffmpeg failed\n");
    return false;
  }
  const std::string end = Time(frames - 1);
  const std::string lists = folder + "/lists";
  bench::WriteFile(lists + ".mux.lst",
                   "V  1  00:00:00:00 \"" + folder + "/clip.m2v\" 00:00:00:00 " + end + " 00:00:00:00 " +
                       end + " \"T1\" 0 \"-\" \"-\" \r\nA  1  00:00:00:00 \"" + folder +
                       "/clip.ac3\" 00:00:00:00 " + end + " 00:00:00:00 " + end + " \"audio\" \r\n");
  bench::WriteFile(lists + ".cel.lst", "CEL 1 00:00:00:00 \"scene\"\r\n");
  bench::WriteNavTemplates(lists + ".pci", lists + ".dsi");
  bench::WriteFile(lists + ".nav.lst",
                   "PCI 1 00:00:00:00 \"" + lists + ".pci\"\r\nDSI 1 00:00:00:00 \"" + lists + ".dsi\"\r\n");
  const int code = bench::MuxLists(folder + "/movie.vob", folder + "/movie.lst", lists + ".mux.lst",
                                   lists + ".cel.lst", lists + ".nav.lst");
  if (code != 0) std::fprintf(stderr, "dvd_mux failed with %d\n", code);
  return code == 0;
}

// VIDEO_TS of three title sets over copies of the VOB; the names of its
// files, in disc order.
bool MakeVideoTs(const std::string& folder, std::vector<std::string>* names) {
  const std::string root = folder + "/root";
  const std::string dir = root + "/VIDEO_TS";
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(root + "/AUDIO_TS");
  CGenFilesRun run;
  gentest::TitleSetSpec spec;
  spec.titles = {{"movie", {{"scene"}}}};
  spec.audio = {{0x04, 0x01, 'e', 'n', 0, 0, 0, 0}};
  spec.resolution = C_TMAP::kPal;
  std::vector<std::unique_ptr<C_VobSet>> vobSets;
  std::vector<std::unique_ptr<C_VtsInfo>> sets;
  std::vector<const C_VtsInfoMgrTab*> mats;
  std::vector<gentest::TitleSearchSpec> titles;
  for (int v = 1; v <= kTitleSets; ++v) {
    const std::string vob = dir + GenFormat("/VTS_%02d_1.VOB", v);
    std::error_code error;
    std::filesystem::copy_file(folder + "/movie.vob", vob, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) return false;
    vobSets.push_back(std::make_unique<C_VobSet>(GenFormat("vts%02d_title", v)));
    vobSets.back()->SetRun(&run);
    vobSets.back()->AddVobFile(vob);
    int first = 0, last = 0;
    if (vobSets.back()->ReadOutList(folder + "/movie.lst", &first, &last) != 0) return false;
    sets.push_back(std::make_unique<C_VtsInfo>(GenFormat("VTS %d", v)));
    sets.back()->SetRun(&run);
    gentest::FillTitleSet(*sets.back(), spec, vobSets.back().get(), nullptr);
    if (v > 1) sets[static_cast<size_t>(v - 2)]->SetNext(sets.back().get());
    mats.push_back(&sets.back()->GetMgrTab());
    titles.push_back({v, 1, 1, 1, 0, 0});
  }
  C_VmgInfo vmg;
  vmg.SetRun(&run);
  auto mat = std::make_unique<C_VmgInfoMgrTab>();
  mat->SetFirstPlay(gentest::FirstPlayChain(vmg, std::vector<gentest::Command>(1)));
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
  std::filesystem::create_directories(folder + "/work");
  VolHead head;
  head.SetVolumeName(u"BENCH_DVD");
  DiscInfo info;
  info.SetMediaType(DiscInfo::kMediaDVD);
  return static_cast<bool>(list) && head.WriteToFile(MString::FromUtf8(folder + "/work/vhead.lst")) == 0 &&
         info.WriteTo(MString::FromUtf8(folder + "/work/discinfo.ifo")) == 0;
}

double RunSectorist(const std::string& folder) {
  const bench::Clock::time_point start = bench::Clock::now();
  const pid_t pid = bench::ForkSectorist(folder);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return bench::Seconds(start);
}

long long SizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// The time fdatasync takes to put a file's written pages on the disk; -1e9
// (a failed run) when it cannot.
double SyncSeconds(const std::string& path) {
  const bench::Clock::time_point start = bench::Clock::now();
  const int fd = ::open(path.c_str(), O_WRONLY);
  const bool ok = fd >= 0 && ::fdatasync(fd) == 0;
  if (fd >= 0) ::close(fd);
  return ok ? bench::Seconds(start) : -1e9;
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
  if (!MakeVob(folder, minutes * 60) || !MakeVideoTs(folder, &names) || !WriteLayoutInput(folder, names)) {
    std::fprintf(stderr, "could not make the VIDEO_TS in %s\n", folder.c_str());
    return 1;
  }
  std::vector<std::string> files;
  long long inputBytes = 0;
  for (const std::string& name : names) {
    files.push_back(folder + "/root/VIDEO_TS/" + name);
    inputBytes += SizeOf(files.back());
  }
  // Every run starts after all input was read once and everything
  // written before was synced.
  std::vector<std::string> warm = {"/usr/bin/cat"};
  warm.insert(warm.end(), files.begin(), files.end());
  const auto prepare = [&] {
    bench::TimeProgram({"/usr/bin/sync"});
    bench::TimeProgram(warm);
  };
  const std::string other = folder + "/other.iso";
  std::vector<Result> results;
  // A program's time runs until its output is on the disk.
  const auto finish = [&](const char* name, double seconds, const std::string& output) {
    if (seconds >= 0) seconds += SyncSeconds(output);
    results.push_back({name, seconds, SizeOf(output)});
    bench::TimeProgram({"/usr/bin/sync"});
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
