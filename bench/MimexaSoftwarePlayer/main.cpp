// MimexaSoftwarePlayerBench [seconds] [folder]: makes a 720x576 MPEG-2
// stream of that many seconds (60 by default) at 8 Mbit/s with ffmpeg and a
// sub-picture unit with our encoder, both in folder (TMPDIR or /tmp). Then
// it plays the stream through the software player's frame pump on the real
// clock, offscreen (the display window's pictures go to a widget that
// drops them), its passes paced as the player thread paces them, at full
// and half size, letterboxed and pan-scanned, with the unit overlaid, and
// prints for each run the sustained frames a second, the share of due
// frames never decoded, the CPU used and the CPU time a frame, beside
// `ffmpeg -i file -f null -` decoding the same stream unpaced. The frame
// rate is bounded by the play's 25 frames a second; the cost a frame is
// the figure to compare.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../BenchProcess.h"
#include "NullSimWidget.h"
#include "AppSPUDecoder.h"
#include "Clock.h"
#include "DXVideo.h"
#include "MString.h"
#include "MStringList.h"
#include "Mpeg2Decoder.h"
#include "SWSimThread.h"
#include "SpuEncoder.h"
#include "ThreadDispatcher.h"
#include "ThreadSimWindow.h"

namespace {

using bench::Clock;
using bench::Seconds;
using bench::TimeProgram;
constexpr char kFfmpeg[] = "/usr/bin/ffmpeg";

// Counts the pictures delivered.
class CountingDecoder : public CMPeg2Decoder {
 public:
  DecodeStatus DecodeFrame(int32_t frameNumber, uint8_t* frame, bool resynchronise) override {
    const DecodeStatus status = CMPeg2Decoder::DecodeFrame(frameNumber, frame, resynchronise);
    if (status == kDecodeOk) ++decoded;
    return status;
  }
  long decoded = 0;
};

// The player with its pieces set up as its thread sets them up; the pump
// runs on the calling thread.
class BenchPlayer : public CQuillmarkSWSimThread {
 public:
  bool Setup(CThreadSimWindow* window) {
    mVideoOutput = std::make_unique<CDXVideo>();
    if (!mVideoOutput->Init(window)) return false;
    auto decoder = std::make_unique<CountingDecoder>();
    counter = decoder.get();
    mVideoDecoder = std::move(decoder);
    mSubPicDecoder = std::make_unique<CAppSPUDecoder>();
    mSubPicDecoder->SetPixelFormat(mVideoOutput->GetPixelBytes(), mVideoOutput->GetPixelOrder());
    CColorArray palette(16);
    for (int i = 0; i < 16; ++i) palette.SetAtRGB(i, i * 16, 255 - i * 16, 128);
    mSubPicDecoder->SetPGCColorPalette(palette);
    mDecodeBuffer.reset(new uint8_t[kFrameBufferBytes]());
    mDisplayBuffer.reset(new uint8_t[kFrameBufferBytes]());
    return true;
  }
  void Teardown() { mVideoOutput.reset(); }
  bool Start(const MFileSpecWin& video, const MFileSpecWin& unit, long frames) {
    if (!PlayVideoFile(video, 0, frames - 1)) return false;
    mPlayStartTick.store(static_cast<uint32_t>(CClock::Get().NowMilliseconds()));
    mPlaying.store(true);
    return PlaySubPicFile(unit, true, 0, frames - 1);
  }
  void Stop() { mPlaying.store(false); }
  bool Pump() { return OnIdle(0); }
  using CQuillmarkSWSimThread::OnSetHalfSize;
  CountingDecoder* counter = nullptr;
};

bool MakeStream(const std::string& path, int seconds) {
  return TimeProgram({kFfmpeg,    "-v",
                      "error",    "-y",
                      "-f",       "lavfi",
                      "-i",       "testsrc=size=720x576:rate=25",
                      "-t",       std::to_string(seconds),
                      "-c:v",     "mpeg2video",
                      "-b:v",     "8M",
                      "-maxrate", "9M",
                      "-bufsize", "1835k",
                      "-g",       "12",
                      "-bf",      "2",
                      "-f",       "mpeg2video",
                      path}) >= 0;
}

// A 600 x 80 unit of stripes at the foot of the picture, shown at once
// and never stopped.
bool MakeUnit(const std::string& folder, std::string& unit) {
  const int width = 600, height = 80;
  const std::string picture = folder + "/unit.bmp";
  unit = folder + "/unit.sup";
  // A 24-bit BMP, rows bottom-up, in the encoder's built-in rule colours
  // (background, pattern, emphasis 1 and 2).
  const uint8_t colours[4][3] = {{255, 0, 255}, {0, 0, 0}, {0, 0, 255}, {255, 0, 0}};  // B, G, R
  const uint32_t row = (width * 3 + 3) & ~3u;
  std::vector<uint8_t> bmp(54 + row * height, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = uint8_t(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  bmp[26] = 1;
  bmp[28] = 24;
  put32(34, row * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      std::copy_n(colours[(x / 8 + y / 4) % 4], 3, &bmp[54 + static_cast<size_t>(y) * row + x * 3]);
  std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), bmp.size());
  MStringList script;
  for (const std::string& line : {std::string("TV_standard = PAL"), "input_file = \"" + picture + "\"",
                                  "output_file = \"" + unit + "\"", std::string("cmd_exe_time = 00:00:00:00"),
                                  std::string("set_color = 9,6,2,12"), std::string("set_contr = 15,15,15,8"),
                                  std::string("set_darea = 60,470,659,549"), std::string("set_dspxa = 0"),
                                  std::string("sta_dsp"), std::string("cmd_end")})
    script.Add(MString::FromUtf8(line));
  return subpic_cmp(&script) == 0;
}

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const std::string folder = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, "mimexa-player-bench");
  if (folder.empty()) return 1;
  const std::string video = folder + "/clip.m2v";
  std::string unit;
  if (::access(kFfmpeg, X_OK) != 0 || !MakeStream(video, seconds) || !MakeUnit(folder, unit)) {
    std::fprintf(stderr, "cannot make the stream with %s or the sub-picture unit\n", kFfmpeg);
    std::filesystem::remove_all(folder);
    return 1;
  }
  const long frames = seconds * 25L;
  const MFileSpecWin videoSpec(MString::FromUtf8(video.c_str()));
  const MFileSpecWin unitSpec(MString::FromUtf8(unit.c_str()));

