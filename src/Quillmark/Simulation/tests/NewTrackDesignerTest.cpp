// The track designer over a small project without a display or a player:
// a video track of three scenes with two angles, two audio and three
// sub-picture streams and a highlight stream, and a still track. What it
// follows at a time, what it broadcasts when the time moves, and what it
// lets go of when the track goes; two views sharing the track's time, the
// controller's messages, the track editor's row hooks and the
// notifications of the followed objects; its design view's maker.
#include <gtest/gtest.h>

#include "DesignViewMaker.h"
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
#include "ooObj.h"

#include "BoundedWait.h"
#include "NavController.h"
#include "SimThread.h"
#include "TimeWrapper.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace {

// A designer whose update operations say they ran while a test records,
// that shows the selection colour and contrast of its button colour set on
// request, and whose controller is the base one.
class TdDesigner : public CNewTrackDesigner {
 public:
  using CNewTrackDesigner::mAngleNumber;
  bool IsPlaying() override { return playing; }
  int32_t GetAllowedModes() override { return kDesignerModeDesign | kDesignerModeSoftwareSimulation; }
  CQuillmarkNavController* CreateController() override { return new CQuillmarkNavController; }
  void ShowSelectionColors() {
    OButtonColor* colors = GetButtonColor();
    Hold(mShownColor, colors ? colors->GetSelectionColor() : nullptr);
    Hold(mShownContrast, colors ? colors->GetSelectionContrast() : nullptr);
  }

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
  void UpdateColors() override { Ran("UpdateColors"); }

  // The operations run since the last call, in order; recording stops.
  std::vector<std::string> TakeRuns() {
    recording = false;
    return std::exchange(runs, {});
  }

  bool playing = false;
  bool recording = false;
  std::vector<std::string> runs;

 private:
  void Ran(const char* name) {
    if (recording) runs.emplace_back(name);
  }
};

class NewTrackDesigner : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    track = SceneTrack(u"Main", 90, 30);
    ASSERT_EQ(track->GetSceneCount(), 3);
    for (int16_t n = 1; n <= 2; ++n) Keep(dmAddAngle(track, n));
    // Each audio and sub-picture stream plays an asset of its own in
    // every scene, so that a move across a scene changes every play.
    for (int16_t n = 1; n <= 3; ++n) {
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
    highlight = dynamic_cast<OHighlightPlay*>(
        Play(highlights, kOHighlightPlayClassId, At(30), nullptr, At(0), At(30)));
    ASSERT_NE(highlight, nullptr);
  }

  static CTimecode Origin() { return CTimecode(1, 0, 0, 0, kFrameType30); }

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
    bool operator==(const Assets&) const = default;
  };
  Assets ModelAssetsAt(const CTimecode& time) {
    auto data = [&](ooObj* stream) -> ooObj* {
      OPlayReference* play = dynamic_cast<ODataStream*>(stream)->GetPlayAt(time);
      return play ? play->GetData() : nullptr;
    };
    return {data(track->GetMainStream()), data(track->GetAudioStream(1)), data(track->GetSubPicStream(1))};
  }
  Assets DesignerAssets() {
    return {designer.GetImageAsset(), designer.GetAudioAsset(), designer.GetSubPicAsset()};
  }

  simtest::CNoPlayers noPlayers;
  TdDesigner designer;
  OVideoTrack* track = nullptr;
  OHighlightStream* highlights = nullptr;
  OHighlightPlay* highlight = nullptr;
};

TEST_F(NewTrackDesigner, ShowingATrackFollowsTheChainAtItsStartAndBroadcastsTheTrackLast) {
  designer.SetTime(At(40), false);  // a time of the designer before the track
  CSimBroadcastRecorder heard(designer);
  EXPECT_TRUE(designer.SetContent(track));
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
  EXPECT_EQ(designer.GetHighlightPlay(false), nullptr);
  EXPECT_EQ(designer.GetAngleNumber(), 0u);
  EXPECT_EQ(designer.GetAudioNumber(), 1u);
  EXPECT_EQ(designer.GetSubPicNumber(), 1u);
  EXPECT_TRUE(DesignerAssets() == ModelAssetsAt(At(0)));
  ASSERT_FALSE(heard.Messages().empty());
  EXPECT_EQ(heard.Messages().back(), kMessageTrackDesignerTrackChanged);
}

