// The asset player controllers over a small project's assets, with the
// engine's fake player thread and a stand-in multiplexing task: which
// assets each kind takes, the settings and palette it gives the player,
// the shapes a video or still allows, and how a preview is prepared for a
// player of VOB data or of elementary streams, or falls back to the
// warning VOB of the asset's resolution.
#include <gtest/gtest.h>

#include "DataNavController.h"
#include "SimControllerFakes.h"
#include "SimTrackTest.h"

#include "OAudio.h"
#include "OColorPalette.h"
#include "ORGBColor.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OVideo.h"
#include "ooDataModelFaces.h"

#include "Clock.h"
#include "Color.h"
#include "MpegVideoData.h"
#include "QuillmarkProfile.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A controller of the kind with its fields open, counting delayed plays
// and recording the assets it describes for a player of elementary
// streams.
template <class Kind>
class TDncController : public TSimOpenController<Kind> {
 public:
  // The override stands in for the real description: it notes the asset and returns whatever the
  // test chose, so success and failure of the elementary stream path can both be forced.
  bool DescribeAsset(ooObj* asset) override {
    described.push_back(asset);
    return describes;
  }
  // Counting comes before forwarding to the kind's own method, so a test sees the call and the
  // real delayed play still runs.
  void DelayedPlay() override {
    ++delayedPlays;
    Kind::DelayedPlay();
  }
  // Assets in the order they were described, held as plain pointers that the controller does not
  // own.
  std::vector<ooObj*> described;
  // Set to false before Play to make the description fail and send the controller to the warning
  // VOB.
  bool describes = true;
  int delayedPlays = 0;
};

using DncVideo = TDncController<CVideoNavController>;
using DncStill = TDncController<CStillNavController>;
using DncSubPic = TDncController<CSubPicNavController>;
using DncAudio = TDncController<CAudioNavController>;

// Adds a fake clock, a player and an asset factory to the track fixture. The tests attach the
// player, or one of their own, with SetThread and detach it again before the controller or that
// player goes away.
class DataNavController : public CSimTrackTest {
 protected:
  // An asset of the class in the project's root folder, of the resolution.
  template <class T>
  T* Asset(int32_t classId, resolution_t resolution) {
    // The cast gives null when the class ID does not make a T. That null is returned before the
    // asset reaches the root folder, so callers check the result first.
    auto* asset = Keep(dynamic_cast<T*>(ooObj::CreateHeld(classId)));
    if (!asset) return nullptr;
    root->AddData(asset);
    PlaceHolderSpan(asset, resolution, kNonDrop);
    asset->SetName(u"Asset", true, false);
    return asset;
  }

  // Members are built in this order and destroyed in reverse: the clock has to exist before the
  // scoped installer takes a reference to it, and has to outlive it.
  CFakeClock clock;
  CScopedClock installed{clock};
  CFakeSimThread player;
};

