// A video track's scenes and times against its main video: scenes placed
// from the main data's start and kept 0.4 second apart, the first scene
// held on the main video's start, times snapped to the GOPs ffprobe finds
// in a small MPEG-2 file, a pasted scene corrected once by the check, the
// whole track following a moved main video, and a place-holder video's
// scene breaks made into scenes.
#include "dmTrackTest.h"
#include "dmVideoMedia.h"

#include "MpegProbeSupport.h"
#include "OutsideJudge.h"
#include "TestPaths.h"

#include "OScene.h"
#include "OTrackDataStream.h"
#include "OVideo.h"
#include "OVideoBreak.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include "OPlayReference.h"
#include "ooList.h"

#include "MpegVideoData.h"

#include "ScriptedAnswerer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kTooClose = "Scene duration shall be more than 0.4 second.";

CTimecode VtAt(int32_t hours, int32_t minutes, int32_t seconds, int32_t frames) {
  return CTimecode(hours, minutes, seconds, frames, kFrameType30);
}

std::vector<std::string> Texts(const dmMessageCapture& capture) {
  std::vector<std::string> texts;
  for (const auto& message : capture.messages) texts.push_back(message.text);
  return texts;
}

class VideoTrackTimes : public dmTrackTest {
 protected:
  // A video track whose main play shows a place holder of two minutes
  // from 01:00:00:00 (NTSC), from its first frame, with a scene "Scn1" on
  // its start.
  void SetUp() override {
    dmTrackTest::SetUp();
    track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Feature"));
    video = Video(kResolutionNTSC, kNonDrop, 0, VtAt(1, 0, 0, 0), VtAt(0, 2, 0, 0));
    video->SetPlaceHolder(true, false);
    main = Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, VtAt(1, 0, 0, 0), video,
                VtAt(0, 0, 0, 0), VtAt(0, 2, 0, 0));
    first = Keep(dmAddScene(track, VtAt(1, 0, 0, 0), u"Scn1"));
  }
  std::vector<int64_t> SceneFrames() {
    std::vector<int64_t> frames;
    for (int32_t n = 1; n <= track->GetSceneCount(); ++n)
      frames.push_back(track->GetScene(n)->GetStoredSceneTime().GetTotalFrame());
    return frames;
  }

  OVideoTrack* track = nullptr;
  OVideo* video = nullptr;
  OPlayReference* main = nullptr;
  OScene* first = nullptr;
};

