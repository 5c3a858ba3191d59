// Set members, persistent sets and the set attribute.
#include "ZuzSet.h"

#include "ZuzDatabase.h"
#include "ZuzFormat.h"
#include "ZuzMetaClass.h"
#include "ZuzPseudoSetMember.h"
#include "ZuzIterator.h"
#include "ZuzRecordMember.h"
#include "ZuzSelect.h"
#include "ZuzStream.h"

// ---- the set member -------------------------------------------------------------------------------

CZuzSetMember::CZuzSetMember(int32_t offset, uint32_t tag, const char* label)
    : CZuzComplexMember(offset, tag, label),
      m_prototype(nullptr, kZuzPersistClassID, CZuzSetValue::kDefaultIndexClass, nullptr, false, false,
                  true) {}

// Answers true for type 0xEE even when `out` points to a null pointer; nothing is copied then.
bool CZuzSetMember::GetDefault(uint8_t type, void* out) const {
  if (type != kZuzSetType || !out) return false;
  if (CZuzSetValue* target = *static_cast<CZuzSetValue**>(out)) target->CopyFrom(m_prototype);
  return true;
}

// The element class must be set before the order tag, because SetOrderTag derives the prototype's
// index class from the element class it finds. In the other order the index class would be chosen
// for the class the prototype had before.
void CZuzSetMember::SetRelation(uint32_t linkTag, uint32_t classID, bool deeply) {
  CZuzComplexMember::SetRelation(linkTag, classID, deeply);
  SetClassID(classID);
  m_prototype.SetElementClass(classID);
  m_prototype.SetOrderTag(linkTag);
}

uint32_t CZuzSetMember::GetSize(const void*, const CZuzFormat* format) const {
  return CZuzSetValue::GetStoredSize(format);
}

// The caller gets a pointer to the field itself, not a copy, so changes made through it change the
// object's set.
bool CZuzSetMember::GetValue(const void* object, uint8_t, void* out) const {
  if (!HasField() || !out) return false;
  *static_cast<const void**>(out) = CZuzMember::GetAddress(object);
  return true;
}

void* CZuzSetMember::GetAddress(void* object, uint8_t) const {
  return HasField() ? CZuzMember::GetAddress(object) : nullptr;
}

// Both pointer levels are checked, since `value` points to a pointer to the source set. False
// means the field was left alone.
bool CZuzSetMember::SetValue(void* object, uint8_t, const void* value) const {
  if (!HasField() || !value) return false;
  auto* source = *static_cast<CZuzSetValue* const*>(value);
  if (!source) return false;
  Field(object).CopyFrom(*source);
  return true;
}

// Needs a database that is a CZuzDatabaseBase and has an open file stream; otherwise nothing is
// stored and the answer is false. The last argument of Store makes it go deep into the tree.
bool CZuzSetMember::Relocate(void* object, CZuzRelatedDatabase* database, bool force, bool move,
                             void*) const {
  auto* base = dynamic_cast<CZuzDatabaseBase*>(database);
  if (!HasField() || !base || !base->GetFileStream()) return false;
  return Field(object).Store(*base->GetFileStream(), force, move, true);
}

void CZuzSetMember::VisitPlaces(void* object, const CZuzFormat*, IZuzPlaceVisitor& visitor) const {
  if (HasField()) visitor.VisitSet(Field(object));
}

void CZuzSetMember::Read(void* object, CZuzStream& stream, void*) const {
  if (HasField()) {
    Field(object).ReadFrom(stream);
    return;
  }
  // Without a field the stored set must still be consumed, or the next member would be read from
  // the middle of it. The scratch set takes the bytes and is dropped.
  CZuzSetValue scratch(nullptr, kZuzPersistClassID, CZuzSetValue::kDefaultIndexClass, nullptr, false, false,
                       false);
  scratch.ReadFrom(stream);
}

void CZuzSetMember::Write(const void* object, CZuzStream& stream) const {
  if (HasField()) {
    static_cast<const CZuzSetValue*>(CZuzMember::GetAddress(object))->WriteTo(stream);
    return;
  }
  // An empty set is written in place of the absent field, so that Read finds a set's stored form
  // here in either case.
  const CZuzSetValue scratch(nullptr, kZuzPersistClassID, CZuzSetValue::kDefaultIndexClass, nullptr, false,
                             false, false);
  scratch.WriteTo(stream);
}

