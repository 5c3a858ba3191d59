// The asset designer over a small project's assets, without a display or
// a player: what it holds for each kind of object shown (and what it lets
// go of), its broadcasts, the objects it answers by class, the controller
// it makes for a playback mode, and the display size, shapes, database and
// palette that follow the shown asset.
#include <gtest/gtest.h>

#include "DataNavController.h"
#include "DesignerTestRig.h"
#include "NewDataDesigner.h"
#include "SimBroadcastRecorder.h"
#include "SimControllerFakes.h"
#include "SimTrackTest.h"

#include "OAudio.h"
#include "OColorPalette.h"
#include "OImage.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OTrack.h"
#include "OVideo.h"
#include "ORGBColor.h"
#include "ooDataModelFaces.h"

#include "Color.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The designer with playing under the test's control.
class DddDesigner : public CNewDataDesigner {
 public:
  // A plain flag takes the place of the base's answer, so a test can claim that playback is
  // running with no thread behind it.
  bool IsPlaying() override { return playing; }
  bool playing = false;
};

class NewDataDesigner : public CSimTrackTest {
 protected:
  // Creates the object from its class id and fits it out as a usable asset: added to the root,
  // given a placeholder span at the resolution and named "Asset". If the object is not a T the
  // cast gives null and so does the method, which is why the callers assert the result before
  // using it.
  template <class T>
  T* Asset(int32_t classId, resolution_t resolution) {
    auto* asset = Keep(dynamic_cast<T*>(ooObj::CreateHeld(classId)));
    if (!asset) return nullptr;
    root->AddData(asset);
    PlaceHolderSpan(asset, resolution, kNonDrop);
    asset->SetName(u"Asset", true, false);
    return asset;
  }

  // Declared before the designer, so it is built first and destroyed last and covers the
  // designer's whole life.
  simtest::CNoPlayers noPlayers;
  DddDesigner designer;
};

// The rows run on one designer in order, and the broadcasts a row expects depend on what the row
// before it left shown, so a row cannot be moved or dropped without checking the next one.
TEST_F(NewDataDesigner, EachKindOfAssetIsHeldAloneAndAnythingElseClearsThem) {
  OVideo* video = Video(kResolutionPAL, kNonDrop, 1, At(0), At(30));
  auto* still = Asset<OStill>(kOMpiStillClassId, kResolutionNTSC);
  auto* audio = Asset<OAudio>(kOAC3AudioClassId, kResolutionPAL);
  auto* subPic = Asset<OSubPic>(kOSubPicClassId, kResolutionNTSC);
  auto* image = Asset<ODataFile>(kOImageClassId, kResolutionNTSC);
  ASSERT_TRUE(still && audio && subPic && image);
  CSimBroadcastRecorder heard(designer);

  struct Case {
    ooObj* shown;
    OMpegVideo* image;
    OAudio* audio;
    OSubPic* subPic;
    int32_t kind;
    // In the order sent. An empty list also means that SetContent must return false.
    std::vector<int32_t> broadcasts;
  };
  // A message is due for each kind of asset that arrives or goes. From the video to the audio the
  // image goes and the audio arrives, so both are announced; showing the same still twice changes
  // nothing and sends nothing.
  const Case cases[] = {
      {video, video, nullptr, nullptr, kDesignerContentAsset, {kMessageDataDesignerImageChanged}},
      {audio,
       nullptr,
       audio,
       nullptr,
       kDesignerContentAsset,
       {kMessageDataDesignerImageChanged, kMessageDataDesignerAudioChanged}},
      {subPic,
       nullptr,
       nullptr,
       subPic,
       kDesignerContentAsset,
       {kMessageDataDesignerAudioChanged, kMessageDataDesignerSubPicChanged}},
      {still,
       still,
       nullptr,
       nullptr,
       kDesignerContentAsset,
       {kMessageDataDesignerImageChanged, kMessageDataDesignerSubPicChanged}},
      {still, still, nullptr, nullptr, kDesignerContentAsset, {}},
      // A picture that is neither a video nor a still shows nothing.
      {image, nullptr, nullptr, nullptr, kDesignerContentNothing, {kMessageDataDesignerImageChanged}},
      {video, video, nullptr, nullptr, kDesignerContentAsset, {kMessageDataDesignerImageChanged}},
      // Nothing: the kind stays.
      {nullptr, nullptr, nullptr, nullptr, kDesignerContentAsset, {kMessageDataDesignerImageChanged}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(&c - cases));
    // Emptied before the call, so the list holds this row's messages alone.
    heard.heard.clear();
    EXPECT_EQ(designer.SetContent(c.shown), !c.broadcasts.empty());
    EXPECT_EQ(designer.GetImageAsset(), c.image);
    EXPECT_EQ(designer.GetAudioAsset(), c.audio);
    EXPECT_EQ(designer.GetSubPicAsset(), c.subPic);
    EXPECT_EQ(designer.GetContentKind(), c.kind);
    EXPECT_EQ(designer.HasContent(), c.image || c.audio || c.subPic);
    std::vector<int32_t> ours;
    // Keeps the messages whose ids lie between image changed and palette changed; others are not
    // compared here.
    for (int32_t message : heard.Messages())
      if (message >= kMessageDataDesignerImageChanged && message <= kMessageDataDesignerPaletteChanged)
        ours.push_back(message);
    EXPECT_EQ(ours, c.broadcasts);
  }

  // While playing nothing changes.
  ASSERT_TRUE(designer.SetContent(video));
  designer.playing = true;
  EXPECT_FALSE(designer.SetContent(audio));
  // The refusal must also leave the video in place, not just return false.
  EXPECT_EQ(designer.GetImageAsset(), video);
  designer.playing = false;
}

