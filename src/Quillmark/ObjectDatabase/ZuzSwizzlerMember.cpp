// Member descriptors of counted pointers and object references.
#include "ZuzSwizzlerMember.h"

#include "ZuzConvert.h"
#include "ZuzFormat.h"
#include "ZuzIDSwizzler.h"
#include "ZuzTypeKey.h"
#include "ZuzPersist.h"
#include "ZuzRelated.h"
#include "ZuzStream.h"

namespace {

// Answers null for a null object and for one that is not persistent. Callers pass that null on as
// "no object", so looking up a target of another kind empties the field.
CZuzPersistBase* PersistentOf(CZuzRelatedObject* object) { return dynamic_cast<CZuzPersistBase*>(object); }

CZuzRelatedObject* AsRelated(CZuzRefCntBase* object) { return dynamic_cast<CZuzRelatedObject*>(object); }

// The one null pointer behind the default value. It is a static because GetDefaultAddress gives
// out its address, which must stay valid after the call.
const CZuzSwizzlerBase& EmptyPointer() {
  static const CZuzSwizzlerBase empty;
  return empty;
}

const CZuzIDSwizzlerBase& EmptyReference() {
  static const CZuzIDSwizzlerBase empty;
  return empty;
}

CZuzMember* MakeSwizzlerMember(uint16_t, int32_t offset, uint32_t tag, const char* label) {
  return new CZuzSwizzlerMember(offset, tag, label);
}

// No class ID is passed on, so a member made here points to class 0x80000000 until SetClassID
// names another.
CZuzMember* MakeIDSwizzlerMember(uint16_t, int32_t offset, uint32_t tag, const char* label) {
  return new CZuzIDSwizzlerMember(offset, tag, label);
}

}  // namespace

void ZuzRegisterSwizzlerMembers() {
  CZuzMember::RegisterKind(kZuzSwizzlerDataType, MakeSwizzlerMember);
  CZuzMember::RegisterKind(kZuzIDSwizzlerDataType, MakeIDSwizzlerMember);
}

// ---- counted pointers ------------------------------------------------------------------

CZuzSwizzlerBase& CZuzSwizzlerMember::Field(void* object) const {
  // Casts without a check. Every caller tests HasField() first, and a new one must do the same.
  return *static_cast<CZuzSwizzlerBase*>(GetAddress(object));
}

const CZuzSwizzlerBase& CZuzSwizzlerMember::Field(const void* object) const {
  return *static_cast<const CZuzSwizzlerBase*>(GetAddress(object));
}

bool CZuzSwizzlerMember::GetDefault(uint8_t type, void* out) const {
  // The output must already be a constructed counted pointer: the assignment drops whatever
  // reference it held before taking the new one.
  if (type == kZuzSwizzlerType) {
    *static_cast<CZuzSwizzlerBase*>(out) = EmptyPointer();
    return true;
  }
  return ZuzConvertValue(kZuzSwizzlerType, &EmptyPointer(), type, out);
}

const void* CZuzSwizzlerMember::GetDefaultAddress() const { return &EmptyPointer(); }

bool CZuzSwizzlerMember::GetValue(const void* object, uint8_t type, void* out) const {
  // Without a field the answer is false and the output is left as it was.
  if (!HasField()) return false;
  if (type == kZuzSwizzlerType) {
    *static_cast<CZuzSwizzlerBase*>(out) = Field(object);
    return true;
  }
  return ZuzConvertValue(kZuzSwizzlerType, &Field(object), type, out);
}

// Compares object addresses, not contents. The type is ignored, so the value must be a counted
// pointer whatever type is passed; a member without a field never differs.
bool CZuzSwizzlerMember::Differs(const void* object, uint8_t, const void* value) const {
  return HasField() && Field(object).GetObject() != static_cast<const CZuzSwizzlerBase*>(value)->GetObject();
}

void CZuzSwizzlerMember::Initialize(void* object) const {
  if (HasField()) Field(object).Clear();
}

bool CZuzSwizzlerMember::SetValueIfChanged(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  // Kept only for the comparison and never dereferenced later, since SetValue may drop the last
  // reference to this object. The value is stored in either case; the answer tells whether the
  // stored pointer became another one, and is false when the conversion fails.
  const CZuzRefCntBase* before = Field(object).GetObject();
  return SetValue(object, type, value) && Field(object).GetObject() != before;
}

