// The metaclass key and the class-table look-ups made with it.
#include "ZuzMetaKey.h"

#include "ZuzDatabase.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"

// Picks class descriptions out of a class table by putting each one to a key that answers match or
// miss. The look-ups at the end set up a local key, clear its empty state and hand it to
// ZuzSelectClasses, which asks CompareClass about each table entry. CompareClass and Compare both
// rest on RawCompare, whose answer then passes through the relation set.
CZuzMetaKey::CZuzMetaKey(uint32_t classID) : CZuzKeyATL(kZuzMetaKeyTag), m_classID(classID) {}

CZuzMetaKey::CZuzMetaKey(const CZuzMetaKey& other)
    : CZuzKeyATL(other),
      m_searchFlags(other.m_searchFlags & 0xF),
      m_classID(other.m_classID),
      m_typeMask(other.m_typeMask),
      m_family(other.m_family) {}

bool CZuzMetaKey::IsApplicationClassID(uint32_t classID) {
  const uint32_t top = classID >> 24;
  return (top & 0x80) == 0 || top == 0xC5;
}

// 0xC5000010 is transient but 0xC5008000 is not, because its low 24 bits have reached 0x8000.
bool CZuzMetaKey::IsTransientClassID(uint32_t classID) {
  return ((classID >> 24) & 0xC5) == 0xC5 && (classID & 0x00FFFFFF) < 0x8000;
}

int32_t CZuzMetaKey::RawCompare(const CZuzMetaClassBase* meta) const {
  if (IsEmpty()) return kZuzOrderEqual;
  if (!meta) return kZuzOrderStop;
  const uint32_t c = meta->GetClassID();
  // The very class wins before any flag is read, so a key limited to creatable classes still
  // matches its own class when that has no factory.
  if (c == m_classID) return kZuzOrderEqual;
  const bool creatable = meta->GetFactory() != nullptr;
  // An application class is settled inside this block and does not reach the creatable and family
  // rules below.
  if ((m_searchFlags & kApplicationClasses) && IsApplicationClassID(c)) {
    if ((m_searchFlags & kNoTransientClasses) && IsTransientClassID(c)) return kZuzOrderStop;
    if ((m_searchFlags & kCreatableClasses) && !creatable) return kZuzOrderStop;
    // With class 0 in the key there is no base to derive from, so the kind-of test is skipped.
    if (m_classID != 0 && (m_searchFlags & kKindOf) && !meta->IsKindOf(m_classID)) return kZuzOrderStop;
    return kZuzOrderEqual;
  }
  // A class without a factory is not refused here; it can still match by family.
  if ((m_searchFlags & kCreatableClasses) && creatable) return kZuzOrderEqual;
  const uint32_t top = c >> 24;
  if (m_family == 0 || (top & 0x80) == 0 || top != m_family) return kZuzOrderStop;
  const uint32_t typeByte = (c >> 16) & 0xFF;
  const uint32_t mask = m_typeMask & 0xFF;
  // With mask 0x18, class 0x84580000 matches (0x58 & 0x18 is 0x18), while 0x84500000 misses (0x50
  // & 0x18 is 0x10).
  return mask == 0 || (typeByte & mask) == mask ? kZuzOrderEqual : kZuzOrderStop;
}

int32_t CZuzMetaKey::CompareClass(const CZuzMetaClassBase* meta, int32_t& order) const {
  order = MatchRelation(RawCompare(meta));
  return order;
}

int32_t CZuzMetaKey::Compare(CZuzPersistBase* candidate, int32_t index, int32_t& order) {
  const CZuzMetaClassBase* meta = nullptr;
  if (index < 0)
    meta = dynamic_cast<const CZuzMetaClassBase*>(candidate);
  else if (candidate && !ZuzGetCandidateValue(candidate, index, kZuzMetaKeyTag, kZuzPointerType, &meta))
    meta = nullptr;
  return CompareClass(meta, order);
}

std::vector<CZuzMetaClassBase*> ZuzSelectClasses(CZuzDatabaseBase* database, CZuzMetaKey& key) {
  std::vector<CZuzMetaClassBase*> found;
  CZuzMetaClassTable* table = database ? &database->GetClassTable() : CZuzMetaClassBase::GetTable();
  if (!table) return found;
  for (int32_t i = 0; i < table->GetCount(); ++i) {
    int32_t order = 0;
    if (key.CompareClass(table->GetAt(i), order) == kZuzOrderEqual) found.push_back(table->GetAt(i));
  }
  return found;
}

std::vector<CZuzMetaClassBase*> ZuzSelectClassesOf(CZuzDatabaseBase* database, uint32_t classID,
                                                   bool kindOf) {
  CZuzMetaKey key(classID);
  key.SetRefCounted(false);
  key.SetKindOf(kindOf);
  // An empty key matches every class, so this must be cleared before the select.
  key.SetEmpty(false);
  return ZuzSelectClasses(database, key);
}

std::vector<CZuzMetaClassBase*> ZuzSelectClassFamily(CZuzDatabaseBase* database, uint8_t family,
                                                     uint8_t typeMask) {
  CZuzMetaKey key(0);
  key.SetRefCounted(false);
  key.SetApplicationClasses(false);
  key.SetFamily(family);
  key.SetTypeMask(typeMask);
  key.SetEmpty(false);
  return ZuzSelectClasses(database, key);
}
