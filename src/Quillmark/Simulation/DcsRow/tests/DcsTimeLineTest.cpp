// The display-control row's rules: commands added where a drag began and
// ended (durations, neighbours, the display stop and its refusals, the
// time limit), the edge moves of the selected command, the bar labels
// and the page's shared scroll position.
#include "DcsTimeLine.h"

#include "dmAssetTest.h"

#include "ODcsStream.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DcsTimeLine : public dmAssetTest {
 protected:
  OSubPic* SubPicture(resolution_t resolution) {
    OSubPic* made = Keep(OSubPic::Create(resolution));
    root->AddData(made);
    // The result is dropped; the call is made for its effect on the new sub-picture before a test
    // adds commands.
    made->GetDisplayStart();
    return made;
  }
  // Uses the same frame types as OneSecond, 25 for PAL and 30 otherwise, so the frame numbers in
  // the cases compare directly with the commands' times.
  static CTimecode Frame(int32_t frame, resolution_t resolution = kResolutionNTSC) {
    CTimecode time;
    time.SetTotalFrame(frame, resolution == kResolutionPAL ? kFrameType25 : kFrameType30);
    return time;
  }
  // Both times take the sub-picture's own resolution. A refusal comes back as null and is not
  // passed to Keep.
  OSubPicDcs* Add(OSubPic* subPicture, int32_t mode, int32_t press, int32_t drop) {
    const resolution_t resolution = subPicture->GetResolution();
    OSubPicDcs* made =
        dcsrow::AddCommand(subPicture, mode, Frame(press, resolution), Frame(drop, resolution));
    return made ? Keep(made) : nullptr;
  }
};

// The expected last frames are inclusive: one second from 60 at 30 frames ends on 89, and one
// second from 50 at 25 frames ends on 74.
TEST_F(DcsTimeLine, AddedCommandsTakeTheirSpanOrOneSecond) {
  const struct {
    const char* name;
    resolution_t resolution;
    int32_t mode;
    int32_t press, drop;
    int32_t followingFade;  // a fade added first at this frame; 0: none
    int32_t start, last;    // the added command's first and last frame
    int32_t subPictureEnd;  // its last frame; -1: not checked
  } cases[] = {
      {"a drop left of the press: one second at 30", kResolutionNTSC, dcsrow::kModeFade, 60, 20, 0, 60, 89,
       89},
      {"a drop at the press: one second at 25", kResolutionPAL, dcsrow::kModeScroll, 50, 50, 0, 50, 74, 74},
      {"the dragged span", kResolutionNTSC, dcsrow::kModeWipe, 30, 90, 0, 30, 89, 89},
      {"a following command cuts it short", kResolutionNTSC, dcsrow::kModeFade, 30, 20, 45, 30, 44, -1},
      {"a stop lasts a second wherever dropped", kResolutionNTSC, dcsrow::kModeStop, 100, 400, 0, 100, 129,
       100},
      {"a PAL stop", kResolutionPAL, dcsrow::kModeStop, 100, 10, 0, 100, 124, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new sub-picture for each case, so that commands of earlier cases are no neighbours.
    OSubPic* subPicture = SubPicture(c.resolution);
    if (c.followingFade) {
      // The later fade has to exist first, as the sub-picture fits the new command to it: one
      // second from 30 would end on 59, but the fade at 45 cuts it to 44.
      ASSERT_NE(Add(subPicture, dcsrow::kModeFade, c.followingFade, c.followingFade + 10), nullptr);
    }
    // Created after the preparing fade, so that it captures what the tested add reports.
    dmMessageCapture errors;
    OSubPicDcs* command = Add(subPicture, c.mode, c.press, c.drop);
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(command->GetStartTimeToVideo().GetTotalFrame(), c.start);
    EXPECT_EQ(command->GetEndTimeToVideo().GetTotalFrame(), c.last);
    // For a stop this differs from the command's own last frame: the NTSC stop runs from 100 to
    // 129 while the sub-picture ends on 100.
    if (c.subPictureEnd >= 0) {
      EXPECT_EQ(subPicture->GetEndTime().GetTotalFrame(), c.subPictureEnd);
    }
  }
}

// Takes the three ways a stop is refused one by one, and checks after each that the user got one
// message and that the sub-picture kept its state.
TEST_F(DcsTimeLine, RefusedStopsChangeNothing) {
  {
    SCOPED_TRACE("a second stop");
    OSubPic* subPicture = SubPicture(kResolutionNTSC);
    ASSERT_NE(Add(subPicture, dcsrow::kModeStop, 100, 100), nullptr);
    dmMessageCapture errors;
    // Frame 200 is not the sub-picture's end, which is 100, so it is the existing stop that causes
    // this refusal.
    EXPECT_EQ(Add(subPicture, dcsrow::kModeStop, 200, 200), nullptr);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0].text, "The DisplayStop has already existed.");
    EXPECT_EQ(subPicture->GetEndTime().GetTotalFrame(), 100);
  }
  {
    SCOPED_TRACE("a stop where the sub-picture already ends");
    OSubPic* subPicture = SubPicture(kResolutionNTSC);
    ASSERT_NE(Add(subPicture, dcsrow::kModeFade, 30, 60), nullptr);
    const CTimecode end = subPicture->GetEndTime();
    dmMessageCapture errors;
    // Calls the function directly because the end is already a timecode and must match exactly.
    EXPECT_EQ(dcsrow::AddCommand(subPicture, dcsrow::kModeStop, end, end), nullptr);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0].text, "Can't add DisplayStop in this timecode.");
    EXPECT_FALSE(subPicture->HasDisplayStop());
  }
  for (const resolution_t resolution : {kResolutionNTSC, kResolutionPAL}) {
    SCOPED_TRACE("a stop whose second runs past the time limit");
    OSubPic* subPicture = SubPicture(resolution);
    ASSERT_NE(Add(subPicture, dcsrow::kModeFade, 30, 60), nullptr);
    // Taken after the fade, as the value that the refused stop has to leave in place.
    const int32_t end = subPicture->GetEndTime().GetTotalFrame();
    // The limit is checked against the command's end, not its press: with its second added, the
    // stop would end on frame 18654 for PAL and 22359 for NTSC.
    const int32_t press = resolution == kResolutionPAL ? 18630 : 22330;
    dmMessageCapture errors;
    EXPECT_EQ(Add(subPicture, dcsrow::kModeStop, press, press), nullptr);
    ASSERT_EQ(errors.messages.size(), 1u);
    // Finding the text at position 0 tests the beginning of the message and leaves the rest of it
    // open.
    EXPECT_EQ(errors.messages[0].text.rfind("Can't add DCS in this timecode.", 0), 0u)
        << errors.messages[0].text;
    // Holds because AddCommand checks the limit before it hands the command to the sub-picture;
    // with the order reversed, the end could already have moved to the stop.
    EXPECT_EQ(subPicture->GetEndTime().GetTotalFrame(), end);
    EXPECT_FALSE(subPicture->HasDisplayStop());
  }
}

