// A track's scenes: where a new one may stand, its name and palette, the
// first scene that stays, the moves its neighbours allow, the 0.4-second
// rule, the palette shared along the track, the streams told about a
// scene, the chapter breaks of a place-holder video that follow the
// scenes, and the re-timing pass over the plays.
#include "dmTrackTest.h"

#include "OScene.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OTrackPlay.h"
#include "OHighlightPlay.h"
#include "OVideo.h"
#include "OVideoBreak.h"
#include "OVideoStream.h"
#include "dmListReads.h"

#include "OColorPalette.h"

#include "ScriptedAnswerer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CTimecode TsAt(int32_t seconds, int32_t frames = 0, frame_type_t type = kFrameType30) {
  const int32_t rate = type == kFrameType25 ? 25 : 30;
  return CTimecode(0, 0, 0, 0, type) + (seconds * rate + frames);
}

std::string TsName(OElement* element) { return dmNameOf(element).ToUtf8(); }

// Streams that record the scenes they are told about.
template <class Stream>
class TsHearingStream : public Stream {
 public:
  void UpdateForScene(OScene* scene) override { told.push_back(scene); }
  std::vector<OScene*> told;
};

template <class Stream>
TsHearingStream<Stream>* TsAddHearing(ooOrderedList* list, int16_t number) {
  auto* stream = new TsHearingStream<Stream>();
  stream->InitNew();
  ooObjectHolder::Hold(stream);
  dmPokeMember(stream, kOStreamNumberId, number);
  list->Add(stream, true);
  return stream;
}

// A plain track whose main stream is a main video stream (so that its
// video data is the first play's asset).
class TsVideoBackedTrack : public OTrack {
 public:
  ODataStream* GetMainStream() override { return main; }
  OMainVideoStream* main = nullptr;
};

class TrackScenes : public dmTrackTest {
 protected:
  OTrack* NewTrack(const std::u16string& name = u"Track1") {
    return Keep(dmAddTrack(tracks, kOTrackClassId, name));
  }
};

// Scenes made one after another: the occupied time refused, names made
// unique, the palette of the first scene handed on, the first scene kept,
// and the neighbours bounding a move.
TEST_F(TrackScenes, ScenesStandApartAreNamedAndShareThePalette) {
  OTrack* track = NewTrack();
  OScene* first = Keep(track->CreateScene(TsAt(0), false));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TsName(first), "Track1-scn");
  EXPECT_EQ(first->GetColorPalette(), OColorPalette::GetDefaultPalette(database.Get()));
  OScene* last = Keep(track->CreateScene(TsAt(20), false));
  ASSERT_NE(last, nullptr);
  EXPECT_NE(TsName(last), "Track1-scn");
  EXPECT_EQ(TsName(last).rfind("Track1-scn", 0), 0u);
  {
    dmMessageCapture messages;
    EXPECT_EQ(track->CreateScene(TsAt(20), false), nullptr);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "A scene already exists on the timecode.");
    EXPECT_EQ(messages.messages[0].sender, nullptr);
  }
  EXPECT_EQ(dmCountOfClass(database.Get(), kOSceneClassId), 2);
  OScene* middle = Keep(track->CreateScene(TsAt(20, -1), false));
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(track->GetSceneIndex(middle), 1);
  EXPECT_EQ(track->GetSceneCount(), 3);
  EXPECT_EQ(middle->GetStoredColorPalette(), first->GetStoredColorPalette());
  EXPECT_EQ(last->GetStoredColorPalette(), first->GetStoredColorPalette());
  EXPECT_FALSE(track->SetColorPaletteOfScenes(first->GetColorPalette()));

  const struct {
    OScene* scene;
    CTimecode to;
    bool allowed;
  } moves[] = {{middle, TsAt(0), false}, {middle, TsAt(20), false},    {middle, TsAt(0, 1), true},
               {middle, TsAt(19), true}, {first, TsAt(20, -1), false}, {first, TsAt(0), true},
               {last, TsAt(3600), true}, {last, TsAt(20, -1), false}};
  for (const auto& move : moves) {
    SCOPED_TRACE(TsName(move.scene) + " to frame " + std::to_string(move.to.GetTotalFrame()));
    EXPECT_EQ(track->CanMoveScene(move.scene, move.to), move.allowed);
  }

  dmMessageCapture messages;
  EXPECT_FALSE(track->RemoveScene(first));
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Cannot delete first scene.");
  EXPECT_EQ(messages.messages[0].sender, static_cast<const void*>(track));
  EXPECT_TRUE(track->RemoveScene(middle));
  EXPECT_EQ(track->GetSceneCount(), 2);
}

