// Story and angle streams: the plays they admit and where an admitted play
// starts, the story and angle scenes laid into the scenes a play covers,
// angle plays kept on the scene grid, and the plays' own streams numbered
// like the track's.
#include "dmAssetTest.h"
#include "dmListReads.h"
#include "dmTestProject.h"
#include "dmTrackBuilders.h"

#include "OScene.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "OTrackDataStream.h"

#include "OPlayReference.h"
#include "OTimecode.h"
#include "ooList.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Checks story and angle plays against a fixed grid of three scenes, 300 frames each, on a
// 900-frame video track. Plays take one of two paths: Loose makes a play outside any stream for
// CheckPlay to judge, while Added puts one in a stream and announces it with PlayAdded, which lays
// story or angle scenes into the track's scenes. The tests then follow what hangs on those plays:
// their audio, sub-picture and highlight streams, the scene they are found in, and what remains
// after a removal. Times are frame counts at 30 frames a second, so scene borders are multiples of
// 300.
CTimecode SaFrame(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }

class StoryAngleStreams : public dmAssetTest {
 protected:
  // A video track whose main play lasts 900 frames, with scenes Scn1,
  // Scn2 and Scn3 at 0, 300 and 600 (each 300 frames long), angle
  // stream 1 and story streams 1 and 2.
  void SetUp() override {
    // The base goes first, as the lines below need the database it provides.
    dmAssetTest::SetUp();
    track = dmNewVideoTrack(database.Get(), u"Feature", [this](auto* made) { return Keep(made); });
    OPlayReference* main = Keep(dmAddPlay(track->GetMainVideoStream(), kOMainVideoPlayClassId, SaFrame(0)));
    // The main play's length is what ends the third scene, at frame 900; the first two end where
    // the next one starts.
    dmPokeMember(main, kOPlayDurationId, SaFrame(900));
    for (int32_t i = 0; i < 3; ++i)
      scenes.push_back(
          Keep(dmAddScene(track, SaFrame(300 * i), u"Scn" + std::u16string(1, char16_t(u'1' + i)))));
    angle = Keep(dmAddAngle(track, 1));
    stories = {Keep(dmAddStory(track, 1)), Keep(dmAddStory(track, 2))};
  }
  // A place-holder video of that many frames.
  OVideo* Video(int32_t frames) {
    // The record and the place-holder mark stand in for a real file: the tests need only the
    // video's length.
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    root->AddData(video);
    CDuration record;
    record.SetFrameType(kFrameType30);
    record.SetStartTime(SaFrame(0));
    record.SetDuration(SaFrame(frames));
    video->SetDurationRecord(record);
    video->SetPlaceHolder(true, false);
    return video;
  }
  // A play of the class, not yet in a stream, at the start on the data.
  OPlayReference* Loose(int32_t classId, int32_t start, ooObj* data) {
    auto* play = Keep(dynamic_cast<OPlayReference*>(ooObj::CreateHeld(classId)));
    // The play goes into the database before it is given data or a start, but into no stream, so
    // CheckPlay meets it as a candidate.
    ooObj::InsertIntoDatabase(database.Get(), play);
    if (data) play->SetData(data, false);
    dmPokeMember(play, kOPlayStartTimeToVideoId, SaFrame(start));
    return play;
  }
  // A play added to the stream at the start, announced as the stream's
  // own operations announce it.
  OPlayReference* Added(ODataStream* stream, int32_t classId, int32_t start, int32_t frames) {
    OPlayReference* play = Keep(dmAddPlay(stream, classId, SaFrame(start), Video(frames)));
    // The length is poked in before PlayAdded, so that the stream meets the play with its full
    // length when it lays the scenes.
    dmPokeMember(play, kOPlayDurationId, SaFrame(frames));
    stream->PlayAdded(play);
    return play;
  }

  OVideoTrack* track = nullptr;
  // Index i is the scene that starts at frame 300 x i, so scenes[1] is Scn2.
  std::vector<OScene*> scenes;
  OAngle* angle = nullptr;
  // The index is one below the stream number: stories[0] is story stream 1 and stories[1] is
  // number 2.
  std::vector<OStory*> stories;
};

