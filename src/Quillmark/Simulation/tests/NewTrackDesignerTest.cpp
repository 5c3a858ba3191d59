// The track designer over a small project without a display or a player:
// a video track of three scenes with two angles, two audio and three
// sub-picture streams and a highlight stream, and a still track. What it
// follows at a time, what it broadcasts when the time moves, and what it
// lets go of when the track goes.
#include <gtest/gtest.h>

#include "DesignViewMaker.h"
#include "DesignerTestRig.h"
#include "NewTrackDesigner.h"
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
#include "ooDataModelFaces.h"
#include "ooObj.h"

#include <algorithm>
#include <vector>

namespace {

class TdDesigner : public CNewTrackDesigner {
 public:
  using CNewTrackDesigner::mAngleNumber;
  bool IsPlaying() override { return playing; }
  bool playing = false;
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