// The set's tree and elements join the database before the base class does its part. With another
// kind of database, or without a field, only the base class step runs.
void CZuzSetMember::OnAdd(void* object, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const {
  if (auto* base = dynamic_cast<CZuzDatabaseBase*>(database); base && HasField())
    Field(object).AddToDatabase(*base);
  CZuzComplexMember::OnAdd(object, database, owner);
}

void CZuzSetMember::OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase* database) const {
  if (auto* base = dynamic_cast<CZuzDatabaseBase*>(database); base && HasField())
    Field(object).RemoveFromDatabase(*base);
  CZuzComplexMember::OnRemove(object, owner, database);
}

// Unload drops a loaded tree only when its root reference has a nonzero mark; the next GetRoot
// loads it again. A tree that was never stored stays in memory.
bool CZuzSetMember::Revert(void* object) const {
  if (HasField()) Field(object).Unload();
  return true;
}

// The same field offset is applied to both objects, so source and target must both have this
// member's layout. The const is cast away only because Field takes a mutable pointer.
void CZuzSetMember::CopyValue(void* target, CZuzRelatedObject*, const void* source) const {
  if (HasField()) Field(target).CopyFrom(Field(const_cast<void*>(source)));
}

// A member without a field has nothing to hold in memory, so it never stands in the way of purging
// its owner.
bool CZuzSetMember::Purge(void* object, bool& continueFlag) const {
  return HasField() ? Field(object).IsPurgeable(continueFlag) : true;
}

void CZuzSetMember::SetOwner(void* object, CZuzRelatedObject* owner) const {
  if (!HasField()) return;
  CZuzSetValue& field = Field(object);
  // An owner that is not a CZuzPersistBase becomes null here, which leaves the set without an
  // owner and so without a database.
  field.SetOwner(dynamic_cast<CZuzPersistBase*>(owner));
  field.SetMemberTag(GetTag());
  // A member that names its elements' class types the field; otherwise
  // the owner's constructor chose.
  if (GetClassID() != kZuzPersistClassID) field.SetElementClass(GetClassID());
}

// Saves the field's state before suspending it. Since the descriptor holds a single saved state
// for the objects it serves, Release has to follow for the same object before Prepare runs for
// another. A field at offset 0 is left out of both steps.
void CZuzSetMember::Prepare(void* object) const {
  if (HasField() && GetOffset() != 0) m_savedSuspended = Field(object).SetSuspended(true);
}

void CZuzSetMember::Release(void* object) const {
  // Puts back the saved state instead of plain false, so a field that was already suspended before
  // Prepare remains suspended.
  if (HasField() && GetOffset() != 0) Field(object).SetSuspended(m_savedSuspended);
}

// ---- persistent sets and the set attribute ----------------------------------------------------------------

void CZuzSet::NewMemberIterator(TZuzSwizzler<CZuzIteratorBase>& out, uint32_t memberTag, bool forward,
                                int32_t context) {
  IterateMember(out, memberTag, nullptr, false, forward, context);
}

void CZuzSet::NewMemberIteratorWithKey(TZuzSwizzler<CZuzIteratorBase>& out, uint32_t memberTag,
                                       CZuzKeyBase* key, bool forward, int32_t context) {
  IterateMember(out, memberTag, key, true, forward, context);
}

void CZuzSet::IterateMember(TZuzSwizzler<CZuzIteratorBase>& out, uint32_t memberTag, CZuzKeyBase* key,
                            bool byMember, bool forward, int32_t context) {
  // Cleared first, so an unknown tag, or a member that is neither kind of set, leaves the caller
  // with a null iterator instead of an old one.
  out.Clear();
  CZuzRecordMember* members = GetMembers();
  CZuzMember* member = members ? members->FindMember(memberTag) : nullptr;
  if (auto* field = dynamic_cast<CZuzSetMember*>(member)) {
    static_cast<CZuzSetValue*>(field->GetAddress(this))->NewIterator(out, key, forward, context);
  } else if (auto* pseudo = dynamic_cast<CZuzPseudoSetMember*>(member)) {
    // Without `byMember` the select is deep whatever the member says: for a member whose deep flag
    // is false, NewMemberIterator still takes in derived classes, while NewMemberIteratorWithKey
    // does not.
    const CZuzSelect select(member->GetClassID(), byMember ? member->IsDeeply() : true, key);
    pseudo->NewIterator(out, *this, &select, forward, context);
  }
}

