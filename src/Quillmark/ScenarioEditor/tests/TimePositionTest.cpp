// The shared time position over a small project: two interests on one
// track share its wrapper and hear each other's changes but not their own
// quiet ones; following another object of a class drops the first; the
// class tests are instance-of tests; a track's times are brought into its
// range and, for a drop-frame track, read in drop-frame form; and a
// closing project's wrappers are dropped, their interests told, their
// objects let go of.
#include "TimeInterest.h"
#include "TimeWrapper.h"

#include "dmTrackTest.h"
#include "seTimeFollowers.h"

#include "OScene.h"
#include "OVideoTrack.h"

#include "MessageIds.h"
#include "Timecode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

CTimecode TpAt(uint16_t hour, uint16_t minute, uint16_t second, uint16_t frame = 0) {
  return CTimecode(hour, minute, second, frame, kFrameType30);
}

std::string TpText(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text.ToUtf8();
}

class TimePosition : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    wrappers = std::make_unique<CTimeWrapperList>();
  }
  void TearDown() override {
    wrappers.reset();
    dmTrackTest::TearDown();
  }
  // A video track made for an NTSC asset (a place holder, which plays
  // whole without a file) of the drop type whose own timecode runs from
  // start for length frames.
  OVideoTrack* TrackOf(drop_nondrop_t dropType, const CTimecode& start, int32_t length) {
    OVideo* video = Video(kResolutionNTSC, dropType, 0, start, TpAt(0, 0, 0) + length);
    video->SetPlaceHolder(true, false);
    return Keep(OVideoTrack::CreateForData(tracks, video));
  }

  std::unique_ptr<CTimeWrapperList> wrappers;
};

TEST_F(TimePosition, TwoInterestsOnOneTrackShareItsWrapper) {
  OVideoTrack* track = TrackOf(kNonDrop, TpAt(1, 0, 0), 300);
  ASSERT_NE(track, nullptr);
  seTimeRecorder first, second;
  first.SetInterest(track, kOTrackClassId);
  second.SetInterest(track, kOTrackClassId);
  // Following runs the hook at once.
  EXPECT_EQ(first.heard, std::vector<ooObj*>{track});
  EXPECT_EQ(second.heard, std::vector<ooObj*>{track});
  ASSERT_EQ(wrappers->GetCount(), 1);
  EXPECT_EQ(first.FindWrapper(track), wrappers->GetWrapperAt(1));
  EXPECT_EQ(second.FindWrapper(track), wrappers->GetWrapperAt(1));
  EXPECT_EQ(wrappers->FindWrapper(track), wrappers->GetWrapperAt(1));

  first.heard.clear();
  second.heard.clear();
  ASSERT_TRUE(first.SetTime(track, TpAt(1, 0, 5)));
  EXPECT_EQ(first.heard, std::vector<ooObj*>{track});
  EXPECT_EQ(second.heard, std::vector<ooObj*>{track});
  CTimecode read;
  ASSERT_TRUE(second.GetTime(track, read, false));
  EXPECT_EQ(TpText(read), "01:00:05:00");

  // Quietly: the other hears it, the one that set it does not; the same
  // time again tells nobody.
  first.heard.clear();
  second.heard.clear();
  ASSERT_TRUE(first.SetTimeQuietly(track, TpAt(1, 0, 6)));
  EXPECT_TRUE(first.heard.empty());
  EXPECT_EQ(second.heard, std::vector<ooObj*>{track});
  EXPECT_TRUE(first.IsListening());
  ASSERT_TRUE(second.SetTime(track, TpAt(1, 0, 6)));
  EXPECT_EQ(second.heard.size(), 1u);
  EXPECT_FALSE(first.SetTimeQuietly(nullptr, TpAt(1, 0, 6)));

  // The list's own removal: the interest no longer hears the wrapper.
  wrappers->RemoveInterest(wrappers->GetWrapperAt(1), &second);
  second.heard.clear();
  ASSERT_TRUE(first.SetTime(track, TpAt(1, 0, 7)));
  EXPECT_TRUE(second.heard.empty());
}

