// PackwrightMakeVobBench [seconds] [folder]: the VOB maker's own cost. It
// makes a PAL MPEG-2 video and an AC-3 track of the given length (60 s by
// default) with ffmpeg in folder (TMPDIR or /tmp), then times in one run:
//   - dvd_mux alone on a mux, cell and nav list (best of three),
//   - MakeVob on an info list of one MAIN line naming the same lists
//     (which it reorders, reads, and hands to dvd_mux; best of three),
//   - cp of the resulting VOB (the floor of writing that many bytes),
// and prints each wall time, MakeVob's time as a ratio to dvd_mux's and
// its overhead in milliseconds (which must stay small).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../DvdBenchJob.h"
#include "ArgBase.h"
#include "MakeVob.h"
#include "MuxDriver.h"

namespace {

using bench::Clock;
using bench::Seconds;

using bench::WriteFile;

std::string Time(int frame) {
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", frame / 25 / 3600, frame / 25 / 60 % 60,
                frame / 25 % 60, frame % 25);
  return text;
}

// The lists of list number 1 beside the info list path.
void WriteLists(const std::string& info, const std::string& folder, int frames) {
  const std::string end = Time(frames - 1);
  WriteFile(info + ".mux-1.lst",
            "V  1  00:00:00:00 \"" + folder + "/clip.m2v\" 00:00:00:00 " + end + " 00:00:00:00 " + end +
                " \"T1\" 0 \"-\" \"-\" \r\nA  1  00:00:00:00 \"" + folder + "/clip.ac3\" 00:00:00:00 " + end +
                " 00:00:00:00 " + end + " \"audio\" \r\n");
  WriteFile(info + ".cel-1.lst", "CEL 1 00:00:00:00 \"scene\"\r\n");
  bench::WriteNavTemplates(info + ".nav-1.lst.1.pci", info + ".nav-1.lst.1.dsi");
  WriteFile(info + ".nav-1.lst", "PCI 1 00:00:00:00 \"" + info +
                                     ".nav-1.lst.1.pci\"\r\nDSI 1 00:00:00:00 \"" + info +
                                     ".nav-1.lst.1.dsi\"\r\n");
  WriteFile(info, "MAIN  0  1   00:00:00:00 " + end + " " + Time(frames) + "   \"" + info +
                      ".mux-1.lst\" \"" + info + ".cel-1.lst\" \"" + info + ".nav-1.lst\" 0\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  const std::string folder = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, "makevob-bench");
  if (folder.empty() || seconds <= 0) return 1;
  const int frames = seconds * 25;
  std::printf("making %d s of PAL MPEG-2 video and AC-3 with ffmpeg in %s\n", seconds, folder.c_str());
  if (!bench::MakePalVideo(folder + "/clip.m2v", frames, "6M") ||
      bench::TimeProgram({"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                          "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds), "-ac",
                          "2", "-c:a", "ac3", "-b:a", "192k", "-f", "ac3", folder + "/clip.ac3"}) < 0) {
    std::fprintf(stderr, "ffmpeg failed\n");
    return 1;
  }
  const std::string info = folder + "/info.txt";

  // Three rounds of each, in turn, after a first dvd_mux run that warms
  // the page cache; the best time of each counts.
  double muxSeconds = 1e9, makeSeconds = 1e9;
  for (int round = 0; round < 4; ++round) {
    WriteLists(info, folder, frames);
    Clock::time_point start = Clock::now();
    int code = bench::MuxLists(folder + "/direct.vob", folder + "/direct.lst", info + ".mux-1.lst",
                               info + ".cel-1.lst", info + ".nav-1.lst");
    if (round > 0) muxSeconds = std::min(muxSeconds, Seconds(start));
    if (code != 0) {
      std::fprintf(stderr, "dvd_mux failed with %d\n", code);
      return 1;
    }
    if (round == 0) continue;
    WriteLists(info, folder, frames);
    MMakeVobArg make;
    make.m_outputFile = MString::FromUtf8(folder + "/VTS_01_1.VOB");
    make.m_outListFile = MString::FromUtf8(folder + "/VTS_01_1.lst");
    make.m_infoListFile = MString::FromUtf8(info);
    start = Clock::now();
    code = MakeVob(&make);
    makeSeconds = std::min(makeSeconds, Seconds(start));
    if (code != 0) {
      std::fprintf(stderr, "MakeVob failed with %d\n", code);
      return 1;
    }
  }
  const double copySeconds = bench::TimeProgram({"/bin/cp", folder + "/VTS_01_1.VOB", folder + "/copy.vob"});
  const double megabytes = static_cast<double>(std::filesystem::file_size(folder + "/VTS_01_1.VOB")) / 1e6;

  std::printf("VOB: %.1f MB\n", megabytes);
  std::printf("dvd_mux alone : %8.3f s\n", muxSeconds);
  std::printf("MakeVob       : %8.3f s  (%.3f x dvd_mux, overhead %.1f ms)\n", makeSeconds,
              makeSeconds / muxSeconds, (makeSeconds - muxSeconds) * 1000);
  std::printf("cp of the VOB : %8.3f s  (dvd_mux is %.1f x cp)\n", copySeconds, muxSeconds / copySeconds);
  std::filesystem::remove_all(folder);
  return 0;
}
