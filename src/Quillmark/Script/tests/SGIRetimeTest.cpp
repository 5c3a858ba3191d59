// Tests of the PAL re-timing of older script times: the written fields
// stay and count at 25 frames a second; frames the new rate lacks are
// limited by the timecode; a span keeps its start and its length.
#include <gtest/gtest.h>

#include <string>

#include "Duration.h"
#include "SGIRetime.h"
#include "Timecode.h"

namespace {

std::string RetimeText(const CTimecode& timecode) {
  MString text;
  timecode.GetTime(text);
  return text.ToUtf8() + "@" + std::to_string(static_cast<int>(timecode.GetFrameRate()));
}

TEST(SGIRetime, TimecodesKeepTheirFieldsAt25FramesASecond) {
  struct Case {
    const char16_t* read;  // at 30 frames a second
    const char* retimed;
    int32_t frameNumber;  // after re-timing
  };
  const Case cases[] = {
      {u"00:01:02:10", "00:01:02;10@25", (62 * 25) + 10 + 1},
      {u"00:00:00:00", "00:00:00;00@25", 1},
      {u"01:00:00:24", "01:00:00;24@25", (3600 * 25) + 24 + 1},
      // The timecode limits the frames 25 to 29 to 24 at the new rate.
      {u"00:00:01:25", "00:00:01;24@25", 25 + 24 + 1},
      {u"00:00:01:29", "00:00:01;24@25", 25 + 24 + 1},
  };
  for (const Case& c : cases) {
    CTimecode timecode;
    timecode.SetTime(c.read);
    ASSERT_EQ(timecode.GetFrameType(), kFrameType30);
    RetimeTimecodeForPAL(timecode);
    EXPECT_EQ(RetimeText(timecode), c.retimed);
    EXPECT_EQ(timecode.GetFrameType(), kFrameType25);
    EXPECT_EQ(timecode.GetTotalFrame(), c.frameNumber) << c.retimed;
  }
}

TEST(SGIRetime, ASpanKeepsItsStartAndLength) {
  CDuration span;
  CTimecode start, length;
  start.SetTime(u"00:00:10:00");
  length.SetTime(u"00:00:05:12");
  span.SetStartTime(start);
  span.SetDuration(length);
  RetimeDurationForPAL(span);
  EXPECT_EQ(RetimeText(span.GetStartTime()), "00:00:10;00@25");
  EXPECT_EQ(RetimeText(span.GetDuration()), "00:00:05;12@25");
  // The end follows at the new rate: the span's last frame.
  EXPECT_EQ(RetimeText(span.GetEndTime()), "00:00:15;11@25");
  EXPECT_EQ(span.GetTotalFrame(), 5 * 25 + 12);
}

}  // namespace
