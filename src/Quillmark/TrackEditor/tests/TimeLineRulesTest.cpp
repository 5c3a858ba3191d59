// The stream rows' conversions and editing rules, without a display: a
// video track of the data model's builders with plays on its main stream.
#include "PlayChangeHook.h"
#include "RecordingPlayChangeHook.h"
#include "TimeLineEdits.h"
#include "TimeLineGeometry.h"
#include "TrackDisplaySetting.h"
#include "VideoFocus.h"

#include "dmTrackTest.h"

#include "DragSpace.h"
#include "OVideoPlay.h"
#include "OVideoTrack.h"
#include "ooObjectSelect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

CTimecode Tc30(int h, int m, int s, int f) { return CTimecode(h, m, s, f, kFrameType30); }

CTimeLineGeometry Geometry(double scale, const CTimecode& origin) {
  CTimeLineGeometry geometry;
  geometry.SetScale(scale);
  geometry.SetOrigin(origin);
  return geometry;
}

std::string Text(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text.ToUtf8();
}

struct tlConversionCase {
  const char* name;
  double scale;
  CTimecode origin;
  CTimecode time;
  drop_nondrop_t drop;
  int32_t x;
};

TEST(TimeLineGeometryTest, TimeToXAndBackAcrossScalesRatesAndDropFrame) {
  const CTimecode zero30 = Tc30(0, 0, 0, 0);
  const CTimecode zero25(0, 0, 0, 0, kFrameType25);
  const tlConversionCase cases[] = {
      {"after the origin, 2 px/s, 30", 2.0, Tc30(0, 0, 10, 0), Tc30(0, 0, 20, 0), kNonDrop, 20},
      {"before the origin, 2 px/s, 30", 2.0, Tc30(0, 0, 10, 0), Tc30(0, 0, 5, 0), kNonDrop, -10},
      {"at the origin", 30.0, Tc30(0, 0, 10, 0), Tc30(0, 0, 10, 0), kNonDrop, 0},
      {"after, 30 px/s, 25 (truncated)", 30.0, zero25, CTimecode(0, 0, 1, 12, kFrameType25), kNonDrop, 44},
      {"before, 30 px/s, 25 (truncated)", 30.0, CTimecode(0, 0, 2, 0, kFrameType25),
       CTimecode(0, 0, 0, 13, kFrameType25), kNonDrop, -44},
      {"after, 30 px/s, 30", 30.0, zero30, Tc30(0, 1, 0, 0), kNonDrop, 1800},
      // 1800 frames carry the drop-frame label 00:01:00;02.
      {"drop frame, 30 px/s", 30.0, zero30, Tc30(0, 1, 0, 0), kDropFrame, 1802},
  };
  for (const tlConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CTimeLineGeometry geometry = Geometry(c.scale, c.origin);
    EXPECT_EQ(geometry.TimeToX(c.time, c.drop, zero30), c.x);
    // The way back lands within one frame of the time.
    const CTimecode back = geometry.XToTime(c.x, c.drop, zero30);
    EXPECT_LE(std::abs(back.GetTotalFrame() - c.time.GetTotalFrame()), 1) << Text(back);
  }
  // Every x of a row reads back to the x it came from or just before it.
  const CTimeLineGeometry row = Geometry(7.0, Tc30(0, 0, 3, 0));
  for (int32_t x = 0; x < 600; x += 13) EXPECT_NEAR(row.TimeToX(row.XToTime(x)), x, 7) << x;
}

TEST(TimeLineGeometryTest, HeightsVisibleEndAndTheOriginsOwnRate) {
  CTimeLineGeometry geometry = Geometry(30.0, CTimecode(0, 0, 10, 0, kFrameType25));
  EXPECT_EQ(geometry.GetItemHeight(), 40);
  EXPECT_EQ(geometry.GetTotalHeight(), 60);
  geometry.SetShowHeader(false);
  EXPECT_EQ(geometry.GetTotalHeight(), 40);
  // 600 pixels at 30 a second: 20 seconds shown, and one more.
  EXPECT_EQ(geometry.GetVisibleEndTime(600).GetTotalFrame(),
            CTimecode(0, 0, 31, 0, kFrameType25).GetTotalFrame());
  // A 24-frame origin reads x at 24 frames a second: 30 pixels are one
  // second, not one second and a frame.
  const CTimeLineGeometry film = Geometry(30.0, CTimecode(0, 0, 0, 0, kFrameType24));
  EXPECT_EQ(Text(film.XToTime(30)), "00:00:01:00");
  EXPECT_EQ(Text(film.XToTime(45)), "00:00:01:12");
  EXPECT_EQ(film.TimeToX(film.XToTime(45)), 45);
}

