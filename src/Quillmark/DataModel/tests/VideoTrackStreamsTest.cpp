// A video track keeping its stories and angles in step: languages and
// display modes set on one stream reach the stream of that number on the
// track and in every story and angle play, captions found in any of the
// track's videos, an angle play kept whole or ended by a moved scene, and
// story and angle scenes linked to their plays again after a paste.
#include "dmTrackTest.h"

#include "OScene.h"
#include "OTrackDataStream.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "dmListReads.h"

#include "OPlayReference.h"
#include "PropertyEntry.h"
#include "ooList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

CTimecode VsFrame(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }

class VideoTrackStreams : public dmTrackTest {
 protected:
  // A 16:9 video track whose main play shows 900 frames from 00:00:00:00,
  // scenes Scn1, Scn2 and Scn3 at 0, 300 and 600, story streams 1 and 2
  // and angle stream 1.
  void SetUp() override {
    dmTrackTest::SetUp();
    track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Feature"));
    OVideo* video = Holder(900);
    video->SetAspectRatio(1, false);
    Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, VsFrame(0), video, VsFrame(0), VsFrame(900));
    for (int32_t i = 0; i < 3; ++i)
      scenes.push_back(
          Keep(dmAddScene(track, VsFrame(300 * i), u"Scn" + std::u16string(1, char16_t(u'1' + i)))));
    stories = {Keep(dmAddStory(track, 1)), Keep(dmAddStory(track, 2))};
    angle = Keep(dmAddAngle(track, 1));
  }
  // A 16:9 place holder of that many frames from 00:00:00:00.
  OVideo* Holder(int32_t frames) {
    OVideo* video = Video(kResolutionNTSC, kNonDrop, 1, VsFrame(0), VsFrame(frames));
    video->SetPlaceHolder(true, false);
    return video;
  }
  // A play of the stream's class at the start, as long as its video,
  // announced as the stream's own operations announce it.
  OAlternativeVideoPlay* Added(ODataStream* stream, int32_t start, int32_t frames) {
    const int32_t classId = stream == angle ? kOAnglePlayClassId : kOStoryPlayClassId;
    OPlayReference* play = Play(stream, classId, VsFrame(start), Holder(frames), VsFrame(0), VsFrame(frames));
    stream->PlayAdded(play);
    return dynamic_cast<OAlternativeVideoPlay*>(play);
  }
  // A play on each story and on the angle.
  std::vector<OAlternativeVideoPlay*> OnePlayEach() {
    return {Added(stories[0], 0, 300), Added(stories[1], 300, 300), Added(angle, 600, 300)};
  }

  OVideoTrack* track = nullptr;
  std::vector<OScene*> scenes;
  std::vector<OStory*> stories;
  OAngle* angle = nullptr;
};

MString LanguageOf(ooObj* stream) {
  if (auto* audio = dynamic_cast<OAudioStream*>(stream)) return audio->GetLanguage();
  if (auto* subPictures = dynamic_cast<OSubPicStream*>(stream)) return subPictures->GetLanguage();
  return MString();
}

