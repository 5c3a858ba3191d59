// The track designer over a small project without a display or a player:
// a video track of three scenes with two angles, two audio and three
// sub-picture streams and a highlight stream, and a still track. What it
// follows at a time, what it broadcasts when the time moves, and what it
// lets go of when the track goes; two views sharing the track's time, the
// controller's messages, the track editor's row hooks and the
// notifications of the followed objects; its design view's maker.
#include <gtest/gtest.h>

#include "SimulationServices.h"
#include "DesignerTestRig.h"
#include "NewTrackDesigner.h"
#include "QuillmarkNavController.h"
#include "ScenarioNavController.h"
#include "SimBroadcastRecorder.h"
#include "SimTrackTest.h"

#include "OAudio.h"
#include "OHighlightPlay.h"
#include "OScene.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OStill.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "ORGBColor.h"
#include "ooDataModelFaces.h"
#include "EditViewMakers.h"
#include "SimControllerFakes.h"
#include "TrackNavController.h"
#include "OColorPalette.h"
#include "OImage.h"
#include "ooList.h"
#include "ooObj.h"

#include "BoundedWait.h"
#include "NavController.h"
#include "SimThread.h"
#include "TimeWrapper.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <memory>
#include <vector>

namespace {

// A designer whose update operations say they ran while a test records,
// that shows the selection colour and contrast of its button colour set on
// request, and whose controller is the base one.
class TdDesigner : public CNewTrackDesigner {
 public:
  using CNewTrackDesigner::mAngleNumber;
  // Answers from the flag, so a test can put the designer into the playing state without a
  // controller or a thread that really plays.
  bool IsPlaying() override { return playing; }
  int32_t GetAllowedModes() override { return kDesignerModeDesign | kDesignerModeSoftwareSimulation; }
  CQuillmarkNavController* CreateController() override { return new CQuillmarkNavController; }
  // Points the two shown-colour members at the selection colour and contrast of the present button
  // colour set. Without a set, both get null, which lets go of whatever was shown before.
  void ShowSelectionColors() {
    OButtonColor* colors = GetButtonColor();
    Hold(mShownColor, colors ? colors->GetSelectionColor() : nullptr);
    Hold(mShownContrast, colors ? colors->GetSelectionContrast() : nullptr);
  }

  // The name is noted before the base operation runs, so an update that the base calls in turn
  // stands after its caller in the list. The overrides below work the same way, except
  // UpdateColors.
  void UpdateScene() override {
    Ran("UpdateScene");
    CNewTrackDesigner::UpdateScene();
  }
  void UpdateImageStream() override {
    Ran("UpdateImageStream");
    CNewTrackDesigner::UpdateImageStream();
  }
  void UpdateVideoPlay() override {
    Ran("UpdateVideoPlay");
    CNewTrackDesigner::UpdateVideoPlay();
  }
  void ShowVideoPlayData() override {
    Ran("ShowVideoPlayData");
    CNewTrackDesigner::ShowVideoPlayData();
  }
  void UpdateAudioStreamList() override {
    Ran("UpdateAudioStreamList");
    CNewTrackDesigner::UpdateAudioStreamList();
  }
  void UpdateAudioStream() override {
    Ran("UpdateAudioStream");
    CNewTrackDesigner::UpdateAudioStream();
  }
  void UpdateAudioPlay() override {
    Ran("UpdateAudioPlay");
    CNewTrackDesigner::UpdateAudioPlay();
  }
  void ShowAudioPlayData() override {
    Ran("ShowAudioPlayData");
    CNewTrackDesigner::ShowAudioPlayData();
  }
  void UpdateSubPicStreamList() override {
    Ran("UpdateSubPicStreamList");
    CNewTrackDesigner::UpdateSubPicStreamList();
  }
  void UpdateSubPicStream() override {
    Ran("UpdateSubPicStream");
    CNewTrackDesigner::UpdateSubPicStream();
  }
  void UpdateSubPicPlay() override {
    Ran("UpdateSubPicPlay");
    CNewTrackDesigner::UpdateSubPicPlay();
  }
  void ShowSubPicPlayData() override {
    Ran("ShowSubPicPlayData");
    CNewTrackDesigner::ShowSubPicPlayData();
  }
  void UpdateHighlightStream() override {
    Ran("UpdateHighlightStream");
    CNewTrackDesigner::UpdateHighlightStream();
  }
  void UpdateHighlightPlay() override {
    Ran("UpdateHighlightPlay");
    CNewTrackDesigner::UpdateHighlightPlay();
  }
  // Only notes the call and leaves out the base operation, so the colours a test chose through
  // ShowSelectionColors stay in place when a notification asks for an update.
  void UpdateColors() override { Ran("UpdateColors"); }

  // The operations run since the last call, in order; recording stops.
  std::vector<std::string> TakeRuns() {
    // Recording has to be switched on again before each further step; what runs in between, such
    // as the preparation of the next step, is not noted. The exchange also leaves the list empty
    // for the next step.
    recording = false;
    return std::exchange(runs, {});
  }

  bool playing = false;
  // Off at first, so the many updates that SetContent and SetTime run while a test prepares its
  // state do not get into the list.
  bool recording = false;
  std::vector<std::string> runs;

 private:
  void Ran(const char* name) {
    if (recording) runs.emplace_back(name);
  }
};

// The project that the tests share. SetUp builds the track and its streams, ModelAssetsAt asks the
// data model directly for the assets at a time, and DesignerAssets asks the designer, so that the
// two answers can be compared. The designer has no content until a test calls SetContent.
class NewTrackDesigner : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    // 90 frames in scenes of 30 start the scenes at frames 0, 30 and 60. The tests lean on this:
    // frames 5 and 10 lie in scene 1, 35 to 50 in scene 2, 70 and 89 in scene 3.
    track = SceneTrack(u"Main", 90, 30);
    ASSERT_EQ(track->GetSceneCount(), 3);
    for (int16_t n = 1; n <= 2; ++n) Keep(dmAddAngle(track, n));
    // Each audio and sub-picture stream plays an asset of its own in
    // every scene, so that a move across a scene changes every play.
    for (int16_t n = 1; n <= 3; ++n) {
      // There are only two audio streams but three sub-picture streams, so the third pass has no
      // audio stream and the loop over the scenes skips its audio play. The unequal counts also
      // keep the two ranges apart in tests of the stream numbers.
      OAudioStream* audioStream = n <= 2 ? Keep(dmAddAudioStream(track, n)) : nullptr;
      OSubPicStream* subPicStream = Keep(dmAddSubPicStream(track, n));
      for (int32_t s = 0; s < 3; ++s) {
        if (audioStream)
          Play(audioStream, kOAudioPlayClassId, At(30 * s), Asset<OAudio>(kOAC3AudioClassId), Origin(),
               At(30));
        Play(subPicStream, kOSubPicPlayClassId, At(30 * s), Asset<OSubPic>(kOSubPicClassId), Origin(),
             At(30));
      }
    }
    highlights = dmReachHighlightStream(track);
    ASSERT_NE(highlights, nullptr);
    // The highlight starts at frame 30 and lasts 30 frames, so it covers the second scene alone.
    // Frames 0 and 5 therefore have no highlight play, and frame 35 has this one.
    highlight = dynamic_cast<OHighlightPlay*>(
        Play(highlights, kOHighlightPlayClassId, At(30), nullptr, At(0), At(30)));
    ASSERT_NE(highlight, nullptr);
  }

  static CTimecode Origin() { return CTimecode(1, 0, 0, 0, kFrameType30); }

  // Makes an asset of the class, adds it to the project's root and gives it a placeholder span. T
  // must fit the class id: if the object made is not a T, the result is null and nothing is added
  // to the root.
  template <class T>
  T* Asset(int32_t classId) {
    auto* asset = Keep(dynamic_cast<T*>(ooObj::CreateHeld(classId)));
    if (!asset) return nullptr;
    root->AddData(asset);
    PlaceHolderSpan(asset, kResolutionNTSC, kNonDrop);
    return asset;
  }

  // The plays' assets the data model reports at the time, as the designer
  // should hand them on: the picture of the main stream, audio stream 1,
  // sub-picture stream 1.
  struct Assets {
    ooObj* image;
    ooObj* audio;
    ooObj* subPic;
    // Compares the three pointers, so two different assets with equal content count as different,
    // and two missing assets count as equal.
    bool operator==(const Assets&) const = default;
  };
  // Reads the plays straight from the track's streams without using the designer, which makes it
  // an independent measure of what the designer follows. The track needs a main stream, an audio
  // stream 1 and a sub-picture stream 1, since the streams are used without a null check.
  Assets ModelAssetsAt(const CTimecode& time) {
    auto data = [&](ooObj* stream) -> ooObj* {
      OPlayReference* play = dynamic_cast<ODataStream*>(stream)->GetPlayAt(time);
      // A time that no play of the stream covers gives null, and the designer is expected to
      // answer null there too.
      return play ? play->GetData() : nullptr;
    };
    return {data(track->GetMainStream()), data(track->GetAudioStream(1)), data(track->GetSubPicStream(1))};
  }
  Assets DesignerAssets() {
    return {designer.GetImageAsset(), designer.GetAudioAsset(), designer.GetSubPicAsset()};
  }

  // Declared before the designer, so it is built earlier and destroyed later, and stays in place
  // for the designer's whole life.
  simtest::CNoPlayers noPlayers;
  TdDesigner designer;
  OVideoTrack* track = nullptr;
  OHighlightStream* highlights = nullptr;
  OHighlightPlay* highlight = nullptr;
};

