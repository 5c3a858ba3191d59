// The application's object displays over unstored icon elements: no
// picture and no icon for an object that is no icon element or an icon of
// width or height 0, the icon's pixels as the picture, a changed icon
// fetched again and announced (89242), the held object, and the data-model
// object behind a reference; and a video asset's empty icon drawn by the
// picture task's worker and stored by the engine thread.
#include "ObjectDisplay.h"

#include <gtest/gtest.h>

#include <vector>

#include "BroadcastLog.h"
#include "FileTestSupport.h"
#include "FrameGrabber.h"
#include "Image.h"
#include "OIcon.h"
#include "OVideo.h"
#include "ObjectReference.h"
#include "OutsideJudge.h"
#include "dmAssetTest.h"
#include "dmTaskScope.h"
#include "dmTestProject.h"
#include "dmVideoMedia.h"
#include "ooObj.h"

namespace {

using Pixels = std::vector<unsigned char>;

// The picture's pixels, top row first.
Pixels PictureOf(CImage* image) {
  Pixels pixels;
  for (uint32_t y = 0; y < image->GetImageHeight(); ++y) {
    for (uint32_t x = 0; x < image->GetImageWidth(); ++x) {
      uint8_t r = 0, g = 0, b = 0;
      EXPECT_TRUE(image->GetPixelColor(int32_t(x), int32_t(y), r, g, b));
      pixels.insert(pixels.end(), {r, g, b});
    }
  }
  return pixels;
}

class ObjectDisplays : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    element = new OIconElement();
    held = element;
    element->InitNew();
  }
  void TearDown() override {
    // An unstored element and its icon hold each other.
    if (OIcon* icon = dynamic_cast<OIcon*>(element->CreateChild(kOIconClassId))) icon->SetParent(nullptr);
    held = nullptr;
    dmProjectTest::TearDown();
  }
  // The icon's pixels as it reads them back (two bits a channel).
  Pixels IconPixels() {
    OIcon* icon = element->GetIcon();
    Pixels pixels(size_t(icon->GetWidth()) * size_t(icon->GetHeight()) * 3);
    unsigned short width = 0, height = 0;
    icon->GetPixels(pixels.data(), width, height);
    return pixels;
  }

  OIconElement* element = nullptr;
  TZuzSwizzler<ooObj> held;
};

TEST_F(ObjectDisplays, OnlyAnIconElementWithAPictureGivesOne) {
  // No icon element: no icon, no picture.
  TZuzSwizzler<ooObj> plain(ooObj::CreateHeld(kOElementClassId));
  ASSERT_TRUE(plain);
  CObjectDisplay display(nullptr);
  display.SetObject(plain.Get());
  EXPECT_FALSE(display.HasIcon());
  EXPECT_EQ(display.GetIconObject(), nullptr);
  display.ReallyRefreshImage();
  EXPECT_EQ(display.JustGetImage(), nullptr);

  // An icon of width 0 or height 0: none.
  display.SetObject(element);
  EXPECT_FALSE(display.HasIcon());
  const unsigned char some[9] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  for (auto size : {std::pair<unsigned short, unsigned short>{0, 3}, {3, 0}}) {
    element->GetIcon()->SetPixels(some, size.first, size.second);
    EXPECT_NE(display.GetIconObject(), nullptr);
    display.ReallyRefreshImage();
    EXPECT_EQ(display.JustGetImage(), nullptr) << size.first << " x " << size.second;
  }
  display.SetObject(nullptr);
}

TEST_F(ObjectDisplays, AChangedIconIsFetchedAgainAndAnnounced) {
  const unsigned char first[6] = {255, 0, 0, 0, 0, 255};
  element->SetIcon(first, 2, 1);
  CButtonDisplay display(nullptr);
  BroadcastLog heard(&display);
  display.SetObject(element);
  EXPECT_TRUE(display.HasIcon());
  CImage* image = display.GetImage();  // made inline: the icon is there
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetImageWidth(), 2u);
  EXPECT_EQ(image->GetImageHeight(), 1u);
  EXPECT_EQ(PictureOf(image), IconPixels());
  EXPECT_EQ(heard.ParametersOf(kMessageObjectImageRefreshed),
            (std::vector<void*>{static_cast<CSimpleObjectDisplay*>(&display)}));

  // The element's icon changes: the display hears "Icon" and fetches the
  // new picture at once.
  const unsigned char second[12] = {0, 255, 0, 255, 255, 255, 0, 0, 0, 128, 64, 192};
  element->SetIcon(second, 2, 2);
  image = display.JustGetImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetImageHeight(), 2u);
  EXPECT_EQ(PictureOf(image), IconPixels());
  EXPECT_EQ(heard.Count(kMessageObjectImageRefreshed), 2);
  display.SetObject(nullptr);
}

TEST_F(ObjectDisplays, TheHeldObjectAndTheReferencedDataObject) {
  {
    CObjectDisplay display(nullptr);
    EXPECT_EQ(display.GetHeldObject(), nullptr);
    display.SetHeldObject(element);
    EXPECT_EQ(display.GetHeldObject(), element);
    EXPECT_EQ(GetReferencedDataObject(&display), nullptr);
    display.SetObject(element);
    EXPECT_EQ(GetReferencedDataObject(&display), element);
    display.SetObject(nullptr);
  }
  EXPECT_EQ(GetReferencedDataObject(nullptr), nullptr);
  // A property object outside the data model is no data object.
  CPropertyObject outside;
  CObjectReference reference;
  reference.SetObject(&outside);
  EXPECT_EQ(GetReferencedDataObject(&reference), nullptr);
  reference.SetObject(nullptr);
}

class ObjectDisplayTasks : public dmAssetTest {};

TEST_F(ObjectDisplayTasks, AnEmptyIconIsDrawnOnTheWorkerAndStoredOnTheEngineThread) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/ffmpeg"), "ffmpeg");
  filetest::TempFolder media;
  const std::string clip =
      dmCopyFixture(dmPalGopStream("display-icon.m2v", 12), media.File("display-icon.m2v"));
  ASSERT_FALSE(clip.empty());
  auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
  ASSERT_NE(video, nullptr);
  root->AddData(video);
  ASSERT_TRUE(video->SetFilePath(MString::FromUtf8(clip), false));

  // The program's threads: this one is the user-interface and engine
  // thread, changes made anywhere else are counted.
  CObjectFrameGrabber grabber;
  dmTaskScope scope;
  CObjectDisplay display(nullptr);
  display.SetObject(video);
  ASSERT_FALSE(display.HasIcon());
  display.RefreshImage();
  ASSERT_NE(display.GetWorkerTask(), nullptr);
  EXPECT_TRUE(display.GetWorkerTask()->IsWorkerThread());
  dmTaskScope::ServeUntilNoTask(kObjectDisplayTaskType);
  EXPECT_EQ(dmTaskScope::OffEngineChanges(), 0);

  // The icon is stored, and the display shows it (its "Icon" heard, the
  // picture is fetched again when it is next drawn).
  ASSERT_TRUE(video->HasIcon());
  const SIconPicture stored = video->GetIcon()->GetPicture();
  EXPECT_EQ(stored.width, 60);
  EXPECT_EQ(stored.height, 40);
  CImage* image = display.GetImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(PictureOf(image), stored.rgb);
  display.SetObject(nullptr);
}

}  // namespace