TEST_F(DataNavController, EachKindTakesOnlyItsOwnAssetsAndAnswerTheirResolution) {
  OVideo* video = Video(kResolutionPAL, kNonDrop, 0, At(0), At(30));
  auto* still = Asset<OStill>(kOMpiStillClassId, kResolutionNTSC);
  auto* subPic = Asset<OSubPic>(kOSubPicClassId, kResolutionPAL);
  auto* audio = Asset<OAudio>(kOAC3AudioClassId, kResolutionNTSC);
  ASSERT_TRUE(still && subPic && audio);
  // The order matches the controllers built below, video, still, sub-picture, audio, so the index
  // of a kind is also the index of the one asset it accepts.
  const std::vector<ooObj*> assets{video, still, subPic, audio};

  std::vector<std::unique_ptr<CDataNavController>> controllers;
  controllers.push_back(std::make_unique<DncVideo>());
  controllers.push_back(std::make_unique<DncStill>());
  controllers.push_back(std::make_unique<DncSubPic>());
  controllers.push_back(std::make_unique<DncAudio>());
  for (size_t kind = 0; kind < controllers.size(); ++kind) {
    CDataNavController& controller = *controllers[kind];
    EXPECT_TRUE(controller.IsTemporaryPreview()) << kind;
    EXPECT_EQ(controller.GetResolution(), kResolutionNone) << kind;
    // Every other kind is ignored, before and after its own.
    for (size_t other = 0; other < assets.size(); ++other)
      if (other != kind) controller.SetPlayObject(assets[other]);
    // Three foreign assets have been offered by now, and none may have been stored, so Play has
    // nothing to work on and answers false.
    EXPECT_EQ(controller.GetPlayObject(), nullptr) << kind;
    EXPECT_FALSE(controller.Play()) << kind;
    controller.SetPlayObject(assets[kind]);
    // Once the controller holds its own asset, neither an asset of another kind nor null may
    // replace or clear it.
    for (size_t other = 0; other < assets.size(); ++other)
      if (other != kind) controller.SetPlayObject(assets[other]);
    controller.SetPlayObject(nullptr);
    EXPECT_EQ(controller.GetPlayObject(), assets[kind]) << kind;
    // The video and the sub-picture were created as PAL, so the comparison gives 1 for them and 0
    // for the NTSC still and audio.
    EXPECT_EQ(controller.GetResolution(), int32_t(assets[kind] == video || assets[kind] == subPic)) << kind;
  }

  // A sub-picture controller given an audio asset plays nothing at all.
  DncSubPic subPicOnly;
  // A player is attached here so that the refusal can only come from the asset's kind and not from
  // a missing thread.
  subPicOnly.SetThread(&player);
  subPicOnly.SetPlayObject(audio);
  EXPECT_FALSE(subPicOnly.Play());
  EXPECT_EQ(subPicOnly.delayedPlays, 0);
  EXPECT_EQ(subPicOnly.GetDelayedPlayTimer(), 0u);
  EXPECT_EQ(subPicOnly.record.made, 0);
  subPicOnly.SetThread(nullptr);
}

TEST_F(DataNavController, ThePlayerIsSetUpForTheAssetWithTheDefaultPalette) {
  struct Case {
    int32_t classId;
    resolution_t resolution;
    int32_t encode;  // of a video or still; the others give 0
    int32_t size;
    int32_t expectedSize;
  };
  // Videos and stills hand on their own encoding and size. Sub-pictures and audio have neither, so
  // the encoding stays 0 and the size follows the resolution: 720x576 for PAL, 720x480 for NTSC.
  const Case cases[] = {
      {kOVideoClassId, kResolutionNTSC, kEncodeMpeg1, kSize352x240, kSize352x240},
      {kOVideoClassId, kResolutionPAL, kEncodeMpeg2, kSize704x576, kSize704x576},
      {kOMpiStillClassId, kResolutionPAL, kEncodeMpeg2, kSize720x576, kSize720x576},
      {kOSubPicClassId, kResolutionPAL, 0, 0, kSize720x576},
      {kOSubPicClassId, kResolutionNTSC, 0, 0, kSize720x480},
      {kOAC3AudioClassId, kResolutionPAL, 0, 0, kSize720x576},
      {kOAC3AudioClassId, kResolutionNTSC, 0, 0, kSize720x480},
  };
  OColorPalette* palette = OColorPalette::GetDefaultPalette(database.Get());
  ASSERT_NE(palette, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.classId);
    // ODataFile serves as the common base, so one call can create any of the four classes in the
    // table.
    auto* asset = Asset<ODataFile>(c.classId, c.resolution);
    ASSERT_NE(asset, nullptr);
    // Only videos and stills pass this cast. For the others the encoding and size columns are not
    // applied to the asset.
    if (auto* picture = dynamic_cast<OMpegVideo*>(asset)) {
      ASSERT_TRUE(dmPokeMember(picture, kOMpegVideoEncodeTypeId, c.encode));
      ASSERT_TRUE(dmPokeMember(picture, kOMpegVideoSizeId, c.size));
    }
    std::unique_ptr<CDataNavController> controller;
    if (c.classId == kOVideoClassId) controller = std::make_unique<DncVideo>();
    if (c.classId == kOMpiStillClassId) controller = std::make_unique<DncStill>();
    if (c.classId == kOSubPicClassId) controller = std::make_unique<DncSubPic>();
    if (c.classId == kOAC3AudioClassId) controller = std::make_unique<DncAudio>();
    // A new player for each case keeps settings left by an earlier case from satisfying the
    // checks.
    CFakeSimThread fresh;
    // Nothing without a player.
    controller->SetPlayObject(asset);
    controller->PrepareSettings();
    controller->PrepareColorPalette();
    controller->SetThread(&fresh);
    controller->PrepareSettings();
    controller->PrepareColorPalette();
    EXPECT_EQ(fresh.GetResolution(), c.resolution);
    EXPECT_EQ(int32_t(fresh.GetEncodeType()), c.encode);
    EXPECT_EQ(int32_t(fresh.GetSizeType()), c.expectedSize);
    ExpectPaletteColors(fresh.GetColorPalette(), palette);
    // The player was declared after the controller and is destroyed before it, so the controller
    // has to let go of it here.
    controller->SetThread(nullptr);
  }
}

