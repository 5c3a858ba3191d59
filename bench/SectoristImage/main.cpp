// SectoristImageBench [GiB] [folder] [small files] [runs]: makes two DVD
// roots of synthetic files in folder (TMPDIR or /tmp), one after the
// other, each with its input list in the application's form:
//   - the large tree: VIDEO_TS with a manager, a title set whose title
//     VOBS is split into files below 1 GiB (GiB in all, 2 by default), an
//     empty AUDIO_TS and 20 PC files in a sub-folder;
//   - the small-file tree: a small VIDEO_TS and the given number of small
//     files (3000 by default, 1 to 8 KiB, about 13 MB in all) in folders
//     of 100 below PC.
// Each tree is timed `runs` times (3 by default; the median is printed),
// each run in a process of its own on the
// same disk, with wall time, MB/s of the image and peak memory, each after
// every input file was read once and earlier writes were synced (so each
// starts from the same warm page cache) and until its output is on the
// disk (the layout entry flushes its image when it closes it; every output
// is flushed with fdatasync inside the time):
//   - the layout entry `sectorist` writing the DVD-Video image (kind 7,
//     with the Joliet tree);
//   - /usr/bin/genisoimage -udf -J over the tree;
//   - /usr/bin/xorriso -as mkisofs -J over the tree (ISO 9660 only);
//   - /usr/bin/cat of every file into one file;
// and prints each outside figure beside ours as a ratio of times and of
// speeds (their time over ours: above 1 where ours is faster). A
// spawned program's peak memory is at least the driver's own size at the
// spawn (the two share their pages until the program starts).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "DiscInfo.h"
#include "../SectoristFork.h"
#include "SectoristParams.h"
#include "VolHead.h"

extern char** environ;

namespace {

struct Figures {
  double seconds = -1;
  long peakKiB = 0;
  double cpuSeconds = 0;  // user and system time of the program
};

struct TreeFile {
  std::string disc;
  std::string host;
  long long bytes;
};

bool MakeFile(const std::string& path, long long bytes, int seed) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::vector<char> block(1 << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131 + seed) & 0xFF);
  bool ok = true;
  for (long long left = bytes; left > 0 && ok;) {
    const size_t n = static_cast<size_t>(std::min<long long>(left, static_cast<long long>(block.size())));
    ok = ::write(fd, block.data(), n) == static_cast<ssize_t>(n);
    left -= static_cast<long long>(n);
    block[0]++;
  }
  return ::close(fd) == 0 && ok;
}

std::vector<TreeFile> Plan(long long total, int smallFiles) {
  constexpr long long kPart = 1073709056;  // 524274 sectors, below 1 GiB
  std::vector<TreeFile> files = {{"VIDEO_TS\\VIDEO_TS.IFO", "VIDEO_TS/VIDEO_TS.IFO", 3 * 2048},
                                 {"VIDEO_TS\\VIDEO_TS.VOB", "VIDEO_TS/VIDEO_TS.VOB", 1000 * 2048},
                                 {"VIDEO_TS\\VIDEO_TS.BUP", "VIDEO_TS/VIDEO_TS.BUP", 3 * 2048},
                                 {"VIDEO_TS\\VTS_01_0.IFO", "VIDEO_TS/VTS_01_0.IFO", 40 * 2048}};
  int part = 1;
  for (long long left = total; left > 0; left -= kPart, ++part) {
    const std::string name = "VTS_01_" + std::to_string(part) + ".VOB";
    files.push_back({"VIDEO_TS\\" + name, "VIDEO_TS/" + name, std::min(left, kPart) / 2048 * 2048});
  }
  files.push_back({"VIDEO_TS\\VTS_01_0.BUP", "VIDEO_TS/VTS_01_0.BUP", 40 * 2048});
  if (smallFiles <= 0) {
    for (int k = 0; k < 20; ++k) {
      const std::string name = "DATA" + std::to_string(k) + ".BIN";
      files.push_back({"PC\\" + name, "PC/" + name, 500000LL + k * 7919});
    }
  }
  for (int k = 0; k < smallFiles; ++k) {
    const std::string folder = "D" + std::to_string(k / 100);
    const std::string name = "F" + std::to_string(k % 100) + ".TXT";
    files.push_back({"PC\\" + folder + "\\" + name, "PC/" + folder + "/" + name, 1024LL + (k * 2731) % 7169});
  }
  return files;
}

