// The scenario controller's scene playback over a small project: the
// sectors of a run of scenes in the track's VOB, the preparation that
// multiplexes them (into the track's own files for the whole track's main
// angle, else into temporary files), the description for a player of
// elementary streams, the warning VOBs, the unreadable information file,
// and the stop of a temporary preview on the hardware player, which
// deletes what it was given to delete.
#include <gtest/gtest.h>

#include "ScenarioNavController.h"
#include "SimControllerFakes.h"
#include "SimTrackTest.h"

#include "HWSimThread.h"
#include "OAudio.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OData.h"
#include "OTrack.h"
#include "OVideoStream.h"
#include "dmListReads.h"
#include "dmTestProject.h"

#include "BoundedWait.h"
#include "Clock.h"
#include "FileSpec.h"
#include "MessageAction.h"
#include "QuillmarkProfile.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// The counters tell the two ways of starting apart: ReallyPlay for a VOB that can be played at
// once, DelayedPlay after a preparation or for a warning. Both pass the call on, so the controller
// behaves as it normally does.
class SpController : public TSimOpenController<CScenarioNavController> {
 public:
  using CScenarioNavController::mCellPlayCount;
  using CScenarioNavController::mCurrentScene;
  using CScenarioNavController::mPreviewMode;

  // Only records the request. The result is set by the test, so both the success and the failure
  // of a description can be played through.
  bool DescribeTrack(OTrack* track, int32_t angle, const CDuration& range) override {
    described.push_back({track, angle, range});
    return describes;
  }
  void ReallyPlay() override {
    ++reallyPlays;
    CScenarioNavController::ReallyPlay();
  }
  void DelayedPlay() override {
    ++delayedPlays;
    CScenarioNavController::DelayedPlay();
  }

  // Sets the run directly, without the simulator's requests, so a test can also ask for a run that
  // is longer than the track.
  void SetScene(OScene* scene, int32_t count) {
    mCurrentScene = scene;
    mCellPlayCount = count;
  }
  // System parameter 3, the 1-based angle.
  void SetAngleNumber(int32_t n) { mSimulator.SetSystemParam(3, n, true); }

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

std::string SpPath(const MFileSpecWin& file) { return file.GetFilePath().ToUtf8(); }

// The track is 180 long and cut every 30, which gives six scenes: scene n runs from 30 x (n - 1)
// to 30 x n - 1. The expected ranges in the tests follow from this.
class ScenePlayback : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    // The fixed clock makes the names of temporary files predictable, since this number becomes
    // part of them.
    clock.Advance(123456);
    track = SceneTrack(u"Main", 180, 30);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->GetSceneCount(), 6);
    controller.SetThread(&player);
  }
  void TearDown() override {
    controller.SetThread(nullptr);
    CSimTrackTest::TearDown();
  }

  std::string OwnVob() {
    MFileSpecWin spec;
    track->GetVobFileSpec(spec);
    return SpPath(spec);
  }
  std::string OwnVof() {
    MFileSpecWin spec;
    track->GetVofFileSpec(spec);
    return SpPath(spec);
  }
  std::string OwnOlt() {
    MString path;
    track->GetOltFileName(path);
    return path.ToUtf8();
  }
  // The track's VOB (when `vob`) and marked multiplexed, and its
  // information file with six cells of ten sectors each.
  void Multiplexed(bool vob = true) { Multiplexed(vob, SixCells()); }
  // The files are written before the mark is set, because a marked track without its VOB loses the
  // mark when it is checked. Passing false or an empty text leaves whatever file is already there
  // and does not delete it.
  void Multiplexed(bool vob, const std::string& vof) {
    // The last cell ends at sector 69, so 70 sectors are the least that hold all six cells.
    if (vob) filetest::WriteAll(OwnVob(), std::string(70 * 2048, 'v'));
    if (!vof.empty()) filetest::WriteAll(OwnVof(), vof);
    ASSERT_TRUE(dmPokeMember(track, kOTrackMultiplexedId, uint8_t(1)));
  }
  static std::string SixCells(int32_t angle = 1) {
    std::string text = "Quillmark VOB info file V1.0\n# type\tvob_no\tcell_no\tstart_lbn\tend_lbn\n";
    // Cell n takes sectors 10n to 10n + 9, so cell 2 has 20 to 29. The HLI lines between them are
    // there to be skipped when cells are looked up.
    for (int n = 1; n <= 6; ++n) {
      const std::string a = std::to_string(angle), cell = std::to_string(n);
      text += "CEL\t" + a + "\t" + cell + "\t" + std::to_string(10 * n) + "\t" + std::to_string(10 * n + 9) +
              "\n";
      text += "HLI\t" + a + "\t" + cell + "\t" + std::to_string(10 * n + 2) + "\n";
    }
    return text;
  }

  // The clock is declared before the object that installs it and before the controller, so it is
  // destroyed after both.
  CFakeClock clock;
  CScopedClock installed{clock};
  CFakeSimThread player;
  SpController controller;
  OVideoTrack* track = nullptr;
};

