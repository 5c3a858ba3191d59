// The persistent lists: entries in the blob's block, loaded elements beside
// it, sorting by stored keys, and the owning and referring list kinds.
#include "ooList.h"

#include "ooIterator.h"

#include "ooClassRegistration.h"
#include "ooObjectCache.h"

#include "ByteFields.h"
#include "PropertyEntry.h"
#include "ScopeLocks.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "list keys are copied as little-endian doubles");

namespace {

constexpr int32_t kTextUnits = 31;

bool IsOrdered(int32_t kind) {
  return kind == kListByObjectID || kind == kListShortKey || kind == kListLongKey || kind == kListDoubleKey ||
         kind == kListTextKey;
}

double GetDouble(const uint8_t* p) {
  double value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

int32_t Sign(double difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

int32_t CompareText(const uint8_t* a, const uint8_t* b) {
  for (int32_t i = 0; i <= kTextUnits; ++i) {
    const int32_t ua = GetLB16(a + 2 * i);
    const int32_t ub = GetLB16(b + 2 * i);
    if (ua != ub) return ua < ub ? -1 : 1;
    if (ua == 0) return 0;
  }
  return 0;
}

}  // namespace

// ---- ooList: registration ------------------------------------------------------------------------

ooClassRegistration ooList::sClass(kooListClassId, kooBlobClassId, "ooList", "Abstract List", nullptr);

ooList::ooList() = default;

ooList::~ooList() { mLoaded.clear(); }

CZuzRecordMember* ooList::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own = CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(ooList, mObjectClassId), kooObjectClassIdId,
                                       "Object Class Id");
  ooAppendMember(own, CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(ooList, mListClassId), kooListClassIdId,
                                         "List Class Id"));
  ooAppendMember(own,
                 CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(ooList, mListTag), kooListTagId, "List Tag"));
  ooAppendMember(own, CZuzMember::Create(0x52C0, ZUZ_FIELD_OFFSET(ooList, mUnique), kooUniqueId, "Unique"));
  return sClass.Finish(ooBlob::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void ooList::Register() { sClass.table = InitMetaClass(nullptr, kooListClassId); }

void ooList::Withdraw() { sClass.Withdraw(); }

uint32_t ooList::GetClassID() const { return kooListClassId; }

CZuzRecordMember* ooList::GetMetaClass() const { return sClass.table; }

bool ooList::IsInstanceOf(int32_t classId) {
  return classId == kooListClassId || ooBlob::IsInstanceOf(classId);
}

// ---- listening and messages ------------------------------------------------------------------------

void ooList::Listen(ooObj* object) {
  if (object) object->AddListener(static_cast<LResponder*>(this));
}

void ooList::StopListening(ooObj* object) {
  if (object) object->RemoveListener(static_cast<LResponder*>(this));
}

void ooList::NotifyItem(int32_t message, ooObj* object) {
  CPropertyObject* item = object;
  Notify(message, 0, reinterpret_cast<intptr_t>(item));
}

// ---- entries ------------------------------------------------------------------------------------------

int32_t ooList::GetEntrySize() {
  switch (mListClassId) {
    case kListLongKey:
      return 12;
    case kListDoubleKey:
      return 16;
    case kListTextKey:
      return 72;
    default:
      return 8;
  }
}

int32_t ooList::GetCount() { return int32_t(GetLength() / uint32_t(GetEntrySize())); }

std::vector<ooListEntry> ooList::TakeEntries() {
  StGlobalLock lock;
  const int32_t count = GetCount();
  const int32_t size = GetEntrySize();
  std::vector<ooListEntry> entries(size_t(count > 0 ? count : 0));
  const uint8_t* block = count > 0 ? GetData() : nullptr;
  mLoaded.resize(entries.size());
  for (int32_t i = 0; i < count && block; ++i) {
    std::memcpy(entries[size_t(i)].bytes, block + i * size, size_t(size));
    entries[size_t(i)].loaded = mLoaded[size_t(i)];
  }
  return entries;
}

void ooList::StoreEntries(const std::vector<ooListEntry>& entries) {
  StGlobalLock lock;
  const int32_t size = GetEntrySize();
  const auto count = int32_t(entries.size());
  uint8_t* block = count > 0 ? CZuzBlobValue::AllocateBytes(uint32_t(count * size)) : nullptr;
  std::vector<TZuzSwizzler<CZuzPersistBase>> loaded(entries.size());
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* record = block + i * size;
    std::memcpy(record, entries[size_t(i)].bytes, size_t(size));
    // Only IDs go into the block; the element stays beside it.
    record[4] = 0;
    record[5] = 0;
    loaded[size_t(i)] = entries[size_t(i)].loaded;
  }
  // The elements given back here are released with `loaded` after the
  // block is replaced.
  mLoaded.swap(loaded);
  ooBlob::SetData(block, uint32_t(count * size));
  mOrderState = 0;
}

