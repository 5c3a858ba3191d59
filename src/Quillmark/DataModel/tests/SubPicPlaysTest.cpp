// Sub-picture plays: the repeat flag and its interval, the length that
// follows the asset's display stop or else the next play and the scene,
// and the commands an asset refuses because of where its play lies.
#include "dmAssetTest.h"
#include "dmHeardChange.h"
#include "dmTrackBuilders.h"

#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"

#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// A frame count as a time at 30 frames a second: Frames(90) is three seconds.
CTimecode Frames(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }

class SubPicPlays : public dmAssetTest {
 protected:
  // The display start is made at once, so the commands the tests add later have it in front of
  // them.
  OSubPic* NewSubPic() {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(made);
    made->GetDisplayStart();
    return made;
  }
  // Each call makes a track group of its own, so the plays and scenes of one table row cannot
  // limit those of the next. The group goes into the database before the track is added to it.
  OTrack* NewTrack(int32_t classId, const std::u16string& name = u"Track") {
    auto* folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
    return Keep(dmAddTrack(folder, classId, name));
  }
  // Answers null if the stream made another kind of play. The asset may be null too, which gives a
  // play that just takes up a place.
  OSubPicPlay* PlayOf(OSubPicStream* stream, const CTimecode& start, OSubPic* subPic) {
    return dynamic_cast<OSubPicPlay*>(Keep(dmAddPlay(stream, kOSubPicPlayClassId, start, subPic)));
  }
  // A fade of 30 frames from the time, unattached.
  OSubPicDcs* Fade(const CTimecode& start) {
    auto* fade = Keep(dynamic_cast<OSubPicDcs*>(ooObj::CreateHeld(kOSubPicDcsFadeClassId)));
    // The record is a copy, changed and then stored back without checks. A fade from 2:00 ends at
    // 2:29, which makes an asset holding it 90 frames long.
    CDuration record = fade->GetDurationRecord();
    record.SetFrameType(kFrameType30);
    record.SetDuration(Frames(30));
    fade->SetDurationRecord(record, false);
    fade->SetStartTimeToVideo(start, false);
    return fade;
  }
};

TEST_F(SubPicPlays, RepeatNotifiesOnceAndGatesItsIntervalWhichScriptsStoreAsGiven) {
  OTrack* track = NewTrack(kOTrackClassId);
  OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
  OSubPicPlay* play = PlayOf(stream, Frames(0), NewSubPic());
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->GetRepeatInterval(), 2);
  // The interval is locked until the repeat flag is set; the flag itself can be changed from the
  // start.
  EXPECT_FALSE(play->CanModify(nullptr, kOSubPicPlayRepeatIntervalId));
  EXPECT_TRUE(play->CanModify(nullptr, kOSubPicPlayRepeatId));

  // The interval's id is sent along with the flag's, since turning the flag on also changes
  // whether the interval can be edited.
  const dmHeardChange first = dmHearChange(play, [&] { return play->SetSubpictureRepeat(1); });
  EXPECT_TRUE(first.answer);
  EXPECT_EQ(first.sent, (std::vector<int32_t>{int32_t(kOSubPicPlayRepeatId),
                                              int32_t(kOSubPicPlayRepeatIntervalId), 1401}));
  // Setting the value it already has answers false and sends nothing.
  const dmHeardChange again = dmHearChange(play, [&] { return play->SetSubpictureRepeat(1); });
  EXPECT_FALSE(again.answer);
  EXPECT_TRUE(again.sent.empty());
  EXPECT_TRUE(play->CanModify(nullptr, kOSubPicPlayRepeatIntervalId));

  int32_t interval = 5;
  // The property route stores the 5 without telling listeners, unlike the flag's setter above.
  const dmHeardChange scripted = dmHearChange(
      play, [&] { return play->SetPropertyValue(nullptr, kOSubPicPlayRepeatIntervalId, &interval); });
  EXPECT_TRUE(scripted.answer);
  EXPECT_TRUE(scripted.sent.empty());
  for (const uint32_t id : {kOSubPicPlayRepeatId, kOSubPicPlayRepeatIntervalId})
    EXPECT_FALSE(play->CanShow(nullptr, id)) << std::hex << id;

  // Read before reopening, because the play is looked up again by this id and the checks below are
  // on what the file holds.
  const uint32_t id = play->GetObjectID();
  ASSERT_NE(Reopen(), nullptr);
  auto* read =
      Keep(dynamic_cast<OSubPicPlay*>(ooObj::FindObject(database.Get(), kOSubPicPlayClassId, id, false)));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->GetSubpictureRepeat());
  EXPECT_EQ(read->GetRepeatInterval(), 5);
}

