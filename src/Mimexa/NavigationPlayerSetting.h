// What a user sets on a real player: preferred disc (menu), sub-picture and
// audio languages, parental level, region, the number keyed on the remote
// and three display and audio choices. The languages and the region live
// in the program's profile (section "Scenario Editor"): read when the
// setting is made, written back when it goes.
#pragma once

#include <cstdint>

#include "MString.h"
#include "NavigationTypes.h"

class CNavigationPlayerSetting {
 public:
  CNavigationPlayerSetting();
  CNavigationPlayerSetting(const CNavigationPlayerSetting& other) = default;
  CNavigationPlayerSetting& operator=(const CNavigationPlayerSetting& other) = default;
  ~CNavigationPlayerSetting();

  void SetDiscLanguageName(const char16_t* name);
  void SetSubpictureLanguageName(const char16_t* name);
  void SetAudioLanguageName(const char16_t* name);
  const MString& GetDiscLanguageName() const { return mDiscLanguage; }
  const MString& GetSubpictureLanguageName() const { return mSubpictureLanguage; }
  const MString& GetAudioLanguageName() const { return mAudioLanguage; }
  int32_t GetDiscLanguageCode() const { return GetLanguageCode(mDiscLanguage); }
  int32_t GetSubpictureLanguageCode() const { return GetLanguageCode(mSubpictureLanguage); }
  int32_t GetAudioLanguageCode() const { return GetLanguageCode(mAudioLanguage); }

  void SetParentalLevel(int32_t level) { mParentalLevel = level; }
  int32_t GetParentalLevel() const { return mParentalLevel; }
  void SetRegionArea(nv_regional_t region) { mRegion = region; }
  nv_regional_t GetRegionArea() const { return mRegion; }
  // Only 1 to 255 is taken; anything else keeps the old number.
  void SetNumericalButtonNumber(int32_t number);
  int32_t GetNumericalButtonNumber() const { return mNumericalButton; }

  void SetKaraokeSwitch(karaoke_sw_t value) { mKaraoke = value; }
  karaoke_sw_t GetKaraokeSwitch() const { return mKaraoke; }
  void SetTVShape(tv_shape_t value) { mTVShape = value; }
  tv_shape_t GetTVShape() const { return mTVShape; }
  void SetAudioOutput(audio_output_t value) { mAudioOutput = value; }
  audio_output_t GetAudioOutput() const { return mAudioOutput; }

 private:
  // The language's two letters packed first letter high ("English" is
  // 0x656E); 0xFFFF (not specified) for a name the language table does not
  // know.
  static int32_t GetLanguageCode(const MString& name);

  int32_t mNumericalButton = 1;
  nv_regional_t mRegion = 1;
  int32_t mParentalLevel = 15;
  MString mDiscLanguage;
  MString mSubpictureLanguage;
  MString mAudioLanguage;
  karaoke_sw_t mKaraoke = NV_KARAOKE_OFF;
  tv_shape_t mTVShape = NV_TV_4_3;
  audio_output_t mAudioOutput = NV_AUDIO_STEREO;
};