bool ooList::GetEntry(ooListEntry& entry, int32_t index) {
  entry = ooListEntry();
  StGlobalLock lock;
  if (index < 0 || index >= GetCount()) return false;
  const uint8_t* block = GetData();
  if (!block) return false;
  const int32_t size = GetEntrySize();
  std::memcpy(entry.bytes, block + index * size, size_t(size));
  mLoaded.resize(size_t(GetCount()));
  entry.loaded = mLoaded[size_t(index)];
  return true;
}

const uint8_t* ooList::GetEntryPointer(int32_t index) {
  StGlobalLock lock;
  if (index < 0 || index >= GetCount()) return nullptr;
  const uint8_t* block = GetData();
  return block ? block + index * GetEntrySize() : nullptr;
}

// Insertions and removals copy the records once into a block one entry
// longer or shorter; the loaded elements move beside them.
bool ooList::InsertEntry(const ooListEntry& entry, int32_t, int32_t index) {
  if (index < 0) return false;
  {
    StGlobalLock lock;
    const bool wasInOrder = KeysInRecords() && StoredKeysInOrder();
    const int32_t size = GetEntrySize();
    const int32_t count = GetCount();
    const uint8_t* old = count > 0 ? GetData() : nullptr;
    const int32_t kept = count;
    const int32_t total = std::max(kept, index) + 1;
    uint8_t* block = CZuzBlobValue::AllocateBytes(uint32_t(total * size));
    if (index > kept) std::memset(block + kept * size, 0, size_t(index - kept) * size_t(size));
    const int32_t before = std::min(kept, index);
    if (old && before > 0) std::memcpy(block, old, size_t(before) * size_t(size));
    uint8_t* record = block + index * size;
    std::memcpy(record, entry.bytes, size_t(size));
    // Only IDs go into the block; the element stays beside it.
    record[4] = 0;
    record[5] = 0;
    if (old && kept > index)
      std::memcpy(record + size, old + index * size, size_t(kept - index) * size_t(size));
    mLoaded.resize(size_t(total - 1));
    mLoaded.insert(mLoaded.begin() + index, entry.loaded);
    const bool padded = index > kept;
    const bool inOrder = wasInOrder && !padded && FitsBetweenNeighbours(block, total, index, record);
    ooBlob::SetData(block, uint32_t(total * size));
    NoteOrder(inOrder ? 1 : 0);
  }
  MakeDirty(kMessageListItemAdded);
  return true;
}

bool ooList::RemoveAt(int32_t index) {
  TZuzSwizzler<CZuzPersistBase> released;
  {
    StGlobalLock lock;
    const int32_t count = GetCount();
    const uint8_t* old = count > 0 ? GetData() : nullptr;
    if (index < 0 || index >= count || !old) return false;
    const bool wasInOrder = KeysInRecords() && StoredKeysInOrder();
    const int32_t size = GetEntrySize();
    const int32_t total = count - 1;
    uint8_t* block = total > 0 ? CZuzBlobValue::AllocateBytes(uint32_t(total * size)) : nullptr;
    if (index > 0) std::memcpy(block, old, size_t(index) * size_t(size));
    if (total > index)
      std::memcpy(block + index * size, old + (index + 1) * size, size_t(total - index) * size_t(size));
    mLoaded.resize(size_t(count));
    released = std::move(mLoaded[size_t(index)]);
    mLoaded.erase(mLoaded.begin() + index);
    ooBlob::SetData(block, uint32_t(total * size));
    NoteOrder(wasInOrder ? 1 : 0);
  }
  MakeDirty(kMessageListItemRemoved);
  return true;
}

void ooList::ReplaceEntry(const ooListEntry& entry, int32_t entrySize, int32_t index) {
  RemoveAt(index);
  InsertEntry(entry, entrySize, index);
}

int32_t ooList::GetEntryID(const ooListEntry& entry) {
  if (const CZuzPersistBase* element = entry.loaded.Get()) return element->GetObjectID();
  return GetLB32(entry.bytes);
}

int32_t ooList::GetIDAt(int32_t index) {
  ooListEntry entry;
  return GetEntry(entry, index) ? GetEntryID(entry) : 0;
}

bool ooList::IsLoadedAt(int32_t index) {
  ooListEntry entry;
  return GetEntry(entry, index) && entry.loaded;
}