TEST_F(SubPicPlays, LengthFollowsTheDisplayStopOrElseTheNextPlayAndTheScene) {
  // With a display stop the asset's length wins over both the proposal and the next play. Without
  // one the nearer limit counts: a next play at 100 gives 100 frames, a scene change at 41 gives
  // 41, and a next play at 30 inside that scene gives 30. With neither, the asset's single frame
  // replaces the proposed 10.
  const struct {
    const char* what;
    bool displayStop;
    int32_t nextPlayAt;          // frames after the play's start; -1 for none
    int32_t nextSceneAt;         // frames after the play's start; -1 for no scene
    int32_t proposed, expected;  // frames; expected -1: the asset's length
  } rows[] = {
      {"display stop, asset's length", true, 100, -1, 10, -1},
      {"next play 100 frames later", false, 100, -1, 10, 100},
      {"scene ends before the next play", false, 100, 41, 10, 41},
      {"next play inside the scene", false, 30, 41, 10, 30},
      {"neither: the asset's own frame", false, -1, -1, 10, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OTrack* track = NewTrack(kOTrackClassId);
    OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
    OSubPic* subPic = NewSubPic();
    if (row.displayStop) {
      ASSERT_TRUE(subPic->SetDisplayStopTime(CTimecode(0, 0, 4, 0, kFrameType30)));
    }
    if (row.nextSceneAt >= 0) {
      Keep(dmAddScene(track, Frames(0), u"One"));
      // The second scene is what ends the first; its start is the limit.
      Keep(dmAddScene(track, Frames(row.nextSceneAt), u"Two"));
    }
    OSubPicPlay* play = PlayOf(stream, Frames(0), subPic);
    ASSERT_NE(play, nullptr);
    // This play has no asset: its start alone limits the one before it.
    if (row.nextPlayAt >= 0) PlayOf(stream, Frames(row.nextPlayAt), nullptr);
    play->SetDuration(Frames(row.proposed), true);
    EXPECT_EQ(play->GetDuration(), row.expected < 0 ? subPic->GetDuration() : Frames(row.expected));
    EXPECT_EQ(play->HasDisplayStop(), row.displayStop);
    // An open-ended play yields to whatever comes next, so it may be laid over; one with a display
    // stop has a fixed length and may not.
    EXPECT_EQ(play->CanOverlap(), !row.displayStop);
  }
}

TEST_F(SubPicPlays, APastedPlayMovesToTheMiddleOrBehindTheStream) {
  for (const bool displayStop : {false, true}) {
    SCOPED_TRACE(displayStop ? "display stop" : "open-ended");
    OTrack* track = NewTrack(kOTrackClassId);
    OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
    Keep(dmAddScene(track, Frames(0), u"One"));
    Keep(dmAddScene(track, Frames(100), u"Two"));
    OSubPic* first = NewSubPic();
    if (displayStop) {
      ASSERT_TRUE(first->SetDisplayStopTime(CTimecode(0, 0, 2, 0, kFrameType30)));
    }
    OSubPicPlay* there = PlayOf(stream, Frames(0), first);
    // The next play is not until 300, so the scene change at 100 sets the length.
    there->SetDuration(Frames(100), true);
    OSubPicPlay* last = PlayOf(stream, Frames(300), NewSubPic());
    // The first free frame behind the last play in the stream.
    const CTimecode behind = last->GetEndTimeToVideo() + 1;
    // Open-ended, the first play runs to its scene's last frame, 99.
    const CTimecode expected = displayStop ? behind : Frames(49);

    // Pasted onto the start of the first play, so the two collide and CheckPasted has to find
    // another place. Open-ended, it takes the middle of frames 0 to 99, which is 49; with a
    // display stop the first play cannot be cut, so it goes behind the stream.
    OSubPicPlay* pasted = PlayOf(stream, Frames(0), NewSubPic());
    EXPECT_TRUE(pasted->CheckPasted());
    EXPECT_EQ(pasted->GetStartTimeToVideo(), expected);
    if (!displayStop) {
      // The first play gives up its second half and ends on frame 48, right before the pasted one.
      EXPECT_EQ(there->GetDuration(), Frames(49));
    }
  }
}

// A moved play's old and new neighbours before it run up to their new
// next plays.
TEST_F(SubPicPlays, AMoveRefitsThePlaysBeforeItsOldAndNewPlace) {
  OTrack* track = NewTrack(kOTrackClassId);
  OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
  // Long assets, so that only the next play ends an open-ended play.
  std::vector<OSubPicPlay*> plays;
  for (const int32_t at : {0, 100, 200}) {
    OSubPic* subPic = NewSubPic();
    // A fade from 20:00 to 20:29 makes the asset 630 frames long, far more than the gaps of 100
    // and 200 frames used here.
    ASSERT_TRUE(subPic->AddCommand(Fade(CTimecode(0, 0, 20, 0, kFrameType30)), true));
    plays.push_back(PlayOf(stream, Frames(at), subPic));
  }
  // The lengths are set after all three plays are in place, so each can see its next one. The
  // first grows from 50 to 100 to meet the second, while the last has no next play and keeps its
  // 50.
  for (OSubPicPlay* play : plays) play->SetDuration(Frames(50), true);
  ASSERT_EQ(plays[0]->GetDuration(), Frames(100));
  ASSERT_EQ(plays[2]->GetDuration(), Frames(50));

  // Moving the play from 100 to 300 leaves 200 as the next start after the first play, which grows
  // to 200 frames. The play at 200 now has one at 300 behind it and grows to 100.
  ASSERT_TRUE(plays[1]->SetStartTimeToVideo(Frames(300), true));
  EXPECT_EQ(plays[0]->GetDuration(), Frames(200));
  EXPECT_EQ(plays[2]->GetDuration(), Frames(100));
}

TEST_F(SubPicPlays, TheAssetsNewLengthRefitsEveryPlay) {
  OTrack* track = NewTrack(kOTrackClassId);
  OSubPicStream* stream = Keep(dmAddSubPicStream(track, 3));
  OSubPic* subPic = NewSubPic();
  ASSERT_TRUE(subPic->SetDisplayStopTime(CTimecode(0, 0, 4, 0, kFrameType30)));
  OSubPicPlay* first = PlayOf(stream, Frames(0), subPic);
  OSubPicPlay* second = PlayOf(stream, Frames(300), subPic);
  // The proposed 5 frames give way to the asset's length, so both plays start out following the
  // stop at 4:00.
  for (OSubPicPlay* play : {first, second}) play->SetDuration(Frames(5), true);

  ASSERT_TRUE(subPic->SetDisplayStopTime(CTimecode(0, 0, 2, 0, kFrameType30)));
  EXPECT_EQ(subPic->GetEndTime(), CTimecode(0, 0, 2, 0, kFrameType30));
  // Moving the stop has to reach both plays, not just the first; neither is touched by the test in
  // between.
  for (OSubPicPlay* play : {first, second}) EXPECT_EQ(play->GetDuration(), subPic->GetDuration());
}

TEST_F(SubPicPlays, APlayPastItsSceneWarnsInItsTrackStoryOrAngleForm) {
  const struct {
    int32_t alternativeClass;  // 0: the track's own stream
    const char16_t* track;
    const char* text;
  } rows[] = {
      {0, u"Plain", "Sub-Picture (stream 3 in Track \"Plain\") is across scene boundary at 00:00:01:29"},
      {kOStoryClassId, u"Stories",
       "Sub-Picture (stream 3 in Track \"Stories\" Story 2) is across scene boundary at 00:00:01:29"},
      {kOAngleClassId, u"Angles",
       "Sub-Picture (stream 3 in Track \"Angles\" Angle 2) is across scene boundary at 00:00:01:29"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    auto* track = dynamic_cast<OVideoTrack*>(NewTrack(kOVideoTrackClassId, row.track));
    ASSERT_NE(track, nullptr);
    OSubPicStream* stream = nullptr;
    if (row.alternativeClass == 0) {
      stream = Keep(dmAddSubPicStream(track, 3));
    } else {
      // Sub-picture streams of a story or angle hang on its play, not on the track. So the
      // alternative is added first, then a play on it, and stream 3 is asked of that play.
      ODataStream* alternative = row.alternativeClass == kOStoryClassId
                                     ? static_cast<ODataStream*>(Keep(dmAddStory(track, 2)))
                                     : Keep(dmAddAngle(track, 2));
      const int32_t playClass =
          row.alternativeClass == kOStoryClassId ? kOStoryPlayClassId : kOAnglePlayClassId;
      auto* owner = dynamic_cast<OAlternativeVideoPlay*>(Keep(dmAddPlay(alternative, playClass, Frames(0))));
      ASSERT_NE(owner, nullptr);
      stream = dynamic_cast<OSubPicStream*>(Keep(owner->GetSubPicStream(3, true)));
    }
    ASSERT_NE(stream, nullptr);
    OSubPic* subPic = NewSubPic();
    ASSERT_TRUE(subPic->SetDisplayStopTime(CTimecode(0, 0, 2, 0, kFrameType30)));
    OSubPicPlay* play = PlayOf(stream, Frames(0), subPic);
    play->SetDuration(Frames(5), true);
    // The play lasts to 00:00:02:00; the scene at its start ends two
    // frames before.
    Keep(dmAddScene(track, Frames(0), u"One"));
    // The second scene starts at frame 59, which is 1:29, the time the message names. The play's
    // last frame is 60, or 2:00, so it runs over the boundary.
    Keep(dmAddScene(track, Frames(59), u"Two"));
    // The scenes are added after the play and the capture opens after both, so the one message
    // comes from UpdateDuration.
    dmMessageCapture capture;
    play->UpdateDuration();
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].text, row.text);
    // The warning goes to the general page and names no sender, so the text alone has to tell
    // which track, story or angle is meant.
    EXPECT_EQ(capture.messages[0].page, int32_t(kMessageTargetGeneral));
    EXPECT_EQ(capture.messages[0].sender, nullptr);
  }
}