TEST_F(TrackScenes, TheOnlySceneCannotBeRemoved) {
  OTrack* track = NewTrack();
  OScene* only = Keep(track->CreateScene(TsAt(5), false));
  dmMessageCapture messages;
  EXPECT_FALSE(track->RemoveScene(only));
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Cannot delete first scene.");
  EXPECT_EQ(track->GetSceneCount(), 1);
}

// A scene lasts 0.4 second: twelve frames at 30 frames a second, ten at
// 25 (frames of duration, as the scene's own check counts them).
TEST_F(TrackScenes, ASceneLastsAtLeastFourTenthsOfASecond) {
  OTrack* track = NewTrack();
  const struct {
    frame_type_t type;
    uint16_t frames;
    bool accepted;
  } rows[] = {{kFrameType30, 12, true},
              {kFrameType30, 11, false},
              {kFrameType25, 10, true},
              {kFrameType25, 9, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.frames) + " frames, type " + std::to_string(int(row.type)));
    dmMessageCapture messages;
    const CTimecode duration(0, 0, 0, row.frames, row.type);
    EXPECT_EQ(track->CheckSceneDuration(duration), row.accepted);
    EXPECT_EQ(OScene::LastsMinimumLength(duration), row.accepted);
    EXPECT_EQ(messages.messages.size(), row.accepted ? 0u : 2u);
    for (const auto& message : messages.messages)
      EXPECT_EQ(message.text, "Scene duration shall be more than 0.4 second.");
  }
}

// A scene is told to every sub-picture stream, in number order, and to no
// audio stream.
TEST_F(TrackScenes, OnlySubPictureStreamsHearOfAScene) {
  OTrack* track = NewTrack();
  auto* audio = TsAddHearing<OAudioStream>(track->GetAudioStreamList(), 1);
  auto* second = TsAddHearing<OSubPicStream>(track->GetSubPicStreamList(), 2);
  auto* firstSub = TsAddHearing<OSubPicStream>(track->GetSubPicStreamList(), 1);
  OScene* scene = Keep(track->CreateScene(TsAt(0), false));
  ASSERT_NE(scene, nullptr);
  second->told.clear();
  firstSub->told.clear();
  track->UpdateStreamsForScene(scene);
  EXPECT_EQ(firstSub->told, std::vector<OScene*>{scene});
  EXPECT_EQ(second->told, std::vector<OScene*>{scene});
  EXPECT_TRUE(audio->told.empty());
}

// A palette given to one scene with propagation reaches every scene of
// its track, whichever scene it was given to.
TEST_F(TrackScenes, APaletteGivenToASceneReachesTheWholeTrack) {
  OTrack* track = NewTrack();
  OScene* first = Keep(track->CreateScene(TsAt(0), false));
  OScene* second = Keep(track->CreateScene(TsAt(10), false));
  OScene* third = Keep(track->CreateScene(TsAt(20), false));
  ASSERT_TRUE(first && second && third);
  for (OScene* source : {second, first}) {
    auto* palette = Keep(dynamic_cast<OColorPalette*>(ooObj::CreateHeld(kOColorPaletteClassId)));
    ASSERT_NE(palette, nullptr);
    ooObj::InsertIntoDatabase(database.Get(), palette);
    EXPECT_TRUE(source->SetColorPalette(palette, true));
    for (OScene* scene : {first, second, third}) EXPECT_EQ(scene->GetStoredColorPalette(), palette);
    EXPECT_EQ(track->GetColorPalette(), palette);
  }
}