// The check is not a plain query. A track that is marked but has no VOB is unmarked by it, which
// is why the stored mark is compared after each case.
TEST_F(ScenePlayback, ATrackVobIsUsableWhileMarkedAndThereAndADeletedOneLosesItsMark) {
  struct Case {
    bool marked;
    bool vob;
    bool usable;
  };
  const Case cases[] = {
      {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.marked << c.vob);
    std::remove(OwnVob().c_str());
    if (c.vob) filetest::WriteAll(OwnVob(), "vob");
    ASSERT_TRUE(dmPokeMember(track, kOTrackMultiplexedId, uint8_t(c.marked ? 1 : 0)));
    // The controller's own file member is filled first, since the check itself is given only the
    // track.
    track->GetVobFileSpec(controller.mVobFile);
    EXPECT_EQ(controller.IsTrackVobUsable(track), c.usable);
    EXPECT_EQ(track->IsMultiplexedStored(), c.marked && c.vob);
  }
  EXPECT_FALSE(controller.IsTrackVobUsable(nullptr));

  MFileSpecWin vob, vof;
  // Without a current scene there is no track to ask, so the call fails. Once a scene is set, the
  // files of its track are returned.
  EXPECT_FALSE(controller.GetTrackVobFiles(vob, vof));
  controller.SetScene(track->GetScene(2), 1);
  ASSERT_TRUE(controller.GetTrackVobFiles(vob, vof));
  EXPECT_EQ(SpPath(vob), OwnVob());
  EXPECT_EQ(SpPath(vof), OwnVof());
}

TEST_F(ScenePlayback, AUsableVobPlaysTheSectorsOfTheRunClippedToTheTrack) {
  Multiplexed();
  controller.mPreviewMode = true;
  // Three scenes from scene 5 would run past the sixth, so the count is cut to 2. The cells cover
  // sectors 50 to 59 and 60 to 69, and the end is the byte after the last sector: (69 + 1) x 2048.
  controller.SetScene(track->GetScene(5), 3);
  controller.PlayCurrentScene();
  EXPECT_EQ(controller.reallyPlays, 1);
  EXPECT_EQ(controller.delayedPlays, 0);
  // A usable VOB needs no preparation, so no multiplexing task may have been made.
  EXPECT_EQ(controller.record.made, 0);
  EXPECT_EQ(controller.GetCellPlayCount(), 2);
  EXPECT_EQ(player.mVobStart, 50 * 2048);
  EXPECT_EQ(player.mVobEnd, 70 * 2048);
  EXPECT_EQ(SpPath(player.mVobFile), OwnVob());
  EXPECT_EQ(SpPath(player.mVobInfoFile), OwnVof());
  EXPECT_EQ(SpPath(player.mVobOutlistFile), OwnOlt());
  EXPECT_EQ(controller.mBaseStartTime, track->GetStartTime());
  EXPECT_FALSE(player.mDummyMode);
  EXPECT_TRUE(player.mPreviewMode);
  EXPECT_EQ(controller.GetAngleId(), 0u);
  // The track's own VOB is never deleted at the stop.
  EXPECT_FALSE(controller.mDiscardOnStop);

  // A run of one scene whose cell has no line plays the first line's range.
  filetest::WriteAll(OwnVof(), "CEL 1 1 10 19\nCEL 1 2 20 29\n");
  // The table now lists only cells 1 and 2. Looking up cell 4 falls back to the first line,
  // sectors 10 to 19, and the count stays at 1.
  controller.SetScene(track->GetScene(4), 1);
  controller.PlayCurrentScene();
  EXPECT_EQ(player.mVobStart, 10 * 2048);
  EXPECT_EQ(player.mVobEnd, 20 * 2048);
  EXPECT_EQ(controller.GetCellPlayCount(), 1);
}