// Without a display stop only the asset's first play takes a length a
// fade gives it; another keeps its own, which still fits the asset.
TEST_F(SubPicPlays, AFadeLengthensOnlyTheFirstPlayOfAnOpenEndedAsset) {
  OTrack* track = NewTrack(kOTrackClassId);
  OSubPic* subPic = NewSubPic();
  // The two plays sit in different streams at the same start, so neither limits the other's
  // length.
  OSubPicPlay* first = PlayOf(Keep(dmAddSubPicStream(track, 1)), Frames(0), subPic);
  OSubPicPlay* second = PlayOf(Keep(dmAddSubPicStream(track, 2)), Frames(0), subPic);
  // Taken before the fade is added, as the length the second play must still have afterwards.
  const CTimecode own = second->GetDuration();
  ASSERT_TRUE(subPic->AddCommand(Fade(CTimecode(0, 0, 2, 0, kFrameType30)), true));
  EXPECT_EQ(subPic->GetDuration(), Frames(90));
  EXPECT_EQ(first->GetDuration(), Frames(90));
  EXPECT_EQ(second->GetDuration(), own);
}

TEST_F(SubPicPlays, AHighlightAtTheStartOrAStillTrackRefusesCommands) {
  const char kHighlightText[] = "Fade, scroll and wipe effects does not allow for highlight.";
  const char kStillText[] = "Can't add subpicture DCS on still and still-show track.";
  // A highlight at the play's start rules out the fade but not the display stop; a still track
  // rules out both.
  const struct {
    int32_t trackClass;
    bool highlight;
    const char* fadeError;  // null: the fade is taken
    const char* stopError;  // null: the display stop is taken
  } rows[] = {
      {kOTrackClassId, false, nullptr, nullptr},
      {kOTrackClassId, true, kHighlightText, nullptr},
      {kOStillMenuTrackClassId, false, kStillText, kStillText},
      {kOStillShowTrackClassId, false, kStillText, kStillText},
  };
  const CTimecode start(0, 0, 1, 0, kFrameType30);
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.trackClass) + (row.highlight ? " with highlight" : ""));
    OTrack* track = NewTrack(row.trackClass);
    OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
    if (row.highlight) {
      OHighlightStream* highlights = Keep(dmReachHighlightStream(track));
      ASSERT_NE(highlights, nullptr);
      OPlayReference* highlight = Keep(dmAddPlay(highlights, kOHighlightPlayClassId, start));
      // The highlight starts with the play at 1:00 and lasts 60 frames, so it covers the play's
      // first frame.
      highlight->SetDuration(Frames(60), false);
    }
    OSubPic* subPic = NewSubPic();
    OSubPicPlay* play = PlayOf(stream, start, subPic);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->HasHighlightAtStart(), row.highlight);
    EXPECT_EQ(play->IsOnStillTrack(), row.trackClass != kOTrackClassId);

    // Opens a capture for each call, so a message from the fade is not counted against the stop.
    // An accepted command must be silent, and a refused one must give exactly one message.
    const auto check = [&](const char* error, const std::function<bool()>& add) {
      dmMessageCapture capture;
      EXPECT_EQ(add(), error == nullptr);
      if (error) {
        ASSERT_EQ(capture.messages.size(), 1u);
        EXPECT_EQ(capture.messages[0].text, error);
      } else {
        EXPECT_TRUE(capture.messages.empty());
      }
    };
    // The fade ends at 2:29 and the stop comes at 4:00, so where both are allowed they do not get
    // in each other's way.
    check(row.fadeError, [&] { return subPic->AddCommand(Fade(CTimecode(0, 0, 2, 0, kFrameType30)), true); });
    check(row.stopError, [&] { return subPic->SetDisplayStopTime(CTimecode(0, 0, 4, 0, kFrameType30)); });
    EXPECT_EQ(subPic->HasDisplayStop(), row.stopError == nullptr);
  }
}

}  // namespace
