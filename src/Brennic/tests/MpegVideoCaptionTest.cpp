// Line-21 caption detection on streams whose GOP headers are followed by
// crafted caption user data (no encoder at hand writes it): the pairs of
// either switch, their field marks and words, the cache of the last answer,
// and user data that is cut short or lies beyond the bytes read.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "MpegVideoTestSupport.h"
#include "Timecode.h"

namespace {

using filetest::TempFolder;
using mpegtest::Analyser;
using mpegtest::StreamBuilder;
using mpegtest::kGop15;

std::string Pairs(const std::vector<uint32_t>& pairs) {
  std::string bytes;
  for (uint32_t pair : pairs) {
    bytes.push_back(static_cast<char>(pair >> 16));
    bytes.push_back(static_cast<char>(pair >> 8));
    bytes.push_back(static_cast<char>(pair));
  }
  return bytes;
}

// Units of 15 frames (starting at frames 1, 16, 31 ...), each with its own
// bytes between the GOP header and the first picture.
std::string CaptionUnits(const std::vector<std::string>& extras) {
  StreamBuilder b;
  for (const std::string& extra : extras) b.Unit(kGop15, false, mpegtest::SequenceFields(), extra);
  b.EndCode();
  return b.bytes;
}

struct Answer {
  bool firstFlag1 = false, lastFlag1 = false, firstFlag2 = false, lastFlag2 = false;
  uint16_t firstWord1 = 0, lastWord1 = 0, firstWord2 = 0, lastWord2 = 0;
  bool operator==(const Answer&) const = default;
};

void PrintTo(const Answer& a, std::ostream* os) {
  *os << "slot 1 first " << a.firstFlag1 << "/" << std::hex << a.firstWord1 << " last " << a.lastFlag1 << "/"
      << a.lastWord1 << ", slot 2 first " << a.firstFlag2 << "/" << a.firstWord2 << " last " << a.lastFlag2
      << "/" << a.lastWord2;
}

class CaptionFile {
 public:
  explicit CaptionFile(const std::string& bytes) {
    filetest::WriteAll(folder.File("clip.m2v"), bytes);
    MFileSpecWin spec(folder.Wide("clip.m2v"));
    opened = video.SetFile(spec) == 0;
  }
  // The answer at a frame (0: no time given, the first frame).
  bool Ask(int frame, Answer& a) {
    CTimecode time;
    time.SetTotalFrame(frame, kFrameType30);
    return video.GetLine21Data(&a.firstFlag1, &a.firstWord1, &a.lastFlag1, &a.lastWord1, &a.firstFlag2,
                               &a.firstWord2, &a.lastFlag2, &a.lastWord2, frame == 0 ? nullptr : &time);
  }

