// Dynamic objects: their classes, attributes, names and prototypes.
#include "ZuzDynaObject.h"

#include "ZuzAttribute.h"
#include "ZuzAttributeSet.h"
#include "ZuzClass.h"
#include "ZuzDatabase.h"
#include "ZuzDelegateMember.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzString.h"
#include "ZuzTypeMember.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr uint32_t kClassIDTag = 0x5AC20000;
constexpr uint32_t kAnyFormat = std::numeric_limits<uint32_t>::max();

// Both metaclasses are given the address of this pointer, not its value, so they can be made while
// it is still null. Until it is filled, GetMembers falls back to the persistent base's table.
CZuzRecordMember* gTable = nullptr;
CZuzMetaClassHolder gDynaMeta;
CZuzMetaClassHolder gPrototypeMeta;

void NoHook(void*, uint32_t, void*, void*, void*) {}

}  // namespace

CZuzAttributeNameTableMember::CZuzAttributeNameTableMember(int32_t offset)
    : TZuzBlobArrayMember(offset, kZuzAttributeNamesTag, "Attribute Names") {}

CZuzDynaObjectBase::CZuzDynaObjectBase() : CZuzSet(kAttributeClassID, kAttributeIndexClass, kZuzIDTag) {
  // The blob lies inside this object, so it has to be told which object it belongs to before
  // anything is written to it.
  m_names.blob.SetOwner(this);
  m_names.arrayDelta = 4;
}

CZuzRecordMember* CZuzDynaObjectATL::InitClass(CZuzRecordMember* record, uint32_t classID) {
  // Later calls build a table for a class derived from this one and must not register the dynamic
  // class again.
  if (!gDynaMeta.Get())
    gDynaMeta.Set(new CZuzMetaClassATL(kClassID, CZuzSet::kClassID, "CZuzDynaObjectATL", &gTable,
                                       CreateInstance, NoHook, nullptr, false));
  CZuzMember* set = CZuzMember::Create(kZuzSetDataType, ZUZ_FIELD_OFFSET(CZuzDynaObjectBase, set),
                                       CZuzSetValue::kSetTag, "Set");
  CZuzMember* classIDMember =
      new CZuzClassIDMember(ZUZ_FIELD_OFFSET(CZuzDynaObjectBase, m_classID), kClassIDTag, "Class ID");
  CZuzMember* names =
      new CZuzFormatMember(new CZuzAttributeNameTableMember(ZUZ_FIELD_OFFSET(CZuzDynaObjectBase, m_names)), 0,
                           kAnyFormat, kZuzFormatVersion600, kAnyFormat);
  // The links fix the order of the stored record: set, class ID, names. Changing them changes the
  // layout that files are read and written with.
  set->SetNext(classIDMember);
  classIDMember->SetNext(names);
  CZuzRecordMember* table = CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(set, record), classID);
  if (classID == kClassID) table->SetLabel("CZuzDynaObjectATL");
  return table;
}

void CZuzDynaObjectATL::CreateInstance(CZuzSwizzlerBase& out) { out.AssignObject(new CZuzDynaObjectATL()); }

// ---- class ID ------------------------------------------------------------------------------------

