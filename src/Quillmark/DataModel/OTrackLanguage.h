// Stream language settings of the track editor:
// OTrackLanguage (217): the settings of audio and sub-picture streams 1,
// 2, ... as two owned ordered lists of OLanguageSetting;
// OLanguageSetting (218): one stream's language name and, for
// sub-pictures, its display modes (bits: 1 wide, 2 letterbox, 4 pan-scan).
#pragma once

#include "dmPersistentClass.h"

#include "MString.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

class OLanguageSetting;
class ooIterator;
class ooOrderedList;

inline constexpr int32_t kOTrackLanguageClassId = 217;
inline constexpr int32_t kOLanguageSettingClassId = 218;

class OTrackLanguage : public ooObj {
  DM_PERSISTENT_CLASS(OTrackLanguage);
  DM_PROPERTY_INTERFACE();

 public:
  ooOrderedList* GetAudioStreams();
  ooOrderedList* GetSubPicStreams();
  // The database's editor defaults' settings of that display kind; null
  // without a database.
  static OTrackLanguage* Get4By3LanguageSettings(CZuzDatabaseBase* database);
  static OTrackLanguage* Get16By9LanguageSettings(CZuzDatabaseBase* database);
  static OTrackLanguage* Get4By3PanscanLanguageSettings(CZuzDatabaseBase* database);
  OLanguageSetting* AddAudioStream(std::u16string_view language);
  bool RemoveAudioStream(std::u16string_view language);
  OLanguageSetting* AddSubpictureStream(std::u16string_view language);
  bool RemoveSubpictureStream(std::u16string_view language);
  void ClearAudioStreams();
  void ClearSubpictureStreams();
  // From the first entry forward; the caller deletes it.
  ooIterator* NewAudioStreamIterator();
  ooIterator* NewSubpictureStreamIterator();

 private:
  TZuzIDSwizzler<ooObj> mAudioStreams;
  TZuzIDSwizzler<ooObj> mSubPicStreams;
};

class OLanguageSetting : public ooObj {
  DM_PERSISTENT_CLASS(OLanguageSetting);
  DM_PROPERTY_INTERFACE();

 public:
  // "Not Specified", display mode 0.
  OLanguageSetting();
  MString GetLanguage() const;
  uint8_t GetDisplayMode() const { return uint8_t(mDisplayMode); }
  // True when a value was stored.
  bool SetLanguage(std::u16string_view language);
  bool SetDisplayMode(uint8_t mode);

 private:
  char16_t mLanguage[256] = {};
  int8_t mDisplayMode = 0;
};