TEST_F(VideoTrackStreams, LanguagesAndDisplayModesReachEveryStoryAndAnglePlay) {
  const std::vector<OAlternativeVideoPlay*> plays = OnePlayEach();
  for (int16_t number : {1, 2}) track->OnAudioStreamAdded(Keep(dmAddAudioStream(track, number)));
  track->OnSubPicStreamAdded(Keep(dmAddSubPicStream(track, 1)));
  for (OAlternativeVideoPlay* play : plays) {
    ASSERT_EQ(play->GetAudioStreamCount(), 2);
    ASSERT_EQ(play->GetSubPicStreamCount(), 1);
  }
  struct Case {
    const char* what;
    std::function<void()> change;
    bool audio;
    int32_t number;
    const char16_t* language;
  };
  const Case cases[] = {
      {"a track audio stream", [&] { track->GetAudioStream(2)->SetLanguage(u"Japanese", true); }, true, 2,
       u"Japanese"},
      {"an angle play's audio stream",
       [&] { dynamic_cast<OAudioStream*>(plays[2]->GetAudioStream(1))->SetLanguage(u"French", true); }, true,
       1, u"French"},
      {"a track sub-picture stream", [&] { track->GetSubPicStream(1)->SetLanguage(u"German", true); }, false,
       1, u"German"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MString other = LanguageOf(c.audio ? track->GetAudioStream(int16_t(3 - c.number)) : nullptr);
    c.change();
    EXPECT_EQ(LanguageOf(c.audio ? static_cast<ooObj*>(track->GetAudioStream(int16_t(c.number)))
                                 : track->GetSubPicStream(int16_t(c.number))),
              MString(c.language));
    for (OAlternativeVideoPlay* play : plays) {
      EXPECT_EQ(LanguageOf(c.audio ? play->GetAudioStream(c.number) : play->GetSubPicStream(c.number)),
                MString(c.language));
      if (c.audio) {
        EXPECT_EQ(LanguageOf(play->GetAudioStream(3 - c.number)), other);
      }
    }
  }

  // A display mode goes the same way, validated for the 16:9 track.
  ASSERT_TRUE(track->GetSubPicStream(1)->SetDisplayMode(2, true, true));
  for (OAlternativeVideoPlay* play : plays)
    EXPECT_EQ(dynamic_cast<OSubPicStream*>(play->GetSubPicStream(1))->GetDisplayMode(), 2);

  // So do the highlight stream and the removal of a track stream: the
  // number goes from every play and the one above takes its place.
  track->OnHighlightStreamCreated(dmReachHighlightStream(track));
  for (OAlternativeVideoPlay* play : plays) EXPECT_TRUE(play->HasHighlightStream());
  track->OnHighlightStreamRemoved();
  for (OAlternativeVideoPlay* play : plays) EXPECT_FALSE(play->HasHighlightStream());
  ASSERT_TRUE(track->RemoveAudioStream(track->GetAudioStream(1)));
  for (OAlternativeVideoPlay* play : plays) {
    EXPECT_EQ(play->GetAudioStreamCount(), 1);
    EXPECT_EQ(LanguageOf(play->GetAudioStream(1)), MString(u"Japanese"));
  }
}

TEST_F(VideoTrackStreams, CaptionsInAnyOfTheTracksVideosCount) {
  const std::vector<OAlternativeVideoPlay*> plays = OnePlayEach();
  OVideo* mainVideo = dynamic_cast<OVideoPlay*>(track->GetMainVideoPlay())->GetVideo();
  struct Case {
    const char* what;
    OVideo* captioned;
    bool fieldOne;
  };
  const Case cases[] = {
      {"none", nullptr, true},
      {"only a story's video, field one", plays[1]->GetVideo(), true},
      {"only an angle's video, field two", plays[2]->GetVideo(), false},
      {"only the main video, field one", mainVideo, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (OVideo* video : {mainVideo, plays[0]->GetVideo(), plays[1]->GetVideo(), plays[2]->GetVideo()}) {
      video->SetLine21Switch1(video == c.captioned && c.fieldOne ? 1 : 0);
      video->SetLine21Switch2(video == c.captioned && !c.fieldOne ? 1 : 0);
    }
    EXPECT_EQ(track->HasLine21(true, false), c.captioned && c.fieldOne);
    EXPECT_EQ(track->HasLine21(false, false), c.captioned && !c.fieldOne);
  }
}

// Scn2 moved inside an angle play that runs from Scn1 to Scn3: the play
// stays whole, Scn2's angle scene loses its icon and the play's own
// sub-picture that now crosses Scn2 is fitted again (and found across the
// boundary). A scene added inside the play joins it. Scn3 moved back into
// the play when Scn3 has none of its own: the play ends a frame before it.
TEST_F(VideoTrackStreams, ScenesInsideAnAnglePlayKeepItWholeAndOneBeyondEndsIt) {
  OAlternativeVideoPlay* spanning = Added(angle, 0, 600);
  OAngleScene* inside = scenes[1]->GetAngleScene(1);
  ASSERT_NE(inside, nullptr);
  ASSERT_EQ(scenes[2]->GetAngleScene(1), nullptr);
  const unsigned char rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  inside->SetIcon(rgb, 2, 2);
  ASSERT_TRUE(inside->HasIcon());
  auto* own = dynamic_cast<ODataStream*>(spanning->CreateSubPicStream(1));
  ASSERT_NE(own, nullptr);
  Play(own, kOSubPicPlayClassId, VsFrame(200), nullptr, VsFrame(0), VsFrame(200));

  dmMessageCapture messages;
  ASSERT_TRUE(scenes[1]->SetSceneTime(VsFrame(360), 0, true));
  EXPECT_FALSE(inside->HasIcon());
  EXPECT_EQ(spanning->GetStartTimeToVideo(), VsFrame(0));
  EXPECT_EQ(spanning->GetEndTimeToVideo(), VsFrame(599));
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text,
            "Sub-Picture (stream 1 in Track \"Feature\" Angle 1) is across scene boundary at 00:00:12:00");

  OScene* added = Keep(track->AddSceneAt(VsFrame(450), false));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetAnglePlay(1), spanning);
  EXPECT_EQ(spanning->GetEndTimeToVideo(), VsFrame(599));

  ASSERT_TRUE(scenes[2]->SetSceneTime(VsFrame(500), 0, true));
  EXPECT_EQ(spanning->GetStartTimeToVideo(), VsFrame(0));
  EXPECT_EQ(spanning->GetEndTimeToVideo(), VsFrame(499));
}

