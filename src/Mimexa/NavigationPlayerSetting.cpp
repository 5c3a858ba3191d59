// The player settings and their profile keys.
#include "NavigationPlayerSetting.h"

#include "DvdTables.h"
#include "QuillmarkProfile.h"

namespace {

constexpr const char16_t* kSection = u"Scenario Editor";
constexpr const char16_t* kDiscLanguageKey = u"Disc Language";
constexpr const char16_t* kSubpictureLanguageKey = u"Subpicture Language";
constexpr const char16_t* kAudioLanguageKey = u"Audio Language";
constexpr const char16_t* kRegionKey = u"Regional Code";
constexpr const char16_t* kDefaultLanguage = u"English";

}  // namespace

CNavigationPlayerSetting::CNavigationPlayerSetting()
    : mRegion(CQuillmarkProfile::GetProfileIntW(kSection, kRegionKey, 1)),
      mDiscLanguage(CQuillmarkProfile::GetProfileStringW(kSection, kDiscLanguageKey, kDefaultLanguage)),
      mSubpictureLanguage(
          CQuillmarkProfile::GetProfileStringW(kSection, kSubpictureLanguageKey, kDefaultLanguage)),
      mAudioLanguage(CQuillmarkProfile::GetProfileStringW(kSection, kAudioLanguageKey, kDefaultLanguage)) {}

CNavigationPlayerSetting::~CNavigationPlayerSetting() {
  CQuillmarkProfile::WriteProfileStringW(kSection, kDiscLanguageKey, mDiscLanguage);
  CQuillmarkProfile::WriteProfileStringW(kSection, kSubpictureLanguageKey, mSubpictureLanguage);
  CQuillmarkProfile::WriteProfileStringW(kSection, kAudioLanguageKey, mAudioLanguage);
  CQuillmarkProfile::WriteProfileInt(kSection, kRegionKey, mRegion);
}

void CNavigationPlayerSetting::SetDiscLanguageName(const char16_t* name) {
  if (name) mDiscLanguage = name;
}

void CNavigationPlayerSetting::SetSubpictureLanguageName(const char16_t* name) {
  if (name) mSubpictureLanguage = name;
}

void CNavigationPlayerSetting::SetAudioLanguageName(const char16_t* name) {
  if (name) mAudioLanguage = name;
}

void CNavigationPlayerSetting::SetNumericalButtonNumber(int32_t number) {
  if (number >= 1 && number <= 255) mNumericalButton = number;
}

int32_t CNavigationPlayerSetting::GetLanguageCode(const MString& name) {
  const char16_t* symbol = UDvdLanguage::GetLanguageSymbol(name);
  if (!symbol || !symbol[0] || !symbol[1]) return 0xFFFF;
  return ((symbol[0] & 0xFF) << 8) | (symbol[1] & 0xFF);
}