class TimeLineRulesTest : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    track = dmNewVideoTrack(database.Get(), u"Main", [this](auto* object) { return Keep(object); });
    ASSERT_NE(track, nullptr);
    // The plays under test lie on a row of plain plays, which the data
    // model moves and trims without a scene's or a stream kind's rules.
    stream = Keep(dmAddPictureTrack(tracks, u"Pictures"))->picture;
    ASSERT_NE(stream, nullptr);
    video = Video(kResolutionNTSC, kNonDrop, 0, Tc30(0, 0, 0, 0), Tc30(0, 10, 0, 0));
    video->SetPlaceHolder(true, false);
  }
  void TearDown() override {
    ooObj::DeselectAll();
    dmTrackTest::TearDown();
  }
  // A play of the video at the start, from the in-point, `seconds` long.
  OPlayReference* At(int32_t startSecond, int32_t seconds, int32_t inSecond = 0) {
    return Play(stream, kOPlayReferenceClassId, Tc30(0, 0, startSecond, 0), video, Tc30(0, 0, inSecond, 0),
                Tc30(0, 0, seconds, 0));
  }

  OVideoTrack* track = nullptr;
  ODataStream* stream = nullptr;
  OVideo* video = nullptr;
};

TEST_F(TimeLineRulesTest, PlaysBeforeTheOriginAndPastTheRightEdge) {
  OPlayReference* early = At(0, 4);
  OPlayReference* straddling = At(8, 6, 2);
  OPlayReference* inside = At(20, 5);
  OPlayReference* beyond = At(60, 5);
  ASSERT_TRUE(early && straddling && inside && beyond);
  CTimeLineGeometry geometry = Geometry(10.0, Tc30(0, 0, 10, 0));

  // A play starting before the origin gets a negative left; its data
  // starts where its in-point puts the data's first frame.
  const SViewRect bar = timeline::PlayRect(geometry, straddling);
  EXPECT_EQ(bar.left, -20);
  EXPECT_EQ(bar.right, 40);
  EXPECT_EQ(bar.bottom, 40);
  EXPECT_EQ(timeline::PlayDataRect(geometry, straddling).left, -40);

  // A 200-pixel row shows 21 seconds from the origin: the play ending
  // before the origin is skipped, the one after the end stops the walk.
  const std::vector<OPlayReference*> drawn = timeline::PlaysToDraw(geometry, stream, 200);
  EXPECT_EQ(drawn, (std::vector<OPlayReference*>{straddling, inside}));
  EXPECT_EQ(timeline::FindPlayAt(geometry, stream, {105, 10}), inside);
  EXPECT_EQ(timeline::FindPlayAt(geometry, stream, {105, 45}), nullptr);
  EXPECT_EQ(timeline::FindPlayAt(geometry, stream, {60, 10}), nullptr);
}

TEST_F(TimeLineRulesTest, MovingLeftPastTheStartStopsAtZero) {
  OPlayReference* first = At(2, 2);
  OPlayReference* second = At(10, 2);
  ASSERT_TRUE(first && second);
  // 20 pixels at 2 a second on 30 frames: 300 frames, ten seconds.
  const CTimeLineGeometry geometry = Geometry(2.0, Tc30(0, 0, 0, 0));
  // Both would start before zero: both start there.
  EXPECT_TRUE(timeline::MovePlays(geometry, {first, second}, -20));
  EXPECT_EQ(Text(first->GetStartTimeToVideo()), "00:00:00:00");
  EXPECT_EQ(Text(second->GetStartTimeToVideo()), "00:00:00:00");
  // 9 pixels: 135 frames later.
  EXPECT_TRUE(timeline::MovePlays(geometry, {second}, 9));
  EXPECT_EQ(Text(second->GetStartTimeToVideo()), "00:00:04:15");
  // A move left that stays after zero keeps the distance.
  EXPECT_TRUE(timeline::MovePlays(geometry, {second}, -2));
  EXPECT_EQ(Text(second->GetStartTimeToVideo()), "00:00:03:15");
  // Less than a frame moves nothing.
  EXPECT_FALSE(timeline::MovePlays(Geometry(100.0, Tc30(0, 0, 0, 0)), {second}, 2));
}