ooIterator* ooList::NewIterator(ooKey* key, bool forward, int32_t) {
  return new ooListIterator(this, key, forward);
}

ooObj* ooList::GetObjectAt(int32_t index) { return LoadEntryFrom(GetDatabase(), index); }

ooObj* ooList::LoadEntryFrom(CZuzDatabaseBase* database, int32_t index) {
  StGlobalLock lock;
  ooListEntry entry;
  if (!GetEntry(entry, index)) return nullptr;
  if (entry.loaded) return dynamic_cast<ooObj*>(entry.loaded.Get());
  ooObj* element = ooObj::FindObject(database, mObjectClassId, GetLB32(entry.bytes), true);
  if (!element) return nullptr;
  mLoaded[size_t(index)] = element;
  Listen(element);
  return element;
}

void ooList::UnloadEntry(int32_t index) {
  TZuzSwizzler<CZuzPersistBase> released;
  StGlobalLock lock;
  if (index < 0 || index >= GetCount()) return;
  mLoaded.resize(size_t(GetCount()));
  TZuzSwizzler<CZuzPersistBase>& loaded = mLoaded[size_t(index)];
  if (!loaded) return;
  // The record turns back into the element's current ID.
  auto* record = const_cast<uint8_t*>(GetData()) + index * GetEntrySize();
  SetLB32(record, uint32_t(loaded->GetObjectID()));
  released = std::move(loaded);
}

void ooList::UnloadAll(bool onlyInDatabase) {
  if (onlyInDatabase && !GetDatabase()) return;
  StGlobalLock lock;
  for (int32_t i = 0, count = GetCount(); i < count; ++i) UnloadEntry(i);
}

bool ooList::ReadKey(ooObj* object, ooListEntry& entry) {
  const uint32_t tag = uint32_t(mListTag);
  switch (mListClassId) {
    case kListShortKey: {
      int16_t value = 0;
      if (!object->GetValue(tag, kZuzShortType, &value)) return false;
      SetLB16(entry.bytes + 6, uint16_t(value));
      return true;
    }
    case kListLongKey: {
      int32_t value = 0;
      if (!object->GetValue(tag, kZuzLongType, &value)) return false;
      SetLB32(entry.bytes + 8, uint32_t(value));
      return true;
    }
    case kListDoubleKey: {
      double value = 0;
      if (!object->GetValue(tag, kZuzDoubleType, &value)) return false;
      std::memcpy(entry.bytes + 8, &value, sizeof value);
      return true;
    }
    case kListTextKey: {
      char16_t text[256] = {};
      if (!object->GetValue(tag, kZuzUnicodeType, text)) return false;
      text[255] = 0;
      std::memset(entry.bytes + 6, 0, 66);
      for (int32_t i = 0; i < kTextUnits && text[i] != 0; ++i) SetLB16(entry.bytes + 6 + 2 * i, text[i]);
      return true;
    }
    default:
      return true;
  }
}

bool ooList::MakeEntry(ooObj* object, ooListEntry& entry) {
  entry = ooListEntry();
  if (!object) return false;
  SetLB32(entry.bytes, uint32_t(object->GetObjectID()));
  if (object->GetObjectID() == 0 || !GetDatabase()) entry.loaded = object;
  return ReadKey(object, entry);
}

bool ooList::HasStoredKeys() const {
  return mListClassId == kListShortKey || mListClassId == kListLongKey || mListClassId == kListDoubleKey ||
         mListClassId == kListTextKey;
}

bool ooList::KeysInRecords() const { return mListClassId == kListByObjectID || HasStoredKeys(); }

int32_t ooList::CompareRecords(const uint8_t* a, const uint8_t* b) const {
  switch (mListClassId) {
    case kListShortKey:
      return int32_t(int16_t(GetLB16(a + 6))) - int32_t(int16_t(GetLB16(b + 6)));
    case kListLongKey: {
      const int32_t ka = GetLB32(a + 8);
      const int32_t kb = GetLB32(b + 8);
      return ka < kb ? -1 : ka > kb ? 1 : 0;
    }
    case kListDoubleKey:
      return Sign(GetDouble(a + 8) - GetDouble(b + 8));
    case kListTextKey:
      return CompareText(a + 6, b + 6);
    case kListByObjectID: {
      const int32_t ia = GetLB32(a);
      const int32_t ib = GetLB32(b);
      return ia < ib ? -1 : ia > ib ? 1 : 0;
    }
    default:
      return 0;
  }
}