TEST_F(NewDataDesigner, ContentObjectsAndControllersFollowTheShownKind) {
  // Video() does not go through Asset(), so the name that the description check looks for is set
  // by hand.
  OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, At(0), At(30));
  video->SetName(u"Asset", true, false);
  auto* still = Asset<OStill>(kOMpiStillClassId, kResolutionNTSC);
  auto* audio = Asset<OAudio>(kOAC3AudioClassId, kResolutionNTSC);
  auto* subPic = Asset<OSubPic>(kOSubPicClassId, kResolutionNTSC);
  ASSERT_TRUE(still && audio && subPic);
  OColorPalette* palette = OColorPalette::GetDefaultPalette(database.Get());
  ASSERT_NE(palette, nullptr);

  // With nothing shown yet, even the palette is not answered, and there is no object to make a
  // controller for.
  EXPECT_EQ(designer.GetContentObject(kOColorPaletteClassId, 0), nullptr);
  EXPECT_EQ(designer.CreateController(), nullptr);

  // Seven ids, matched by position with the seven entries of byClass; a new id here needs a new
  // entry in each row.
  const int32_t classes[] = {kOMpegVideoClassId, kOStillClassId,     kOVideoClassId, kOAudioClassId,
                             kOSubPicClassId,    kOSubPicDcsClassId, kOTrackClassId};
  struct Case {
    ooObj* shown;
    std::vector<ooObj*> byClass;  // in the order of `classes`
    // Holding a reference is enough, as type_info objects last until the program ends.
    const std::type_info& controller;
    bool canPickBackground;
  };
  const Case cases[] = {
      {video,
       {video, nullptr, video, nullptr, nullptr, nullptr, nullptr},
       typeid(CVideoNavController),
       false},
      {still,
       {still, still, nullptr, nullptr, nullptr, nullptr, nullptr},
       typeid(CStillNavController),
       false},
      {audio,
       {nullptr, nullptr, nullptr, audio, nullptr, nullptr, nullptr},
       typeid(CAudioNavController),
       false},
      {subPic,
       {nullptr, nullptr, nullptr, nullptr, subPic, subPic->GetDisplayStart(), nullptr},
       typeid(CSubPicNavController),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(&c - cases));
    designer.SetContent(c.shown);
    // One shown object may answer to several ids: the video to two of them, the still to two. The
    // sub-picture's row also expects its display start, a different object, for the Dcs id.
    for (size_t n = 0; n < std::size(classes); ++n)
      EXPECT_EQ(designer.GetContentObject(classes[n], 0), c.byClass[n]) << classes[n];
    EXPECT_EQ(designer.GetContentObject(kOColorPaletteClassId, 0), palette);
    EXPECT_EQ(designer.GetContentDatabase(), database.Get());
    EXPECT_EQ(designer.CanPickBackgroundVideo(), c.canPickBackground);
    // The created controller belongs to the caller, so it is deleted at the end of each round.
    std::unique_ptr<CQuillmarkNavController> controller(designer.CreateController());
    ASSERT_NE(controller, nullptr);
    // Compares the exact dynamic type; a class derived from the expected one would fail too.
    EXPECT_EQ(typeid(*controller), c.controller);
    EXPECT_EQ(controller->GetPlayObject(), c.shown);
    MString text;
    designer.DescribeContent(text);
    EXPECT_NE(text.ToUtf8().find("Asset"), std::string::npos) << text.ToUtf8();
  }
}