TEST_F(VideoTrackTimes, ScenesAreAddedFromTheMainDataStartAndKeptApart) {
  OScene* tenth = track->AddSceneAt(VtAt(0, 0, 10, 0), false);
  ASSERT_NE(tenth, nullptr);
  Keep(tenth);
  EXPECT_EQ(tenth->GetStoredSceneTime(), VtAt(1, 0, 10, 0));
  EXPECT_EQ(track->GetSceneTime(tenth), VtAt(0, 0, 10, 0));

  struct Case {
    const char* what;
    CTimecode at;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"11 frames after the first scene", VtAt(0, 0, 0, 11), {kTooClose}},
      {"12 frames after the first scene", VtAt(0, 0, 0, 12), {}},
      {"11 frames before the next scene", VtAt(0, 0, 9, 19), {kTooClose}},
      {"11 frames after the next scene", VtAt(0, 0, 10, 11), {kTooClose}},
      {"a last scene of 11 frames", VtAt(0, 1, 59, 19), {kTooClose}},
      {"a last scene of 12 frames", VtAt(0, 1, 59, 18), {}},
      {"on a scene", VtAt(0, 0, 10, 0), {"A scene already exists on the timecode."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t before = track->GetSceneCount();
    dmMessageCapture messages;
    OScene* made = track->AddSceneAt(c.at, false);
    EXPECT_EQ(Texts(messages), c.messages);
    EXPECT_EQ(made != nullptr, c.messages.empty());
    EXPECT_EQ(track->GetSceneCount(), before + (made ? 1 : 0));
    if (made) {
      Keep(made);
      EXPECT_EQ(track->GetSceneTime(made), c.at);
      EXPECT_TRUE(track->RemoveScene(made));
    }
  }

  // Without a main play nothing is made and nothing said.
  track->GetMainVideoStream()->Remove(main, false);
  dmMessageCapture messages;
  EXPECT_EQ(track->AddSceneAt(VtAt(0, 0, 30, 0), false), nullptr);
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_EQ(track->GetSceneCount(), 2);
  EXPECT_EQ(track->GetSceneTime(tenth), VtAt(1, 0, 10, 0));
}

TEST_F(VideoTrackTimes, TheFirstSceneStaysOnTheMainStartAndTheOthersKeepClear) {
  OScene* second = Keep(dmAddScene(track, VtAt(1, 0, 10, 0), u"Scn2"));
  OScene* third = Keep(dmAddScene(track, VtAt(1, 0, 20, 0), u"Scn3"));
  struct Case {
    const char* what;
    OScene* scene;
    CTimecode to;
    bool allowed;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"the first scene off the main start", first, VtAt(1, 0, 0, 1), false, {}},
      {"the first scene on the main start", first, VtAt(1, 0, 0, 0), true, {}},
      {"a scene between its neighbours", second, VtAt(1, 0, 5, 0), true, {}},
      {"a scene past its next one", second, VtAt(1, 0, 25, 0), false, {}},
      {"a scene too near its previous one", second, VtAt(1, 0, 0, 11), false, {kTooClose}},
      {"a scene too near its next one", second, VtAt(1, 0, 19, 19), false, {kTooClose}},
      {"the last scene 11 frames long", third, VtAt(1, 1, 59, 19), false, {kTooClose}},
      {"the last scene 12 frames long", third, VtAt(1, 1, 59, 18), true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dmMessageCapture messages;
    EXPECT_EQ(track->CanMoveScene(c.scene, c.to), c.allowed);
    EXPECT_EQ(Texts(messages), c.messages);
  }

  // A scene before the main video's start (the first scene lies there
  // too) and any scene of a track without a main play are refused
  // silently.
  dmPokeMember(first, kOTimecodeTimeId, VtAt(0, 59, 50, 0));
  dmMessageCapture messages;
  EXPECT_FALSE(track->CanMoveScene(second, VtAt(0, 59, 55, 0)));
  EXPECT_TRUE(track->CanMoveScene(second, VtAt(1, 0, 5, 0)));
  track->GetMainVideoStream()->Remove(main, false);
  EXPECT_FALSE(track->CanMoveScene(second, VtAt(1, 0, 5, 0)));
  EXPECT_TRUE(messages.messages.empty());
}

// The main play starts five seconds after the first scene (later) or five
// seconds before it (earlier): everything moves by the difference and
// keeps its distance to the first scene.
TEST_F(VideoTrackTimes, TheTrackFollowsItsMainVideo) {
  struct Case {
    const char* what;
    CTimecode mainStart;
    bool refreshOnly;
    int32_t moved;
  };
  const Case cases[] = {
      {"later", VtAt(1, 0, 10, 0), false, 150},
      {"earlier", VtAt(1, 0, 0, 0), false, -150},
      {"a refresh", VtAt(1, 0, 10, 0), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dmPokeMember(first, kOTimecodeTimeId, VtAt(1, 0, 5, 0));
    OScene* second = Keep(dmAddScene(track, VtAt(1, 0, 20, 0), u"Scn2"));
    dmPokeMember(main, kOPlayStartTimeToVideoId, c.mainStart);
    OAudioStream* audio = Keep(dmAddAudioStream(track, 1));
    OSubPicStream* subPictures = Keep(dmAddSubPicStream(track, 1));
    OHighlightStream* highlights = dmReachHighlightStream(track);
    std::vector<OPlayReference*> plays = {
        Play(audio, kOAudioPlayClassId, VtAt(1, 0, 6, 0), nullptr, VtAt(0, 0, 0, 0), VtAt(0, 0, 1, 0)),
        Play(subPictures, kOSubPicPlayClassId, VtAt(1, 0, 7, 0), nullptr, VtAt(0, 0, 0, 0), VtAt(0, 0, 1, 0)),
        Play(highlights, kOHighlightPlayClassId, VtAt(1, 0, 8, 0), nullptr, VtAt(0, 0, 0, 0),
             VtAt(0, 0, 1, 0))};
    std::vector<int64_t> before = SceneFrames();
    for (OPlayReference* play : plays) before.push_back(play->GetStartTimeToVideo().GetTotalFrame());

    track->ShiftWithMainVideo(c.refreshOnly);
    std::vector<int64_t> after = SceneFrames();
    for (OPlayReference* play : plays) after.push_back(play->GetStartTimeToVideo().GetTotalFrame());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i] - before[i], c.moved) << "time " << i;
    EXPECT_TRUE(audio->GetSynchronization());

    track->GetAudioStreamList()->Remove(audio, false);
    track->GetSubPicStreamList()->Remove(subPictures, false);
    while (highlights->GetPlayCount() > 0) highlights->Remove(highlights->GetFirstPlay(), false);
    track->GetSceneList()->Remove(second, false);
  }
}