TEST_F(ScenePlayback, WithAnglesTheRunIsLookedUpInTheAngleOfSystemParameter3) {
  OAngle* angle = dmAddAngle(track, 1);
  ASSERT_NE(angle, nullptr);
  Keep(angle);
  ASSERT_EQ(track->GetAngleCount(), 1);
  // The second table is cut from its first CEL onwards, so the joined file has a single header and
  // the lines of angle 2 follow those of angle 1.
  Multiplexed(true, SixCells(1) + SixCells(2).substr(SixCells(2).find("CEL")));
  controller.SetAngleNumber(2);
  controller.SetScene(track->GetScene(2), 2);
  controller.PlayCurrentScene();
  ASSERT_EQ(controller.reallyPlays, 1);
  // Parameter 3 counts angles from 1 and the angle id from 0. Both angles list the same sector
  // numbers here, so the angle is checked through this id and the range only confirms the run.
  EXPECT_EQ(controller.GetAngleId(), 1u);
  // The second angle's lines follow the first's: cell 2 of angle 2 is line 8.
  EXPECT_EQ(player.mVobStart, 20 * 2048);
  EXPECT_EQ(player.mVobEnd, 40 * 2048);
}

// Playing a scene adds 0x0C00 to parameter 14 for aspects 1 and 2 and keeps the other bits: 0x0100
// becomes 0x0D00. Aspect 0 changes nothing, and bits that are already set stay set.
TEST_F(ScenePlayback, TheVideoConfigurationSaysWideForA16To9OrPanScanTrack) {
  struct Case {
    int32_t aspect;
    int32_t before;
    int32_t after;
  };
  const Case cases[] = {{0, 0x0100, 0x0100}, {1, 0x0100, 0x0D00}, {2, 0x0000, 0x0C00}, {1, 0x0C00, 0x0C00}};
  for (const Case& c : cases) {
    OVideoTrack* shaped = SceneTrack(u"Shaped", 60, 30, c.aspect);
    controller.GetSimulator().SetSystemParam(14, c.before, true);
    ASSERT_EQ(controller.GetSimulator().GetSystemParam(14), c.before);
    controller.SetScene(shaped->GetScene(1), 1);
    controller.PlayCurrentScene();
    EXPECT_EQ(controller.GetSimulator().GetSystemParam(14), c.after) << c.aspect;
  }
}

// The VOB is there and marked, but the information file is missing or, in the second round, a
// folder has its name. Both must end in one error message and not in a new preparation.
TEST_F(ScenePlayback, AnUnreadableInformationFileIsAnErrorAndNothingPlays) {
  for (const bool folder : {false, true}) {
    // The empty text keeps the helper from writing an information file, and the removal below
    // takes away one that may exist already.
    Multiplexed(true, "");
    std::remove(OwnVof().c_str());
    if (folder) {
      ASSERT_EQ(::mkdir(OwnVof().c_str(), 0700), 0);
    }
    dmMessageCapture messages;
    controller.SetScene(track->GetScene(1), 1);
    controller.PlayCurrentScene();
    ASSERT_EQ(messages.messages.size(), 1u) << folder;
    EXPECT_EQ(messages.messages[0].text, "Cannot Read Info File : " + OwnVof());
    EXPECT_EQ(messages.messages[0].kind, kMessageKindError);
    EXPECT_EQ(messages.messages[0].page, CMessageAction::GetWindowType(kMessageTargetDefault));
    EXPECT_EQ(messages.messages[0].sender, nullptr);
    // None of the counters can be negative, so a sum of 0 shows in one check that nothing was
    // played and no task was made.
    EXPECT_EQ(controller.reallyPlays + controller.delayedPlays + controller.record.made, 0);
    // Unlike a missing VOB, an unreadable information file does not cost the track its mark.
    EXPECT_TRUE(track->IsMultiplexedStored());
    if (folder) ::rmdir(OwnVof().c_str());
  }
}

