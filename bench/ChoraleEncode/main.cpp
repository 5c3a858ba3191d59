// Encoding speed of CEncoderThread beside ffmpeg's ac3 encoder on the same
// six channels: the ratio of wall times shows what our reading, channel
// mapping and writing cost on top of libavcodec. Argument: seconds of
// audio (600 by default).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "EncoderThread.h"

namespace {

const std::string kFfmpeg = "/usr/bin/ffmpeg";

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  const std::string work = bench::MakeWorkFolder("/tmp", "chorale-bench");
  // Center, Left, Right, Ls, Rs, LFE.
  const int hz[6] = {440, 500, 700, 900, 1100, 60};
  SEncodingRecord r;
  r.codingMode = 7;
  r.lfeOn = 1;
  r.dataRateKbps = 448;
  r.outputPath = MString::FromUtf8(work + "/ours.ac3");
  std::vector<std::string> merge = {kFfmpeg, "-v", "error", "-y"};
  for (int c = 0; c < 6; ++c) {
    const std::string path = work + "/ch" + std::to_string(c) + ".wav";
    if (bench::TimeProgram({kFfmpeg, "-v", "error", "-y", "-f", "lavfi", "-i",
                            "sine=frequency=" + std::to_string(hz[c]) +
                                ":duration=" + std::to_string(seconds) + ":sample_rate=48000",
                            "-c:a", "pcm_s16le", path}) < 0) {
      std::fprintf(stderr, "ffmpeg could not make %s\n", path.c_str());
      return 1;
    }
    r.inputPath[c] = MString::FromUtf8(path);
    r.inputKind[c] = kInputKindWav;
  }
  // The same channels in one 5.1 file, in WAV order (L R C LFE Ls Rs).
  for (int c : {1, 2, 0, 5, 3, 4})
    merge.insert(merge.end(), {"-i", work + "/ch" + std::to_string(c) + ".wav"});
  merge.insert(merge.end(), {"-filter_complex", "amerge=inputs=6", "-channel_layout", "5.1(side)", "-c:a",
                             "pcm_s16le", work + "/in.wav"});
  bench::TimeProgram(merge);

  const auto start = bench::Clock::now();
  CEncoderThread task;
  task.SetEncodeParameter(r);
  task.RunSelf();
  const double ours = bench::Seconds(start);
  const double theirs = bench::TimeProgram({kFfmpeg, "-v", "error", "-y", "-i", work + "/in.wav", "-c:a",
                                            "ac3", "-b:a", "448k", work + "/theirs.ac3"});
  std::printf("AC-3 encoding of %d s of 48 kHz 5.1 at 448 kbit/s\n", seconds);
  std::printf("  CEncoderThread: %.2f s (%lld bytes)\n", ours, bench::SizeOf(work + "/ours.ac3"));
  std::printf("  ffmpeg -c:a ac3: %.2f s (%lld bytes)\n", theirs, bench::SizeOf(work + "/theirs.ac3"));
  std::printf("  ratio (ours / ffmpeg): %.2f\n", ours / theirs);
  std::filesystem::remove_all(work);
  return 0;
}