int32_t ooList::CompareKeys(const ooListEntry& a, const ooListEntry& b) {
  if (HasStoredKeys()) return CompareRecords(a.bytes, b.bytes);
  const int32_t ia = GetEntryID(a);
  const int32_t ib = GetEntryID(b);
  return ia < ib ? -1 : ia > ib ? 1 : 0;
}

// ---- the order of the stored keys ---------------------------------------------------------------------

namespace {

// A double key that is not finite orders against nothing (its difference
// is not a number), and a record without ID may stand for an element that
// gets its ID later; a block holding either is never searched by halving.
bool UsableKey(int32_t kind, const uint8_t* record) {
  if (kind == kListByObjectID) return GetLB32(record) != 0;
  return kind != kListDoubleKey || std::isfinite(GetDouble(record + 8));
}

}  // namespace

bool ooList::StoredKeysInOrder() {
  const uint8_t* block = GetData();
  const uint32_t length = GetLength();
  // Entries whose bytes cannot be read are left to the walks.
  if (!block) return GetCount() == 0;
  if (mOrderState != 0 && block == mOrderBlock && length == mOrderLength) return mOrderState > 0;
  const int32_t size = GetEntrySize();
  const int32_t count = GetCount();
  bool inOrder = true;
  mLoaded.resize(size_t(count));
  for (int32_t i = 0; i < count && inOrder; ++i) {
    const uint8_t* record = block + i * size;
    inOrder = UsableKey(mListClassId, record) && (i == 0 || CompareRecords(record - size, record) <= 0);
    // Sorted by ID, a loaded element's own ID is the key.
    if (inOrder && mListClassId == kListByObjectID)
      if (const CZuzPersistBase* element = mLoaded[size_t(i)].Get())
        inOrder = element->GetObjectID() == GetLB32(record);
  }
  mOrderBlock = block;
  mOrderLength = length;
  mOrderState = inOrder ? 1 : -1;
  return inOrder;
}

bool ooList::FitsBetweenNeighbours(const uint8_t* block, int32_t count, int32_t index,
                                   const uint8_t* record) const {
  const int32_t size = const_cast<ooList*>(this)->GetEntrySize();
  if (!UsableKey(mListClassId, record)) return false;
  if (index > 0 && CompareRecords(block + (index - 1) * size, record) > 0) return false;
  return index + 1 >= count || CompareRecords(record, block + (index + 1) * size) <= 0;
}

void ooList::NoteOrder(int8_t state) {
  mOrderBlock = GetLoadedData();
  mOrderLength = GetLength();
  mOrderState = state;
}

ooListEntry ooList::Probe(const ooListEntry& entry) {
  ooListEntry probe;
  std::memcpy(probe.bytes, entry.bytes, sizeof probe.bytes);
  if (mListClassId == kListByObjectID) SetLB32(probe.bytes, uint32_t(GetEntryID(entry)));
  return probe;
}

bool ooList::StoredKeyRange(const ooListEntry& probe, int32_t& lower, int32_t& upper) {
  StGlobalLock lock;
  if (!KeysInRecords() || !UsableKey(mListClassId, probe.bytes) || !StoredKeysInOrder()) return false;
  const uint8_t* block = GetData();
  const int32_t size = GetEntrySize();
  const int32_t count = block ? GetCount() : 0;
  auto firstWhere = [&](auto&& above) {
    int32_t low = 0, high = count;
    while (low < high) {
      const int32_t middle = low + (high - low) / 2;
      if (above(block + middle * size))
        high = middle;
      else
        low = middle + 1;
    }
    return low;
  };
  lower = firstWhere([&](const uint8_t* record) { return CompareRecords(record, probe.bytes) >= 0; });
  upper = firstWhere([&](const uint8_t* record) { return CompareRecords(record, probe.bytes) > 0; });
  return true;
}

bool ooList::RefreshInPlace(int32_t index, const ooListEntry& fresh) {
  TZuzSwizzler<CZuzPersistBase> released;
  {
    StGlobalLock lock;
    if (!KeysInRecords() || !StoredKeysInOrder()) return false;
    const int32_t count = GetCount();
    const int32_t size = GetEntrySize();
    if (index < 0 || index >= count || !FitsBetweenNeighbours(GetData(), count, index, fresh.bytes))
      return false;
    // Put back, the fresh entry would go before the first entry above it:
    // that must be the one behind, not one further.
    if (index + 1 < count && CompareRecords(fresh.bytes, GetData() + (index + 1) * size) == 0) return false;
    uint8_t* block = EditData();
    if (!block) return false;
    uint8_t* record = block + index * size;
    std::memcpy(record, fresh.bytes, size_t(size));
    record[4] = 0;
    record[5] = 0;
    mLoaded.resize(size_t(count));
    released = std::move(mLoaded[size_t(index)]);
    mLoaded[size_t(index)] = fresh.loaded;
    DataEdited();
    NoteOrder(1);
  }
  MakeDirty(kMessageListItemRemoved);
  MakeDirty(kMessageListItemAdded);
  return true;
}

