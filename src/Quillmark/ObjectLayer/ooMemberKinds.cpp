// The member kinds of the data model: timecodes, maybe, handle and
// reference members.
#include "ooMemberKinds.h"

#include "ooObj.h"

#include "ScopeLocks.h"
#include "ZuzConvert.h"
#include "ZuzDatabase.h"
#include "ZuzMetaClass.h"
#include "ZuzStream.h"

namespace {

// Defines how timecode, maybe, handle and reference members fill, stream and look after their
// fields. A timecode is a plain value inside the object, while the other three work on a swizzler
// field that refers to another object. Maybe and handle members make the owner the target's parent
// and move the target into the database or the trash along with it; a handle member also makes a
// missing target. Reference members leave the parent alone and only record the owner among the
// target's dependents. OnAdd and OnRemove do this work first and then call the base member.
// ooReachOwned offers creation on first use for a field reached directly.
CZuzPersistBase* AsPersistent(CZuzRelatedObject* object) { return dynamic_cast<CZuzPersistBase*>(object); }

// The qualified call goes past any override of GetAddress and uses the plain member offset. The
// const_cast lets the const member methods change the field, so the object passed in must really
// be writable whenever they do. Callers check HasField first.
CZuzIDSwizzlerBase& FieldOf(const CZuzMember* member, const void* owner) {
  return *static_cast<CZuzIDSwizzlerBase*>(const_cast<void*>(member->CZuzMember::GetAddress(owner)));
}

}  // namespace

// ---- timecodes ------------------------------------------------------------------------------

ooTimecodeMember::ooTimecodeMember(int32_t offset, uint32_t tag, const char* label)
    : CZuzMember(offset, tag, label) {}

CTimecode& ooTimecodeMember::Field(void* object) const {
  return *static_cast<CTimecode*>(CZuzMember::GetAddress(object));
}

const CTimecode& ooTimecodeMember::Field(const void* object) const {
  return *static_cast<const CTimecode*>(CZuzMember::GetAddress(object));
}

// Only the timecode itself and its packed double form are offered. For other types the result is
// false and out is left untouched.
bool ooTimecodeMember::GetDefault(uint8_t type, void* out) const {
  if (type == kooTimecodeType) {
    *static_cast<CTimecode*>(out) = mDefault;
    return true;
  }
  if (type == kZuzDoubleType) {
    *static_cast<double*>(out) = double(mDefault);
    return true;
  }
  return false;
}

// Matches what Write produces: four 16-bit numbers and one double, 4 * 2 + 8 = 16 bytes.
uint32_t ooTimecodeMember::GetSize(const void*, const CZuzFormat*) const { return 16; }

bool ooTimecodeMember::GetValue(const void* object, uint8_t type, void* out) const {
  if (!HasField()) return false;
  if (type == kooTimecodeType) {
    *static_cast<CTimecode*>(out) = Field(object);
    return true;
  }
  if (type == kZuzDoubleType) {
    *static_cast<double*>(out) = double(Field(object));
    return true;
  }
  return false;
}

void* ooTimecodeMember::GetAddress(void* object, uint8_t) const {
  return HasField() ? CZuzMember::GetAddress(object) : nullptr;
}

bool ooTimecodeMember::Equal(const void* objectA, const void* objectB) const {
  return IsEqual(objectA, objectB);
}

// Without a field there is nothing to differ, so two objects count as equal.
bool ooTimecodeMember::IsEqual(const void* objectA, const void* objectB) const {
  return !HasField() || Field(objectA) == Field(objectB);
}

void ooTimecodeMember::Initialize(void* object) const {
  if (HasField()) Field(object) = mDefault;
}

// Any type other than a timecode goes through the packed double. The field is assigned only once
// the conversion has succeeded, so a false result leaves the old time in place.
bool ooTimecodeMember::SetValue(void* object, uint8_t type, const void* value) const {
  if (!HasField() || !value) return false;
  if (type == kooTimecodeType) {
    Field(object) = *static_cast<const CTimecode*>(value);
    return true;
  }
  double packed = 0;
  if (type == kZuzDoubleType)
    packed = *static_cast<const double*>(value);
  else if (!ZuzConvertValue(type, value, kZuzDoubleType, &packed))
    return false;
  Field(object) = packed;
  return true;
}