CZuzSet::CZuzSet() : set(this, kZuzPersistClassID, 0, nullptr, false, false, true) {}

CZuzSet::CZuzSet(uint32_t elementClass, uint32_t indexClass, const CZuzTagList* order)
    : set(this, elementClass, indexClass, order, false, false, true) {}

CZuzSet::CZuzSet(uint32_t elementClass, uint32_t indexClass, uint32_t orderTag)
    : set(this, elementClass, indexClass, orderTag, false, false, true) {}

CZuzSetAttributeBase::CZuzSetAttributeBase(uint32_t tag)
    : CZuzAttributeATL(tag), value(this, kZuzPersistClassID, 0, nullptr, false, false, true) {}

CZuzSetAttributeBase::CZuzSetAttributeBase(uint32_t tag, uint32_t elementClass, uint32_t indexClass,
                                           const CZuzTagList* order)
    : CZuzAttributeATL(tag), value(this, kZuzPersistClassID, 0, nullptr, false, false, true) {
  // The order of these steps matters. SetOrder derives an index class from the element class, so
  // the element class comes first, and an index class given by the caller comes last so that it
  // replaces the derived one.
  value.SetElementClass(elementClass);
  if (order) value.SetOrder(*order);
  // Index class 0 would leave the set without a tree: the order's
  // derivation (or the object-ID list) stays then.
  if (indexClass != 0) value.SetIndexClass(indexClass);
}

namespace {

constexpr uint32_t kAttributeValueTag = 0xF0C07675;

// The meta classes are given the addresses of these table pointers, so the pointers have to live
// as long as the registrations do.
CZuzRecordMember* gSetTable = nullptr;
CZuzRecordMember* gSetAttributeTable = nullptr;
CZuzMetaClassHolder gSetMeta;
CZuzMetaClassHolder gSetAttributeMeta;

// The kind argument is ignored because this factory is registered for the set kind alone.
CZuzMember* MakeSetMember(uint16_t, int32_t offset, uint32_t tag, const char* label) {
  return new CZuzSetMember(offset, tag, label);
}

// Leaves its outputs untouched, so a caller that asks through the hook keeps the values it started
// with.
void NoSetHook(void*, uint32_t, void*, void*, void*) {}

}  // namespace

void ZuzRegisterSetClasses() {
  // The member kinds are registered before the classes, because CZuzMember::Create below has to
  // know kind 0xEEC0 when it makes the two set members.
  CZuzMember::RegisterKind(kZuzSetDataType, MakeSetMember);
  CZuzPseudoSetMember::RegisterKind();
  // The test lets the function run again without making a second meta class or a second member
  // table for a class that is already registered.
  if (!CZuzMetaClassBase::IsRegistered(CZuzSet::kClassID)) {
    gSetMeta.Set(new CZuzMetaClassATL(
        CZuzSet::kClassID, kZuzPersistClassID, "CZuzSet", &gSetTable,
        [](CZuzSwizzlerBase& result) { result.AssignObject(new CZuzSet()); }, NoSetHook, nullptr, false));
    // The member table is built after the meta class is in place, since InitClass attaches it by
    // class ID.
    CZuzMember* member =
        CZuzMember::Create(0xEEC0, ZUZ_FIELD_OFFSET(CZuzSet, set), CZuzSetValue::kSetTag, "Set");
    CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(member, nullptr), CZuzSet::kClassID);
  }
  if (!CZuzMetaClassBase::IsRegistered(CZuzSetAttributeATL::kClassID)) {
    gSetAttributeMeta.Set(new CZuzMetaClassATL(
        CZuzSetAttributeATL::kClassID, kZuzPersistClassID, "CZuzSetAttributeATL", &gSetAttributeTable,
        [](CZuzSwizzlerBase& result) { result.AssignObject(new CZuzSetAttributeATL()); }, NoSetHook, nullptr,
        false));
    CZuzMember* member =
        CZuzMember::Create(0xEEC0, ZUZ_FIELD_OFFSET(CZuzSetAttributeATL, value), kAttributeValueTag, "Value");
    CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(member, nullptr), CZuzSetAttributeATL::kClassID);
  }
}

void ZuzUnregisterSetClasses() {
  // The classes are taken back in the reverse order of their registration.
  gSetAttributeMeta.Reset();
  gSetMeta.Reset();
}