bool CZuzSwizzlerMember::SetValue(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  if (type == kZuzSwizzlerType) {
    Field(object) = *static_cast<const CZuzSwizzlerBase*>(value);
    return true;
  }
  return ZuzConvertValue(type, value, kZuzSwizzlerType, &Field(object));
}

void CZuzSwizzlerMember::Read(void* object, CZuzStream&, void*) const { Initialize(object); }

bool CZuzSwizzlerMember::LookUp(void* object, CZuzRelatedObject* target, CZuzRelatedObject*) const {
  if (!HasField()) return false;
  // A null or non-persistent target clears the field, and the look-up still counts as done.
  Field(object).AssignObject(PersistentOf(target));
  return true;
}

void CZuzSwizzlerMember::GetRelated(CZuzRelatedHolder& result, const void* object, CZuzRelatedObject*) const {
  // A held object that is not a related object gives null here, although HasRelated, which tests
  // only the pointer, answers true for it.
  result.Set(HasField() ? AsRelated(Field(object).GetObject()) : nullptr);
}

bool CZuzSwizzlerMember::HasRelated(const void* object, CZuzRelatedObject*) const {
  return HasField() && !Field(object).IsNull();
}

// Cutting the relation means just letting go of the object. Owner and related object are ignored,
// as a counted pointer keeps no member on the other side in step.
bool CZuzSwizzlerMember::Relate(void* object, CZuzRelatedObject*, CZuzRelatedObject*, bool) const {
  Initialize(object);
  return true;
}

// Makes the field point at the source object itself, whereas CopyValue copies the pointer found in
// the same field of another record.
void CZuzSwizzlerMember::CopyFromOther(void* target, CZuzRelatedObject*, CZuzRelatedObject* source) const {
  if (HasField()) Field(target).AssignObject(PersistentOf(source));
}

bool CZuzSwizzlerMember::Revert(void* object) const {
  Initialize(object);
  return true;
}

void CZuzSwizzlerMember::CopyValue(void* target, CZuzRelatedObject*, const void* source) const {
  if (HasField()) Field(target) = Field(source);
}

// No field or no held object leaves nothing to purge, which counts as success. Otherwise the held
// object decides, given the field itself and the caller's continue flag.
bool CZuzSwizzlerMember::Purge(void* object, bool& continueFlag) const {
  if (!HasField()) return true;
  CZuzSwizzlerBase& field = Field(object);
  CZuzRefCntBase* held = field.GetObject();
  return held ? held->PurgeIfUnused(field, continueFlag) : true;
}

// ---- object references -------------------------------------------------------------------

CZuzIDSwizzlerMember::CZuzIDSwizzlerMember(int32_t offset, uint32_t tag, const char* label, uint32_t classID)
    : CZuzComplexMember(offset, tag, label) {
  // SetValue, LookUp and Relate hand this class ID to the field whenever they assign a target.
  SetClassID(classID);
}

CZuzIDSwizzlerBase& CZuzIDSwizzlerMember::Field(void* object) const {
  return *static_cast<CZuzIDSwizzlerBase*>(GetAddress(object));
}

const CZuzIDSwizzlerBase& CZuzIDSwizzlerMember::Field(const void* object) const {
  return *static_cast<const CZuzIDSwizzlerBase*>(GetAddress(object));
}

bool CZuzIDSwizzlerMember::GetDefault(uint8_t type, void* out) const {
  if (type == kZuzIDSwizzlerType) {
    *static_cast<CZuzIDSwizzlerBase*>(out) = EmptyReference();
    return true;
  }
  return ZuzConvertValue(kZuzIDSwizzlerType, &EmptyReference(), type, out);
}

const void* CZuzIDSwizzlerMember::GetDefaultAddress() const { return &EmptyReference(); }

CZuzKeyBase* CZuzIDSwizzlerMember::NewKey() const {
  auto* key = new CZuzIDKey(0);
  key->SetObjectID(0);
  return key;
}

// The object is not looked at: a member without a field has the same size, because Write stores an
// ID for it too.
uint32_t CZuzIDSwizzlerMember::GetSize(const void*, const CZuzFormat* format) const {
  return format ? uint32_t(format->GetWidth1()) : 4;
}