// The scenes after the first go; the scene breaks of the place holder
// (not its plain chapter breaks) become scenes; nobody hears of the first
// scene staying. A second rebuild removes scenes that stand on scene
// breaks: nobody is asked whether those breaks go (a yes would lose the
// scenes for good), and the same scenes come back.
TEST_F(VideoTrackTimes, APlaceHolderRebuildPutsScenesOnItsSceneBreaks) {
  Keep(dmAddScene(track, VtAt(1, 0, 10, 0), u"Old"));
  ScriptedAnswerer answers;
  answers.Accept();
  for (auto [time, scene] : {std::pair{VtAt(1, 0, 0, 0), true},
                             {VtAt(1, 0, 20, 0), true},
                             {VtAt(1, 0, 30, 0), false},
                             {VtAt(1, 0, 40, 0), true}}) {
    CTimecode at = time;
    // A break on the start may be refused; the kept first scene is there.
    if (OVideoBreak* mark = video->AddChapterBreakAt(at)) mark->SetScene(scene);
  }
  dmMessageCapture messages;
  track->RefreshScenes();
  EXPECT_EQ(SceneFrames(),
            (std::vector<int64_t>{VtAt(1, 0, 0, 0).GetTotalFrame(), VtAt(1, 0, 20, 0).GetTotalFrame(),
                                  VtAt(1, 0, 40, 0).GetTotalFrame()}));
  EXPECT_EQ(track->GetFirstScene(), first);
  const std::vector<int64_t> rebuilt = SceneFrames();
  track->RefreshScenes();
  EXPECT_EQ(SceneFrames(), rebuilt);
  EXPECT_TRUE(answers.asked.empty());
  for (const std::string& text : Texts(messages)) EXPECT_NE(text, "Cannot delete first scene.");
}

// ---- the GOP grid of a real video -----------------------------------------------------------

CTimecode VtPal(int32_t frames) { return CTimecode(1, 0, 0, 0, kFrameType25) + frames; }

class VideoTrackGops : public dmTrackTest {
 protected:
  // The committed fixture (tests/data/gop-irregular.m2v) copied into the
  // project's folder; empty when it cannot be read.
  std::string Copy() {
    const std::string from = qm::test::BuiltPath("DATA") + "/gop-irregular.m2v";
    const std::string to = folder.Path("gop-irregular.m2v");
    if (!filetest::Exists(from)) return "";
    if (!filetest::Exists(to)) filetest::WriteAll(to, filetest::ReadAll(from));
    return to;
  }
  // The frames ffprobe sees as key frames.
  static std::vector<int32_t> KeyFrames(const std::string& path, int32_t& count) {
    std::vector<int32_t> keys;
    const std::vector<mpegprobe::Record> frames = mpegprobe::Probe(path, "frame=key_frame", "frame");
    count = int32_t(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
      if (mpegprobe::Number(frames[i], "key_frame") == 1) keys.push_back(int32_t(i));
    return keys;
  }
  // A video track whose main play shows the whole file from its own
  // timecode, with a scene on its start.
  OVideoTrack* Feature(const std::string& path) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    root->AddData(video);
    EXPECT_TRUE(video->SetFilePath(MString::FromUtf8(path)));
    OVideoTrack* track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Gops"));
    OPlayReference* play = Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, video->GetStartTime(),
                                video, CTimecode(0, 0, 0, 0, kFrameType25), video->GetDuration());
    dmPokeMember(play, kOPlayResolutionId, int32_t(kResolutionPAL));
    Keep(dmAddScene(track, video->GetStartTime(), u"Start"));
    return track;
  }
};

