// Units drawn per second over a 720 x 576 picture (a full-screen unit and a
// subtitle-band unit, both made by libavcodec's encoder), each unit parsed,
// decoded and drawn as the simulator does at its first frame, beside
// libavcodec's DVD sub-picture decoder decoding the same bytes into its
// bitmap in the same run; the ratio is ours over libavcodec's.
//   GlossenSubPictureBench [seconds per figure, default 1]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "AvcodecJudge.h"
#include "SubPictureUnit.h"

using namespace glossentest;
using Clock = std::chrono::steady_clock;

namespace {

// Runs body until the time is up; the calls per second.
template <typename Body>
double PerSecond(double seconds, Body body) {
  const auto start = Clock::now();
  long calls = 0;
  double elapsed = 0;
  do {
    for (int i = 0; i < 16; ++i) body();
    calls += 16;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  return calls / elapsed;
}

double OursPerSecond(const Bytes& unitBytes, double seconds) {
  std::vector<uint8_t> picture(720 * 576 * 3, 40);
  CSubPictureUnit unit;
  unit.SetPGCColorPalette(TestPalette());
  return PerSecond(seconds, [&] {
    auto* copy = new uint8_t[unitBytes.size()];
    std::memcpy(copy, unitBytes.data(), unitBytes.size());
    unit.SetSubPictureUnit(copy, static_cast<int>(unitBytes.size()));
    unit.InitDecode();
    unit.DecodeAndOverlay(34, picture.data(), 576);
  });
}

double LibavcodecPerSecond(const Bytes& unitBytes, double seconds) {
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  av_opt_set(context->priv_data, "palette", PaletteText().c_str(), 0);
  if (avcodec_open2(context, codec, nullptr) != 0) return 0;
  AVPacket* packet = av_packet_alloc();
  Bytes copy = unitBytes;
  packet->data = copy.data();
  packet->size = static_cast<int>(copy.size());
  const double rate = PerSecond(seconds, [&] {
    AVSubtitle sub{};
    int got = 0;
    avcodec_decode_subtitle2(context, &sub, &got, packet);
    if (got) avsubtitle_free(&sub);
  });
  av_packet_free(&packet);
  avcodec_free_context(&context);
  return rate;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  const uint32_t colours[4] = {0xFF000000u | 0x102030u, 0xFFF0F0F0u, 0xFF202020u, 0xFFC03030u};
  struct Case {
    const char* name;
    Bytes unit;
  } cases[] = {
      {"full screen 720x576", EncodeWithLibavcodec(Frame(720, 576), 0, 0, colours, 0, 5000)},
      {"subtitle band 720x96", EncodeWithLibavcodec(Glyphs(720, 96), 0, 460, colours, 0, 5000)},
  };
  std::printf("%-22s %8s %14s %16s %7s\n", "unit", "bytes", "ours/s", "libavcodec/s", "ratio");
  for (const Case& c : cases) {
    if (c.unit.empty()) {
      std::printf("%-22s libavcodec's encoder made no unit\n", c.name);
      return 1;
    }
    const double ours = OursPerSecond(c.unit, seconds);
    const double theirs = LibavcodecPerSecond(c.unit, seconds);
    std::printf("%-22s %8zu %14.0f %16.0f %7.2f\n", c.name, c.unit.size(), ours, theirs,
                theirs > 0 ? ours / theirs : 0.0);
  }
  return 0;
}
