// Parental management: member tables and the level list.
#include "OParentalCountry.h"

#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmText.h"

#include "ooList.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OParentalCountry::sClass(kOParentalCountryClassId, kooObjClassId, "OParentalCountry",
                                             "Parental Country", OParentalCountry::New);
ooClassRegistration OParentalLevel::sClass(kOParentalLevelClassId, kOElementClassId, "OParentalLevel",
                                           "Parental Level", OParentalLevel::New);

DM_DEFINE_PERSISTENT(OParentalCountry, ooObj, kOParentalCountryClassId)
DM_PROPERTY_PLACEHOLDERS(OParentalCountry, ooObj)
DM_DEFINE_PERSISTENT(OParentalLevel, OElement, kOParentalLevelClassId)
DM_PROPERTY_PLACEHOLDERS(OParentalLevel, OElement)

CZuzRecordMember* OParentalCountry::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OParentalCountry, mCountryName), 0xB4C055F0, "Country Name")
      .Handle(ZUZ_FIELD_OFFSET(OParentalCountry, mLevelList), 0x20C055F1, "Level List",
              kooOrderedListClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

void OParentalCountry::InitNew() {
  ooObj::InitNew();
  dmPrepareList(this, mLevelList, kooOrderedListClassId, kOParentalLevelClassId, false);
}

MString OParentalCountry::GetCountryName() const { return dmReadText(mCountryName); }

ooOrderedList* OParentalCountry::GetLevelList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mLevelList, kooOrderedListClassId));
}

CZuzRecordMember* OParentalLevel::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OParentalLevel, mLevel), 0x56C05654, "Level")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OParentalLevel, mLevelName), 0xB4C05655, "Level Name");
  return dmFinishMetaClass<OElement>(sClass, own.Take(), members, classId);
}

MString OParentalLevel::GetLevelName() const { return dmReadText(mLevelName); }

OParentalLevel* OParentalCountry::GetLevel(uint16_t number) {
  return number >= 1 && number <= 8 ? dmAt<OParentalLevel>(GetLevelList(), number - 1) : nullptr;
}

// PENDING: Parental I (eight levels).
void OParentalCountry::CreateLevels() {}
// PENDING: Parental I.
bool OParentalCountry::SetCountryName(std::u16string_view) { return false; }
// PENDING: Parental I (the country's level names).
void OParentalCountry::UpdateLevelNames() {}
// PENDING: Parental I.
MString OParentalCountry::GetCountrySymbol() { return MString(); }

// PENDING: Parental I (the element's name follows).
bool OParentalLevel::SetLevelName(std::u16string_view) { return false; }

OParentalCountry* OParentalLevel::GetCountry() {
  return dynamic_cast<OParentalCountry*>(FindParentOfClass(kOParentalCountryClassId));
}
