// Our PCM against libavcodec's floating-point MPEG audio decoders (mp2float
// for Layer II, mp1float for Layer I): twolame and ffmpeg fixtures made at
// test time, and generated Layer I and Layer II streams. Every sample of
// every channel, from the first, lies within 2 of the judge's.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MpaDecoder.h"
#include "MpaPackets.h"
#include "MpaTestStreams.h"
#include "OutsideJudge.h"
#include "SubbandSynthesisFilter.h"

namespace {

// Decodes the same stream with mpa_decoder and with libavcodec and measures how far the two
// outputs lie apart. CompareFile joins the halves: OurDecode reads the file frame by frame,
// JudgeDecode feeds its packets to the named decoder, and LargestDifference reduces both to one
// number, negative when they cannot be compared. The tests differ mainly in where their streams
// come from. The last one leaves mpa_decoder out and works the synthesis window back from the
// judge's output. Each test first requires the judge it needs, because JudgeDecode returns an
// empty result for an unknown decoder.
struct Pcm {
  int channels = 0;
  std::vector<double> samples;  // interleaved, in 16-bit units
};

// The judge's PCM of an MPEG audio stream, scaled to 16-bit units.
Pcm JudgeDecode(const std::string& stream, const char* decoderName, AVCodecID id) {
  Pcm pcm;
  const AVCodec* codec = avcodec_find_decoder_by_name(decoderName);
  if (codec == nullptr) return pcm;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  // No error detection is asked for, so a check word is no reason for the judge to drop a frame.
  context->err_recognition = 0;
  avcodec_open2(context, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // Takes out the frames that are ready and stops at the first non-zero result, which means that
  // more input is needed or that the stream is over. It appends to pcm, so it must run in stream
  // order.
  auto drain = [&] {
    while (avcodec_receive_frame(context, frame) == 0) {
      const int channels = frame->ch_layout.nb_channels;
      pcm.channels = channels;
      // Planar output has one array per channel, interleaved output has all channels in the first
      // array. Both are read as float, so this function suits only decoders that deliver float
      // samples.
      const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format));
      for (int i = 0; i < frame->nb_samples; ++i) {
        for (int c = 0; c < channels; ++c) {
          const float v = planar ? reinterpret_cast<const float*>(frame->extended_data[c])[i]
                                 : reinterpret_cast<const float*>(frame->extended_data[0])[i * channels + c];
          // Clamped to the range of int16_t, because our samples saturate there: a value of 1.0
          // becomes 32767, not 32768. The fraction is kept, so our own rounding is part of the
          // measured difference.
          pcm.samples.push_back(std::clamp(static_cast<double>(v) * 32768.0, -32768.0, 32767.0));
        }
      }
    }
  };
  for (std::string p : mpatest::ParsePackets(stream, id)) {
    // The size is taken before the padding is added. libavcodec may read beyond the end of a
    // packet and needs zeroed bytes there, but they must not count as data. The loop works on a
    // copy of the packet so that it can grow.
    const int size = static_cast<int>(p.size());
    p.append(AV_INPUT_BUFFER_PADDING_SIZE, '\0');
    packet->data = reinterpret_cast<uint8_t*>(p.data());
    packet->size = size;
    // A refused packet adds no samples; the totals then differ and LargestDifference reports -1.
    if (avcodec_send_packet(context, packet) == 0) drain();
  }
  // A null packet tells the decoder that the input is over, so that the last drain gets the frames
  // it still holds.
  avcodec_send_packet(context, nullptr);
  drain();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  return pcm;
}

struct Ours {
  int channels = 0;
  std::vector<int16_t> samples;
};

Ours OurDecode(const std::string& path) {
  Ours ours;
  mpa_decoder decoder;
  if (decoder.OpenMpaFile(MString::FromUtf8(path).c_str(), 0) == 0) return ours;
  ours.channels = decoder.GetNumOfChannels();
  std::vector<int16_t> frame(2304);
  while (true) {
    const int bytes = decoder.DecodeOneFrame(frame.data());
    if (bytes == 0) break;
    ours.samples.insert(ours.samples.end(), frame.begin(), frame.begin() + bytes / 2);
  }
  return ours;
}

// The largest difference over every sample; -1 when the lengths differ.
double LargestDifference(const Ours& ours, const Pcm& judge) {
  // The channel counts are compared too: one second of stereo and two seconds of mono have equally
  // many samples. Equal sizes also keep the loop below within both vectors.
  if (ours.channels != judge.channels || ours.samples.size() != judge.samples.size()) return -1.0;
  double largest = 0.0;
  for (size_t i = 0; i < ours.samples.size(); ++i) {
    largest = std::max(largest, std::fabs(ours.samples[i] - judge.samples[i]));
  }
  return largest;
}