bool ooList::EntryPrecedes(const ooListEntry& entry, int32_t index) {
  if (!IsOrdered(mListClassId)) return false;
  ooListEntry other;
  if (!GetEntry(other, index)) return false;
  return CompareKeys(entry, other) < 0;
}

bool ooList::ObjectPrecedes(ooObj* object, int32_t index) {
  if (!object) return false;
  ooListEntry entry;
  SetLB32(entry.bytes, uint32_t(object->GetObjectID()));
  return ReadKey(object, entry) && EntryPrecedes(entry, index);
}

int32_t ooList::InsertIndexOf(const ooListEntry& entry) {
  StGlobalLock lock;
  const int32_t count = GetCount();
  if (mListClassId == kListUnsorted || !IsOrdered(mListClassId)) return count;
  int32_t lower = 0, upper = 0;
  if (StoredKeyRange(Probe(entry), lower, upper)) return upper;
  for (int32_t i = 0; i < count; ++i)
    if (EntryPrecedes(entry, i)) return i;
  return count;
}

int32_t ooList::FindInsertIndexForEntry(const ooListEntry& entry) { return InsertIndexOf(entry); }

int32_t ooList::FindInsertIndex(ooObj* object) {
  if (mListClassId == kListUnsorted || !object) return GetCount();
  ooListEntry entry;
  SetLB32(entry.bytes, uint32_t(object->GetObjectID()));
  if (!ReadKey(object, entry)) return GetCount();
  return InsertIndexOf(entry);
}

int32_t ooList::FindEntry(const ooListEntry& entry) {
  const bool byKey = HasStoredKeys();
  int32_t lower = 0, upper = 0;
  if (IsOrdered(mListClassId) && StoredKeyRange(Probe(entry), lower, upper))
    return lower < upper ? lower : -1;
  for (int32_t i = 0, count = GetCount(); i < count; ++i) {
    ooListEntry other;
    if (!GetEntry(other, i)) continue;
    if (byKey ? CompareKeys(entry, other) == 0 : GetEntryID(entry) == GetEntryID(other)) return i;
  }
  return -1;
}

void ooList::PutEntry(const ooListEntry& entry) {
  const int32_t found = FindEntry(entry);
  if (found >= 0)
    ReplaceEntry(entry, GetEntrySize(), found);
  else
    InsertEntry(entry, GetEntrySize(), FindInsertIndexForEntry(entry));
}

// ---- finding ----------------------------------------------------------------------------------------

// The walks read the records and the loaded elements directly: an entry's
// ID is its element's when loaded, else the record's.
int32_t ooList::IndexOfID(int32_t objectId) {
  StGlobalLock lock;
  const int32_t count = GetCount();
  const uint8_t* block = count > 0 ? GetData() : nullptr;
  if (!block) return -1;
  const int32_t size = GetEntrySize();
  mLoaded.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const CZuzPersistBase* element = mLoaded[size_t(i)].Get();
    if ((element ? element->GetObjectID() : GetLB32(block + i * size)) == objectId) return i;
  }
  return -1;
}

int32_t ooList::IndexOf(ooObj* object) {
  if (!object) return -1;
  if (object->GetObjectID() != 0) return IndexOfID(object->GetObjectID());
  StGlobalLock lock;
  const int32_t count = GetCount();
  if (count <= 0 || !GetData()) return -1;
  mLoaded.resize(size_t(count));
  const auto* wanted = static_cast<CZuzPersistBase*>(object);
  for (int32_t i = 0; i < count; ++i)
    if (mLoaded[size_t(i)].Get() == wanted) return i;
  return -1;
}

bool ooList::Contains(ooObj* object) { return IndexOf(object) != -1; }

// ---- adding and removing ------------------------------------------------------------------------------

void ooList::InsertAt(ooObj* object, int32_t index, bool) {
  if (!object || !object->IsInstanceOf(mObjectClassId)) return;
  if (mUnique && IndexOf(object) >= 0) return;
  ooListEntry entry;
  if (!MakeEntry(object, entry)) return;
  if (!InsertEntry(entry, GetEntrySize(), index)) return;
  Listen(object);
  NotifyItem(kMessageListItemAdded, object);
}