// With a place-holder video the scenes bring chapter breaks: one added
// with each scene; its removal asks about the break only when the break
// is a scene break no other scene stands on.
TEST_F(TrackScenes, ScenesOfAPlaceHolderVideoKeepItsChapterBreaks) {
  OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, TsAt(0), TsAt(600));
  ASSERT_TRUE(video->SetPlaceHolder(true, false));
  auto* track = new TsVideoBackedTrack();
  track->InitNew();
  Keep<ooObj>(track);
  ooObjectHolder::Hold(track);
  track->SetName(u"Movie", true, false);
  tracks->AddTrack(track);
  track->main = Keep(OMainVideoStream::Create());
  ooObj::InsertIntoDatabase(database.Get(), track->main);
  track->main->SetParent(track);
  Keep(dmAddPlay(track->main, kOMainVideoPlayClassId, TsAt(0), video));
  ASSERT_EQ(track->GetVideoData(), video);
  ASSERT_NE(Keep(track->CreateScene(TsAt(0), false)), nullptr);

  const std::string question = "Do you want to also remove chapter break in Video[" + TsName(video) + "]?";
  const struct {
    const char* what;
    bool sceneBreak;
    bool yes;
    bool asked;
    bool breakStays;
  } rows[] = {{"No keeps the break", true, false, true, true},
              {"Yes removes it", true, true, true, false},
              {"a break no scene made stays unasked", false, true, false, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OScene* scene = Keep(track->CreateScene(TsAt(60), false));
    ASSERT_NE(scene, nullptr);
    OVideoBreak* mark = video->FindBreakAt(TsAt(60));
    ASSERT_NE(mark, nullptr);
    Keep<ooObj>(mark);
    mark->SetScene(row.sceneBreak);
    ScriptedAnswerer answers;
    answers.Push({row.yes});
    ASSERT_TRUE(track->RemoveScene(scene));
    ASSERT_EQ(answers.asked.size(), row.asked ? 1u : 0u);
    if (row.asked) {
      EXPECT_EQ(answers.asked[0].text.ToUtf8(), question);
      EXPECT_EQ(answers.asked[0].icon, kAskIconExclamation);
      EXPECT_EQ(answers.asked[0].kind, kAskYesNo);
    }
    EXPECT_EQ(video->FindBreakAt(TsAt(60)) != nullptr, row.breakStays);
    if (OVideoBreak* left = video->FindBreakAt(TsAt(60))) video->RemoveChapterBreak(left, false);
  }
}

// A track without scenes gets its first at the main play's start; one
// with scenes has their icons drawn again; Display Mode follows the
// aspect ratio (4:3 Not Specified, 16:9 Only Letterbox, pan-scan Only
// Panscan; another ratio leaves it).
TEST_F(TrackScenes, RefreshingScenesMakesTheFirstAndFollowsTheAspectRatio) {
  const struct {
    int32_t aspect;
    int32_t displayMode;
  } rows[] = {{0, 3}, {1, 2}, {2, 1}, {3, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.aspect);
    dmPictureTrack* track = Keep(dmAddPictureTrack(tracks, u"Refresh"));
    dmPokeMember(track, kOTrackDisplayModeId, int32_t(0));
    OVideo* video = Video(kResolutionNTSC, kNonDrop, row.aspect, TsAt(0), TsAt(100));
    Play(track->picture, kOPlayReferenceClassId, TsAt(10), video, TsAt(0), TsAt(100));
    track->RefreshScenes();
    ASSERT_EQ(track->GetSceneCount(), 1);
    OScene* first = Keep(track->GetFirstScene());
    EXPECT_EQ(first->GetSceneTime(), TsAt(10));
    EXPECT_EQ(track->GetDisplayMode(), row.displayMode);

    OScene* second = Keep(track->CreateScene(TsAt(50), false));
    ASSERT_NE(second, nullptr);
    const unsigned char pixel[3] = {1, 2, 3};
    for (OScene* scene : {first, second}) scene->SetIcon(pixel, 1, 1);
    track->RefreshScenes();
    EXPECT_EQ(track->GetSceneCount(), 2);
    EXPECT_FALSE(first->HasIcon());
    EXPECT_FALSE(second->HasIcon());
  }
}

// What the re-timing pass gives a play, and the scenes it passes on to.
struct TsRetimed {
  std::string what;
  CTimecode start;
  CTimecode duration;
};

template <class Base>
class TsRetimedPlay : public Base {
 public:
  bool SetStartTimeToVideoUI(const CTimecode& time, bool validate) override {
    start = time;
    return Base::SetStartTimeToVideoUI(time, validate);
  }
  bool SetDurationUI(const CTimecode& time, bool validate) override {
    log->push_back({name, start, time});
    return Base::SetDurationUI(time, validate);
  }
  std::vector<TsRetimed>* log = nullptr;
  std::string name;
  CTimecode start;
};

template <class Base>
TsRetimedPlay<Base>* TsAddRetimed(ODataStream* stream, std::vector<TsRetimed>& log, const std::string& name,
                                  const CTimecode& start, int32_t frames, drop_nondrop_t drop = kNonDrop) {
  auto* play = new TsRetimedPlay<Base>();
  play->InitNew();
  ooObjectHolder::Hold(play);
  play->log = &log;
  play->name = name;
  dmPokeMember(play, kOPlayStartTimeToVideoId, start);
  dmPokeMember(play, kOPlayStartTimeId, TsAt(0));
  dmPokeMember(play, kOPlayDurationId, TsAt(0) + frames);
  play->SetDropType(drop);
  stream->Add(play, true);
  return play;
}

