// The blob index leaf.
#include "ZuzBlobIndex.h"

#include "ZuzConvert.h"
#include "ZuzFocus.h"
#include "ZuzMember.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzTagList.h"
#include "ZuzTypes.h"

#include <cstring>

// Keeps an index node whose entries pair an object ID with a blob, and looks after those blobs
// when the node is entered, moved, stored, reverted or purged. InsertObject fetches an object's
// bytes and hands them to InsertEntryValue, which builds a temporary entry for the base node's
// InsertAt. SetEntryWithKey copies an entry and SetEntry takes one over, so a caller must pick by
// whether the source may lose its blob. The file space of the blobs follows the node: taken after
// the base class has added the node, given back before the base class removes it.
CZuzBlobIndex::CZuzBlobIndex() {
  for (EZuzBlobEntry& entry : m_entries) entry.blob.SetOwner(this);
}

// The entries are destroyed after this body has run, so clearing the owner here keeps their blobs
// from naming a node that is already being torn down.
CZuzBlobIndex::~CZuzBlobIndex() {
  for (EZuzBlobEntry& entry : m_entries) entry.blob.SetOwner(nullptr);
}

uint32_t CZuzBlobIndex::GetClassID() const { return kZuzPersistClassID; }

bool CZuzBlobIndex::GetEntryValue(int32_t index, uint32_t tag, uint8_t type, void* out) {
  if (index < 0 || index >= m_count || !out) return false;
  EZuzBlobEntry& entry = m_entries[index];
  // The null tag is ruled out first, so an unset default tag can't match a request that names no
  // field.
  if (tag != kZuzNullTag && tag == CZuzTagList::GetDefaultTag()) {
    if (type == kZuzPointerType) {
      *static_cast<const uint8_t**>(out) = entry.blob.GetData(nullptr);
      return true;
    }
    // Hands out the address of the entry's own blob, not a copy, so changes made through it change
    // the node.
    if (type == kZuzBlobType) {
      *static_cast<CZuzBlobValue**>(out) = &entry.blob;
      return true;
    }
    return ZuzConvertValue(kZuzBlobType, &entry.blob, type, out);
  }
  if (tag != kZuzIDTag) return false;
  if (type == kZuzLongType || type == kZuzULongType) {
    std::memcpy(out, &entry.id, sizeof entry.id);
    return true;
  }
  return ZuzConvertValue(kZuzLongType, &entry.id, type, out);
}

void CZuzBlobIndex::GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) {
  // Cleared before the range check, so a bad index leaves `out` empty instead of holding its
  // former object.
  out.Clear();
  if (index < 0 || index >= m_count) return;
  CZuzDatabaseBase* database = ZuzGetCurrentDatabase();
  // The node's own database serves only when no current database is set.
  if (!database) database = GetDatabase();
  ZuzFindObject(out, database, ZuzGetCurrentClass(), m_entries[index].id, true);
}

void* CZuzBlobIndex::GetEntryAddress(int32_t index) {
  // The bound is the array's capacity, not m_count: with 3 entries in use, slot 3 still has an
  // address, though GetEntryValue refuses it.
  return index >= 0 && index < kMaxEntries ? &m_entries[index] : nullptr;
}

void CZuzBlobIndex::InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object) {
  if (!object) return;
  const uint32_t tag = CZuzTagList::GetDefaultTag();
  CZuzRecordMember* members = object->GetMembers();
  const CZuzMember* member = members ? members->FindMember(tag) : nullptr;
  CZuzBlobValue* blob = nullptr;
  if (!member || member->GetDataType() != kZuzBlobType || !member->GetValue(object, kZuzBlobType, &blob))
    blob = nullptr;
  const uint8_t* bytes = blob ? blob->GetData(nullptr) : nullptr;
  InsertEntryValue(index, position, object->GetObjectID(), bytes, true, bytes ? blob->GetLength() : 0);
}

