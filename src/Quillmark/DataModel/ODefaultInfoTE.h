// ODefaultInfoTE (213): the track editor's defaults: three button colour
// sets (OButtonColor, 141) and the stream languages of tracks by their
// video shape (4:3, 16:9, 4:3 pan-scan; OTrackLanguage), all owned.
#pragma once

#include "dmPersistentClass.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class OTrackLanguage;

inline constexpr int32_t kODefaultInfoTEClassId = 213;
inline constexpr int32_t kODefaultInfoTEButtonColorCount = 3;
inline constexpr int32_t kODefaultInfoTELanguageCount = 3;

class ODefaultInfoTE : public ooObj {
  DM_PERSISTENT_CLASS(ODefaultInfoTE);
  DM_PROPERTY_INTERFACE();

 public:
  static ODefaultInfoTE* GetDefaultInfoTE(CZuzDatabaseBase* database);

  // Button colour set 0 to 2 (class 141, registered with the plays and
  // buttons; null until then). PENDING: the default colours (Project VI).
  ooObj* GetButtonColor(int32_t index);
  // 0 the 4:3, 1 the 16:9, 2 the 4:3 pan-scan language settings.
  OTrackLanguage* GetLanguageSettings(int32_t shape);
  OTrackLanguage* Get4By3LanguageSettings() { return GetLanguageSettings(0); }
  OTrackLanguage* Get16By9LanguageSettings() { return GetLanguageSettings(1); }
  OTrackLanguage* Get4By3PanscanLanguageSettings() { return GetLanguageSettings(2); }
  // The button colour set n made with its defaults.
  ooObj* CreateButtonColor(uint16_t index);
  // Set n copied into the target (sets 0 to 2).
  void CopyButtonColorTo(uint16_t index, ooObj* target);
  // The three button colour sets take the other's; the language settings
  // stay.
  void CopyFrom(ODefaultInfoTE* other);

 private:
  TZuzIDSwizzler<ooObj> mButtonColors[kODefaultInfoTEButtonColorCount];
  TZuzIDSwizzler<ooObj> mLanguages[kODefaultInfoTELanguageCount];
};
