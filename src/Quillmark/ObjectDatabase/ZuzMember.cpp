// The member descriptor base: making descriptors by kind, the shared
// records, the chain look-ups and the relation operations.
#include "ZuzMember.h"

#include "ZuzError.h"
#include "ZuzOrderMember.h"
#include "ZuzRecordMember.h"
#include "ZuzRelated.h"
#include "ZuzString.h"
#include "ZuzStringMember.h"
#include "ZuzTypeMember.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

// Room for one value of any member type (numbers, pointers, an engine
// string, a tag list, a select record, a fixed text), zeroed, with an
// engine string made at its start for the native-string type.
class ValueBuffer {
 public:
  ValueBuffer() {
    std::memset(m_bytes, 0, sizeof m_bytes);
    ::new (static_cast<void*>(m_bytes)) CZuzString();
  }
  void* Address() { return m_bytes; }

 private:
  alignas(16) unsigned char m_bytes[528];
};

std::vector<std::pair<uint16_t, CZuzMember::KindFactory>>& KindFactories() {
  static std::vector<std::pair<uint16_t, CZuzMember::KindFactory>> factories;
  return factories;
}

CZuzMember*& SharedHead() {
  static CZuzMember* head = nullptr;
  return head;
}

// The search a member's value stands for.
bool FillQuery(const CZuzMember& member, const void* object, ValueBuffer& value, SZuzRelationQuery& query) {
  query.type = member.GetDataType();
  query.keyClassID = 0x82000000u | uint32_t(query.type) << 16;
  query.tag = member.GetTag();
  query.value = value.Address();
  query.classID = member.GetClassID();
  query.deeply = member.IsDeeply();
  return member.GetValue(object, query.type, value.Address());
}

}  // namespace

CZuzMember::CZuzMember(int32_t offset, uint32_t tag, const char* label)
    : m_tag(tag), m_offset(offset), m_label(label) {}

CZuzMember::~CZuzMember() = default;

// ---- making descriptors ------------------------------------------------------

CZuzMember* CZuzMember::Create(uint16_t kind, int32_t offset, uint32_t tag, const char* label) {
  switch (kind) {
    case kZuzBooleanDataType:
      return new TZuzTypeMember<PZuzBooleanType>(offset, tag, label);
    case kZuzCharDataType:
      return new CZuzCharMember(offset, tag, label);
    case kZuzUShortDataType:  // an unsigned short member is made as a short
    case kZuzShortDataType:
      return new TZuzTypeMember<PZuzShortType>(offset, tag, label);
    case kZuzULongDataType:
      return new TZuzTypeMember<PZuzULongType>(offset, tag, label);
    case kZuzLongDataType:
    case kZuzIDDataType:
      return new TZuzTypeMember<PZuzLongType>(offset, tag, label);
    case kZuzClassIDDataType:
      return new CZuzClassIDMember(offset, tag, label);
    case kZuzLongLongDataType:
      return new TZuzTypeMember<PZuzLongLongType>(offset, tag, label);
    case kZuzFloatDataType:
      return new TZuzTypeMember<PZuzFloatType>(offset, tag, label);
    case kZuzDoubleDataType:
      return new TZuzTypeMember<PZuzDoubleType>(offset, tag, label);
    case kZuzLongDoubleDataType:
      return new TZuzTypeMember<PZuzLongDoubleType>(offset, tag, label);
    case kZuzStringDataType:
      return new CZuzStringMember(offset, tag, label);
    case kZuzNativeStringDataType:
    case kZuzFileSpecDataType:
      return new CZuzNativeStringMember(offset, tag, label);
    case kZuzUnicodeDataType:
      return new CZuzUnicodeMember(offset, tag, label);
    case kZuzOrderDataType:
      return new CZuzOrderMember(offset, tag, label);
    case kZuzSelectDataType:
      return new CZuzSelectMember(offset, tag, label);
    case kZuzMarkDataType:
      return new CZuzMarkMember(offset, tag, label);
    default:
      break;
  }
  for (const auto& [registered, factory] : KindFactories())
    if (registered == kind) return factory(kind, offset, tag, label);
  ZuzThrowError(kZuzErrUnknownDataType);
}

void CZuzMember::RegisterKind(uint16_t kind, KindFactory factory) {
  for (auto& entry : KindFactories()) {
    if (entry.first == kind) {
      entry.second = factory;
      return;
    }
  }
  KindFactories().emplace_back(kind, factory);
}

