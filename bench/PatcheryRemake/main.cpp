// PatcheryRemakeBench [MiB] [folder]: the remaker's throughput. dvd_mux
// makes a 12-second PAL VOB from an MPEG-2 stream made by ffmpeg in folder
// (TMPDIR or /tmp); copies of it are joined into a VOB of about the given
// size (1024 MiB by default) with a VOBU list to match. Then, in one run:
//   - ReMakeVob to a new VOB_ID and first sector (navigation packs and the
//     first pack of each VOBU are read, the navigation packs written),
//   - ReMakeVob with PES scrambling set (every pack read and written),
//   - dd conv=notrunc rewriting the whole file in place,
//   - cp of the file,
// each printed in seconds and MB/s, the remaker's as ratios to dd's.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../DvdBenchJob.h"
#include "ArgBase.h"
#include "MuxDriver.h"
#include "RemakeVob.h"

namespace {

using bench::Clock;
using bench::Seconds;

using bench::ReadFile;
using bench::WriteFile;

// Makes base.vob and base.lst in folder; false when a step fails.
bool MakeBase(const std::string& folder) {
  const int frames = 12 * 25;
  if (!bench::MakePalVideo(folder + "/clip.m2v", frames, "8M")) return false;
  WriteFile(folder + "/mux.lst",
            "V\t1\t00:00:00:00\t\"" + folder +
                "/clip.m2v\"\t00:00:00:00\t00:00:00:00\t00:00:00:00\t00:00:11:24\t\"bench\"\n");
  WriteFile(folder + "/cel.lst", "CEL\t1\t00:00:00:00\t\"scene\"\n");
  bench::WriteNavTemplates(folder + "/t.pci", folder + "/t.dsi");
  WriteFile(folder + "/nav.lst",
            "PCI\t1\t00:00:00:00\t\"" + folder + "/t.pci\"\nDSI\t1\t00:00:00:00\t\"" + folder + "/t.dsi\"\n");
  return bench::MuxLists(folder + "/base.vob", folder + "/base.lst", folder + "/mux.lst", folder + "/cel.lst",
                         folder + "/nav.lst") == 0;
}

// big.vob of copies of base.vob and big.lst with their rows.
int64_t MakeBig(const std::string& folder, int64_t bytes) {
  const std::string base = ReadFile(folder + "/base.vob");
  const std::string list = ReadFile(folder + "/base.lst");
  const int64_t sectors = static_cast<int64_t>(base.size() / 2048);
  std::ofstream vob(folder + "/big.vob", std::ios::binary | std::ios::trunc);
  std::string rows = "#type\tno.\tfrom\tto\tcellp\tvob_id\tcell_id\tscene\tdata\tstream_id\tframe\thli\n";
  int64_t written = 0;
  int number = 0;
  for (int64_t copy = 0; written < bytes; ++copy) {
    vob.write(base.data(), static_cast<std::streamsize>(base.size()));
    written += static_cast<int64_t>(base.size());
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
      char type[32], cell[32];
      int no = 0, from = 0, to = 0, vobId = 0, cellId = 0, n = 0;
      if (line.empty() || line[0] == '#' ||
          std::sscanf(line.c_str(), "%31s %d %d %d %31s %d %d%n", type, &no, &from, &to, cell, &vobId,
                      &cellId, &n) != 7)
        continue;
      char head[160];
      std::snprintf(head, sizeof head, "%s\t%d\t%lld\t%lld\t%s\t%d\t%d", type, ++number,
                    static_cast<long long>(from + copy * sectors),
                    static_cast<long long>(to + copy * sectors), cell, vobId, cellId);
      rows += head + line.substr(static_cast<size_t>(n)) + "\n";
    }
  }
  WriteFile(folder + "/big.lst", rows);
  return written;
}

double Remake(const std::string& folder, int vobId, int scrambling) {
  const std::u16string vob = MString::FromUtf8(folder + "/big.vob").c_str();
  const std::u16string list = MString::FromUtf8(folder + "/big.lst").c_str();
  MRemakeVobArg arg;
  arg.m_vobPath = vob.c_str();
  arg.m_vobuListPath = list.c_str();
  arg.m_vobId = vobId;
  arg.m_firstLbn = 1000 * vobId;
  arg.m_pesScrambling = scrambling;
  const Clock::time_point start = Clock::now();
  const int code = ReMakeVob(&arg);
  const double seconds = Seconds(start);
  if (code != 0) std::fprintf(stderr, "ReMakeVob failed with %d\n", code);
  return code == 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t mib = argc > 1 ? std::atoll(argv[1]) : 1024;
  const std::string folder = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, "remake-bench");
  if (folder.empty() || mib <= 0) return 1;
  if (!MakeBase(folder)) {
    std::fprintf(stderr, "making the base VOB failed\n");
    return 1;
  }
  const int64_t bytes = MakeBig(folder, mib << 20);
  const double mb = static_cast<double>(bytes) / 1e6;
  std::printf("VOB of %.1f MB in %s\n", mb, folder.c_str());
  // A first pass warms the page cache.
  bench::TimeProgram({"/bin/cat", folder + "/big.vob"});
  const double navOnly = Remake(folder, 2, 0);
  const double scrambled = Remake(folder, 3, 1);
  const double dd = bench::TimeProgram(
      {"/usr/bin/dd", "if=" + folder + "/big.vob", "of=" + folder + "/big.vob", "bs=1M", "conv=notrunc"});
  const double cp = bench::TimeProgram({"/bin/cp", folder + "/big.vob", folder + "/copy.vob"});
  auto line = [mb](const char* what, double seconds) {
    std::printf("%-34s %8.3f s  %8.1f MB/s\n", what, seconds, seconds > 0 ? mb / seconds : 0.0);
  };
  line("ReMakeVob, navigation packs only", navOnly);
  line("ReMakeVob, scrambling every pack", scrambled);
  line("dd conv=notrunc in place", dd);
  line("cp", cp);
  if (dd > 0)
    std::printf("ratios to dd: navigation only %.3f, every pack %.3f\n", navOnly / dd, scrambled / dd);
  std::filesystem::remove_all(folder);
  return navOnly < 0 || scrambled < 0 ? 1 : 0;
}
