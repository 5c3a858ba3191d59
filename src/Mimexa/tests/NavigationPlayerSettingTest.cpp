// The player settings and their profile keys.
#include <gtest/gtest.h>

#include "NavigationPlayerSetting.h"
#include "ProfileSandbox.h"

namespace {

using NavigationPlayerSetting = ProfileSandbox;

constexpr const char16_t* kSection = u"Scenario Editor";

TEST_F(NavigationPlayerSetting, UnchangedSettingWritesItsDefaultsBack) {
  ASSERT_FALSE(CQuillmarkProfile::GetProfilePath().IsEmpty());
  { CNavigationPlayerSetting setting; }
  Reload();
  for (const char16_t* key : {u"Disc Language", u"Subpicture Language", u"Audio Language"})
    EXPECT_EQ(CQuillmarkProfile::GetProfileStringW(kSection, key, u"missing").ToUtf8(), "English");
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(kSection, u"Regional Code", -1), 1);
}

TEST_F(NavigationPlayerSetting, ReadsAndWritesTheProfile) {
  CQuillmarkProfile::WriteProfileStringW(kSection, u"Audio Language", u"French");
  CQuillmarkProfile::WriteProfileInt(kSection, u"Regional Code", 4);
  {
    CNavigationPlayerSetting setting;
    EXPECT_EQ(setting.GetAudioLanguageName().ToUtf8(), "French");
    EXPECT_EQ(setting.GetAudioLanguageCode(), 0x6672);
    EXPECT_EQ(setting.GetDiscLanguageCode(), 0x656E);
    EXPECT_EQ(setting.GetRegionArea(), 4);
    EXPECT_EQ(setting.GetParentalLevel(), 15);
    setting.SetSubpictureLanguageName(u"Japanese");
    setting.SetDiscLanguageName(nullptr);  // ignored
    EXPECT_EQ(setting.GetDiscLanguageName().ToUtf8(), "English");
    setting.SetRegionArea(2);
  }
  Reload();
  EXPECT_EQ(CQuillmarkProfile::GetProfileStringW(kSection, u"Subpicture Language", u"").ToUtf8(), "Japanese");
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(kSection, u"Regional Code", -1), 2);
}

TEST_F(NavigationPlayerSetting, UnknownLanguageIsNotSpecified) {
  CNavigationPlayerSetting setting;
  setting.SetDiscLanguageName(u"Klingon");
  EXPECT_EQ(setting.GetDiscLanguageCode(), 0xFFFF);
  setting.SetDiscLanguageName(u"");
  EXPECT_EQ(setting.GetDiscLanguageCode(), 0xFFFF);
}

TEST_F(NavigationPlayerSetting, NumericalButtonTakesOneTo255) {
  CNavigationPlayerSetting setting;
  EXPECT_EQ(setting.GetNumericalButtonNumber(), 1);
  for (int32_t refused : {0, 256, -1}) {
    setting.SetNumericalButtonNumber(refused);
    EXPECT_EQ(setting.GetNumericalButtonNumber(), 1) << refused;
  }
  setting.SetNumericalButtonNumber(255);
  EXPECT_EQ(setting.GetNumericalButtonNumber(), 255);
  CNavigationPlayerSetting copy(setting);
  EXPECT_EQ(copy.GetNumericalButtonNumber(), 255);
}

}  // namespace