// In the second case the information file can be read but has no CEL line. That counts as a VOB to
// be made again, not as an error. The run covers all six scenes of the main angle, so the result
// goes into the track's own files.
TEST_F(ScenePlayback, AMissingOrCelllessVobIsPreparedAgainIntoTheTracksOwnFiles) {
  struct Case {
    bool vob;
    std::string vof;
  };
  const Case cases[] = {{false, SixCells()}, {true, "Quillmark VOB info file V1.0\nHLI\t1\t1\t2\n"}};
  for (const Case& c : cases) {
    Multiplexed(c.vob, c.vof);
    controller.mPreviewMode = true;
    controller.SetScene(track->GetScene(1), 6);
    controller.PlayCurrentScene();
    EXPECT_FALSE(track->IsMultiplexedStored());
    EXPECT_EQ(controller.record.executed, 1);
    EXPECT_EQ(SpPath(controller.record.vobFile), OwnVob());
    EXPECT_EQ(SpPath(controller.record.vofFile), OwnVof());
    EXPECT_EQ(controller.delayedPlays, 1);
    EXPECT_EQ(controller.reallyPlays, 0);
    EXPECT_FALSE(controller.IsTemporaryPreview());
    EXPECT_EQ(SpPath(controller.mVobOutlistFile), OwnOlt());
    // The controller is shared by both cases, so the count and the record are cleared or the
    // second case would see the first one's preparation.
    controller.delayedPlays = 0;
    controller.record = SSimMuxRecord();
  }
}

// The track's own files may be replaced only by a complete result. A later first scene, a shorter
// run, another angle, an angle stream on the track or a later start time each lead to temporary
// files.
TEST_F(ScenePlayback, OnlyTheWholeTracksMainAngleIsMultiplexedIntoItsOwnVob) {
  struct Case {
    int32_t scene;
    int32_t count;
    int32_t angleNumber;  // system parameter 3
    bool withAngle;       // the track has an angle stream
    int32_t startFrame;   // -1: from navigation, else from that time
    bool temporary;
  };
  const Case cases[] = {
      {1, 6, 1, false, -1, false}, {2, 5, 1, false, -1, true}, {1, 3, 1, false, -1, true},
      {1, 6, 2, false, -1, true},  {1, 6, 1, true, -1, true},  {1, 6, 1, false, 0, false},
      {1, 6, 1, false, 45, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "scene " << c.scene << " count " << c.count << " angle " << c.angleNumber
                 << (c.withAngle ? " angles" : "") << " from " << c.startFrame);
    // Each case gets a new track, since an angle stream added for one case would otherwise turn
    // the following ones into temporary previews.
    OVideoTrack* previewed = SceneTrack(u"Main", 180, 30);
    if (c.withAngle) Keep(dmAddAngle(previewed, 1));
    controller.mPreviewMode = true;
    controller.SetAngleNumber(c.angleNumber);
    controller.record = SSimMuxRecord();
    OScene* scene = previewed->GetScene(c.scene);
    const bool prepared = c.startFrame < 0
                              ? controller.PrepareSceneFromNavigation(scene, c.count)
                              : controller.PrepareSceneFromTime(scene, c.count, At(c.startFrame));
    ASSERT_TRUE(prepared);
    const SSimMuxRecord& made = controller.record;
    EXPECT_EQ(made.executed, 1);
    EXPECT_EQ(made.object, static_cast<ooObj*>(previewed));
    EXPECT_EQ(made.angle, c.angleNumber - 1);
    ASSERT_TRUE(made.hasDuration);
    // For scene 2 with a count of 5 the range starts at 30 and ends at 30 x 6 - 1 = 179, the last
    // time of the track. With a start time given, only the start moves and the end still follows
    // from the scenes.
    const CTimecode start = c.startFrame < 0 ? At(30 * (c.scene - 1)) : At(c.startFrame);
    EXPECT_EQ(made.duration.GetStartTime(), start);
    EXPECT_EQ(made.duration.GetEndTime(), At(30 * (c.scene + c.count - 1) - 1));
    EXPECT_EQ(controller.IsTemporaryPreview(), c.temporary);
    MFileSpecWin own, ownVof;
    previewed->GetVobFileSpec(own);
    previewed->GetVofFileSpec(ownVof);
    if (c.temporary) {
      // The name is made of the track's name and the clock's value, so a fixed clock gives a fixed
      // path in the "mux" folder.
      const std::string stem = media.File("mux") + "/___" + dmNameOrEmpty(previewed).ToUtf8() + "__123456_";
      EXPECT_EQ(SpPath(made.vobFile), stem + ".vob");
      EXPECT_EQ(SpPath(made.vofFile), stem + ".vof");
    } else {
      EXPECT_EQ(made.vobFile, own);
      EXPECT_EQ(made.vofFile, ownVof);
    }
    // Prepared files get the same start and end location in every case, whichever scenes were
    // chosen. Sector ranges apply only when an existing VOB is played.
    EXPECT_EQ(controller.mStartLocation, 0);
    EXPECT_EQ(controller.mEndLocation, 4611686018427387903);
    EXPECT_EQ(controller.GetStartTimecode(), start);
    // The inline task finished and was forgotten.
    EXPECT_EQ(controller.GetPreparationThread(), nullptr);
  }
}

