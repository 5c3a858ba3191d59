// DvdGenFilesCopyBench [GiB] [folder] [rounds]: makes a title VOB set of the given
// size (4 GiB by default) from four source VOBs of patterned data in folder
// (TMPDIR or /tmp) with an out list of 500-sector VOB units, then times
//   - WriteVobFiles copying the set into VTS_01_n.VOB files below 1 GiB,
//   - cat of the sources into one file,
//   - dd bs=1M of each source appended to one file,
// and prints MB/s for each and our throughput as a ratio to each: medians
// of `rounds` rounds (3 by default) that take the three in turn, since the
// first large write after a quiet spell runs slower (the kernel learns the
// disk's pace) and would otherwise always fall to the same side. Each side
// starts after a sync of what came before and is timed until its output
// is on the disk (fdatasync of each file it wrote). Then it
// makes one title VOB of about 1 GB (one multiplexed file, below the
// split size) and times WriteVobFiles placing it beside cat copying it,
// with the bytes each wrote (write_bytes of /proc/self/io for ours, of the
// child for cat, as the kernel counts them for the storage layer).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "GenFilesRun.h"
#include "GenFormat.h"
#include "VobSet.h"

namespace {

constexpr int kSources = 4;
constexpr int kUnitSectors = 500;

bool MakeSource(const std::string& path, long long sectors, int seed) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  std::vector<char> block(1 << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131 + seed) & 0xFF);
  long long left = sectors * 2048;
  bool ok = true;
  while (left > 0 && ok) {
    const size_t n = static_cast<size_t>(std::min<long long>(left, static_cast<long long>(block.size())));
    ok = ::write(fd, block.data(), n) == static_cast<ssize_t>(n);
    left -= static_cast<long long>(n);
    block[0]++;
  }
  ::close(fd);
  return ok;
}

// This process's bytes sent to the storage layer so far; -1 unreadable.
long long WrittenBytes() {
  FILE* io = std::fopen("/proc/self/io", "r");
  if (!io) return -1;
  char line[128];
  long long bytes = -1;
  while (std::fgets(line, sizeof line, io)) {
    if (std::sscanf(line, "write_bytes: %lld", &bytes) == 1) break;
  }
  std::fclose(io);
  return bytes;
}

// Times WriteVobFiles on a set of one whole multiplexed VOB of the given
// sectors beside cat copying it; prints seconds and bytes written.
bool BenchPlacedVob(const std::string& folder, long long sectors) {
  const std::string source = folder + "/title.vob";
  if (!MakeSource(source, sectors, 7)) return false;
  std::string outList = "#type\tno.\tfrom\tto\tcellp\tvob_id\tcell_id\tscene\tdata\tstream_id\tframe\thli\n";
  for (long long u = 0; u < sectors / kUnitSectors; ++u) {
    outList += GenFormat("VOBU\t%lld\t%lld\t%lld\tCEL\t1\t1\t\"scene\"\t\"track\"\t0\t15\t0\n", u + 1,
                         u * kUnitSectors, (u + 1) * kUnitSectors - 1);
  }
  FILE* list = std::fopen((folder + "/title.lst").c_str(), "w");
  if (!list) return false;
  std::fwrite(outList.data(), 1, outList.size(), list);
  std::fclose(list);
  CGenFilesRun run;
  C_VobSet set{"vts01_title"};
  set.SetRun(&run);
  set.AddVobFile(source);
  int first = 0, last = 0;
  if (set.ReadOutList(folder + "/title.lst", &first, &last) != 0) return false;
  ::mkdir((folder + "/VIDEO_TS").c_str(), 0700);
  if (LayoutFOpenList(run.fsList, folder, folder + "/title-fslist.lst") != 0) return false;
  bench::SyncDisk();
  const int isTitle = 1;
  const long long before = WrittenBytes();
  const auto start = bench::Clock::now();
  const int written = set.WriteVobFiles(folder + "/VIDEO_TS", "VTS_01_%d.VOB", &isTitle, "", "");
  const double ours = bench::Seconds(start) + bench::SyncSeconds(folder + "/VIDEO_TS/VTS_01_1.VOB");
  const long long oursBytes = WrittenBytes() - before;
  std::filesystem::remove_all(folder + "/VIDEO_TS");
  bench::SyncDisk();
  const double catSeconds = bench::TimeProgram({"/usr/bin/cat", source}, folder + "/cat.out") +
                            bench::SyncSeconds(folder + "/cat.out");
  std::filesystem::remove(folder + "/cat.out");
  const double megabytes = static_cast<double>(sectors) * 2048 / 1e6;
  std::printf("one multiplexed VOB of %.0f MB placed (%d sectors)\n", megabytes, written);
  std::printf("  WriteVobFiles  %8.2f s   %12lld bytes written\n", ours, oursBytes);
  std::printf("  cat            %8.2f s   %12.0f bytes written   ours/cat time = %.3f\n", catSeconds,
              megabytes * 1e6, ours / catSeconds);
  return written == sectors;
}

}  // namespace

