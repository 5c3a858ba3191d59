// MimexaFrameGrabBench [minutes] [grabs] [folder]: makes an MPEG-2 stream of
// about that many minutes (10 by default) in folder (TMPDIR or /tmp):
// ffmpeg encodes a 20-second 720x480 clip with open GOPs of 15 and the clip
// is repeated (every copy starts with a sequence header, so the result is
// one valid stream); the video information file is written once. Then it
// grabs frames at random time codes (fixed seed) with CFrameGrabber and
// runs `ffmpeg -ss T -i file -frames:v 1 -f rawvideo -pix_fmt rgb24 -` at
// the same times, and prints the mean latency of each and their ratio.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "../RepeatedMpegStream.h"
#include "FrameGrabber.h"
#include "Image.h"
#include "MString.h"
#include "MpegVideoData.h"

namespace {

using bench::Clock;
using bench::Seconds;
using bench::TimeProgram;
constexpr char kFfmpeg[] = "/usr/bin/ffmpeg";

}  // namespace

int main(int argc, char** argv) {
  const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int grabs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = argc > 3 ? argv[3] : (tmp ? tmp : "/tmp");
  const std::string path = folder + "/mimexa-grab-bench-" + std::to_string(::getpid()) + ".m2v";
  if (::access(kFfmpeg, X_OK) != 0 || !bench::MakeRepeatedMpegStream(path, minutes)) {
    std::fprintf(stderr, "cannot make the stream with %s\n", kFfmpeg);
    return 1;
  }
  MFileSpecWin spec(MString::FromUtf8(path.c_str()));
  {
    MpegVideoData data;
    data.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
    if (data.SetFile(spec) != 0 || data.CalculateDuration() != 0) {
      std::fprintf(stderr, "cannot analyse %s\n", path.c_str());
      return 1;
    }
  }
  std::mt19937 random(1214);
  std::uniform_int_distribution<int32_t> pick(0, minutes * 60 * 30 - 1);
  std::vector<int32_t> frames;
  for (int n = 0; n < grabs; ++n) frames.push_back(pick(random));

  CFrameGrabber grabber;
  double ours = 0;
  for (int32_t frame : frames) {
    CTimecode time;
    time.SetTotalFrame(frame + 1, kFrameType30);
    const Clock::time_point start = Clock::now();
    std::unique_ptr<CImage> image(grabber.GetFrameImage(spec, time));
    ours += Seconds(start);
    if (!image) std::fprintf(stderr, "no image at frame %d\n", frame);
  }
  double theirs = 0;
  for (int32_t frame : frames) {
    char at[32];
    std::snprintf(at, sizeof at, "%.4f", frame * 1001.0 / 30000.0);
    const double t = TimeProgram({kFfmpeg, "-v", "error", "-ss", at, "-i", path, "-frames:v", "1", "-f",
                                  "rawvideo", "-pix_fmt", "rgb24", "-"});
    if (t < 0) std::fprintf(stderr, "ffmpeg failed at %s s\n", at);
    theirs += std::max(t, 0.0);
  }
  std::filesystem::remove(path);
  std::filesystem::remove(path + ".vif");
  std::printf("frame grab, %d min MPEG-2, %d random time codes\n", minutes, grabs);
  std::printf("  CFrameGrabber:        %8.2f ms a grab\n", ours * 1000 / grabs);
  std::printf("  ffmpeg -ss -frames 1: %8.2f ms a grab\n", theirs * 1000 / grabs);
  std::printf("  ratio (ffmpeg / ours): %6.2f\n", ours > 0 ? theirs / ours : 0.0);
  return 0;
}