TEST_F(NewTrackDesigner, ShowingATrackFollowsTheChainAtItsStartAndBroadcastsTheTrackLast) {
  // Frame 40 differs from the track's start, so the time of frame 0 expected below shows that the
  // track's start replaced the designer's earlier time.
  designer.SetTime(At(40), false);  // a time of the designer before the track
  CSimBroadcastRecorder heard(designer);
  EXPECT_TRUE(designer.SetContent(track));
  // The same track a second time is no change, which the result false tells the caller.
  EXPECT_FALSE(designer.SetContent(track));

  EXPECT_EQ(designer.GetContentKind(), kDesignerContentTrack);
  EXPECT_EQ(designer.GetTrack(), track);
  EXPECT_EQ(designer.GetTime(), At(0));
  EXPECT_EQ(designer.GetScene(), track->GetScene(1));
  EXPECT_EQ(designer.GetAlternativeVideoList(), track->GetAngleList());
  EXPECT_EQ(designer.GetImageStream(), track->GetMainStream());
  EXPECT_EQ(designer.GetAudioStream(), track->GetAudioStream(1));
  EXPECT_EQ(designer.GetSubPicStream(), track->GetSubPicStream(1));
  EXPECT_EQ(designer.GetHighlightStream(), highlights);
  // At frame 0 the highlight stream is followed but its play is not, because that play begins only
  // at frame 30.
  EXPECT_EQ(designer.GetHighlightPlay(false), nullptr);
  // Angle 0 stands for the main stream, while the audio and sub-picture numbers count from 1.
  EXPECT_EQ(designer.GetAngleNumber(), 0u);
  EXPECT_EQ(designer.GetAudioNumber(), 1u);
  EXPECT_EQ(designer.GetSubPicNumber(), 1u);
  EXPECT_TRUE(DesignerAssets() == ModelAssetsAt(At(0)));
  ASSERT_FALSE(heard.Messages().empty());
  // Only the last message is compared here. By the time a listener hears that the track changed,
  // the other messages of this change have already gone out.
  EXPECT_EQ(heard.Messages().back(), kMessageTrackDesignerTrackChanged);
}

TEST_F(NewTrackDesigner, TheAssetsFollowTheDataModelsPlaysAtEachTime) {
  designer.SetContent(track);
  // One frame from each scene; 89 is the last frame of the 90-frame track and so checks the upper
  // edge of the third scene.
  for (int32_t frame : {5, 45, 89}) {
    designer.SetTime(At(frame), false);
    EXPECT_TRUE(DesignerAssets() == ModelAssetsAt(At(frame))) << frame;
    EXPECT_EQ(designer.GetScene(), track->GetSceneAt(At(frame))) << frame;
  }
}

TEST_F(NewTrackDesigner, MovingAcrossASceneBroadcastsWhatChangedInOrderAndTheSameTimeNothing) {
  designer.SetContent(track);
  designer.SetTime(At(10), false);
  // Attached only after the track and the first time are set, so it hears nothing of the messages
  // from those steps.
  CSimBroadcastRecorder heard(designer);
  designer.SetTime(At(10), false);
  EXPECT_TRUE(heard.Messages().empty());

  // Into the second scene: the main video's play stays (one play for the
  // whole track); the audio and sub-picture plays, the highlight and its
  // button colour set change.
  designer.SetTime(At(35), false);
  // Keeps only the messages in the number range of the followed objects, in the order heard. Other
  // messages that a move of the time may bring do not disturb the comparison.
  std::vector<int32_t> followed;
  for (int32_t m : heard.Messages())
    if (m >= 50410 && m <= 50426) followed.push_back(m);
  EXPECT_EQ(followed, (std::vector<int32_t>{
                          kMessageTrackDesignerSceneChanged, kMessageTrackDesignerAudioPlayChanged,
                          kMessageTrackDesignerSubPicPlayChanged, kMessageTrackDesignerHighlightPlayChanged,
                          kMessageTrackDesignerButtonColorChanged}));
  EXPECT_EQ(designer.GetHighlightPlay(false), highlight);
}

TEST_F(NewTrackDesigner, EdgesOfTheChain) {
  designer.SetContent(track);
  // Past every play of the main stream: its last play is the video play.
  designer.SetTime(At(400), false);
  EXPECT_NE(designer.GetVideoPlay(), nullptr);
  EXPECT_EQ(designer.GetVideoPlay(), track->GetMainStream()->GetLastPlay());

  // A button group at or above the highlight's Total, or without a
  // highlight play, is group 0.
  designer.SetTime(At(35), false);
  ASSERT_EQ(designer.GetHighlightPlay(false), highlight);
  // Groups count from 0, so Total itself is the smallest number out of range and tests the exact
  // edge.
  designer.SetButtonGroup(int32_t(highlight->GetTotal()));
  EXPECT_EQ(designer.GetButtonGroup(), 0);
  // Frame 5 lies before the highlight, so there is no Total to compare with, and even group 1 has
  // to become 0.
  designer.SetTime(At(5), false);
  designer.SetButtonGroup(1);
  EXPECT_EQ(designer.GetButtonGroup(), 0);

  // While playing nothing changes.
  designer.playing = true;
  // The answer is true although the track stays, as the next check shows. A true result therefore
  // does not prove that the content was replaced.
  EXPECT_TRUE(designer.SetContent(nullptr));
  EXPECT_EQ(designer.GetTrack(), track);
  // Has to be switched off before the next step, since a designer that counts as playing would
  // keep its track whatever time it is given.
  designer.playing = false;

  // A time of another frame type lets go of the scene and the track.
  designer.SetTime(CTimecode(0, 0, 1, 0, kFrameType25), false);
  EXPECT_EQ(designer.GetScene(), nullptr);
  EXPECT_EQ(designer.GetTrack(), nullptr);
  EXPECT_EQ(designer.GetVideoPlay(), nullptr);
  EXPECT_EQ(designer.GetAudioStreamList(), nullptr);
}

TEST_F(NewTrackDesigner, ASceneOfAnotherTrackBringsItsTrackThenItsTime) {
  designer.SetContent(track);
  // The frame and the audio number are moved away from their first values, so the checks below can
  // tell a real reset from values that never changed.
  designer.SetTime(At(50), false);
  designer.SetAudioStreamNumber(2);
  // 60 frames in scenes of 20: scene 2 starts at frame 20, which is neither the old time of 50 nor
  // the start of the track.
  OVideoTrack* other = SceneTrack(u"Other", 60, 20);
  OScene* scene = other->GetScene(2);
  ASSERT_NE(scene, nullptr);
  designer.SetScene(scene, true);
  EXPECT_EQ(designer.GetTrack(), other);
  EXPECT_EQ(designer.GetScene(), scene);
  // The scene's own start has to win over the start of its track. If the time were set before the
  // track, showing the track would put the time back to frame 0.
  EXPECT_EQ(designer.GetTime(), scene->GetSceneTime());
  EXPECT_EQ(designer.GetAngleNumber(), 0u);
  EXPECT_EQ(designer.GetAudioNumber(), 1u);
  EXPECT_EQ(designer.GetSubPicNumber(), 1u);
}