void ooList::Add(ooObj* object, bool addToDatabase) {
  if (!object) return;
  ooList::InsertAt(object, FindInsertIndex(object), addToDatabase);
}

bool ooList::Remove(ooObj* object, bool) {
  if (!object) return false;
  TZuzSwizzler<CZuzPersistBase> keep(object);
  const int32_t index = IndexOf(object);
  if (index < 0 || !RemoveAt(index)) return false;
  StopListening(object);
  NotifyItem(kMessageListItemRemoved, object);
  return true;
}

void ooList::RemoveAll() {
  UnloadAll(true);
  for (int32_t i = 0, count = GetCount(); i < count; ++i) {
    ooObj* element = GetObjectAt(i);
    if (!element) {
      NotifyItem(kMessageListItemRemoved, nullptr);
      continue;
    }
    TZuzSwizzler<CZuzPersistBase> keep(element);
    StopListening(element);
    NotifyItem(kMessageListItemRemoved, element);
    UnloadEntry(i);
  }
  StoreEntries({});
  MakeDirty(kMessageListItemRemoved);
}

void ooList::ReplaceAt(ooObj* object, int32_t index) {
  if (!object || !object->IsInstanceOf(mObjectClassId)) return;
  ooListEntry entry;
  if (!MakeEntry(object, entry)) return;
  if (index >= 0 && index < GetCount()) StopListening(GetObjectAt(index));
  Listen(object);
  ReplaceEntry(entry, GetEntrySize(), index);
}

void ooList::Replace(ooObj* newObject, ooObj* oldObject) {
  if (!newObject || !newObject->IsInstanceOf(mObjectClassId)) return;
  const int32_t index = IndexOf(oldObject);
  if (index < 0) return;
  UnloadAll(true);
  StopListening(oldObject);
  Listen(newObject);
  ReplaceAt(newObject, index);
}

void ooList::Put(ooObj* object) {
  if (!object || !object->IsInstanceOf(mObjectClassId)) return;
  ooListEntry entry;
  if (MakeEntry(object, entry)) PutEntry(entry);
}

bool ooList::MoveTo(ooObj* object, int32_t index) {
  if (mListClassId != kListUnsorted || index < 0 || index >= GetCount()) return false;
  const int32_t at = IndexOf(object);
  if (at < 0 || at == index) return false;
  UnloadAll(true);
  ooListEntry entry;
  if (!GetEntry(entry, at)) return false;
  RemoveAt(at);
  InsertEntry(entry, GetEntrySize(), index);
  return true;
}

// ---- settings ------------------------------------------------------------------------------------------

void ooList::SetObjectClassId(int32_t classId) { mObjectClassId = classId; }

void ooList::SetListClassId(int32_t kind) {
  if (GetCount() > 0 && !(mListClassId == kListByObjectID && kind == kListUnsorted)) return;
  mListClassId = kind;
  MakeDirty(kooListClassIdId);
}

int32_t ooList::GetListClassId() { return mListClassId; }

void ooList::SetListTag(uint32_t memberId) {
  mListTag = int32_t(memberId);
  MakeDirty(kooListTagId);
}

uint32_t ooList::GetListTag() { return uint32_t(mListTag); }

// ---- overrides -------------------------------------------------------------------------------------------

void ooList::WriteObject(CZuzStream& stream) {
  UnloadAll(true);
  ooBlob::WriteObject(stream);
}

void ooList::OnRemove() { RemoveAll(); }

void ooList::DeleteContents() {
  for (int32_t i = 0, count = GetCount(); i < count; ++i)
    if (ooObj* element = GetObjectAt(i)) element->DeleteContents();
  RemoveAll();
}

bool ooList::PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) {
  if (GetLoadedData()) UnloadAll(false);
  return ooBlob::PurgeIfUnused(holder, continueFlag);
}

bool ooList::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  if (uint32_t(message) != uint32_t(mListTag)) return LResponder::Respond(message, notifier, value1, value2);
  auto* element = dynamic_cast<ooObj*>(notifier);
  if (!element) return true;
  const int32_t index = IndexOf(element);
  if (index < 0) return true;
  // When the fresh entry cannot be made the old one stays where it is.
  ooListEntry fresh;
  if (!MakeEntry(element, fresh)) return true;
  if (RefreshInPlace(index, fresh)) return true;
  RemoveAt(index);
  InsertEntry(fresh, GetEntrySize(), FindInsertIndexForEntry(fresh));
  return true;
}

// ---- ooFlatList ------------------------------------------------------------------------------------------

ooClassRegistration ooFlatList::sClass(kooFlatListClassId, kooListClassId, "ooFlatList", "Flat List",
                                       ooFlatList::New);

