// The story and angle scenes of a scene and the blocks they form: what a
// video scene answers inside and outside its main scene, a story scene's
// own time and length, one kind of alternative scene per scene, the
// look-ups by stream number, the block's end and angle type, keeping the
// alternative plays' starts together, relinking after a paste, and a
// track with angle scenes read back.
#include "dmAssetTest.h"
#include "dmHeardChange.h"
#include "dmListReads.h"
#include "dmRowRecorder.h"
#include "dmTrackBuilders.h"

#include "OScene.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "dmListReads.h"

#include "OColorPalette.h"
#include "OIcon.h"
#include "OPlayReference.h"
#include "OTimecode.h"
#include "ooKey.h"
#include "ooList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// All times in these tests are plain frame counts added to a zero timecode of the 30-frame type,
// so BlkFrame(300) is frame 300 and two times can be compared by their frames alone.
CTimecode BlkFrame(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }

// An angle play whose own streams carry data or not as the test says, and
// that may call back into a scene whenever its start is set.
class BlkAnglePlay : public OAnglePlay {
 public:
  // Answers from the flag, so a test can make an angle seem to carry data without building any
  // streams below the play.
  bool HasSubStreamPlays() override { return carriesData; }
  bool SetStartTimeToVideo(const CTimecode& time, bool validate) override {
    const bool changed = OAnglePlay::SetStartTimeToVideo(time, validate);
    // The callback runs after the base call, so a scene called back from here meets a play whose
    // start has already been dealt with.
    if (onStart) onStart();
    return changed;
  }
  bool carriesData = false;
  // The callback may capture a test's locals by reference, so a test that sets it has to empty it
  // before those locals go out of scope.
  std::function<void()> onStart;
};

class SceneBlocks : public dmAssetTest {
 protected:
  // A video track "Feature" whose main play lasts 900 frames, with scenes
  // at 0, 300 and 600, and angle streams 1 and 2 and story stream 1.
  void SetUp() override {
    // The base set-up has to run first, because the track is made in the database used on the next
    // line.
    dmAssetTest::SetUp();
    track = dmNewVideoTrack(database.Get(), u"Feature", [this](auto* made) { return Keep(made); });
    Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, 0, 900);
    // The scenes are named by letter: i = 0 gives A at 0, 1 gives B at 300, 2 gives C at 600. With
    // the main play of 900 frames each scene lasts 300. The letters return in the names of angle
    // scenes, such as "B-a2".
    for (int32_t i = 0; i < 3; ++i)
      scenes.push_back(Keep(dmAddScene(track, BlkFrame(300 * i), std::u16string(1, char16_t(u'A' + i)))));
    // The vector counts from 0 and the streams from 1, so angles[0] is angle stream 1.
    angles = {Keep(dmAddAngle(track, 1)), Keep(dmAddAngle(track, 2))};
    story = Keep(dmAddStory(track, 1));
  }
  OPlayReference* Play(ODataStream* stream, int32_t classId, int32_t start, int32_t length) {
    OPlayReference* play = Keep(dmAddPlay(stream, classId, BlkFrame(start)));
    // The builder takes only a start, so the length is written straight into the play's member
    // afterwards.
    dmPokeMember(play, kOPlayDurationId, BlkFrame(length));
    return play;
  }
  BlkAnglePlay* AnglePlay(int32_t angle, int32_t start, int32_t length) {
    // Built by hand because the builder makes plays from a class id and could not give this test's
    // own subclass. The start and length are set before the play joins its stream, so the stream
    // never sees it without them.
    auto* play = new BlkAnglePlay();
    play->InitNew();
    ooObjectHolder::Hold(play);
    Keep(play);
    dmPokeMember(play, kOPlayStartTimeToVideoId, BlkFrame(start));
    dmPokeMember(play, kOPlayDurationId, BlkFrame(length));
    // The angle is a stream number, and only 1 and 2 are valid here: the index is one less, and
    // nothing checks it.
    angles[angle - 1]->Add(play, true);
    return play;
  }
  OStoryPlay* StoryPlay(int32_t start, int32_t length) {
    return dynamic_cast<OStoryPlay*>(Play(story, kOStoryPlayClassId, start, length));
  }
  // The angle scenes of both angles' plays over the scene.
  void BothAngles(OScene* scene, int32_t length) {
    // Both plays start at frame 0 whatever the scene, so the length must reach the scene's end:
    // 300 will do for A, but B needs at least 600. A failed assertion leaves this helper only, not
    // the test that called it.
    for (int32_t angle : {1, 2})
      ASSERT_NE(Keep(scene->CreateAngleScene(AnglePlay(angle, 0, length))), nullptr);
  }

  OVideoTrack* track = nullptr;
  std::vector<OScene*> scenes;
  std::vector<OAngle*> angles;
  OStory* story = nullptr;
};

