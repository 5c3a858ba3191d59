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

inline constexpr uint32_t kOTrackLanguageAudioStreamsId = 0x20C054C4;
inline constexpr uint32_t kOTrackLanguageSubPicStreamsId = 0x20C054C5;
inline constexpr uint32_t kOLanguageSettingLanguageId = 0xB4C05529;
inline constexpr uint32_t kOLanguageSettingDisplayModeId = 0x52C0552A;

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
  // A new setting of the language appended to the list, held.
  virtual OLanguageSetting* AddAudioStream(std::u16string_view language);
  // The first setting whose language is the name (same length and
  // characters) leaves the list for the trash; false when none matches.
  virtual bool RemoveAudioStream(std::u16string_view language);
  virtual OLanguageSetting* AddSubpictureStream(std::u16string_view language);
  virtual bool RemoveSubpictureStream(std::u16string_view language);
  // Every setting of the list goes to the trash.
  virtual void ClearAudioStreams();
  virtual void ClearSubpictureStreams();
  // From the first entry forward; the caller deletes it.
  ooIterator* NewAudioStreamIterator();
  ooIterator* NewSubpictureStreamIterator();

  // Both lists emptied, then each empties its own contents and is let go,
  // keeping its ID.
  void DeleteContents() override;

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
  // True when a value was stored: "Not Specified" is never stored over a
  // language.
  bool SetLanguage(std::u16string_view language);
  bool SetDisplayMode(uint8_t mode);

 private:
  char16_t mLanguage[256] = {};
  int8_t mDisplayMode = 0;
};
