// Benchmark of the interleaver: two angle VOBs of the given size in MiB
// (a navigation pack and 199 video packs a VOBU, the same SCRs in both
// angles) interleaved by dvd_ilv, beside cat of the two inputs into one
// file and dd of that file, in the same run. The peak resident memory of
// the process is printed before and after the interleaving.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "DvdIlv.h"

namespace {

// With kVobuPacks this makes each VOBU 200 * 2048 = 409600 bytes. The SCRs, the sector ranges in
// the lists and the size sums all derive from these two.
constexpr int kPack = 2048;
constexpr int kVobuPacks = 200;

// Spreads the 33-bit SCR base over bytes 4 to 8 of an MPEG-2 pack header, around the marker bits
// that 0x44, 0x04 and 0x01 set; the extension stays 0. A base of 10000 gives 44 00 05 38 84 01 in
// hex.
void PutScr(uint8_t* p, uint64_t base) {
  p[0] = 0;
  p[1] = 0;
  p[2] = 1;
  p[3] = 0xBA;
  p[4] = static_cast<uint8_t>(0x44 | ((base >> 27) & 0x38) | ((base >> 28) & 3));
  p[5] = static_cast<uint8_t>(base >> 20);
  p[6] = static_cast<uint8_t>(0x04 | ((base >> 12) & 0xF8) | ((base >> 13) & 3));
  p[7] = static_cast<uint8_t>(base >> 5);
  p[8] = static_cast<uint8_t>(0x04 | ((base << 3) & 0xF8));
  p[9] = 0x01;
}

// Writes the VOB and its VOBU list; false on a write failure.
bool WriteAngle(const std::string& vob, const std::string& list, int vobus) {
  FILE* out = std::fopen(vob.c_str(), "wb");
  FILE* text = std::fopen(list.c_str(), "w");
  if (!out || !text) return false;
  std::fputs("#type\tno.\tfrom\tto\tcellp\tvob_id\tcell_id\tscene\tdata\tstr_id\tframe\thli\n", text);
  std::vector<uint8_t> buffer(static_cast<size_t>(kVobuPacks) * kPack);
  uint32_t sector = 0;
  bool ok = true;
  for (int v = 0; v < vobus && ok; ++v) {
    std::fill(buffer.begin(), buffer.end(), 0);
    for (int i = 0; i < kVobuPacks; ++i) {
      uint8_t* p = buffer.data() + static_cast<size_t>(i) * kPack;
      // sector + i is the pack's number in the whole VOB, so the SCR climbs by 300 a pack without
      // a jump between VOBUs: the first pack has 10000, the first of the second VOBU 70000.
      PutScr(p, 10000 + 300ull * (sector + i));
      p[14] = 0;
      p[15] = 0;
      p[16] = 1;
      p[17] = i == 0 ? 0xBB : 0xE0;
      if (i == 0) {
        // Advances by 45045 a VOBU, 15 frames of 3003 ticks, and is stored high byte first. The 15
        // matches the frame column of the list.
        const uint32_t ptm = 3003u * 15u * static_cast<uint32_t>(v + 1);
        p[57] = static_cast<uint8_t>(ptm >> 24);
        p[58] = static_cast<uint8_t>(ptm >> 16);
        p[59] = static_cast<uint8_t>(ptm >> 8);
        p[60] = static_cast<uint8_t>(ptm);
      }
    }
    ok = std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
    // Both sector numbers are inclusive: the first VOBU is 0 to 199, the second 200 to 399.
    std::fprintf(text, "VOBU\t%d\t%u\t%u\tCEL\t1\t1\t\"scene\"\t\"data\"\t224\t15\t0\n", v + 1, sector,
                 sector + kVobuPacks - 1);
    sector += kVobuPacks;
  }
  // fclose stands before ok so that the file is closed even after a failed write; it also reports
  // errors from the last flush.
  ok = std::fclose(out) == 0 && ok;
  return std::fclose(text) == 0 && ok;
}

// This is a high-water mark that never falls, so a later reading shows only growth beyond the
// earlier peak.
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const int mib = argc > 1 ? std::atoi(argv[1]) : 512;
  // The size is per angle and rounds down to whole VOBUs: 512 MiB gives 1310.
  const int vobus = std::max(2, mib * 1024 * 1024 / (kVobuPacks * kPack));
  const std::string folder = bench::MakeWorkFolder(nullptr, "weftwise-bench");
  if (folder.empty()) return 1;
  const std::string a1 = folder + "/a1.vob";
  const std::string a2 = folder + "/a2.vob";
  if (!WriteAngle(a1, folder + "/a1.lst", vobus) || !WriteAngle(a2, folder + "/a2.lst", vobus)) {
    std::fprintf(stderr, "cannot write the inputs in %s\n", folder.c_str());
    return 1;
  }
  const uint32_t last = static_cast<uint32_t>(vobus) * kVobuPacks - 1;
  {
    FILE* list = std::fopen((folder + "/ilv.lst").c_str(), "w");
    if (!list) return 1;
    std::fprintf(list, "MAIN 1 0 %u \"%s\" \"%s/a1.lst\"\n", last, a1.c_str(), folder.c_str());
    std::fprintf(list, "SM 2 0 %u \"%s\" \"%s/a2.lst\" 0 %u 5\n", last, a2.c_str(), folder.c_str(), last);
    // Closing flushes the list, which must be complete before dvd_ilv gets its path.
    std::fclose(list);
  }
  // Taken after WriteAngle, so the peak already includes its VOBU buffer.
  const long peakBefore = PeakKiB();
  MIlvArg arg;
  arg.m_ilvListFile = MString::FromUtf8(folder + "/ilv.lst");
  arg.m_outputFile = MString::FromUtf8(folder + "/out.vob");
  arg.m_outListFile = MString::FromUtf8(folder + "/out.lst");
  arg.m_logFile = MString::FromUtf8(folder + "/ilv.log");
  const bench::Clock::time_point start = bench::Clock::now();
  const int code = dvd_ilv(&arg);
  const double ilvSeconds = bench::Seconds(start);
  const long peakAfter = PeakKiB();
  // Must run before dd, which reads the cat.vob made here.
  const double catSeconds = bench::TimeProgram({"/bin/cat", a1, a2}, folder + "/cat.vob");
  const double ddSeconds =
      bench::TimeProgram({"/bin/dd", "if=" + folder + "/cat.vob", "of=" + folder + "/dd.vob", "bs=4096000"});
  // The leading 2.0 counts both angles and keeps the whole product in floating point, clear of int
  // overflow.
  const double gib = 2.0 * vobus * kVobuPacks * kPack / (1024.0 * 1024.0 * 1024.0);
  std::printf("dvd_ilv on %.2f GiB (two angles): result %d, %.2f s\n", gib, code, ilvSeconds);
  std::printf("cat of the inputs: %.2f s (dvd_ilv / cat = %.2f)\n", catSeconds, ilvSeconds / catSeconds);
  std::printf("dd of the same bytes: %.2f s (dvd_ilv / dd = %.2f)\n", ddSeconds, ilvSeconds / ddSeconds);
  std::printf("peak resident memory: %ld KiB before, %ld KiB after (a 2000-pack buffer is %d KiB)\n",
              peakBefore, peakAfter, 2000 * kPack / 1024);
  // With an error_code, remove_all reports a failed cleanup without throwing, so the exit status
  // still depends on dvd_ilv's result alone.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return code == 0 ? 0 : 1;
}
