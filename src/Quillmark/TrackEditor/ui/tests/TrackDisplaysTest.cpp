// The track editor's object displays over a small project: which objects
// each takes, the scene display's angle and story displays, and the play
// display's picture from its data's icon.
#include <gtest/gtest.h>

#include <memory>

#include "FacetteUiTestSupport.h"
#include "Image.h"
#include "ObjectInterface.h"
#include "TrackDisplays.h"
#include "dmTrackTest.h"

#include "OVideoTrack.h"

namespace {

// Checks how displays attach to objects of a small project and when they drop what they hold. The
// fixture builds one track with a 60 second video, two scenes, an angle and a story, and each test
// creates displays on the shared view and drives them through SetObject. Accepted objects replace
// the current one, while a scene display also hands out child displays for its angle and story
// scenes. The last test follows a play's picture from the icon of its video through to its
// release.
CTimecode DisplayTc(int s) { return CTimecode(0, 0, s, 0, kFrameType30); }

// The angle is attached only to the first scene and the story only to the second, so switching
// scenes must change which child displays exist.
class TrackDisplays : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Feature"));
    video = Video(kResolutionNTSC, kNonDrop, 0, DisplayTc(0), DisplayTc(60));
    video->SetPlaceHolder(true, false);
    play = Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, DisplayTc(0), video, DisplayTc(0),
                DisplayTc(60));
    first = Keep(dmAddScene(track, DisplayTc(0), u"First"));
    second = Keep(dmAddScene(track, DisplayTc(20), u"Second"));
    angle = Keep(dmAddAngle(track, 1));
    story = Keep(dmAddStory(track, 1));
    Keep(dmAddAngleScene(first, angle, u"Angle"));
    Keep(dmAddStoryScene(second, story, u"Story"));
  }

  CDirectObjectInterface view;
  OVideoTrack* track = nullptr;
  OVideo* video = nullptr;
  OPlayReference* play = nullptr;
  OScene* first = nullptr;
  OScene* second = nullptr;
  OAngle* angle = nullptr;
  OStory* story = nullptr;
};

TEST_F(TrackDisplays, EachDisplayTakesOnlyItsKindOfObject) {
  CTrackDisplay trackDisplay(&view);
  trackDisplay.SetObject(first);
  EXPECT_EQ(trackDisplay.GetObjectW(), nullptr);
  trackDisplay.SetObject(track);
  EXPECT_EQ(trackDisplay.GetObjectW(), track);
  // Null is ignored and the track stays, whereas the folder set next replaces it.
  trackDisplay.SetObject(nullptr);
  EXPECT_EQ(trackDisplay.GetObjectW(), track);
  trackDisplay.SetObject(tracks);
  EXPECT_EQ(trackDisplay.GetObjectW(), tracks);

  CReferenceDisplay playDisplay(&view);
  playDisplay.SetObject(track);
  EXPECT_EQ(playDisplay.GetObjectW(), nullptr);
  playDisplay.SetObject(play);
  EXPECT_EQ(playDisplay.GetObjectW(), play);

  CSceneDisplay sceneDisplay(&view);
  sceneDisplay.SetObject(play);
  EXPECT_EQ(sceneDisplay.GetObjectW(), nullptr);
}

TEST_F(TrackDisplays, SceneDisplaysKeepTheirAngleAndStoryDisplaysForTheSameScene) {
  CSceneDisplay withAngle(&view);
  withAngle.SetObject(first);
  CAngleSceneDisplay* angleDisplay = withAngle.GetAngleSceneDisplay(1);
  ASSERT_NE(angleDisplay, nullptr);
  EXPECT_EQ(angleDisplay->GetObjectW(), first->GetAngleScene(1));
  // Asking twice must give the same pointer, which shows that the display is kept and not built
  // for each call.
  EXPECT_EQ(withAngle.GetAngleSceneDisplay(1), angleDisplay);
  EXPECT_EQ(withAngle.GetAngleSceneDisplay(2), nullptr);
  EXPECT_EQ(withAngle.GetStorySceneDisplay(1), nullptr);
  EXPECT_EQ(withAngle.GetAngleSceneDisplayCount(), 1u);

  // Setting the scene already shown must not rebuild anything, so pointers handed out earlier stay
  // usable.
  withAngle.SetObject(first);
  EXPECT_EQ(withAngle.GetAngleSceneDisplayCount(), 1u);
  EXPECT_EQ(withAngle.GetAngleSceneDisplay(1), angleDisplay);

  // A different scene empties the angle displays, so angleDisplay must not be used from here on.
  withAngle.SetObject(second);
  EXPECT_EQ(withAngle.GetAngleSceneDisplayCount(), 0u);
  CStorySceneDisplay* storyDisplay = withAngle.GetStorySceneDisplay(1);
  ASSERT_NE(storyDisplay, nullptr);
  EXPECT_EQ(storyDisplay->GetObjectW(), second->GetStoryScene(1));
  EXPECT_EQ(withAngle.GetStorySceneDisplayCount(), 1u);
}

TEST_F(TrackDisplays, APlayShowsItsDataIconOnlyWithAWidthAndAHeight) {
  CReferenceDisplay display(&view);
  display.SetObject(play);
  // Four pixels of three bytes each, enough for the 2 x 2 icon below: 2 * 2 * 3 = 12.
  const unsigned char rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  // A zero-pixel-wide icon: no picture.
  video->SetIcon(rgb, 0, 2);
  EXPECT_FALSE(display.HasIcon());
  // The refresh is forced so that the null below is the result of an attempt, not of a picture
  // never asked for.
  display.ReallyRefreshImage();
  EXPECT_EQ(display.JustGetImage(), nullptr);
  // A 2 x 2 icon becomes a 2 x 2 picture, and a new icon drops it.
  video->SetIcon(rgb, 2, 2);
  EXPECT_TRUE(display.HasIcon());
  // GetImage makes the picture on demand, and the earlier refresh without a result does not
  // prevent that.
  CImage* image = display.GetImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetImageWidth(), 2u);
  EXPECT_EQ(image->GetImageHeight(), 2u);
  // The icon message is delivered by hand. JustGetImage then returns what is held without making a
  // new picture, so null shows that the old one was dropped, and image must not be used any more.
  EXPECT_TRUE(display.Respond(int32_t(kOIconElementIconId), video, 0, 0));
  EXPECT_EQ(display.JustGetImage(), nullptr);
}

}  // namespace
