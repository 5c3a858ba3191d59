// ODefaultInfoTE (213): the track editor's defaults: three button colour
// sets (OButtonColor, 141) and the stream languages of tracks by their
// video shape (4:3, 16:9, 4:3 pan-scan; OTrackLanguage), all owned.
#pragma once

#include "dmPersistentClass.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class OButtonColor;
class OTrackLanguage;

inline constexpr int32_t kODefaultInfoTEClassId = 213;
inline constexpr int32_t kODefaultInfoTEButtonColorCount = 3;
inline constexpr int32_t kODefaultInfoTELanguageCount = 3;

// Button Color n is kODefaultInfoTEButtonColorId + n - 1 (n = 1..3); the
// 4:3, 16:9 and 4:3 pan-scan language settings follow.
inline constexpr uint32_t kODefaultInfoTEButtonColorId = 0x20C05334;
inline constexpr uint32_t kODefaultInfoTE4By3LanguageId = 0x20C05337;
inline constexpr uint32_t kODefaultInfoTE16By9LanguageId = 0x20C05338;
inline constexpr uint32_t kODefaultInfoTE4By3PanscanLanguageId = 0x20C05339;

class ODefaultInfoTE : public ooObj {
  DM_PERSISTENT_CLASS(ODefaultInfoTE);
  DM_PROPERTY_INTERFACE();

 public:
  static ODefaultInfoTE* GetDefaultInfoTE(CZuzDatabaseBase* database);
  // A new button colour set with the button defaults, held for the thread.
  static OButtonColor* CreateButtonColor();

  // Button colour set 0 to 2 (made when a stored object lacks it); null
  // from 3 on.
  OButtonColor* GetButtonColor(uint16_t index);
  // 0 the 4:3, 1 the 16:9, 2 the 4:3 pan-scan language settings (made
  // empty when a stored object lacks them).
  OTrackLanguage* GetLanguageSettings(int32_t shape);
  OTrackLanguage* Get4By3LanguageSettings() { return GetLanguageSettings(0); }
  OTrackLanguage* Get16By9LanguageSettings() { return GetLanguageSettings(1); }
  OTrackLanguage* Get4By3PanscanLanguageSettings() { return GetLanguageSettings(2); }
  // Set n copied into the target through its four setters (so a
  // highlight's track hears of it); nothing from 3 on.
  void CopyButtonColorTo(uint16_t index, OButtonColor* target);
  // The three button colour sets take the other's; the language settings
  // stay.
  void CopyFrom(ODefaultInfoTE* other);
  // The record copy of any stored object stays callable.
  using ooObj::CopyFrom;

  // The base's, then the button defaults in each of the three sets.
  void InitNew() override;
  // Each set and language settings object empties its contents and is let
  // go, keeping its ID.
  void DeleteContents() override;

 private:
  TZuzIDSwizzler<ooObj> mButtonColors[kODefaultInfoTEButtonColorCount];
  TZuzIDSwizzler<ooObj> mLanguages[kODefaultInfoTELanguageCount];
};
