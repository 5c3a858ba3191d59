// The computed set member.
#include "ZuzPseudoSetMember.h"

#include "ZuzComplexKey.h"
#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzIterator.h"
#include "ZuzKey.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzSelect.h"

namespace {

// Room for any value a key takes: numbers, 254-character texts (8-bit or
// UTF-16) and their terminators.
struct SValueBuffer {
  // The 16-byte alignment lets GetValue write a number or wide text straight into the bytes. The
  // longest text, 254 UTF-16 characters and a terminator, takes 510 of the 1024 bytes.
  alignas(16) unsigned char bytes[1024] = {};
};

CZuzMember* MakePseudoSetMember(uint16_t, int32_t, uint32_t tag, const char* label) {
  return new CZuzPseudoSetMember(tag, label);
}

// Answers null when the class has no metaclass, no member table or no such member, so callers test
// one pointer for all three cases.
CZuzMember* FindClassMember(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag) {
  CZuzMetaClassBase* meta = CZuzMetaClassBase::GetForDatabase(database, classID);
  CZuzRecordMember* members = meta ? meta->GetMembers() : nullptr;
  return members ? members->FindMember(tag) : nullptr;
}

// Calls step for each element of the owner's set. The elements come from the owner's own database,
// through NewIterator; the database argument is only what step works on, and a null one ends the
// walk before it begins.
void Walk(const CZuzPseudoSetMember& member, CZuzPersistBase& owner, CZuzDatabaseBase* database,
          void (*step)(CZuzDatabaseBase&, CZuzPersistBase&, bool), bool flag) {
  if (!database) return;
  TZuzSwizzler<CZuzIteratorBase> iterator;
  member.NewIterator(iterator, owner, nullptr, true, -1);
  if (!iterator) return;
  TZuzSwizzler<CZuzPersistBase> element;
  iterator->GetCurrent(element);
  while (element) {
    TZuzSwizzler<CZuzPersistBase> next;
    // The successor is fetched before step runs, because step may take the element out of the
    // database and so out of the selection being walked.
    iterator->Next(next);
    step(*database, *element, flag);
    element = next;
  }
}

}  // namespace

CZuzPseudoSetMember::CZuzPseudoSetMember(uint32_t tag, const char* label) : CZuzMember(-1, tag, label) {
  SetRelation(kZuzNullTag, kZuzPersistClassID, true);
  SetRelatedTag(kZuzNullTag);
}

bool CZuzPseudoSetMember::GetDefault(uint8_t, void*) const { return true; }

// The answer can differ from owner to owner, so it is worked out on each call and can't be kept in
// the member.
uint32_t CZuzPseudoSetMember::ElementClass(CZuzPersistBase& owner) const {
  return GetClassID() == kZuzPersistClassID ? owner.GetClassID() : GetClassID();
}

void CZuzPseudoSetMember::MakeLinkKey(TZuzSwizzler<CZuzKeyBase>& key, CZuzPersistBase& owner,
                                      uint32_t elementClass) const {
  key.Clear();
  CZuzDatabaseBase* database = owner.GetDatabase();
  CZuzMember* link = FindClassMember(database, elementClass, GetLinkTag());
  // An empty key is no error here: NewIterator then adds no link condition, and its default select
  // covers the whole element class.
  if (!link || link->GetDataType() == 0) return;
  if (link->GetKind() == kZuzPseudoSetDataType) {
    // A set on the other side: a key of the set type on its link.
    if (!CZuzKeyBase::MakeKeyForType(key, link->GetDataType(), link->GetLinkTag(), nullptr))
      ZuzThrowError(kZuzErrNoMetaClass);
    // SetValue takes the address of a value, and the value of this key is the owner pointer
    // itself.
    CZuzPersistBase* self = &owner;
    key->SetValue(link->GetDataType(), &self);
  } else {
    key = link->NewKey();
    if (!key) return;
    key->SetTag(GetLinkTag());
    const uint32_t valueTag = link->GetLinkTag() == kZuzNullTag ? kZuzIDTag : link->GetLinkTag();
    // The type comes from the owner's member, not from the link. Type 0 throws before GetValue is
    // asked to fill the buffer.
    const uint8_t type = owner.GetMemberType(valueTag);
    SValueBuffer value;
    if (type == 0 || !owner.GetValue(valueTag, type, value.bytes) || !key->SetValue(type, value.bytes))
      ZuzThrowError(kZuzErrUnknownDataType);
  }
}

void CZuzPseudoSetMember::NewIterator(TZuzSwizzler<CZuzIteratorBase>& out, CZuzPersistBase& owner,
                                      const CZuzSelect* select, bool forward, int32_t context) const {
  out.Clear();
  CZuzDatabaseBase* database = owner.GetDatabase();
  if (!database) return;
  const uint32_t elementClass = ElementClass(owner);
  // Without a select the elements are the element class's objects.
  CZuzSelect chosen = select ? CZuzSelect(*select, false) : CZuzSelect(elementClass, IsDeeply());
  // Holds the caller's key before it is taken off the copy, since it is needed again below, either
  // inside the AND key or alone.
  TZuzSwizzler<CZuzKeyBase> callerKey(chosen.GetKey());
  chosen.SetKey(nullptr);
  TZuzSwizzler<CZuzKeyBase> linkKey;
  MakeLinkKey(linkKey, owner, elementClass);
  if (linkKey && callerKey) {
    TZuzSwizzler<CZuzKeyBase> both(new CZuzAndKeyATL());
    auto& andKey = static_cast<CZuzAndKeyATL&>(*both);
    andKey.InsertSubKey(linkKey.Get());
    andKey.InsertSubKey(callerKey.Get());
    chosen.SetKey(both.Get());
  } else {
    // A single key is used as it is; with neither, the select stays unrestricted.
    chosen.SetKey(linkKey ? linkKey.Get() : callerKey.Get());
  }
  database->NewIterator(out, &chosen, forward, context, true);
}