TEST_F(NewTrackDesigner, TheAssetsFollowTheDataModelsPlaysAtEachTime) {
  designer.SetContent(track);
  for (int32_t frame : {5, 45, 89}) {
    designer.SetTime(At(frame), false);
    EXPECT_TRUE(DesignerAssets() == ModelAssetsAt(At(frame))) << frame;
    EXPECT_EQ(designer.GetScene(), track->GetSceneAt(At(frame))) << frame;
  }
}

TEST_F(NewTrackDesigner, MovingAcrossASceneBroadcastsWhatChangedInOrderAndTheSameTimeNothing) {
  designer.SetContent(track);
  designer.SetTime(At(10), false);
  CSimBroadcastRecorder heard(designer);
  designer.SetTime(At(10), false);
  EXPECT_TRUE(heard.Messages().empty());

  // Into the second scene: the main video's play stays (one play for the
  // whole track); the audio and sub-picture plays, the highlight and its
  // button colour set change.
  designer.SetTime(At(35), false);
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
  designer.SetButtonGroup(int32_t(highlight->GetTotal()));
  EXPECT_EQ(designer.GetButtonGroup(), 0);
  designer.SetTime(At(5), false);
  designer.SetButtonGroup(1);
  EXPECT_EQ(designer.GetButtonGroup(), 0);

  // While playing nothing changes.
  designer.playing = true;
  EXPECT_TRUE(designer.SetContent(nullptr));
  EXPECT_EQ(designer.GetTrack(), track);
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
  designer.SetTime(At(50), false);
  designer.SetAudioStreamNumber(2);
  OVideoTrack* other = SceneTrack(u"Other", 60, 20);
  OScene* scene = other->GetScene(2);
  ASSERT_NE(scene, nullptr);
  designer.SetScene(scene, true);
  EXPECT_EQ(designer.GetTrack(), other);
  EXPECT_EQ(designer.GetScene(), scene);
  EXPECT_EQ(designer.GetTime(), scene->GetSceneTime());
  EXPECT_EQ(designer.GetAngleNumber(), 0u);
  EXPECT_EQ(designer.GetAudioNumber(), 1u);
  EXPECT_EQ(designer.GetSubPicNumber(), 1u);
}

TEST_F(NewTrackDesigner, RemovingTheShownTrackLetsGoOfEverything) {
  designer.SetContent(track);
  designer.SetTime(At(35), false);
  CSimBroadcastRecorder heard(designer);
  track->Notify(kooMessageTrashed, 0, 0);
  EXPECT_EQ(designer.GetTrack(), nullptr);
  EXPECT_EQ(designer.GetScene(), nullptr);
  EXPECT_EQ(designer.GetImageStream(), nullptr);
  EXPECT_EQ(designer.GetVideoPlay(), nullptr);
  EXPECT_EQ(designer.GetAudioStream(), nullptr);
  EXPECT_EQ(designer.GetSubPicPlay(), nullptr);
  EXPECT_EQ(designer.GetHighlightPlay(false), nullptr);
  const std::vector<int32_t> messages = heard.Messages();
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
  for (int32_t n = 1; n <= 3; ++n) reached.push_back(track->GetScene(n));
  for (int32_t frame : {0, 35, 70}) {
    for (ooObj* stream :
         {static_cast<ooObj*>(track->GetMainStream()), static_cast<ooObj*>(track->GetAudioStream(1)),
          static_cast<ooObj*>(track->GetSubPicStream(1))})
      reached.push_back(dynamic_cast<ODataStream*>(stream)->GetPlayAt(At(frame)));
  }
  const LListener* listener = &designer;
  for (int32_t round = 0; round < 100; ++round) {
    designer.SetContent(track);
    designer.SetTime(At(35 * (round % 3)), false);
    ASSERT_TRUE(track->HasListener(listener));
    designer.SetContent(nullptr);
  }
  EXPECT_EQ(designer.GetTrack(), nullptr);
  EXPECT_EQ(designer.GetImageAsset(), nullptr);
  for (ooObj* object : reached) {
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
  EXPECT_EQ(designer.GetAlternativeVideoList(), nullptr);
  EXPECT_NE(designer.GetVideoPlay(), nullptr);
  EXPECT_EQ(designer.GetImageAsset(), picture);
}

TEST_F(NewTrackDesigner, ANonSeamlessAngleSceneUsesTheAnglePlaysOwnStreams) {
  OScene* scene = track->GetScene(2);
  ASSERT_TRUE(scene->SetAngleType(1, false));
  OAngleScene* angleScene = Keep(dmAddAngleScene(scene, track->GetAngle(1), u"A1"));
  ASSERT_NE(angleScene, nullptr);
  ASSERT_TRUE(dmPokeMember(track->GetAngle(1)->GetFirstPlay(), kOPlayDurationId, At(30)));
  designer.SetContent(track);
  designer.mAngleNumber = 1;
  designer.UpdateImageStream();
  designer.SetTime(At(40), false);
  ASSERT_EQ(designer.GetImageStream(), static_cast<ODataStream*>(track->GetAngle(1)));
  auto* play = dynamic_cast<OVideoPlay*>(designer.GetVideoPlay());
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play, track->GetAngle(1)->GetPlayAt(At(40)));
  EXPECT_EQ(designer.GetAudioStreamList(), play->GetAudioStreamList());
  EXPECT_EQ(designer.GetSubPicStreamList(), play->GetSubPicStreamList());
  EXPECT_NE(designer.GetAudioStreamList(), track->GetAudioStreamList());
}