  TempFolder folder;
  Analyser video;
  bool opened = false;
};

TEST(MpegVideoCaptionTest, PairsAlternateBetweenTheSwitches) {
  const std::string twoPairs = Pairs({0xFF142C, 0xFE8080});
  struct Case {
    const char* name;
    std::string extra;
    Answer answer;
    bool switch1, switch2;
  };
  const Case cases[] = {
      {"switch 1 first",
       StreamBuilder::CaptionData(0x82, twoPairs),
       {true, false, false, false, 0x142C, 0, 0x8080, 0},
       true,
       false},
      {"switch 2 first",
       StreamBuilder::CaptionData(0x02, twoPairs),
       {false, false, true, false, 0x8080, 0, 0x142C, 0},
       false,
       true},
      {"four pairs",
       StreamBuilder::CaptionData(0x84, Pairs({0xFF1111, 0xFF2222, 0xFF3333, 0xFE4444})),
       {true, true, true, false, 0x1111, 0x3333, 0x2222, 0x4444},
       true,
       true},
      {"five pairs",
       StreamBuilder::CaptionData(0x05, Pairs({0xFE1111, 0xFF2222, 0xFF3333, 0xFE4444, 0xFF5555})),
       {true, false, false, true, 0x2222, 0x4444, 0x1111, 0x5555},
       true,
       false},
      {"no pairs", StreamBuilder::CaptionData(0x80, ""), {}, false, false},
      {"no user data", "", {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaptionFile file(CaptionUnits({c.extra, c.extra}));
    ASSERT_TRUE(file.opened);
    Answer answer;
    ASSERT_TRUE(file.Ask(0, answer));
    EXPECT_EQ(c.answer, answer);
    EXPECT_EQ(c.switch1, file.video.GetLine21Switch1());
    EXPECT_EQ(c.switch2, file.video.GetLine21Switch2());
    uint16_t word = 0;
    EXPECT_EQ(c.switch1, file.video.GetLine21Switch1FirstData(&word, nullptr));
    EXPECT_EQ(c.answer.firstWord1, word);
    EXPECT_EQ(c.answer.lastFlag2, file.video.GetLine21Switch2LastData(&word, nullptr));
    EXPECT_EQ(c.answer.lastWord2, word);
  }
}

TEST(MpegVideoCaptionTest, EachUnitAnswersForItsOwnFrames) {
  CaptionFile file(CaptionUnits({StreamBuilder::CaptionData(0x81, Pairs({0xFF0101})), "",
                                 StreamBuilder::CaptionData(0x01, Pairs({0xFF0303}))}));
  ASSERT_TRUE(file.opened);
  const std::pair<int, Answer> expected[] = {
      {1, {true, false, false, false, 0x0101, 0, 0, 0}},
      {15, {true, false, false, false, 0x0101, 0, 0, 0}},
      {16, {}},
      {31, {false, false, true, false, 0, 0, 0x0303, 0}},
  };
  for (const auto& [frame, want] : expected) {
    Answer answer;
    ASSERT_TRUE(file.Ask(frame, answer)) << frame;
    EXPECT_EQ(want, answer) << frame;
  }
  // Beyond the stream: no record, the outputs stay.
  Answer untouched;
  untouched.firstWord1 = 0x7777;
  Answer answer = untouched;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(file.Ask(46, answer));
  EXPECT_EQ("", testing::internal::GetCapturedStderr());  // an answer, not a raw error line
  EXPECT_EQ(untouched, answer);
}

TEST(MpegVideoCaptionTest, APictureBeforeTheUserDataMeansNone) {
  StreamBuilder b;
  b.SequenceHeader();
  b.SequenceExtension();
  b.Gop(0, 0, 0, 0);
  b.FramePicture(1);
  b.Raw(StreamBuilder::CaptionData(0x82, Pairs({0xFF142C})));
  b.FramePicture(2);
  b.EndCode();
  CaptionFile file(b.bytes);
  ASSERT_TRUE(file.opened);
  Answer answer;
  ASSERT_TRUE(file.Ask(0, answer));
  EXPECT_EQ(Answer(), answer);
  EXPECT_FALSE(file.video.GetLine21Switch1());
}

TEST(MpegVideoCaptionTest, TheSameTimeIsAnsweredFromTheCache) {
  CaptionFile file(CaptionUnits({StreamBuilder::CaptionData(0x82, Pairs({0xFF142C, 0xFE8080}))}));
  ASSERT_TRUE(file.opened);
  EXPECT_TRUE(file.video.GetLine21Switch1());
  // Without the information file only the cached time can be answered.
  const std::string info = file.video.GetMpegInfoFile().GetFilePath().ToUtf8();
  ASSERT_EQ(0, std::remove(info.c_str()));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(file.video.GetLine21Switch1());
  Answer answer;
  EXPECT_TRUE(file.Ask(1, answer));
  EXPECT_EQ(0x142C, answer.firstWord1);
  EXPECT_FALSE(file.Ask(2, answer));
  // A failed request leaves nothing cached for its time.
  EXPECT_FALSE(file.Ask(2, answer));
  // The missing side file is no error to print.
  EXPECT_EQ("", testing::internal::GetCapturedStderr());

  // A new file starts without a cache.
  filetest::WriteAll(file.folder.File("plain.m2v"), CaptionUnits({""}));
  MFileSpecWin plain(file.folder.Wide("plain.m2v"));
  ASSERT_EQ(0, file.video.SetFile(plain));
  EXPECT_FALSE(file.video.GetLine21Switch1());
}

TEST(MpegVideoCaptionTest, UserDataCutShortIsRefused) {
  // The second unit's user data claims 63 pairs, but the stream ends first.
  StreamBuilder b;
  b.Unit(kGop15);
  const size_t unit = b.SequenceHeader();
  b.SequenceExtension();
  b.Gop(0, 0, 0, 0);
  b.Raw(StreamBuilder::CaptionData(0xBF, Pairs({0xFF1111, 0xFF2222})));
  b.FramePicture(1);
  b.EndCode();
  ASSERT_LT(b.bytes.size() - unit, 2048u);
  CaptionFile file(b.bytes);
  ASSERT_TRUE(file.opened);
  Answer answer;
  ASSERT_TRUE(file.Ask(16, answer));
  EXPECT_EQ(Answer(), answer);
}

TEST(MpegVideoCaptionTest, UserDataAtTheEndOfTheWindowStaysWithinTheBuffer) {
  // Filler after the GOP header puts the user data at a chosen place of the
  // 2048 bytes read from the GOP header.
  struct Case {
    size_t at;
    int pairs;
    bool found;
  };
  const Case cases[] = {
      {2000, 5, true},                     // the pairs end at byte 2024
      {2024, 5, true},                     // ... at byte 2048, the buffer's end
      {2025, 5, false},                    // one byte beyond
      {2036, 2, false}, {2040, 1, false},  // the count byte lies beyond
      {2044, 0, false},                    // the last place searched
      {2045, 0, false},                    // beyond the search
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    StreamBuilder b;
    b.SequenceHeader();
    b.SequenceExtension();
    const size_t gop = b.Gop(0, 0, 0, 0);
    std::vector<uint32_t> pairs(c.pairs, 0xFF4142);
    b.Raw(std::string(c.at - 8, '\x5A'));
    b.Raw(StreamBuilder::CaptionData(static_cast<uint8_t>(0x80 | c.pairs), Pairs(pairs)));
    b.Raw(std::string(64, '\x5A'));
    b.FramePicture(1);
    b.EndCode();
    CaptionFile file(b.bytes);
    ASSERT_TRUE(file.opened);

    // Exactly the buffer's size, so that a read past it is caught by the
    // address sanitizer.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[2048]);
    const uint8_t* data = file.video.GetLine21DataAddress(static_cast<int64_t>(gop), buffer.get());
    EXPECT_EQ(c.found, data != nullptr);
    if (data) {
      EXPECT_EQ(buffer.get() + c.at, data);
    }
    Answer answer;
    ASSERT_TRUE(file.Ask(0, answer));
    EXPECT_EQ(c.found && c.pairs > 0, file.video.GetLine21Switch1());
    EXPECT_EQ(c.found && c.pairs > 0 ? 0x4142 : 0, answer.firstWord1);
  }
}

}  // namespace
