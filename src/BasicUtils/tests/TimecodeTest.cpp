// Tests of CTimecode, CTimecodeParser and CTimecodeList: validation and
// which changes notify (and how often), frame numbers and the packed form,
// arithmetic that stops at zero, the text forms in both directions, the
// frame steppers and the drop-frame reading relative to a start.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "Duration.h"
#include "MessageIds.h"
#include "Timecode.h"
#include "TimecodeTestSupport.h"

namespace {

using namespace timecodetest;

TEST(CTimecode, DefaultIsZeroAtThirtyFrames) {
  const CTimecode t;
  EXPECT_EQ(Text(t), "00:00:00:00");
  EXPECT_EQ(t.GetTotalFrame(), 1);
  EXPECT_EQ(static_cast<double>(t), 13000.0);
  EXPECT_EQ(t.GetFrameRate(), 30.0);
  EXPECT_TRUE(t.IsZero());
  EXPECT_DOUBLE_EQ(t.GetTotalSecond(), 1.0 / 30.0);
}

TEST(CTimecode, FieldSettersClampAndNotifyOnlyRealChanges) {
  CTimecode t;
  NotifyCount count(t);
  EXPECT_TRUE(t.SetMinute(75));
  EXPECT_EQ(t.GetMinute(), 59);
  EXPECT_EQ(count[kMessageTimecodeChanged], 1);
  EXPECT_FALSE(t.SetMinute(59));
  EXPECT_FALSE(t.SetMinute(60));  // clamps to the value it has
  EXPECT_TRUE(t.SetSecond(99));
  EXPECT_EQ(t.GetSecond(), 59);
  EXPECT_TRUE(t.SetFrame(30));  // not below the rate: 29
  EXPECT_EQ(t.GetFrame(), 29);
  EXPECT_TRUE(t.SetHour(65535));  // not bounded
  EXPECT_EQ(count[kMessageTimecodeChanged], 4);
  EXPECT_EQ(count.Total(), 4);

  // A composite setter notifies once per changed field.
  count.Reset();
  EXPECT_TRUE(t.SetTime(1, 2, 59, 29));
  EXPECT_EQ(count[kMessageTimecodeChanged], 2);
  EXPECT_FALSE(t.SetTime(1, 2, 59, 29));
  EXPECT_EQ(count[kMessageTimecodeChanged], 2);
  count.Reset();
  EXPECT_TRUE(t.SetTime(1, 2, 59, 29, 25.0));  // rate, then frame 29 -> 24
  EXPECT_EQ(t.GetFrame(), 24);
  EXPECT_EQ(count[kMessageTimecodeChanged], 2);

  // Assignment notifies once when the value differs, never when equal.
  count.Reset();
  t = At(3, 4, 5, 6);
  EXPECT_EQ(count[kMessageTimecodeChanged], 1);
  t = At(3, 4, 5, 6);
  EXPECT_EQ(count[kMessageTimecodeChanged], 1);

  // Steppers and parsers never notify.
  t.IncreaseFrame();
  t.DecreaseFrame();
  CTimecodeParser parser;
  parser.SetTime(t);
  parser.Parse(u"01:02:03;04");
  EXPECT_EQ(count[kMessageTimecodeChanged], 1);
}

TEST(CTimecode, FrameRateValidation) {
  struct Case {
    double given;
    double stored;
    frame_type_t type;
  };
  const Case cases[] = {
      {10.0, 24.0, kFrameType24},     {5000.0, 1200.0, kFrameType30},     {29.97, 29.97, kFrameType30},
      {25.0, 25.0, kFrameType25},     {std::nan(""), 24.0, kFrameType24}, {-1.0, 24.0, kFrameType24},
      {1200.0, 1200.0, kFrameType30},
  };
  for (const Case& c : cases) {
    CTimecode t;
    t.SetFrameRate(c.given);
    EXPECT_EQ(t.GetFrameRate(), c.stored) << c.given;
    EXPECT_EQ(t.GetFrameType(), c.type) << c.given;
  }
  // A change of rate does not re-check the frame field.
  CTimecode t = At(0, 0, 0, 29);
  EXPECT_TRUE(t.SetFrameRate(25.0));
  EXPECT_EQ(t.GetFrame(), 29);
}

TEST(CTimecode, ArithmeticCountsFramesAndStopsAtZero) {
  EXPECT_EQ(Text(At(0, 0, 10, 0) - At(0, 0, 20, 0)), "00:00:00:00");
  EXPECT_EQ(Text(At(0, 0, 20, 0) - At(0, 0, 10, 0)), "00:00:10:00");
  EXPECT_EQ(Text(At(0, 0, 10, 0) + At(0, 0, 20, 0)), "00:00:30:00");
  EXPECT_EQ(Text(At(0, 0, 10, 0) + 45), "00:00:11:15");
  EXPECT_EQ(Text(At(0, 0, 1, 0) - 31), "00:00:00:00");
  EXPECT_EQ(Text(At(0, 0, 1, 0) - 30), "00:00:00:00");
  EXPECT_EQ(Text(At(0, 0, 1, 0) - 29), "00:00:00:01");
  // The result takes the standard rate of a's frame type.
  CTimecode ntsc(0, 0, 1, 0, 29.97);
  EXPECT_EQ((ntsc + 1).GetFrameRate(), 30.0);
  EXPECT_EQ((At(0, 0, 1, 0, kFrameType25) + At(0, 0, 1, 0)).GetFrameRate(), 25.0);
  // Comparisons look at the frame number alone.
  EXPECT_TRUE(At(0, 0, 1, 0, kFrameType25) < At(0, 0, 0, 26));
  EXPECT_TRUE(At(0, 0, 1, 0, kFrameType25) <= At(0, 0, 0, 25));
  EXPECT_TRUE(At(0, 0, 1, 0, kFrameType25) >= At(0, 0, 0, 25));
  EXPECT_FALSE(At(0, 0, 1, 0, kFrameType25) == At(0, 0, 0, 25));  // the rate differs
  EXPECT_TRUE(At(0, 0, 2, 0) > At(0, 0, 1, 29));
}

TEST(CTimecode, TotalFrameSplitsAtTheRate) {
  CTimecode t(0, 0, 0, 0, 25.0);
  t.SetTotalFrame(0, kFrameTypeUnchanged);
  EXPECT_EQ(Text(t), "00:00:00;00");
  t.SetTotalFrame(1, kFrameTypeUnchanged);
  EXPECT_EQ(Text(t), "00:00:00;00");
  t.SetTotalFrame(1801, kFrameType30);
  EXPECT_EQ(Text(t), "00:01:00:00");
  // Beyond 65535 minutes the hours keep counting.
  t.SetTotalFrame(2000000001, kFrameType24);
  EXPECT_EQ(Text(t), "23148:08:53:08");
  EXPECT_EQ(t.GetTotalFrame(), 2000000001);
  // The frame number is held within 32 bits.
  CTimecode big(65535, 59, 59, 0, 1200.0);
  EXPECT_EQ(big.GetTotalFrame(), std::numeric_limits<int32_t>::max());
}

TEST(CTimecode, PackedNumberAndMilliseconds) {
  CTimecode t;
  t = 262500.0;
  EXPECT_EQ(Text(t), "00:00:01;00");
  EXPECT_EQ(t.GetFrameRate(), 25.0);
  EXPECT_EQ(static_cast<uint32_t>(t), 1000u);
  t = 262997.0;  // 29.97 is replaced by the standard rate of its type
  EXPECT_EQ(Text(t), "00:00:00:25");
  EXPECT_EQ(t.GetFrameRate(), 30.0);
  const CTimecode round(static_cast<double>(At(1, 2, 3, 4, kFrameType24)));
  EXPECT_EQ(round, At(1, 2, 3, 4, kFrameType24));
  EXPECT_EQ(static_cast<double>(At(0, 0, 1, 0, kFrameType25)), 262500.0);
  // Values out of every range end as a timecode, not as a crash.
  for (double x : {std::nan(""), -1e300, 1e300, -5.0}) {
    CTimecode odd(x);
    EXPECT_GE(odd.GetTotalFrame(), 1);
  }
}

TEST(CTimecode, TextOutMarksTwentyFiveFramesWithSemicolon) {
  EXPECT_EQ(Text(At(1, 2, 3, 4)), "01:02:03:04");
  EXPECT_EQ(Text(At(1, 2, 3, 4, kFrameType25)), "01:02:03;04");
  EXPECT_EQ(Text(At(1, 2, 3, 4, kFrameType24)), "01:02:03:04");
  EXPECT_EQ(Text(At(123, 2, 3, 4)), "123:02:03:04");
  char16_t buffer[12];
  EXPECT_TRUE(At(1, 2, 3, 4).GetTime(buffer, 12));
  EXPECT_EQ(std::u16string(buffer), u"01:02:03:04");
  EXPECT_FALSE(At(100, 2, 3, 4).GetTime(buffer, 12));  // 12 characters do not fit
  EXPECT_EQ(buffer[0], 0);
  CTimecodeParser parser;
  parser.SetTime(At(1, 2, 3, 4));
  EXPECT_EQ(parser.GetRawString().ToUtf8(), "01020304");
}

TEST(CTimecode, TextInFromTheLeft) {
  struct Case {
    const char16_t* text;
    const char* expected;
  };
  const Case cases[] = {
      {u"1:2:3:4", "01:02:03:04"},  {u"10", "10:00:00:00"},        {u"1::3", "01:03:00:00"},
      {u"::1;2", "01:02:00:00"},    {u"1:2:3;4", "01:02:03:04"},   {u"1:2:3:4:5", "01:02:03:04"},
      {u"x:y", "00:00:00:00"},      {u" 7: +8:-9", "07:08:00:00"}, {u"99:99:99:99", "99:59:59:29"},
      {u"70000", "65535:00:00:00"},
  };
  for (const Case& c : cases) {
    CTimecode t(5, 5, 5, 5, kFrameType30);
    t.SetTime(c.text);
    EXPECT_EQ(Text(t), c.expected) << MString(c.text).ToUtf8();
    EXPECT_EQ(t.GetFrameRate(), 30.0);  // the separator does not choose the rate
  }
  CTimecode t;
  EXPECT_TRUE(t.SetTime(u"1:2:3:29", 25.0));
  EXPECT_EQ(Text(t), "01:02:03;24");
  EXPECT_TRUE(t.SetTimeWithType(u"1:2:3:4", kFrameType24));
  EXPECT_EQ(t.GetFrameRate(), 24.0);
  EXPECT_FALSE(t.SetTimeWithType(u"1:2:3:4", kFrameTypeUnchanged));
  EXPECT_EQ(t.GetFrameRate(), 24.0);
}

TEST(CTimecode, TextSettersRefuseTextsBeyondTheirRoom) {
  const std::u16string longest = std::u16string(24, u'0') + u"1:2:3:4";  // 31 characters
  CTimecode t;
  NotifyCount count(t);
  EXPECT_TRUE(t.SetTime(longest.c_str()));
  EXPECT_EQ(Text(t), "01:02:03:04");
  count.Reset();
  const std::u16string tooLong = u"0" + longest;
  const std::u16string huge(100000, u'9');
  for (const std::u16string& text : {tooLong, huge}) {
    EXPECT_FALSE(t.SetTime(text.c_str()));
    EXPECT_FALSE(t.SetTime(text.c_str(), 25.0));
    EXPECT_FALSE(t.SetTimeWithType(text.c_str(), kFrameType25));
  }
  EXPECT_FALSE(t.SetTime(nullptr));
  EXPECT_EQ(Text(t), "01:02:03:04");
  EXPECT_EQ(t.GetFrameRate(), 30.0);
  EXPECT_EQ(count.Total(), 0);
}

TEST(CTimecodeParser, ReadsFromTheRight) {
  struct Case {
    const char16_t* text;
    uint16_t h, m, s, f;
    frame_type_t type;
  };
  const Case cases[] = {
      {u"01:02:03;04", 1, 2, 3, 4, kFrameType25},
      {u"01:02:03:04", 1, 2, 3, 4, kFrameType30},
      {u"12:34", 0, 0, 12, 34, kFrameType30},
      {u"5", 0, 0, 0, 5, kFrameType30},
      {u"1:2:3:4:5", 1, 3, 4, 5, kFrameType30},
      {u"2;3", 0, 0, 2, 3, kFrameType25},
      {u"", 0, 0, 0, 0, kFrameType30},
      {u"1;2:3", 0, 0, 1, 2, kFrameType25},
  };
  for (const Case& c : cases) {
    CTimecodeParser p;
    p.Parse(c.text);
    const std::string label = MString(c.text).ToUtf8();
    EXPECT_EQ(p.GetHour(), c.h) << label;
    EXPECT_EQ(p.GetMinute(), c.m) << label;
    EXPECT_EQ(p.GetSecond(), c.s) << label;
    EXPECT_EQ(p.GetFrame(), c.f) << label;
    EXPECT_EQ(p.GetFrameType(), c.type) << label;
  }
  CTimecodeParser p;
  p.SetFrameType(kFrameType24);
  p.Parse(u"01:02:03;04", true);
  EXPECT_EQ(p.GetFrameType(), kFrameType24);
  // The timecode made from it clamps through its own setters.
  p.Parse(u"01:75:03;29");
  const CTimecode t = p.GetTime();
  EXPECT_EQ(Text(t), "01:59:03;24");
  const CTimecodeParser copy(p);
  EXPECT_EQ(copy.GetString(), p.GetString());
}

TEST(CTimecode, FrameSteppers) {
  CTimecode t = At(0, 59, 59, 29);
  t.IncreaseFrame(1);
  EXPECT_EQ(Text(t), "01:00:00:00");
  t = At(1, 0, 0, 0, kFrameType25);
  t.DecreaseFrame();
  EXPECT_EQ(Text(t), "00:59:59;24");
  t = At(0, 0, 0, 0, kFrameType24);
  t.DecreaseFrame();  // stops at zero
  EXPECT_EQ(Text(t), "00:00:00:00");
  t = At(0, 0, 0, 5);
  t.IncreaseFrame(-10);
  EXPECT_EQ(Text(t), "00:00:00:00");
  t = At(0, 0, 59, 20);
  t.IncreaseFrame(40);  // carries whole seconds
  EXPECT_EQ(Text(t), "00:01:01:00");
  t = At(0, 1, 0, 0);
  t.IncreaseFrame(-31);
  EXPECT_EQ(Text(t), "00:00:58:29");
  t = At(65535, 59, 59, 29);
  t.IncreaseFrame(1);  // nowhere further to go
  EXPECT_EQ(Text(t), "65535:59:59:29");
}

// The reading of t relative to start.
std::string Drop(const CTimecode& t, const CTimecode& start) {
  CTimecode out;
  t.Nondrop2Drop(start, out);
  return Text(out);
}

TEST(CTimecode, DropFrameReadingsRelativeToAStart) {
  const CTimecode zero;
  EXPECT_EQ(Drop(At(0, 1, 0, 0), zero), "00:01:00:02");
  EXPECT_EQ(Drop(At(0, 1, 59, 28), zero), "00:02:00:02");
  EXPECT_EQ(Drop(At(0, 1, 59, 29), zero), "00:02:00:03");
  EXPECT_EQ(Drop(At(0, 10, 0, 0), zero), "00:10:00:18");
  EXPECT_EQ(Drop(At(1, 1, 0, 0), At(1, 0, 0, 0)), "01:01:00:02");
  EXPECT_EQ(Drop(At(0, 0, 30, 0), At(1, 0, 0, 0)), "00:00:30:00");  // before the start
  // A skipped label reads back as frame 02 of its minute.
  CTimecode back = At(0, 1, 0, 0);
  back.Drop2Nondrop(zero);
  EXPECT_EQ(Text(back), "00:01:00:00");
  back = At(0, 1, 0, 1);
  back.Drop2Nondrop(zero);
  EXPECT_EQ(Text(back), "00:01:00:00");
}

TEST(CTimecode, DropFrameFromAStartInsideABlock) {
  // From a start inside a ten-minute block every reading is a label that
  // exists, one label further per frame, and reads back to its frame.
  const CTimecode start = At(2, 7, 30, 11);
  CTimecode previous;
  start.Nondrop2Drop(start, previous);
  EXPECT_EQ(previous, start);
  for (int32_t n = 1; n < 30 * 60 * 25; ++n) {
    const CTimecode t = start + n;
    CTimecode reading;
    t.Nondrop2Drop(start, reading);
    ASSERT_FALSE(reading.GetMinute() % 10 != 0 && reading.GetSecond() == 0 && reading.GetFrame() < 2)
        << Text(t) << " reads " << Text(reading);
    CTimecode expected = previous;
    expected.IncreaseFrame(1);
    if (expected.GetMinute() % 10 != 0 && expected.GetSecond() == 0 && expected.GetFrame() == 0) {
      expected.IncreaseFrame(2);
    }
    ASSERT_EQ(reading, expected) << Text(t);
    CTimecode back;
    reading.Drop2Nondrop(start, back);
    ASSERT_EQ(back, t) << Text(reading);
    previous = reading;
  }
}

TEST(CTimecodeList, OwnsCopiesAndWalksWithItsCursor) {
  CTimecodeList list;
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(list.GetHead(), nullptr);
  CTimecode a = At(0, 0, 1, 29);
  list.Add(a);
  list.Add(At(0, 0, 2, 3));
  a.SetHour(7);  // the list holds its own copy
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list.GetHead()->GetHour(), 0);
  EXPECT_EQ(list.GetNext()->GetSecond(), 2);
  EXPECT_EQ(list.GetNext(), nullptr);
  EXPECT_EQ(list.GetTail()->GetFrame(), 3);

  CTimecodeList copy;
  copy.Add(At(9, 9, 9, 9));
  copy = list;
  CTimecodeList& itself = copy;
  copy = itself;  // self-assignment (through a reference: no compiler warning)
  ASSERT_EQ(copy.GetSize(), 2);
  copy.Change2PAL();
  EXPECT_EQ(Text(*copy.GetHead()), "00:00:01;24");
  EXPECT_EQ(Text(*copy.GetNext()), "00:00:02;03");
  EXPECT_EQ(Text(*list.GetHead()), "00:00:01:29");
  copy.DeleteAll();
  EXPECT_EQ(copy.GetSize(), 0);
}

}  // namespace
