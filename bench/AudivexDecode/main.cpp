// AudivexDecodeBench [seconds] [runs] [folder]: makes stereo 48 kHz MPEG
// audio files of the given length (60 s by default) in folder (TMPDIR or
// /tmp): Layer II at 224 and 384 kbit/s of pink noise with ffmpeg, and
// Layer I at 448 kbit/s from the tests' frame generator (no Debian encoder
// writes Layer I). For each it times, alternately and `runs` times (7 by
// default),
//   - mpa_decoder (opened beforehand) decoding the file whole through
//     DecodeNFrames,
//   - libavcodec's mp2 (or mp1) decoder in this process, one thread,
//     decoding the same frames from memory to interleaved 16-bit stereo,
// and prints the medians of both as multiples of real time and of their
// ratio.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../AvcodecAudioBench.h"
#include "MString.h"
#include "MpaDecoder.h"
#include "MpaPackets.h"
#include "MpaTestStreams.h"

namespace {

// Our decoder from the file's start to its end (opened once beforehand):
// the PCM bytes.
long long OursWhole(mpa_decoder& decoder) {
  if (decoder.ResetMpaFile() == 0) return -1;
  static std::vector<uint8_t> buffer(64 * 1024);
  uint32_t written = 0;
  long long bytes = 0;
  while (decoder.DecodeNFrames(buffer.data(), static_cast<uint32_t>(buffer.size()), &written) > 0)
    bytes += written;
  return bytes;
}

bool MakeLayerII(const std::string& file, int length, const char* rate) {
  const std::string source = "anoisesrc=d=" + std::to_string(length) + ":c=pink:a=0.5:r=48000";
  return bench::TimeProgram({"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source,
                             "-ac", "2", "-c:a", "mp2", "-b:a", rate, "-f", "mp2", file}) >= 0;
}

bool MakeLayerI(const std::string& file, int length) {
  mpatest::FrameFields f;
  f.layer = 1;
  f.bitRateIndex = 14;  // 448 kbit/s
  const int frames = length * 48000 / 384;
  filetest::WriteAll(file, mpatest::RandomStream(f, frames, 5));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::AudioBenchArguments args = bench::ParseAudioBenchArguments(argc, argv);
  const int length = args.length;
  const int runs = args.runs;
  const std::string& folder = args.folder;
  struct Stream {
    const char* name;
    int layer;
    const char* rate;
  };
  const Stream streams[] = {{"Layer II stereo 224 kbit/s", 2, "224k"},
                            {"Layer II stereo 384 kbit/s", 2, "384k"},
                            {"Layer I stereo 448 kbit/s", 1, "448k"}};
  std::printf("%d s per stream, 48 kHz stereo; 16-bit stereo out\n", length);
  bench::PrintLoad();
  bool ok = true;
  for (const Stream& s : streams) {
    const std::string file = folder + "/audivex-bench-" + std::to_string(::getpid()) + ".mpa";
    if (!(s.layer == 2 ? MakeLayerII(file, length, s.rate) : MakeLayerI(file, length))) {
      std::fprintf(stderr, "could not make %s\n", file.c_str());
      return 1;
    }
    const AVCodecID id = s.layer == 2 ? AV_CODEC_ID_MP2 : AV_CODEC_ID_MP1;
    mpa_decoder decoder;
    if (decoder.OpenMpaFile(MString::FromUtf8(file).c_str(), 0) == 0) {
      std::fprintf(stderr, "cannot open %s\n", file.c_str());
      ::unlink(file.c_str());
      return 1;
    }
    ok = bench::CompareStereo48k(
             s.name, runs, [&] { return OursWhole(decoder); }, s.layer == 2 ? "mp2" : "mp1",
             mpatest::ParsePackets(filetest::ReadAll(file), id)) &&
         ok;
    ::unlink(file.c_str());
  }
  bench::PrintLoad();
  return ok ? 0 : 1;
}
