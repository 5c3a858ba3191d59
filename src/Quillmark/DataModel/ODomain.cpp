// Domains: member table and the program chain list.
#include "ODomain.h"

#include "dmMemberChain.h"
#include "dmReach.h"

#include "ooList.h"

#include "ZuzPersist.h"

ooClassRegistration ODomain::sClass(kODomainClassId, kOActionClassId, "ODomain", "Domain", ODomain::New);

DM_DEFINE_PERSISTENT(ODomain, OAction, kODomainClassId)
DM_PROPERTY_PLACEHOLDERS(ODomain, OAction)

CZuzRecordMember* ODomain::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(ODomain, mPGCList), 0x20C05BCC, "PGC List", kooOrderedListClassId);
  return dmFinishMetaClass<OAction>(sClass, own.Take(), members, classId);
}

void ODomain::InitNew() {
  OAction::InitNew();
  dmPrepareList(this, mPGCList, kooOrderedListClassId, kOPGCAbstractClassId, true);
}

ooOrderedList* ODomain::GetPGCList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mPGCList, kooOrderedListClassId));
}

ooList* ODomain::GetChildList() { return GetPGCList(); }
