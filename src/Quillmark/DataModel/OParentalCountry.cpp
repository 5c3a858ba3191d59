// Parental management: member tables and the level list.
#include "OParentalCountry.h"

#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmText.h"

#include "ooList.h"
#include "ooObjectCache.h"

#include "DvdTables.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OParentalCountry::sClass(kOParentalCountryClassId, kooObjClassId, "OParentalCountry",
                                             "Parental Country", OParentalCountry::New);
ooClassRegistration OParentalLevel::sClass(kOParentalLevelClassId, kOElementClassId, "OParentalLevel",
                                           "Parental Level", OParentalLevel::New);

DM_DEFINE_PERSISTENT(OParentalCountry, ooObj, kOParentalCountryClassId)
DM_DEFINE_PERSISTENT(OParentalLevel, OElement, kOParentalLevelClassId)

CZuzRecordMember* OParentalCountry::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The ids given here are the ones SetCountryName passes to Notify and MakeDirty, so a field and
  // its change reports must keep the same id.
  own.Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OParentalCountry, mCountryName), kOParentalCountryNameId,
            "Country Name")
      .Handle(ZUZ_FIELD_OFFSET(OParentalCountry, mLevelList), kOParentalCountryLevelListId, "Level List",
              kooOrderedListClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

void OParentalCountry::InitNew() {
  ooObj::InitNew();
  // Prepares the list without filling it; the eight levels come from CreateLevels.
  dmPrepareList(this, mLevelList, kooOrderedListClassId, kOParentalLevelClassId, false);
}

MString OParentalCountry::GetCountryName() const { return dmReadText(mCountryName); }

ooOrderedList* OParentalCountry::GetLevelList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mLevelList, kooOrderedListClassId));
}

CZuzRecordMember* OParentalLevel::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OParentalLevel, mLevel), kOParentalLevelLevelId, "Level")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OParentalLevel, mLevelName), kOParentalLevelNameId,
             "Level Name");
  return dmFinishMetaClass<OElement>(sClass, own.Take(), members, classId);
}

MString OParentalLevel::GetLevelName() const { return dmReadText(mLevelName); }

OParentalLevel* OParentalCountry::GetLevel(uint16_t number) {
  // Finds a level by place, not by its stored number: level 3 is the entry at index 2. The list
  // must therefore stay in level order.
  return number >= 1 && number <= 8 ? dmAt<OParentalLevel>(GetLevelList(), number - 1) : nullptr;
}

// Levels 1 to 8, without names until the country is named.
void OParentalCountry::CreateLevels() {
  // Expects an empty list, as the levels are appended without a look at what is there and GetLevel
  // reaches just the first eight entries.
  ooOrderedList* levels = GetLevelList();
  if (!levels) return;
  for (uint16_t n = 1; n <= kParentalLevels; ++n) {
    auto* level = new OParentalLevel(n, u"");
    // Each level is initialised and held before the list receives it, so the list does not get a
    // half-made object.
    level->InitNew();
    ooObjectHolder::Hold(level);
    levels->Add(level, true);
  }
}

bool OParentalCountry::SetCountryName(std::u16string_view name) {
  // An unchanged name returns before anything is stored, so neither listeners nor the dirty mark
  // are touched.
  if (name == GetCountryName().view()) return false;
  dmStoreText(mCountryName, name);
  // Must come after the store, because UpdateLevelNames reads the country name back from the
  // field, and before Notify, so that listeners find the new level names in place.
  UpdateLevelNames();
  Notify(int32_t(kOParentalCountryNameId), 0, 0);
  MakeDirty(kOParentalCountryNameId);
  return true;
}

// A country the parental table does not list has no level names there:
// its levels keep the names they have.
void OParentalCountry::UpdateLevelNames() {
  const MString country = GetCountryName();
  for (uint16_t n = 1; n <= kParentalLevels; ++n) {
    OParentalLevel* level = GetLevel(n);
    // The table counts levels from 0, so level 1 asks for index 0 and level 8 for index 7.
    const char16_t* name = UDvdParental::GetLevelName(country.c_str(), n - 1);
    if (level && name) level->SetLevelName(name);
  }
}

MString OParentalCountry::GetCountrySymbol() {
  // The lookup gives null for an unlisted name, which is turned into empty text before the string
  // is built.
  const char16_t* symbol = UDvdCountry::GetCountrySymbol(GetCountryName().c_str());
  return MString(symbol ? symbol : u"");
}

OParentalLevel::OParentalLevel(uint16_t level, std::u16string_view name) : mLevel(int16_t(level)) {
  // Fills the field directly, without the renaming, notice and dirty mark that SetLevelName adds.
  dmStoreText(mLevelName, name);
}

bool OParentalLevel::SetLevelName(std::u16string_view name) {
  if (!dmStoreText(mLevelName, name)) return false;
  // The element name is set from the stored text, ahead of Notify, so listeners see both names
  // agree except where uniqueness changes the element's.
  SetName(GetLevelName().view(), true, true);
  Notify(int32_t(kOParentalLevelNameId), 0, 0);
  MakeDirty(kOParentalLevelNameId);
  return true;
}

OParentalCountry* OParentalLevel::GetCountry() {
  // Looks upwards through the parents, so a level not yet placed under a country gives null.
  return dynamic_cast<OParentalCountry*>(FindParentOfClass(kOParentalCountryClassId));
}