TEST_F(SceneBlocks, VideoScenesOutsideAMainSceneAnswerDefaults) {
  auto* angleScene = Keep(OAngleScene::Create());
  auto* storyScene = Keep(OStoryScene::Create());
  // The list's type is spelled out because the two pointers are of different classes, from which a
  // bare braced list could not deduce one.
  for (OVideoScene* scene : std::initializer_list<OVideoScene*>{angleScene, storyScene}) {
    SCOPED_TRACE(scene->GetClassID());
    // The scene is stored but belongs to no scene's list. It therefore has no main scene to pass
    // questions to, and the answers below are its own defaults.
    ooObj::InsertIntoDatabase(database.Get(), scene);
    EXPECT_EQ(scene->GetMainScene(), nullptr);
    EXPECT_EQ(scene->GetTrack(), nullptr);
    EXPECT_TRUE(scene->GetSceneTime().IsZero());
    EXPECT_TRUE(scene->GetEndTime().IsZero());
    EXPECT_TRUE(scene->GetDuration().IsNil());
    EXPECT_EQ(scene->GetAngleType(), 0);
    EXPECT_FALSE(scene->IsFirstScene());
    EXPECT_FALSE(scene->IsLastScene());
    // 0xFFFF stands for no stream at all; the real stream numbers in these tests start at 1.
    EXPECT_EQ(scene->GetStreamNumber(), 0xFFFF);
    // Both keys start as null, so the checks after the call show that no key was handed out along
    // with the null result.
    ooKey* low = nullptr;
    ooKey* high = nullptr;
    EXPECT_EQ(scene->MakeHighlightRangeKey(low, high), nullptr);
    EXPECT_EQ(low, nullptr);
    EXPECT_EQ(high, nullptr);
    EXPECT_EQ(scene->NewHighlightPlayIterator(nullptr), nullptr);
    // Without a main scene the palette is not null: it falls back to the default palette of the
    // database.
    EXPECT_EQ(scene->GetColorPalette(), OColorPalette::GetDefaultPalette(database.Get()));
  }
  EXPECT_EQ(storyScene->GetNextStoryScene(), nullptr);
  EXPECT_EQ(storyScene->GetBlockEndStoryScene(), nullptr);
  EXPECT_EQ(angleScene->GetBlockEndAngleScene(), nullptr);
}