bool CZuzIDSwizzlerMember::GetValue(const void* object, uint8_t type, void* out) const {
  if (!HasField()) return false;
  const CZuzIDSwizzlerBase& field = Field(object);
  switch (type) {
    case kZuzIDSwizzlerType:
      *static_cast<CZuzIDSwizzlerBase*>(out) = field;
      return true;
    // Long and ULong take the current ID directly, without value conversion. ULong keeps the bit
    // pattern, so an ID of -1 reads as 4294967295.
    case kZuzLongType:
      *static_cast<int32_t*>(out) = field.GetCurrentID();
      return true;
    case kZuzULongType:
      *static_cast<uint32_t*>(out) = uint32_t(field.GetCurrentID());
      return true;
    default:
      return ZuzConvertValue(kZuzIDSwizzlerType, &field, type, out);
  }
}

bool CZuzIDSwizzlerMember::Differs(const void* object, uint8_t, const void* value) const {
  return HasField() && !Field(object).Equals(*static_cast<const CZuzIDSwizzlerBase*>(value));
}

// Without a field two objects count as equal, in agreement with Differs, which then answers false.
bool CZuzIDSwizzlerMember::Equal(const void* objectA, const void* objectB) const {
  return !HasField() || Field(objectA).Equals(Field(objectB));
}

void CZuzIDSwizzlerMember::Initialize(void* object) const {
  if (HasField()) Field(object).Empty();
}

bool CZuzIDSwizzlerMember::SetValueIfChanged(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  // Only a value that is itself a reference is compared beforehand. Other types go straight to
  // SetValue, and its answer is returned.
  if (type == kZuzIDSwizzlerType && Field(object).Equals(*static_cast<const CZuzIDSwizzlerBase*>(value)))
    return false;
  return SetValue(object, type, value);
}

bool CZuzIDSwizzlerMember::SetValue(void* object, uint8_t type, const void* value) const {
  if (!HasField()) return false;
  if (type == kZuzIDSwizzlerType) {
    // The cast allows GetTarget to be called on the caller's const value. The class ID comes from
    // this member, not from the other reference, so the field keeps its declared class.
    auto& other = const_cast<CZuzIDSwizzlerBase&>(*static_cast<const CZuzIDSwizzlerBase*>(value));
    Field(object).Assign(GetClassID(), other.GetTarget());
    return true;
  }
  return ZuzConvertValue(type, value, kZuzIDSwizzlerType, &Field(object));
}

void CZuzIDSwizzlerMember::Read(void* object, CZuzStream& stream, void* context) const {
  if (!HasField()) {
    // The stored ID must be consumed even when there is no field to take it, or the next member
    // would be read from the wrong place in the stream.
    CZuzIDSwizzlerBase scratch;
    scratch.ReadFrom(stream, GetTag(), nullptr);
    return;
  }
  CZuzIDSwizzlerBase& field = Field(object);
  // The context must have been handed over as a CZuzPersistBase pointer: a cast from void* cannot
  // adjust the address of another base class.
  auto* owner = context ? static_cast<CZuzPersistBase*>(context) : field.GetOwner();
  field.ReadFrom(stream, GetTag(), owner);
}

void CZuzIDSwizzlerMember::Write(const void* object, CZuzStream& stream) const {
  if (!HasField()) {
    // ID 0 fills the member's place, so the record has the same layout that Read and GetSize
    // expect.
    stream.WriteID(0, GetTag());
    return;
  }
  const_cast<CZuzIDSwizzlerBase&>(Field(object)).WriteTo(stream, GetTag());
}

bool CZuzIDSwizzlerMember::LookUp(void* object, CZuzRelatedObject* target, CZuzRelatedObject* owner) const {
  if (!HasField()) return false;
  CZuzPersistBase* ownerObject = PersistentOf(owner);
  CZuzObjectGuard guard(ownerObject);
  CZuzIDSwizzlerBase& field = Field(object);
  // The other side is kept in step only for a persistent, stored owner and a member with a related
  // tag; otherwise LookUp merely assigns the target.
  const bool relates = ownerObject && ownerObject->IsStored() && GetRelatedTag() != kZuzNullTag;
  if (relates)
    if (CZuzPersistBase* old = field.GetTarget()) old->SetObject(GetRelatedTag(), ownerObject);
  // The old target has to be called before this line, because afterwards the field no longer names
  // it. Moving from A to B runs A's SetObject, the assignment, then B's SetObject. A null target
  // skips the last call.
  field.Assign(GetClassID(), PersistentOf(target));
  if (relates)
    if (CZuzPersistBase* fresh = field.GetLoadedObject()) fresh->SetObject(GetRelatedTag(), ownerObject);
  return true;
}

