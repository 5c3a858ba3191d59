// The track player controller over small tracks, with the engine's fake
// player thread (recording the settings changes it is told of) and a
// stand-in multiplexing task: what it takes as its track, the shapes it
// offers, playing the track's VOB whole or multiplexing a preview (into
// temporary files when only part of the track is wanted), the return to
// the main angle at the end of a cell, the angle switch, and stepping
// through audio and sub-picture streams. The description for a player of
// elementary streams is a stand-in here; the track module's own tests
// play the description its generator writes in the software player.
#include <gtest/gtest.h>

#include "SimControllerFakes.h"
#include "SimTrackTest.h"
#include "TrackNavController.h"

#include "OColorPalette.h"
#include "ORGBColor.h"
#include "OStillTrack.h"
#include "OTrackDataStream.h"
#include "OVideoStream.h"
#include "dmTestProject.h"

#include "Clock.h"
#include "FileSpec.h"
#include "MessageAction.h"
#include "MessageIds.h"

#include <string>
#include <vector>

namespace {

// The fake player recording the settings changes it handles.
class TncPlayer : public CFakeSimThread {
 public:
  void OnChangeSetting(unsigned /*wParam*/, long lParam) override { changes.push_back(int32_t(lParam)); }
  // Handles what was posted; the player cannot run again after.
  std::vector<int32_t> Changes() {
    RunThenQuit();
    return changes;
  }
  int32_t VobType() const { return int32_t(mVobStreamType); }
  std::vector<int32_t> changes;
};

class TncController : public TSimOpenController<CTrackNavController> {
 public:
  using CNavController::mAngle;
  using CNavController::IsTimeUpdateRunning;
  using CNavController::mDisplayMode;

  bool DescribeTrack(OTrack* track, int32_t angle, const CDuration& range) override {
    described.push_back({track, angle, range});
    return describes;
  }
  void ReallyPlay() override {
    ++reallyPlays;
    CTrackNavController::ReallyPlay();
  }
  void DelayedPlay() override {
    ++delayedPlays;
    CTrackNavController::DelayedPlay();
  }

  struct Described {
    OTrack* track;
    int32_t angle;
    CDuration range;
  };
  std::vector<Described> described;
  bool describes = true;
  int reallyPlays = 0;
  int delayedPlays = 0;
};

std::string TncPath(const MFileSpecWin& file) { return file.GetFilePath().ToUtf8(); }

class TrackNavController : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    clock.Advance(5000);
    track = SceneTrack(u"Main", 180, 60, 1);
    ASSERT_EQ(track->GetSceneCount(), 3);
    controller.SetThread(&player);
    controller.SetPlayObject(track);
  }
  void TearDown() override {
    controller.SetThread(nullptr);
    CSimTrackTest::TearDown();
  }

  std::string OwnVob() {
    MFileSpecWin spec;
    track->GetVobFileSpec(spec);
    return TncPath(spec);
  }
  // The track's VOB of `sectors` sectors, marked multiplexed.
  void Multiplexed(int32_t sectors) {
    filetest::WriteAll(OwnVob(), std::string(size_t(sectors) * 2048, 'v'));
    ASSERT_TRUE(dmPokeMember(track, kOTrackMultiplexedId, uint8_t(1)));
  }
  // Two angles with angle scenes in the first scene.
  void TwoAngles() {
    for (int16_t n = 1; n <= 2; ++n) {
      OAngle* angle = Keep(dmAddAngle(track, n));
      Keep(dmAddAngleScene(track->GetScene(1), angle, u"Angle"));
    }
    ASSERT_EQ(track->GetAngleCount(), 2);
  }

  CFakeClock clock;
  CScopedClock installed{clock};
  TncPlayer player;
  TncController controller;
  OVideoTrack* track = nullptr;
};