TEST_F(SceneBlocks, VideoScenesAnswerThroughTheirMainScene) {
  OScene* middle = scenes[1];
  // Passing false skips validation, so the type can be set while the scene has no angle scenes
  // yet.
  ASSERT_TRUE(middle->SetAngleType(1, false));
  // Scene B runs from 300 to 600, and a play of 300 frames from 300 just fills it.
  BlkAnglePlay* play = AnglePlay(2, 300, 300);
  OAngleScene* angleScene = Keep(middle->CreateAngleScene(play));
  ASSERT_NE(angleScene, nullptr);
  EXPECT_EQ(angleScene->GetMainScene(), middle);
  EXPECT_EQ(angleScene->GetTrack(), track);
  EXPECT_EQ(angleScene->GetSceneTime(), BlkFrame(300));
  // The end time is the last frame of the scene, not the first one after it: 300 + 300 - 1 = 599.
  EXPECT_EQ(angleScene->GetEndTime(), BlkFrame(599));
  EXPECT_EQ(angleScene->GetAngleType(), 1);
  EXPECT_EQ(angleScene->GetSceneNumber(), 2);
  EXPECT_FALSE(angleScene->IsFirstScene());
  EXPECT_FALSE(angleScene->IsLastScene());
  EXPECT_EQ(angleScene->GetColorPalette(), middle->GetColorPalette());
  // Named after the main scene and the play's stream, whose number it
  // answers.
  EXPECT_EQ(dmNameOf(angleScene), MString(u"B-a2"));
  EXPECT_EQ(angleScene->GetStreamNumber(), 2);
  EXPECT_EQ(middle->GetAngleScene(2), angleScene);
  EXPECT_EQ(middle->GetAnglePlay(2), play);
  EXPECT_EQ(middle->FindAngleSceneOfPlay(play), angleScene);
  EXPECT_TRUE(middle->IsVideoPlayOfScene(play));
  EXPECT_FALSE(middle->IsStoryPlayOfScene(play));
  // The play stops where B ends, so the block is this one scene and the angle scene is its own
  // block end.
  EXPECT_EQ(angleScene->GetBlockEndAngleScene(), angleScene);
}

TEST_F(SceneBlocks, TheVideoPlayLinkTakesOnlyAlternativePlays) {
  BlkAnglePlay* first = AnglePlay(1, 0, 300);
  BlkAnglePlay* second = AnglePlay(2, 0, 300);
  OAngleScene* angleScene = Keep(scenes[0]->CreateAngleScene(first));
  ASSERT_NE(angleScene, nullptr);
  // The main stream's play is the wrong kind: a video scene links only to angle or story plays, so
  // the link below must stay on the first play.
  OPlayReference* main = track->GetMainVideoStream()->GetFirstPlay();
  // Linking: silent for an alternative play, nothing for another kind.
  dmHeardChange heard = dmHearChange(angleScene, [&] {
    angleScene->LinkObject(main, kOVideoSceneVideoPlayId, 0);
    return angleScene->GetVideoPlay() == first;
  });
  EXPECT_TRUE(heard.answer);
  heard = dmHearChange(angleScene, [&] {
    angleScene->LinkObject(second, kOVideoSceneVideoPlayId, 0);
    return angleScene->GetVideoPlay() == second;
  });
  EXPECT_TRUE(heard.answer);
  EXPECT_TRUE(heard.sent.empty());
  // Setting tells its listeners, once.
  heard = dmHearChange(angleScene, [&] { return angleScene->SetVideoPlay(first); });
  EXPECT_TRUE(heard.answer);
  EXPECT_EQ(heard.sent, std::vector<int32_t>{int32_t(kOVideoSceneVideoPlayId)});
  // Setting the play that is already linked answers false and sends nothing.
  heard = dmHearChange(angleScene, [&] { return angleScene->SetVideoPlay(first); });
  EXPECT_FALSE(heard.answer);
  EXPECT_TRUE(heard.sent.empty());
  // Null is accepted and drops the link. The stream number comes from the play, so it goes back to
  // 0xFFFF.
  ASSERT_TRUE(angleScene->SetVideoPlay(nullptr));
  EXPECT_EQ(angleScene->GetStreamNumber(), 0xFFFF);
}

