// Tests of CDuration and CDurationList: the inclusive end, which changes
// notify (7200-7203) and how often, the drop-frame reading of end and
// length, overlaps in every arrangement, and the change to PAL.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Duration.h"
#include "MessageIds.h"
#include "TimecodeTestSupport.h"

namespace {

using namespace timecodetest;

// Starts from a default span, which is NTSC without drop frame. Tests attach their counters to the
// result afterwards, so these two setter calls are not counted.
CDuration Span(const CTimecode& start, const CTimecode& length) {
  CDuration span;
  span.SetStartTime(start);
  span.SetDuration(length);
  return span;
}

// A span of length zero has no last frame; its end reads as the start and not as one frame before
// it.
TEST(CDuration, DefaultSpanIsNil) {
  const CDuration span;
  EXPECT_EQ(span.GetResolution(), kResolutionNTSC);
  EXPECT_EQ(span.GetDropType(), kNonDrop);
  EXPECT_TRUE(span.IsNil());
  EXPECT_EQ(Text(span.GetEndTime()), "00:00:00:00");
  EXPECT_EQ(span.GetTotalFrame(), 0);
  EXPECT_EQ(span.GetFrameType(), kFrameType30);
}

TEST(CDuration, EndIsInclusive) {
  CDuration span = Span(At(0, 0, 10, 0), At(0, 0, 5, 0));
  EXPECT_FALSE(span.IsNil());
  // Start 300 plus length 150 minus 1 is frame 449, which is 14 * 30 + 29.
  EXPECT_EQ(Text(span.GetEndTime()), "00:00:14:29");
  EXPECT_EQ(span.GetTotalFrame(), 150);
  EXPECT_TRUE(span.IsInclude(At(0, 0, 10, 0)));
  EXPECT_TRUE(span.IsInclude(At(0, 0, 14, 29)));
  EXPECT_FALSE(span.IsInclude(At(0, 0, 15, 0)));
  EXPECT_FALSE(span.IsInclude(At(0, 0, 9, 29)));

  NotifyCount count(span);
  EXPECT_FALSE(span.SetEndTime(At(0, 0, 14, 29)));  // the same duration
  // An end before the start does not move the start; the length drops to its minimum of one frame.
  EXPECT_TRUE(span.SetEndTime(At(0, 0, 5, 0)));     // before the start: one frame
  EXPECT_EQ(Text(span.GetDuration()), "00:00:00:01");
  EXPECT_TRUE(span.SetEndTime(At(0, 0, 14, 29)));
  EXPECT_EQ(Text(span.GetDuration()), "00:00:05:00");
  // Two of the three calls changed the length. The start was not touched, so no other message
  // appears.
  EXPECT_EQ(count.counts, (std::map<int32_t, int>{{kMessageDurationLength, 2}}));
}

TEST(CDuration, EachAttributeNotifiesOnlyWhenItChanges) {
  // Frame 29 does not exist at 25 frames a second; it is chosen to show what a change of
  // resolution does to such a digit.
  CDuration span = Span(At(0, 0, 10, 29), At(0, 0, 1, 0));
  NotifyCount count(span);
  EXPECT_TRUE(span.SetResolution(kResolutionPAL));
  EXPECT_EQ(Text(span.GetStartTime()), "00:00:10;29");  // digits stay
  EXPECT_EQ(span.GetDuration().GetFrameRate(), 25.0);
  EXPECT_FALSE(span.SetResolution(kResolutionPAL));
  // Type 24 is refused and the span stays at 25; the next call returns false for another reason,
  // because 25 is already set.
  EXPECT_FALSE(span.SetFrameType(kFrameType24));
  EXPECT_FALSE(span.SetFrameType(kFrameType25));
  EXPECT_EQ(span.GetFrameType(), kFrameType25);
  EXPECT_TRUE(span.SetDropType(kDropFrame));
  EXPECT_FALSE(span.SetDropType(kDropFrame));
  EXPECT_TRUE(span.SetStartTime(At(0, 0, 1, 0, kFrameType25)));
  EXPECT_FALSE(span.SetStartTime(At(0, 0, 1, 0, kFrameType25)));
  EXPECT_TRUE(span.SetDuration(At(0, 0, 2, 0, kFrameType25)));
  EXPECT_FALSE(span.SetDuration(At(0, 0, 2, 0, kFrameType25)));
  // Going back to 30 frames is reported as a change of resolution, the second one here. Start and
  // length each count only their own setter call, although their frame rate changed as well.
  EXPECT_TRUE(span.SetFrameType(kFrameType30));
  const std::map<int32_t, int> expected{{kMessageDurationResolution, 2},
                                        {kMessageDurationDropType, 1},
                                        {kMessageDurationStart, 1},
                                        {kMessageDurationLength, 1}};
  EXPECT_EQ(count.counts, expected);

  // Assigning a span notifies nothing on the span itself.
  CDuration other;
  NotifyCount otherCount(other);
  other = span;
  EXPECT_TRUE(other == span);
  EXPECT_TRUE(otherCount.counts.empty());
  EXPECT_FALSE(other != CDuration(span));
}

TEST(CDuration, DropFrameReadingOfEndAndLength) {
  // Two minutes are 3600 frames. Drop-frame labels leave out frames 00 and 01 at the start of each
  // minute except every tenth, so four labels are gone by minute 2: the last frame, 3599, reads
  // 00:02:00:03 and the length one more.
  CDuration span = Span(At(0, 0, 0, 0), At(0, 2, 0, 0));
  span.SetDropType(kDropFrame);
  EXPECT_EQ(Text(span.GetEndTime()), "00:01:59:29");
  EXPECT_EQ(Text(span.GetEndTimeUI()), "00:02:00:03");
  EXPECT_EQ(Text(span.GetDurationUI()), "00:02:00:04");
  EXPECT_EQ(Text(span.GetStartTimeUI()), "00:00:00:00");
  // Moves the length away first, so that the UI setter below has a real change to report.
  EXPECT_TRUE(span.SetDuration(At(0, 0, 1, 0)));
  EXPECT_TRUE(span.SetDurationUI(At(0, 2, 0, 4)));
  EXPECT_EQ(Text(span.GetDuration()), "00:02:00:00");
  // Frame 1800 carries the label 00:01:00:02, so the setter takes two skipped labels off before it
  // stores the end.
  EXPECT_TRUE(span.SetEndTimeUI(At(0, 1, 0, 2)));  // the first label of minute 1
  EXPECT_EQ(Text(span.GetEndTime()), "00:01:00:00");
  EXPECT_TRUE(span.SetStartTimeUI(At(0, 0, 0, 5)));
  EXPECT_EQ(Text(span.GetStartTime()), "00:00:00:05");

  // A one-minute span from zero skips no label: both forms read the same.
  CDuration minute = Span(At(0, 0, 0, 0), At(0, 1, 0, 0));
  minute.SetDropType(kDropFrame);
  EXPECT_EQ(minute.GetEndTimeUI(), minute.GetEndTime());
  // The end is 00:00:59:29 and one frame more gives 00:01:00:00. The length does not read
  // 00:01:00:02, though that is the label of frame 1800.
  EXPECT_EQ(minute.GetDurationUI(), minute.GetDuration());
  // Without drop frame the UI forms are the plain ones.
  CDuration plain = Span(At(0, 0, 0, 0), At(0, 2, 0, 0));
  EXPECT_EQ(plain.GetEndTimeUI(), plain.GetEndTime());
  EXPECT_TRUE(plain.SetDurationUI(At(0, 0, 3, 0)));
  EXPECT_EQ(Text(plain.GetDuration()), "00:00:03:00");
}

TEST(CDuration, OverlapGivesTheCommonPartInEveryArrangement) {
  struct Case {
    const char* name;
    CTimecode aStart, aLength, bStart, bLength;
    bool overlap;
    const char* start;
    const char* end;
  };
  // The common part runs from the later start to the earlier end. In the first row a covers 10:00
  // to 19:29 and b covers 15:00 to 24:29, which leaves 15:00 to 19:29. Ends are inclusive, so a
  // shared frame 10:29 is an overlap, while a span starting at 11:00 right after it is not.
  const Case cases[] = {
      {"b starts inside a", At(0, 0, 10, 0), At(0, 0, 10, 0), At(0, 0, 15, 0), At(0, 0, 10, 0), true,
       "00:00:15:00", "00:00:19:29"},
      {"b inside a", At(0, 0, 10, 0), At(0, 0, 10, 0), At(0, 0, 12, 0), At(0, 0, 2, 0), true, "00:00:12:00",
       "00:00:13:29"},
      {"b ends inside a", At(0, 0, 10, 0), At(0, 0, 10, 0), At(0, 0, 5, 0), At(0, 0, 10, 0), true,
       "00:00:10:00", "00:00:14:29"},
      {"a inside b", At(0, 0, 10, 0), At(0, 0, 2, 0), At(0, 0, 5, 0), At(0, 0, 20, 0), true, "00:00:10:00",
       "00:00:11:29"},
      {"one common frame", At(0, 0, 10, 0), At(0, 0, 1, 0), At(0, 0, 10, 29), At(0, 0, 1, 0), true,
       "00:00:10:29", "00:00:10:29"},
      {"b after a", At(0, 0, 10, 0), At(0, 0, 1, 0), At(0, 0, 11, 0), At(0, 0, 1, 0), false, "", ""},
      {"b before a", At(0, 0, 10, 0), At(0, 0, 1, 0), At(0, 0, 8, 0), At(0, 0, 2, 0), false, "", ""},
  };
  for (const Case& c : cases) {
    const CDuration a = Span(c.aStart, c.aLength);
    const CDuration b = Span(c.bStart, c.bLength);
    // The overlap must not depend on which span is asked.
    for (bool swapped : {false, true}) {
      // A fresh marker value far from all the cases shows whether a call without overlap wrote to
      // its output.
      CDuration out = Span(At(1, 0, 0, 0), At(0, 0, 0, 1));
      const bool result = swapped ? b.GetOverlapDuration(a, out) : a.GetOverlapDuration(b, out);
      EXPECT_EQ(result, c.overlap) << c.name << (swapped ? " (swapped)" : "");
      if (c.overlap) {
        EXPECT_EQ(Text(out.GetStartTime()), c.start) << c.name;
        EXPECT_EQ(Text(out.GetEndTime()), c.end) << c.name;
      } else {
        EXPECT_EQ(Text(out.GetStartTime()), "01:00:00:00") << c.name;  // untouched
      }
    }
  }
  // The output may be one of the spans.
  CDuration a = Span(At(0, 0, 10, 0), At(0, 0, 10, 0));
  // A new start keeps the length and so moves the end. Writing the start to a before its old end
  // has been read would give 00:00:24:29 here.
  EXPECT_TRUE(a.GetOverlapDuration(Span(At(0, 0, 15, 0), At(0, 0, 10, 0)), a));
  EXPECT_EQ(Text(a.GetStartTime()), "00:00:15:00");
  EXPECT_EQ(Text(a.GetEndTime()), "00:00:19:29");
}

TEST(CDurationList, ChangeToPalKeepsDigits) {
  CDurationList list;
  // Both frame digits, 29 and 27, lie above 24, the last frame number at 25 frames a second.
  list.Add(Span(At(0, 0, 1, 29), At(0, 0, 0, 27)));
  list.Add(Span(At(0, 0, 2, 0, kFrameType25), At(0, 0, 1, 0, kFrameType25)));
  // Span leaves the resolution at NTSC even for 25-frame times, so it is set here, before the
  // counters are attached.
  list.GetTail()->SetResolution(kResolutionPAL);
  NotifyCount first(*list.GetHead());
  NotifyCount second(*list.GetTail());
  list.Change2PAL();
  CDuration* span = list.GetHead();
  EXPECT_EQ(span->GetResolution(), kResolutionPAL);
  // Digits too high for PAL are cut to 24, where SetResolution alone leaves them. The time is not
  // rescaled: 27 frames at 30 a second would be about 22 at 25, not 24.
  EXPECT_EQ(Text(span->GetStartTime()), "00:00:01;24");
  EXPECT_EQ(Text(span->GetDuration()), "00:00:00;24");
  EXPECT_EQ(first.counts,
            (std::map<int32_t, int>{
                {kMessageDurationResolution, 1}, {kMessageDurationStart, 1}, {kMessageDurationLength, 1}}));
  EXPECT_TRUE(second.counts.empty());  // already PAL with the same digits

  CDurationList copy;
  copy = list;
  // The size is asserted first because the next line dereferences both heads.
  ASSERT_EQ(copy.GetSize(), 2);
  EXPECT_TRUE(*copy.GetHead() == *list.GetHead());
  // The copy holds spans of its own: emptying it must leave the source with its two.
  copy.DeleteAll();
  EXPECT_EQ(copy.GetSize(), 0);
  EXPECT_EQ(list.GetSize(), 2);
}

}  // namespace