// All five values are read before HasField is checked, so the stream moves on by the same amount
// even when there is nowhere to store them. The order must stay that of Write.
void ooTimecodeMember::Read(void* object, CZuzStream& stream, void*) const {
  const uint16_t hour = stream.ReadUShort(kZuzNullTag);
  const uint16_t minute = stream.ReadUShort(kZuzNullTag);
  const uint16_t second = stream.ReadUShort(kZuzNullTag);
  const uint16_t frame = stream.ReadUShort(kZuzNullTag);
  const double rate = stream.ReadDouble(kZuzNullTag);
  if (HasField()) Field(object).SetTime(hour, minute, second, frame, rate);
}

void ooTimecodeMember::Write(const void* object, CZuzStream& stream) const {
  // A member without a field writes its default time, which keeps the record's layout the same for
  // Read.
  const CTimecode& time = HasField() ? Field(object) : mDefault;
  stream.WriteUShort(time.GetHour(), kZuzNullTag);
  stream.WriteUShort(time.GetMinute(), kZuzNullTag);
  stream.WriteUShort(time.GetSecond(), kZuzNullTag);
  stream.WriteUShort(time.GetFrame(), kZuzNullTag);
  stream.WriteDouble(time.GetFrameRate(), kZuzNullTag);
}

void ooTimecodeMember::CopyValue(void* target, CZuzRelatedObject*, const void* source) const {
  if (HasField()) Field(target) = Field(source);
}

// ---- maybe members ------------------------------------------------------------------------------

ooMaybeMember::ooMaybeMember(int32_t offset, uint32_t tag, const char* label, uint32_t classId)
    : CZuzIDSwizzlerMember(offset, tag, label, classId) {}

CZuzIDSwizzlerBase& ooMaybeMember::Field(void* object) const { return FieldOf(this, object); }

// The field gets its owner even when it is empty. A target gets its parent first and then enters
// the database; when the owner is not a persistent object, only the base call runs.
void ooMaybeMember::OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const {
  if (HasField()) {
    CZuzIDSwizzlerBase& field = Field(object);
    auto* target = dynamic_cast<ooObj*>(field.GetTarget());
    if (auto* ownerObject = AsPersistent(owner)) {
      field.SetOwner(ownerObject);
      if (target) {
        target->SetParent(dynamic_cast<ooObj*>(ownerObject));
        if (auto* base = dynamic_cast<CZuzDatabaseBase*>(database)) ooObj::InsertIntoDatabase(base, target);
      }
    }
  }
  CZuzIDSwizzlerMember::OnAdd(object, database, owner);
}

void ooMaybeMember::OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const {
  if (HasField()) {
    CZuzIDSwizzlerBase& field = Field(object);
    auto* target = dynamic_cast<ooObj*>(field.GetTarget());
    // Without an owner only the base call is made. Otherwise the target loses its parent in either
    // case, but goes to the trash only when a database is given.
    if (owner) {
      field.SetOwner(nullptr);
      if (target) {
        if (target->HasParent()) target->SetParent(nullptr);
        if (database) target->MoveToTrash();
      }
    }
  }
  CZuzIDSwizzlerMember::OnRemove(object, owner, database);
}

// A field whose owner is outside a database is emptied for good and reports success. In the other
// cases, including a field with no owner, Unswizzle decides the result.
bool ooMaybeMember::Purge(void* object, bool&) const {
  if (!HasField()) return true;
  CZuzIDSwizzlerBase& field = Field(object);
  CZuzPersistBase* owner = field.GetOwner();
  if (owner && !owner->GetDatabase()) {
    // An object without an ID could not be found again: forget it wholly.
    field.Empty();
    field.SetOwner(nullptr);
    return true;
  }
  return field.Unswizzle();
}