double CompareFile(const std::string& path, const char* decoderName, AVCodecID id) {
  const Ours ours = OurDecode(path);
  const Pcm judge = JudgeDecode(filetest::ReadAll(path), decoderName, id);
  // Needed because two empty results have equal lengths and would give a perfect difference of 0.
  // The checks here do not end the test, so the caller still gets a number for this file.
  EXPECT_GT(ours.samples.size(), 0u) << path;
  EXPECT_EQ(ours.channels, judge.channels) << path;
  EXPECT_EQ(ours.samples.size(), judge.samples.size()) << path;
  return LargestDifference(ours, judge);
}

// Looks for the Layer II decoder only; tests that use mp1float ask for it themselves.
bool JudgePresent() { return avcodec_find_decoder_by_name("mp2float") != nullptr; }

// One encoder run: the rate and channels shape the WAV input, the mode letter goes to twolame's
// -m, kbits to -b, and crc adds -p.
struct TwolameCase {
  int rate;
  const char* mode;
  int channels;
  int kbits;
  bool crc;
};

TEST(AudivexJudge, TwolameStreamsMatchMp2float) {
  QM_REQUIRE_JUDGE(JudgePresent(), "libavcodec mp2float");
  QM_REQUIRE_JUDGE(filetest::Exists(audiotest::kTwolame), "twolame");
  const TwolameCase cases[] = {
      {48000, "s", 2, 192, false}, {48000, "j", 2, 128, true},  {48000, "d", 2, 256, false},
      {48000, "m", 1, 64, true},   {44100, "s", 2, 384, true},  {44100, "j", 2, 96, false},
      {44100, "d", 2, 160, true},  {44100, "m", 1, 192, false}, {32000, "s", 2, 224, false},
      {32000, "j", 2, 64, true},   {32000, "d", 2, 320, true},  {32000, "m", 1, 48, false},
      {48000, "j", 2, 384, false}, {44100, "m", 1, 32, true},
  };
  double overall = 0.0;
  for (const TwolameCase& c : cases) {
    const std::string wav = audiotest::NoiseWav(c.rate, c.channels, 0.6);
    ASSERT_FALSE(wav.empty());
    std::vector<std::string> options = {"-m", c.mode, "-b", std::to_string(c.kbits)};
    if (c.crc) options.push_back("-p");
    const std::string mp2 = audiotest::TwolameFile(wav, options);
    ASSERT_FALSE(mp2.empty()) << c.rate << " " << c.mode << " " << c.kbits;
    const double largest = CompareFile(mp2, "mp2float", AV_CODEC_ID_MP2);
    // The lower bound matters as much as the upper one, since -1 for mismatched lengths would pass
    // the check against 2.0.
    EXPECT_GE(largest, 0.0);
    EXPECT_LE(largest, 2.0) << c.rate << " Hz mode " << c.mode << " " << c.kbits << " kbit/s";
    overall = std::max(overall, largest);
  }
  RecordProperty("largest_difference", std::to_string(overall));
  std::printf("twolame fixtures: largest difference %.3f\n", overall);
}

TEST(AudivexJudge, FfmpegStreamsMatchMp2float) {
  QM_REQUIRE_JUDGE(JudgePresent(), "libavcodec mp2float");
  QM_REQUIRE_JUDGE(filetest::Exists(audiotest::kFfmpeg), "ffmpeg");
  double overall = 0.0;
  for (int rate : {48000, 44100, 32000}) {
    for (int channels : {1, 2}) {
      const std::string wav = audiotest::NoiseWav(rate, channels, 0.6);
      const std::string mp2 = audiotest::FfmpegFile(
          wav, {"-c:a", "mp2", "-b:a", channels == 1 ? "96k" : "224k", "-f", "mp2"}, ".mp2");
      ASSERT_FALSE(mp2.empty());
      const double largest = CompareFile(mp2, "mp2float", AV_CODEC_ID_MP2);
      EXPECT_GE(largest, 0.0);
      EXPECT_LE(largest, 2.0) << rate << " Hz, " << channels << " channels";
      overall = std::max(overall, largest);
    }
  }
  std::printf("ffmpeg fixtures: largest difference %.3f\n", overall);
}

// The fields are raw header values, so the bit rate behind an index depends on the layer.
// modeExtension has a meaning only in joint stereo, mode 1.
struct GeneratedCase {
  int layer;
  int bitRateIndex;
  int frequencyIndex;
  int mode;
  int modeExtension;
  bool crc;
};