namespace {

// An attribute copied into a new object: same class, same contents.
void CopyAttribute(CZuzAttributeBase& source, TZuzSwizzler<CZuzAttributeBase>& out) {
  TZuzSwizzler<CZuzPersistBase> copy;
  source.Clone(copy);
  // A clone that is no attribute leaves out null, which is why the callers test the copy before
  // they add it.
  out = dynamic_cast<CZuzAttributeBase*>(copy.Get());
  // The copy answers to the same tag.
  if (out) out->SetID(source.GetID());
}

// The attributes of a dynamic object, in the set's order.
std::vector<TZuzSwizzler<CZuzAttributeBase>> AttributesOf(CZuzDynaObjectBase& object) {
  // The list is complete, and holds a counted reference to each attribute, before a caller starts
  // its loop. The loops can therefore change sets without disturbing the walk.
  std::vector<TZuzSwizzler<CZuzAttributeBase>> attributes;
  const int32_t count = object.GetAttributeCount();
  for (int32_t i = 0; i < count; ++i) {
    TZuzSwizzler<CZuzAttributeBase> attribute;
    object.GetAttributeAt(i, attribute);
    if (attribute) attributes.push_back(attribute);
  }
  return attributes;
}

// Written byte by byte, so the stored form does not depend on the processor's byte order:
// 0x9CC0706E becomes 9C, C0, 70, 6E. TagAt is the inverse, and the two must change together.
void PutTag(uint8_t* at, uint32_t tag) {
  at[0] = uint8_t(tag >> 24);
  at[1] = uint8_t(tag >> 16);
  at[2] = uint8_t(tag >> 8);
  at[3] = uint8_t(tag);
}

uint32_t TagAt(const uint8_t* at) {
  // Each byte is widened to an unsigned 32-bit value before the shift. As a plain int, a first
  // byte of 0x80 or more would be shifted into the sign bit.
  return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]);
}

}  // namespace

void CZuzDynaObjectBase::SetClassID(uint32_t classID) {
  if (uint32_t(m_classID) == classID) return;
  // An object that is not stored is in no class's indexes or count, so writing the field is
  // enough. Create and CreatePrototype rely on this for their new objects.
  if (!IsStored()) {
    m_classID = int32_t(classID);
    return;
  }
  // The object leaves its class (its indexes and count) and joins the new
  // one, keeping its object ID.
  CZuzDatabaseBase* database = GetDatabase();
  // Leaving the database may drop the last other reference. This one keeps the object alive until
  // it has been added again.
  const TZuzSwizzler<CZuzPersistBase> hold(this);
  // Has to run while m_classID still holds the old class, because GetClassID answers from that
  // field and the object must be taken out of the class it was filed under.
  if (database) database->RemoveObject(*this, false);
  m_classID = int32_t(classID);
  if (database) database->AddObject(*this, false, nullptr);
}

// ---- attributes ------------------------------------------------------------------------------------

void CZuzDynaObjectBase::FindAttribute(uint32_t tag, TZuzSwizzler<CZuzAttributeBase>& out) {
  CZuzAttributeSet(*this, set).Find(tag, out);
}

bool CZuzDynaObjectBase::AddAttribute(CZuzAttributeBase& attribute, const char* name) {
  // A caller may pass a new attribute that nothing holds yet. The reference keeps it alive through
  // a refused Add and for the GetTag call after a successful one.
  const TZuzSwizzler<CZuzAttributeBase> hold(&attribute);
  if (!CZuzAttributeSet(*this, set).Add(attribute)) return false;
  if (name && *name) SetAttributeName(attribute.GetTag(), name);
  return true;
}

bool CZuzDynaObjectBase::RemoveAttribute(uint32_t tag) {
  // When no attribute has the tag, the name table stays untouched, even if SetAttributeName
  // recorded a name for that tag on its own.
  if (!CZuzAttributeSet(*this, set).Remove(tag)) return false;
  RemoveAttributeName(tag);
  return true;
}

void CZuzDynaObjectBase::GetAttributeAt(int32_t position, TZuzSwizzler<CZuzAttributeBase>& out) {
  CZuzAttributeSet(*this, set).GetAt(position, out);
}

int32_t CZuzDynaObjectBase::GetAttributeCount() { return CZuzAttributeSet(*this, set).GetCount(); }

// ---- names -------------------------------------------------------------------------------------------

int32_t CZuzDynaObjectBase::FindAttributeName(uint32_t tag) {
  // The counts and the blob are stored separately, so they are compared before an entry is read.
  // Three entries need at least 108 bytes; with a shorter blob, or a count of zero or less, the
  // table answers as if it were empty.
  const int32_t count = std::min(m_names.arrayCount, m_names.arraySlots);
  if (count <= 0 || m_names.blob.GetLength() < uint32_t(count) * kNameEntrySize) return -1;
  const uint8_t* entries = m_names.blob.GetData(nullptr);
  // A linear search in table order. A null data pointer ends it at once and gives -1.
  for (int32_t i = 0; entries && i < count; ++i)
    if (TagAt(entries + i * kNameEntrySize) == tag) return i;
  return -1;
}

