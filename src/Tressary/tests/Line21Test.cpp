// Tests of the Line 21 inserter's user data blocks: the block layout and
// its slots, parity, when each caption line is due and how its words are
// spread one per frame, the lines skipped at the start, and the caption
// files it refuses.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FileTestSupport.h"
#include "Line21.h"
#include "MuxTestSupport.h"

namespace {

using filetest::TempFolder;
using muxtest::ScopedEnv;

// Writes caption texts to temporary files, initialises an inserter on them and compares what it
// produces with values worked out by hand. The order is fixed: initialise, prepare a GOP, then
// read its block, flags or caption times, because preparing a GOP fills the block and moves the
// field counter on. Where the expected bytes depend on parity, the environment variable is set
// before the inserter is built. Refused files are judged by the return value -1.
constexpr char kInserterTextHead[] = "Quillmark_TXL V1.0 made-for-the-inserter-tests\n";

// GoogleTest builds a new fixture, and so a new folder, for each test; cases looped inside one
// test overwrite the same file names.
class Blocks : public ::testing::Test {
 protected:
  // An inserter of the switch over caption text bodies for fields 1 and 2;
  // the first multiplexed picture is 01:00:00:00 + offsetFrames.
  int Init(Line21& inserter, int lineSwitch, const std::string& body1, const std::string& body2 = "",
           int offsetFrames = 0) {
    const std::string file1 = folder.File("field1.txt");
    const std::string file2 = folder.File("field2.txt");
    filetest::WriteAll(file1, kInserterTextHead + body1);
    // An empty body still leaves a file with the heading line, so field 2 then has a valid file
    // without captions.
    filetest::WriteAll(file2, kInserterTextHead + body2);
    const CTimecode start(1, 0, 0, 0, kFrameType30);
    CTimecode offset;
    // The total is one higher than the offset: no offset is passed as 1, five pictures as 6.
    offset.SetTotalFrame(offsetFrames + 1, kFrameType30);
    return inserter.InitLine21UData(MString::FromUtf8(file1).c_str(), MString::FromUtf8(file2).c_str(),
                                    lineSwitch, start, offset, kFrameType30, false);
  }

  // The caption bytes of field 1's slots by field index, over GOPs of 30
  // fields that start with field 1; only slots that carry data.
  static std::map<int, std::pair<int, int>> Field1Bytes(Line21& inserter, int gops) {
    std::map<int, std::pair<int, int>> sent;
    for (int g = 0; g < gops; ++g) {
      // Read before PrepareGop, which advances the counter by the GOP's fields; otherwise every
      // key would be 30 too high.
      const int32_t first = inserter.GetFieldCounter();
      inserter.PrepareGop(30, 1);
      const uint8_t* block = inserter.GetBlock();
      // The fields alternate and the GOP starts with field 1, so its slots are the even ones.
      for (int i = 0; i < 30; i += 2) {
        const uint8_t* slot = block + 9 + 3 * i;
        // Masking off the parity bit makes 80 80 count as empty just like 00 00; the stored bytes
        // keep their parity.
        if ((slot[1] & 0x7F) || (slot[2] & 0x7F)) sent[first + i] = {slot[1], slot[2]};
      }
    }
    return sent;
  }