TEST_F(NewTrackDesigner, RemovingTheShownTrackLetsGoOfEverything) {
  designer.SetContent(track);
  designer.SetTime(At(35), false);
  CSimBroadcastRecorder heard(designer);
  // Only the message is sent; the track itself is not removed. The designer therefore has to let
  // go because of the notification alone, without finding the project changed.
  track->Notify(kooMessageTrashed, 0, 0);
  EXPECT_EQ(designer.GetTrack(), nullptr);
  EXPECT_EQ(designer.GetScene(), nullptr);
  EXPECT_EQ(designer.GetImageStream(), nullptr);
  EXPECT_EQ(designer.GetVideoPlay(), nullptr);
  EXPECT_EQ(designer.GetAudioStream(), nullptr);
  EXPECT_EQ(designer.GetSubPicPlay(), nullptr);
  EXPECT_EQ(designer.GetHighlightPlay(false), nullptr);
  const std::vector<int32_t> messages = heard.Messages();
  // Looks for the message anywhere in the list, so its place among the messages of the chain is
  // left open.
  EXPECT_NE(std::find(messages.begin(), messages.end(), kMessageDesignerObjectShown), messages.end());
}

TEST_F(NewTrackDesigner, ShowingAndDroppingTheTrackLeavesNoListenerOnTheProject) {
  // Every object the chain reaches while the designer shows the track.
  std::vector<ooObj*> reached = {track,
                                 track->GetAngleList(),
                                 track->GetAudioStreamList(),
                                 track->GetSubPicStreamList(),
                                 track->GetMainStream(),
                                 highlights,
                                 highlight};
  // These are the scenes, and the loop below adds the plays at frames 0, 35 and 70. The rounds
  // further down visit the same three times, so the list holds the plays that those rounds reach.
  for (int32_t n = 1; n <= 3; ++n) reached.push_back(track->GetScene(n));
  for (int32_t frame : {0, 35, 70}) {
    // The main stream has one play for the whole track, so that play gets into the list three
    // times. This does no harm, as the list is only read.
    for (ooObj* stream :
         {static_cast<ooObj*>(track->GetMainStream()), static_cast<ooObj*>(track->GetAudioStream(1)),
          static_cast<ooObj*>(track->GetSubPicStream(1))})
      reached.push_back(dynamic_cast<ODataStream*>(stream)->GetPlayAt(At(frame)));
  }
  const LListener* listener = &designer;
  // The times run through frames 0, 35 and 70 by the remainder of the round. Repeating this many
  // times brings out a registration that is added again in each round but taken back only once.
  for (int32_t round = 0; round < 100; ++round) {
    designer.SetContent(track);
    designer.SetTime(At(35 * (round % 3)), false);
    // Proves that HasListener does see the designer while the track is shown; without this, the
    // checks for false at the end would also pass if the designer never listened.
    ASSERT_TRUE(track->HasListener(listener));
    designer.SetContent(nullptr);
  }
  EXPECT_EQ(designer.GetTrack(), nullptr);
  EXPECT_EQ(designer.GetImageAsset(), nullptr);
  for (ooObj* object : reached) {
    // A missing play or scene would mean that the fixture no longer matches the frames chosen
    // above, so the test stops here before the pointer is used.
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->HasListener(listener)) << object->GetClassID();
  }
}

TEST_F(NewTrackDesigner, AStillTrackShowsItsStillStream) {
  auto* still = Keep(dmAddTrack<OStillTrack>(tracks, kOStillShowTrackClassId, u"Still"));
  ASSERT_NE(still, nullptr);
  ASSERT_NE(still->GetMainStream(), nullptr);
  OStill* picture = Asset<OStill>(kOMpiStillClassId);
  ASSERT_NE(Keep(still->GetMainStream()->InsertPlay(picture, At(0), false, true)), nullptr);
  designer.SetContent(still);
  EXPECT_EQ(designer.GetTrack(), still);
  EXPECT_EQ(designer.GetImageStream(), still->GetMainStream());
  // A still track has no angles, so the list is null while the picture stream and its play are
  // still found.
  EXPECT_EQ(designer.GetAlternativeVideoList(), nullptr);
  EXPECT_NE(designer.GetVideoPlay(), nullptr);
  EXPECT_EQ(designer.GetImageAsset(), picture);
}

TEST_F(NewTrackDesigner, ANonSeamlessAngleSceneUsesTheAnglePlaysOwnStreams) {
  OScene* scene = track->GetScene(2);
  ASSERT_TRUE(scene->SetAngleType(1, false));
  // Without an angle scene in scene 2, moving there would put the angle number back to 0 and the
  // main stream would give the picture.
  OAngleScene* angleScene = Keep(dmAddAngleScene(scene, track->GetAngle(1), u"A1"));
  ASSERT_NE(angleScene, nullptr);
  // The length of 30 frames makes the angle's play cover frame 40, where GetPlayAt has to find it
  // below.
  ASSERT_TRUE(dmPokeMember(track->GetAngle(1)->GetFirstPlay(), kOPlayDurationId, At(30)));
  designer.SetContent(track);
  // The number is set directly and the picture stream is then found again by hand. The move to
  // frame 40 keeps angle 1, because scene 2 has an angle scene for it.
  designer.mAngleNumber = 1;
  designer.UpdateImageStream();
  designer.SetTime(At(40), false);
  ASSERT_EQ(designer.GetImageStream(), static_cast<ODataStream*>(track->GetAngle(1)));
  auto* play = dynamic_cast<OVideoPlay*>(designer.GetVideoPlay());
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play, track->GetAngle(1)->GetPlayAt(At(40)));
  EXPECT_EQ(designer.GetAudioStreamList(), play->GetAudioStreamList());
  EXPECT_EQ(designer.GetSubPicStreamList(), play->GetSubPicStreamList());
  // Needed beside the two checks above: they would also hold if the play merely handed back the
  // track's own lists.
  EXPECT_NE(designer.GetAudioStreamList(), track->GetAudioStreamList());
}

// Player threads that do nothing, counted until they are deleted.
class CTdIdlePlayer : public CSimThread {
 public:
  // Keeps a reference to the factory's counter and counts itself in; the destructor counts it out.
  // The factory has to live longer than each thread it made.
  explicit CTdIdlePlayer(std::atomic<int>& alive) : mAlive(alive) { ++mAlive; }
  ~CTdIdlePlayer() override { --mAlive; }

 private:
  std::atomic<int>& mAlive;
};

// Puts itself in as the maker of player threads for as long as it lives, and does not go away
// while one of its threads is still counted.
class CTdIdlePlayers : public IPlayerThreadFactory {
 public:
  // The members are built before this body runs, so mServices is made while the services still
  // stand as they were before this factory was entered.
  CTdIdlePlayers() { SimulationServices().playerThreads = this; }
  ~CTdIdlePlayers() override {
    // The threads count down through a reference to alive, so the destructor waits for zero before
    // the members are destroyed. A thread deleted later would write to a counter that is gone.
    qm::test::PollUntil([&] { return alive.load() == 0; }, "every idle player deleted");
  }
  CSimThread* CreateHardwareThread() override { return new CTdIdlePlayer(alive); }
  CSimThread* CreateSoftwareThread() override { return new CTdIdlePlayer(alive); }
  // Atomic because the test polls it while a player may be deleted on another thread.
  std::atomic<int> alive{0};

 private:
  StServices mServices;
};

TEST_F(NewTrackDesigner, ATrackWithoutScenesStillFindsItsVideoPlay) {
  auto* bare = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Bare"));
  // A single play over frames 0 to 60 makes sure that the main stream has a play at frame 20,
  // whatever becomes of the scenes.
  Play(bare->GetMainVideoStream(), kOMainVideoPlayClassId, At(0),
       Video(kResolutionNTSC, kNonDrop, 0, At(0), At(60)), At(0), At(60));
  OAudioStream* audio = Keep(dmAddAudioStream(bare, 1));
  Play(audio, kOAudioPlayClassId, At(0), Asset<OAudio>(kOAC3AudioClassId), Origin(), At(60));
  while (OScene* scene = bare->GetFirstScene()) ASSERT_TRUE(bare->GetSceneList()->Remove(scene, true));
  ASSERT_EQ(bare->GetSceneCount(), 0);

  designer.SetContent(bare);
  designer.SetTime(At(20), false);
  EXPECT_EQ(designer.GetTrack(), bare);
  EXPECT_EQ(designer.GetScene(), nullptr);
  // The video play is found in the stream by its time, so it does not depend on a scene.
  EXPECT_EQ(designer.GetVideoPlay(), bare->GetMainStream()->GetPlayAt(At(20)));
  EXPECT_NE(designer.GetVideoPlay(), nullptr);
  EXPECT_EQ(designer.GetAudioStream(), audio);
  // The audio stream does hold a play over frames 0 to 60, yet none is followed at frame 20.
  // Without a scene the stream is still found, but its play is not.
  EXPECT_EQ(designer.GetAudioPlay(), nullptr);
  EXPECT_EQ(designer.GetSubPicPlay(), nullptr);
}