void CZuzDynaObjectBase::SetAttributeName(uint32_t tag, const char* name) {
  // The field starts as zeros, so a short name is padded and nothing of an earlier, longer name
  // remains: "Width" fills 5 bytes and leaves 27 NULs. A null name records an entry of NULs.
  uint8_t field[kNameSize] = {};
  if (name) std::memcpy(field, name, strnlen(name, kNameSize));
  const int32_t found = FindAttributeName(tag);
  const int32_t count = std::max(m_names.arrayCount, 0);
  // At the limit a tag that already has an entry can still be renamed; only a new entry is
  // refused, without a sign to the caller and before anything is changed.
  if (found < 0 && count >= kMaxNames) return;
  CZuzObjectGuard guard(this);
  const uint32_t length = m_names.blob.GetLength();
  const uint8_t* old = length ? m_names.blob.GetData(nullptr) : nullptr;
  // The edit is made on a private copy and handed back whole by SetDataCopy, so the blob's own
  // bytes are never written in place.
  std::vector<uint8_t> entries(old, old + length);
  if (found >= 0) {
    // Skips the 4 tag bytes, which stay as they are. Entry 2 has its name at byte 2 * 36 + 4 = 76.
    std::memcpy(entries.data() + found * kNameEntrySize + 4, field, kNameSize);
  } else {
    // A full table grows by its step; the new entry goes at the end.
    int32_t slots = m_names.arraySlots;
    // Two cases lead here: all slots are taken, or the blob is shorter than its slot count says
    // and is padded with zeros. With 4 entries in 4 slots (144 bytes), a fifth name raises the
    // slots to 8 and the blob to 288 bytes, and the entry goes to byte 144. A stored step of zero
    // or less counts as 1, so a full table still grows.
    if (count >= slots || entries.size() < size_t(slots) * kNameEntrySize) {
      if (count >= slots) slots += std::max(m_names.arrayDelta, 1);
      entries.resize(size_t(slots) * kNameEntrySize, 0);
    }
    uint8_t* entry = entries.data() + size_t(count) * kNameEntrySize;
    PutTag(entry, tag);
    std::memcpy(entry + 4, field, kNameSize);
    // The entry count, the slot count and the blob's length describe the same table and have to
    // change together, since FindAttributeName checks them against each other.
    m_names.arrayCount = count + 1;
    m_names.arraySlots = slots;
  }
  m_names.blob.SetDataCopy(entries.data(), uint32_t(entries.size()));
}

void CZuzDynaObjectBase::RemoveAttributeName(uint32_t tag) {
  const int32_t found = FindAttributeName(tag);
  if (found < 0) return;
  CZuzObjectGuard guard(this);
  const uint32_t length = m_names.blob.GetLength();
  const uint8_t* old = m_names.blob.GetData(nullptr);
  std::vector<uint8_t> entries(old, old + length);
  const int32_t count = m_names.arrayCount - 1;
  // Closes the gap and keeps the order of the remaining entries. Source and target overlap, hence
  // memmove. Removing entry 1 of 5 moves 3 entries, 108 bytes, from byte 72 to byte 36. The old
  // last slot keeps its bytes, but it now lies past the count and is not searched.
  std::memmove(entries.data() + size_t(found) * kNameEntrySize,
               entries.data() + size_t(found + 1) * kNameEntrySize, size_t(count - found) * kNameEntrySize);
  m_names.arrayCount = count;
  // The table shrinks by twice its step once the entries and that much
  // more fit.
  const int32_t shrink = 2 * std::max(m_names.arrayDelta, 1);
  // With a step of 4, a table of 12 slots that drops to 4 entries shrinks to 4 slots. Adding a
  // name then grows it to 8, and removing that name leaves it at 8, because 4 + 8 exceeds 8. The
  // wider shrinking step keeps alternate adds and removals from resizing the table each time.
  if (count + shrink <= m_names.arraySlots) {
    m_names.arraySlots -= shrink;
    entries.resize(size_t(m_names.arraySlots) * kNameEntrySize);
  }
  // The vector is empty when the last slots have been given up; the blob then gets a null pointer
  // and length 0.
  m_names.blob.SetDataCopy(entries.empty() ? nullptr : entries.data(), uint32_t(entries.size()));
}