  CThreadDispatcher::GetThreadDispatcher();
  const auto previous = CThreadSimWindow::SetWidgetFactory(
      [](CThreadSimWindow*, CSimDesignView*, const SSimWindowCreate&) { return new CNullSimWidget; });
  std::unique_ptr<CThreadSimWindow> window(CThreadSimWindow::CreateSimWindow(nullptr));

  std::printf("software player, %d s of 720x576 MPEG-2 at 8 Mbit/s (%ld frames) with a sub-picture overlay\n",
              seconds, frames);
  std::printf("  %-22s %10s %10s %8s %11s\n", "run", "frames/s", "dropped", "CPU", "CPU a frame");
  double oursMsPerFrame = 0;
  struct {
    const char* name;
    bool half;
    decoder_tv_shape_t shape;
  } runs[] = {{"full size, letterbox", false, kTvShapeLetterbox},
              {"full size, pan-scan", false, kTvShapePanScan},
              {"half size, letterbox", true, kTvShapeLetterbox},
              {"half size, pan-scan", true, kTvShapePanScan}};
  for (const auto& run : runs) {
    BenchPlayer player;
    if (!player.Setup(window.get())) {
      std::fprintf(stderr, "cannot set up the video output\n");
      return 1;
    }
    player.OnSetHalfSize(0, run.half ? 1 : 0);
    player.SetDisplayMode(run.shape);
    const double cpuStart = CpuSeconds();
    const Clock::time_point start = Clock::now();
    if (!player.Start(videoSpec, unitSpec, frames)) {
      std::fprintf(stderr, "the player refused %s\n", video.c_str());
      return 1;
    }
    // Passes paced as the player thread paces them: the next starts a
    // pace after this one started.
    while (Seconds(start) < seconds) {
      const Clock::time_point next =
          Clock::now() + std::chrono::milliseconds(CQuillmarkWinThread::kIdlePaceMs);
      player.Pump();
      CThreadDispatcher::GetThreadDispatcher()->GetQueue().Pump();
      std::this_thread::sleep_until(next);
    }
    const double wall = Seconds(start);
    const double cpu = CpuSeconds() - cpuStart;
    player.Stop();
    player.Teardown();
    const double due = std::min<double>(frames, wall * 25);
    const double fps = double(player.counter->decoded) / wall;
    const double msPerFrame = player.counter->decoded > 0 ? cpu * 1000 / double(player.counter->decoded) : 0;
    oursMsPerFrame += msPerFrame / 4;
    std::printf("  %-22s %10.2f %9.1f%% %7.1f%% %8.2f ms\n", run.name, fps,
                due > 0 ? 100.0 * std::max(0.0, 1 - double(player.counter->decoded) / due) : 0.0,
                100.0 * cpu / wall, msPerFrame);
  }
  window.reset();
  CThreadSimWindow::SetWidgetFactory(previous);
  CThreadDispatcher::GetThreadDispatcher()->GetQueue().Pump();

  const double ffmpeg = TimeProgram({kFfmpeg, "-v", "error", "-i", video, "-f", "null", "-"});
  std::filesystem::remove_all(folder);
  if (ffmpeg <= 0) {
    std::fprintf(stderr, "ffmpeg failed on %s\n", video.c_str());
    return 1;
  }
  const double ffmpegMsPerFrame = ffmpeg * 1000 / double(frames);
  std::printf("  ffmpeg -i file -f null -: %8.2f frames/s unpaced, %.2f ms wall a frame\n",
              double(frames) / ffmpeg, ffmpegMsPerFrame);
  std::printf("  ratio of the cost a frame (ours, mean of the runs / ffmpeg's): %6.2f\n",
              oursMsPerFrame / ffmpegMsPerFrame);
  return 0;
}