TEST_F(NewTrackDesigner, DroppingTheTrackLetsGoAlongTheChainAndBroadcastsTheTrackLast) {
  designer.SetContent(track);
  designer.SetTime(At(35), false);
  // The highlight has to be followed before the drop, otherwise the messages for its play and its
  // button colour set would have no change to report.
  ASSERT_NE(designer.GetHighlightPlay(false), nullptr);
  CSimBroadcastRecorder heard(designer);
  EXPECT_TRUE(designer.SetContent(nullptr));
  std::vector<int32_t> followed;
  for (int32_t m : heard.Messages())
    if (m >= kMessageTrackDesignerTrackChanged && m <= kMessageTrackDesignerButtonColorChanged)
      followed.push_back(m);
  // In the picture, audio and sub-picture branches the list goes first, then the stream, then the
  // play; the highlight branch ends with the button colour set. The scene and the track follow
  // once those branches are empty.
  EXPECT_EQ(followed,
            (std::vector<int32_t>{
                kMessageTrackDesignerAlternativeVideoListChanged, kMessageTrackDesignerImageStreamChanged,
                kMessageTrackDesignerVideoPlayChanged, kMessageTrackDesignerAudioStreamListChanged,
                kMessageTrackDesignerAudioStreamChanged, kMessageTrackDesignerAudioPlayChanged,
                kMessageTrackDesignerSubPicStreamListChanged, kMessageTrackDesignerSubPicStreamChanged,
                kMessageTrackDesignerSubPicPlayChanged, kMessageTrackDesignerHighlightStreamChanged,
                kMessageTrackDesignerHighlightPlayChanged, kMessageTrackDesignerButtonColorChanged,
                kMessageTrackDesignerSceneChanged, kMessageTrackDesignerTrackChanged}));
  EXPECT_EQ(designer.GetButtonColor(), nullptr);
  EXPECT_EQ(designer.GetImageAsset(), nullptr);
  EXPECT_EQ(designer.GetAudioAsset(), nullptr);
  EXPECT_EQ(designer.GetSubPicAsset(), nullptr);
  EXPECT_FALSE(designer.HasContent());
  // Nothing was held any more.
  EXPECT_FALSE(designer.SetContent(nullptr));
}

TEST_F(NewTrackDesigner, TwoViewsOfOneTrackFollowOneTime) {
  // Declared before the two designers, so it is there when they show the track and is destroyed
  // after them. FindWrapper gives the one object through which both views share the track's time.
  CTimeWrapperList wrappers;
  // The fixture's own designer shows nothing in this test; the two views are local ones.
  TdDesigner first;
  TdDesigner second;
  first.SetContent(track);
  second.SetContent(track);
  CTimeWrapper* shared = wrappers.FindWrapper(track);
  ASSERT_NE(shared, nullptr);

  // Only the first view is moved. What the second one answers below can have reached it only
  // through the shared time.
  first.SetTime(At(45), false);
  EXPECT_EQ(second.GetTime(), At(45));
  EXPECT_EQ(second.GetScene(), track->GetScene(2));
  EXPECT_EQ(second.GetAudioPlay(), dynamic_cast<ODataStream*>(track->GetAudioStream(1))->GetPlayAt(At(45)));
  CTimecode published;
  ASSERT_TRUE(shared->GetTime(published, false));
  EXPECT_EQ(published, At(45));

  // Another view (the track editor's time line) moves the track's time.
  ASSERT_TRUE(shared->SetTime(At(70)));
  // Neither view started this move, so both have to follow it: from frame 45 in scene 2 to frame
  // 70 in scene 3.
  for (TdDesigner* view : {&first, &second}) {
    EXPECT_EQ(view->GetTime(), At(70));
    EXPECT_EQ(view->GetScene(), track->GetScene(3));
  }
}

TEST_F(NewTrackDesigner, TheControllersTimeRedrawAndTrackMessages) {
  CTdIdlePlayers players;
  designer.SetContent(track);
  designer.SetMode(kDesignerModeSoftwareSimulation);
  // Going back to design mode matters for the end of the test: the designer belongs to the fixture
  // and outlives players, whose destructor waits until the threads are deleted. The controller
  // made for the simulation stays and is used below.
  designer.SetMode(kDesignerModeDesign);
  CQuillmarkNavController* own = designer.GetController();
  ASSERT_NE(own, nullptr);
  CQuillmarkNavController another;
  // The designer listens to both controllers, so the different results below come from its check
  // of the sender and not from a message it never heard.
  own->AddListener(&designer);
  another.AddListener(&designer);
  own->SetStartTimecode(At(50));
  another.SetStartTimecode(At(70));

  // Only the designer's own controller moves its time.
  another.UpdateTime();
  EXPECT_EQ(designer.GetTime(), At(0));
  own->UpdateTime();
  EXPECT_EQ(designer.GetTime(), At(50));
  EXPECT_EQ(designer.GetScene(), track->GetScene(2));

  CSimBroadcastRecorder heard(designer);
  own->BroadcastMessage(kMessageNavPlayStarts, static_cast<CNavController*>(own));
  // The whole list is compared, so the start of play may bring one redraw and no other message.
  EXPECT_EQ(heard.Messages(), std::vector<int32_t>{kMessageDesignerRedraw});

  // A scene of another track begins: the controller names its track.
  OVideoTrack* other = SceneTrack(u"Other", 60, 20);
  own->BroadcastMessage(kMessageNavTrackChanged, static_cast<OTrack*>(other));
  EXPECT_EQ(designer.GetTrack(), other);
  // The new track starts at frame 0; the time of frame 50 from the track before is not carried
  // over.
  EXPECT_EQ(designer.GetTime(), At(0));
  own->RemoveListener(&designer);
}

TEST_F(NewTrackDesigner, TheTrackEditorsRowHooksActOnTheirOwnStreamsOnly) {
  OVideoTrack* other = SceneTrack(u"Other", 60, 20);
  designer.SetContent(track);
  designer.SetTime(At(35), false);
  // Takes the play at frame 35, the designer's time, so a play of a followed stream is exactly the
  // one the designer follows.
  auto playOf = [](ooObj* stream) { return dynamic_cast<ODataStream*>(stream)->GetPlayAt(At(35)); };
  using Hook = void (CNewTrackDesigner::*)(ooObj*);
  // One hook with an object it has to act on, an object it has to ignore, and the one update
  // expected. The foreign object is mostly of the right kind but from another stream or track; the
  // highlight row uses a sub-picture play.
  struct Row {
    const char* hook;
    Hook call;
    ooObj* own;
    ooObj* foreign;
    const char* run;
  };
  const Row rows[] = {
      {"angle", &CNewTrackDesigner::OnAngleChanged, playOf(track->GetMainStream()),
       playOf(other->GetMainStream()), "UpdateVideoPlay"},
      {"audio", &CNewTrackDesigner::OnAudioChanged, playOf(track->GetAudioStream(1)),
       playOf(track->GetAudioStream(2)), "UpdateAudioPlay"},
      {"sub-picture", &CNewTrackDesigner::OnSubPicChanged, playOf(track->GetSubPicStream(1)),
       playOf(track->GetSubPicStream(3)), "UpdateSubPicPlay"},
      {"highlight", &CNewTrackDesigner::OnHighlightChanged, highlight, playOf(track->GetSubPicStream(1)),
       "UpdateHighlightPlay"},
      {"scene", &CNewTrackDesigner::OnSceneChanged, track->GetScene(2), other->GetScene(2), "UpdateScene"},
  };
  for (const Row& row : rows) {
    ASSERT_NE(row.own, nullptr) << row.hook;
    ASSERT_NE(row.foreign, nullptr) << row.hook;
    designer.recording = true;
    (designer.*row.call)(row.foreign);
    (designer.*row.call)(nullptr);
    EXPECT_TRUE(designer.TakeRuns().empty()) << row.hook;
    // TakeRuns switched recording off after the foreign object and the null, so it has to be
    // switched on again.
    designer.recording = true;
    (designer.*row.call)(row.own);
    // Exactly one update may run. The hook looks up its own row again, and as the same object is
    // found, no further update of the chain follows.
    EXPECT_EQ(designer.TakeRuns(), std::vector<std::string>{row.run}) << row.hook;
  }

  // What the hook finds again: a scene moved behind the time without a
  // word to the designer.
  ASSERT_TRUE(dmPokeMember(track->GetScene(2), kOTimecodeTimeId, At(40)));
  EXPECT_EQ(designer.GetScene(), track->GetScene(2));
  designer.OnSceneChanged(track->GetScene(2));
  // Scene 2 now starts at frame 40, so scene 1 reaches up to frame 39 and holds the designer's
  // time of 35. Before the hook ran, the designer still answered the old scene.
  EXPECT_EQ(designer.GetScene(), track->GetScene(1));
}

