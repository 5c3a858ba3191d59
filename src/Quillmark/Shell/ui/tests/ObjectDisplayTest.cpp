// The application's object displays over unstored icon elements: no
// picture and no icon for an object that is no icon element or an icon of
// width or height 0, the icon's pixels as the picture, a changed icon
// fetched again and announced (89242), the held object, and the data-model
// object behind a reference.
#include "ObjectDisplay.h"

#include <gtest/gtest.h>

#include <vector>

#include "BroadcastLog.h"
#include "Image.h"
#include "OIcon.h"
#include "ObjectReference.h"
#include "dmTestProject.h"
#include "ooObj.h"

namespace {

using Pixels = std::vector<unsigned char>;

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
  // The picture's pixels, top row first.
  static Pixels PictureOf(CImage* image) {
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

}  // namespace