void ooMaybeMember::CopySubObject(const CZuzMember* source, ooObj* destinationOwner,
                                  ooObj* sourceOwner) const {
  if (!HasField() || !source->HasField()) return;
  // The owner becomes a CZuzPersistBase pointer before it turns into a void pointer, because the
  // member offset counts from that base. Passing the ooObj pointer directly could give a different
  // address. Nothing is created here: if either side has no target, the copy does nothing.
  auto* destination =
      dynamic_cast<ooObj*>(Field(static_cast<CZuzPersistBase*>(destinationOwner)).GetTarget());
  auto* from = dynamic_cast<ooObj*>(FieldOf(source, static_cast<CZuzPersistBase*>(sourceOwner)).GetTarget());
  if (destination && from) destination->CopyAttributes(from);
}

// ---- handle members ------------------------------------------------------------------------------

void ooHandleMember::Initialize(void* object) const {
  if (!HasField()) return;
  CZuzIDSwizzlerBase& field = Field(object);
  // Holds the new object until the field has taken it over. An unregistered class, or a failed
  // creation, returns early and leaves the field as it was.
  TZuzSwizzler<CZuzPersistBase> made;
  {
    StGlobalLock lock;
    CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(GetClassID());
    if (!meta) return;
    CZuzMetaClassBase::CreateObject(meta, made);
  }
  if (made.IsNull()) return;
  // The assignment replaces the whole swizzler, so the owner is saved before it and set again
  // after it. The new object gets no parent here; OnAdd or Assign gives it one.
  CZuzPersistBase* owner = field.GetOwner();
  field = CZuzIDSwizzlerBase(made.Get());
  field.SetOwner(owner);
}

void ooHandleMember::SetOwner(void* object, CZuzRelatedObject* owner) const {
  ooMaybeMember::SetOwner(object, owner);
  // Creation happens when an owner arrives and the field is still unset, so an object already
  // referred to is kept. Clearing the owner creates nothing.
  if (owner && HasField() && !Field(object).IsSet()) Initialize(object);
}

void ooHandleMember::Read(void* object, CZuzStream& stream, void* context) const {
  if (HasField()) {
    CZuzIDSwizzlerBase& field = Field(object);
    // The context, when given, is taken as the owner in preference to the one stored in the field.
    // It must be a CZuzPersistBase pointer, since the void pointer is cast straight back to that
    // type.
    auto* owner = dynamic_cast<ooObj*>(context ? static_cast<CZuzPersistBase*>(context) : field.GetOwner());
    auto* current = dynamic_cast<ooObj*>(field.GetLoadedObject());
    // The object held so far is detached, and trashed if the owner is in a database, before Empty
    // makes the field let go of it. Only then does the base member read the new reference into a
    // clean field.
    Assign(field, nullptr, current, owner, owner ? owner->GetDatabase() : nullptr);
    field.Empty();
    field.SetOwner(nullptr);
  }
  ooMaybeMember::Read(object, stream, context);
}

void ooHandleMember::CopySubObject(const CZuzMember* source, ooObj* destinationOwner,
                                   ooObj* sourceOwner) const {
  if (!HasField() || !source->HasField()) return;
  auto* from = dynamic_cast<ooObj*>(FieldOf(source, static_cast<CZuzPersistBase*>(sourceOwner)).GetTarget());
  if (!from) return;
  CZuzIDSwizzlerBase& field = Field(static_cast<CZuzPersistBase*>(destinationOwner));
  // Unlike the maybe member's copy, a missing destination is made first. A source without a target
  // returned above, so it neither creates nor clears anything.
  if (!field.GetTarget()) Initialize(static_cast<CZuzPersistBase*>(destinationOwner));
  if (auto* destination = dynamic_cast<ooObj*>(field.GetTarget())) destination->CopyAttributes(from);
}

