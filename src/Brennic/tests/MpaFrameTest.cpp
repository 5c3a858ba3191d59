// Tests of MPEG audio frame analysis: header tables, the Layer II walk to
// the end of a frame's audio data, and the dynamic range word. The walk is
// judged on frames of two outside encoders (twolame, ffmpeg): every bit
// behind the end it finds is set to 1, and ffmpeg must decode the changed
// stream to the same samples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "MpaFrame.h"

namespace {

using filetest::TempFolder;

mpegAduioHeader Header(uint32_t mode, uint32_t bitrateIndex, uint32_t frequencyCode,
                       uint32_t modeExtension = 0, uint32_t protection = 0) {
  mpegAduioHeader h;
  h.syncword = 0xFFF;
  h.ID = 1;
  h.layer = 2;
  h.protection_bit = protection;
  h.bitrate_index = bitrateIndex;
  h.sampling_frequency = frequencyCode;
  h.mode = mode;
  h.mode_extension = modeExtension;
  return h;
}

TEST(MpaFrameTest, HeaderFieldsAndTables) {
  const uint8_t bytes[] = {0xFF, 0xFC, 0xE4, 0x5D};
  const mpegAduioHeader h = mpa::ParseFrameHeader(bytes);
  EXPECT_EQ(0xFFFu, h.syncword);
  EXPECT_EQ(1u, h.ID);
  EXPECT_EQ(2u, h.layer);
  EXPECT_EQ(0u, h.protection_bit);
  EXPECT_EQ(14u, h.bitrate_index);
  EXPECT_EQ(1u, h.sampling_frequency);
  EXPECT_EQ(1u, h.mode);
  EXPECT_EQ(1u, h.mode_extension);
  EXPECT_EQ(1u, h.copyright);
  EXPECT_EQ(1u, h.original_copy);
  EXPECT_EQ(1u, h.emphasis);
  EXPECT_EQ(384000, mpa::BitrateOf(14));
  EXPECT_EQ(0, mpa::BitrateOf(15));
  EXPECT_EQ(0, mpa::SamplingFrequencyOf(3));
  EXPECT_EQ(2, mpa::LayerOf(2));
  EXPECT_EQ(1, mpa::MainChannelsOf(3));
  EXPECT_EQ(1152, mpa::MainFrameSize(384000, 48000));
  EXPECT_EQ(528000, mpa::ExtBitrate(1584, 48000));

  const uint8_t ext[] = {0x7F, 0xFC, 0xAF, 0xE6, 0x31};
  const mpegExtHeader e = mpa::ParseExtHeader(ext);
  EXPECT_EQ(0x7FFu, e.ext_syncword);
  EXPECT_EQ(0xCAFEu, e.ext_crc_check);
  EXPECT_EQ(0x318u, e.ext_length);
  EXPECT_EQ(1u, e.ext_bit);
}

TEST(MpaFrameTest, SubbandsAllocationsAndBounds) {
  struct Case {
    mpegAduioHeader header;
    int sblimit;
    std::vector<int> allocation;  // bits of subbands 0, 1, 2, ...
  };
  const Case cases[] = {
      // 48 kHz stereo at 384 and 64 kbit/s.
      {Header(0, 14, 1), 27, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3,
                              3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2}},
      {Header(0, 4, 1), 8, {4, 4, 3, 3, 3, 3, 3, 3}},
      // Single channel: 48 kbit/s at 32 kHz is reduced-rate, 96 at 44.1 kHz is not.
      {Header(3, 2, 2), 12, {4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
      {Header(3, 6, 0), 30, {}},
      {Header(3, 4, 0), 27, {}},
      {Header(0, 8, 0), 27, {}},   // 128 kbit/s two channels at 44.1 kHz: k = 4
      {Header(0, 11, 2), 30, {}},  // 224 at 32 kHz: k = 7
      {Header(0, 1, 0), 30, {}},   // two-channel indexes below 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.header.mode << " index " << c.header.bitrate_index
                                    << " fs " << c.header.sampling_frequency);
    EXPECT_EQ(c.sblimit, mpa::getSubbandNumber(c.header));
    for (size_t sb = 0; sb < c.allocation.size(); ++sb) {
      EXPECT_EQ(c.allocation[sb], mpa::get_allocation(c.header, static_cast<int>(sb))) << sb;
    }
  }
  EXPECT_EQ(16, mpa::getIntensityStereoBound(Header(1, 14, 1, 3)));
  EXPECT_EQ(4, mpa::getIntensityStereoBound(Header(1, 14, 1, 0)));
  EXPECT_EQ(0, mpa::getIntensityStereoBound(Header(0, 14, 1, 3)));
}

TEST(MpaFrameTest, CodewordBitsByClass) {
  struct Case {
    mpegAduioHeader header;
    int subband;
    int code;
    int bits;
    bool grouped;
  };
  const Case cases[] = {
      {Header(0, 4, 1), 5, 3, 10, true},  // reduced rate: 9 levels grouped
      {Header(0, 4, 1), 5, 4, 4, false},     {Header(0, 14, 1), 0, 1, 5, true},
      {Header(0, 14, 1), 2, 15, 16, false},  {Header(0, 14, 1), 3, 4, 10, true},
      {Header(0, 14, 1), 10, 15, 16, false}, {Header(0, 14, 1), 11, 7, 16, false},
      {Header(0, 14, 1), 22, 3, 3, false},   {Header(0, 14, 1), 23, 2, 7, true},
      {Header(0, 14, 1), 26, 3, 16, false},  {Header(0, 14, 1), 26, 0, 0, false},
      {Header(0, 14, 1), 26, 4, 0, false},  // no such code in the class
  };
  for (const Case& c : cases) {
    int bits = -1;
    bool grouped = !c.grouped;
    EXPECT_EQ(c.bits, mpa::get_codelength(c.header, c.code, bits, grouped, c.subband))
        << c.subband << "/" << c.code;
    EXPECT_EQ(c.bits, bits);
    EXPECT_EQ(c.grouped, grouped) << c.subband << "/" << c.code;
  }
}

TEST(MpaFrameTest, WalkOfSilentFramesStartsBehindTheCrc) {
  // All allocations 0: the audio data ends with the allocation fields.
  std::vector<uint8_t> frame(mpa::kFrameBufferSize, 0);
  EXPECT_EQ(48 + 2 * 88, mpa::seekMpeg2Header(frame.data(), Header(0, 14, 1, 0, 0)));
  EXPECT_EQ(32 + 2 * 88, mpa::seekMpeg2Header(frame.data(), Header(0, 14, 1, 0, 1)));
  EXPECT_EQ(48 + 88, mpa::seekMpeg2Header(frame.data(), Header(3, 10, 1)));
  // Joint stereo with bound 4: four subbands of two 4-bit codes, then one code.
  EXPECT_EQ(48 + 2 * 16 + 72, mpa::seekMpeg2Header(frame.data(), Header(1, 14, 1, 0)));
  // A damaged frame: every allocation at its largest reaches past any frame.
  std::vector<uint8_t> damaged(mpa::kFrameBufferSize, 0xFF);
  EXPECT_GT(mpa::seekMpeg2Header(damaged.data(), Header(0, 14, 1)), 1152 * 8);
}

TEST(MpaFrameTest, DynamicRangeWordFromTheLastTwoBytes) {
  const uint8_t present[] = {0xE8, 0x80};
  const drc word = mpa::SetDRC(present, 0);
  EXPECT_EQ(7, word.X);
  EXPECT_EQ(8, word.Y);
  EXPECT_EQ(1, word.present);
  const uint8_t absent[] = {0xE8, 0x00};
  const drc neutral = mpa::SetDRC(absent, 0);
  EXPECT_EQ(4, neutral.X);
  EXPECT_EQ(0, neutral.Y);
  EXPECT_EQ(0, neutral.present);
}

// Splits a stream of fixed-size frames (no padding) into frames.
std::vector<std::string> Frames(const std::string& stream) {
  std::vector<std::string> frames;
  size_t at = 0;
  while (at + 4 <= stream.size()) {
    const mpegAduioHeader h = mpa::ParseFrameHeader(reinterpret_cast<const uint8_t*>(stream.data() + at));
    int size =
        mpa::MainFrameSize(mpa::BitrateOf(h.bitrate_index), mpa::SamplingFrequencyOf(h.sampling_frequency));
    if (h.syncword != 0xFFF || size <= 0) break;
    if (h.padding_bit) ++size;
    frames.push_back(stream.substr(at, static_cast<size_t>(size)));
    at += static_cast<size_t>(size);
  }
  return frames;
}

// The streams decoded by one ffmpeg, each to its samples beside it (all
// empty when ffmpeg made none).
std::vector<std::string> Decode(const std::vector<std::string>& paths) {
  std::vector<std::string> argv = {audiotest::kFfmpeg, "-nostdin", "-v", "error", "-y"};
  for (const std::string& path : paths) argv.insert(argv.end(), {"-f", "mp3", "-i", path});
  for (size_t i = 0; i < paths.size(); ++i)
    argv.insert(argv.end(), {"-map", std::to_string(i) + ":a", "-f", "s16le", paths[i] + ".raw"});
  audiotest::Run(argv);
  std::vector<std::string> samples;
  for (const std::string& path : paths) samples.push_back(filetest::ReadAll(path + ".raw"));
  return samples;
}

TEST(MpaFrameTest, WalkEndsWhereOutsideDecodersStopReading) {
  TempFolder folder;
  struct Case {
    const char* name;
    int rate;
    int channels;
    bool twolame;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"stereo-384-crc", 48000, 2, true, {"-p", "-m", "s", "-b", "384"}},
      {"joint-256-crc", 48000, 2, true, {"-p", "-m", "j", "-b", "256"}},
      {"dual-192", 48000, 2, true, {"-m", "d", "-b", "192"}},
      {"mono-192-crc", 48000, 1, true, {"-p", "-m", "m", "-b", "192"}},
      {"stereo-64-low", 48000, 2, true, {"-p", "-m", "s", "-b", "64"}},
      {"mono-48-low-32k", 32000, 1, true, {"-m", "m", "-b", "48"}},
      {"stereo-128-44k", 44100, 2, true, {"-m", "s", "-b", "128"}},
      {"ffmpeg-224", 48000, 2, false, {"-c:a", "mp2", "-b:a", "224k", "-f", "mp2"}},
      {"ffmpeg-mono-96-44k", 44100, 1, false, {"-c:a", "mp2", "-b:a", "96k", "-f", "mp2"}},
  };
  // The changed streams are decoded together after the loop.
  std::vector<std::string> changedPaths, originals;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string wav = audiotest::NoiseWav(c.rate, c.channels, 0.3);
    ASSERT_FALSE(wav.empty());
    const std::string mp2 =
        c.twolame ? audiotest::TwolameFile(wav, c.options) : audiotest::FfmpegFile(wav, c.options, ".mp2");
    ASSERT_FALSE(mp2.empty());
    const std::string stream = filetest::ReadAll(mp2);
    std::vector<std::string> frames = Frames(stream);
    ASSERT_GE(frames.size(), 5u);
    std::string changed;
    for (std::string& frame : frames) {
      std::vector<uint8_t> buffer(mpa::kFrameBufferSize, 0);
      std::copy(frame.begin(), frame.end(), buffer.begin());
      const mpegAduioHeader h = mpa::ParseFrameHeader(buffer.data());
      const int64_t end = mpa::seekMpeg2Header(buffer.data(), h);
      const int64_t bits = static_cast<int64_t>(frame.size()) * 8;
      ASSERT_LE(end, bits);
      for (int64_t b = end; b < bits; ++b) frame[b / 8] |= static_cast<char>(0x80 >> (b % 8));
      changed += frame;
    }
    const std::string changedPath = folder.File(std::string(c.name) + "-changed.mp2");
    filetest::WriteAll(changedPath, changed);
    const std::string original = filetest::ReadAll(audiotest::Made(
        {audiotest::kFfmpeg, "-nostdin", "-v", "error", "-f", "mp3", "-i", mp2, "-f", "s16le", "{out}"},
        ".raw"));
    ASSERT_FALSE(original.empty());
    changedPaths.push_back(changedPath);
    originals.push_back(original);
  }
  const std::vector<std::string> decoded = Decode(changedPaths);
  for (size_t i = 0; i < decoded.size(); ++i) EXPECT_TRUE(originals[i] == decoded[i]) << cases[i].name;
}

}  // namespace
