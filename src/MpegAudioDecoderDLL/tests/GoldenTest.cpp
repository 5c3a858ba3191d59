// mpa_decoder's PCM of a set of streams (ffmpeg's and twolame's Layer II,
// generated Layer I and II), checked against checksums taken from a decoder
// known to be right: changes made for speed must leave every sample as it
// was. Each row also holds the checksum of the stream itself, so that a
// change in an encoder's output is told apart from a change in our
// decoding.
#include <gtest/gtest.h>

#include <functional>

#include "MpaDecoder.h"
#include "MpaTestStreams.h"
#include "GoldenChecksum.h"
#include "OutsideJudge.h"

namespace {

std::string DecodeWhole(const std::string& path) {
  std::string pcm;
  mpa_decoder decoder;
  if (decoder.OpenMpaFile(MString::FromUtf8(path).c_str(), 0) == 0) return pcm;
  std::vector<int16_t> frame(2304);
  while (const int bytes = decoder.DecodeOneFrame(frame.data())) {
    pcm.append(reinterpret_cast<const char*>(frame.data()), static_cast<size_t>(bytes));
  }
  return pcm;
}

std::string Ffmpeg(int channels, const char* rate) {
  return audiotest::FfmpegFile(audiotest::NoiseWav(48000, channels, 2.0),
                               {"-c:a", "mp2", "-b:a", rate, "-f", "mp2"}, ".mp2");
}

std::string Twolame(const char* mode, const char* rate) {
  return audiotest::TwolameFile(audiotest::NoiseWav(48000, 2, 2.0), {"-m", mode, "-b", rate});
}

std::string Generated(filetest::TempFolder& folder, int layer, int bitRateIndex, int mode,
                      int modeExtension) {
  mpatest::FrameFields f;
  f.layer = layer;
  f.bitRateIndex = bitRateIndex;
  f.mode = mode;
  f.modeExtension = modeExtension;
  const std::string path = folder.File("generated" + std::to_string(layer) + std::to_string(mode) + ".mpa");
  filetest::WriteAll(path, mpatest::RandomStream(f, 80, 29));
  return path;
}

struct GoldenCase {
  const char* name;
  std::function<std::string(filetest::TempFolder&)> make;
  uint64_t stream;  // FNV-1a of the stream
  uint64_t pcm;     // FNV-1a of our PCM
};

TEST(MpaGolden, PcmOfEachStreamIsUnchanged) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(audiotest::kTwolame.c_str()), "twolame");
  const GoldenCase cases[] = {
      {"II stereo 224k, ffmpeg", [](auto&) { return Ffmpeg(2, "224k"); }, 0x11793a1a7acc513e,
       0xb66a453aa59ed214},
      {"II stereo 384k, ffmpeg", [](auto&) { return Ffmpeg(2, "384k"); }, 0x8c06761d7bb9f053,
       0xa0449b4f0c1ba6f1},
      {"II mono 96k, ffmpeg", [](auto&) { return Ffmpeg(1, "96k"); }, 0xdfcc37e441e4e0f5, 0x9ceb2c03ac0c417f},
      {"II joint 192k, twolame", [](auto&) { return Twolame("j", "192"); }, 0x4e9b069a4e53d555,
       0xc9176dee45ba7d52},
      {"I stereo 448k, generated", [](auto& d) { return Generated(d, 1, 14, 0, 0); }, 0x21d4139a978c4f84,
       0x8e9296540ec83836},
      {"I joint 256k, generated", [](auto& d) { return Generated(d, 1, 8, 1, 1); }, 0x21598c1f8468e7e7,
       0x138a91912da01358},
      {"II joint 384k, generated", [](auto& d) { return Generated(d, 2, 14, 1, 2); }, 0x768bda098534bf8a,
       0x162937a3a16caff6},
  };
  filetest::TempFolder folder;
  for (const GoldenCase& c : cases) {
    const std::string path = c.make(folder);
    ASSERT_FALSE(path.empty()) << c.name;
    qm::test::ExpectGolden(c.name, filetest::ReadAll(path), DecodeWhole(path), c.stream, c.pcm);
  }
}

}  // namespace