// A player that takes elementary streams is given a description of the track's range, and nothing
// is multiplexed. The result of the description is also the result of the preparation.
TEST_F(ScenePlayback, APlayerOfElementaryStreamsGetsTheRunDescribed) {
  player.supported = kStreamTypeElementary;
  controller.SetAngleNumber(1);
  for (const bool describes : {true, false}) {
    controller.describes = describes;
    controller.described.clear();
    EXPECT_EQ(controller.PrepareSceneFromNavigation(track->GetScene(2), 2), describes);
    ASSERT_EQ(controller.described.size(), 1u);
    EXPECT_EQ(controller.described[0].track, track);
    EXPECT_EQ(controller.described[0].angle, 0);
    // Scenes 2 and 3 span 30 to 89, and the angle is handed on counted from 0, so parameter 3 = 1
    // becomes angle 0.
    EXPECT_EQ(controller.described[0].range.GetStartTime(), At(30));
    EXPECT_EQ(controller.described[0].range.GetEndTime(), At(89));
  }
  EXPECT_EQ(controller.record.made, 0);
  controller.describes = true;
  controller.SetScene(track->GetScene(1), 1);
  controller.PlayCurrentScene();
  // The description takes the place of a preparation, so the playback starts the delayed way and
  // without a warning VOB.
  EXPECT_EQ(controller.delayedPlays, 1);
  EXPECT_FALSE(player.mDummyMode);
  EXPECT_EQ(SpPath(controller.mVobInfoFile), OwnVof());
}