TEST_F(DataNavController, AVideoOrStillAllowsTheShapesOfItsAspectRatio) {
  struct Case {
    int32_t aspect;
    int32_t capable;
  };
  // Aspect 3 gives the same 15 as a controller without an asset, so it is the cases 0, 1 and 2
  // that show the asset's ratio being used.
  for (const Case& c : {Case{0, 8}, Case{1, 5}, Case{2, 6}, Case{3, 15}}) {
    DncVideo video;
    EXPECT_EQ(video.GetCapableDisplayMode(), 15);
    video.SetPlayObject(Video(kResolutionNTSC, kNonDrop, c.aspect, At(0), At(30)));
    EXPECT_EQ(video.GetCapableDisplayMode(), c.capable) << c.aspect;
    DncStill still;
    EXPECT_EQ(still.GetCapableDisplayMode(), 15);
    auto* picture = Asset<OStill>(kOMpiStillClassId, kResolutionNTSC);
    ASSERT_NE(picture, nullptr);
    dmPokeMember(picture, kOMpegVideoAspectRatioId, c.aspect);
    still.SetPlayObject(picture);
    EXPECT_EQ(still.GetCapableDisplayMode(), c.capable) << c.aspect;
  }
  // A video without a file to search keeps the time.
  DncVideo video;
  EXPECT_EQ(video.ConvertTime(At(17)), At(17));
  video.SetPlayObject(Video(kResolutionNTSC, kNonDrop, 0, At(0), At(30)));
  EXPECT_EQ(video.ConvertTime(At(17)), At(17));
}

TEST_F(DataNavController, AVobPlayerGetsAPreviewMultiplexedIntoTemporaryFiles) {
  clock.Advance(5000);
  auto* subPic = Asset<OSubPic>(kOSubPicClassId, kResolutionNTSC);
  ASSERT_NE(subPic, nullptr);
  // Reading VOB data is what makes Play choose the multiplexing task over a description of the
  // asset.
  player.supported = kStreamTypeVob;
  for (const bool video : {false, true}) {
    SCOPED_TRACE(video);
    DncVideo videoController;
    DncSubPic subPicController;
    // The cast gives both branches the base type, so the reference binds to the chosen controller
    // itself. Both are built on each pass, but only one is used.
    CDataNavController& controller =
        video ? static_cast<CDataNavController&>(videoController) : subPicController;
    // The record, the play count and the locations are reached through the concrete test
    // controllers, not the base reference, so each is picked by kind.
    SSimMuxRecord& record = video ? videoController.record : subPicController.record;
    ooObj* asset = video ? static_cast<ooObj*>(Video(kResolutionNTSC, kNonDrop, 0, At(0), At(30))) : subPic;
    controller.SetThread(&player);
    controller.SetPlayObject(asset);
    record.makesFiles = true;
    EXPECT_TRUE(controller.Play());
    EXPECT_EQ(record.made, 1);
    EXPECT_EQ(record.executed, 1);
    EXPECT_EQ(record.object, asset);
    EXPECT_EQ(record.angle, 0);
    const std::string vob = record.vobFile.GetFilePath().ToUtf8();
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // path begins with the media folder's prefix.
    EXPECT_EQ(vob.rfind(media.File("mux") + "/___", 0), 0u) << vob;
    EXPECT_EQ(vob.substr(vob.size() - 4), ".vob");
    const int delayed = video ? videoController.delayedPlays : subPicController.delayedPlays;
    EXPECT_EQ(delayed, 1);
    EXPECT_TRUE(controller.IsTemporaryPreview());
    EXPECT_FALSE(controller.IsPlaceHolder());
    // A preview plays from 0 to the whole-file marker, unlike a warning VOB, whose end is its size
    // in bytes.
    const int64_t start = video ? videoController.mStartLocation : subPicController.mStartLocation;
    const int64_t end = video ? videoController.mEndLocation : subPicController.mEndLocation;
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, CQuillmarkNavController::kWholeFileEnd);
    controller.SetThread(nullptr);
  }
}