TEST_F(NewTrackDesigner, NotificationsOfTheFollowedObjectsRunTheirRows) {
  OButton* button = Keep(highlight->CreateButton(u"B1"));
  ASSERT_NE(button, nullptr);
  designer.SetContent(track);
  designer.SetTime(At(35), false);
  ASSERT_EQ(designer.GetHighlightPlay(false), highlight);
  // Puts the two colour objects in place as the shown ones, so the designer hears them. They stay
  // so through all the rows, because UpdateColors of this designer changes nothing.
  designer.ShowSelectionColors();
  // The rows that notify from the button need it to be the selected one, as that is how the
  // designer comes to follow it.
  designer.SetSelectedButton(button);
  ooObj* colour = designer.GetButtonColor()->GetSelectionColor();
  ooObj* contrast = designer.GetButtonColor()->GetSelectionContrast();
  // The followed objects are taken once before the table is built. The rows change nothing in the
  // project, so the updates find the same objects again and the pointers stay right for the later
  // rows.
  ooObj* angles = designer.GetAlternativeVideoList();
  ooObj* audioList = designer.GetAudioStreamList();
  ooObj* subPicList = designer.GetSubPicStreamList();
  ooObj* image = designer.GetImageStream();
  ooObj* audio = designer.GetAudioStream();
  ooObj* subPic = designer.GetSubPicStream();
  ooObj* videoPlay = designer.GetVideoPlay();
  ooObj* audioPlay = designer.GetAudioPlay();
  ooObj* subPicPlay = designer.GetSubPicPlay();

  using Runs = std::vector<std::string>;
  struct Row {
    const char* notifier;
    ooObj* object;
    // Unsigned, because a value such as 0xF0C032C9 is larger than the greatest int32_t and would
    // not be allowed in the braces of the table. Notify is given the same bits as an int32_t.
    uint32_t message;
    // The updates expected, in the order they run; an empty list means that the message must not
    // start one.
    Runs runs;
    // 50335: the buttons to be redrawn.
    bool redraw = false;
  };
  const Row rows[] = {
      // An entry added to a list, or to a stream's plays.
      {"angle list", angles, 20, {"UpdateImageStream"}},
      {"audio list", audioList, 20, {"UpdateAudioStream"}},
      {"sub-picture list", subPicList, 20, {"UpdateSubPicStream"}},
      {"image stream", image, 20, {"UpdateVideoPlay"}},
      {"audio stream", audio, 20, {"UpdateAudioPlay"}},
      {"sub-picture stream", subPic, 20, {"UpdateSubPicPlay"}},
      {"highlight stream", highlights, 20, {"UpdateHighlightPlay"}},
      // An entry removed: a list first shows what is left.
      {"angle list", angles, 21, {"ShowVideoPlayData", "UpdateImageStream"}},
      {"audio list", audioList, 21, {"ShowAudioPlayData", "UpdateAudioStream"}},
      {"sub-picture list", subPicList, 21, {"ShowSubPicPlayData", "UpdateSubPicStream"}},
      {"image stream", image, 21, {"UpdateVideoPlay"}},
      {"audio stream", audio, 21, {"UpdateAudioPlay"}},
      {"sub-picture stream", subPic, 21, {"UpdateSubPicPlay"}},
      {"highlight stream", highlights, 21, {"UpdateHighlightPlay"}},
      // A play's Start Time To Video, then its duration.
      {"video play", videoPlay, 0xF0C032C9, {"UpdateVideoPlay"}},
      {"audio play", audioPlay, 0xF0C032C9, {"UpdateAudioPlay"}},
      {"sub-picture play", subPicPlay, 0xF0C032C9, {"UpdateSubPicPlay"}},
      {"highlight play", highlight, 0xF0C032C9, {"UpdateHighlightPlay"}},
      {"video play", videoPlay, 0xF0C032CA, {"UpdateVideoPlay"}},
      {"audio play", audioPlay, 0xF0C032CA, {"UpdateAudioPlay"}},
      {"sub-picture play", subPicPlay, 0xF0C032CA, {"UpdateSubPicPlay"}},
      {"highlight play", highlight, 0xF0C032CA, {"UpdateHighlightPlay"}},
      // A play's timing from an object that is no play of the designer's.
      {"audio list", audioList, 0xF0C032C9, {}},
      // The track's highlight stream made or replaced, from anything heard.
      {"track", track, 0x20C0472D, {"UpdateHighlightStream"}},
      {"audio stream", audio, 0x20C0472E, {"UpdateHighlightStream"}},
      // A rectangle's size, a point's X and Y, a size's width and height,
      // a pixel area's top and bottom line.
      {"highlight play", highlight, 0x20C01964, {}, true},
      {"highlight play", highlight, 0x56C01967, {}, true},
      {"button", button, 0x56C01968, {}, true},
      {"button", button, 0x56C0189C, {}, true},
      {"track", track, 0x56C0189D, {}, true},
      {"track", track, 0x56C02B5C, {}, true},
      {"track", track, 0x56C02B5D, {}, true},
      // The shown colour's four values and the shown contrast's.
      {"shown colour", colour, 0x5AC030D4, {"UpdateColors"}},
      {"shown colour", colour, 0x5AC030D7, {"UpdateColors"}},
      {"shown contrast", contrast, 0x5AC03070, {"UpdateColors"}},
      {"shown contrast", contrast, 0x5AC03073, {"UpdateColors"}},
      {"shown colour", colour, 0x5AC03070, {}},
      {"shown contrast", contrast, 0x5AC030D4, {}},
      // A scene's Angle Type while the main stream gives the picture.
      {"scene", designer.GetScene(), 0x5AC04268, {}},
  };
  for (const Row& row : rows) {
    ASSERT_NE(row.object, nullptr) << row.notifier;
    // A new recorder for each row, so a redraw message from an earlier row cannot count for this
    // one.
    CSimBroadcastRecorder heard(designer);
    designer.recording = true;
    row.object->Notify(int32_t(row.message), 0, 0);
    const Runs runs = designer.TakeRuns();
    EXPECT_EQ(runs, row.runs) << row.notifier << " " << std::hex << row.message;
    const std::vector<int32_t> messages = heard.Messages();
    // Only the presence of the message is tested, since the updates of a row may broadcast others
    // beside it.
    const bool redrawn =
        std::find(messages.begin(), messages.end(), kMessageDesignerLinksChanged) != messages.end();
    EXPECT_EQ(redrawn, row.redraw) << row.notifier << " " << std::hex << row.message;
  }

  // A scene's Angle Type while an angle gives the picture: the lists and
  // the highlight stream in force are found again.
  designer.mAngleNumber = 1;
  // The scene at frame 35 has no angle scene here, yet the update takes angle 1 from the number
  // alone. Moving the time instead would put the number back to 0.
  designer.UpdateImageStream();
  ASSERT_EQ(designer.GetImageStream(), static_cast<ODataStream*>(track->GetAngle(1)));
  // Switched on only now, so the direct call of UpdateImageStream above is not part of the list.
  designer.recording = true;
  designer.GetScene()->Notify(int32_t(kOSceneAngleTypeId), 0, 0);
  EXPECT_EQ(designer.TakeRuns(), (Runs{"UpdateAudioStreamList", "UpdateAudioStream", "UpdateSubPicStreamList",
                                       "UpdateSubPicStream", "UpdateHighlightStream"}));
}

// What the fake design-view maker was asked for; the view it answers is a
// token that is never used as a window.
struct STdMakerCalls {
  int calls = 0;
  CNewObjectDesigner* designer = nullptr;
  QWidget* parent = nullptr;
};
// Global because the fake maker is a plain function and has no object of its own in which to note
// a call.
STdMakerCalls gTdMakerCalls;

