// Frame headers and frame reading: frame lengths, refused headers, subband
// limits, the intensity stereo bound, header texts, extension frames, the
// bit reader at the end of a body, and the requantisation tables.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <string>

#include "MpaFrameHeader.h"
#include "MpaFrameReader.h"
#include "MpaTables.h"
#include "MpaTestStreams.h"

namespace {

using mpatest::FrameFields;

// Checks the frame header parser, the frame reader and the requantisation tables against results
// worked out beforehand. Fields sets up the header fields of a frame; mpatest turns them into a
// 32-bit word for SetHeaderWord, a parsed header or a whole silent frame. FrameFile writes such
// frames to a temporary file and reads them back with ReadFrame. Each successful read moves the
// reader on, so those tests depend on the order of their calls, while the header and table tests
// need no file.
FrameFields Fields(int layer, int bitRateIndex, int frequencyIndex, int mode, int padding = 0) {
  FrameFields f;
  f.layer = layer;
  f.bitRateIndex = bitRateIndex;
  f.frequencyIndex = frequencyIndex;
  f.mode = mode;
  f.padding = padding;
  return f;
}

TEST(MpaFrameHeader, FrameLengthsCountPaddingAt44100Only) {
  struct Case {
    FrameFields f;
    int size;
  };
  const Case cases[] = {
      {Fields(2, 10, 1, 0), 576},     // 192 kbit/s at 48 kHz
      {Fields(2, 8, 0, 0), 417},      // 128 kbit/s at 44.1 kHz
      {Fields(2, 8, 0, 0, 1), 418},   // ... with the padding bit
      {Fields(2, 10, 1, 0, 1), 576},  // padding at 48 kHz is not counted
      {Fields(1, 14, 2, 0), 672},     // Layer I 448 kbit/s at 32 kHz
      {Fields(1, 1, 0, 0), 32},       // Layer I 32 kbit/s at 44.1 kHz
      {Fields(1, 1, 0, 0, 1), 36},
  };
  for (const Case& c : cases) {
    MpaFrameHeader header;
    ASSERT_TRUE(header.SetHeaderWord(mpatest::HeaderWord(c.f)));
    EXPECT_EQ(header.GetFrameSize(), c.size);
    // The body is all that follows the 4 header bytes, so a check word, where a frame has one,
    // counts as part of it.
    EXPECT_EQ(header.GetBodySize(), c.size - 4);
  }
}

TEST(MpaFrameHeader, RefusesWhatTheDecoderDoesNotDecode) {
  const FrameFields refused[] = {
      Fields(2, 5, 1, 0),  Fields(2, 1, 1, 0),
      Fields(2, 2, 1, 1),  Fields(2, 3, 1, 2),   // low rate, two channels
      Fields(2, 11, 1, 3), Fields(2, 14, 0, 3),  // 224 kbit/s and up, single channel
      Fields(2, 0, 1, 0),  Fields(1, 0, 1, 0),   // free format
      Fields(2, 15, 1, 0), Fields(2, 10, 3, 0),  // bit rate 15, frequency 3
  };
  for (const FrameFields& f : refused) {
    MpaFrameHeader header;
    EXPECT_FALSE(header.SetHeaderWord(mpatest::HeaderWord(f))) << std::hex << mpatest::HeaderWord(f);
  }
  FrameFields layer3 = Fields(2, 10, 1, 0);
  const uint32_t word = mpatest::HeaderWord(layer3);
  MpaFrameHeader header;
  // Bits 17 and 18 hold the layer, with 10 for Layer II. Both are cleared before the new value
  // goes in, since 01 on top of 10 would give 11, which is Layer I.
  EXPECT_FALSE(header.SetHeaderWord((word & ~(3u << 17)) | (1u << 17)));  // Layer III
  EXPECT_FALSE(header.SetHeaderWord(word & ~(3u << 17)));                 // reserved layer
  FrameFields mpeg2 = layer3;
  mpeg2.id = 0;
  EXPECT_FALSE(header.SetHeaderWord(mpatest::HeaderWord(mpeg2)));
  // The mask clears bit 20, the lowest of the twelve sync bits; a single wrong bit there is enough
  // to refuse the word.
  EXPECT_FALSE(header.SetHeaderWord(word & 0xFFEFFFFFu));  // broken sync word
  // The refusal hangs on bit rate and mode together: index 5 (80 kbit/s) is refused above for two
  // channels but accepted for one.
  EXPECT_TRUE(header.SetHeaderWord(mpatest::HeaderWord(Fields(2, 5, 1, 3))));
  EXPECT_TRUE(header.SetHeaderWord(mpatest::HeaderWord(Fields(2, 10, 1, 3))));
}

TEST(MpaFrameHeader, SubbandLimitsAndIntensityBound) {
  struct Case {
    FrameFields f;
    int subbands;
  };
  const Case cases[] = {
      {Fields(2, 6, 1, 0), 8},    // 48 kbit/s per channel at 48 kHz
      {Fields(2, 6, 2, 0), 12},   // ... at 32 kHz
      {Fields(2, 12, 0, 0), 30},  // 128 kbit/s per channel at 44.1 kHz
      {Fields(2, 12, 1, 0), 27},  // ... at 48 kHz
      {Fields(2, 5, 0, 3), 27},   // 80 kbit/s single channel at 44.1 kHz
      {Fields(2, 8, 0, 3), 30},   // 128 kbit/s single channel at 44.1 kHz
      {Fields(1, 4, 0, 0), 32},
  };
  // In Layer II the limit follows the bit rate per channel and the frequency. Index 6 is 96
  // kbit/s, so two channels get 48 each.
  for (const Case& c : cases) EXPECT_EQ(mpatest::HeaderOf(c.f).GetNumberOfSubbands(), c.subbands);
  FrameFields joint = Fields(2, 12, 1, 1);
  // The bound is 4 * (modeExtension + 1), but no more than the number of subbands: extension 3
  // gives 16 while there are 27 subbands, and 8 once the lower bit rate leaves only 8. Plain
  // stereo reports 0.
  joint.modeExtension = 3;
  EXPECT_EQ(mpatest::HeaderOf(joint).GetIntensityStereoBound(), 16);
  joint.bitRateIndex = 6;  // 8 subbands
  EXPECT_EQ(mpatest::HeaderOf(joint).GetIntensityStereoBound(), 8);
  joint.modeExtension = 0;
  EXPECT_EQ(mpatest::HeaderOf(joint).GetIntensityStereoBound(), 4);
  EXPECT_EQ(mpatest::HeaderOf(Fields(2, 12, 1, 0)).GetIntensityStereoBound(), 0);
}

TEST(MpaFrameHeader, Texts) {
  const MpaFrameHeader two = mpatest::HeaderOf(Fields(2, 4, 0, 1));
  EXPECT_STREQ(two.GetLayerName(), "II");
  EXPECT_STREQ(two.GetBitRateName(), "64 kbit/s");
  EXPECT_STREQ(two.GetFrequencyName(), "44.1 kHz");
  EXPECT_STREQ(two.GetModeName(), "joint stereo");
  const MpaFrameHeader one = mpatest::HeaderOf(Fields(1, 1, 2, 2));
  EXPECT_STREQ(one.GetLayerName(), "I");
  EXPECT_STREQ(one.GetBitRateName(), "32 kbis/s");
  EXPECT_STREQ(one.GetFrequencyName(), "32 kHz");
  EXPECT_STREQ(one.GetModeName(), "dual channel");
  // The same index names different rates in the two layers: 14 is 448 kbit/s here and 384 kbit/s
  // in Layer II.
  EXPECT_STREQ(mpatest::HeaderOf(Fields(1, 14, 1, 3)).GetBitRateName(), "448 kbit/s");
  EXPECT_EQ(MpaFrameHeader::GetFrequency(1), 48000);
}

class FrameFile : public ::testing::Test {
 protected:
  // A reader over the bytes written to a file.
  std::unique_ptr<MpaFrameReader> ReaderOver(const std::string& bytes) {
    // The file name is fixed, so a second call in one test replaces the bytes under the first
    // reader's path.
    const std::string path = mFolder.File("frames.mpa");
    filetest::WriteAll(path, bytes);
    return std::make_unique<MpaFrameReader>(MString::FromUtf8(path).c_str(), 0);
  }
  static std::string ExtensionHeader(uint32_t length) {
    // The header takes 12 + 16 + 11 + 1 = 40 bits, 5 bytes. It starts with a clear bit before
    // eleven set ones, which keeps it apart from the sync word 0xFFF. The length counts the whole
    // extension frame, these 5 bytes included, and its 11 bits hold at most 2047.
    mpatest::BitWriter w;
    w.Put(0x7FF, 12);
    w.Put(0x1234, 16);
    w.Put(length, 11);
    w.Put(0, 1);
    return w.Bytes();
  }
  filetest::TempFolder mFolder;
};

TEST_F(FrameFile, ExtensionFrameIsSkippedByItsLength) {
  const std::string frame = mpatest::SilentFrame(Fields(2, 10, 1, 0));
  std::string extension = ExtensionHeader(40);
  extension.resize(40, 'x');
  auto reader = ReaderOver(frame + extension + frame + frame);
  MpaFrameHeader header;
  ASSERT_TRUE(header.ReadFrame(*reader));
  // The position is already past the extension: reading a frame also skips the extension frame
  // behind it, so the next ReadFrame starts on a header.
  EXPECT_EQ(reader->GetPosition(), 576 + 40);
  ASSERT_TRUE(header.ReadFrame(*reader));
  EXPECT_EQ(reader->GetPosition(), 2 * 576 + 40);
  ASSERT_TRUE(header.ReadFrame(*reader));
  EXPECT_FALSE(header.ReadFrame(*reader));
}

TEST_F(FrameFile, FrameEndingFewerThanFiveBytesBeforeTheEndDecodes) {
  const std::string frame = mpatest::SilentFrame(Fields(2, 10, 1, 0));
  auto reader = ReaderOver(frame + "\xFF\xFD\x00");
  MpaFrameHeader header;
  // What is left is too short for a 5-byte extension header, and looking for one must not spoil
  // the frame just read. It is also too short for a 4-byte frame header, so the second read fails.
  EXPECT_TRUE(header.ReadFrame(*reader));
  EXPECT_FALSE(header.ReadFrame(*reader));
}

TEST_F(FrameFile, BodyLongerThanTheFileFailsAndBitsBeyondTheBodyAreZero) {
  FrameFields f = Fields(2, 14, 2, 0);  // 1728-byte frame
  f.crc = true;
  std::string frame = mpatest::SilentFrame(f);
  // With crc set, the two bytes behind the header are the check word, high byte first. ReadFrame
  // still succeeds with this made-up value: it keeps the word for GetCheckWord and does not refuse
  // the frame over it.
  frame[4] = '\xAB';
  frame[5] = '\xCD';
  auto reader = ReaderOver(frame);
  MpaFrameHeader header;
  ASSERT_TRUE(header.ReadFrame(*reader));
  EXPECT_EQ(header.GetCheckWord(), 0xABCDu);
  EXPECT_EQ(header.GetBodySize(), 1724);
  // These reads ask for 2000 bytes, more than the 1724 of the body, so the read after them lies
  // wholly beyond its end.
  for (int i = 0; i < 1000; ++i) reader->GetBits(16);
  EXPECT_EQ(reader->GetBits(16), 0u);
  EXPECT_FALSE(reader->ReadBody(MpaFrameReader::kMaxBodySize + 1));
  // Only 896 bytes follow the header, where it promises 1724.
  auto cut = ReaderOver(frame.substr(0, 900));
  EXPECT_FALSE(header.ReadFrame(*cut));
}

TEST(MpaTables, GroupedAndLayerOneRequantisation) {
  const mpa::QuantClass* three = mpa::Layer2Class(10, 0, 1);
  ASSERT_NE(three, nullptr);
  ASSERT_NE(three->group, nullptr);
  EXPECT_EQ(three->codeLength, 5);
  // A grouped code carries three samples of three steps, 27 combinations, hence 5 bits. The table
  // holds three values per code, so code 5 starts at index 15. In base 3, lowest digit first, 5 is
  // 2, 1, 0, and (digit - 1) * 2/3 turns that into 2/3, 0, -2/3.
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(three->group[k], -2.0f / 3.0f);
  EXPECT_FLOAT_EQ(three->group[15 + 0], 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(three->group[15 + 1], 0.0f);
  EXPECT_FLOAT_EQ(three->group[15 + 2], -2.0f / 3.0f);
  for (int code = 0; code < 3; ++code) {
    EXPECT_NEAR(code * mpa::Layer1Factor(1) + mpa::Layer1Offset(1), (code - 1) * 2.0 / 3.0, 1e-7);
  }
  EXPECT_EQ(mpa::Layer1Factor(15), 0.0f);
  EXPECT_EQ(mpa::ScaleFactor(0), 2.0f);
  EXPECT_EQ(mpa::ScaleFactor(63), 0.0f);
  // Scale factors halve every three indices, from 2.0 at 0 to 1.0 at 3. Index 63 stands outside
  // that rule and gives exactly 0.
  EXPECT_FLOAT_EQ(mpa::ScaleFactor(3), 1.0f);
  EXPECT_EQ(mpa::Layer2Class(10, 23, 4), nullptr);  // the 2-bit class list has 3 entries
  EXPECT_EQ(mpa::Layer2Class(10, 23, 3)->steps, 65535);
  EXPECT_EQ(mpa::Layer2Class(1, 5, 7)->steps, 127);
  // The width of the allocation field shrinks as the subband rises: for first argument 10 it is 4
  // bits up to subband 10, 3 bits from 11 and 2 bits at 23.
  EXPECT_EQ(mpa::Layer2AllocationBits(10, 10), 4);
  EXPECT_EQ(mpa::Layer2AllocationBits(10, 11), 3);
  EXPECT_EQ(mpa::Layer2AllocationBits(10, 23), 2);
  EXPECT_EQ(mpa::Layer2AllocationBits(2, 2), 3);
}

}  // namespace