// The re-timing pass reads the plays' times as drop-frame display times:
// each story play's own streams are re-timed, an angle play's only when
// its scene is non-seamless.
TEST_F(VideoTrackStreams, ReTimingReachesStoriesAndNonSeamlessAngles) {
  scenes[0]->SetAngleType(0, false);
  scenes[1]->SetAngleType(1, false);
  struct Case {
    const char* what;
    ODataStream* stream;
    int32_t start;
    bool retimed;
  };
  const Case cases[] = {
      {"an angle play in a seamless scene", angle, 0, false},
      {"an angle play in a non-seamless scene", angle, 300, true},
      {"a story play", stories[0], 600, true},
  };
  // A drop-frame display time whose frame count differs from its own.
  const CTimecode shown(0, 1, 0, 2, kFrameType30);
  std::vector<OPlayReference*> owned;
  for (const Case& c : cases) {
    OAlternativeVideoPlay* play = Added(c.stream, c.start, 300);
    auto* audio = dynamic_cast<ODataStream*>(play->GetAudioStream(1, true));
    ASSERT_NE(audio, nullptr) << c.what;
    OPlayReference* inner = Play(audio, kOAudioPlayClassId, shown, nullptr, VsFrame(0), VsFrame(30));
    dmPokeMember(inner, kOPlayDropTypeId, int32_t(kDropFrame));
    owned.push_back(inner);
  }
  track->UpdateTimes();
  for (size_t i = 0; i < owned.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(owned[i]->GetStartTimeToVideo() != shown, cases[i].retimed);
  }
}

// A paste leaves the story and angle scenes without their plays; the
// track's clean-up finds each again on the stream of its place.
TEST_F(VideoTrackStreams, AfterAPasteStoryAndAngleScenesFindTheirPlays) {
  OAlternativeVideoPlay* anglePlay = Added(angle, 0, 600);
  OAlternativeVideoPlay* storyPlay = Added(stories[0], 600, 300);
  std::vector<std::pair<OVideoScene*, OAlternativeVideoPlay*>> links = {
      {scenes[0]->GetAngleScene(1), anglePlay},
      {scenes[1]->GetAngleScene(1), anglePlay},
      {dmAt<OVideoScene>(scenes[2]->GetStorySceneList(), 0), storyPlay}};
  for (auto [scene, play] : links) {
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetVideoPlay(), play);
    scene->SetVideoPlay(nullptr);
    ASSERT_EQ(scene->GetVideoPlay(), nullptr);
  }
  CPropertyEntry pasting;
  pasting.SetPasting(true);
  EXPECT_TRUE(track->CleanUp(&pasting, kMessageTargetDefault));
  for (auto [scene, play] : links) EXPECT_EQ(scene->GetVideoPlay(), play);
}

}  // namespace
