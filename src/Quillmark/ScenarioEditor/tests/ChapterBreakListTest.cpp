// The chapter-break list's rules over a place-holder video spanning two
// minutes from 01:00:00:00 at 30 frames a second (its first break at the
// start): line texts, drops and removals passed to the owning video with
// its answer, breaks added from typed text and removed from a selection.
#include "ChapterBreakListRules.h"

#include "dmAssetTest.h"
#include "dmHeardChange.h"
#include "dmTrackBuilders.h"

#include "OConversion.h"
#include "OVideo.h"
#include "OVideoBreak.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ChapterBreakList : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    ASSERT_NE(video, nullptr);
    root->AddData(video);
    PlaceHolderSpan(video, kResolutionNTSC, kNonDrop);
    video->SetPlaceHolder(true, false);
    ASSERT_NE(Keep(video->GetFirstChapterBreak()), nullptr);
  }
  OVideoBreak* AddAt(uint16_t minute, uint16_t second) {
    CTimecode time(1, minute, second, 0, kFrameType30);
    return Keep(video->AddChapterBreakAt(time));
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    ooOrderedList* list = video->GetChapterBreakList();
    for (int32_t i = 0; list && i < list->GetCount(); ++i)
      lines.push_back(ChapterBreakText(list->GetObjectAt(i), kOTimecodeTimeId).ToUtf8());
    return lines;
  }
  OVideo* video = nullptr;
};

TEST_F(ChapterBreakList, LinesAreTheBreaksTimesInOrderAndAnythingElseIsAnError) {
  OVideoBreak* late = AddAt(1, 0);
  OVideoBreak* early = AddAt(0, 10);
  ASSERT_TRUE(late && early);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"01:00:00:00", "01:00:10:00", "01:01:00:00"}));
  EXPECT_EQ(ChapterBreakText(early, 0x1234).ToUtf8(), "Error");
  EXPECT_EQ(ChapterBreakText(video, kOTimecodeTimeId).ToUtf8(), "Error");
  EXPECT_EQ(ChapterBreakText(nullptr, kOTimecodeTimeId).ToUtf8(), "Error");
  EXPECT_EQ(ChapterBreakSubItemIndex(kOTimecodeTimeId), 0);
  EXPECT_EQ(ChapterBreakSubItemIndex(0x1234), -1);
}

TEST_F(ChapterBreakList, ADropReachesTheOwningVideoOnlyForABreakOnTheList) {
  ooOrderedList* list = video->GetChapterBreakList();
  ASSERT_NE(list, nullptr);
  TZuzSwizzler<OConversion> other(OConversion::New());
  auto* loose = Keep(dynamic_cast<OVideoBreak*>(ooObj::CreateHeld(kOVideoBreakClassId)));
  ASSERT_NE(loose, nullptr);
  loose->SetTimecode(CTimecode(1, 0, 20, 0, kFrameType30));
  const std::vector<std::string> before = Lines();
  EXPECT_FALSE(AddChapterBreakToList(list, other.Get()));
  EXPECT_FALSE(AddChapterBreakToList(video, loose));
  EXPECT_FALSE(AddChapterBreakToList(list, nullptr));
  EXPECT_EQ(Lines(), before);
  EXPECT_TRUE(AddChapterBreakToList(list, loose));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"01:00:00:00", "01:00:20:00"}));
  // The same time again: the video refuses it, and so does the list.
  auto* twin = Keep(dynamic_cast<OVideoBreak*>(ooObj::CreateHeld(kOVideoBreakClassId)));
  twin->SetTimecode(CTimecode(1, 0, 20, 0, kFrameType30));
  EXPECT_FALSE(AddChapterBreakToList(list, twin));
  EXPECT_EQ(Lines().size(), 2u);
}

// A break a scene of a track playing the video starts at stays; the list
// hears the refusal instead of a removal that never happened.
TEST_F(ChapterBreakList, ARemovalTheVideoRefusesAnswersFalse) {
  OVideoBreak* used = AddAt(0, 3);
  OVideoBreak* free = AddAt(0, 10);
  ASSERT_TRUE(used && free);
  auto* track =
      Keep(dmAddTrack<OVideoTrack>(OTrackGroup::GetRoot(database.Get()), kOVideoTrackClassId, u"Main"));
  ASSERT_NE(track, nullptr);
  Keep(dmAddPlay(track->GetMainVideoStream(), kOMainVideoPlayClassId, CTimecode(0, 0, 0, 0, kFrameType30),
                 video));
  Keep(dmAddScene(track, CTimecode(1, 0, 3, 0, kFrameType30), u"second"));
  ooOrderedList* list = video->GetChapterBreakList();
  const dmHeardChange refused = dmHearChange(video, [&] { return RemoveChapterBreakFromList(list, used); });
  EXPECT_FALSE(refused.answer);
  EXPECT_EQ(refused.texts,
            (std::vector<std::string>{"Can't remove this chapter. \"01:00:03:00\" is used by scene."}));
  EXPECT_TRUE(RemoveChapterBreakFromList(list, free));
  EXPECT_FALSE(RemoveChapterBreakFromList(video, used));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"01:00:00:00", "01:00:03:00"}));
}

TEST_F(ChapterBreakList, RemovingSelectedBreaksKeepsTheOthersInOrder) {
  OVideoBreak* marks[4] = {AddAt(0, 10), AddAt(0, 20), AddAt(0, 30), AddAt(0, 40)};
  for (OVideoBreak* mark : marks) ASSERT_NE(mark, nullptr);
  EXPECT_EQ(RemoveChapterBreaks(video, {marks[0], marks[1], marks[3]}), 3);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"01:00:00:00", "01:00:30:00"}));
  EXPECT_EQ(RemoveChapterBreaks(nullptr, {marks[2]}), 0);
}

// A semicolon before the frames does not switch the reading to 25 frames a
// second: the video's own rate is kept.
TEST_F(ChapterBreakList, ATypedTimeIsReadAtTheVideosFrameType) {
  OVideoBreak* mark = Keep(AddChapterBreakFromText(video, MString(u"01:00:10;05")));
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetTimecode().GetFrameType(), kFrameType30);
  EXPECT_EQ(ChapterBreakText(mark, kOTimecodeTimeId).ToUtf8(), "01:00:10:05");
  EXPECT_EQ(AddChapterBreakFromText(video, MString(u"00:59:00:00")), nullptr);
  EXPECT_EQ(AddChapterBreakFromText(nullptr, MString(u"01:00:20:00")), nullptr);
  EXPECT_EQ(FindChapterBreakVideo(mark), video);
  EXPECT_EQ(FindChapterBreakVideo(video), video);
  EXPECT_EQ(FindChapterBreakVideo(nullptr), nullptr);
}

}  // namespace