void CZuzIDSwizzlerMember::SelectMatching(TZuzSwizzler<CZuzIteratorBase>& result, const void* object,
                                          CZuzRelatedDatabase* database, const CZuzKeyBase* extraKey,
                                          int32_t a, int32_t b) const {
  // Cleared first, so that the caller finds a null iterator when there is no database or no field.
  result.Clear();
  if (!database || !HasField()) return;
  // The key carries its value even for ID 0, so that an empty reference
  // matches no object.
  const int32_t id = Field(object).GetCurrentID();
  SZuzRelationQuery query;
  // The value type goes into the bits from 16 up of the key's class ID: a type code of 5 would
  // give 0x82050000.
  query.keyClassID = 0x82000000u | uint32_t(kZuzLongType) << 16;
  query.tag = 0x5AC10000;
  query.type = kZuzLongType;
  // Points at a local variable, so the query is good only for the length of the SelectRelated call
  // and must not be kept.
  query.value = &id;
  // The search runs from class 0x80000000 and not from the member's own class ID; the object ID
  // alone, with the extra key if given, picks the match.
  query.classID = 0x80000000;
  query.deeply = true;
  query.extraKey = extraKey;
  database->SelectRelated(result, query, a, b);
}

void CZuzIDSwizzlerMember::GetRelated(CZuzRelatedHolder& result, const void* object,
                                      CZuzRelatedObject*) const {
  result.Set(HasField() ? Field(object).GetLoadedObject() : nullptr);
}

bool CZuzIDSwizzlerMember::HasRelated(const void* object, CZuzRelatedObject*) const {
  return HasField() && Field(object).IsSet();
}

bool CZuzIDSwizzlerMember::Relate(void* object, CZuzRelatedObject* owner, CZuzRelatedObject* related,
                                  bool useObject) const {
  if (!HasField()) return false;
  CZuzPersistBase* ownerObject = PersistentOf(owner);
  CZuzObjectGuard guard(ownerObject);
  // The call goes to the related object passed in, not to the field's current target, and comes
  // before the field is emptied. Unlike LookUp, it does not ask whether the owner is stored.
  if (GetRelatedTag() != kZuzNullTag)
    if (CZuzPersistBase* other = PersistentOf(related))
      other->Relate(GetRelatedTag(), ownerObject, useObject);
  Field(object).Assign(GetClassID(), nullptr);
  return true;
}

void CZuzIDSwizzlerMember::OnAdd(void* object, CZuzRelatedDatabase* database,
                                 CZuzRelatedObject* owner) const {
  // The base class goes first here and last in OnRemove, so the reference is attached after the
  // base's adding step and detached before its removing step.
  CZuzComplexMember::OnAdd(object, database, owner);
  if (HasField()) Field(object).AttachToOwner(dynamic_cast<CZuzDatabaseBase*>(database), PersistentOf(owner));
}

void CZuzIDSwizzlerMember::CopyFromOther(void* target, CZuzRelatedObject*, CZuzRelatedObject* source) const {
  // Refers to the source object itself through a temporary reference; CopyValue instead takes over
  // only the ID held in another record's field.
  if (HasField()) Field(target) = CZuzIDSwizzlerBase(PersistentOf(source));
}

void CZuzIDSwizzlerMember::OnRemove(void* object, CZuzRelatedObject* owner,
                                    CZuzRelatedDatabase* database) const {
  if (HasField()) Field(object).DetachFromOwner(dynamic_cast<CZuzDatabaseBase*>(database));
  CZuzComplexMember::OnRemove(object, owner, database);
}

bool CZuzIDSwizzlerMember::Revert(void* object) const {
  if (HasField()) Field(object) = CZuzIDSwizzlerBase();
  return true;
}

void CZuzIDSwizzlerMember::CopyValue(void* target, CZuzRelatedObject*, const void* source) const {
  if (HasField()) Field(target).SetObjectID(Field(source).GetCurrentID());
}

bool CZuzIDSwizzlerMember::Purge(void* object, bool&) const {
  // The continue flag is left untouched, and a member without a field reports success.
  return !HasField() || Field(object).Unswizzle();
}

void CZuzIDSwizzlerMember::SetOwner(void* object, CZuzRelatedObject* owner) const {
  if (HasField()) Field(object).SetOwner(PersistentOf(owner));
}