TEST_F(TimeLineRulesTest, APressNearTheSelectionsEdgesTrimsElsewhereMoves) {
  OPlayReference* first = At(2, 2);
  OPlayReference* second = At(6, 2);
  ASSERT_TRUE(first && second);
  first->Select();
  second->ExtendSelection();
  const CTimeLineGeometry geometry = Geometry(30.0, Tc30(0, 0, 0, 0));
  CTimecode start;
  CTimecode end;
  ASSERT_TRUE(timeline::GetSelectedTimeRange(stream, start, end));
  EXPECT_EQ(Text(start), "00:00:02:00");
  EXPECT_EQ(Text(end), "00:00:07:29");
  const SViewRect range = geometry.GetTimeRect(start, end);
  struct Press {
    int32_t x;
    int32_t mask;
    int32_t kind;
  };
  // The range runs from 60 to 239 (the last frame's start).
  for (const Press& p : {Press{61, 515, kDragLeft}, Press{58, 515, kDragLeft}, Press{238, 515, kDragRight},
                         Press{150, 515, kDragMove}, Press{61, 512, kDragMove}}) {
    CDragSpace space;
    space.SetOrigRect(range);
    space.SetOrigPoint({p.x, 10});
    space.SetAllowDrag(p.mask);
    space.StartDrag();
    EXPECT_EQ(space.GetDragType(), p.kind) << p.x << " mask " << p.mask;
  }
  // Two selected plays never trim.
  EXPECT_FALSE(timeline::TrimSelectedStart(stream, Tc30(0, 0, 3, 0)));
  EXPECT_FALSE(timeline::TrimSelectedEnd(stream, Tc30(0, 0, 9, 0)));
  EXPECT_EQ(Text(first->GetStartTimeToVideo()), "00:00:02:00");
  EXPECT_EQ(Text(second->GetEndTimeToVideo()), "00:00:07:29");
}

TEST_F(TimeLineRulesTest, TrimsTheOneSelectedPlayOfThisStream) {
  OPlayReference* play = At(4, 4, 2);
  ASSERT_NE(play, nullptr);
  play->Select();
  // The start moves later: the in-point follows, the end stays.
  ASSERT_TRUE(timeline::TrimSelectedStart(stream, Tc30(0, 0, 5, 0)));
  EXPECT_EQ(Text(play->GetStartTimeToVideo()), "00:00:05:00");
  EXPECT_EQ(Text(play->GetStartTime()), "00:00:03:00");
  EXPECT_EQ(Text(play->GetEndTimeToVideo()), "00:00:07:29");
  ASSERT_TRUE(timeline::TrimSelectedEnd(stream, Tc30(0, 0, 9, 0)));
  // t becomes the last frame.
  EXPECT_EQ(Text(play->GetStartTimeToVideo()), "00:00:05:00");
  EXPECT_EQ(Text(play->GetEndTimeToVideo()), "00:00:09:00");
  // A play of another stream is not this row's to trim.
  OAngle* angle = Keep(dmAddAngle(track, 1));
  EXPECT_FALSE(timeline::TrimSelectedEnd(angle, Tc30(0, 0, 9, 0)));
}

TEST_F(TimeLineRulesTest, RangeSelectionAndRubberBandOverNothing) {
  OPlayReference* first = At(0, 2);
  OPlayReference* second = At(4, 2);
  OPlayReference* third = At(8, 2);
  ASSERT_TRUE(first && second && third);
  first->Select();
  timeline::SelectPlaysInRange(stream, Tc30(0, 0, 1, 0), Tc30(0, 0, 4, 0));
  EXPECT_EQ(timeline::SelectedPlays(stream), (std::vector<OPlayReference*>{first, second}));
  timeline::SelectPlaysInRange(stream, Tc30(0, 0, 2, 10), Tc30(0, 0, 3, 0));
  EXPECT_TRUE(timeline::SelectedPlays(stream).empty());
  EXPECT_EQ(ooObjectSelect::Get()->GetCount(), 0);
  CTimecode start;
  CTimecode end;
  EXPECT_FALSE(timeline::GetSelectedTimeRange(stream, start, end));
}

