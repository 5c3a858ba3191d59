// Links to objects owned elsewhere.
#include "dmLink.h"

#include "dmReach.h"

#include "ooMemberKinds.h"
#include "ooObj.h"

#include "ScopeLocks.h"
#include "ZuzIDSwizzler.h"

// Reads and sets links held in swizzler fields. A target of another class reads as null, and
// linking the present target again changes nothing and returns false.
ooObj* dmLinkedObject(CZuzIDSwizzlerBase& field, int32_t classId) {
  ooObj* target = dmLoadOwned(field);
  return target && target->IsInstanceOf(classId) ? target : nullptr;
}

bool dmLink(ooObj* owner, CZuzIDSwizzlerBase& field, int32_t classId, ooObj* target, uint32_t memberId) {
  TZuzSwizzler<ooObj> previous(dmLoadOwned(field));
  if (previous.Get() == target) return false;
  // Gets the field while it still holds the old target, so it must come before the field's own
  // Assign.
  ooReferenceMember::Assign(field, target, previous.Get(), owner, owner->GetDatabase());
  {
    StGlobalLock lock;
    field.Assign(classId, target);
  }
  owner->MakeDirty(memberId);
  return true;
}