bool MakeRoot(const std::string& folder, const std::vector<TreeFile>& files) {
  const std::string root = folder + "/root";
  // The folders below the root, parents first.
  std::vector<std::string> folders = {"AUDIO_TS", "VIDEO_TS", "PC"};
  for (const TreeFile& file : files) {
    const std::string parent = std::filesystem::path(file.host).parent_path().string();
    if (std::find(folders.begin(), folders.end(), parent) == folders.end()) folders.push_back(parent);
  }
  for (const std::string& sub : folders) std::filesystem::create_directories(root + "/" + sub);
  std::ofstream list(folder + "/list.lst", std::ios::binary | std::ios::trunc);
  list << "# DVD_FORMAT_FSLIST 0200\n";
  auto item = [&](char kind, const std::string& host, const std::string& disc, const std::string& extra) {
    list << bench::Utf16(std::string(1, kind) + "    \"" + host + "\"    \"" + disc +
                         "\"   1  0000000000000000  " + extra + "\n");
  };
  item('d', root, "\\.", "");
  item('d', root, "\\..", "");
  for (const std::string& sub : folders) {
    std::string disc = "\\" + sub;
    std::replace(disc.begin(), disc.end(), '/', '\\');
    const std::string parent = std::filesystem::path(root + "/" + sub).parent_path().string();
    item('d', root + "/" + sub, disc, "");
    item('d', root + "/" + sub, disc + "\\.", "");
    item('d', parent, disc + "\\..", "");
  }
  int seed = 0;
  for (const TreeFile& file : files) {
    if (!MakeFile(root + "/" + file.host, file.bytes, ++seed)) return false;
    item('f', root + "/" + file.host, "\\" + file.disc, file.disc == "VIDEO_TS\\VIDEO_TS.BUP" ? "@+16" : "");
  }
  list.close();
  return static_cast<bool>(list) && bench::WriteVolumeFiles(folder, u"BENCH_DISC");
}

Figures Measure(pid_t pid, bench::Clock::time_point start) {
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {};
  }
  const auto cpu = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return {bench::Seconds(start), usage.ru_maxrss, cpu(usage.ru_utime) + cpu(usage.ru_stime)};
}

Figures RunProgram(const std::vector<std::string>& argv, const std::string& output) {
  const bench::Clock::time_point start = bench::Clock::now();
  return Measure(bench::SpawnProgram(argv, output), start);
}

Figures RunSectorist(const std::string& folder) {
  const bench::Clock::time_point start = bench::Clock::now();
  const pid_t pid = bench::ForkSectorist(folder);
  return Measure(pid, start);
}

void Report(const char* name, const Figures& f, long long bytes, const Figures& ours) {
  if (f.seconds < 0) {
    std::printf("%-28s failed\n", name);
    return;
  }
  std::printf("%-28s %8.2f s  cpu %5.2f s  %8.1f MB/s  peak %8ld KiB", name, f.seconds, f.cpuSeconds,
              bytes / 1e6 / f.seconds, f.peakKiB);
  if (&f != &ours && ours.seconds > 0) {
    std::printf("  time ours/theirs %.2f  speed ours/theirs %.2f", ours.seconds / f.seconds,
                f.seconds / ours.seconds);
  }
  std::printf("\n");
}

// The run of median time of several (a failed run counts as the slowest).
Figures Median(std::vector<Figures> runs) {
  for (Figures& f : runs) {
    if (f.seconds < 0) f.seconds = 1e30;
  }
  std::sort(runs.begin(), runs.end(),
            [](const Figures& a, const Figures& b) { return a.seconds < b.seconds; });
  Figures middle = runs[runs.size() / 2];
  if (middle.seconds >= 1e30) middle.seconds = -1;
  return middle;
}

