// Timecode values: the converted setter and the Time row.
#include "OTimecode.h"

#include "ooClassRegistration.h"
#include "ooMemberKinds.h"

#include "PropertyEntry.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"

// Keeps one timecode as a data-model object with a single editable Time row. A new time is
// converted before it is compared and stored, and a real change is then announced, passed to the
// hook and marked dirty. Other ids fall through to ooObj.
ooClassRegistration OTimecode::sClass(kOTimecodeClassId, kooObjClassId, "OTimecode", "Time", OTimecode::New);

CZuzRecordMember* OTimecode::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // Uses its own member type because the field is a CTimecode, not a plain integer.
  CZuzMember* own = new ooTimecodeMember(ZUZ_FIELD_OFFSET(OTimecode, mTime), kOTimecodeTimeId, "Time");
  return sClass.Finish(ooObj::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void OTimecode::Register() { sClass.table = InitMetaClass(nullptr, kOTimecodeClassId); }

void OTimecode::Withdraw() { sClass.Withdraw(); }

void OTimecode::New(CZuzSwizzlerBase& result) { result.AssignObject(new OTimecode()); }

uint32_t OTimecode::GetClassID() const { return kOTimecodeClassId; }

CZuzRecordMember* OTimecode::GetMetaClass() const { return sClass.table; }

bool OTimecode::IsInstanceOf(int32_t classId) {
  return classId == kOTimecodeClassId || ooObj::IsInstanceOf(classId);
}

bool OTimecode::SetTimecode(const CTimecode& time) {
  // Comparing after conversion means that a different input which converts to the stored time
  // changes nothing and returns false.
  const CTimecode converted = ConvertTime(time);
  if (!(converted != mTime)) return false;
  mTime = converted;
  // Listeners are told before TimecodeChanged runs, the reverse of the colour setters, so they
  // must not count on the hook's effects.
  Notify(int32_t(kOTimecodeTimeId), 0, 0);
  TimecodeChanged();
  MakeDirty(kOTimecodeTimeId);
  return true;
}

bool OTimecode::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOTimecodeTimeId) return ooObj::GetPropertyValue(entry, id, value);
  *static_cast<CTimecode*>(value) = GetTime();
  return true;
}

// Value must point to a CTimecode when the id is the time's.
bool OTimecode::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOTimecodeTimeId) return ooObj::SetPropertyValue(entry, id, value);
  return SetTime(*static_cast<const CTimecode*>(value));
}

void OTimecode::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  // The base is called even for a null group; only the row of this class needs one.
  if (group) group->AddEntry(this, kOTimecodeTimeId, PropertyKind("time"), false);
}

bool OTimecode::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id == kOTimecodeTimeId || ooObj::CanModify(entry, id);
}

bool OTimecode::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id == kOTimecodeTimeId || ooObj::CanShow(entry, id);
}
