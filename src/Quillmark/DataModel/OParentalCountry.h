// Parental management:
// OParentalCountry (220): a country of the parental table with its eight
// levels (an owned ordered list, in level order);
// OParentalLevel (221): one level (1 to 8) and its rating name; its
// element Name follows the rating name.
#pragma once

#include "dmPersistentClass.h"

#include "OElement.h"

#include "MString.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

class ooOrderedList;

class OParentalLevel;

inline constexpr int32_t kOParentalCountryClassId = 220;
inline constexpr int32_t kOParentalLevelClassId = 221;
inline constexpr uint32_t kOParentalCountryNameId = 0xB4C055F0;
inline constexpr uint32_t kOParentalCountryLevelListId = 0x20C055F1;
inline constexpr uint32_t kOParentalLevelLevelId = 0x56C05654;
inline constexpr uint32_t kOParentalLevelNameId = 0xB4C05655;
inline constexpr uint16_t kParentalLevels = 8;

class OParentalCountry : public ooObj {
  DM_PERSISTENT_CLASS(OParentalCountry);
  DM_PROPERTY_INTERFACE();

 public:
  // The Level List takes element class 221.
  void InitNew() override;
  MString GetCountryName() const;
  ooOrderedList* GetLevelList();
  // Level n (1 to 8); null otherwise.
  OParentalLevel* GetLevel(uint16_t number);
  // Appends levels 1 to 8 without names.
  void CreateLevels();
  // True when the name changed (compared exactly); the level names follow
  // it, then the listeners hear of it.
  bool SetCountryName(std::u16string_view name);
  // The names of the parental table; a country it does not list keeps
  // its levels' names.
  void UpdateLevelNames();
  // The two-letter symbol; empty for a name the country table lacks.
  MString GetCountrySymbol();

 private:
  char16_t mCountryName[256] = {};
  TZuzIDSwizzler<ooObj> mLevelList;
};

class OParentalLevel : public OElement {
  DM_PERSISTENT_CLASS(OParentalLevel);
  DM_PROPERTY_INTERFACE();

 public:
  OParentalLevel() = default;
  // A level of that number and Level Name (the element keeps its Name).
  OParentalLevel(uint16_t level, std::u16string_view name);
  uint16_t GetLevel() const { return uint16_t(mLevel); }
  // The level's bit in the 16-bit parental mask: Level + 8.
  uint8_t GetParentalIdBit() const { return uint8_t(mLevel + 8); }
  // The same for a title set: the index does not change the answer.
  uint8_t GetParentalIdBitForVTS(int32_t) const { return GetParentalIdBit(); }
  MString GetLevelName() const;
  // True when the name changed; the element's Name follows (made unique).
  bool SetLevelName(std::u16string_view name);
  // The country that owns the level.
  OParentalCountry* GetCountry();

 private:
  int16_t mLevel = 0;
  char16_t mLevelName[256] = {};
};