TEST_F(SceneBlocks, AStorySceneLastsToTheNextStorySceneOrItsPlaysEnd) {
  OScene* scene = scenes[0];
  OStoryScene* first = Keep(scene->CreateStoryScene(StoryPlay(0, 900)));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetSceneTime(), BlkFrame(0));
  // Scene A ends at 300, yet its story scene lasts the play's full 900 frames: a story scene is
  // not cut off by its main scene.
  EXPECT_EQ(first->GetDuration().GetDuration(), BlkFrame(900));
  EXPECT_EQ(first->GetEndTime(), BlkFrame(899));
  EXPECT_EQ(first->GetBlockEndStoryScene(), first);

  OStoryScene* second = Keep(scene->CreateStoryScene(StoryPlay(1000, 200)));
  ASSERT_NE(second, nullptr);
  // Switched on here so that the later check can see the change of time clear it.
  track->SetMultiplexed(true);
  // A story scene's time is its own: stored as given and untold when the
  // same. The story scene asks nothing of the track, but the stored change
  // reaches the track like any descendant's, which clears Multiplexed.
  const CTimecode unaligned = BlkFrame(1017);
  dmHeardChange heard = dmHearChange(second, [&] { return second->SetSceneTime(unaligned); });
  EXPECT_TRUE(heard.answer);
  // The icon is let go first, to be drawn again.
  EXPECT_EQ(heard.sent, (std::vector<int32_t>{int32_t(kOIconElementIconId), int32_t(kOTimecodeTimeId)}));
  heard = dmHearChange(second, [&] { return second->SetSceneTime(unaligned); });
  EXPECT_FALSE(heard.answer);
  EXPECT_TRUE(heard.sent.empty());
  EXPECT_FALSE(track->IsMultiplexedStored());
  EXPECT_EQ(scene->GetSceneTime(), BlkFrame(0));

  EXPECT_EQ(first->GetNextStoryScene(), second);
  // With a follower in the list, the length runs to the follower's start, 1017 - 0 = 1017, even
  // though the first scene's own play has only 900 frames.
  EXPECT_EQ(first->GetDuration().GetDuration(), BlkFrame(1017));
  EXPECT_EQ(second->GetNextStoryScene(), nullptr);
  // The last story scene runs to the end of its play: 1000 + 200 - 1017 = 183 frames.
  EXPECT_EQ(second->GetDuration().GetDuration(), BlkFrame(183));
  // Two story scenes of one stream: the first in list order is found.
  EXPECT_EQ(scene->GetStoryScene(1), first);
  EXPECT_EQ(scene->GetStoryBlockEndScene(), scene);
  EXPECT_EQ(first->GetBlockEndStoryScene(), first);
}

TEST_F(SceneBlocks, AStorySceneShowsItsTimeAndTakesItAsGiven) {
  OStoryScene* storyScene = Keep(scenes[1]->CreateStoryScene(StoryPlay(300, 300)));
  ASSERT_NE(storyScene, nullptr);
  dmRowRecorder rows;
  storyScene->AddPropertyEntry(&rows);
  ASSERT_FALSE(rows.rows.empty());
  // Only the last row is compared, so rows added ahead of the time row do not upset this test.
  EXPECT_EQ(rows.rows.back(), (dmRowRecorder::Row{storyScene, kOTimecodeTimeId, PropertyKind("time")}));
  EXPECT_TRUE(storyScene->CanModify(nullptr, kOTimecodeTimeId));
  EXPECT_TRUE(storyScene->CanModify(nullptr, kOVideoSceneVideoPlayId));
  CTimecode time = BlkFrame(333);
  // 333 is neither the start of the play nor that of a main scene, so reading it back shows that
  // the time was not moved to either.
  ASSERT_TRUE(storyScene->SetPropertyValue(nullptr, kOTimecodeTimeId, &time));
  CTimecode shown;
  ASSERT_TRUE(storyScene->GetPropertyValue(nullptr, kOTimecodeTimeId, &shown));
  EXPECT_EQ(shown, BlkFrame(333));
  // The main scene stays where it was.
  EXPECT_EQ(scenes[1]->GetSceneTime(), BlkFrame(300));
}