TEST_F(DataNavController, APlaceHolderOrAPreviewThatCannotBeMadePlaysTheWarningVob) {
  struct Case {
    resolution_t resolution;
    bool placeHolder;
    int32_t supported;  // the stream type the player reads; -1 none
    bool accept;        // the multiplexing task's answer
    bool describes;     // the description's answer
  };
  // Each row has one cause for the fallback: the first two are place holders in either resolution,
  // the third has the multiplexing task refuse, the fourth has the description fail, and the last
  // has a player that reads neither stream type.
  const Case cases[] = {
      {kResolutionPAL, true, kStreamTypeVob, true, true},
      {kResolutionNTSC, true, kStreamTypeVob, true, true},
      {kResolutionPAL, false, kStreamTypeVob, false, true},
      {kResolutionNTSC, false, kStreamTypeElementary, true, false},
      {kResolutionPAL, false, -1, true, true},
  };
  for (const Case& c : cases) {
    // The loop variable is a reference into the array, so the pointer difference is the row's
    // index.
    SCOPED_TRACE(int(&c - cases));
    OVideo* video = Video(c.resolution, kNonDrop, 0, At(0, c.resolution), At(30, c.resolution));
    video->SetPlaceHolder(c.placeHolder);
    ASSERT_EQ(video->IsPlaceHolder(), c.placeHolder);
    CFakeSimThread fresh;
    fresh.supported = c.supported;
    DncVideo controller;
    controller.SetThread(&fresh);
    controller.SetPlayObject(video);
    // Both answers have to be in place before Play, which asks for them during the call.
    controller.record.accept = c.accept;
    controller.describes = c.describes;
    // False means that the asset itself is not being played. The warning VOB still is, which the
    // single delayed play below shows.
    EXPECT_FALSE(controller.Play());
    // Only the third row expects a task: it is no place holder and its player reads VOB data. A
    // place holder is settled before any multiplexing, and the last two rows never reach it.
    EXPECT_EQ(controller.record.made, c.placeHolder || c.supported != kStreamTypeVob ? 0 : 1);
    EXPECT_EQ(controller.IsPlaceHolder(), c.placeHolder);
    // A place holder and a failed preview have separate warning files, each chosen by the asset's
    // resolution.
    const MString expected = c.placeHolder ? CQuillmarkDirectories::GetPlaceHolderWarningVobFile(c.resolution)
                                           : CQuillmarkDirectories::GetMissingVobWarningVobFile(c.resolution);
    EXPECT_EQ(controller.mVobFile.GetFilePath(), expected);
    EXPECT_EQ(controller.mStartLocation, 0);
    // The end is compared with the size of the warning file on disk, so that file has to be
    // present for the test.
    EXPECT_EQ(controller.mEndLocation, filetest::SizeOf(expected.ToUtf8()));
    EXPECT_EQ(controller.delayedPlays, 1);
    // The warning VOB is never the player's to delete.
    EXPECT_FALSE(controller.IsTemporaryPreview());
    controller.SetThread(nullptr);
  }
}

// The counterpart of the VOB case: the asset is described exactly once, no multiplexing task is
// made, and the play is still a delayed one of a temporary preview.
TEST_F(DataNavController, AnElementaryStreamPlayerGetsTheAssetDescribed) {
  auto* audio = Asset<OAudio>(kOAC3AudioClassId, kResolutionPAL);
  ASSERT_NE(audio, nullptr);
  player.supported = kStreamTypeElementary;
  DncAudio controller;
  controller.SetThread(&player);
  controller.SetPlayObject(audio);
  EXPECT_TRUE(controller.Play());
  EXPECT_EQ(controller.described, std::vector<ooObj*>{audio});
  EXPECT_EQ(controller.record.made, 0);
  EXPECT_EQ(controller.delayedPlays, 1);
  EXPECT_TRUE(controller.IsTemporaryPreview());
  controller.SetThread(nullptr);
}

}  // namespace