CZuzRecordMember* ooFlatList::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return sClass.Finish(ooList::InitMetaClass(ooChainMembers(nullptr, members), classId), classId);
}

void ooFlatList::Register() { sClass.table = InitMetaClass(nullptr, kooFlatListClassId); }

void ooFlatList::Withdraw() { sClass.Withdraw(); }

void ooFlatList::New(CZuzSwizzlerBase& result) { result.AssignObject(new ooFlatList()); }

uint32_t ooFlatList::GetClassID() const { return kooFlatListClassId; }

CZuzRecordMember* ooFlatList::GetMetaClass() const { return sClass.table; }

bool ooFlatList::IsInstanceOf(int32_t classId) {
  return classId == kooFlatListClassId || ooList::IsInstanceOf(classId);
}

// ---- ooOrderedList ----------------------------------------------------------------------------------------

ooClassRegistration ooOrderedList::sClass(kooOrderedListClassId, kooFlatListClassId, "ooOrderedList", "List",
                                          ooOrderedList::New);

CZuzRecordMember* ooOrderedList::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return sClass.Finish(ooFlatList::InitMetaClass(ooChainMembers(nullptr, members), classId), classId);
}

void ooOrderedList::Register() { sClass.table = InitMetaClass(nullptr, kooOrderedListClassId); }

void ooOrderedList::Withdraw() { sClass.Withdraw(); }

void ooOrderedList::New(CZuzSwizzlerBase& result) { result.AssignObject(new ooOrderedList()); }

uint32_t ooOrderedList::GetClassID() const { return kooOrderedListClassId; }

CZuzRecordMember* ooOrderedList::GetMetaClass() const { return sClass.table; }

bool ooOrderedList::IsInstanceOf(int32_t classId) {
  return classId == kooOrderedListClassId || ooFlatList::IsInstanceOf(classId);
}

void ooOrderedList::Add(ooObj* object, bool addToDatabase) {
  if (!object || !object->IsInstanceOf(mObjectClassId)) return;
  object->SetParent(this);
  if (addToDatabase) ooObj::InsertIntoDatabase(GetDatabase(), object);
  ooList::Add(object, true);
}

void ooOrderedList::InsertAt(ooObj* object, int32_t index, bool addToDatabase) {
  if (!object || !object->IsInstanceOf(mObjectClassId)) return;
  object->SetParent(this);
  if (addToDatabase) ooObj::InsertIntoDatabase(GetDatabase(), object);
  ooList::InsertAt(object, index, true);
}

bool ooOrderedList::Remove(ooObj* object, bool deleteIt) {
  TZuzSwizzler<CZuzPersistBase> keep(object);
  if (!ooList::Remove(object, deleteIt)) return false;
  if (deleteIt) object->DropReferences();
  object->SetParent(nullptr);
  if (deleteIt) object->MoveToTrash();
  return true;
}

void ooOrderedList::RemoveAll() {
  for (int32_t i = 0, count = GetCount(); i < count; ++i) {
    if (ooObj* element = GetObjectAt(i)) {
      element->DropReferences();
      element->SetParent(nullptr);
      element->MoveToTrash();
    }
  }
  ooList::RemoveAll();
}

void ooOrderedList::ReplaceAt(ooObj* object, int32_t index) {
  if (object && object->IsInstanceOf(mObjectClassId)) {
    TZuzSwizzler<CZuzPersistBase> keep(object);
    ooList::Remove(object, true);
    if (ooObj* previous = (index >= 0 && index < GetCount()) ? GetObjectAt(index) : nullptr) {
      previous->SetParent(nullptr);
      previous->MoveToTrash();
    }
    object->SetParent(this);
    ooObj::InsertIntoDatabase(GetDatabase(), object);
  }
  ooList::ReplaceAt(object, index);
}

void ooOrderedList::Replace(ooObj* newObject, ooObj* oldObject) {
  if (!newObject || !newObject->IsInstanceOf(mObjectClassId)) return;
  const int32_t index = IndexOf(oldObject);
  if (index < 0) return;
  Remove(oldObject, false);
  InsertAt(newObject, index, true);
}

ooObj* ooOrderedList::CreateChild(int32_t classId) {
  if (mPaste == 0) return nullptr;
  CZuzMetaClassBase* meta;
  {
    StGlobalLock lock;
    meta = CZuzMetaClassBase::GetByID(uint32_t(classId));
  }
  if (!meta->IsKindOf(uint32_t(mObjectClassId))) return nullptr;
  ooObj* parent = GetParent();
  if (!parent || !parent->CanAddChild(this, classId)) return nullptr;
  TZuzSwizzler<CZuzPersistBase> made;
  {
    StGlobalLock lock;
    CZuzMetaClassBase::CreateObject(meta, made);
  }
  auto* child = dynamic_cast<ooObj*>(made.Get());
  if (!child) return nullptr;
  child->InitNew();
  Add(child, true);
  return ooObjectHolder::Hold(child);
}