// Three fades lie at 30 to 59, 90 to 119 and 150 to 179, and each case moves one edge of the
// middle one. The gaps of 30 frames leave room for a free move as well as for one that meets a
// neighbour.
TEST_F(DcsTimeLine, EdgeMovesStopShortOfNeighboursAndIgnoreInversions) {
  const struct {
    const char* name;
    bool startEdge;
    int32_t to;
    bool changed;
    int32_t start, last;
  } cases[] = {
      {"start onto the previous command's last frame", true, 59, true, 60, 119},
      {"start right", true, 100, true, 100, 119},
      {"start left, clear of the neighbour", true, 70, true, 70, 119},
      {"start past the end inverts", true, 120, false, 90, 119},
      {"start unchanged", true, 90, false, 90, 119},
      {"end onto the next command's first frame", false, 150, true, 90, 149},
      {"end left", false, 100, true, 90, 100},
      {"end before the start inverts", false, 90, false, 90, 119},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OSubPic* subPicture = SubPicture(kResolutionNTSC);
    ASSERT_NE(Add(subPicture, dcsrow::kModeFade, 30, 60), nullptr);
    OSubPicDcs* middle = Add(subPicture, dcsrow::kModeFade, 90, 120);
    ASSERT_NE(middle, nullptr);
    ASSERT_NE(Add(subPicture, dcsrow::kModeFade, 150, 180), nullptr);
    // Makes sure that the middle fade has its full length before the move, since the expected
    // frames build on it.
    ASSERT_EQ(middle->GetEndTimeToVideo().GetTotalFrame(), 119);
    // The moves take the stream and find their command through its selection, not through an
    // argument.
    middle->Select();
    ODcsStream* stream = subPicture->GetDataStream();
    const CTimecode to = Frame(c.to);
    EXPECT_EQ(c.startEdge ? dcsrow::MoveCommandStart(stream, to) : dcsrow::MoveCommandEnd(stream, to),
              c.changed);
    // Checked for refused moves as well, where both edges must still be 90 and 119.
    EXPECT_EQ(middle->GetStartTimeToVideo().GetTotalFrame(), c.start);
    EXPECT_EQ(middle->GetEndTimeToVideo().GetTotalFrame(), c.last);
  }
}

