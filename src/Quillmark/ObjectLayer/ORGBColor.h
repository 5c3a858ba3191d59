// Colour values of sub-pictures and highlights: ORGBColor (120), one colour
// in red, green and blue with its video-range luma and chroma; OColor (125)
// and OContrast (124), the palette indexes and contrast levels of the four
// sub-picture colours (background, pattern, emphasis 1, emphasis 2; 0 to
// 15 each). Every setter announces a change by member id and reports it to
// the parent; a changed index or contrast also makes the owning sub-picture
// and its track be encoded and multiplexed again.
#pragma once

#include "ooObj.h"

#include <cstdint>

class CColor;

inline constexpr int32_t kORGBColorClassId = 120;
inline constexpr int32_t kOContrastClassId = 124;
inline constexpr int32_t kOColorClassId = 125;
inline constexpr uint32_t kORGBColorRedId = 0x56C02EE0;
inline constexpr uint32_t kORGBColorGreenId = 0x56C02EE1;
inline constexpr uint32_t kORGBColorBlueId = 0x56C02EE2;
// Members of OContrast and OColor by index: background, pattern,
// emphasis 1, emphasis 2; and the short-name ids accepted on import.
inline constexpr uint32_t kOContrastIds[4] = {0x5AC03070, 0x5AC03071, 0x5AC03072, 0x5AC03073};
inline constexpr uint32_t kOContrastShortIds[4] = {0x5AC0307A, 0x5AC0307B, 0x5AC0307C, 0x5AC0307D};
inline constexpr uint32_t kOColorIds[4] = {0x5AC030D4, 0x5AC030D5, 0x5AC030D6, 0x5AC030D7};
inline constexpr uint32_t kOColorShortIds[4] = {0x5AC030DE, 0x5AC030DF, 0x5AC030E0, 0x5AC030E1};

class ORGBColor : public ooObj {
 public:
  // Black.
  ORGBColor() = default;
  // The attributes of ooObj, then red, green and blue.
  ORGBColor(const ORGBColor& other);
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  // A new black colour, held for the calling thread; in no database.
  static ORGBColor* New();
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  // Above 255 as an unsigned 16-bit number (negatives too) becomes 255.
  virtual int16_t ValidateRed(int16_t value);
  virtual int16_t ValidateGreen(int16_t value);
  virtual int16_t ValidateBlue(int16_t value);
  virtual void RedChanged() {}
  virtual void GreenChanged() {}
  virtual void BlueChanged() {}

  int16_t GetRed() const { return mRed; }
  int16_t GetGreen() const { return mGreen; }
  int16_t GetBlue() const { return mBlue; }
  // True when the validated value differs (then stored and announced).
  bool SetRed(int16_t value);
  bool SetGreen(int16_t value);
  bool SetBlue(int16_t value);
  // Sets the three channels through the setters; true.
  bool SetRGB(const CColor& color);
  // Copies the channels without validation, notification or change mark.
  void CopyRGB(const ORGBColor& other);
  bool Equals(const ORGBColor& other) const;
  // Video-range luma and chroma, truncated toward zero.
  int16_t GetY() const;
  int16_t GetCr() const;
  int16_t GetCb() const;

  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;

  static ooClassRegistration sClass;

 protected:
  int16_t mRed = 0;
  int16_t mGreen = 0;
  int16_t mBlue = 0;
};

// What OContrast and OColor share: four 32-bit values in 0 to 15 under
// their member ids and short-name ids.
class OSubPictureLevels : public ooObj {
 public:
  virtual int32_t ValidateBackground(int32_t value) { return Clamp(value); }
  virtual int32_t ValidatePattern(int32_t value) { return Clamp(value); }
  virtual int32_t ValidateEmphasis1(int32_t value) { return Clamp(value); }
  virtual int32_t ValidateEmphasis2(int32_t value) { return Clamp(value); }
  // Each clears "Is Encoded" of the nearest sub-picture asset and
  // "Multiplexed" of the nearest track.
  virtual void BackgroundChanged() { LevelChanged(); }
  virtual void PatternChanged() { LevelChanged(); }
  virtual void Emphasis1Changed() { LevelChanged(); }
  virtual void Emphasis2Changed() { LevelChanged(); }

  bool SetBackground(int32_t value) { return SetLevel(0, value); }
  bool SetPattern(int32_t value) { return SetLevel(1, value); }
  bool SetEmphasis1(int32_t value) { return SetLevel(2, value); }
  bool SetEmphasis2(int32_t value) { return SetLevel(3, value); }
  // The value by index (0 background ... 3 emphasis 2); 0 outside 0 to 3.
  int32_t GetLevel(int32_t index) const;
  // False, with nothing changed, outside 0 to 3.
  bool SetLevel(int32_t index, int32_t value);
  // The other's four values through the setters.
  void AssignLevels(const OSubPictureLevels& other);

  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;
  void AddEnum(CPropertyEntry* entry) override;

 protected:
  OSubPictureLevels(const uint32_t (&ids)[4], const uint32_t (&shortIds)[4])
      : mIds(ids), mShortIds(shortIds) {}
  static int32_t Clamp(int32_t value) { return value < 0 ? 0 : value > 15 ? 15 : value; }
  // The choice label of value i.
  virtual MString LevelLabel(int32_t value) const = 0;
  // The index of a member or short-name id; -1 for others.
  int32_t IndexOf(uint32_t id) const;
  // Chains the four members (at the class's offsets) in front of members.
  static CZuzMember* LevelMembers(int32_t offset, const uint32_t (&ids)[4]);
  void LevelChanged();

  int32_t mValues[4] = {};
  const uint32_t (&mIds)[4];
  const uint32_t (&mShortIds)[4];
};

class OContrast : public OSubPictureLevels {
 public:
  // 0, 15, 15, 15.
  OContrast();
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  bool SetContrast(int32_t index, int32_t value) { return SetLevel(index, value); }
  int32_t GetContrast(int32_t index) const { return GetLevel(index); }
  void Assign(const OContrast& other) { AssignLevels(other); }

  static ooClassRegistration sClass;

 protected:
  // "0 %" ... "100 %".
  MString LevelLabel(int32_t value) const override;
};

class OColor : public OSubPictureLevels {
 public:
  // 3, 2, 1, 0.
  OColor();
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  bool SetIndex(int32_t index, int32_t value) { return SetLevel(index, value); }
  int32_t GetIndex(int32_t index) const { return GetLevel(index); }
  void Assign(const OColor& other) { AssignLevels(other); }

  static ooClassRegistration sClass;

 protected:
  // "1" ... "16".
  MString LevelLabel(int32_t value) const override;
};