bool CZuzDynaObjectBase::GetAttributeName(uint32_t tag, CZuzString& name) {
  const int32_t found = FindAttributeName(tag);
  if (found >= 0) {
    // One byte longer than the stored field, so a name that fills all 32 bytes still ends in a
    // NUL.
    char text[kNameSize + 1] = {};
    std::memcpy(text, m_names.blob.GetData(nullptr) + found * kNameEntrySize + 4, kNameSize);
    name.Assign(text);
    return true;
  }
  // A prototype's own table is the last place searched, so the call below goes no deeper than one
  // prototype. The comparison with this also stops an object that is found as its own prototype
  // from calling itself without end.
  if (GetClassID() == kZuzPrototypeClassID) return false;
  TZuzSwizzler<CZuzDynaObjectBase> prototype;
  FindPrototype(prototype, GetDatabase(), GetClassID());
  return prototype && prototype.Get() != this && prototype->GetAttributeName(tag, name);
}

// ---- prototypes and class values --------------------------------------------------------------------------

void CZuzDynaObjectBase::FindPrototype(TZuzSwizzler<CZuzDynaObjectBase>& out, CZuzDatabaseBase* database,
                                       uint32_t classID) {
  out.Clear();
  TZuzSwizzler<CZuzPersistBase> found;
  CZuzClass::FindPrototypeByID(found, database, classID);
  // A prototype that is not a dynamic object gives null, the same answer as no prototype at all.
  out = dynamic_cast<CZuzDynaObjectBase*>(found.Get());
}

void CZuzDynaObjectBase::FindClassAttribute(uint32_t tag, TZuzSwizzler<CZuzAttributeBase>& out) {
  out.Clear();
  TZuzSwizzler<CZuzDynaObjectBase> prototype;
  FindPrototype(prototype, GetDatabase(), GetClassID());
  if (prototype) prototype->FindAttribute(tag, out);
  // An attribute that is not shared is a pattern that Create copies into each new object. Its
  // value in the prototype is therefore not a value of the class and is not handed out.
  if (out && !out->IsShared()) out.Clear();
}

bool CZuzDynaObjectBase::GetClassValue(uint32_t tag, uint8_t type, void* out) {
  TZuzSwizzler<CZuzAttributeBase> attribute;
  FindClassAttribute(tag, attribute);
  return attribute && attribute->GetValue(kZuzAttributeValueTag, type, out);
}

bool CZuzDynaObjectBase::SetClassValue(uint32_t tag, uint8_t type, const void* value) {
  TZuzSwizzler<CZuzAttributeBase> attribute;
  FindClassAttribute(tag, attribute);
  if (!attribute) return false;
  // The guard is on the prototype's attribute, since that is the object being written; this object
  // does not change. Other objects of the class see the new value through GetClassValue.
  CZuzObjectGuard guard(attribute.Get());
  return attribute->SetValue(kZuzAttributeValueTag, type, value);
}

bool CZuzDynaObjectBase::SetValueWithUpkeep(uint32_t tag, uint8_t type, const void* value) {
  bool result = false;
  {
    // The inner block sets the order of the ending: busy is released first, then upkeep, and both
    // are finished before SetDirty runs. Declared at function level, they would still be in force
    // during SetDirty.
    const CZuzIndexUpkeep upkeep(*this, tag);
    const CZuzBusyScope busy(this);
    if (HasClassMember(tag)) {
      result = CZuzPersistBase::SetValue(tag, type, value);
    } else {
      TZuzSwizzler<CZuzAttributeBase> attribute;
      FindAttribute(tag, attribute);
      result = attribute && attribute->SetValue(kZuzAttributeValueTag, type, value);
    }
  }
  // Reached whether or not the value could be set; the caller learns the outcome from the result
  // alone.
  SetDirty(kZuzChanged, nullptr);
  return result;
}