  TempFolder folder;
};

TEST_F(Blocks, LayoutSlotsAndParity) {
  for (const char* parity : {"1", "0"}) {
    ScopedEnv env("LINE21_ADD_ODD_PARITY", parity);
    Line21 inserter;
    ASSERT_EQ(Init(inserter, 1, "01:00:00:00 9420 1103\n"), 0);
    inserter.PrepareGop(30, 1);
    uint8_t block[256] = {};
    // 9 header bytes and 30 slots of 3 bytes make 99.
    ASSERT_EQ(inserter.WriteUserData(block), 99);
    // The explicit length 9 is needed because the header starts with zero bytes. Its last byte,
    // 0x9E, is 0x80 for a start on field 1 plus 30 fields.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), 9),
              std::string("\0\0\x01\xB2\x43\x43\x01\xF8\x9E", 9));
    // Odd parity sets the top bit when the other seven hold an even number of ones: 0x11 becomes
    // 0x91 and 0x00 becomes 0x80, while 0x94 and 0x20 are already odd and stay the same.
    const bool odd = parity[0] == '1';
    // Field 1 sends its words, then an empty pair; field 2 has no source.
    const std::vector<std::vector<uint8_t>> expected = {
        {0xFF, 0x94, 0x20},
        {0xFE, 0x00, 0x00},
        {0xFF, odd ? uint8_t{0x91} : uint8_t{0x11}, odd ? uint8_t{0x83} : uint8_t{0x03}},
        {0xFE, 0x00, 0x00},
        {0xFF, odd ? uint8_t{0x80} : uint8_t{0x00}, odd ? uint8_t{0x80} : uint8_t{0x00}},
    };
    for (size_t s = 0; s < expected.size(); ++s) {
      EXPECT_EQ(std::vector<uint8_t>(block + 9 + 3 * s, block + 12 + 3 * s), expected[s])
          << parity << " " << s;
    }
    int32_t flags[4] = {};
    inserter.GetFlags(flags);
    EXPECT_EQ(std::vector<int32_t>(flags, flags + 4), (std::vector<int32_t>{1, 1, 0, 0}));
    EXPECT_EQ(inserter.GetFieldCounter(), 30);
    // A GOP starting with field 2 and an odd field count.
    inserter.PrepareGop(5, 0);
    ASSERT_EQ(inserter.WriteUserData(block), 9 + 15);
    // Five fields with the top bit clear, as this GOP starts with field 2; its first slot is
    // therefore marked 0xFE.
    EXPECT_EQ(block[8], 0x05);
    EXPECT_EQ(block[9], 0xFE);
    EXPECT_EQ(block[12], 0xFF);
  }
  ScopedEnv unset("LINE21_ADD_ODD_PARITY", nullptr);
  EXPECT_TRUE(Line21().AddsParity());
  ScopedEnv other("LINE21_ADD_ODD_PARITY", "no");
  // Parity is on by default, and a value such as "no" does not turn it off.
  EXPECT_TRUE(Line21().AddsParity());
}

TEST_F(Blocks, WhenLinesAreDueAndHowTheirWordsFollow) {
  // Without added parity the sent bytes equal the file's words; with it 1111 would come out as 91
  // 91.
  ScopedEnv env("LINE21_ADD_ODD_PARITY", "0");
  struct Case {
    const char* what;
    std::string body;
    int offsetFrames;
    std::map<int, std::pair<int, int>> sent;
  };
  // Keys count fields, two per picture: 01:00:03:10 is 3 x 30 + 10 = 100 pictures after the start,
  // so field 200, and its further words follow at 202 and 204. A line due at field 2 waits until
  // field 6 when three earlier words occupy 0, 2 and 4. A line already past is sent at once, and a
  // single byte is filled up with 00.
  const Case cases[] = {
      {"at the first picture", "01:00:00:00 1111\n", 0, {{0, {0x11, 0x11}}}},
      {"10 frames later", "01:00:00:10 1111\n", 0, {{20, {0x11, 0x11}}}},
      {"3 words 100 frames later",
       "01:00:03:10 1111 2222 3333\n",
       0,
       {{200, {0x11, 0x11}}, {202, {0x22, 0x22}}, {204, {0x33, 0x33}}}},
      {"a line due while another is sent",
       "01:00:00:00 1111 2222 3333\n01:00:00:01 4444\n",
       0,
       {{0, {0x11, 0x11}}, {2, {0x22, 0x22}}, {4, {0x33, 0x33}}, {6, {0x44, 0x44}}}},
      {"5 frames before the first picture", "01:00:00:00 1111\n", 5, {{0, {0x11, 0x11}}}},
      {"13 hours after it", "14:00:00:00 1111\n14:00:00:01 2222\n", 0, {}},
      {"a byte token", "01:00:00:00 11\n", 0, {{0, {0x11, 0x00}}}},
  };
  for (const Case& c : cases) {
    Line21 inserter;
    ASSERT_EQ(Init(inserter, 1, c.body, "", c.offsetFrames), 0) << c.what;
    // 14 GOPs cover fields 0 to 419, well past the last expected one, so a word sent twice or late
    // would show up too.
    EXPECT_EQ(Field1Bytes(inserter, 14), c.sent) << c.what;
  }
}