TEST(AudivexJudge, GeneratedStreamsMatchMp1floatAndMp2float) {
  QM_REQUIRE_JUDGE(JudgePresent(), "libavcodec mp2float");
  QM_REQUIRE_JUDGE(avcodec_find_decoder_by_name("mp1float") != nullptr, "libavcodec mp1float");
  const GeneratedCase cases[] = {
      {1, 14, 1, 0, 0, false}, {1, 10, 0, 1, 2, true}, {1, 6, 2, 2, 0, false},  {1, 4, 1, 3, 0, true},
      {1, 12, 0, 1, 0, false}, {1, 1, 2, 3, 0, false}, {2, 14, 1, 0, 0, false}, {2, 10, 0, 1, 1, true},
      {2, 8, 2, 2, 0, false},  {2, 6, 1, 3, 0, true},  {2, 4, 2, 1, 3, false},  {2, 13, 0, 1, 3, false},
  };
  filetest::TempFolder folder;
  // Indexed by the layer number itself, so element 0 stays unused.
  double overall[3] = {0.0, 0.0, 0.0};
  uint32_t seed = 11;
  for (const GeneratedCase& c : cases) {
    mpatest::FrameFields f;
    f.layer = c.layer;
    f.bitRateIndex = c.bitRateIndex;
    f.frequencyIndex = c.frequencyIndex;
    f.mode = c.mode;
    f.modeExtension = c.modeExtension;
    f.crc = c.crc;
    const std::string path = folder.File("generated" + std::to_string(seed) + ".mpa");
    // The seed moves on only here, after the path was built from it, so each case gets its own
    // file name and its own repeatable stream.
    filetest::WriteAll(path, mpatest::RandomStream(f, 20, seed++));
    const double largest = c.layer == 1 ? CompareFile(path, "mp1float", AV_CODEC_ID_MP1)
                                        : CompareFile(path, "mp2float", AV_CODEC_ID_MP2);
    EXPECT_GE(largest, 0.0);
    EXPECT_LE(largest, 2.0) << "layer " << c.layer << " index " << c.bitRateIndex << " mode " << c.mode;
    overall[c.layer] = std::max(overall[c.layer], largest);
  }
  std::printf("generated Layer I: largest difference %.3f; Layer II %.3f\n", overall[1], overall[2]);
}

// One non-zero subband sample makes each output sample n of the next 16
// calculations one window coefficient D[n] times one matrixing value, so
// the judge's impulse responses show its window coefficient by coefficient.
// Ours must agree to far less than the table's step of 2^-16 wherever a
// coefficient reaches the output at all (D[16 + 64 m] meets V[16] = 0).
TEST(AudivexJudge, WindowMatchesTheJudgesImpulseResponses) {
  QM_REQUIRE_JUDGE(avcodec_find_decoder_by_name("mp1float") != nullptr, "libavcodec mp1float");
  mpatest::FrameFields f;
  f.layer = 1;
  f.mode = 3;
  f.bitRateIndex = 4;  // 128-byte frames at 48 kHz
  const std::string silence = mpatest::SilentFrame(f);
  double best[512] = {};
  double weight[512] = {};
  const double a = 2.0 / 3.0;  // code 2 of allocation 1, scale factor 1.0
  for (int k = 0; k < 32; ++k) {
    mpatest::BitWriter w;
    w.Put(mpatest::HeaderWord(f), 32);
    // Allocation 1 gives subband k codes of 2 bits; the other subbands get 0 and send nothing
    // more. So only one scale factor follows, index 3 for 1.0, and then twelve codes: 2 for +2/3
    // in the first place and 1 for zero in the rest.
    for (int sb = 0; sb < 32; ++sb) w.Put(sb == k ? 1 : 0, 4);
    w.Put(3, 6);
    for (int s = 0; s < 12; ++s) w.Put(s == 0 ? 2 : 1, 2);
    std::string frame = w.Bytes();
    frame.resize(silence.size(), '\0');
    const Pcm judge = JudgeDecode(frame + silence + silence, "mp1float", AV_CODEC_ID_MP1);
    ASSERT_GE(judge.samples.size(), 512u);
    for (int n = 0; n < 512; ++n) {
      const int t = n / 32;
      const int j = n % 32;
      // The factor by which D[n] is multiplied in output sample n. The window takes alternate
      // halves of the stored vectors, so the angle starts at 16 for even t and at 48 for odd t.
      // For n = 37, t is 1 and j is 5, which gives cos(53 * (2k + 1) * pi / 64).
      const double c = a * std::cos(((t % 2 == 0 ? 16 : 48) + j) * (2 * k + 1) * M_PI / 64);
      // Dividing by a small factor would magnify the judge's rounding, so each coefficient is
      // taken from the subband where its factor is largest.
      if (std::fabs(c) > weight[n]) {
        weight[n] = std::fabs(c);
        best[n] = judge.samples[static_cast<size_t>(n)] / 32768.0 / c;
      }
    }
  }
  double largest = 0.0;
  for (int n = 0; n < 512; ++n) {
    // At n = 16 + 64 m the angle is an odd multiple of pi / 2 for each k, so the factor is zero
    // but for rounding and the quotient means nothing. Other coefficients reach a weight of at
    // least about 0.47, well clear of this limit.
    if (weight[n] < 0.1) continue;  // never reaches the output
    largest = std::max(largest, std::fabs(best[n] - SynthesisWindowValue(n)));
  }
  std::printf("window: largest difference to the judge's %.3g (table step %.3g)\n", largest, 1.0 / 65536);
  // A quarter of a table step: a single coefficient wrong by one step would already exceed it.
  EXPECT_LT(largest, 0.25 / 65536);
}

}  // namespace