void CZuzDynaObjectBase::Create(TZuzSwizzler<CZuzDynaObjectATL>& out, CZuzDatabaseBase* database,
                                uint32_t classID) {
  out = new CZuzDynaObjectATL();
  // The object is not stored yet, so this just writes the field. It also stays outside the
  // database on return: adding it is left to the caller.
  out->SetClassID(classID);
  TZuzSwizzler<CZuzDynaObjectBase> prototype;
  FindPrototype(prototype, database, classID);
  // A class without a prototype still gives a usable object, with the class ID set and no
  // attributes.
  if (!prototype) return;
  // Shared attributes stay with the prototype.
  for (TZuzSwizzler<CZuzAttributeBase>& attribute : AttributesOf(*prototype)) {
    if (attribute->IsShared()) continue;
    TZuzSwizzler<CZuzAttributeBase> copy;
    CopyAttribute(*attribute, copy);
    // No name is passed because GetAttributeName finds it in the prototype's table. The objects of
    // a class need no copies of the same names.
    if (copy) out->AddAttribute(*copy, nullptr);
  }
}

void CZuzDynaObjectBase::CreatePrototype(TZuzSwizzler<CZuzDynaObjectATL>& out, uint32_t classID,
                                         uint32_t parentClassID, const char* name) {
  out = new CZuzDynaObjectATL();
  // The two IDs say different things: the class ID marks the object as a prototype, and the object
  // ID tells which class it describes. FindPrototype looks it up by the latter.
  out->SetClassID(kZuzPrototypeClassID);
  out->SetID(classID);
  // These references own the two new attributes while the loop below works with plain pointers to
  // them.
  TZuzSwizzler<CZuzAttributeBase> className(new CZuzNativeStringAttribute(kZuzPrototypeNameTag, name));
  TZuzSwizzler<CZuzAttributeBase> parent(
      new CZuzLongAttribute(kZuzPrototypeParentTag, int32_t(parentClassID)));
  for (CZuzAttributeBase* attribute : {className.Get(), parent.Get()}) {
    // The two flags stop two different copies: shared keeps the attribute out of the objects made
    // by Create, and not inherited keeps it out of the prototypes that DefinePrototypeClass
    // derives. Without the second, a child class would be given its parent's name and parent ID.
    attribute->SetShared(true);
    attribute->SetNotInherited(true);
    out->AddAttribute(*attribute, nullptr);
  }
}

void CZuzDatabaseBase::DefinePrototypeClass(TZuzSwizzler<CZuzPersistBase>& holder, const char* name,
                                            uint32_t parentID) {
  // Cleared first, so the holder is empty if one of the errors below is thrown. Both are thrown
  // before the metaclass and the prototype are made, so neither is left half defined.
  holder.Clear();
  if (parentID == 0) parentID = CZuzDynaObjectBase::kClassID;
  const uint32_t classID = GetClassTable().AllocateClassID();
  // An ID with its low 16 bits zero, such as 0x88000000, is taken as a sign that no ID could be
  // allocated.
  if ((classID & 0xFFFF) == 0) ZuzThrowError(kZuzErrOutOfMemory);
  // The new class takes over the parent's member table and factory: a class defined at run time
  // differs from its parent in its attributes, not in its compiled members.
  CZuzMetaClassBase* parentMeta = FindMetaClass(parentID);
  if (!parentMeta) ZuzThrowError(kZuzErrNoMetaClass);
  // The table's entry holds the new metaclass.
  new CZuzMetaClassATL(classID, parentID, name, parentMeta->GetMemberTable(), parentMeta->GetFactory(),
                       nullptr, this, true);
  TZuzSwizzler<CZuzDynaObjectATL> prototype;
  CZuzDynaObjectBase::CreatePrototype(prototype, classID, parentID, name);
  AddObject(*prototype, false, nullptr);
  TZuzSwizzler<CZuzDynaObjectBase> parent;
  CZuzDynaObjectBase::FindPrototype(parent, this, parentID);
  // A parent without a prototype object adds nothing; the new prototype then holds just its name
  // and parent ID.
  if (parent) {
    for (TZuzSwizzler<CZuzAttributeBase>& attribute : AttributesOf(*parent)) {
      // Unlike Create, this does not test the shared flag, so the parent's shared attributes are
      // copied as well. The new class has its own value from then on, and a later change to the
      // parent's does not reach it.
      if (attribute->IsNotInherited()) continue;
      TZuzSwizzler<CZuzAttributeBase> copy;
      CopyAttribute(*attribute, copy);
      if (copy) prototype->AddAttribute(*copy, nullptr);
    }
  }
  holder = prototype.Get();
}