// Makes one tree, times ours and the outside programs on it and removes
// it; false when the tree could not be made or ours failed.
bool BenchTree(const std::string& folder, const std::vector<TreeFile>& files, const char* title, int runs) {
  if (!MakeRoot(folder, files)) {
    std::fprintf(stderr, "could not make the DVD root in %s\n", folder.c_str());
    return false;
  }
  std::vector<std::string> inputs;
  long long inputBytes = 0;
  for (const TreeFile& file : files) {
    inputs.push_back(folder + "/root/" + file.host);
    inputBytes += file.bytes;
  }
  // Every run starts after all input was read once and everything written
  // before was synced, and its time runs until its output is on the disk:
  // the layout entry flushes its image when it closes it, and every output
  // is flushed with fdatasync inside the time.
  std::vector<std::string> warm = {"/usr/bin/cat"};
  warm.insert(warm.end(), inputs.begin(), inputs.end());
  const std::string other = folder + "/other.iso";
  std::vector<long long> bytes(4, 0);
  // The four programs of one round, in this order.
  const auto round = [&](size_t which) {
    bench::SyncDisk();
    bench::TimeProgram(warm);
    Figures figures;
    std::string output = other;
    if (which == 0) {
      output = folder + "/work/DiscImage.dvd";
      figures = RunSectorist(folder);
    } else if (which == 1) {
      figures = RunProgram({"/usr/bin/genisoimage", "-quiet", "-udf", "-J", "-o", other, folder + "/root"},
                           "/dev/null");
    } else if (which == 2) {
      figures = RunProgram(
          {"/usr/bin/xorriso", "-as", "mkisofs", "-quiet", "-J", "-o", other, folder + "/root"}, "/dev/null");
    } else {
      std::vector<std::string> cat = {"/usr/bin/cat"};
      cat.insert(cat.end(), inputs.begin(), inputs.end());
      figures = RunProgram(cat, other);
    }
    if (figures.seconds >= 0) figures.seconds += bench::SyncSeconds(output);
    bytes[which] = bench::SizeOf(output);
    bench::SyncDisk();
    std::filesystem::remove(output);
    return figures;
  };
  std::vector<std::vector<Figures>> all(4);
  for (int run = 0; run < runs; ++run) {
    for (size_t which = 0; which < all.size(); ++which) all[which].push_back(round(which));
  }
  std::vector<Figures> median;
  for (const std::vector<Figures>& figures : all) median.push_back(Median(figures));
  std::printf("%s: %zu files, %.1f MB, median of %d runs\n", title, files.size(), inputBytes / 1e6, runs);
  const char* names[] = {"sectorist (ISO+Joliet+UDF)", "genisoimage -udf -J", "xorriso -as mkisofs -J",
                         "cat of the files"};
  for (size_t which = 0; which < median.size(); ++which)
    Report(names[which], median[which], bytes[which], median[0]);
  std::filesystem::remove_all(folder + "/root");
  std::filesystem::remove_all(folder + "/work");
  return median[0].seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int gib = argc > 1 ? std::atoi(argv[1]) : 2;
  const std::string folder = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, "sectorist-image-bench");
  const int smallFiles = argc > 3 ? std::atoi(argv[3]) : 3000;
  const int runs = argc > 4 ? std::atoi(argv[4]) : 3;
  if (gib < 0 || smallFiles < 0 || runs <= 0 || folder.empty()) return 1;
  bool ok = true;
  if (gib > 0) {
    const std::string title = "DVD root of " + std::to_string(gib) + " GiB in " + folder;
    ok = BenchTree(folder, Plan(static_cast<long long>(gib) << 30, 0), title.c_str(), runs) && ok;
  }
  if (smallFiles > 0) {
    const std::string title = "DVD root with " + std::to_string(smallFiles) + " small files in " + folder;
    ok = BenchTree(folder, Plan(1 << 20, smallFiles), title.c_str(), runs) && ok;
  }
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}