TEST_F(TimeLineRulesTest, StillMenuPlaysCoverTheRow) {
  auto* menu = Keep(dmAddTrack<OStillTrack>(tracks, kOStillMenuTrackClassId, u"Menu"));
  ASSERT_NE(menu, nullptr);
  OPlayReference* still = Keep(dmAddPlay(menu->GetStillStream(), kOStillMenuPlayClassId, Tc30(0, 0, 3, 0)));
  ASSERT_NE(still, nullptr);
  const CTimeLineGeometry geometry = Geometry(30.0, Tc30(0, 0, 0, 0));
  EXPECT_TRUE(timeline::IsOnStillMenuTrack(still));
  EXPECT_EQ(timeline::PlayRect(geometry, still, 500), (SViewRect{0, 0, 500, 40}));
  EXPECT_EQ(timeline::PlayDataRect(geometry, still, 500), (SViewRect{0, 0, 500, 40}));
  EXPECT_EQ(timeline::FindPlayAt(geometry, menu->GetStillStream(), {2, 2}, 500), still);
  OPlayReference* video = At(3, 1);
  EXPECT_FALSE(timeline::IsOnStillMenuTrack(video));
  EXPECT_EQ(timeline::PlayRect(geometry, video, 500).left, 90);
}

TEST_F(TimeLineRulesTest, SceneLinesTakeTheLatestSceneAndMoveByFrames) {
  ASSERT_NE(Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, Tc30(0, 0, 0, 0), video,
                 Tc30(0, 0, 0, 0), Tc30(0, 2, 0, 0)),
            nullptr);
  OScene* opening = Keep(dmAddScene(track, Tc30(0, 0, 0, 0), u"Opening"));
  OScene* middle = Keep(dmAddScene(track, Tc30(0, 0, 30, 0), u"Middle"));
  const CTimeLineGeometry geometry = Geometry(2.0, Tc30(0, 0, 0, 0));
  EXPECT_EQ(timeline::SceneLineX(geometry, middle), 60);
  EXPECT_EQ(timeline::FindSceneAtX(geometry, {opening, middle}, 59), opening);
  EXPECT_EQ(timeline::FindSceneAtX(geometry, {opening, middle}, 60), middle);
  EXPECT_EQ(timeline::FindSceneAtX(geometry, {middle}, 10), nullptr);

  // Only a press within 2 pixels of the line starts its drag.
  const SViewRect toLine = geometry.GetTimeRect(Tc30(0, 0, 0, 0), middle->GetSceneTime());
  for (const auto& [x, kind] : {std::pair<int32_t, int32_t>{62, kDragRight}, {63, 0}, {57, 0}}) {
    CDragSpace space;
    space.SetOrigRect(toLine);
    space.SetOrigPoint({x, 10});
    space.SetAllowDrag(kDragRight);
    space.StartDrag();
    EXPECT_EQ(space.GetDragType(), kind) << x;
  }
  // 60 pixels at 2 a second on 30 frames: 900 frames later.
  EXPECT_TRUE(timeline::MoveScene(geometry, middle, 60));
  EXPECT_EQ(Text(middle->GetSceneTime()), "00:01:00:00");
}

struct tlCursorCase {
  const char* name;
  double scale;
  CTimecode start;
  int32_t dx;
  bool moves;
  CTimecode landed;
};

TEST(TimeLineGeometryTest, TheTimeCursorMovesByFramesAtItsStartsOwnRate) {
  const tlCursorCase cases[] = {
      {"60 px at 2 px/s on 30 frames: 900 frames", 2.0, Tc30(0, 0, 10, 0), 60, true, Tc30(0, 0, 40, 0)},
      {"back 60 px on 30 frames", 2.0, Tc30(0, 0, 40, 0), -60, true, Tc30(0, 0, 10, 0)},
      {"back past the start stops at zero", 2.0, Tc30(0, 0, 10, 0), -60, true, Tc30(0, 0, 0, 0)},
      {"30 px at 30 px/s on 25 frames: one second", 30.0, CTimecode(0, 0, 1, 0, kFrameType25), 30, true,
       CTimecode(0, 0, 2, 0, kFrameType25)},
      // A 24-frame track's cursor counts 24 frames a second, not 25.
      {"30 px at 30 px/s on 24 frames: one second", 30.0, CTimecode(0, 0, 1, 0, kFrameType24), 30, true,
       CTimecode(0, 0, 2, 0, kFrameType24)},
      {"no move", 2.0, Tc30(0, 0, 10, 0), 0, false, Tc30(0, 0, 10, 0)},
  };
  for (const tlCursorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CTimeLineGeometry geometry = Geometry(c.scale, Tc30(0, 0, 0, 0));
    CTimecode moved = c.start;
    EXPECT_EQ(timeline::CursorTimeAfterDrag(geometry, c.start, c.dx, moved), c.moves);
    EXPECT_EQ(Text(moved), Text(c.landed));
    EXPECT_EQ(moved.GetFrameType(), c.start.GetFrameType());
  }
}