TEST_F(NewDataDesigner, TheDisplayFollowsTheAssetsResolutionAndAspectRatio) {
  EXPECT_EQ(designer.GetDisplayWidth(), 720);
  EXPECT_EQ(designer.GetDisplayHeight(), 480);
  EXPECT_EQ(designer.GetAspectRatio(), 0);

  struct Case {
    resolution_t resolution;
    int32_t aspect;
    int32_t width;
    int32_t height;
    // Shape bits added together: 8 alone for aspect 0, 4 + 1 for aspect 1, 4 + 2 for aspect 2 and
    // 8 + 4 + 2 + 1 for aspect 3.
    int32_t shapes;
  };
  for (const Case& c : {Case{kResolutionNTSC, 0, 720, 480, 8}, Case{kResolutionPAL, 1, 720, 576, 5},
                        Case{kResolutionPAL, 2, 720, 576, 6}, Case{kResolutionNTSC, 3, 720, 480, 15}}) {
    SCOPED_TRACE(c.aspect);
    // The times are made at the row's resolution too, so the video's span agrees with its format.
    designer.SetContent(Video(c.resolution, kNonDrop, c.aspect, At(0, c.resolution), At(30, c.resolution)));
    EXPECT_EQ(designer.GetDisplayWidth(), c.width);
    EXPECT_EQ(designer.GetDisplayHeight(), c.height);
    EXPECT_EQ(designer.GetContentDisplayModes(), c.shapes);
    EXPECT_EQ(designer.GetAspectRatio(), c.aspect);
    EXPECT_EQ(designer.GetFrameGrabber().IsNTSC(), c.resolution == kResolutionNTSC);
  }

  // An audio or sub-picture asset gives its own resolution and every shape.
  auto* subPic = Asset<OSubPic>(kOSubPicClassId, kResolutionPAL);
  ASSERT_NE(subPic, nullptr);
  designer.SetContent(subPic);
  // The last video shown was NTSC with aspect 3, so a height of 576 and an aspect of 0 show that
  // nothing of it is left.
  EXPECT_EQ(designer.GetDisplayHeight(), 576);
  EXPECT_EQ(designer.GetContentDisplayModes(), 15);
  EXPECT_EQ(designer.GetAspectRatio(), 0);
  EXPECT_FALSE(designer.GetFrameGrabber().IsNTSC());
  EXPECT_EQ(designer.GetAllowedSubPicColorModes(), 7);
}

TEST_F(NewDataDesigner, TheGrabberFollowsTheTimeAndThePalette) {
  // The grabber's time: into a video from its start, zero for a still or
  // without a picture, in the asset's frame rate.
  OVideo* video = Video(kResolutionPAL, kNonDrop, 0, At(10, kResolutionPAL), At(100, kResolutionPAL));
  auto* still = Asset<OStill>(kOMpiStillClassId, kResolutionPAL);
  auto* audio = Asset<OAudio>(kOAC3AudioClassId, kResolutionPAL);
  ASSERT_TRUE(still && audio);
  struct Case {
    ooObj* shown;
    CTimecode time;
    int32_t grabberFrame;
  };
  // The video starts at frame 10, so time 25 lies 25 - 10 = 15 frames into it.
  const Case cases[] = {
      {video, At(25, kResolutionPAL), 15},
      {still, At(25, kResolutionPAL), 0},
      {audio, At(40, kResolutionPAL), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(&c - cases));
    designer.SetContent(c.shown);
    designer.SetCurrentTime(c.time, false);
    // The designer keeps the time as it was given; the offset into the video appears in the
    // grabber's time alone.
    EXPECT_EQ(designer.GetCurrentTime(), c.time);
    const CTimecode& grabbed = designer.GetFrameGrabber().GetVideoTime();
    // The total counts the first frame as one: 15 frames into the video reads 16, and the zero of
    // the still and the audio reads 1.
    EXPECT_EQ(grabbed.GetTotalFrame(), c.grabberFrame + 1);
    EXPECT_EQ(grabbed.GetFrameType(), kFrameType25);
    EXPECT_FALSE(designer.GetFrameGrabber().IsNTSC());
  }

  // A palette chosen for the designer goes to the grabber once.
  OColorPalette* palette = OColorPalette::GetDefaultPalette(database.Get());
  ASSERT_NE(palette, nullptr);
  // Made after the loop, so the content changes above are not in its list.
  CSimBroadcastRecorder heard(designer);
  EXPECT_TRUE(designer.SetColorPalette(palette));
  // The messages are checked after both calls, so the single pair expected below also proves that
  // this second call sent nothing.
  EXPECT_FALSE(designer.SetColorPalette(palette));
  EXPECT_EQ(heard.Messages(),
            (std::vector<int32_t>{kMessageDesignerRedraw, kMessageDataDesignerPaletteChanged}));
  EXPECT_EQ(designer.GetColorPalette(), palette);
  ExpectPaletteColors(designer.GetFrameGrabber().GetColorPalette(), palette);
}

}  // namespace