uint8_t CZuzDatabaseBase::GetAttributeType(uint32_t classID, uint32_t tag) {
  // The class ID can be passed as an object ID because a prototype is stored under the ID of its
  // class.
  return CZuzDynaObjectBase::GetMemberTypeOf(this, int32_t(classID), tag);
}

namespace {

void FindDynamicObject(TZuzSwizzler<CZuzDynaObjectBase>& out, CZuzDatabaseBase* database, int32_t objectID) {
  out.Clear();
  if (!database) return;
  // Prototypes first: their IDs are class IDs, which no other object of
  // the dynamic classes takes.
  CZuzDynaObjectBase::FindPrototype(out, database, uint32_t(objectID));
  if (out) return;
  TZuzSwizzler<CZuzPersistBase> found;
  ZuzFindObject(found, database, CZuzDynaObjectBase::kClassID, objectID, true);
  // An object found under the ID that is not a dynamic object leaves out null.
  out = dynamic_cast<CZuzDynaObjectBase*>(found.Get());
}

}  // namespace

bool CZuzDynaObjectBase::GetMemberNameOf(CZuzDatabaseBase* database, int32_t objectID, uint32_t tag,
                                         CZuzString& name) {
  TZuzSwizzler<CZuzDynaObjectBase> object;
  FindDynamicObject(object, database, objectID);
  if (!object) return false;
  // Class members are not looked at here, unlike in GetMemberName. A tag is known by a recorded
  // name or, failing that, by an existing attribute, which is then named by its tag written as
  // text.
  if (object->GetAttributeName(tag, name)) return true;
  TZuzSwizzler<CZuzAttributeBase> attribute;
  object->FindAttribute(tag, attribute);
  if (!attribute) return false;
  ZuzFourCharName(tag, name);
  return true;
}

uint8_t CZuzDynaObjectBase::GetMemberTypeOf(CZuzDatabaseBase* database, int32_t objectID, uint32_t tag) {
  TZuzSwizzler<CZuzDynaObjectBase> object;
  FindDynamicObject(object, database, objectID);
  return object ? object->GetMemberType(tag) : 0;
}

// ---- per-tag operations ------------------------------------------------------------------------------------------

CZuzRecordMember* CZuzDynaObjectBase::GetMembers() { return gTable ? gTable : CZuzPersistBase::GetMembers(); }

// Decides where a per-tag call goes. A class member hides an attribute with the same tag, and
// without a member table all tags go to the attributes.
bool CZuzDynaObjectBase::HasClassMember(uint32_t tag) {
  CZuzRecordMember* members = GetMembers();
  return members && members->FindMember(tag);
}

// Null means either that the class has a member with the tag or that neither side knows it. In
// both cases the callers pass the tag to CZuzPersistBase, which thus also answers for unknown
// tags. The returned pointer is kept alive by the holder, so the holder must outlive its use.
CZuzAttributeBase* CZuzDynaObjectBase::AttributeFor(uint32_t tag, TZuzSwizzler<CZuzAttributeBase>& holder) {
  holder.Clear();
  if (!HasClassMember(tag)) FindAttribute(tag, holder);
  return holder.Get();
}