void CZuzBlobIndex::InsertEntryValue(CZuzIndex& index, int32_t position, int32_t id, const void* bytes,
                                     bool copy, uint32_t length) {
  EZuzBlobEntry entry;
  entry.id = id;
  if (bytes && length != 0) {
    if (copy)
      entry.blob.SetDataCopy(bytes, length);
    else
      entry.blob.SetData(static_cast<uint8_t*>(const_cast<void*>(bytes)), length);
  }
  // The entry is local, so whatever the node keeps must be copied or adopted out of it before this
  // call returns.
  InsertAt(index, position, &entry, nullptr);
}

void CZuzBlobIndex::SetEntryWithKey(int32_t index, void* entry, void*) {
  auto& source = *static_cast<EZuzBlobEntry*>(entry);
  EZuzBlobEntry& target = m_entries[index];
  target.id = source.id;
  const uint8_t* bytes = source.blob.GetData(nullptr);
  if (bytes && source.blob.GetLength() != 0)
    target.blob.SetDataCopy(bytes, source.blob.GetLength());
  else
    target.blob.SetDataCopy(nullptr, 0);
}

void CZuzBlobIndex::SetEntry(int32_t index, void* entry) {
  auto& source = *static_cast<EZuzBlobEntry*>(entry);
  EZuzBlobEntry& target = m_entries[index];
  // An entry moved onto itself stays as it is; adopting a blob from itself is avoided.
  if (&source == &target) return;
  target.id = source.id;
  target.blob.Adopt(source.blob);
  // The block now belongs to this node.
  target.blob.SetOwner(this);
}

void CZuzBlobIndex::RemoveEntry(CZuzIndex& index, int32_t position) {
  if (position >= 0 && position < m_count) {
    CZuzBlobValue& blob = m_entries[position].blob;
    // File space is given back while the position still names this entry; after the base call it
    // may hold another one.
    if (CZuzDatabaseBase* database = GetDatabase(); database && blob.GetMark() != 0)
      blob.ReleaseFileSpace(database);
    blob.SetDataCopy(nullptr, 0);
  }
  CZuzNode::RemoveEntry(index, position);
}

void CZuzBlobIndex::AddToDatabase(CZuzDatabaseBase& database) {
  CZuzNode::AddToDatabase(database);
  for (int32_t i = 0; i < m_count; ++i) m_entries[i].blob.AllocateFileSpace(&database);
}

void CZuzBlobIndex::RemoveFromDatabase(CZuzDatabaseBase& database) {
  for (int32_t i = 0; i < m_count; ++i) m_entries[i].blob.ReleaseFileSpace(&database);
  CZuzNode::RemoveFromDatabase(database);
}

bool CZuzBlobIndex::Revert(CZuzDatabaseBase* database) {
  bool all = true;
  // Revert stands before `&& all` so that a failed blob doesn't stop the later ones from being
  // reverted.
  for (int32_t i = 0; i < m_count; ++i) all = m_entries[i].blob.Revert() && all;
  return CZuzNode::Revert(database) && all;
}

bool CZuzBlobIndex::PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) {
  if (IsBusy()) return false;
  bool everyOne = true;
  const int32_t count = m_count;
  // The cursor may lie past the end once entries have been removed, so it then restarts at 0.
  int32_t at = GetPurgeCursor() < count ? GetPurgeCursor() : 0;
  // Goes round once from the cursor: with 5 entries and the cursor at 3 it visits 3, 4, 0, 1, 2
  // and ends at 3 again. An empty node skips the loop, so the modulo never divides by zero.
  for (int32_t visited = 0; visited < count; ++visited, at = (at + 1) % count) {
    CZuzBlobValue& blob = m_entries[at].blob;
    if (!blob.Purge(continueFlag)) everyOne = false;
    if (!continueFlag) {
      // The next pass resumes at the entry where this one was stopped.
      SetPurgeCursor(uint16_t(at));
      return false;
    }
  }
  SetPurgeCursor(uint16_t(at));
  if (!everyOne || CZuzRecyclable::GetPurgeLevel() <= 0) return false;
  return CZuzPersistBase::PurgeIfUnused(holder, continueFlag);
}