TEST_F(TrackNavController, OnlyATrackIsPlayedFromItsStartAndGivesItsShapesAndAngles) {
  EXPECT_EQ(controller.GetCurrentTrack(), track);
  EXPECT_EQ(controller.GetStartTimecode(), track->GetStartTime());
  controller.SetPlayObject(track->GetScene(2));
  controller.SetPlayObject(nullptr);
  EXPECT_EQ(controller.GetCurrentTrack(), track);
  EXPECT_EQ(controller.GetResolution(), kResolutionNTSC);
  EXPECT_EQ(controller.GetAngleCount(), 1u);
  TwoAngles();
  EXPECT_EQ(controller.GetAngleCount(), 3u);
  EXPECT_FALSE(controller.IsStillShowPlay());
  // Clamped to the track.
  EXPECT_EQ(controller.ConvertTime(At(400)), track->GetEndTime());

  struct Case {
    int32_t aspect;
    int32_t capable;
  };
  for (const Case& c : {Case{0, 8}, Case{1, 5}, Case{2, 6}, Case{3, 15}}) {
    TncController shapes;
    shapes.SetPlayObject(SceneTrack(u"Shape", 30, 30, c.aspect));
    EXPECT_EQ(shapes.GetCapableDisplayMode(), c.capable) << c.aspect;
  }
  TncController none;
  EXPECT_EQ(none.GetCapableDisplayMode(), 15);
  EXPECT_EQ(none.GetResolution(), kResolutionNone);
  EXPECT_EQ(none.GetAngleCount(), 1u);
  EXPECT_EQ(none.ConvertTime(At(400)), At(400));
  EXPECT_FALSE(none.Play());

  // A still-show track plays its stills from a zero time; a still-menu
  // track is no still show.
  for (const int32_t classId : {kOStillShowTrackClassId, kOStillMenuTrackClassId}) {
    auto* stills = Keep(dmAddTrack<OStillTrack>(tracks, classId, u"Stills"));
    ASSERT_NE(stills, nullptr);
    if (!stills->GetFirstScene()) Keep(dmAddScene(stills, At(0), u"Still"));
    TncController still;
    still.SetPlayObject(stills);
    EXPECT_EQ(still.IsStillShowPlay(), classId == kOStillShowTrackClassId);
    EXPECT_EQ(still.ConvertTime(At(400)), CTimecode(0, 0, 0, 0, still.GetStartTimecode().GetFrameType()));
  }
}

TEST_F(TrackNavController, FromItsStartAMultiplexedTrackPlaysItsVobWhole) {
  Multiplexed(70);
  dmMessageCapture messages;
  ASSERT_TRUE(controller.Play());
  EXPECT_EQ(controller.reallyPlays, 1);
  EXPECT_EQ(controller.delayedPlays, 0);
  EXPECT_EQ(controller.record.made, 0);
  EXPECT_EQ(TncPath(player.mVobFile), OwnVob());
  EXPECT_EQ(player.mVobStart, 0);
  EXPECT_EQ(player.mVobEnd, 70 * 2048);
  MString outList;
  track->GetOltFileName(outList);
  EXPECT_EQ(TncPath(player.mVobOutlistFile), outList.ToUtf8());
  EXPECT_FALSE(player.mPreviewMode);
  EXPECT_FALSE(player.mDummyMode);
  EXPECT_FALSE(controller.mDiscardOnStop);
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(TrackNavController, APreviewIsMultiplexedIntoTheTracksFilesOnlyForTheWholeMainAngle) {
  struct Case {
    const char* name;
    bool multiplexed;  // the track's VOB there and marked
    int32_t startFrame;
    bool temporary;
  };
  const Case cases[] = {
      {"whole track, not multiplexed", false, 0, false},
      {"later start of a multiplexed track", true, 90, true},
      {"later start", false, 90, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.multiplexed) Multiplexed(70);
    TncController preview;
    preview.SetThread(&player);
    preview.SetPlayObject(track);
    preview.SetStartTimecode(At(c.startFrame));
    preview.record.makesFiles = true;
    dmMessageCapture messages;
    ASSERT_TRUE(preview.Play());
    EXPECT_EQ(preview.reallyPlays, 0);
    EXPECT_EQ(preview.delayedPlays, 1);
    ASSERT_EQ(preview.record.executed, 1);
    EXPECT_EQ(preview.record.object, track);
    EXPECT_EQ(preview.record.angle, 0);
    EXPECT_EQ(preview.record.duration.GetStartTime(), At(c.startFrame));
    EXPECT_EQ(preview.record.duration.GetEndTime(), track->GetEndTime());
    const std::string written = TncPath(preview.record.vobFile);
    if (c.temporary)
      EXPECT_EQ(written, media.File("mux") + "/___Main__5000_.vob");
    else
      EXPECT_EQ(written, OwnVob());
    EXPECT_EQ(preview.mTemporaryPreview, c.temporary);
    EXPECT_TRUE(player.mPreviewMode);
    EXPECT_EQ(preview.mStartLocation, 0);
    EXPECT_EQ(preview.mEndLocation, CQuillmarkNavController::kWholeFileEnd);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "The track is not multiplexed. Multiplex track...");
    EXPECT_EQ(messages.messages[0].kind, kMessageKindInform);
    EXPECT_EQ(messages.messages[0].page, CMessageAction::GetWindowType(kMessageTargetSimulation));
    preview.SetThread(nullptr);
  }
}

