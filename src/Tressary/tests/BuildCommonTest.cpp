// Tests of the small pieces every build-step library carries: the bit
// writer, the timecode text conversions and the link node.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "BitWriter.h"
#include "LinkNode.h"
#include "MString.h"
#include "TimecodeText.h"

namespace {

// Drives three small helpers and compares their results with values worked out by hand. The bit
// writer is judged by the bytes it leaves, its cursor and its free bits, with buffers prefilled so
// that a stray write shows. The timecode table sends each text through both the frame count and
// the rewriting in place, which must accept or refuse alike. The link node is checked for handing
// back the pointer it is given.
TEST(BitWriter, FieldsFillBytesMostSignificantFirst) {
  uint8_t bytes[2] = {0xEE, 0xEE};
  BitWriter writer(bytes);
  writer.PutBits(5, 3);
  writer.PutBits(1, 5);
  // 5 in three bits is 101 and 1 in five bits is 00001, which together give 10100001, or 0xA1.
  EXPECT_EQ(bytes[0], 0xA1);
  EXPECT_EQ(writer.GetCursor(), bytes + 1);
  EXPECT_EQ(writer.GetBitsFree(), 8);
  EXPECT_EQ(bytes[1], 0xEE);  // not started, so untouched
}

TEST(BitWriter, WideFieldsCrossBytes) {
  std::array<uint8_t, 6> bytes{};
  bytes.fill(0x55);
  BitWriter writer(bytes.data());
  writer.PutBits(0x1, 2);          // 01
  writer.PutBits(0x3FFFFFFF, 30);  // thirty ones
  writer.PutBits(0xABCD, 16);
  // The field 01 is followed by six of the thirty ones, giving 01111111; the other 24 ones fill
  // the next three bytes.
  EXPECT_EQ(bytes[0], 0x7F);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_EQ(bytes[4], 0xAB);
  EXPECT_EQ(bytes[5], 0xCD);
  EXPECT_EQ(writer.GetCursor(), bytes.data() + 6);
}

// A value wider than its field gives only its low bits: the fields
// before and after it keep theirs.
TEST(BitWriter, TooWideValueLeavesNeighboursUntouched) {
  struct Case {
    const char* name;
    int firstWidth;
    uint32_t value;
    int width;
    uint8_t expected[2];
  };
  // In the second case six zeros are followed by 1111, split as 00000011 and 11000000, hence 0x03
  // and 0xC0.
  const Case cases[] = {
      {"inside one byte", 1, 0xFF, 2, {0x60, 0x00}},
      {"across two bytes", 6, 0xFFFF, 4, {0x03, 0xC0}},
      {"full 32-bit value into 3 bits", 3, 0xFFFFFFFF, 3, {0x1C, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t bytes[3] = {0x99, 0x99, 0x99};
    BitWriter writer(bytes);
    writer.PutBits(0, c.firstWidth);
    writer.PutBits(c.value, c.width);
    // Pads to 16 bits in all, so two bytes are complete and the third must keep its 0x99.
    writer.PutBits(0, 16 - c.firstWidth - c.width);
    EXPECT_EQ(bytes[0], c.expected[0]);
    EXPECT_EQ(bytes[1], c.expected[1]);
    EXPECT_EQ(bytes[2], 0x99);
  }
}

TEST(BitWriter, WidthsOutsideTheRangeWriteNothing) {
  uint8_t bytes[1] = {0x42};
  BitWriter writer(bytes);
  writer.PutBits(1, 0);
  writer.PutBits(1, 33);
  writer.PutBits(1, -1);
  EXPECT_EQ(bytes[0], 0x42);
  EXPECT_EQ(writer.GetCursor(), bytes);
  BitWriter unplaced;
  unplaced.PutBits(1, 1);  // no cursor: nothing happens
  EXPECT_EQ(unplaced.GetCursor(), nullptr);
}

struct TimecodeCase {
  const char16_t* text;
  int rate;
  int frames;              // -1: refused
  const char16_t* normal;  // the rewritten text when accepted
};

TEST(TimecodeText, NormalizesAndCountsOrRefuses) {
  // Fields are filled from the right, and digits without separators are taken in pairs: "1224" is
  // 12 seconds and 24 frames, at rate 25 that is 12 * 25 + 24 = 324. "1234" is refused there
  // because frame 34 does not exist. Rate 25 puts a semicolon before the frames, rate 30 a colon.
  const TimecodeCase cases[] = {
      {u"1:2:3:4", 30, ((1 * 60 + 2) * 60 + 3) * 30 + 4, u"01:02:03:04"},
      {u"1234", 25, -1, nullptr},
      {u"1224", 25, 324, u"00:00:12;24"},
      {u"1:2:3", 30, (1 * 60 + 2) * 30 + 3, u"00:01:02:03"},
      {u"24:00:00:00", 30, 24 * 3600 * 30, u"24:00:00:00"},
      {u"25:00:00:00", 30, -1, nullptr},
      {u"00:60:00:00", 30, -1, nullptr},
      {u"00:00:60:00", 30, -1, nullptr},
      {u"00:00:00:30", 30, -1, nullptr},
      {u"00:00:0a:00", 30, -1, nullptr},
      {u"123456789", 30, -1, nullptr},
      {u"", 30, 0, u"00:00:00:00"},
      {u"", 25, 0, u"00:00:00;00"},
      {u"7", 30, 7, u"00:00:00:07"},
      {u"01:02:03;04", 25, ((1 * 60 + 2) * 60 + 3) * 25 + 4, u"01:02:03;04"},
  };
  for (const TimecodeCase& c : cases) {
    SCOPED_TRACE(MString(c.text).ToUtf8() + " at " + std::to_string(c.rate));
    EXPECT_EQ(TimecodeToFrames(c.text, c.rate), c.frames);
    std::u16string buffer(c.text);
    // The rewriting happens in place and can lengthen the text: "7" grows to eleven characters and
    // a terminator, so the buffer needs the room.
    buffer.resize(16, u'\0');
    const std::u16string before = buffer;
    int h = -1, m = -1, s = -1, f = -1;
    const int result = NormalizeTimecode(buffer.data(), h, m, s, f, c.rate);
    if (c.frames < 0) {
      EXPECT_EQ(result, -1);
      // A refused text must be left exactly as it was, including the zeros behind it.
      EXPECT_EQ(buffer, before);
    } else {
      EXPECT_EQ(result, 0);
      // Going through c_str() cuts the string at its terminator; the 16-unit buffer itself would
      // never equal the shorter text.
      EXPECT_EQ(std::u16string(buffer.c_str()), std::u16string(c.normal));
      EXPECT_EQ(FramesOf(h, m, s, f, c.rate), c.frames);
    }
  }
}

TEST(TimecodeText, CallersTextIsNotChanged) {
  // This array has no room for the eleven characters of the normal form, so the count must not
  // rewrite the text where it stands.
  const char16_t text[] = u"1:2:3:4";
  EXPECT_GT(TimecodeToFrames(text, 30), 0);
  EXPECT_EQ(std::u16string(text), u"1:2:3:4");
  EXPECT_EQ(TimecodeToFrames(nullptr, 30), -1);
}

TEST(LinkNode, LinksAreNotOwnedAndSetNextHandsTheNodeBack) {
  // Both nodes are locals, so a node that deleted its successor would free memory that was never
  // allocated on the heap.
  U_LinkNode first, second;
  EXPECT_EQ(first.GetNext(), nullptr);
  EXPECT_EQ(first.SetNext(&second), &second);
  EXPECT_EQ(first.GetNext(), &second);
  EXPECT_EQ(first.SetNext(nullptr), nullptr);
  EXPECT_EQ(first.GetNext(), nullptr);
}

}  // namespace