int main(int argc, char** argv) {
  const int gib = argc > 1 ? std::atoi(argv[1]) : 4;
  const std::string folder = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, "dvdgen-bench");
  if (gib <= 0 || folder.empty()) return 1;
  const long long totalSectors = static_cast<long long>(gib) * 524288;
  const long long perSource = totalSectors / kSources / kUnitSectors * kUnitSectors;
  std::vector<std::string> sources;
  std::string outList = "#type\tno.\tfrom\tto\tcellp\tvob_id\tcell_id\tscene\tdata\tstream_id\tframe\thli\n";
  CGenFilesRun run;
  C_VobSet set{"vts01_title"};
  set.SetRun(&run);
  const long long units = perSource * kSources / kUnitSectors;
  for (long long u = 0; u < units; ++u) {
    outList += GenFormat("VOBU\t%lld\t%lld\t%lld\tCEL\t1\t1\t\"scene\"\t\"track\"\t0\t15\t0\n", u + 1,
                         u * kUnitSectors, (u + 1) * kUnitSectors - 1);
  }
  for (int s = 0; s < kSources; ++s) {
    sources.push_back(folder + "/src" + std::to_string(s) + ".vob");
    if (!MakeSource(sources.back(), perSource, s)) {
      std::fprintf(stderr, "cannot make %s\n", sources.back().c_str());
      return 1;
    }
    set.AddVobFile(sources.back());
  }
  {
    FILE* list = std::fopen((folder + "/out.lst").c_str(), "w");
    if (!list) return 1;
    std::fwrite(outList.data(), 1, outList.size(), list);
    std::fclose(list);
  }
  int first = 0, last = 0;
  if (set.ReadOutList(folder + "/out.lst", &first, &last) != 0) return 1;
  ::mkdir((folder + "/VIDEO_TS").c_str(), 0700);
  if (LayoutFOpenList(run.fsList, folder, folder + "/fslist.lst") != 0) return 1;
  const double megabytes = static_cast<double>(perSource * kSources) * 2048 / 1e6;

  const int isTitle = 1;
  const int rounds = argc > 3 && std::atoi(argv[3]) > 0 ? std::atoi(argv[3]) : 3;
  std::vector<double> ourRuns, catRuns, ddRuns;
  int written = 0;
  for (int round = 0; round < rounds; ++round) {
    bench::SyncDisk();
    const auto start = bench::Clock::now();
    written = set.WriteVobFiles(folder + "/VIDEO_TS", "VTS_01_%d.VOB", &isTitle, "", "");
    double ours = bench::Seconds(start);
    for (int n = 1; n <= set.GetFilesWritten(); ++n)
      ours += bench::SyncSeconds(folder + "/VIDEO_TS/VTS_01_" + std::to_string(n) + ".VOB");
    ourRuns.push_back(ours);
    std::filesystem::remove_all(folder + "/VIDEO_TS");
    ::mkdir((folder + "/VIDEO_TS").c_str(), 0700);

    std::vector<std::string> cat = {"/usr/bin/cat"};
    cat.insert(cat.end(), sources.begin(), sources.end());
    bench::SyncDisk();
    catRuns.push_back(bench::TimeProgram(cat, folder + "/cat.out") + bench::SyncSeconds(folder + "/cat.out"));
    std::filesystem::remove(folder + "/cat.out");

    bench::SyncDisk();
    double dd = 0;
    for (const std::string& source : sources) {
      const double s = bench::TimeProgram({"/usr/bin/dd", "if=" + source, "of=" + folder + "/dd.out", "bs=1M",
                                           "oflag=append", "conv=notrunc"});
      dd = s < 0 || dd < 0 ? -1 : dd + s;
    }
    ddRuns.push_back(dd < 0 ? dd : dd + bench::SyncSeconds(folder + "/dd.out"));
    std::filesystem::remove(folder + "/dd.out");
  }
  const double ours = bench::Median(ourRuns);
  const double catSeconds = bench::Median(catRuns);
  const double ddSeconds = bench::Median(ddRuns);
  const bool placed = BenchPlacedVob(folder, 1000 * kUnitSectors);
  std::filesystem::remove_all(folder);

  std::printf("VOB copy of %.0f MB in %d files (%d sectors), medians of %d rounds\n", megabytes,
              set.GetFilesWritten(), written, rounds);
  std::printf("  WriteVobFiles  %8.1f MB/s\n", megabytes / ours);
  std::printf("  cat            %8.1f MB/s   ours/cat = %.2f\n", megabytes / catSeconds, catSeconds / ours);
  std::printf("  dd bs=1M       %8.1f MB/s   ours/dd  = %.2f\n", megabytes / ddSeconds, ddSeconds / ours);
  return written == perSource * kSources && placed ? 0 : 1;
}