bool CZuzDynaObjectBase::GetValue(uint32_t tag, uint8_t type, void* out) {
  TZuzSwizzler<CZuzAttributeBase> attribute;
  if (!AttributeFor(tag, attribute)) return CZuzPersistBase::GetValue(tag, type, out);
  // The object's tag picks the attribute; inside it the value lies under one fixed tag, the same
  // for all attributes. The other per-tag calls swap the tags in the same way.
  return attribute->GetValue(kZuzAttributeValueTag, type, out);
}

bool CZuzDynaObjectBase::SetValue(uint32_t tag, uint8_t type, const void* value) {
  if (HasClassMember(tag)) return CZuzPersistBase::SetValue(tag, type, value);
  // The attribute set gets the original tag and finds the attribute itself, so here an unknown tag
  // is answered by the set and not by the persistent base.
  return CZuzAttributeSet(*this, set).SetValue(tag, type, value);
}

bool CZuzDynaObjectBase::SetValueIfChanged(uint32_t tag, uint8_t type, const void* value) {
  if (HasClassMember(tag)) return CZuzPersistBase::SetValueIfChanged(tag, type, value);
  return CZuzAttributeSet(*this, set).SetValueIfChanged(tag, type, value);
}

bool CZuzDynaObjectBase::SetObject(uint32_t tag, CZuzRelatedObject* object) {
  TZuzSwizzler<CZuzAttributeBase> attribute;
  if (!AttributeFor(tag, attribute)) return CZuzPersistBase::SetObject(tag, object);
  return attribute->SetObject(kZuzAttributeValueTag, object);
}

void CZuzDynaObjectBase::GetObject(uint32_t tag, TZuzSwizzler<CZuzPersistBase>& holder) {
  TZuzSwizzler<CZuzAttributeBase> attribute;
  if (!AttributeFor(tag, attribute)) {
    CZuzPersistBase::GetObject(tag, holder);
    return;
  }
  attribute->GetObject(kZuzAttributeValueTag, holder);
}

bool CZuzDynaObjectBase::HasObject(uint32_t tag) {
  TZuzSwizzler<CZuzAttributeBase> attribute;
  if (!AttributeFor(tag, attribute)) return CZuzPersistBase::HasObject(tag);
  return attribute->HasObject(kZuzAttributeValueTag);
}

uint16_t CZuzDynaObjectBase::GetMemberKind(uint32_t tag) {
  TZuzSwizzler<CZuzAttributeBase> attribute;
  if (!AttributeFor(tag, attribute)) return CZuzPersistBase::GetMemberKind(tag);
  return attribute->GetMemberKind(kZuzAttributeValueTag);
}

bool CZuzDynaObjectBase::GetMemberName(uint32_t tag, CZuzString& name) {
  if (HasClassMember(tag)) return CZuzPersistBase::GetMemberName(tag, name);
  // A recorded name is enough, even when no attribute has the tag; the attribute is needed just
  // for the fallback to the tag's text.
  if (GetAttributeName(tag, name)) return true;
  TZuzSwizzler<CZuzAttributeBase> attribute;
  FindAttribute(tag, attribute);
  if (!attribute) return false;
  ZuzFourCharName(tag, name);
  return true;
}

uint8_t CZuzDynaObjectBase::GetMemberType(uint32_t tag) {
  TZuzSwizzler<CZuzAttributeBase> attribute;
  if (!AttributeFor(tag, attribute)) return CZuzPersistBase::GetMemberType(tag);
  return attribute->GetMemberType(kZuzAttributeValueTag);
}

CZuzMember* CZuzDynaObjectBase::GetMember(uint32_t tag, TZuzSwizzler<CZuzPersistBase>& holder) {
  TZuzSwizzler<CZuzAttributeBase> attribute;
  if (!AttributeFor(tag, attribute)) return CZuzPersistBase::GetMember(tag, holder);
  // The member is the attribute's "Value"; the holder the attribute.
  return attribute->GetMember(kZuzAttributeValueTag, holder);
}