CZuzMember& CZuzMember::NoOp() {
  static CZuzVoidMember noOp(0, kZuzNullTag, "NoOp");
  return noOp;
}

void CZuzMember::Share(CZuzMember* member) {
  if (!member) return;
  member->m_next = SharedHead();
  SharedHead() = member;
}

void CZuzMember::FreeShared() {
  while (CZuzMember* member = SharedHead()) {
    SharedHead() = member->m_next;
    member->m_next = nullptr;
    delete member;
  }
}

// ---- virtual operations ------------------------------------------------------

uint16_t CZuzMember::GetKind() const { return kZuzNullDataType; }

CZuzKeyBase* CZuzMember::NewKey() const { return nullptr; }

void CZuzMember::SetRelation(uint32_t linkTag, uint32_t classID, bool deeply) {
  m_linkTag = linkTag;
  m_classID = classID;
  m_deeply = deeply;
}

void CZuzMember::SetMaxLength(int16_t) {}

uint32_t CZuzMember::GetSize(const void*, const CZuzFormat*) const { return 0; }

void* CZuzMember::GetAddress(void* object, uint8_t) const {
  return HasField() ? GetAddress(object) : nullptr;
}

bool CZuzMember::Differs(const void*, uint8_t, const void*) const { return false; }

bool CZuzMember::Equal(const void*, const void*) const { return false; }

void CZuzMember::Initialize(void*) const {}

bool CZuzMember::SetValueIfChanged(void* object, uint8_t type, const void* value) const {
  return SetValue(object, type, value);
}

bool CZuzMember::Relocate(void*, CZuzRelatedDatabase*, bool, bool, void*) const { return false; }

void CZuzMember::VisitPlaces(void*, const CZuzFormat*, IZuzPlaceVisitor&) const {}

void CZuzMember::Read(void*, CZuzStream&, void*) const {}

void CZuzMember::Write(const void*, CZuzStream&) const {}

// ---- relations ----------------------------------------------------------------

bool CZuzMember::LookUp(void* object, CZuzRelatedObject* target, CZuzRelatedObject* owner) const {
  if (m_linkTag == kZuzNullTag || !owner) return false;
  CZuzRecordMember* members = owner->GetMembers();
  if (!members || !members->FindMember(m_linkTag)) return false;
  const uint8_t type = GetDataType();
  ValueBuffer value;
  bool changed = false;
  if (!target || !target->IsStored()) {
    // The field follows the owner's link member; when the owner's value
    // cannot be had in this member's type, the owner follows the field.
    if (owner->GetValue(m_linkTag, type, value.Address()))
      changed = SetValueIfChanged(object, type, value.Address());
    else if (GetValue(object, type, value.Address()))
      changed = owner->SetValueIfChanged(m_linkTag, type, value.Address());
  } else if (owner->GetValue(m_linkTag, type, value.Address())) {
    changed = target->SetValueIfChanged(m_tag, type, value.Address());
  }
  if (changed && target) {
    CZuzRelatedDatabase* database = target->GetDatabase();
    target->MarkChanged(database ? database : owner->GetDatabase());
  }
  return changed;
}

bool CZuzMember::FindRelated(CZuzRelatedHolder& result, void*, CZuzRelatedObject*) const {
  result.Clear();
  return false;
}

void CZuzMember::SelectMatching(TZuzSwizzler<CZuzIteratorBase>& result, const void* object,
                                CZuzRelatedDatabase* database, const CZuzKeyBase* extraKey, int32_t a,
                                int32_t b) const {
  result.Clear();
  if (!database) return;
  ValueBuffer value;
  SZuzRelationQuery query;
  if (!FillQuery(*this, object, value, query)) return;
  query.classID = 0x80000000;
  query.deeply = true;
  query.extraKey = extraKey;
  database->SelectRelated(result, query, a, b);
}

void CZuzMember::GetRelated(CZuzRelatedHolder& result, const void* object, CZuzRelatedObject* owner) const {
  result.Clear();
  CZuzRelatedDatabase* database = owner ? owner->GetDatabase() : nullptr;
  if (!database) return;
  ValueBuffer value;
  SZuzRelationQuery query;
  if (FillQuery(*this, object, value, query)) database->FindRelated(result, query);
}

