// MimexaAudioPreviewBench [seconds] [folder]: makes a 48 kHz stereo tone of
// the given length (60 s by default) in folder (TMPDIR or /tmp) with
// ffmpeg as 16-bit WAV, 24-bit AIFF, AC-3 at 192 kbit/s and MPEG-1 layer
// II at 192 kbit/s, then times for each
//   - the preview decoder delivering it whole in one-second blocks,
//   - ffmpeg -i file -f s16le -y /dev/null (process wall time),
// and prints each as a multiple of real time, and their ratio.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "DXAudioDecoder.h"
#include "MString.h"

using bench::Clock;
using bench::Seconds;
using bench::TimeProgram;

namespace {

struct Format {
  const char* extension;
  std::vector<std::string> options;
  CDXDecoder::Type type;
};

std::unique_ptr<CDXAudioDecoder> MakeDecoder(CDXDecoder::Type type) {
  switch (type) {
    case CDXDecoder::kWAVE:
      return std::make_unique<CDXWAVEDecoder>();
    case CDXDecoder::kAIFF:
      return std::make_unique<CDXAIFFDecoder>();
    case CDXDecoder::kAC3:
      return std::make_unique<CDXAC3Decoder>();
    default:
      return std::make_unique<CDXMPADecoder>();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int length = argc > 1 ? std::atoi(argv[1]) : 60;
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = argc > 2 ? argv[2] : (tmp && *tmp ? tmp : "/tmp");
  const std::string source = "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(length);
  const Format formats[] = {
      {"wav", {"-c:a", "pcm_s16le"}, CDXDecoder::kWAVE},
      {"aiff", {"-c:a", "pcm_s24be"}, CDXDecoder::kAIFF},
      {"ac3", {"-c:a", "ac3", "-b:a", "192k"}, CDXDecoder::kAC3},
      {"mp2", {"-c:a", "mp2", "-b:a", "192k"}, CDXDecoder::kMPEG},
  };
  int failures = 0;
  for (const Format& f : formats) {
    const std::string file = folder + "/mimexa-bench-" + std::to_string(::getpid()) + "." + f.extension;
    std::vector<std::string> make = {"/usr/bin/ffmpeg", "-nostdin", "-v",   "error", "-y", "-f",
                                     "lavfi",           "-i",       source, "-ac",   "2"};
    make.insert(make.end(), f.options.begin(), f.options.end());
    make.push_back(file);
    if (TimeProgram(make) < 0) {
      std::fprintf(stderr, "ffmpeg could not make %s\n", file.c_str());
      ++failures;
      continue;
    }
    std::unique_ptr<CDXAudioDecoder> decoder = MakeDecoder(f.type);
    if (!decoder->Create(MString::FromUtf8(file).c_str())) {
      std::fprintf(stderr, "cannot open %s\n", file.c_str());
      ::unlink(file.c_str());
      ++failures;
      continue;
    }
    SWaveFormat format{};
    decoder->GetWaveFormatEx(format);
    std::vector<uint8_t> block(format.avgBytesPerSec > 0 ? format.avgBytesPerSec : 192000);
    uint64_t bytes = 0;
    uint32_t delivered = 0;
    const Clock::time_point start = Clock::now();
    while (decoder->Decode(block.data(), static_cast<uint32_t>(block.size()), delivered)) bytes += delivered;
    bytes += delivered;
    const double ours = Seconds(start);
    const double audio = format.avgBytesPerSec > 0 ? double(bytes) / format.avgBytesPerSec : 0;
    const double theirs = TimeProgram({"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-i",
                                       file, "-f", "s16le", "-y", "/dev/null"});
    ::unlink(file.c_str());
    std::printf("%s: %.1f s of audio\n", f.extension, audio);
    std::printf("  preview decoder: %.3f s, %.1f x real time\n", ours, ours > 0 ? audio / ours : 0.0);
    if (theirs > 0) {
      std::printf("  ffmpeg -f s16le (whole process): %.3f s, %.1f x real time\n", theirs, audio / theirs);
      std::printf("  ratio preview decoder / ffmpeg speed: %.2f\n", ours > 0 ? theirs / ours : 0.0);
    }
  }
  return failures == 0 ? 0 : 1;
}