// With drop-frame timecodes a caption line's label is taken back to the
// picture it names: 00:01:00:02 is the 1800th picture after 00:00:00:00.
TEST_F(Blocks, DropFrameLabelsNameTheirPicture) {
  ScopedEnv env("LINE21_ADD_ODD_PARITY", "0");
  for (const bool drop : {true, false}) {
    const std::string file = folder.File("drop.txt");
    filetest::WriteAll(file, std::string(kInserterTextHead) + "00:01:00:02 1111\n");
    Line21 inserter;
    const CTimecode start(0, 0, 0, 0, kFrameType30);
    const CTimecode offset(0, 0, 0, 0, kFrameType30);
    ASSERT_EQ(inserter.InitLine21UData(MString::FromUtf8(file).c_str(), nullptr, 1, start, offset,
                                       kFrameType30, drop),
              0);
    // Drop-frame counting leaves out labels 00:01:00:00 and 00:01:00:01, so the line is due at
    // field 3600; without it the label is picture 60 x 30 + 2 = 1802, field 3604. The 130 GOPs
    // read below reach field 3899.
    const int32_t due = drop ? 2 * 1800 : 2 * 1802;
    const std::map<int, std::pair<int, int>> expected = {{due, {0x11, 0x11}}};
    EXPECT_EQ(Field1Bytes(inserter, 130), expected) << drop;
  }
}

TEST_F(Blocks, SkippedLinesSetTheCaptionTime) {
  Line21 inserter;
  // The step back from 14:00:00:00 to 01:00:00:00 makes this fail; the 14:00:00:00 line alone is
  // accepted below.
  ASSERT_EQ(Init(inserter, 3, "14:00:00:00 1111\n01:00:00:00 2222\n", "01:00:00:02 3333\n"), -1);
  Line21 skipping;
  ASSERT_EQ(Init(skipping, 3, "14:00:00:00 1111\n", "01:00:00:02 3333\n"), 0);
  MString first, second;
  skipping.GetCaptionTimes(first, second);
  EXPECT_EQ(first.ToUtf8(), "14:00:00:00");
  // The skipped line has set field 1's time during initialisation, whereas field 2's line sets its
  // time only once the GOP that sends it is prepared.
  EXPECT_EQ(second.ToUtf8(), "00:00:00:00");
  skipping.PrepareGop(30, 1);
  int32_t flags[4] = {};
  skipping.GetFlags(flags);
  EXPECT_EQ(std::vector<int32_t>(flags, flags + 4), (std::vector<int32_t>{0, 0, 0, 1}));
  skipping.GetCaptionTimes(first, second);
  EXPECT_EQ(second.ToUtf8(), "01:00:00:02");
}

TEST_F(Blocks, UnusableCaptionFilesAreRefused) {
  struct Case {
    const char* what;
    std::string text;
  };
  // The last two texts have a valid heading, so it is their caption lines that cause the refusal:
  // "g" is no hexadecimal digit, and the second time lies before the first.
  const Case cases[] = {
      {"not a caption file", std::string(200, 'x')},
      {"illegal word", std::string(kInserterTextHead) + "01:00:00:00 94g0\n"},
      {"decreasing times", std::string(kInserterTextHead) + "01:00:00:05 9420\n01:00:00:01 9420\n"},
  };
  for (const Case& c : cases) {
    const std::string path = folder.File("bad.txt");
    filetest::WriteAll(path, c.text);
    Line21 inserter;
    const CTimecode start(1, 0, 0, 0, kFrameType30);
    const CTimecode offset(0, 0, 0, 0, kFrameType30);
    EXPECT_EQ(inserter.InitLine21UData(MString::FromUtf8(path).c_str(), nullptr, 1, start, offset,
                                       kFrameType30, false),
              -1)
        << c.what;
  }
  // No name, an empty name or one beginning with "-": no file for the field.
  for (const char16_t* none : {static_cast<const char16_t*>(nullptr), u"", u"-"}) {
    Line21 inserter;
    const CTimecode start(1, 0, 0, 0, kFrameType30);
    // Switch 3 asks for both fields, yet having no file for either is not an error.
    EXPECT_EQ(inserter.InitLine21UData(none, none, 3, start, start, kFrameType30, false), 0);
    inserter.PrepareGop(2, 1);
    uint8_t block[16] = {};
    ASSERT_EQ(inserter.WriteUserData(block), 15);
    // Both slots are marked 0xFF here, unlike the alternating 0xFF and 0xFE of the layout test.
    EXPECT_EQ(block[9], 0xFF);
    EXPECT_EQ(block[12], 0xFF);
  }
}

}  // namespace
