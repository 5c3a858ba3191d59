// The navigation object base: member table and domain names.
#include "OAction.h"

#include "dmMemberChain.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

ooClassRegistration OAction::sClass(kOActionClassId, kOElementClassId, "OAction", "Action", OAction::New);

DM_DEFINE_PERSISTENT(OAction, OElement, kOActionClassId)

CZuzRecordMember* OAction::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OAction, mIsVisible), 0x52C059D8, "Is Visible")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OAction, mLeft), 0x5AC059D9, "Left Point")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OAction, mTop), 0x5AC059DA, "Top Point");
  return dmFinishMetaClass<OElement>(sClass, own.Take(), members, classId);
}

MString OAction::GetDomainName(int32_t kind) {
  switch (kind) {
    case kDomainNone:
      return MString(u"Unknown Domain");
    case kDomainVMGMenu:
      return MString(u"VMG Domain");
    case kDomainVTSMenu:
      return MString(u"VTS Menu Domain");
    case kDomainTitle:
      return MString(u"VTS Title Domain");
    case kDomainFirstPlay:
      return MString(u"FPGC Domain");
    default:
      return MString();
  }
}

// PENDING: Navigation I (the kind of the navigation parent).
int32_t OAction::GetDomainKind() { return kDomainNone; }
