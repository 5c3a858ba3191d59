// OColorPalette (121): a named set of sixteen RGB colours, the colour
// lookup table of sub-pictures and highlights that OColor indexes point
// into. Palettes live in the disc root's palette list (reached through the
// disc-root face); the one named "DefaultPalette" serves wherever no other
// is chosen. Unlike other elements two palettes may share a name.
#pragma once

#include "OElement.h"
#include "ORGBColor.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>
#include <string_view>

class ooIterator;
class ooKey;

inline constexpr int32_t kOColorPaletteClassId = 121;
// "Color 0" ... "Color 15": this id plus the slot index.
inline constexpr uint32_t kOColorPaletteColorId = 0x20C02F44;
inline constexpr int32_t kOColorPaletteSize = 16;

class OColorPalette : public OElement {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void Withdraw();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  // The element's defaults, then the sixteen default colours.
  void InitNew() override;
  // The base's contents, then each colour's; the loaded colours are let go
  // (their stored IDs stay).
  void DeleteContents() override;
  // The name unchanged: palettes need not have unique names.
  MString MakeUniqueName(std::u16string_view name) override;

  // The colour of slot 0 to 15 (made black when missing); null above 15.
  ORGBColor* GetColor(int32_t index);
  // Copies the colour's values into the slot's own colour and announces the
  // slot; false, with nothing changed, for an index above 15.
  bool SetColor(int32_t index, const ORGBColor* color);
  void CopyColors(OColorPalette& other);
  // True when all sixteen colours are equal.
  bool IsSameAs(OColorPalette& other);
  // The first slot with exactly these values; 0 when none has them.
  int16_t FindColorIndex(int16_t red, int16_t green, int16_t blue);

  // The palette named "DefaultPalette" of the database's disc root, made
  // there when missing; null without a disc root.
  static OColorPalette* GetDefaultPalette(CZuzDatabaseBase* database);
  static OColorPalette* Create(CZuzDatabaseBase* database, std::u16string_view name);
  static void Delete(CZuzDatabaseBase* database, OColorPalette* palette);
  // A new iterator over the palette list (the caller deletes it); null
  // without a database or disc root.
  static ooIterator* NewIterator(CZuzDatabaseBase* database, ooKey* key, bool forward, int32_t start);

  void AddPropertyEntry(CPropertyEntry* group) override;

  static ooClassRegistration sClass;

 protected:
  MString UniqueNameIn(std::u16string_view name, CZuzDatabaseBase* database) override;

  TZuzIDSwizzler<ORGBColor> mColors[kOColorPaletteSize];
};
