// Parental countries and levels in the property interface: every row is
// hidden (the parental dialogs edit them), and values moving in from a
// paste or a script are stored as they come: no notification, the levels
// not renamed.
#include "OParentalCountry.h"
#include "dmText.h"

#include "ooList.h"

#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"

#include "MString.h"

// ---- the country -----------------------------------------------------------------------------

bool OParentalCountry::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOParentalCountryNameId) return ooObj::GetPropertyValue(entry, id, value);
  *static_cast<MString*>(value) = GetCountryName();
  return true;
}

// The name is not marked dirty here: a country moving in is new to the
// database and written whole.
bool OParentalCountry::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOParentalCountryNameId) return ooObj::SetPropertyValue(entry, id, value);
  dmStoreText(mCountryName, static_cast<const MString*>(value)->view());
  return true;
}

bool OParentalCountry::CanModify(CPropertyEntry* entry, uint32_t id) { return ooObj::CanModify(entry, id); }

bool OParentalCountry::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id != kOParentalCountryNameId && id != kOParentalCountryLevelListId && ooObj::CanShow(entry, id);
}

void OParentalCountry::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOParentalCountryNameId, PropertyKind("text"), false);
  group->AddEntry(GetLevelList(), kOParentalCountryLevelListId, PropertyKind("list"), false);
}

void OParentalCountry::AddEnum(CPropertyEntry* entry) { ooObj::AddEnum(entry); }

// ---- the level -----------------------------------------------------------------------------------

bool OParentalLevel::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOParentalLevelLevelId:
      *static_cast<uint16_t*>(value) = GetLevel();
      return true;
    case kOParentalLevelNameId:
      *static_cast<MString*>(value) = GetLevelName();
      return true;
    default:
      return OElement::GetPropertyValue(entry, id, value);
  }
}

// No range check on the Level.
bool OParentalLevel::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOParentalLevelLevelId:
      mLevel = int16_t(*static_cast<const uint16_t*>(value));
      MakeDirty(kOParentalLevelLevelId);
      return true;
    case kOParentalLevelNameId:
      dmStoreText(mLevelName, static_cast<const MString*>(value)->view());
      MakeDirty(kOParentalLevelNameId);
      return true;
    default:
      return OElement::SetPropertyValue(entry, id, value);
  }
}

bool OParentalLevel::CanModify(CPropertyEntry* entry, uint32_t id) { return OElement::CanModify(entry, id); }

bool OParentalLevel::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id != kOParentalLevelLevelId && id != kOParentalLevelNameId && OElement::CanShow(entry, id);
}

void OParentalLevel::AddPropertyEntry(CPropertyEntry* group) {
  OElement::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOParentalLevelNameId, PropertyKind("text"), false);
  group->AddEntry(this, kOParentalLevelLevelId, PropertyKind("usht"), false);
}

void OParentalLevel::AddEnum(CPropertyEntry* entry) { OElement::AddEnum(entry); }