// Player threads that do nothing, counted until they are deleted.
class CTdIdlePlayer : public CSimThread {
 public:
  explicit CTdIdlePlayer(std::atomic<int>& alive) : mAlive(alive) { ++mAlive; }
  ~CTdIdlePlayer() override { --mAlive; }

 private:
  std::atomic<int>& mAlive;
};

class CTdIdlePlayers : public IPlayerThreadFactory {
 public:
  CTdIdlePlayers() : mBefore(CNewObjectDesigner::SetPlayerThreadFactory(this)) {}
  ~CTdIdlePlayers() override {
    qm::test::PollUntil([&] { return alive.load() == 0; }, "every idle player deleted");
    CNewObjectDesigner::SetPlayerThreadFactory(mBefore);
  }
  CSimThread* CreateHardwareThread() override { return new CTdIdlePlayer(alive); }
  CSimThread* CreateSoftwareThread() override { return new CTdIdlePlayer(alive); }
  std::atomic<int> alive{0};

 private:
  IPlayerThreadFactory* mBefore;
};

TEST_F(NewTrackDesigner, ATrackWithoutScenesStillFindsItsVideoPlay) {
  auto* bare = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Bare"));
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
  EXPECT_EQ(designer.GetVideoPlay(), bare->GetMainStream()->GetPlayAt(At(20)));
  EXPECT_NE(designer.GetVideoPlay(), nullptr);
  EXPECT_EQ(designer.GetAudioStream(), audio);
  EXPECT_EQ(designer.GetAudioPlay(), nullptr);
  EXPECT_EQ(designer.GetSubPicPlay(), nullptr);
}

TEST_F(NewTrackDesigner, DroppingTheTrackLetsGoAlongTheChainAndBroadcastsTheTrackLast) {
  designer.SetContent(track);
  designer.SetTime(At(35), false);
  ASSERT_NE(designer.GetHighlightPlay(false), nullptr);
  CSimBroadcastRecorder heard(designer);
  EXPECT_TRUE(designer.SetContent(nullptr));
  std::vector<int32_t> followed;
  for (int32_t m : heard.Messages())
    if (m >= kMessageTrackDesignerTrackChanged && m <= kMessageTrackDesignerButtonColorChanged)
      followed.push_back(m);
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
  CTimeWrapperList wrappers;
  TdDesigner first;
  TdDesigner second;
  first.SetContent(track);
  second.SetContent(track);
  CTimeWrapper* shared = wrappers.FindWrapper(track);
  ASSERT_NE(shared, nullptr);

  first.SetTime(At(45), false);
  EXPECT_EQ(second.GetTime(), At(45));
  EXPECT_EQ(second.GetScene(), track->GetScene(2));
  EXPECT_EQ(second.GetAudioPlay(), dynamic_cast<ODataStream*>(track->GetAudioStream(1))->GetPlayAt(At(45)));
  CTimecode published;
  ASSERT_TRUE(shared->GetTime(published, false));
  EXPECT_EQ(published, At(45));

  // Another view (the track editor's time line) moves the track's time.
  ASSERT_TRUE(shared->SetTime(At(70)));
  for (TdDesigner* view : {&first, &second}) {
    EXPECT_EQ(view->GetTime(), At(70));
    EXPECT_EQ(view->GetScene(), track->GetScene(3));
  }
}