// Changes only the two objects; storing the new one in the field is left to the caller. Either may
// be null: Read passes no new object and ooReachOwned no old one. The equality test keeps an
// object assigned over itself from being sent to the trash.
void ooHandleMember::Assign(CZuzIDSwizzlerBase&, ooObj* newObject, ooObj* oldObject, ooObj* owner,
                            CZuzDatabaseBase* database) {
  if (newObject == oldObject) return;
  if (oldObject) {
    if (oldObject->HasParent()) oldObject->SetParent(nullptr);
    if (database) oldObject->MoveToTrash();
  }
  if (newObject) {
    newObject->SetParent(owner);
    if (database) ooObj::InsertIntoDatabase(database, newObject);
  }
}

// ---- reference members ----------------------------------------------------------------------------

ooReferenceMember::ooReferenceMember(int32_t offset, uint32_t tag, const char* label, uint32_t classId)
    : CZuzIDSwizzlerMember(offset, tag, label, classId) {}

void ooReferenceMember::OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const {
  if (HasField()) {
    CZuzIDSwizzlerBase& field = FieldOf(this, object);
    auto* target = dynamic_cast<ooObj*>(field.GetTarget());
    if (auto* ownerObject = AsPersistent(owner)) {
      field.SetOwner(ownerObject);
      if (target) target->AddDependent(dynamic_cast<ooObj*>(ownerObject));
    }
  }
  CZuzIDSwizzlerMember::OnAdd(object, database, owner);
}

// Mirrors OnAdd: the target drops the owner from its dependents but keeps its parent and its place
// in the database, since a reference does not own it.
void ooReferenceMember::OnRemove(void* object, CZuzRelatedObject* owner,
                                 CZuzRelatedDatabase* database) const {
  if (HasField()) {
    CZuzIDSwizzlerBase& field = FieldOf(this, object);
    auto* target = dynamic_cast<ooObj*>(field.GetTarget());
    if (auto* ownerObject = AsPersistent(owner)) {
      field.SetOwner(nullptr);
      if (target) target->RemoveDependent(dynamic_cast<ooObj*>(ownerObject));
    }
  }
  CZuzIDSwizzlerMember::OnRemove(object, owner, database);
}

bool ooReferenceMember::Purge(void* object, bool&) const {
  if (!HasField()) return true;
  CZuzIDSwizzlerBase& field = FieldOf(this, object);
  CZuzPersistBase* owner = field.GetOwner();
  // Same rule as for maybe members: outside a database the target could not be looked up again, so
  // the reference is given up instead of unloaded.
  if (owner && !owner->GetDatabase()) {
    field.Empty();
    field.SetOwner(nullptr);
    return true;
  }
  return field.Unswizzle();
}

void ooReferenceMember::Assign(CZuzIDSwizzlerBase&, ooObj* newTarget, ooObj* oldTarget, ooObj* owner,
                               CZuzDatabaseBase* database) {
  // Outside a database no dependents are recorded yet; OnAdd does that when the owner is added.
  // The old target is released before the new one is recorded, so an owner pointing at the same
  // object again ends up recorded.
  if (!database) return;
  if (oldTarget) oldTarget->RemoveDependent(owner);
  if (newTarget) newTarget->AddDependent(owner);
}

// Returns the field's object, or makes one of the class when the field is unset or its target
// cannot be reached. Null means that creation failed, and then neither field nor owner has
// changed.
ooObj* ooReachOwned(ooObj* owner, CZuzIDSwizzlerBase& field, int32_t classId) {
  {
    StGlobalLock lock;
    if (field.IsSet())
      if (auto* found = dynamic_cast<ooObj*>(field.GetTarget())) return found;
  }
  ooObj* made = ooObj::CreateHeld(classId);
  if (!made) return nullptr;
  // The new object gets its parent, and enters the owner's database if there is one, before the
  // field refers to it. This runs between the two locked sections, not under either.
  ooHandleMember::Assign(field, made, nullptr, owner, owner->GetDatabase());
  {
    StGlobalLock lock;
    field.Assign(uint32_t(classId), made);
  }
  // Reached only after a creation, so merely fetching an existing object does not mark the owner's
  // record as changed.
  owner->MarkRecordChanged();
  return made;
}