void ooOrderedList::AddToDatabase(CZuzDatabaseBase& database) {
  for (int32_t i = 0, count = GetCount(); i < count; ++i)
    if (ooObj* element = GetObjectAt(i)) ooObj::InsertIntoDatabase(&database, element);
  ooFlatList::AddToDatabase(database);
}

bool ooOrderedList::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id == kooListItemId || ooFlatList::CanModify(entry, id);
}

void ooOrderedList::AddPropertyEntry(CPropertyEntry* group) {
  ooFlatList::AddPropertyEntry(group);
  if (!group) return;
  for (int32_t i = 0, count = GetCount(); i < count; ++i)
    if (ooObj* element = GetObjectAt(i))
      group->AddEntry(element, kooListItemId,
                      element->IsInstanceOf(kooFlatListClassId) ? PropertyKind("list") : PropertyKind("obj "),
                      false);
}

bool ooOrderedList::GetPropertyName(uint32_t id, MString& name) const {
  if (id == kooListItemId) {
    name = u"Item";
    return true;
  }
  return ooFlatList::GetPropertyName(id, name);
}

// ---- ooReferenceList ----------------------------------------------------------------------------------------

ooClassRegistration ooReferenceList::sClass(kooReferenceListClassId, kooFlatListClassId, "ooReferenceList",
                                            "Reference List", ooReferenceList::New);

CZuzRecordMember* ooReferenceList::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return sClass.Finish(ooFlatList::InitMetaClass(ooChainMembers(nullptr, members), classId), classId);
}

void ooReferenceList::Register() { sClass.table = InitMetaClass(nullptr, kooReferenceListClassId); }

void ooReferenceList::Withdraw() { sClass.Withdraw(); }

void ooReferenceList::New(CZuzSwizzlerBase& result) { result.AssignObject(new ooReferenceList()); }

uint32_t ooReferenceList::GetClassID() const { return kooReferenceListClassId; }

CZuzRecordMember* ooReferenceList::GetMetaClass() const { return sClass.table; }

bool ooReferenceList::IsInstanceOf(int32_t classId) {
  return classId == kooReferenceListClassId || ooFlatList::IsInstanceOf(classId);
}

void ooReferenceList::AddReference(ooObj* object) {
  if (!object) return;
  object->AddDependent(this);
  ooList::Add(object, true);
}

void ooReferenceList::InsertReference(ooObj* object, int32_t index) {
  if (!object) return;
  object->AddDependent(this);
  ooList::InsertAt(object, index, true);
}

bool ooReferenceList::RemoveReference(ooObj* object, bool) {
  TZuzSwizzler<CZuzPersistBase> keep(object);
  if (!ooList::Remove(object, true)) return false;
  object->RemoveDependent(this);
  return true;
}

void ooReferenceList::RemoveAll() {
  for (int32_t i = 0, count = GetCount(); i < count; ++i)
    if (ooObj* element = GetObjectAt(i)) element->RemoveDependent(this);
  ooList::RemoveAll();
}

void ooReferenceList::ReplaceAt(ooObj* object, int32_t index) {
  if (ooObj* previous = (index >= 0 && index < GetCount()) ? GetObjectAt(index) : nullptr)
    previous->RemoveDependent(this);
  if (object) object->AddDependent(this);
  ooList::ReplaceAt(object, index);
}

void ooReferenceList::OnDependencyRemoved(ooObj* object) { RemoveReference(object, true); }

void ooReferenceList::OnDependencyTrashed(ooObj* object) { RemoveReference(object, true); }

bool ooReferenceList::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id == kooListItemId || ooFlatList::CanModify(entry, id);
}

void ooReferenceList::AddPropertyEntry(CPropertyEntry* group) {
  ooFlatList::AddPropertyEntry(group);
  if (!group) return;
  for (int32_t i = 0, count = GetCount(); i < count; ++i)
    if (ooObj* element = GetObjectAt(i)) group->AddEntry(element, kooListItemId, PropertyKind("ref "), false);
}

bool ooReferenceList::GetPropertyName(uint32_t id, MString& name) const {
  if (id == kooListItemId) {
    name = u"Item";
    return true;
  }
  return ooFlatList::GetPropertyName(id, name);
}