TEST_F(TimePosition, AnInterestFollowsOneObjectPerClassByInstance) {
  OVideoTrack* one = TrackOf(kNonDrop, TpAt(1, 0, 0), 300);
  OVideoTrack* two = TrackOf(kNonDrop, TpAt(2, 0, 0), 300);
  ASSERT_TRUE(one && two);
  seTimeRecorder interest;
  interest.SetInterest(one, kOTrackClassId);
  interest.SetInterest(two, kOTrackClassId);
  EXPECT_EQ(interest.GetWrapperCount(), 1);
  EXPECT_EQ(interest.FindWrapper(one), nullptr);
  ASSERT_NE(interest.FindWrapper(two), nullptr);
  // The first track's wrapper stays in the list, unheard by the interest.
  ASSERT_EQ(wrappers->GetCount(), 2);
  CTimeWrapper* first = wrappers->FindWrapper(one);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->HasListener(&interest));
  interest.heard.clear();
  ASSERT_TRUE(first->SetTime(TpAt(1, 0, 9)));
  EXPECT_TRUE(interest.heard.empty());
  CTimecode read;
  EXPECT_FALSE(interest.GetTime(one, read, false));
  EXPECT_FALSE(interest.SetTime(one, TpAt(1, 0, 1)));

  // Class 82 with a video asset (class 84, a data file): followed; beside
  // the track, as each class keeps its own.
  ooObj* video = one->GetMainData();
  ASSERT_TRUE(video && video->IsInstanceOf(84));
  interest.SetInterest(video, kODataFileClassId);
  EXPECT_EQ(interest.GetWrapperCount(), 2);
  EXPECT_NE(interest.FindWrapper(video), nullptr);
  EXPECT_NE(interest.FindWrapper(two), nullptr);
  // A scene is no data file: the video is dropped and nothing followed.
  OScene* scene = Keep(dmAddScene(two, TpAt(2, 0, 0), u"Opening"));
  interest.heard.clear();
  interest.SetInterest(scene, kODataFileClassId);
  EXPECT_EQ(interest.GetWrapperCount(), 1);
  EXPECT_EQ(interest.FindWrapper(video), nullptr);
  EXPECT_EQ(interest.FindWrapper(scene), nullptr);
  EXPECT_TRUE(interest.heard.empty());
  EXPECT_EQ(wrappers->FindWrapper(scene), nullptr);
  EXPECT_EQ(wrappers->GetWrapper(scene, &interest), nullptr);
  EXPECT_EQ(wrappers->GetWrapper(nullptr, &interest), nullptr);
  EXPECT_EQ(wrappers->GetCount(), 3);
  // Null only drops.
  interest.SetInterest(nullptr, kOTrackClassId);
  EXPECT_EQ(interest.GetWrapperCount(), 0);
}