// A failed preparation does not leave the player without a picture: a warning VOB is played in
// dummy mode. Place-holder video alone has a warning of its own, while real audio beside it makes
// the run worth preparing.
TEST_F(ScenePlayback, ASceneThatCannotBePreparedShowsAWarningVob) {
  struct Case {
    const char* what;
    bool placeHolderVideo;
    bool realAudio;
    bool previewMode;
    bool accept;  // the multiplexing task starts
    int32_t count;
    const char* warning;  // empty: prepared
  };
  const Case cases[] = {
      {"place-holder video alone", true, false, true, true, 1, "w_ph_ntsc.vob"},
      {"place-holder video with real audio", true, true, true, true, 1, ""},
      {"no preview mode", false, false, false, true, 1, "w_vob_ntsc.vob"},
      {"a task that does not start", false, false, true, false, 1, "w_vob_ntsc.vob"},
      {"a run beyond the track", false, false, true, true, 7, "w_vob_ntsc.vob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OVideoTrack* previewed = SceneTrack(u"Warned", 180, 30);
    // All tracks here use the same video data, so the flag is written in every case, also to clear
    // what the case before has set.
    ASSERT_TRUE(dmPokeMember(video, kODataFilePlaceHolderId, uint8_t(c.placeHolderVideo ? 1 : 0)));
    if (c.realAudio) {
      auto* audio = Keep(dynamic_cast<OAudio*>(ooObj::CreateHeld(kOAC3AudioClassId)));
      root->AddData(audio);
      OAudioStream* stream = Keep(dmAddAudioStream(previewed, 1));
      Play(stream, kOAudioPlayClassId, At(0), audio, At(0), At(180));
    }
    controller.mPreviewMode = c.previewMode;
    controller.record = SSimMuxRecord();
    // Accept is set after the record is replaced, since a new record would overwrite it.
    controller.record.accept = c.accept;
    controller.delayedPlays = 0;
    // A count of 7 exceeds the six scenes. Playing an existing VOB cuts such a run to the track,
    // but a preparation refuses it.
    controller.SetScene(previewed->GetScene(1), c.count);
    controller.PlayCurrentScene();
    EXPECT_EQ(controller.delayedPlays, 1);
    // The place holder is reported even when real audio let the preparation go ahead, so this
    // state alone does not mean that a warning is shown.
    EXPECT_EQ(controller.IsPlaceHolder(), c.placeHolderVideo);
    const std::string vob = SpPath(controller.mVobFile);
    if (c.warning[0]) {
      // Only the file name is compared, because the folder of the warning VOBs does not matter
      // here.
      EXPECT_EQ(vob.substr(vob.rfind('/') + 1), c.warning);
      EXPECT_TRUE(player.mDummyMode);
    } else {
      EXPECT_EQ(controller.record.executed, 1);
      EXPECT_FALSE(player.mDummyMode);
    }
    // From a time, any place holder gives up.
    if (c.placeHolderVideo) {
      EXPECT_FALSE(controller.PrepareSceneFromTime(previewed->GetScene(1), 1, At(0)));
    }
  }
}

// The hardware player without a board: it plays nothing but keeps what it
// was given and deletes on its stop what it is told to.
class SpHardwarePlayer : public CQuillmarkHWSimThread {
 protected:
  // Goes straight to the base thread's start and passes over the hardware player's own, which
  // would need the board.
  bool InitInstance() override { return CSimThread::InitInstance(); }
  // Only raises the flag that the test waits for. It is called on the player's thread, so the test
  // has to poll for it.
  void OnPlay(unsigned, long) override { mPlaying.store(true); }
};

// The same player and controller first play a temporary preview and then the track's own VOB. The
// files of the first must be gone after its stop, and those of the second must remain byte for
// byte.
TEST_F(ScenePlayback, StoppingATemporaryPreviewDeletesItsFilesAndNeverTheTracksOwn) {
  const std::string ownVob(60 * 2048, 'o'), ownVof = SixCells(), ownOlt = "#type\tno.\nVOBU\t1\t0\t9\n";
  filetest::WriteAll(OwnVob(), ownVob);
  filetest::WriteAll(OwnVof(), ownVof);
  filetest::WriteAll(OwnOlt(), ownOlt);
  SpHardwarePlayer hardware;
  ASSERT_TRUE(hardware.CreateThread());
  controller.SetThread(&hardware);
  controller.mPreviewMode = true;
  // The recorded task has to write real files here, or there would be nothing whose deletion could
  // be seen.
  controller.record.makesFiles = true;

  // Scene 2 alone: a temporary preview (the track is not marked, so its
  // files are stale ones the preview must not touch).
  controller.SetScene(track->GetScene(2), 1);
  controller.PlayCurrentScene();
  ASSERT_TRUE(controller.IsTemporaryPreview());
  const std::string vob = SpPath(controller.record.vobFile), vof = SpPath(controller.record.vofFile);
  ASSERT_TRUE(filetest::Exists(vob));
  ASSERT_TRUE(filetest::Exists(vof));
  EXPECT_EQ(SpPath(controller.mVobInfoFile), vof);
  EXPECT_EQ(SpPath(controller.mVobOutlistFile), "");
  // A prepared scene ends in a delayed play, so the test makes the attempt itself. The later play
  // by sectors starts without this call.
  controller.PlayAttempt();
  qm::test::PollUntil([&] { return hardware.IsPlaying(); }, "the temporary preview to play");
  EXPECT_TRUE(controller.Stop());
  // The files are deleted by the player on its own thread, so the test looks for them only once
  // the player has left the playing state.
  qm::test::PollUntil([&] { return !hardware.IsPlaying(); }, "the temporary preview to stop");
  EXPECT_FALSE(filetest::Exists(vob));
  EXPECT_FALSE(filetest::Exists(vof));

  // Then the track's own VOB, by its sectors: stopped, it stays.
  ASSERT_TRUE(dmPokeMember(track, kOTrackMultiplexedId, uint8_t(1)));
  // With the mark set, scenes 1 and 2 are played from sectors 10 to 29 of the track's own VOB, and
  // nothing is prepared.
  controller.SetScene(track->GetScene(1), 2);
  controller.PlayCurrentScene();
  EXPECT_FALSE(controller.IsTemporaryPreview());
  qm::test::PollUntil([&] { return hardware.IsPlaying(); }, "the track's VOB to play");
  EXPECT_TRUE(controller.Stop());
  qm::test::PollUntil([&] { return !hardware.IsPlaying(); }, "the track's VOB to stop");

  // The controller lets go of the player before the thread ends, as the player is local to this
  // test. The files are compared only after the thread has finished, so a late deletion would
  // still be noticed.
  controller.SetThread(nullptr);
  hardware.Quit();
  hardware.WaitForEnd();
  EXPECT_EQ(filetest::ReadAll(OwnVob()), ownVob);
  EXPECT_EQ(filetest::ReadAll(OwnVof()), ownVof);
  EXPECT_EQ(filetest::ReadAll(OwnOlt()), ownOlt);
}

}  // namespace