class TsRetimingTrack : public dmPictureTrack {
 public:
  void UpdateSceneTime(OScene* scene) override {
    log->push_back({TsName(scene), scene->GetSceneTime(), {}});
    dmPictureTrack::UpdateSceneTime(scene);
  }
  std::vector<TsRetimed>* log = nullptr;
};

// Main, audio, sub-picture and highlight streams (streams by number,
// plays by start), then the scenes in time order.
TEST_F(TrackScenes, TheRetimingPassVisitsStreamsInOrderThenScenes) {
  std::vector<TsRetimed> log;
  auto* track = Keep(dmAddPictureTrack<TsRetimingTrack>(tracks, u"Retimed"));
  track->log = &log;
  Keep(dmAddScene(track, TsAt(5), u"s2"));
  Keep(dmAddScene(track, TsAt(0), u"s1"));
  Keep<ooObj>(TsAddRetimed<OPlayReference>(track->picture, log, "main 2", TsAt(10), 30));
  Keep<ooObj>(TsAddRetimed<OPlayReference>(track->picture, log, "main 1", TsAt(0), 30));
  for (int16_t number : {2, 1}) {
    auto* audio = Keep(dmAddAudioStream(track, number));
    Keep<ooObj>(TsAddRetimed<OAudioPlay>(audio, log, "audio " + std::to_string(number), TsAt(0), 30));
    auto* subPic = Keep(dmAddSubPicStream(track, number));
    Keep<ooObj>(TsAddRetimed<OSubPicPlay>(subPic, log, "sub-picture " + std::to_string(number), TsAt(0), 30));
  }
  Keep<ooObj>(TsAddRetimed<OHighlightPlay>(dmReachHighlightStream(track), log, "highlight", TsAt(0), 30));

  track->UpdateTimes();
  std::vector<std::string> order;
  for (const TsRetimed& entry : log) order.push_back(entry.what);
  EXPECT_EQ(order, (std::vector<std::string>{"main 1", "main 2", "audio 1", "audio 2", "sub-picture 1",
                                             "sub-picture 2", "highlight", "s1", "s2"}));
}

// The start goes again through the display-form setter as stored; the
// duration is the drop-frame reading of the end (plus a frame) less the
// reading of the start. A non-drop play takes that duration as it is; a
// drop-frame play reads both through its drop-frame display, so a start
// stored after minute 0 moves (00:01:30:00 read as a label is frame 2698)
// while its length stays.
TEST_F(TrackScenes, TheRetimingPassComputesDropFrameReadings) {
  const struct {
    const char* what;
    drop_nondrop_t drop;
    CTimecode start;
    int32_t frames;
    CTimecode durationGiven;
    int32_t startAfter;
    int32_t framesAfter;
  } rows[] = {
      {"non-drop in minute 0", kNonDrop, TsAt(10), 300, CTimecode(0, 0, 10, 0, kFrameType30), 300, 300},
      {"non-drop over minute 1", kNonDrop, TsAt(50), 600, CTimecode(0, 0, 20, 2, kFrameType30), 1500, 602},
      {"drop-frame over minute 1", kDropFrame, TsAt(50), 600, CTimecode(0, 0, 20, 2, kFrameType30), 1500,
       600},
      {"drop-frame at minute 1", kDropFrame, TsAt(60), 300, CTimecode(0, 0, 10, 0, kFrameType30), 1800, 300},
      {"drop-frame inside minute 1", kDropFrame, TsAt(90), 300, CTimecode(0, 0, 10, 0, kFrameType30), 2698,
       300},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<TsRetimed> log;
    auto* track = Keep(dmAddPictureTrack(tracks, u"Times"));
    auto* play =
        Keep(TsAddRetimed<OPlayReference>(track->picture, log, "play", row.start, row.frames, row.drop));
    track->UpdateTimes();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].start, row.start);
    EXPECT_EQ(log[0].duration, row.durationGiven);
    EXPECT_EQ(play->GetStartTimeToVideo(), TsAt(0) + row.startAfter);
    EXPECT_EQ(play->GetDuration(), TsAt(0) + row.framesAfter);
  }
}

}  // namespace
