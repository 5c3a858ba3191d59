// Units encoded per second from 720 x 480 subtitle pictures: ours through
// subpic_cmp (the picture file read, mapped, coded and the unit written, as
// the subtitle encoding calls it), beside libavcodec's DVD sub-picture
// encoder encoding the same bitmap in memory in the same run; the ratio is
// ours over libavcodec's.
//   OverlexEncodeBench [seconds per figure, default 1]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AvcodecJudge.h"
#include "FileTestSupport.h"
#include "MStringList.h"
#include "OverlexTestSupport.h"
#include "SpuEncoder.h"

using Clock = std::chrono::steady_clock;

namespace {

template <typename Body>
double PerSecond(double seconds, Body body) {
  const auto start = Clock::now();
  long calls = 0;
  double elapsed = 0;
  do {
    for (int i = 0; i < 4; ++i) body();
    calls += 4;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  return calls / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  filetest::TempFolder folder;
  const glossentest::Bitmap bitmap = glossentest::Glyphs(720, 480);
  const std::string input = folder.File("subtitle.bmp"), output = folder.File("subtitle.sp");
  if (!overlextest::WriteBmp(input, overlextest::FromCodes(720, 480, bitmap.codes))) return 1;
  MStringList script;
  overlextest::FillScript(
      script, {"TV_standard = NTSC", "input_file = \"" + input + "\"", "output_file = \"" + output + "\"",
               "cmd_exe_time = 00:00:00:00", "set_color = 0,1,2,3", "set_contr = 0,15,15,15",
               "set_darea = 0,0,719,479", "set_dspxa = 0", "sta_dsp", "cmd_end", "cmd_exe_time = 00:00:05:00",
               "stp_dsp", "cmd_end"});
  // The encoder prints a line per picture: send it away while timing.
  std::fflush(stdout);
  const int saved = ::dup(1);
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) ::dup2(null, 1);
  int result = 0;
  const double ours = PerSecond(seconds, [&] { result |= subpic_cmp(&script); });
  std::fflush(stdout);
  if (saved >= 0) ::dup2(saved, 1);
  if (null >= 0) ::close(null);
  if (saved >= 0) ::close(saved);
  const uint32_t colours[4] = {0xFF000000u, 0xFFF0F0F0u, 0xFF202020u, 0xFFC03030u};
  size_t theirBytes = 0;
  const double theirs = PerSecond(seconds, [&] {
    theirBytes = glossentest::EncodeWithLibavcodec(bitmap, 0, 0, colours, 0, 5000).size();
  });
  std::FILE* out = stdout;
  if (result != 0) {
    std::fprintf(out, "subpic_cmp failed with %d\n", result);
    return 1;
  }
  std::fprintf(out, "%-24s %8s %12s %16s %7s\n", "picture", "bytes", "ours/s", "libavcodec/s", "ratio");
  std::fprintf(out, "%-24s %8zu %12.1f %16.1f %7.2f\n", "subtitle 720x480",
               overlextest::ReadBytes(output).size(), ours, theirs, theirs > 0 ? ours / theirs : 0.0);
  std::fprintf(out, "(libavcodec's unit: %zu bytes)\n", theirBytes);
  return 0;
}