QWidget* TdFakeViewMaker(CNewObjectDesigner* designer, QWidget* parent) {
  gTdMakerCalls = {gTdMakerCalls.calls + 1, designer, parent};
  // The address serves as a view that is not null and can be recognised. It is only compared and
  // must not be used as a widget.
  return reinterpret_cast<QWidget*>(&gTdMakerCalls);
}

TEST_F(NewTrackDesigner, TheDesignViewComesFromTheMakerService) {
  const StServices services;
  // With no maker entered, the answer has to be null and not a failure.
  SimulationServices().makeDesignView = nullptr;
  gTdMakerCalls = {};
  // The parent too is only a token, the designer's address, so that the test can see it handed on
  // unchanged.
  auto* parent = reinterpret_cast<QWidget*>(&designer);
  EXPECT_EQ(CNewTrackDesigner::CreateDesignView(&designer, parent), nullptr);
  SimulationServices().makeDesignView = TdFakeViewMaker;
  QWidget* view = CNewTrackDesigner::CreateDesignView(&designer, parent);
  EXPECT_EQ(view, reinterpret_cast<QWidget*>(&gTdMakerCalls));
  // One call and not two: the attempt without a maker did not reach the fake.
  EXPECT_EQ(gTdMakerCalls.calls, 1);
  EXPECT_EQ(gTdMakerCalls.designer, static_cast<CNewObjectDesigner*>(&designer));
  EXPECT_EQ(gTdMakerCalls.parent, parent);
}

// ---- the services to the window, the controller and the edit page ------------------------

class TdsDesigner : public TdDesigner {
 public:
  using CNewTrackDesigner::mAudioNumber;
  using CNewTrackDesigner::mSubPicNumber;
};

// The first scene has both angles as angle scenes; the second none.
class NewTrackDesignerServices : public NewTrackDesigner {
 protected:
  void SetUp() override {
    NewTrackDesigner::SetUp();
    // Gives scene 1 the angle scenes A1 and A2, one for each angle of the track. Scenes 2 and 3
    // stay without, so a move from frame 0 to frame 35 leaves the angles behind.
    for (int16_t n = 1; n <= 2; ++n)
      ASSERT_NE(
          Keep(dmAddAngleScene(track->GetScene(1), track->GetAngle(n), u"A" + std::u16string(1, u'0' + n))),
          nullptr);
  }

  // A 16:9 track of one scene whose sub-picture streams 1 to 3 suit wide,
  // letterbox and normal.
  OVideoTrack* WideTrack() {
    OVideoTrack* wide = SceneTrack(u"Wide", 30, 30, 1);
    // The Display Mode values for streams 1, 2 and 3 in turn. The 0 of stream 3 holds no shape's
    // bit, and that is the stream that suits the normal shape.
    const uint8_t modes[] = {1, 2, 0};
    for (int16_t n = 1; n <= 3; ++n) {
      OSubPicStream* stream = Keep(dmAddSubPicStream(wide, n));
      // An expectation and not an assertion, because GoogleTest's fatal assertions can be used
      // only in functions that return void.
      EXPECT_TRUE(dmPokeMember(stream, kOSubPicStreamDisplayModeId, modes[n - 1]));
    }
    return wide;
  }

  // A second designer beside the inherited one, with the audio and sub-picture numbers open to the
  // tests. The tests of this fixture that need a prepared designer work on this one.
  TdsDesigner services;
};

TEST_F(NewTrackDesignerServices, TheStreamNumbersKeepTheirRangesAndTheFollowedStreamsFollow) {
  services.SetContent(track);
  // The main stream and the two angles make three, so the valid angle numbers are 0, 1 and 2.
  EXPECT_EQ(services.GetAngleCount(), 3);
  EXPECT_TRUE(services.HasAngles());
  EXPECT_FALSE(services.HasStories());

  // At or above the count the number stays, but the picture stream is
  // found again anyway.
  services.mAngleNumber = 1;
  ASSERT_EQ(services.GetImageStream(), track->GetMainStream());
  // 3 equals the count and is refused, so the number stays 1. The stream was still the main one
  // until this call, which shows that the call itself looked it up again.
  services.SetAngleNumber(3);
  EXPECT_EQ(services.GetAngleNumberSelf(), 1);
  EXPECT_EQ(services.GetImageStream(), static_cast<ODataStream*>(track->GetAngle(1)));

  // NextAngle steps through the scene's angles and back to the main one.
  std::vector<int32_t> angles;
  for (int i = 0; i < 3; ++i) {
    services.NextAngle();
    angles.push_back(services.GetAngleNumberSelf());
  }
  // Starting from angle 1 with a count of 3, the steps give 2, then 0 in place of 3, then 1.
  EXPECT_EQ(angles, (std::vector<int32_t>{2, 0, 1}));
  // A scene without angle scenes takes the main stream.
  services.SetTime(At(35), false);
  EXPECT_EQ(services.GetAngleNumberSelf(), 0);
  EXPECT_EQ(services.GetImageStream(), track->GetMainStream());
  EXPECT_FALSE(services.HasAngles());

  // Above the count (or 0) an audio or sub-picture number changes nothing
  // and nothing is found again.
  services.mAudioNumber = 2;
  // The number now says 2 while stream 1 is still followed. If a refused number caused a new
  // search, the designer would move to stream 2 and the recorder would hear it.
  CSimBroadcastRecorder heard(services);
  // With two audio streams 3 is the first number too high, and with three sub-picture streams it
  // is 4; 0 is below both ranges.
  for (uint32_t refused : {0u, 3u}) services.SetAudioStreamNumber(refused);
  for (uint32_t refused : {0u, 4u}) services.SetSubPicStreamNumber(refused);
  EXPECT_TRUE(heard.Messages().empty());
  EXPECT_EQ(services.GetAudioNumberSelf(), 2);
  EXPECT_EQ(services.GetAudioStream(), track->GetAudioStream(1));

  // The number is 2 already, but the stream is looked up all the same, so audio stream 2 is
  // followed from here.
  services.SetAudioStreamNumber(2);
  services.SetSubPicStreamNumber(3);
  EXPECT_EQ(services.GetAudioStream(), track->GetAudioStream(2));
  EXPECT_EQ(services.GetSubPicStream(), track->GetSubPicStream(3));
  // Both numbers stand at the last stream, 2 of 2 and 3 of 3, so the next one is stream 1 in each
  // case.
  services.NextAudio();
  services.NextSubPic();
  EXPECT_EQ(services.GetAudioStream(), track->GetAudioStream(1));
  EXPECT_EQ(services.GetSubPicStream(), track->GetSubPicStream(1));

  // The sub-picture switch is the frame grabber's.
  const bool on = services.IsSubPicOnSelf();
  services.SwitchSubPicSelf();
  EXPECT_EQ(services.GetFrameGrabber().IsSubPicEnabled(), !on);
  EXPECT_EQ(services.IsSubPicOnSelf(), !on);
}

// In 4:3 every sub-picture stream suits every shape; on 16:9 video only
// the streams whose Display Mode holds the shape's bit, and a new shape
// moves the sub-picture number to the next stream that suits it.
TEST_F(NewTrackDesignerServices, SubPictureStreamsSuitTheDisplayShape) {
  services.SetContent(track);
  for (decoder_tv_shape_t shape : {kTvShapeWide, kTvShapeLetterbox, kTvShapeNormal}) {
    // StoreDisplayMode sets the shape and leaves the sub-picture number alone; SetDisplayMode,
    // used further down, also looks for a stream that suits the new shape.
    services.StoreDisplayMode(shape);
    for (int32_t n = 1; n <= 3; ++n)
      EXPECT_TRUE(services.IsSubPicStreamForDisplayMode(n)) << shape << " " << n;
  }

  OVideoTrack* wide = WideTrack();
  services.SetContent(wide);
  ASSERT_EQ(services.GetAspectRatio(), 1);
  struct Case {
    decoder_tv_shape_t shape;
    // The track has no stream 4, so the last entry has to be false for each shape. For pan-scan
    // none of the three streams fits either.
    std::vector<bool> suits;  // streams 1 to 4
  };
  for (const Case& c :
       {Case{kTvShapeWide, {true, false, false, false}}, Case{kTvShapeLetterbox, {false, true, false, false}},
        Case{kTvShapeNormal, {false, false, true, false}},
        Case{kTvShapePanScan, {false, false, false, false}}}) {
    services.StoreDisplayMode(c.shape);
    std::vector<bool> suits;
    for (int32_t n = 1; n <= 4; ++n) suits.push_back(services.IsSubPicStreamForDisplayMode(n));
    EXPECT_EQ(suits, c.suits) << c.shape;
  }

  services.StoreDisplayMode(kTvShapeNormal);
  // Stream 2 is taken although it suits letterbox and the shape is normal: the setter checks the
  // range of the number but not the shape.
  services.SetSubPicStreamNumber(2);
  // The search goes on from stream 2: stream 3 suits only normal, then it starts again at stream
  // 1, which suits wide and is taken.
  services.SetDisplayMode(kTvShapeWide);
  EXPECT_EQ(services.GetDisplayMode(), kTvShapeWide);
  EXPECT_EQ(services.GetSubPicNumberSelf(), 1);
  EXPECT_EQ(services.GetSubPicStream(), wide->GetSubPicStream(1));
  services.NextSubPic();  // no other stream suits wide
  EXPECT_EQ(services.GetSubPicNumberSelf(), 1);
}