TEST_F(DcsTimeLine, LabelsNameEachKindButTheDisplayStart) {
  OSubPic* subPicture = SubPicture(kResolutionNTSC);
  EXPECT_EQ(dcsrow::CommandLabel(subPicture->GetDisplayStart()), u"");
  const std::vector<std::pair<int32_t, std::u16string>> kinds = {{dcsrow::kModeFade, u"Fade"},
                                                                 {dcsrow::kModeScroll, u"Scroll"},
                                                                 {dcsrow::kModeWipe, u"Wipe"},
                                                                 {dcsrow::kModeStop, u"Stop"}};
  // Steps of 40 frames keep the commands of 20 frames apart: 30 to 49, 70 to 89 and 110 to 129.
  // The stop comes last, at 150, because it ends the sub-picture at its start.
  int32_t at = 30;
  for (const auto& [mode, label] : kinds) {
    OSubPicDcs* command = Add(subPicture, mode, at, at + 20);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(dcsrow::CommandLabel(command), label);
    at += 40;
  }
}

TEST_F(DcsTimeLine, TheScrollPositionIsSharedAndClamped) {
  // The position outlives a test, so it is set at both ends of this one.
  dcsrow::CDcsScrollPosition::Set(0);
  // Fifteen pages would make 150; the tenth already reaches 100 and the rest stay there.
  for (int32_t page = 0; page < 15; ++page) dcsrow::CDcsScrollPosition::Pages(1);
  EXPECT_EQ(dcsrow::CDcsScrollPosition::Get(), 100);
  EXPECT_EQ(dcsrow::CDcsScrollPosition::Lines(1), 100);
  EXPECT_EQ(dcsrow::CDcsScrollPosition::FirstFrame(300, 100), 300);
  EXPECT_EQ(dcsrow::CDcsScrollPosition::FirstFrame(300, 0), 1);
  // 300 * 50 / 100 + 1 = 151, the middle of the range.
  EXPECT_EQ(dcsrow::CDcsScrollPosition::FirstFrame(301, 50), 151);
  // 100 - 110 is -10, which is clamped to 0.
  EXPECT_EQ(dcsrow::CDcsScrollPosition::Pages(-11), 0);
  EXPECT_EQ(dcsrow::CDcsScrollPosition::Lines(3), 3);
  dcsrow::CDcsScrollPosition::Set(0);
}

TEST_F(DcsTimeLine, TheFirstScrollMessageStartsAtItsThumb) {
  using Code = dcsrow::CDcsScrollPosition::Code;
  struct Case {
    const char* name;
    Code first;
    int32_t thumb;
    int32_t afterFirst;
    int32_t afterALineRight;  // whose thumb (0) no longer counts
  };
  // The results are clamped after the thumb is taken: a page left from 5 gives 0 and a page right
  // from 95 gives 100. A dragged thumb moves nothing by itself, so its 30 comes from being the
  // first message.
  const Case cases[] = {
      {"a line right from the thumb", Code::kLineRight, 40, 41, 42},
      {"a page left from the thumb", Code::kPageLeft, 5, 0, 1},
      {"a thumb dragged still sets it", Code::kOther, 30, 30, 31},
      {"a drag's end", Code::kThumbPosition, 70, 70, 71},
      {"clamped", Code::kPageRight, 95, 100, 100},
  };
  for (const Case& c : cases) {
    dcsrow::CDcsScrollPosition::Restart();
    // Set does not count as a scroll message, so the thumb must still replace this 60; otherwise
    // the first case would give 61 instead of 41.
    dcsrow::CDcsScrollPosition::Set(60);  // not where the first message starts
    EXPECT_EQ(dcsrow::CDcsScrollPosition::Scroll(c.first, c.thumb), c.afterFirst) << c.name;
    // Had this thumb of 0 counted, the result would be 1 in each case.
    EXPECT_EQ(dcsrow::CDcsScrollPosition::Scroll(Code::kLineRight, 0), c.afterALineRight) << c.name;
  }
  // Leaves the shared state as at the start for the tests that run after this one.
  dcsrow::CDcsScrollPosition::Restart();
}

}  // namespace