bool CZuzMember::HasRelated(const void* object, CZuzRelatedObject* owner) const {
  CZuzRelatedPointer related;
  GetRelated(related, object, owner);
  return !related.IsNull();
}

bool CZuzMember::Relate(void* object, CZuzRelatedObject* owner, CZuzRelatedObject* related,
                        bool useObject) const {
  // The related object is the one the current value names, so it is
  // looked up before the value goes back to the default.
  CZuzRelatedPointer found(related);
  if (!related) GetRelated(found, object, owner);
  const uint8_t type = GetDataType();
  ValueBuffer defaultValue;
  if (!GetDefault(type, defaultValue.Address())) return false;
  bool changed;
  if (useObject)
    changed = SetValueIfChanged(object, type, defaultValue.Address());
  else
    changed = owner && owner->SetValueIfChanged(m_tag, type, defaultValue.Address());
  CZuzRelatedObject* target = found.Get();
  if (!changed || !target) return false;
  if (m_removesTarget) {
    if (CZuzRelatedDatabase* database = target->GetDatabase()) database->RemoveObject(*target);
  } else if (owner && !owner->IsStored()) {
    if (CZuzRelatedDatabase* database = owner->GetDatabase()) database->RemoveObject(*owner);
  }
  return true;
}

bool CZuzMember::Unrelate(void* object, CZuzRelatedObject* owner, bool useObject) const {
  return Relate(object, owner, nullptr, useObject);
}

void CZuzMember::OnAdd(void* object, CZuzRelatedDatabase*, CZuzRelatedObject* owner) const {
  if (m_relatedTag == kZuzNullTag) return;
  CZuzRelatedPointer related;
  GetRelated(related, object, owner);
  if (CZuzRelatedObject* target = related.Get()) target->SetObject(m_relatedTag, owner);
}

void CZuzMember::CopyFromOther(void*, CZuzRelatedObject*, CZuzRelatedObject*) const {}

void CZuzMember::OnRemove(void* object, CZuzRelatedObject* owner, CZuzRelatedDatabase*) const {
  if (m_linkTag != kZuzNullTag) Unrelate(object, owner, true);
}

// ---- life of the value --------------------------------------------------------

bool CZuzMember::Revert(void*) const { return true; }

void CZuzMember::Refresh(void*, const CZuzFormat*, const CZuzFormat*) const {}

bool CZuzMember::Purge(void*, bool&) const { return true; }

CZuzMember* CZuzMember::GetNextComplex() const { return nullptr; }

CZuzMember* CZuzMember::FindByOffset(int32_t offset) {
  for (CZuzMember* member = this; member; member = member->m_next)
    if (member->m_offset == offset) return member;
  return nullptr;
}

void CZuzMember::SetNext(CZuzMember* member) { m_next = member; }

CZuzComplexMember* CZuzMember::AsComplex() { return nullptr; }

void CZuzMember::Prepare(void*) const {}

void CZuzMember::Release(void*) const {}

uint32_t CZuzMember::GetTagAt(int32_t& index) const {
  if (index == 0) return m_tag;
  --index;
  return kZuzNullTag;
}

// ---- chain and fields ---------------------------------------------------------

CZuzMember* CZuzMember::GetLast() {
  CZuzMember* member = this;
  while (member->m_next) member = member->m_next;
  return member;
}

CZuzMember* CZuzMember::FindByTag(uint32_t tag) {
  for (CZuzMember* member = this; member; member = member->m_next)
    if (member->m_tag == tag) return member;
  return nullptr;
}

CZuzMember* CZuzMember::FindByLabel(const char* name) {
  const CZuzString wanted(name);
  for (CZuzMember* member = this; member; member = member->m_next)
    if (member->m_label && CZuzString(member->m_label) == wanted) return member;
  return nullptr;
}

void CZuzMember::CopyFieldsFrom(const CZuzMember& other) {
  m_removesTarget = other.m_removesTarget;
  m_flagB = other.m_flagB;
  m_flagC = other.m_flagC;
  m_deeply = other.m_deeply;
  m_classID = other.m_classID;
  m_relatedTag = other.m_relatedTag;
  m_tag = other.m_tag;
  m_linkTag = other.m_linkTag;
  m_offset = other.m_offset;
  m_label = other.m_label;
}

void CZuzComplexMember::SetOwner(void*, CZuzRelatedObject*) const {}