TEST_F(NewTrackDesignerServices, ObjectsByClass) {
  services.SetContent(track);
  // At frame 35 every kind of play is present, the highlight included, so a null in the table
  // comes from the class asked for and not from an empty stream.
  services.SetTime(At(35), false);
  ASSERT_EQ(services.GetHighlightPlay(false), highlight);
  OPlayReference* videoPlay = services.GetVideoPlay();
  ASSERT_NE(videoPlay, nullptr);
  ASSERT_NE(services.GetAudioPlay(), nullptr);
  ASSERT_NE(services.GetSubPicPlay(), nullptr);
  struct Case {
    int32_t classId;
    // Tells the lists apart, which all share one class id; the other rows pass 0.
    uint32_t memberId;
    ooObj* expected;
  };
  // The video play and the main stream each answer to their general class and to the video class,
  // but not to the still class. A list asked for with an id that is none of the three known ones
  // gives null.
  const Case cases[] = {
      {kooOrderedListClassId, kOTrackAudioStreamsId, track->GetAudioStreamList()},
      {kooOrderedListClassId, kOTrackSubPicStreamsId, track->GetSubPicStreamList()},
      {kooOrderedListClassId, kOVideoTrackAnglesId, track->GetAngleList()},
      {kooOrderedListClassId, 0x20C04720, nullptr},
      {kOAudioPlayClassId, 0, services.GetAudioPlay()},
      {kOVideoPlayClassId, 0, videoPlay},
      {kOStillPlayClassId, 0, nullptr},
      {kOSubPicPlayClassId, 0, services.GetSubPicPlay()},
      {kOHighlightPlayClassId, 0, highlight},
      {kOTrackPlayClassId, 0, videoPlay},
      {kOAudioStreamClassId, 0, track->GetAudioStream(1)},
      {kOSubPicStreamClassId, 0, track->GetSubPicStream(1)},
      {kOImageStreamClassId, 0, track->GetMainStream()},
      {kOVideoStreamClassId, 0, track->GetMainStream()},
      {kOStillStreamClassId, 0, nullptr},
      {kOHighlightStreamClassId, 0, highlights},
      {kOSceneClassId, 0, track->GetScene(2)},
      {kOTrackClassId, 0, track},
      {kOMpegVideoClassId, 0, video},  // the asset designer's answer
  };
  for (const Case& c : cases) {
    EXPECT_EQ(services.GetContentObject(c.classId, int32_t(c.memberId)), c.expected)
        << c.classId << " " << std::hex << c.memberId;
  }

  // A still track: its play answers as a still play, not a video play.
  auto* still = Keep(dmAddTrack<OStillTrack>(tracks, kOStillShowTrackClassId, u"Still"));
  ASSERT_NE(Keep(still->GetMainStream()->InsertPlay(Asset<OStill>(kOMpiStillClassId), At(0), false, true)),
            nullptr);
  services.SetContent(still);
  ASSERT_NE(services.GetVideoPlay(), nullptr);
  EXPECT_EQ(services.GetContentObject(kOVideoPlayClassId, 0), nullptr);
  EXPECT_EQ(services.GetContentObject(kOStillPlayClassId, 0), services.GetVideoPlay());
  EXPECT_EQ(services.GetContentObject(kOStillStreamClassId, 0), still->GetMainStream());
  EXPECT_EQ(services.GetContentObject(kOVideoStreamClassId, 0), nullptr);

  // A track without a highlight stream gets one when asked for it.
  OVideoTrack* other = SceneTrack(u"Other", 30, 30);
  Keep(dmAddSubPicStream(other, 1));
  ASSERT_EQ(other->GetHighlightStream(), nullptr);
  services.SetContent(other);
  // This query changes the project: the stream it makes becomes the track's own, as the last check
  // shows.
  ooObj* made = services.GetContentObject(kOHighlightStreamClassId, 0);
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(made, other->GetHighlightStream());
}
TEST_F(NewTrackDesignerServices, DisplayShapesByAspectRatioAndDisplayMode) {
  struct Case {
    int32_t aspect;
    int32_t displayMode;
    int32_t shapes;
  };
  // In these cases the display mode makes no difference for aspect 0, which gives 8, and aspect 1,
  // which gives 5. For aspect 2 it decides: 0 gives 7, 1 gives 6, 2 gives 5 and 3 gives 15, while
  // 9 gives the same as 1.
  const Case cases[] = {
      {0, 0, 8}, {0, 3, 8}, {1, 0, 5}, {1, 3, 5}, {2, 0, 7}, {2, 1, 6}, {2, 2, 5}, {2, 3, 15}, {2, 9, 6},
  };
  int32_t made = 0;
  for (const Case& c : cases) {
    // The counter gives each of the nine tracks a name of its own, from "Shapea" to "Shapei".
    OVideoTrack* shaped = SceneTrack(u"Shape" + std::u16string(1, char16_t(u'a' + made++)), 30, 30, c.aspect);
    ASSERT_TRUE(dmPokeMember(shaped, kOTrackDisplayModeId, c.displayMode));
    services.SetContent(shaped);
    EXPECT_EQ(services.GetContentDisplayModes(), c.shapes) << c.aspect << " " << c.displayMode;
  }
  // Without a track, the shown asset's (the last track's 4:3 pan-scan).
  services.SetContent(video);
  EXPECT_EQ(services.GetContentDisplayModes(), 6);
}