TEST_F(StoryAngleStreams, RefusalsNameTheFaultAndLeaveTheStreamAlone) {
  // These two plays set up the conflicts: Scn1 now has an angle and Scn2 a story, while Scn3 stays
  // free for the rows about length and class.
  Added(angle, kOAnglePlayClassId, 0, 300);
  Added(stories[0], kOStoryPlayClassId, 300, 300);
  struct Case {
    const char* what;
    bool story;
    int32_t classId;
    int32_t start;
    int32_t frames;
    // Takes the three scenes off the track for the length of the row.
    bool withoutScenes;
    const char* message;
  };
  // A start inside a scene counts for that scene: 10 and 20 fall in Scn1, 310 in Scn2. The same
  // text is used whether a story meets angles or an angle meets stories. At 600 the angle's 299
  // frames are one short of the scene's 300. A null message means the play is refused without a
  // word.
  const Case cases[] = {
      {"a story where the track has no scene", true, kOStoryPlayClassId, 0, 300, true, "There is no scene."},
      {"an angle where the track has no scene", false, kOAnglePlayClassId, 0, 300, true,
       "There is no scene."},
      {"a story on a scene with angles", true, kOStoryPlayClassId, 10, 300, false,
       "Scene(Scn1) has story stream already."},
      {"an angle on a scene with stories", false, kOAnglePlayClassId, 310, 300, false,
       "Scene(Scn2) has story stream already."},
      {"an angle shorter than its scene", false, kOAnglePlayClassId, 600, 299, false,
       "Video for angle is too short to fill scene."},
      {"a second angle in the scene", false, kOAnglePlayClassId, 20, 300, false,
       "The angle video already exist,please remove first."},
      {"a play of another class", false, kOMainVideoPlayClassId, 600, 300, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ODataStream* stream = c.story ? static_cast<ODataStream*>(stories[1]) : angle;
    // Each scene is held here before it leaves the list, so that it still exists when it is put
    // back at the end of the row.
    std::vector<TZuzSwizzler<OScene>> taken;
    if (c.withoutScenes)
      for (OScene* scene : scenes) {
        taken.emplace_back(scene);
        track->GetSceneList()->Remove(scene, false);
      }
    const int32_t before = stream->GetPlayCount();
    OPlayReference* play = Loose(c.classId, c.start, Video(c.frames));
    // The capture starts after the play is made, so only what CheckPlay sends is counted.
    dmMessageCapture messages;
    EXPECT_FALSE(stream->CheckPlay(play));
    // An admitted play is moved to its scene's start; a refused one must keep the start it came
    // with.
    EXPECT_EQ(play->GetStartTimeToVideo().GetTotalFrame(), SaFrame(c.start).GetTotalFrame());
    EXPECT_EQ(stream->GetPlayCount(), before);
    if (c.message) {
      // One message must be there before the first is read.
      ASSERT_EQ(messages.messages.size(), 1u);
      EXPECT_EQ(messages.messages[0].text, c.message);
      EXPECT_EQ(messages.messages[0].sender, static_cast<const void*>(stream));
    } else {
      EXPECT_TRUE(messages.messages.empty());
    }
    // The scenes go back for the rows that follow, which need the grid whole.
    for (const TZuzSwizzler<OScene>& scene : taken) track->GetSceneList()->Add(scene.Get(), true);
  }
}

TEST_F(StoryAngleStreams, AnAdmittedPlayStartsAtItsScene) {
  struct Case {
    const char* what;
    ODataStream* stream;
    int32_t classId;
  };
  const Case cases[] = {
      {"an angle", angle, kOAnglePlayClassId},
      {"a story", stories[0], kOStoryPlayClassId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Frame 450 is in the middle of Scn2, and 400 frames are enough for its 300, so the play is
    // admitted and moved back to 300.
    OPlayReference* play = Loose(c.classId, 450, Video(400));
    dmMessageCapture messages;
    // CheckPlay moves the play but lays no scenes. Otherwise the angle of the first row would
    // stand in the way of the story in the second, which uses the same scene.
    EXPECT_TRUE(c.stream->CheckPlay(play));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(play->GetStartTimeToVideo().GetTotalFrame(), SaFrame(300).GetTotalFrame());
  }
}

// Each scene is compared with the data on its own: 400 frames outlast one
// scene of 300, not two.
TEST_F(StoryAngleStreams, PlaysLayTheirScenesIntoTheScenesTheyCover) {
  struct Case {
    const char* what;
    bool story;
    int32_t frames;
    std::vector<std::string> named;
  };
  // A story goes into each following scene as long as its data is longer than that scene: 301
  // frames outlast 300 in all three, while exactly 300 stop at the first. An angle needs full
  // cover: 600 frames fill two scenes and 450 only one. The names end in the stream number, 2 for
  // stories[1] and 1 for the angle.
  const Case cases[] = {
      {"a story outlasting every scene", true, 301, {"Scn1-a2", "Scn2-a2", "Scn3-a2"}},
      {"a story as long as its scene", true, 300, {"Scn1-a2"}},
      {"an angle over two scenes", false, 600, {"Scn1-a1", "Scn2-a1"}},
      {"an angle filling one scene", false, 450, {"Scn1-a1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cast gives both branches one type, since a story and an angle pointer would not convert
    // to each other.
    ODataStream* stream = c.story ? static_cast<ODataStream*>(stories[1]) : angle;
    OPlayReference* play = Added(stream, c.story ? kOStoryPlayClassId : kOAnglePlayClassId, 0, c.frames);
    std::vector<std::string> named;
    for (OScene* scene : scenes) {
      ooList* list = c.story ? scene->GetStorySceneList() : scene->GetAngleSceneList();
      for (int32_t i = 0; i < dmCount(list); ++i) {
        auto* made = dmAt<OVideoScene>(list, i);
        // Every scene laid must point back to the one play that caused it.
        EXPECT_EQ(made->GetVideoPlay(), play);
        named.push_back(dmNameOf(made).ToUtf8());
        // The name is given up with the scene, for the next case.
        made->SetName(u"taken", true, false);
      }
      while (dmCount(list) > 0) list->Remove(dmAt<ooObj>(list, 0), false);
    }
    EXPECT_EQ(named, c.named);
    // The play leaves its stream as well, so the next row starts with clean lists and an empty
    // stream.
    stream->Remove(play, false);
  }
}

TEST_F(StoryAngleStreams, AnglePlaysKeepToTheSceneGrid) {
  // The play covers frames 0 to 599, so the start of Scn2 at 300 falls in its middle.
  OPlayReference* spanning = Added(angle, kOAnglePlayClassId, 0, 600);
  ASSERT_NE(scenes[1]->GetAngleScene(1), nullptr);
  // A boundary inside the play: the play stays whole and its own
  // sub-picture streams hear of the scene.
  OAngleScene* inside = scenes[1]->GetAngleScene(1);
  auto* alternative = dynamic_cast<OAlternativeVideoPlay*>(spanning);
  ASSERT_NE(alternative->CreateSubPicStream(1), nullptr);
  angle->UpdateForScene(scenes[1]);
  EXPECT_EQ(spanning->GetStartTimeToVideo().GetTotalFrame(), SaFrame(0).GetTotalFrame());
  EXPECT_EQ(spanning->GetDurationRecord().GetDuration().GetTotalFrame(), SaFrame(600).GetTotalFrame());
  // It is the same object as before, so the update left the angle scene in place and did not make
  // a new one.
  EXPECT_EQ(scenes[1]->GetAngleScene(1), inside);

  // A scene the angle leaves empty: the play before ends a frame ahead.
  scenes[1]->GetAngleSceneList()->Remove(inside, false);
  angle->UpdateForScene(scenes[1]);
  EXPECT_EQ(spanning->GetEndTimeToVideo().GetTotalFrame(), SaFrame(299).GetTotalFrame());
}

TEST_F(StoryAngleStreams, EveryPlayCarriesTheTrackStreamNumbers) {
  std::vector<OAlternativeVideoPlay*> plays;
  // The two stories share Scn1 and the angles lie on Scn2 and Scn3, so no scene holds both kinds.
  for (auto [stream, classId, start] :
       {std::tuple<ODataStream*, int32_t, int32_t>{stories[0], kOStoryPlayClassId, 0},
        {stories[1], kOStoryPlayClassId, 0},
        {angle, kOAnglePlayClassId, 300},
        {angle, kOAnglePlayClassId, 600}})
    plays.push_back(dynamic_cast<OAlternativeVideoPlay*>(Added(stream, classId, start, 300)));
  std::vector<OAlternativeVideo*> streams = {stories[0], stories[1], angle};
  for (OAlternativeVideo* stream : streams) {
    // The numbers are given to the streams after the plays were added, so this shows that they
    // reach plays already there.
    stream->AddAudioStreamNumber(1);
    stream->AddAudioStreamNumber(2);
    stream->AddSubPicStreamNumber(1);
    stream->CreateHighlightStreams();
  }
  for (OAlternativeVideoPlay* play : plays) {
    EXPECT_NE(play->GetAudioStream(1), nullptr);
    EXPECT_NE(play->GetAudioStream(2), nullptr);
    EXPECT_NE(play->GetSubPicStream(1), nullptr);
    EXPECT_TRUE(play->HasHighlightStream());
  }
  for (OAlternativeVideo* stream : streams) {
    stream->RemoveHighlightStreams();
    stream->RemoveAudioStreamNumber(1);
  }
  for (OAlternativeVideoPlay* play : plays) {
    EXPECT_FALSE(play->HasHighlightStream());
    // Only number 1 was taken away, so audio number 2 remains, and the sub-picture stream is
    // untouched until the next loop.
    EXPECT_EQ(play->GetAudioStreamCount(), 1);
    EXPECT_EQ(play->GetSubPicStreamCount(), 1);
  }
  for (OAlternativeVideo* stream : streams) stream->RemoveSubPicStreamNumber(1);
  for (OAlternativeVideoPlay* play : plays) EXPECT_EQ(play->GetSubPicStreamCount(), 0);
}

TEST_F(StoryAngleStreams, StoriesGiveNoValidDurationAndLeaveOnlyThroughAVideoTrack) {
  CDuration span;
  EXPECT_FALSE(stories[0]->GetValidDuration(span));
  // This story belongs to no track, so it has nothing to be taken out of and answers false. A
  // story on the track answers true in the removal test further down.
  auto* loose = Keep(dynamic_cast<OStory*>(ooObj::CreateHeld(kOStoryClassId)));
  EXPECT_FALSE(loose->RemoveThisSelf());
}

TEST_F(StoryAngleStreams, TheTrackStreamsReachEveryStoryAndAnglePlay) {
  std::vector<OAlternativeVideoPlay*> plays;
  // All three plays start on Scn1, although CheckPlay would refuse a story beside an angle. Added
  // does not ask it, and the scenes play no part in this test.
  for (auto [stream, classId] : {std::pair<ODataStream*, int32_t>{stories[0], kOStoryPlayClassId},
                                 {stories[1], kOStoryPlayClassId},
                                 {angle, kOAnglePlayClassId}})
    plays.push_back(dynamic_cast<OAlternativeVideoPlay*>(Added(stream, classId, 0, 300)));
  // The stream is first put on the track and then announced; the plays get their own stream of
  // that number.
  for (int16_t number : {1, 2}) track->OnAudioStreamAdded(Keep(dmAddAudioStream(track, number)));
  track->OnSubPicStreamAdded(Keep(dmAddSubPicStream(track, 1)));
  for (OAlternativeVideoPlay* play : plays) {
    EXPECT_EQ(play->GetAudioStreamCount(), 2);
    EXPECT_EQ(play->GetSubPicStreamCount(), 1);
  }
  // Number 1 of one angle play leaves the whole track.
  auto* own = dynamic_cast<OAudioStream*>(plays[2]->GetAudioStream(1));
  ASSERT_NE(own, nullptr);
  // The stream handed over belongs to a play, not to the track's own list. Its number decides:
  // number 1 goes from the track and from each of the three plays, and number 2 stays.
  EXPECT_TRUE(track->RemoveAudioStream(own));
  EXPECT_EQ(track->GetAudioStreamCount(), 1);
  for (OAlternativeVideoPlay* play : plays) EXPECT_EQ(play->GetAudioStreamCount(), 1);
}

TEST_F(StoryAngleStreams, AnAnglePlayHasItsOwnHighlightsOnlyOutsideSeamlessScenes) {
  auto* play = dynamic_cast<OAlternativeVideoPlay*>(Added(angle, kOAnglePlayClassId, 0, 300));
  auto* storyPlay = dynamic_cast<OAlternativeVideoPlay*>(Added(stories[0], kOStoryPlayClassId, 300, 300));
  OHighlightStream* shared = dmReachHighlightStream(track);
  for (OAlternativeVideoPlay* each : {play, storyPlay}) {
    // The play gets a sub-picture stream and must then have a highlight stream too, or there would
    // be nothing of its own to choose below.
    ASSERT_NE(each->CreateSubPicStream(1), nullptr);
    ASSERT_TRUE(each->HasHighlightStream());
  }
  ASSERT_NE(shared, nullptr);
  // Type 0 is the seamless case, where the angle play uses the track's highlights; type 1 below is
  // non-seamless and switches it to its own. The story play gets its own stream.
  scenes[0]->SetAngleType(0, false);
  EXPECT_EQ(track->GetHighlightStreamFor(play), shared);
  scenes[0]->SetAngleType(1, false);
  EXPECT_EQ(track->GetHighlightStreamFor(play), play->GetHighlightStream());
  EXPECT_EQ(track->GetHighlightStreamFor(storyPlay), storyPlay->GetHighlightStream());
  // Rules out that the comparisons above matched two nulls.
  EXPECT_NE(play->GetHighlightStream(), nullptr);
}

TEST_F(StoryAngleStreams, AnAlternativePlayIsFoundInTheLastSceneItCovers) {
  OPlayReference* play = Added(angle, kOAnglePlayClassId, 0, 600);
  OPlayReference* storyPlay = Added(stories[0], kOStoryPlayClassId, 600, 300);
  // The angle play covers Scn1 and Scn2, and the later of them is the answer.
  EXPECT_EQ(track->FindSceneOfAlternativePlay(play), scenes[1]);
  EXPECT_EQ(track->FindSceneOfAlternativePlay(storyPlay), scenes[2]);
  EXPECT_EQ(track->FindSceneOfAlternativePlay(nullptr), nullptr);
}

TEST_F(StoryAngleStreams, RemovingAPlayOrAStoryTakesOnlyItsOwnScenes) {
  OPlayReference* first = Added(angle, kOAnglePlayClassId, 0, 600);
  OPlayReference* second = Added(angle, kOAnglePlayClassId, 600, 300);
  // Removing the first play clears the angle scenes of both scenes it covered, while the one in
  // Scn3, which belongs to the second play of the same stream, stays.
  angle->RemovePlay(first);
  EXPECT_FALSE(scenes[0]->HasAngleScenes());
  EXPECT_FALSE(scenes[1]->HasAngleScenes());
  ASSERT_NE(scenes[2]->GetAngleScene(1), nullptr);
  EXPECT_EQ(scenes[2]->GetAngleScene(1)->GetVideoPlay(), second);

  OStory* third = Keep(dmAddStory(track, 3));
  EXPECT_TRUE(stories[1]->RemoveThisSelf());
  EXPECT_EQ(dmCount(track->GetStoryList()), 2);
  // Story numbers close up after a removal: with number 2 gone, number 3 becomes 2.
  EXPECT_EQ(third->GetStreamNumber(), 2);
}

// A scene added inside an angle play of a non-seamless scene splits it and
// is non-seamless too; one past every play keeps its own type.
TEST_F(StoryAngleStreams, ASceneSplittingAnAnglePlayTakesItsAngleType) {
  Added(angle, kOAnglePlayClassId, 0, 300);
  scenes[0]->SetAngleType(1, false);
  // Scn3 is made non-seamless without an angle play in it, so the later scene at 750 shows that
  // the type comes with a split play and not from the scene before.
  scenes[2]->SetAngleType(1, false);
  OScene* inside = Keep(dmAddScene(track, SaFrame(150), u"Inside"));
  // Adding the scene to the track is not enough; this call is what gives it its angle scene and
  // type.
  track->OnSceneAdded(inside);
  ASSERT_NE(inside->GetAngleScene(1), nullptr);
  EXPECT_EQ(inside->GetAngleType(), 1);
  // Both scenes share one play, which is not cut at 150: it still ends at 299, the last of its 300
  // frames.
  EXPECT_EQ(inside->GetAnglePlay(1), scenes[0]->GetAnglePlay(1));
  EXPECT_EQ(inside->GetAnglePlay(1)->GetEndTimeToVideo().GetTotalFrame(), SaFrame(299).GetTotalFrame());
  OScene* past = Keep(dmAddScene(track, SaFrame(750), u"Past"));
  track->OnSceneAdded(past);
  EXPECT_FALSE(past->HasAngleScenes());
  EXPECT_EQ(past->GetAngleType(), 0);
}

}  // namespace
