// Video spaces: member table and the three lists.
#include "OVideoSpace.h"

#include "OLanguage.h"
#include "OParentalCountry.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ooList.h"

#include "ZuzPersist.h"

ooClassRegistration OVideoSpace::sClass(kOVideoSpaceClassId, kOActionClassId, "OVideoSpace", "Video Space",
                                        OVideoSpace::New);

DM_DEFINE_PERSISTENT(OVideoSpace, OAction, kOVideoSpaceClassId)
DM_PROPERTY_PLACEHOLDERS(OVideoSpace, OAction)

CZuzRecordMember* OVideoSpace::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OVideoSpace, mLanguageList), 0x20C05AA0, "Language List", kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OVideoSpace, mMenuTrackList), 0x20C05AA1, "Menu Track List",
              kooReferenceListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OVideoSpace, mParentalList), 0x20C05AA2, "Parental List",
              kooReferenceListClassId);
  return dmFinishMetaClass<OAction>(sClass, own.Take(), members, classId);
}

void OVideoSpace::InitNew() {
  OAction::InitNew();
  dmPrepareList(this, mLanguageList, kooOrderedListClassId, kOLanguageClassId, true);
  dmPrepareList(this, mMenuTrackList, kooReferenceListClassId, kOTrackClassIdOfLists, true);
  dmPrepareList(this, mParentalList, kooReferenceListClassId, kOParentalLevelClassId, false);
}

ooOrderedList* OVideoSpace::GetLanguageList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mLanguageList, kooOrderedListClassId));
}

ooReferenceList* OVideoSpace::GetMenuTrackList() {
  return dynamic_cast<ooReferenceList*>(dmReachOwned(this, mMenuTrackList, kooReferenceListClassId));
}

ooReferenceList* OVideoSpace::GetParentalList() {
  return dynamic_cast<ooReferenceList*>(dmReachOwned(this, mParentalList, kooReferenceListClassId));
}

uint8_t OVideoSpace::GetParentalBit(OParentalLevel*) { return 0; }
OEncryptKey* OVideoSpace::GetEncryptKey() { return nullptr; }
OCmi* OVideoSpace::GetCMI() { return nullptr; }

MString OVideoSpace::GetQualifiedName() {
  char16_t name[256];
  MString text;
  text.Format(u"Menu<%s>", GetName(name));
  return text;
}

ooList* OVideoSpace::GetChildList() { return GetLanguageList(); }