// No count is kept: each call runs the whole select again, so the cost grows with the set.
int32_t CZuzPseudoSetMember::GetObjectCount(CZuzPersistBase& owner) const {
  TZuzSwizzler<CZuzIteratorBase> iterator;
  NewIterator(iterator, owner, nullptr, true, -1);
  int32_t count = 0;
  if (!iterator) return 0;
  TZuzSwizzler<CZuzPersistBase> element;
  for (iterator->GetCurrent(element); element; iterator->Next(element)) ++count;
  return count;
}

// Works the other way round from NewIterator: the owner supplies the value of its link tag member,
// read in the type of the element class's member of that tag, and the elements are searched on the
// key tag. A step that fails leaves out empty, where MakeLinkKey would throw.
void CZuzPseudoSetMember::GetObject(TZuzSwizzler<CZuzPersistBase>& out, CZuzPersistBase& owner) const {
  out.Clear();
  CZuzDatabaseBase* database = owner.GetDatabase();
  if (!database) return;
  const uint32_t elementClass = ElementClass(owner);
  CZuzMember* link = FindClassMember(database, elementClass, GetLinkTag());
  const uint8_t type = link ? link->GetDataType() : 0;
  if (type == 0) return;
  TZuzSwizzler<CZuzKeyBase> key;
  if (!CZuzKeyBase::MakeKeyForType(key, type, GetKeyTag(), nullptr)) return;
  SValueBuffer value;
  if (!owner.GetValue(GetLinkTag(), type, value.bytes) || !key->SetValue(type, value.bytes)) return;
  const CZuzSelect select(elementClass, IsDeeply(), key.Get());
  database->FindObject(out, select, -1);
}

bool CZuzPseudoSetMember::AddValue(CZuzPersistBase& owner, CZuzPersistBase& element) const {
  if (!element.GetMembers() || !element.GetMembers()->FindMember(GetLinkTag())) return false;
  TZuzSwizzler<CZuzPersistBase> previous;
  element.GetObject(GetLinkTag(), previous);
  if (previous && previous.Get() != &owner) {
    // It leaves the set of the object it belonged to.
    const TZuzSwizzler<CZuzPersistBase> held(&element);
    // The previous owner's member with this set's tag does the unlinking if it is a computed set
    // too; otherwise the link is cleared directly.
    if (auto* other = dynamic_cast<CZuzPseudoSetMember*>(previous->GetMembers()->FindMember(GetTag())))
      other->RemoveValue(*previous, &element);
    else
      element.SetObject(GetLinkTag(), nullptr);
  }
  return element.SetObject(GetLinkTag(), &owner);
}

bool CZuzPseudoSetMember::RemoveValue(CZuzPersistBase& owner, CZuzPersistBase* element) const {
  if (element) {
    TZuzSwizzler<CZuzPersistBase> linked;
    element->GetObject(GetLinkTag(), linked);
    // An element linked to another owner is left alone, so this call can't break that owner's
    // link.
    if (linked.Get() != &owner) return false;
    return element->SetObject(GetLinkTag(), nullptr);
  }
  Walk(
      *this, owner, owner.GetDatabase(),
      [](CZuzDatabaseBase& database, CZuzPersistBase& object, bool withParts) {
        // An element that isn't stored is skipped, unless the member deletes elements with their
        // parts; then RemoveObject is called either way.
        if (withParts || object.IsStored()) database.RemoveObject(object, withParts);
      },
      m_deleteElements);
  return true;
}

void CZuzPseudoSetMember::OnAdd(void*, CZuzRelatedDatabase* database, CZuzRelatedObject* owner) const {
  auto* self = dynamic_cast<CZuzPersistBase*>(owner);
  auto* base = dynamic_cast<CZuzDatabaseBase*>(database);
  if (!self || !base) return;
  Walk(
      *this, *self, base,
      [](CZuzDatabaseBase& target, CZuzPersistBase& element, bool) {
        // Elements already stored are passed over, so adding the owner doesn't add them a second
        // time.
        if (!element.IsStored()) target.AddObject(element, false, nullptr);
      },
      false);
}

void CZuzPseudoSetMember::OnRemove(void*, CZuzRelatedObject* owner, CZuzRelatedDatabase*) const {
  auto* self = dynamic_cast<CZuzPersistBase*>(owner);
  // The tag check matters: with no link member found, the walk would cover the whole element class
  // and remove objects that never belonged to this owner.
  if (self && GetLinkTag() != kZuzNullTag) RemoveValue(*self, nullptr);
}

void CZuzPseudoSetMember::RegisterKind() {
  // The base class name is required, because this class's own RegisterKind, which takes no
  // arguments, hides the base one.
  CZuzMember::RegisterKind(kZuzPseudoSetDataType, MakePseudoSetMember);
}
