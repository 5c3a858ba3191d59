// Ac3_decoder's PCM of a set of ffmpeg streams, checked against checksums
// taken from a decoder known to be right: changes made for speed must leave
// every sample as it was. Each row also holds the checksum of the stream
// itself, so that a change in the encoder's output (another ffmpeg) is told
// apart from a change in our decoding.
#include <gtest/gtest.h>

#include "Ac3FileLayouts.h"
#include "GoldenChecksum.h"
#include "OutsideJudge.h"

namespace {

std::string Noise(const char* layout) {
  return std::string("anoisesrc=d=2:c=pink:a=0.5:seed=3:r=48000,aformat=channel_layouts=") + layout;
}

// A sweep with loud bursts every 0.2 s, so that the encoder switches to
// short blocks.
std::string Bursts() {
  return "aevalsrc=exprs='if(lt(mod(t\\,0.2)\\,0.01)\\,0.8*sin(2*PI*3000*t)\\,0.1*sin(2*PI*(200+4000*t)*t))':"
         "s=48000:d=2";
}

struct GoldenCase {
  const char* name;
  std::string source;
  std::vector<std::string> options;
  uint64_t stream;  // FNV-1a of the encoded stream
  uint64_t pcm;     // FNV-1a of our PCM
};

TEST(Ac3Golden, PcmOfEachStreamIsUnchanged) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/ffmpeg"), "ffmpeg");
  const GoldenCase cases[] = {
      {"2.0 noise 192k", Noise("stereo"), {"-b:a", "192k"}, 0xfc0576bcdf84a527, 0x43a190a3f09a40e8},
      {"2.0 noise 448k", Noise("stereo"), {"-b:a", "448k"}, 0xee74f84caf4b3329, 0xb2d389146f839ab7},
      {"5.1 noise 448k", Noise("5.1"), {"-b:a", "448k"}, 0x31f4abbbc4155cf5, 0xa9bf5f6681a04948},
      {"2.0 bursts 384k, short blocks",
       Bursts(),
       {"-ac", "2", "-b:a", "384k"},
       0x5d5bca2abd9a3758,
       0xd8a8c99860267f68},
      {"2.0 noise 128k, coupling",
       Noise("stereo"),
       {"-b:a", "128k", "-channel_coupling", "1"},
       0xba848b4ca035577a,
       0x8ffc02ded856a8a5},
      {"3/2 noise 256k, coupling",
       Noise("5.0"),
       {"-b:a", "256k", "-channel_coupling", "1"},
       0xe307e86d0444d3ed,
       0x63ce2a30dd798ad6},
      {"1/0 noise 96k", Noise("mono"), {"-b:a", "96k"}, 0x517caf8a34afffe2, 0x6d87217569d60181},
  };
  for (const GoldenCase& c : cases) {
    const std::string path = ac3test::Encode(c.source, c.options);
    ASSERT_FALSE(path.empty()) << c.name;
    qm::test::ExpectGolden(c.name, ac3test::ReadFile(path), ac3test::DecodeFile(path, 6144), c.stream, c.pcm);
  }
}

}  // namespace