TEST_F(NewTrackDesigner, TheControllersTimeRedrawAndTrackMessages) {
  CTdIdlePlayers players;
  designer.SetContent(track);
  designer.SetMode(kDesignerModeSoftwareSimulation);
  designer.SetMode(kDesignerModeDesign);
  CQuillmarkNavController* own = designer.GetController();
  ASSERT_NE(own, nullptr);
  CQuillmarkNavController another;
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
  EXPECT_EQ(heard.Messages(), std::vector<int32_t>{kMessageDesignerRedraw});

  // A scene of another track begins: the controller names its track.
  OVideoTrack* other = SceneTrack(u"Other", 60, 20);
  own->BroadcastMessage(kMessageNavTrackChanged, static_cast<OTrack*>(other));
  EXPECT_EQ(designer.GetTrack(), other);
  EXPECT_EQ(designer.GetTime(), At(0));
  own->RemoveListener(&designer);
}

TEST_F(NewTrackDesigner, TheTrackEditorsRowHooksActOnTheirOwnStreamsOnly) {
  OVideoTrack* other = SceneTrack(u"Other", 60, 20);
  designer.SetContent(track);
  designer.SetTime(At(35), false);
  auto playOf = [](ooObj* stream) { return dynamic_cast<ODataStream*>(stream)->GetPlayAt(At(35)); };
  using Hook = void (CNewTrackDesigner::*)(ooObj*);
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
    designer.recording = true;
    (designer.*row.call)(row.own);
    EXPECT_EQ(designer.TakeRuns(), std::vector<std::string>{row.run}) << row.hook;
  }

  // What the hook finds again: a scene moved behind the time without a
  // word to the designer.
  ASSERT_TRUE(dmPokeMember(track->GetScene(2), kOTimecodeTimeId, At(40)));
  EXPECT_EQ(designer.GetScene(), track->GetScene(2));
  designer.OnSceneChanged(track->GetScene(2));
  EXPECT_EQ(designer.GetScene(), track->GetScene(1));
}

TEST_F(NewTrackDesigner, NotificationsOfTheFollowedObjectsRunTheirRows) {
  OButton* button = Keep(highlight->CreateButton(u"B1"));
  ASSERT_NE(button, nullptr);
  designer.SetContent(track);
  designer.SetTime(At(35), false);
  ASSERT_EQ(designer.GetHighlightPlay(false), highlight);
  designer.ShowSelectionColors();
  designer.SetSelectedButton(button);
  ooObj* colour = designer.GetButtonColor()->GetSelectionColor();
  ooObj* contrast = designer.GetButtonColor()->GetSelectionContrast();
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
    uint32_t message;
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
    CSimBroadcastRecorder heard(designer);
    designer.recording = true;
    row.object->Notify(int32_t(row.message), 0, 0);
    const Runs runs = designer.TakeRuns();
    EXPECT_EQ(runs, row.runs) << row.notifier << " " << std::hex << row.message;
    const std::vector<int32_t> messages = heard.Messages();
    const bool redrawn =
        std::find(messages.begin(), messages.end(), kMessageDesignerLinksChanged) != messages.end();
    EXPECT_EQ(redrawn, row.redraw) << row.notifier << " " << std::hex << row.message;
  }

  // A scene's Angle Type while an angle gives the picture: the lists and
  // the highlight stream in force are found again.
  designer.mAngleNumber = 1;
  designer.UpdateImageStream();
  ASSERT_EQ(designer.GetImageStream(), static_cast<ODataStream*>(track->GetAngle(1)));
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
STdMakerCalls gTdMakerCalls;

QWidget* TdFakeViewMaker(CNewObjectDesigner* designer, QWidget* parent) {
  gTdMakerCalls = {gTdMakerCalls.calls + 1, designer, parent};
  return reinterpret_cast<QWidget*>(&gTdMakerCalls);
}

TEST_F(NewTrackDesigner, TheDesignViewComesFromTheInstalledMaker) {
  const DesignViewMaker previous = SetDesignViewMaker(nullptr);
  gTdMakerCalls = {};
  auto* parent = reinterpret_cast<QWidget*>(&designer);
  EXPECT_EQ(CNewTrackDesigner::CreateDesignView(&designer, parent), nullptr);
  SetDesignViewMaker(TdFakeViewMaker);
  QWidget* view = CNewTrackDesigner::CreateDesignView(&designer, parent);
  SetDesignViewMaker(previous);
  EXPECT_EQ(view, reinterpret_cast<QWidget*>(&gTdMakerCalls));
  EXPECT_EQ(gTdMakerCalls.calls, 1);
  EXPECT_EQ(gTdMakerCalls.designer, static_cast<CNewObjectDesigner*>(&designer));
  EXPECT_EQ(gTdMakerCalls.parent, parent);
}

}  // namespace