TEST_F(TimeLineRulesTest, PlayChangesReachTheInstalledHookByKind) {
  OPlayReference* play = At(0, 10);
  OScene* scene = Keep(dmAddScene(track, Tc30(0, 0, 0, 0), u"Opening"));
  ASSERT_NE(play, nullptr);
  ASSERT_EQ(playchange::GetHook(), nullptr);
  // Nothing installed: the calls are skipped.
  playchange::TellPlayChanged(playchange::EPlayKind::kAudio, play);
  playchange::TellDesigner(scene);
  {
    tRecordingPlayChangeHook hook;
    EXPECT_EQ(playchange::GetHook(), &hook);
    using playchange::EPlayKind;
    for (EPlayKind kind :
         {EPlayKind::kVideo, EPlayKind::kAudio, EPlayKind::kSubPicture, EPlayKind::kHighlight})
      playchange::TellPlayChanged(kind, play);
    playchange::TellDesigner(scene);
    const std::vector<std::pair<std::string, const void*>> expected = {{"VideoPlayChanged", play},
                                                                       {"AudioPlayChanged", play},
                                                                       {"SubPicturePlayChanged", play},
                                                                       {"HighlightPlayChanged", play},
                                                                       {"NotifyDesigner", scene}};
    EXPECT_EQ(hook.calls, expected);
  }
  EXPECT_EQ(playchange::GetHook(), nullptr);
}

TEST(TrackDisplaySettingTest, ASetterAnnouncesOnlyAChange) {
  CTrackDisplaySetting setting;
  struct Heard : LListener {
    bool ListenToMessage(int32_t message, void* parameter) override {
      if (message == kMessageTrackDisplaySettingChanged) parameters.push_back(parameter);
      return true;
    }
    std::vector<void*> parameters;
  } heard;
  setting.AddListener(&heard);
  EXPECT_TRUE(setting.GetShowMainStream() && setting.GetShowStories() && setting.GetShowAngles() &&
              setting.GetShowAudioStreams() && setting.GetShowSubPictureStreams() &&
              setting.GetShowHighlightStreams());
  setting.SetShowAudioStreams(!setting.GetShowAudioStreams());
  EXPECT_FALSE(setting.GetShowAudioStreams());
  setting.SetShowAudioStreams(!setting.GetShowAudioStreams());
  EXPECT_TRUE(setting.GetShowAudioStreams());
  setting.SetShowHighlightStreams(true);
  EXPECT_EQ(heard.parameters, (std::vector<void*>{&setting, &setting}));
  setting.RemoveListener(&heard);
}

TEST_F(TimeLineRulesTest, VideoFocusFollowsSelectedVideoPlays) {
  OPlayReference* play = Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, Tc30(0, 0, 0, 0), video,
                              Tc30(0, 0, 0, 0), Tc30(0, 0, 2, 0));
  ASSERT_NE(play, nullptr);
  CVideoFocus focus;
  struct Heard : LListener {
    bool ListenToMessage(int32_t message, void*) override {
      count += message == kMessageVideoFocusChanged;
      return true;
    }
    int count = 0;
  } heard;
  focus.AddListener(&heard);
  // A selected plain play is no video play.
  At(4, 2)->Select();
  EXPECT_EQ(focus.GetFocusPlay(), nullptr);
  EXPECT_EQ(heard.count, 0);
  play->Select();
  EXPECT_EQ(focus.GetFocusPlay(), play);
  EXPECT_EQ(heard.count, 1);
  // The focused play going away clears the focus.
  focus.Respond(kooMessageTrashed, play, 0, 0);
  EXPECT_EQ(focus.GetFocusPlay(), nullptr);
  EXPECT_EQ(heard.count, 2);
  focus.RemoveListener(&heard);
}

}  // namespace