uint32_t CZuzDynaObjectBase::GetMemberTag(int32_t index) {
  if (index < 0) return kZuzNullTag;
  // A copy for GetTagAt to count down while it passes the class's members. What is left over is
  // the position among the attributes: with 5 member tags, index 7 leaves 2, the third attribute.
  // Positions shift when attributes are added or removed, so an index should not be kept across
  // such changes.
  int32_t remaining = index;
  CZuzRecordMember* members = GetMembers();
  const uint32_t tag = members ? members->GetTagAt(remaining) : kZuzNullTag;
  if (tag != kZuzNullTag) return tag;
  if (remaining >= GetAttributeCount()) return kZuzNullTag;
  TZuzSwizzler<CZuzAttributeBase> attribute;
  GetAttributeAt(remaining, attribute);
  return attribute ? attribute->GetTag() : kZuzNullTag;
}

void* CZuzDynaObjectBase::GetFieldAddress(uint32_t tag, uint8_t& type) {
  TZuzSwizzler<CZuzAttributeBase> attribute;
  if (!AttributeFor(tag, attribute)) return CZuzPersistBase::GetFieldAddress(tag, type);
  // The address belongs to the attribute, and the local reference ends with this call. The pointer
  // is good only while the attribute itself lives on, normally as part of this object's set.
  return attribute->GetFieldAddress(kZuzAttributeValueTag, type);
}

void* CZuzDynaObjectBase::GetFieldAddress(uint32_t tag) {
  uint8_t type = 0;
  return GetFieldAddress(tag, type);
}

bool CZuzDynaObjectBase::Differs(uint32_t tag, uint8_t type, const void* value) {
  TZuzSwizzler<CZuzAttributeBase> attribute;
  if (!AttributeFor(tag, attribute)) return CZuzPersistBase::Differs(tag, type, value);
  return attribute->Differs(kZuzAttributeValueTag, type, value);
}

void CZuzDynaObjectBase::CopyFrom(CZuzPersistBase& source) {
  CZuzPersistBase::CopyFrom(source);
  CZuzDatabaseBase* database = source.GetDatabase();
  // The source's database decides, because its format tells how the copied numbers were written. A
  // source outside a database is copied without translation.
  if (!database || database->GetVersion() >= kZuzFormatVersion600) return;
  // Files before 0x600 numbered the dynamic-object class -22.
  TZuzSwizzler<CZuzAttributeBase> parent;
  // Looked up in this object after the base has copied, so the source keeps its old number.
  FindAttribute(kZuzPrototypeParentTag, parent);
  int32_t parentID = 0;
  // The type is checked before the read, and a failed read ends the test, so the comparison never
  // sees a value that was not stored as a long. Any parent other than -22 stays as copied.
  if (parent && parent->GetDataType() == kZuzLongType &&
      parent->GetValue(kZuzAttributeValueTag, kZuzLongType, &parentID) && parentID == -22) {
    const int32_t current = int32_t(kClassID);
    parent->SetValue(kZuzAttributeValueTag, kZuzLongType, &current);
  }
}

void ZuzRegisterDynaObjectClasses() {
  // Makes a repeated call harmless: the second class is registered together with the first, so
  // testing one is enough.
  if (CZuzMetaClassBase::IsRegistered(CZuzDynaObjectBase::kClassID)) return;
  // Goes first because the prototype class names this class as its parent and shares its table.
  CZuzDynaObjectATL::InitClass(nullptr, CZuzDynaObjectBase::kClassID);
  gPrototypeMeta.Set(new CZuzMetaClassATL(kZuzPrototypeClassID, CZuzDynaObjectBase::kClassID, "DZuzPrototype",
                                          &gTable, CZuzDynaObjectATL::CreateInstance, nullptr, nullptr,
                                          false));
}

void ZuzUnregisterDynaObjectClasses() {
  // The prototype class refers to the dynamic class as its parent, so it must be gone before that
  // one is removed.
  gPrototypeMeta.Reset();
  gDynaMeta.Reset();
}