// The tabs of a track and the views made for them through the registered
// makers, which are handed the designer and the first object, the views
// then given the others.
TEST_F(NewTrackDesignerServices, EditTabsAndTheirViewsObjects) {
  const StServices restore;
  std::vector<std::string> tabs;
  struct Given {
    std::string tab;
    ooObj* object;
    int32_t classId;
    bool operator==(const Given&) const = default;
  };
  std::vector<Given> given;
  // The tab whose maker ran last. giveEditObject is not told a tab name, so it files its objects
  // under this one.
  std::string made;
  // An address used as a token for the view; the test compares it and never uses it as a view.
  CNewObjectEditView* const fakeView = reinterpret_cast<CNewObjectEditView*>(&given);
  SSimulationServices& simulation = SimulationServices();
  simulation.addEditTab = [&](CNewObjectEditPage*, const MString& name) { tabs.push_back(name.ToUtf8()); };
  simulation.giveEditObject = [&](CNewObjectEditView* view, ooObj* object, int32_t classId) {
    EXPECT_EQ(view, fakeView);
    given.push_back({made, object, classId});
  };
  const char16_t* names[] = {u"Track", u"Scene", u"Video", u"Still", u"Audio", u"Subpicture and Highlight"};
  // Each maker keeps its own copy of name, because the loop variable changes with each pass. The
  // other variables are caught by reference, so that all makers write into the same lists.
  for (const char16_t* name : names)
    simulation.editViews[name] = [&, name](CNewObjectEditPage*, CNewObjectDesigner* d, ooObj* object,
                                           int32_t classId) -> CNewObjectEditView* {
      EXPECT_EQ(d, &services);
      made = MString(name).ToUtf8();
      given.push_back({made, object, classId});
      return fakeView;
    };

  services.SetContent(track);
  services.SetTime(At(35), false);
  services.AddEditTabs(nullptr);
  EXPECT_EQ(tabs, (std::vector<std::string>{"Track", "Scene", "Video", "Audio", "Subpicture and Highlight"}));

  CSimBroadcastRecorder heard(services);
  for (const char16_t* name : names) EXPECT_EQ(services.CreateEditView(nullptr, MString(name)), fakeView);
  // Six views are made but just one message is heard, about the button group.
  EXPECT_EQ(heard.Messages(), (std::vector<int32_t>{kMessageTrackDesignerButtonGroupChanged}));
  // The first entry of a tab comes from the maker and the others from giveEditObject, so the order
  // of the list also checks the order of the calls. The "Still" view is made even though a video
  // is shown, and gets null for both its objects.
  const std::vector<Given> expected = {
      {"Track", track, kOTrackClassId},
      {"Scene", track->GetScene(2), kOSceneClassId},
      {"Video", track->GetMainStream(), kOVideoStreamClassId},
      {"Video", services.GetVideoPlay(), kOVideoPlayClassId},
      {"Still", nullptr, kOStillStreamClassId},
      {"Still", nullptr, kOStillPlayClassId},
      {"Audio", track->GetAudioStream(1), kOAudioStreamClassId},
      {"Audio", services.GetAudioPlay(), kOAudioPlayClassId},
      {"Subpicture and Highlight", track->GetSubPicStream(1), kOSubPicStreamClassId},
      {"Subpicture and Highlight", services.GetSubPicPlay(), kOSubPicPlayClassId},
      {"Subpicture and Highlight", services.GetSubPicAsset(), kOSubPicClassId},
      {"Subpicture and Highlight", highlight, kOHighlightPlayClassId},
  };
  EXPECT_TRUE(given == expected);

  // No picture shown: no "Video" or "Still" tab; a still: "Still".
  OVideoTrack* empty = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Empty"));
  auto* still = Keep(dmAddTrack<OStillTrack>(tracks, kOStillShowTrackClassId, u"Still"));
  ASSERT_NE(Keep(still->GetMainStream()->InsertPlay(Asset<OStill>(kOMpiStillClassId), At(0), false, true)),
            nullptr);
  for (OTrack* shown : {static_cast<OTrack*>(empty), static_cast<OTrack*>(still)}) {
    services.SetContent(shown);
    tabs.clear();
    services.AddEditTabs(nullptr);
    std::vector<std::string> expectedTabs = {"Track", "Scene", "Audio", "Subpicture and Highlight"};
    // The tab goes in at index 2, between "Scene" and "Audio", the same place that "Video" has for
    // a video track.
    if (shown == still) expectedTabs.insert(expectedTabs.begin() + 2, "Still");
    EXPECT_EQ(tabs, expectedTabs);
  }
}

// A player that stops on the streams a test sets.
class CTdsPlayer : public CFakeSimThread {
 public:
  // Counts itself in and out on the factory's counter, so the test can wait until the player has
  // really been deleted.
  explicit CTdsPlayer(std::atomic<int>& alive) : mAlive(alive) { ++mAlive; }
  ~CTdsPlayer() override { --mAlive; }

 private:
  std::atomic<int>& mAlive;
};

class CTdsPlayers : public IPlayerThreadFactory {
 public:
  CSimThread* CreateHardwareThread() override { return nullptr; }
  CSimThread* CreateSoftwareThread() override { return made = new CTdsPlayer(alive); }
  // The software player made last, kept so that the test can set its streams and send its
  // messages. The factory does not own it.
  CTdsPlayer* made = nullptr;
  std::atomic<int> alive{0};
};

// Built on the real designer and not on TdDesigner, because this test needs the real IsPlaying and
// the track controller that CreateController makes.
class TdsPlayingDesigner : public CNewTrackDesigner {
 public:
  int32_t GetAllowedModes() override { return kDesignerModeDesign | kDesignerModeSoftwareSimulation; }
};

// After playback the designer follows the audio stream, the sub-picture
// stream and the angle the player stopped on.
TEST_F(NewTrackDesignerServices, AfterPlaybackTheStreamsFollowThePlayer) {
  const StServices restore;
  CTdsPlayers players;
  SimulationServices().playerThreads = &players;
  // Held by a pointer so that the test can destroy it before its end. It hides the fixture's
  // member of the same name, which stays without content.
  auto designer = std::make_unique<TdsPlayingDesigner>();
  designer->ShowObject(track);
  designer->SetMode(kDesignerModeSoftwareSimulation);
  // The player is made when the mode changes, before Play is called.
  ASSERT_NE(players.made, nullptr);
  auto* controller = dynamic_cast<CTrackNavController*>(designer->GetController());
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->GetCurrentTrack(), track);
  designer->Play();
  EXPECT_EQ(controller->GetThread(), players.made);
  EXPECT_EQ(controller->GetAngleId(), 0u);

  // The stopping point is spread over two objects: the audio and sub-picture streams and the
  // sub-picture switch are set on the player, the angle on the controller.
  players.made->SetAudio(2);
  players.made->SetSubPic(3);
  controller->SetAngleId(1);
  players.made->EnableSubPic(false);
  // Until this message arrives the designer still has the streams from before the playback;
  // hearing that the player stopped makes it take over the values set above.
  players.made->BroadcastMessage(kMessageSimStopped, players.made);

  EXPECT_EQ(designer->GetAngleNumber(), 1);
  EXPECT_EQ(designer->GetImageStream(), static_cast<ODataStream*>(track->GetAngle(1)));
  EXPECT_EQ(designer->GetAudioNumber(), 2);
  EXPECT_EQ(designer->GetAudioStream(), track->GetAudioStream(2));
  EXPECT_EQ(designer->GetSubPicNumber(), 3);
  EXPECT_EQ(designer->GetSubPicStream(), track->GetSubPicStream(3));
  EXPECT_FALSE(designer->GetFrameGrabber().IsSubPicEnabled());

  // The designer has to go first, as it holds on to the player through its controller. The poll
  // then waits for the deletion, because the thread counts down in players, which ends with this
  // test.
  designer.reset();
  qm::test::PollUntil([&] { return players.alive.load() == 0; }, "the player thread deleted");
}

// Answers the palette chooser with a palette, after changing its first
// colour when told to; or cancels.
class CTdsPaletteChooser : public IDesignPaletteChooser {
 public:
  CTdsPaletteChooser() { SimulationServices().choosePalette = this; }
  // The palette argument works both ways: it comes in as the palette in use, which is noted in
  // offered, and goes out as the chosen one. On a cancel it is left as it came.
  bool ChoosePalette(QWidget*, CZuzDatabaseBase*, OColorPalette*& palette) override {
    offered = palette;
    if (!answer) return false;
    // An exclusive or with a value other than 0 always gives a different red, whatever the colour
    // was before.
    if (recolour) answer->GetColor(0)->SetRed(int16_t(answer->GetColor(0)->GetRed() ^ 0x55));
    palette = answer;
    return true;
  }
  // Null means that the chooser is cancelled, which is the state at first.
  OColorPalette* answer = nullptr;
  bool recolour = false;
  OColorPalette* offered = nullptr;

 private:
  StServices mServices;
};

TEST_F(NewTrackDesignerServices, AChosenPaletteGoesToEverySceneAndItsColoursToTheGrabber) {
  CTdsPaletteChooser chooser;
  services.SetContent(track);
  EXPECT_TRUE(services.CanChoosePalette());
  OColorPalette* first = track->GetColorPalette();
  ASSERT_NE(first, nullptr);

  // The chooser has no answer yet, so it cancels: the present palette was offered, and the scenes
  // have to keep it.
  services.ChoosePalette(nullptr);  // cancelled
  EXPECT_EQ(chooser.offered, first);
  EXPECT_EQ(track->GetScene(3)->GetColorPalette(), first);

  OColorPalette* chosen = Keep(OColorPalette::Create(database.Get(), u"Chosen"));
  // The sixteen reds run from 0 to 150 in steps of 10, so two colours in the wrong order would
  // show up in the comparison with the grabber.
  for (int32_t k = 0; k < 16; ++k) chosen->GetColor(k)->SetRed(int16_t(10 * k));
  // A new palette, then the same one with a colour changed in the chooser.
  for (bool recolour : {false, true}) {
    chooser.answer = chosen;
    chooser.recolour = recolour;
    services.ChoosePalette(nullptr);
    for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(track->GetScene(n)->GetColorPalette(), chosen) << n;
    // On the second pass the scenes already have this palette, so only the colours show the
    // change: the first red goes from 0 to 85. The grabber has to be given them again even though
    // the palette object is the same.
    ExpectPaletteColors(services.GetFrameGrabber().GetColorPalette(), chosen);
  }

  // The track and its palette are unchanged, so the refusal below comes from the playing state
  // alone.
  services.playing = true;
  EXPECT_FALSE(services.CanChoosePalette());
}
}  // namespace