TEST_F(TrackNavController, ATrackThatCannotBePreparedDoesNotPlay) {
  // A task the track module refuses.
  controller.record.accept = false;
  EXPECT_FALSE(controller.Play());
  EXPECT_EQ(controller.delayedPlays, 0);

  // A player of elementary streams gets the track described, in the angle
  // and over the range of the preview.
  player.supported = kStreamTypeElementary;
  controller.record = SSimMuxRecord();
  ASSERT_TRUE(controller.Play());
  ASSERT_EQ(controller.described.size(), 1u);
  EXPECT_EQ(controller.described[0].track, track);
  EXPECT_EQ(controller.described[0].range.GetEndTime(), track->GetEndTime());
  EXPECT_EQ(controller.record.made, 0);
  controller.describes = false;
  EXPECT_FALSE(controller.Play());

  // A player of neither kind, or a track with place holders.
  player.supported = -1;
  EXPECT_FALSE(controller.Play());
  player.supported = kStreamTypeVob;
  video->SetPlaceHolder(true);
  ASSERT_TRUE(track->HasPlaceHolder());
  controller.record = SSimMuxRecord();
  EXPECT_FALSE(controller.Play());
  EXPECT_EQ(controller.record.made, 0);
}

TEST_F(TrackNavController, AnglesStepOverTheSceneAndComeBackToTheMainAngleAtACellsEnd) {
  TwoAngles();
  controller.NextAngle();
  EXPECT_EQ(controller.GetAngleId(), 1u);
  controller.NextAngle();
  EXPECT_EQ(controller.GetAngleId(), 2u);
  controller.NextAngle();
  EXPECT_EQ(controller.GetAngleId(), 0u);

  controller.mAngle = 2;
  EXPECT_TRUE(controller.ProcessNext());
  EXPECT_EQ(controller.GetAngleId(), 0u);
  EXPECT_FALSE(controller.ProcessNext());
}