TEST_F(SceneBlocks, ASceneHoldsStoryScenesOrAngleScenes) {
  struct Case {
    const char* what;
    bool storyFirst;
  };
  const Case cases[] = {{"a story scene refuses angle scenes", true},
                        {"an angle scene refuses story scenes", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round adds a scene of its own in a different place: 150 cuts A in half and 450 cuts B.
    // Either way the new scene lasts 150 frames, which the plays below fill exactly.
    OScene* scene = Keep(dmAddScene(track, BlkFrame(c.storyFirst ? 150 : 450), u"Held"));
    const int32_t start = c.storyFirst ? 150 : 450;
    OStoryPlay* storyPlay = StoryPlay(start, 150);
    BlkAnglePlay* anglePlay = AnglePlay(1, start, 150);
    // Captures messages from here on, to show that a refusal is silent: the caller gets null and
    // nothing else.
    dmMessageCapture capture;
    if (c.storyFirst) {
      ASSERT_NE(Keep(scene->CreateStoryScene(storyPlay)), nullptr);
      EXPECT_EQ(scene->CreateAngleScene(anglePlay), nullptr);
    } else {
      ASSERT_NE(Keep(scene->CreateAngleScene(anglePlay)), nullptr);
      EXPECT_EQ(scene->CreateStoryScene(storyPlay), nullptr);
    }
    EXPECT_EQ(scene->HasStoryScenes(), c.storyFirst);
    EXPECT_EQ(scene->HasAngleScenes(), !c.storyFirst);
    EXPECT_TRUE(capture.messages.empty());
  }
}

TEST_F(SceneBlocks, LookUpsByStreamNumberAndRemovals) {
  OScene* scene = scenes[0];
  BothAngles(scene, 300);
  // An angle play ending before the scene's end gets no angle scene.
  dmMessageCapture capture;
  // Scene B ends at 600, while a play from 300 with 299 frames stops at 599, one frame short.
  EXPECT_EQ(scenes[1]->CreateAngleScene(AnglePlay(1, 300, 299)), nullptr);
  EXPECT_TRUE(capture.messages.empty());
  EXPECT_FALSE(scenes[1]->HasAngleScenes());

  EXPECT_EQ(scene->GetAngleScene(3), nullptr);
  EXPECT_EQ(scene->GetAnglePlay(3), nullptr);
  EXPECT_EQ(scene->GetStoryScene(1), nullptr);
  OAnglePlay* second = scene->GetAnglePlay(2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(scene->GetFirstVideoPlay(), scene->GetAnglePlay(1));
  EXPECT_FALSE(scene->RemoveAngleSceneOfStream(3));
  // A null play matches no angle scene, so the call answers false and removes nothing.
  EXPECT_FALSE(scene->RemoveAngleSceneOfPlay(nullptr));
  EXPECT_TRUE(scene->RemoveAngleSceneOfPlay(second));
  EXPECT_EQ(scene->GetAngleScene(2), nullptr);
  EXPECT_TRUE(scene->RemoveAngleSceneOfStream(1));
  EXPECT_FALSE(scene->HasAngleScenes());
  EXPECT_EQ(scene->GetFirstVideoPlay(), nullptr);
}

TEST_F(SceneBlocks, TheAngleBlockEndsWhereTheFirstPlayStopsFillingScenes) {
  struct Case {
    int32_t length;
    int32_t endScene;
  };
  // Scenes end at 300, 600 and 900, and a scene counts only when the play fills it whole. 599
  // frames therefore still end the block at A (index 0), 600 reach B and 900 reach C.
  const Case cases[] = {{300, 0}, {301, 0}, {599, 0}, {600, 1}, {900, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    OScene* scene = scenes[0];
    BlkAnglePlay* play = AnglePlay(1, 0, c.length);
    // Only A gets an angle scene. B and C have none, so the block's end must follow from how far
    // the play reaches.
    OAngleScene* angleScene = Keep(scene->CreateAngleScene(play));
    ASSERT_NE(angleScene, nullptr);
    EXPECT_EQ(scene->GetAngleBlockEndScene(), scenes[c.endScene]);
    // Only the main scene's own angle scene of that stream is found there.
    EXPECT_EQ(angleScene->GetBlockEndAngleScene(), c.endScene == 0 ? angleScene : nullptr);
    // Scene and play both go, so that the next length starts with no angle scene in A and no older
    // play at frame 0.
    ASSERT_TRUE(scene->RemoveAngleScene(angleScene));
    angles[0]->Remove(play, false);
  }
  EXPECT_EQ(scenes[0]->GetAngleBlockEndScene(), nullptr);
}

TEST_F(SceneBlocks, SeamlessIsRefusedWhileAnAngleLacksAPlayOrCarriesData) {
  struct Case {
    const char* what;
    int32_t playsInScene;
    bool secondCarriesData;
    bool passes;
    bool message;
  };
  const Case cases[] = {
      {"an angle without a play", 1, false, false, false},
      {"an angle with its own streams' data", 2, true, false, true},
      {"every angle with a bare play", 2, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The new scene runs from 150 to scene B at 300, so the plays of 150 frames fill it. The track
    // has two angle streams, and a row with one play leaves angle 2 empty.
    OScene* scene = Keep(dmAddScene(track, BlkFrame(150), u"Typed"));
    for (int32_t angle = 1; angle <= c.playsInScene; ++angle) {
      BlkAnglePlay* play = AnglePlay(angle, 150, 150);
      play->carriesData = angle == 2 && c.secondCarriesData;
      ASSERT_NE(Keep(scene->CreateAngleScene(play)), nullptr);
    }
    // Towards Non-seamless nothing is checked.
    dmHeardChange heard = dmHearChange(scene, [&] { return scene->SetAngleType(1, true); });
    EXPECT_TRUE(heard.answer);
    EXPECT_TRUE(heard.texts.empty());
    // Type 0 is the checked direction. Starting from type 1 makes a refusal visible, because the
    // scene then keeps 1.
    heard = dmHearChange(scene, [&] { return scene->SetAngleType(0, true); });
    EXPECT_EQ(heard.answer, c.passes);
    EXPECT_EQ(scene->GetAngleType(), c.passes ? 0 : 1);
    // Both failing rows are refused, but only carried data is explained by a message; a missing
    // play is refused without one.
    if (c.message) {
      EXPECT_EQ(heard.texts, std::vector<std::string>{"The angle contains audio, subpic or highlight data. "
                                                      "Remove them before change the angle type."});
    } else {
      EXPECT_TRUE(heard.texts.empty());
    }
    ASSERT_TRUE(track->GetSceneList()->Remove(scene, false));
  }
}

TEST_F(SceneBlocks, TheAngleTypeSpreadsOverTheBlock) {
  // One pair of angle plays spans A and B; C has a pair of its own.
  for (int32_t angle : {1, 2}) {
    // The same play serves the angle scenes of both A and B, and this sharing is what joins the
    // two into a block.
    BlkAnglePlay* play = AnglePlay(angle, 0, 600);
    for (OScene* scene : {scenes[0], scenes[1]}) ASSERT_NE(Keep(scene->CreateAngleScene(play)), nullptr);
  }
  // C gets plays of its own from 600 on, so the block stops at B although C follows without a gap.
  for (int32_t angle : {1, 2})
    ASSERT_NE(Keep(scenes[2]->CreateAngleScene(AnglePlay(angle, 600, 300))), nullptr);
  EXPECT_EQ(scenes[0]->GetNextSceneOfBlock(), scenes[1]);
  EXPECT_EQ(scenes[1]->GetPreviousSceneOfBlock(), scenes[0]);
  EXPECT_EQ(scenes[1]->GetNextSceneOfBlock(), nullptr);
  EXPECT_EQ(scenes[0]->GetAngleBlockEndScene(), scenes[1]);

  track->SetMultiplexed(true);
  // Called on the second scene of the block, so the change has to travel backwards to A as well,
  // while C keeps its type.
  ASSERT_TRUE(scenes[1]->SetAngleType(1, true));
  EXPECT_EQ(scenes[0]->GetAngleType(), 1);
  EXPECT_EQ(scenes[2]->GetAngleType(), 0);
  EXPECT_FALSE(track->IsMultiplexedStored());
  // Without validation the block is left alone.
  ASSERT_TRUE(scenes[0]->SetAngleType(0, false));
  EXPECT_EQ(scenes[1]->GetAngleType(), 1);
}

TEST_F(SceneBlocks, AnglePlaysOfASceneStartTogetherWithoutRecursing) {
  BothAngles(scenes[0], 300);
  // These plays came from AnglePlay, so the cast succeeds and gives access to the callback.
  auto* leader = dynamic_cast<BlkAnglePlay*>(scenes[0]->GetAnglePlay(1));
  auto* follower = dynamic_cast<BlkAnglePlay*>(scenes[0]->GetAnglePlay(2));
  ASSERT_NE(leader, nullptr);
  ASSERT_NE(follower, nullptr);
  // Written straight into the member, which leaves the two plays apart: the leader at 30, the
  // follower still at 0.
  dmPokeMember(leader, kOPlayStartTimeToVideoId, BlkFrame(30));
  // A call that arrives during the walk returns at once: the follower's
  // call for another start changes nothing.
  OPlayReference* stray = Play(angles[0], kOAnglePlayClassId, 700, 10);
  int32_t calls = 0;
  follower->onStart = [&] {
    ++calls;
    scenes[0]->SyncAnglePlayStarts(stray);
  };
  scenes[0]->SyncAnglePlayStarts(leader);
  // One call means the nested request did not start a walk of its own. Had it done so, the
  // follower would have been set again, towards the stray play's 700.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(leader->GetStartTimeToVideo(), BlkFrame(30));
  EXPECT_EQ(follower->GetStartTimeToVideo(), BlkFrame(30));
  // The callback refers to locals of this test, so it is emptied before they are gone.
  follower->onStart = nullptr;
}

TEST_F(SceneBlocks, RelinkingTakesThePlayOfEachAnglesStream) {
  OScene* scene = scenes[1];
  // The plays run from 0 to 900, so they cover scene B without starting at its 300. Relinking must
  // find the play that covers the scene's time, not one that starts there.
  BothAngles(scene, 900);
  OAngleScene* firstScene = scene->GetAngleScene(1);
  OAngleScene* secondScene = scene->GetAngleScene(2);
  ASSERT_NE(firstScene, nullptr);
  ASSERT_NE(secondScene, nullptr);
  ooObj* firstPlay = firstScene->GetVideoPlay();
  ooObj* secondPlay = secondScene->GetVideoPlay();
  // As pasted: the links point at other plays, or at none.
  firstScene->LinkObject(secondPlay, kOVideoSceneVideoPlayId, 0);
  secondScene->LinkObject(nullptr, kOVideoSceneVideoPlayId, 0);
  // The first scene now points at the other angle's play and the second at none, so neither link
  // can be what leads back to the right play.
  firstScene->RelinkVideoPlay();
  secondScene->RelinkVideoPlay();
  EXPECT_EQ(firstScene->GetVideoPlay(), firstPlay);
  EXPECT_EQ(secondScene->GetVideoPlay(), secondPlay);
  // A stream with no play at the scene's time leaves the link empty.
  angles[1]->Remove(dynamic_cast<OPlayReference*>(secondPlay), false);
  secondScene->RelinkVideoPlay();
  EXPECT_EQ(secondScene->GetVideoPlay(), nullptr);
}

// A scene with a story scene of story 2 only: relinked, it keeps story 2,
// though its place in the list is the first.
TEST_F(SceneBlocks, RelinkingKeepsTheStoryOfAStoryScene) {
  OStory* second = Keep(dmAddStory(track, 2));
  // A decoy: story 1 has a play at the same time. Relinking by list position would take index 0
  // for story 1 and pick this one.
  StoryPlay(300, 300);
  OPlayReference* secondPlay = Play(second, kOStoryPlayClassId, 300, 300);
  OStoryScene* storyScene = Keep(scenes[1]->CreateStoryScene(secondPlay));
  ASSERT_NE(storyScene, nullptr);
  // The test proves something only if the list position and the story number disagree, so that is
  // asserted first.
  ASSERT_EQ(scenes[1]->GetStorySceneList()->IndexOf(storyScene), 0);
  storyScene->RelinkVideoPlay();
  EXPECT_EQ(storyScene->GetVideoPlay(), secondPlay);
  EXPECT_EQ(storyScene->GetStreamNumber(), 2);
}

TEST_F(SceneBlocks, ATrackWithAngleScenesReadsBack) {
  for (int32_t angle : {1, 2}) {
    // These are plain plays made by class id, not the test's subclass, and one play serves both A
    // and B, so the sharing can be checked after reading back.
    OPlayReference* play = Play(angles[angle - 1], kOAnglePlayClassId, 0, 600);
    for (OScene* scene : {scenes[0], scenes[1]}) ASSERT_NE(Keep(scene->CreateAngleScene(play)), nullptr);
  }
  // With validation on, the type spreads over the block, which is why B is expected to read back
  // with type 1 too.
  ASSERT_TRUE(scenes[0]->SetAngleType(1, true));
  OStoryScene* storyScene = Keep(scenes[2]->CreateStoryScene(StoryPlay(600, 300)));
  ASSERT_NE(storyScene, nullptr);
  // 611 differs from the play's start at 600, so the value read back can only be the story scene's
  // own stored time.
  ASSERT_TRUE(storyScene->SetSceneTime(BlkFrame(611)));
  // Only the id is carried over. The fixture's pointers belong to the objects from before
  // reopening and are not used after it.
  const int32_t trackId = track->GetObjectID();

  ASSERT_NE(Reopen(), nullptr);
  TZuzSwizzler<ooObj> read(ooObj::FindObject(database.Get(), kOVideoTrackClassId, trackId, false));
  auto* reopened = dynamic_cast<OVideoTrack*>(read.Get());
  ASSERT_NE(reopened, nullptr);
  ASSERT_EQ(reopened->GetSceneCount(), 3);
  OScene* first = reopened->GetScene(1);
  OScene* second = reopened->GetScene(2);
  OScene* third = reopened->GetScene(3);
  for (OScene* scene : {first, second}) {
    EXPECT_EQ(scene->GetAngleType(), 1);
    for (int32_t angle : {1, 2}) {
      SCOPED_TRACE(angle);
      OAngleScene* angleScene = scene->GetAngleScene(angle);
      ASSERT_NE(angleScene, nullptr);
      EXPECT_EQ(angleScene->GetMainScene(), scene);
      // The link must lead to the very play object found in the reopened track's stream, not to a
      // second copy of it.
      EXPECT_EQ(angleScene->GetVideoPlay(), reopened->GetAngle(angle)->GetFirstPlay());
    }
  }
  // Scenes A and B still share one play after reading, and the block's end checked next depends on
  // that play reaching to 600.
  EXPECT_EQ(first->GetAnglePlay(1), second->GetAnglePlay(1));
  EXPECT_EQ(first->GetAngleBlockEndScene(), second);
  EXPECT_EQ(dmNameOf(second->GetAngleScene(2)), MString(u"B-a2"));
  OStoryScene* readStory = third->GetStoryScene(1);
  ASSERT_NE(readStory, nullptr);
  EXPECT_EQ(readStory->GetSceneTime(), BlkFrame(611));
  EXPECT_EQ(readStory->GetVideoPlay(), reopened->GetStory(1)->GetFirstPlay());
  EXPECT_FALSE(third->HasAngleScenes());
}

}  // namespace
