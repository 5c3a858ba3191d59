// AmbiolaDecodeBench [seconds] [runs] [folder]: makes AC-3 files of pink
// noise (2.0 at 192 and 448 kbit/s, 5.1 at 448 kbit/s; 48 kHz, the given
// length, 60 s by default) in folder (TMPDIR or /tmp) with ffmpeg, then for
// each times, alternately and `runs` times (7 by default),
//   - Ac3_decoder (opened beforehand) decoding the file whole through
//     DecodeNFrames (stereo 16-bit; 5.1 down-mixed),
//   - libavcodec's ac3 decoder in this process, one thread, decoding the
//     same sync frames from memory to interleaved 16-bit stereo (5.1 asked for
//     a stereo down-mix),
// and prints the medians of both as multiples of real time and of their
// ratio.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../AvcodecAudioBench.h"
#include "Ac3Decoder.h"
#include "Ac3Tables.h"
#include "FileTestSupport.h"
#include "MString.h"

namespace {

struct Stream {
  const char* name;
  const char* layout;
  const char* rate;
};

// Our decoder from the file's start to its end (opened once beforehand:
// opening walks the whole file to count its frames, which is no decoding):
// the PCM bytes.
long long OursWhole(Ac3_decoder& decoder) {
  if (!decoder.SeekTo(0)) return -1;
  static std::vector<uint8_t> buffer(64 * 1024);
  uint32_t written = 0;
  long long bytes = 0;
  while (decoder.DecodeNFrames(buffer.data(), static_cast<int>(buffer.size()), &written) > 0)
    bytes += written;
  return bytes;
}

// The sync frames of a plain AC-3 stream (sizes from their headers).
std::vector<std::string> Frames(const std::string& stream) {
  std::vector<std::string> frames;
  size_t at = 0;
  while (at + 6 <= stream.size()) {
    const auto b = [&](size_t i) { return static_cast<uint8_t>(stream[at + i]); };
    const size_t bytes = 2 * static_cast<size_t>(ac3::FrameWords(b(4) >> 6, b(4) & 63));
    if (b(0) != 0x0B || b(1) != 0x77 || bytes == 0 || at + bytes > stream.size()) break;
    frames.push_back(stream.substr(at, bytes));
    at += bytes;
  }
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::AudioBenchArguments args = bench::ParseAudioBenchArguments(argc, argv);
  const int length = args.length;
  const int runs = args.runs;
  const std::string& folder = args.folder;
  const Stream streams[] = {{"AC-3 2.0 192 kbit/s", "stereo", "192k"},
                            {"AC-3 2.0 448 kbit/s", "stereo", "448k"},
                            {"AC-3 5.1 448 kbit/s", "5.1", "448k"}};
  std::printf("%d s of pink noise per stream, 48 kHz; 16-bit stereo out\n", length);
  bench::PrintLoad();
  bool ok = true;
  for (const Stream& s : streams) {
    const std::string file = folder + "/ambiola-bench-" + std::to_string(::getpid()) + ".ac3";
    const std::string source =
        "anoisesrc=d=" + std::to_string(length) + ":c=pink:a=0.5:r=48000,aformat=channel_layouts=" + s.layout;
    if (bench::TimeProgram({"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source,
                            "-c:a", "ac3", "-b:a", s.rate, "-f", "ac3", file}) < 0) {
      std::fprintf(stderr, "ffmpeg could not make %s\n", file.c_str());
      return 1;
    }
    Ac3_decoder decoder;
    if (decoder.OpenAc3File(MString::FromUtf8(file).c_str(), 0) != 0) {
      std::fprintf(stderr, "cannot open %s\n", file.c_str());
      ::unlink(file.c_str());
      return 1;
    }
    ok = bench::CompareStereo48k(
             s.name, runs, [&] { return OursWhole(decoder); }, "ac3", Frames(filetest::ReadAll(file))) &&
         ok;
    ::unlink(file.c_str());
  }
  bench::PrintLoad();
  return ok ? 0 : 1;
}