TEST_F(TrackNavController, AnAngleSwitchChangesTheVobAngleOrStartsAgainFromTheTimeNow) {
  TwoAngles();
  Multiplexed(70);
  controller.mAngle = 2;
  controller.SwitchAngle();
  EXPECT_EQ(player.GetAngleId(), 2u);
  EXPECT_TRUE(player.stops.empty());

  // Played from a later time the VOB is not used: the player stops and a
  // preview of the angle starts where it was.
  controller.SetStartTimecode(At(30));
  player.SetPassedTime(1000);
  controller.mAngle = 1;
  controller.SwitchAngle();
  EXPECT_EQ(controller.GetStartTimecode(), At(60));
  ASSERT_EQ(controller.record.executed, 1);
  EXPECT_EQ(controller.record.angle, 1);
  EXPECT_EQ(controller.record.duration.GetStartTime(), At(60));

  // Nothing can play: the time updates end.
  ASSERT_TRUE(controller.IsTimeUpdateRunning());
  controller.record.accept = false;
  controller.SwitchAngle();
  EXPECT_FALSE(controller.IsTimeUpdateRunning());
  EXPECT_EQ(player.Changes(), std::vector<int32_t>{kSettingAngle});
  // The restarts stopped the player without erasing the picture.
  ASSERT_FALSE(player.stops.empty());
  EXPECT_EQ(player.stops[0], std::make_pair(false, false));
}

TEST_F(TrackNavController, AudioAndSubPictureStepsFollowTheTrackAndTheShape) {
  for (int16_t n = 1; n <= 3; ++n) Keep(dmAddAudioStream(track, n));
  // 16:9: sub-picture stream 1 wide only, 2 letterbox only.
  Keep(dmAddSubPicStream(track, 1))->SetDisplayMode(0x1);
  Keep(dmAddSubPicStream(track, 2))->SetDisplayMode(0x2);

  player.SetAudio(3);
  controller.NextAudioSelf();
  EXPECT_EQ(player.GetAudioId(), 1u);
  controller.SetAudioId(5);  // stream 1 already: refused, nothing changes
  EXPECT_EQ(player.GetAudioId(), 1u);
  controller.SetAudioId(2);
  EXPECT_EQ(player.GetAudioId(), 2u);

  controller.mDisplayMode = kTvShapeWide;
  controller.SetDisplayMode(kTvShapeLetterbox);  // stream 1 does not suit letterbox
  EXPECT_EQ(player.GetSubPicId(), 2u);
  EXPECT_EQ(player.GetDisplayMode(), kTvShapeLetterbox);
  controller.NextSubPicSelf();  // wraps to 2 again: refused
  EXPECT_EQ(player.GetSubPicId(), 2u);
  controller.SetDisplayMode(kTvShapeWide);
  EXPECT_EQ(player.GetSubPicId(), 1u);
  EXPECT_EQ(player.Changes(), (std::vector<int32_t>{kSettingAudioStream, kSettingAudioStream,
                                                    kSettingSubPicStream, kSettingSubPicStream}));
}

TEST_F(TrackNavController, SettingsAndPaletteComeFromTheTrackAndItsFirstScene) {
  TwoAngles();
  track->GetFirstScene()->SetAngleType(1, false);
  controller.mAngle = 5;  // not an angle of the track: the main angle
  controller.PrepareSettings();
  EXPECT_EQ(controller.GetAngleId(), 0u);
  EXPECT_EQ(player.GetResolution(), kResolutionNTSC);
  EXPECT_EQ(int32_t(player.VobType()), 3);

  // A scene without a palette shows the project's default, and the
  // project is not changed: the track keeps its multiplexed mark.
  Multiplexed(70);
  ASSERT_EQ(track->GetFirstScene()->GetStoredColorPalette(), nullptr);
  OColorPalette* palette = OColorPalette::GetDefaultPalette(database.Get());
  ASSERT_NE(palette, nullptr);
  controller.PrepareColorPalette();
  EXPECT_EQ(track->GetFirstScene()->GetStoredColorPalette(), nullptr);
  EXPECT_TRUE(track->IsMultiplexedStored());
  const CColorArray& sent = player.GetColorPalette();
  ASSERT_EQ(sent.GetSize(), 16);
  for (int32_t i = 0; i < 16; ++i) {
    CColor* color = const_cast<CColorArray&>(sent).GetAt(i);
    ORGBColor* own = palette->GetColor(i);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(color->GetRed(), own->GetRed()) << i;
    EXPECT_EQ(color->GetBlue(), own->GetBlue()) << i;
  }
}

}  // namespace