TEST_F(TimePosition, ATracksTimeIsKeptInItsRangeAndReadInItsDropForm) {
  // Non-drop from 01:00:00:00 for 300 frames; drop-frame from 00:00:58:00
  // for 300 frames (non-drop 00:00:58:00 to 00:01:07:29), across the
  // first minute whose labels 00 and 01 are skipped.
  OVideoTrack* plain = TrackOf(kNonDrop, TpAt(1, 0, 0), 300);
  OVideoTrack* drop = TrackOf(kDropFrame, TpAt(0, 0, 58), 300);
  ASSERT_TRUE(plain && drop);
  EXPECT_EQ(plain->GetDropType(), 0);
  EXPECT_EQ(drop->GetDropType(), 1);
  const struct {
    const char* what;
    OVideoTrack* track;
    CTimecode set;
    const char* nonDrop;
    const char* shown;
  } rows[] = {
      {"before the start", plain, TpAt(0, 59, 0), "01:00:00:00", "01:00:00:00"},
      {"inside", plain, TpAt(1, 0, 4, 12), "01:00:04:12", "01:00:04:12"},
      {"the last frame", plain, TpAt(1, 0, 9, 29), "01:00:09:29", "01:00:09:29"},
      {"beyond the end", plain, TpAt(2, 0, 0), "01:00:09:29", "01:00:09:29"},
      {"drop: before the start", drop, TpAt(0, 0, 10), "00:00:58:00", "00:00:58:00"},
      {"drop: a skipped label", drop, TpAt(0, 1, 0, 0), "00:01:00:00", "00:01:00:02"},
      {"drop: after the skip", drop, TpAt(0, 1, 0, 2), "00:01:00:00", "00:01:00:02"},
      {"drop: later", drop, TpAt(0, 1, 5, 10), "00:01:05:08", "00:01:05:10"},
      {"drop: beyond the end", drop, TpAt(0, 5, 0), "00:01:07:29", "00:01:08:01"},
  };
  seTimeRecorder interest;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    interest.SetInterest(row.track, kOTrackClassId);
    ASSERT_TRUE(interest.SetTime(row.track, row.set));
    CTimecode nonDrop, shown;
    ASSERT_TRUE(interest.GetTime(row.track, nonDrop, false));
    ASSERT_TRUE(interest.GetTime(row.track, shown, true));
    EXPECT_EQ(TpText(nonDrop), row.nonDrop);
    EXPECT_EQ(TpText(shown), row.shown);
  }
  // A new wrapper starts at the object's start.
  CTimeWrapper fresh;
  EXPECT_FALSE(fresh.SetTime(TpAt(1, 0, 0)));
  CTimecode read;
  EXPECT_FALSE(fresh.GetTime(read, false));
  fresh.SetObject(drop);
  EXPECT_EQ(fresh.GetDropType(), 1);
  EXPECT_EQ(TpText(fresh.GetStartTime()), "00:00:58:00");
  ASSERT_TRUE(fresh.GetTime(read, false));
  EXPECT_EQ(TpText(read), "00:00:58:00");
}

// A project closing drops the wrappers of its objects: each interest
// following one is told null and no longer follows it, the other wrappers
// stay, and the objects are let go of, so that closing the file ends
// them.
TEST_F(TimePosition, ReleasingADatabaseDropsItsWrappersAndLetsGoOfTheirObjects) {
  OVideoTrack* track = TrackOf(kNonDrop, TpAt(1, 0, 0), 300);
  ASSERT_NE(track, nullptr);
  // A track in no database stays followed.
  TZuzSwizzler<ooObj> loose(ooObj::CreateHeld(kOTrackClassId));
  ASSERT_TRUE(loose);
  seTimeRecorder interest;
  interest.SetInterest(track, kOTrackClassId);
  seTimeRecorder other;
  other.SetInterest(loose.Get(), kOTrackClassId);
  ASSERT_EQ(wrappers->GetCount(), 2);
  seEndWatch trackEnd(track);

  interest.heard.clear();
  wrappers->ReleaseDatabase(nullptr);
  EXPECT_EQ(wrappers->GetCount(), 2);
  wrappers->ReleaseDatabase(database.Get());
  EXPECT_EQ(interest.heard, std::vector<ooObj*>{nullptr});
  EXPECT_EQ(interest.GetWrapperCount(), 0);
  CTimecode read;
  EXPECT_FALSE(interest.GetTime(track, read, false));
  ASSERT_EQ(wrappers->GetCount(), 1);
  EXPECT_EQ(wrappers->GetWrapperAt(1)->GetObject(), loose.Get());
  EXPECT_TRUE(other.heard.size() == 1 && other.FindWrapper(loose.Get()));

  // Nothing of ours holds the track any more: closing the project ends it.
  kept.clear();
  EXPECT_EQ(CloseFile(database), 0);
  EXPECT_TRUE(trackEnd.ended);
  // Following it again after the list is gone only drops.
  wrappers.reset();
  EXPECT_EQ(other.GetWrapperCount(), 0) << "the list's end lets every interest go";
  other.SetInterest(loose.Get(), kOTrackClassId);
  EXPECT_EQ(other.GetWrapperCount(), 0);
}

}  // namespace
