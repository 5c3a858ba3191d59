// Colour conversion rules of sub-picture assets: OConversion (122) holds a
// reference colour and one comparison operator per channel; OConversionRule
// (123) holds the conversions of the four sub-picture colours (background,
// pattern, emphasis 1, emphasis 2). A changed conversion makes the owning
// sub-picture asset be encoded again. Script blocks of a rule read "Color
// 4(Bg)" ... "Color 1(E2)"; on import the short names "Bg", "P", "E1" and
// "E2" are accepted too.
#pragma once

#include "ORGBColor.h"
#include "ooObj.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

inline constexpr int32_t kOConversionClassId = 122;
inline constexpr int32_t kOConversionRuleClassId = 123;
inline constexpr uint32_t kOConversionRedId = 0x5AC02FA8;
inline constexpr uint32_t kOConversionGreenId = 0x5AC02FA9;
inline constexpr uint32_t kOConversionBlueId = 0x5AC02FAA;
inline constexpr uint32_t kOConversionColorId = 0x20C02FB2;
// Operator codes.
inline constexpr int32_t kOConversionAnd = 0x200;
inline constexpr int32_t kOConversionEqual = 0x400;
inline constexpr int32_t kOConversionLess = 0x1000;
inline constexpr int32_t kOConversionGreater = 0x2000;
inline constexpr int32_t kOConversionNone = 0x100;
// Members of a rule by index (background ... emphasis 2) and their
// short-name ids of import.
inline constexpr uint32_t kOConversionRuleIds[4] = {0x20C0300C, 0x20C0300D, 0x20C0300E, 0x20C0300F};
inline constexpr uint32_t kOConversionRuleShortIds[4] = {0x20C03016, 0x20C03017, 0x20C03018, 0x20C03019};

class OConversion : public ooObj {
 public:
  OConversion() = default;
  // The attributes of ooObj, then the three operators.
  OConversion(const OConversion& other);
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  // A new conversion (all operators "="), held for the calling thread.
  static OConversion* New();
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  virtual int32_t ValidateRed(int32_t code) { return code; }
  virtual int32_t ValidateGreen(int32_t code) { return code; }
  virtual int32_t ValidateBlue(int32_t code) { return code; }
  virtual ORGBColor ValidateRGBColor(const ORGBColor& color) { return ORGBColor(color); }
  // Each clears "Is Encoded" of the nearest sub-picture asset.
  virtual void RedChanged() { ConversionChanged(); }
  virtual void GreenChanged() { ConversionChanged(); }
  virtual void BlueChanged() { ConversionChanged(); }
  virtual void RGBColorChanged() { ConversionChanged(); }

  // The base's contents, then the colour's; the loaded colour is let go.
  void DeleteContents() override;
  // For class 120 the reference colour.
  ooObj* CreateChild(int32_t classId) override;

  int32_t GetRed() const { return mRed; }
  int32_t GetGreen() const { return mGreen; }
  int32_t GetBlue() const { return mBlue; }
  bool SetRed(int32_t code);
  bool SetGreen(int32_t code);
  bool SetBlue(int32_t code);
  // The reference colour, made black when missing.
  ORGBColor* GetRGBColor();
  // Copies the colour into the reference colour and announces it; true.
  bool SetRGBColor(const ORGBColor& color);
  bool IsAllEqual() const;
  // Copies operators and colour values without notification or mark.
  void CopyFrom(OConversion& other);
  // The record copy of any stored object stays callable.
  using ooObj::CopyFrom;

  bool GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  bool SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) override;
  void AddPropertyEntry(CPropertyEntry* group) override;
  void AddEnum(CPropertyEntry* entry) override;
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;

  static ooClassRegistration sClass;

 protected:
  void ConversionChanged();

  int32_t mRed = kOConversionEqual;
  int32_t mGreen = kOConversionEqual;
  int32_t mBlue = kOConversionEqual;
  TZuzIDSwizzler<ORGBColor> mColor;
};

class OConversionRule : public ooObj {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  virtual OConversion ValidateBackgroundConversion(const OConversion& c) { return OConversion(c); }
  virtual OConversion ValidatePatternConversion(const OConversion& c) { return OConversion(c); }
  virtual OConversion ValidateEmphasis1Conversion(const OConversion& c) { return OConversion(c); }
  virtual OConversion ValidateEmphasis2Conversion(const OConversion& c) { return OConversion(c); }
  virtual void BackgroundConversionChanged() {}
  virtual void PatternConversionChanged() {}
  virtual void Emphasis1ConversionChanged() {}
  virtual void Emphasis2ConversionChanged() {}

  // Operators "=" and the reference colours white, black, red and blue.
  void InitNew() override;
  // The base's contents, then each conversion's; they are let go.
  void DeleteContents() override;

  // Each made and attached when missing.
  OConversion* GetBackground() { return GetConversion(0); }
  OConversion* GetPattern() { return GetConversion(1); }
  OConversion* GetEmphasis1() { return GetConversion(2); }
  OConversion* GetEmphasis2() { return GetConversion(3); }
  // 0 background, 1 pattern, 2 emphasis 1, any other emphasis 2.
  OConversion* GetConversion(int32_t index);
  // Each conversion takes the other's values silently.
  void CopyFrom(OConversionRule& other);
  // The record copy of any stored object stays callable.
  using ooObj::CopyFrom;

  void AddPropertyEntry(CPropertyEntry* group) override;
  bool CanModify(CPropertyEntry* entry, uint32_t id) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;

  static ooClassRegistration sClass;

 protected:
  TZuzIDSwizzler<OConversion> mConversions[4];
};