TEST_F(VideoTrackGops, TimesSnapToTheGopStartsFfprobeFinds) {
  const std::string path = Copy();
  ASSERT_FALSE(path.empty());
  QM_REQUIRE_JUDGE(mpegprobe::IsProgram(mpegprobe::kFfprobe), "ffprobe");
  int32_t count = 0;
  const std::vector<int32_t> keys = KeyFrames(path, count);
  ASSERT_GE(keys.size(), 3u);
  OVideoTrack* track = Feature(path);
  ASSERT_EQ(track->GetStartTime(), VtPal(0));
  for (int32_t n = 0; n < count; ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    int32_t own = 0, next = -1;
    for (const int32_t key : keys) {
      if (key <= n) own = key;
      if (key >= n && next < 0) next = key;
    }
    const int32_t nearest = next >= 0 && next - n <= n - own ? next : own;
    // A mode that finds no GOP start keeps the time.
    const struct {
      int32_t mode;
      int32_t frame;
    } modes[] = {{kAlignGopNearest, nearest},
                 {kAlignGopBefore, own},
                 {kAlignGopAfter, next >= 0 ? next : n},
                 {kAlignGopExact, n}};
    for (const auto& m : modes) {
      CTimecode out;
      EXPECT_EQ(track->SnapTime(out, VtPal(n), m.mode), VtPal(m.frame)) << "mode " << m.mode;
      EXPECT_EQ(out, VtPal(m.frame)) << "mode " << m.mode;
    }
  }
}

// A pasted scene keeps its time as it came; the next check puts it on the
// nearer GOP start and says so, and the check after that has nothing to
// say.
TEST_F(VideoTrackGops, APastedSceneOffTheGridIsCorrectedOnceByTheCheck) {
  const std::string path = Copy();
  ASSERT_FALSE(path.empty());
  QM_REQUIRE_JUDGE(mpegprobe::IsProgram(mpegprobe::kFfprobe), "ffprobe");
  int32_t count = 0;
  const std::vector<int32_t> keys = KeyFrames(path, count);
  ASSERT_GE(keys.size(), 3u);
  OVideoTrack* track = Feature(path);
  // Between the third and the second GOP start from the end, nearer the
  // later one.
  const int32_t later = keys[keys.size() - 2];
  const int32_t at = later - 1;
  ASSERT_GT(at - keys[keys.size() - 3], 1);
  OScene* pasted = Keep(dmAddScene(track, VtPal(at), u"Pasted"));
  // The times as a PAL track's timecodes read (";" before the frames),
  // from the track's start at 01:00:00;00.
  const auto time = [](int32_t frames) {
    char text[32];
    std::snprintf(text, sizeof text, "01:%02d:%02d;%02d", frames / 25 / 60, frames / 25 % 60, frames % 25);
    return std::string(text);
  };
  const std::vector<std::string> corrected = {
      "The scene time of scene 'Pasted' has been corrected.",
      "The scene \"Pasted\" moved from " + time(at) + " to " + time(later) + "."};
  for (const int32_t round : {1, 2}) {
    SCOPED_TRACE("check " + std::to_string(round));
    dmMessageCapture messages;
    track->CheckValidity(kMessageTargetDefault);
    std::vector<std::string> warned;
    for (const auto& message : messages.messages)
      if (message.text.find("Pasted") != std::string::npos) warned.push_back(message.text);
    EXPECT_EQ(warned, round == 1 ? corrected : std::vector<std::string>());
    EXPECT_EQ(pasted->GetStoredSceneTime(), VtPal(later));
  }
}

// The readers of the main video and of the angle plays' videos open and
// close with the track's data files; a story's video is not opened.
TEST_F(VideoTrackGops, TheMainAndAngleVideosOpenAndCloseWithTheTrack) {
  const std::string path = Copy();
  ASSERT_FALSE(path.empty());
  OVideoTrack* track = Feature(path);
  OAngle* angle = Keep(dmAddAngle(track, 1));
  OStory* story = Keep(dmAddStory(track, 1));
  std::vector<OVideo*> videos = {dynamic_cast<OVideoPlay*>(track->GetMainVideoPlay())->GetVideo()};
  for (auto [stream, classId] :
       {std::pair<ODataStream*, int32_t>{angle, kOAnglePlayClassId}, {story, kOStoryPlayClassId}}) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    root->AddData(video);
    ASSERT_TRUE(video->SetFilePath(MString::FromUtf8(path)));
    Play(stream, classId, VtPal(0), video, CTimecode(0, 0, 0, 0, kFrameType25), video->GetDuration());
    videos.push_back(video);
  }
  const auto opened = [&] {
    std::vector<bool> states;
    for (OVideo* video : videos) states.push_back(video->GetVideoReader()->IsFileOpened());
    return states;
  };
  for (OVideo* video : videos) video->CloseVideoFile();
  track->OpenDataFiles();
  EXPECT_EQ(opened(), (std::vector<bool>{true, true, false}));
  track->CloseDataFiles();
  EXPECT_EQ(opened(), (std::vector<bool>{false, false, false}));
}

}  // namespace
