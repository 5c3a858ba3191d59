// The object-ID index, the object-ID list and the swizzled ID index.
#include "ZuzIDIndex.h"

#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzFormat.h"
#include "ZuzInode.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzNodeHook.h"
#include "ZuzRecordMember.h"
#include "ZuzStream.h"
#include "ZuzTypeKey.h"
#include "ZuzTypeMember.h"
#include "lowlevel/ByteOrder.h"

#include <algorithm>

namespace {

// The tables and holders are at file scope because RegisterNode gives the metaclass the address of
// its table pointer, which must stay valid for as long as the class is registered. Each Unregister
// resets only its own class's holder.
CZuzRecordMember* gIDIndexTable = nullptr;
CZuzRecordMember* gIDListTable = nullptr;
CZuzRecordMember* gSwizzledTable = nullptr;
CZuzMetaClassHolder gIDIndexMeta;
CZuzMetaClassHolder gIDListMeta;
CZuzMetaClassHolder gSwizzledMeta;

// The mark of an entry on the stream, as wide as the format's marks.
const CZuzMarkMember& EntryMark() {
  static const CZuzMarkMember member(0, kZuzMarkTag, "Mark");
  return member;
}

// Formats before 600 put an entry's mark ahead of its ID, later ones put the ID first. A null
// format counts as the later order.
bool IsOldOrder(const CZuzFormat* format) { return format && format->GetVersion() < kZuzFormatVersion600; }

// The result arrives as an untyped pointer but must be a swizzler, which takes the newly made key.
void AnswerIDKey(void* result, int32_t id) {
  static_cast<CZuzSwizzlerBase*>(result)->AssignObject(new CZuzIDKey(id));
}

void RateForIDs(void* result, void* key) {
  ZuzSetRating(result, ZuzRateKeyForOrder(static_cast<CZuzKeyBase*>(key), CZuzTagList::GetDefaultTag()));
}

// What `a` points to depends on the reason: a key for key parts, a persistent object for a new
// key, and an index entry otherwise. The entry case takes the ID from the entry itself, so no
// object has to be loaded to build its key. A null `a` leaves the result as it was, except for key
// parts, where it is passed on unchecked.
void IDIndexHook(void* result, uint32_t reason, void* a, void*, void*) {
  if (!result) return;
  if (reason == kZuzReasonKeyParts)
    RateForIDs(result, a);
  else if (reason == kZuzReasonNewKey && a)
    AnswerIDKey(result, static_cast<CZuzPersistBase*>(a)->GetObjectID());
  else if (a)
    AnswerIDKey(result, static_cast<CZuzIndirectEntry*>(a)->GetID());
}

// Serves both the ID list and the swizzled index. Unlike IDIndexHook it has no entry case: for any
// other reason the result stays untouched.
void IDListHook(void* result, uint32_t reason, void* a, void*, void*) {
  if (!result) return;
  if (reason == kZuzReasonKeyParts)
    RateForIDs(result, a);
  else if (reason == kZuzReasonNewKey && a)
    AnswerIDKey(result, static_cast<CZuzPersistBase*>(a)->GetObjectID());
}

template <typename Node>
void MakeNode(CZuzSwizzlerBase& result) {
  result.AssignObject(new Node());
}

// Describes the entry array to the record code by its byte offset in the node, its capacity and
// the members of one entry.
template <typename Node, typename Entry>
void BuildTable(uint32_t classID, CZuzRecordMember* entry) {
  auto* list = new TZuzListMember<Entry>(Node::EntriesOffset(), CZuzCollection::kEntryListTag, "Entry",
                                         CZuzNode::kMaxEntries, entry);
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(CZuzNode::MakeNodeMembers(list, nullptr), nullptr),
                             classID);
}

// True when the class was registered now (its table is then to be built).
template <typename Node>
bool RegisterNode(CZuzMetaClassHolder& holder, CZuzRecordMember*& table, const char* name,
                  ZuzCreateHookProc hook) {
  // A second registration stops here, so the caller does not build the member table twice.
  if (CZuzMetaClassBase::IsRegistered(Node::kClassID)) return false;
  holder.Set(new CZuzMetaClassATL(Node::kClassID, kZuzPersistClassID, name, &table, MakeNode<Node>, hook,
                                  nullptr, false));
  return true;
}

}  // namespace

template <typename Entry>
int32_t TZuzIDNode<Entry>::EntriesOffset() {
  return ZUZ_FIELD_OFFSET(TZuzIDNode<Entry>, m_entries);
}

// The template's EntriesOffset is defined in this source file, so other sources can link only
// against the entry types instantiated here. A new entry type needs its own line.
template class TZuzIDNode<EZuzIDIndexEntry>;
template class TZuzIDNode<EZuzEntryIndirect>;
template class TZuzIDNode<EZuzEntrySwizzled>;
template class TZuzIDNode<EZuzIDTypeEntry>;

// ---- leaves owning their objects: the persistent object ----------------------------------------------

template <typename Entry>
TZuzOwningIDNode<Entry>::~TZuzOwningIDNode() {
  // Objects can outlive the leaf when others still refer to them, so their parent pointer must not
  // be left dangling. One that already names another parent is left alone, and all slots are
  // checked, not just those in use.
  for (Entry& entry : m_entries)
    if (entry.pointer && entry.pointer->GetParent() == this) entry.pointer->SetParent(nullptr);
}

// With `deep` the objects are stored before the leaf's own record, because that record contains
// their marks: a mark assigned while storing an object would otherwise be missing from it. The
// result is true if an object or the leaf itself reported a store; a busy leaf does nothing.
template <typename Entry>
bool TZuzOwningIDNode<Entry>::Store(CZuzStream& stream, bool force, bool move, bool deep) {
  if (this->IsBusy()) return false;
  bool result = false;
  for (int32_t i = 0; deep && i < m_count; ++i) {
    const typename Entry::Focus focus(m_entries[i]);
    if (m_entries[i].StoreObject(this, stream, force, move, deep)) result = true;
  }
  if (CZuzPersistBase::Store(stream, force, move, deep)) result = true;
  return result;
}

// The index is checked against the capacity, not the count, so a slot past the entries in use can
// be released too. Either way the slot loses its pointer but keeps its ID.
template <typename Entry>
bool TZuzOwningIDNode<Entry>::ReleaseEntry(int32_t index) {
  if (index < 0 || index >= CZuzNode::kMaxEntries || !m_entries[index].pointer) return false;
  Entry& entry = m_entries[index];
  // True when entry and leaf agree: a stored leaf with a marked entry, or an unstored leaf with an
  // unmarked one. A stored leaf whose entry has mark 0 gives false, and so does an unstored leaf
  // whose entry has a mark.
  const bool went = (entry.mark != 0) == this->IsStored();
  if (went)
    entry.mark = 0;
  else if (entry.pointer->GetParent() == this)
    // It stays in the database: it must not name a node that may go.
    entry.pointer->SetParent(this->GetDatabase());
  entry.pointer.Clear();
  return went;
}

template <typename Entry>
void TZuzOwningIDNode<Entry>::AddToDatabase(CZuzDatabaseBase& database) {
  // The leaf joins the database before its objects do, as they are added with it as their owner.
  // RemoveFromDatabase runs the other way round: objects first, leaf last.
  CZuzNode::AddToDatabase(database);
  for (int32_t i = 0; i < m_count; ++i) m_entries[i].AddObject(this, database);
}

template <typename Entry>
void TZuzOwningIDNode<Entry>::RemoveFromDatabase(CZuzDatabaseBase& database) {
  for (int32_t i = 0; i < m_count; ++i) {
    const typename Entry::Focus focus(m_entries[i]);
    m_entries[i].RemoveObject(this, database);
  }
  CZuzNode::RemoveFromDatabase(database);
}

template <typename Entry>
bool TZuzOwningIDNode<Entry>::Revert(CZuzDatabaseBase* database) {
  // The entries are read back in place: the guides' copies of them go.
  CZuzInode::ForgetAllGuides();
  // All slots are released, not just the first m_count, since the record read back may have a
  // different count.
  for (Entry& entry : m_entries) entry.Release();
  return CZuzNode::Revert(database);
}

// The entries are relocated before the leaf itself. If any of them changed, the leaf is marked
// dirty so that its record gets stored with the new values.
template <typename Entry>
uint32_t TZuzOwningIDNode<Entry>::ChangeFormat(const CZuzFormat* oldFormat, const CZuzFormat* newFormat) {
  bool changed = false;
  for (int32_t i = 0; i < m_count; ++i) {
    const typename Entry::Focus focus(m_entries[i]);
    if (m_entries[i].Relocate(this, oldFormat, newFormat)) changed = true;
  }
  const uint32_t moved = CZuzNode::ChangeFormat(oldFormat, newFormat);
  if (changed) this->SetDirty(kZuzChanged, nullptr);
  return moved;
}

// An object's reference number is its position in the leaf, or -1 when it is not here. The null
// test matters because a null child would otherwise match the first entry whose object is not
// loaded.
template <typename Entry>
int32_t TZuzOwningIDNode<Entry>::GetRootRefOf(CZuzParent* child) {
  for (int32_t i = 0; i < m_count; ++i)
    if (child && m_entries[i].pointer.Get() == child) return i;
  return -1;
}

// Purges the entries round-robin, starting where the last unfinished purge stopped, so that the
// low entries do not bear the whole cost. With 5 entries and the cursor at 3 the order is 3, 4, 0,
// 1, 2.
template <typename Entry>
bool TZuzOwningIDNode<Entry>::PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) {
  if (this->IsBusy()) return false;
  const int32_t count = m_count;
  const int32_t cursor = this->GetPurgeCursor();
  // Entries may have been removed since the cursor was set, so a cursor at or past the count
  // starts over at 0. With no entries both loops are skipped and the modulo by `count` is never
  // reached.
  const int32_t start = count > 0 && cursor < count ? cursor : 0;
  bool allDropped = true;
  // The objects lie anywhere in memory and a purge comes back to them long
  // after they were last used: asking for several ahead lets their loads
  // overlap instead of waiting on each in turn.
  constexpr int32_t kAhead = 4;
  for (int32_t k = 0; k < std::min(kAhead, count); ++k)
    __builtin_prefetch(m_entries[(start + k) % count].pointer.Get());
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = (start + k) % count;
    Entry& entry = m_entries[i];
    // Keeps the prefetch four entries ahead of the walk. With 32 entries and a start of 30, the
    // loop above asks for 30, 31, 0 and 1, and the first step here asks for 2.
    if (k + kAhead < count) __builtin_prefetch(m_entries[(start + k + kAhead) % count].pointer.Get());
    bool dropped;
    {
      // The inner block ends the guard before the walk goes on, so no entry's guard is still
      // active when the leaf itself is purged below.
      CZuzObjectGuard guard(entry.pointer.Get(), 2);
      dropped = entry.Purge(continueFlag);
    }
    if (!dropped) allDropped = false;
    // Once the goal is met the walk stops, dropped or not: the entries
    // after this one would only be asked and kept.
    if (!continueFlag) {
      // The next purge begins with this same entry.
      this->SetPurgeCursor(uint8_t(i));
      return false;
    }
  }
  this->SetPurgeCursor(uint8_t(start));
  // The leaf may go only after a full round in which every entry reported its object dropped, and
  // only at a purge level above 0.
  if (!allDropped || CZuzRecyclable::GetPurgeLevel() <= 0) return false;
  return CZuzPersistBase::PurgeIfUnused(holder, continueFlag);
}

// ---- leaves owning their objects: the node interface -------------------------------------------------------

template <typename Entry>
void TZuzOwningIDNode<Entry>::GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) {
  // Keeps a reference to the leaf during the call, because clearing `out` or loading the object
  // could otherwise give up the last one. Callers of GetHeldEntryObject must hold the leaf
  // themselves.
  const TZuzSwizzler<CZuzPersistBase> self(this);
  TZuzOwningIDNode::GetHeldEntryObject(out, index);
}

template <typename Entry>
void TZuzOwningIDNode<Entry>::GetHeldEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) {
  // Cleared first, so an index out of range yields null rather than the caller's old object.
  out.Clear();
  if (index < 0 || index >= m_count) return;
  const typename Entry::Focus focus(m_entries[index]);
  CZuzObjectGuard guard(nullptr, 2);
  m_entries[index].LoadObject(out, this, &guard);
}

// Never loads: null means a bad index or an object that is not in memory.
template <typename Entry>
CZuzPersistBase* TZuzOwningIDNode<Entry>::GetLoadedEntryObject(int32_t index) {
  return index >= 0 && index < m_count ? m_entries[index].pointer.Get() : nullptr;
}

template <typename Entry>
bool TZuzOwningIDNode<Entry>::DropUnusedEntryObject(int32_t index) {
  if (index < 0 || index >= m_count || this->IsBusy()) return false;
  Entry& entry = m_entries[index];
  // An entry without a mark holds an object not yet stored: it stays.
  if (!entry.pointer || entry.mark == 0) return false;
  bool goOn = true;
  // The entry's own pointer is passed as the holder, so a successful purge empties the slot, which
  // the next line tests. The flag is local, as only this one object is concerned.
  entry.pointer->PurgeIfUnused(entry.pointer, goOn);
  return entry.pointer.IsNull();
}

// The key argument is really the object to copy and must not be null. The entry receives a fresh
// copy, so the source object stays independent of this leaf.
template <typename Entry>
void TZuzOwningIDNode<Entry>::SetEntryWithKey(int32_t index, void*, void* keyArgument) {
  auto* source = static_cast<CZuzPersistBase*>(keyArgument);
  TZuzSwizzler<CZuzPersistBase> copy;
  source->CreateLike(copy, nullptr);
  ZuzFailNil(copy.Get());
  copy->CopyFrom(*source);
  copy->SetParent(this);
  if (this->IsStored())
    if (CZuzDatabaseBase* database = this->GetDatabase()) {
      copy->AddToDatabase(*database);
      // Set again so that the leaf is the parent whatever AddToDatabase did to it.
      copy->SetParent(this);
    }
  m_entries[index].SetObject(copy.Get());
}

template <typename Entry>
void TZuzOwningIDNode<Entry>::InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object) {
  if (!object) return;
  // Only a stored leaf brings the object into a database, and only if the object is not stored
  // already. An unstored leaf leaves that to AddToDatabase, which adds its objects along with it.
  if (this->IsStored() && !object->IsStored())
    if (CZuzDatabaseBase* database = CZuzCollection::TargetDatabase(index, this)) {
      object->SetParent(this);
      object->AddToDatabase(*database);
      object->SetParent(this);
    }
  Entry entry;
  entry.SetObject(object);
  this->InsertAt(index, position, &entry, nullptr);
}

template <typename Entry>
void TZuzOwningIDNode<Entry>::SetEntry(int32_t index, void* source) {
  if (index < 0 || index >= CZuzNode::kMaxEntries || !source) ZuzThrowError(kZuzErrLimit);
  auto& from = *static_cast<Entry*>(source);
  Entry& entry = m_entries[index];
  // Moving an entry onto itself could lose its object, so it is left alone.
  if (&from == &entry) return;
  entry.SetID(from.GetID());
  entry.mark = from.mark;
  entry.CopyExtra(from);
  entry.pointer = std::move(from.pointer);
  // The pointer has been moved out of the source, and the object now names this leaf as its
  // parent. The exception is a stored leaf whose entry has mark 0: there the object's parent is
  // left unchanged.
  if (entry.pointer && (!this->IsStored() || entry.mark != 0)) entry.pointer->SetParent(this);
}

template class TZuzOwningIDNode<EZuzIDIndexEntry>;
template class TZuzOwningIDNode<EZuzIDTypeEntry>;

// ---- the object-ID index: its own record -----------------------------------------------------------------

void CZuzIDIndex::WriteObject(CZuzStream& stream) {
  WriteFlagWord(stream);
  if (CZuzMember* version = GetMembers()->FindMember(kZuzVersionTag)) version->Write(this, stream);
  stream.WriteShort(m_count, kEntryCountTag);
  const bool oldOrder = IsOldOrder(stream.GetWriteFormat());
  const CZuzMarkMember& markMember = EntryMark();
  for (int32_t i = 0; i < m_count; ++i) {
    EZuzIDIndexEntry& entry = m_entries[i];
    if (oldOrder) markMember.Write(&entry.mark, stream);
    stream.WriteID(entry.GetID(), kZuzIDTag);
    if (!oldOrder) markMember.Write(&entry.mark, stream);
  }
}

void CZuzIDIndex::ReadObject(CZuzStream& stream) {
  ReadFlagWord(stream);
  if (CZuzMember* version = GetMembers()->FindMember(kZuzVersionTag)) version->Read(this, stream, this);
  const int16_t count = stream.ReadShort(kEntryCountTag);
  // The entries go into a fixed array, so a count of -1 or 33 is refused before anything is read
  // into it.
  if (count < 0 || count > kMaxEntries) ZuzThrowError(kZuzErrNotDatabase);
  const bool oldOrder = IsOldOrder(stream.GetReadFormat());
  if (stream.IsContainer()) {
    ReadEntriesAtOnce(stream, count, oldOrder);
  } else {
    const CZuzMarkMember& markMember = EntryMark();
    for (int32_t i = 0; i < count; ++i) {
      EZuzIDIndexEntry& entry = m_entries[i];
      // The slot is about to get another ID and mark, so an object left from its earlier use would
      // no longer match.
      entry.pointer.Clear();
      if (oldOrder) markMember.Read(&entry.mark, stream, nullptr);
      entry.SetID(stream.ReadID(kZuzIDTag));
      if (!oldOrder) markMember.Read(&entry.mark, stream, nullptr);
    }
  }
  // Set last, so that a read that throws midway does not count entries it never filled.
  SetCountField(count);
}

// A container stream holds each entry as its ID (4 bytes) and its mark (4
// bytes, then 4 zero bytes when the format's marks are wider), numbers most
// significant byte first: the entries come in one transfer and are decoded
// here rather than field by field through the stream (a leaf is read for
// every 32 objects a walk visits).
void CZuzIDIndex::ReadEntriesAtOnce(CZuzStream& stream, int32_t count, bool oldOrder) {
  const CZuzFormat* format = stream.GetReadFormat();
  const uint32_t markSize = format && format->GetMarkSize() > 4 ? 8 : 4;
  const uint32_t entrySize = 4 + markSize;
  // Sized for the wider layout: 32 entries of 4 + 8 bytes fill all 384 bytes, while 4-byte marks
  // use 256. The caller must have checked the count already.
  uint8_t bytes[kMaxEntries * 12];
  stream.ReadChunk(bytes, uint32_t(count) * entrySize);
  // With 8-byte marks the old order has the mark at 0 and the ID at 8; the new order has the ID at
  // 0 and the mark at 4. Only the first four bytes of a mark are decoded.
  const uint32_t idAt = oldOrder ? markSize : 0;
  const uint32_t markAt = oldOrder ? 0 : 4;
  for (int32_t i = 0; i < count; ++i) {
    EZuzIDIndexEntry& entry = m_entries[i];
    const uint8_t* stored = bytes + uint32_t(i) * entrySize;
    entry.pointer.Clear();
    entry.SetID(int32_t(lowlevel::LoadBE32(stored + idAt)));
    entry.mark = lowlevel::LoadBE32(stored + markAt);
  }
}

// The IDs must rise strictly: 5, 9, 12 passes and 5, 9, 9 fails. A leaf with no entry or just one
// passes.
bool CZuzIDIndex::HasRisingIDs() const {
  for (int32_t i = 1; i < m_count; ++i)
    if (m_entries[i].GetID() <= m_entries[i - 1].GetID()) return false;
  return true;
}

void CZuzIDIndex::Register() {
  if (RegisterNode<CZuzIDIndex>(gIDIndexMeta, gIDIndexTable, "CZuzIDIndex", IDIndexHook))
    BuildTable<CZuzIDIndex, EZuzIDIndexEntry>(kClassID, EZuzIDIndexEntry::InitClass());
}

void CZuzIDIndex::Unregister() { gIDIndexMeta.Reset(); }

// ---- the object-ID list ---------------------------------------------------------------------------------

void CZuzIDList::GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) {
  out.Clear();
  if (index >= 0 && index < m_count) m_entries[index].FindObject(out, this);
}

// Only the object's ID goes into the list. Its parent and its database are not touched, unlike in
// an owning leaf.
void CZuzIDList::InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object) {
  if (!object) return;
  EZuzEntryIndirect entry;
  entry.SetObjectID(object);
  InsertAt(index, position, &entry, nullptr);
}

void CZuzIDList::SetEntry(int32_t index, void* source) {
  if (index < 0 || index >= kMaxEntries || !source) ZuzThrowError(kZuzErrLimit);
  m_entries[index].CopyKey(*static_cast<CZuzNodeEntry*>(source));
}

void CZuzIDList::Register() {
  if (RegisterNode<CZuzIDList>(gIDListMeta, gIDListTable, "CZuzIDList", IDListHook))
    BuildTable<CZuzIDList, EZuzEntryIndirect>(kClassID, CZuzIndirectEntry::InitClass(nullptr));
}

void CZuzIDList::Unregister() { gIDListMeta.Reset(); }

// ---- the swizzled ID index ---------------------------------------------------------------------------------

bool CZuzIDSwizzledIndex::PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) {
  if (IsBusy()) return false;
  for (int32_t i = 0; i < m_count; ++i) {
    CZuzObjectGuard guard(m_entries[i].pointer.Get(), 2);
    m_entries[i].pointer.Clear();
  }
  return CZuzPersistBase::PurgeIfUnused(holder, continueFlag);
}

// Gives up the reference but always answers false, as this index does not own its objects. The ID
// stays in the slot.
bool CZuzIDSwizzledIndex::ReleaseEntry(int32_t index) {
  if (index >= 0 && index < kMaxEntries) m_entries[index].pointer.Clear();
  return false;
}

void CZuzIDSwizzledIndex::GetEntryObject(TZuzSwizzler<CZuzPersistBase>& out, int32_t index) {
  out.Clear();
  if (index < 0 || index >= m_count) return;
  CZuzObjectGuard guard(nullptr, 2);
  m_entries[index].GetObject(out, this, &guard);
}

CZuzPersistBase* CZuzIDSwizzledIndex::GetLoadedEntryObject(int32_t index) {
  return index >= 0 && index < m_count ? m_entries[index].pointer.Get() : nullptr;
}

// Keeps the pointer beside the ID, so the object is at hand until a purge clears it. The object's
// parent is left as it is.
void CZuzIDSwizzledIndex::InsertObject(CZuzIndex& index, int32_t position, CZuzPersistBase* object) {
  if (!object) return;
  EZuzEntrySwizzled entry;
  entry.SetObjectID(object);
  entry.pointer = object;
  InsertAt(index, position, &entry, nullptr);
}

void CZuzIDSwizzledIndex::SetEntry(int32_t index, void* source) {
  if (index < 0 || index >= kMaxEntries || !source) ZuzThrowError(kZuzErrLimit);
  auto& from = *static_cast<EZuzEntrySwizzled*>(source);
  // Without this test, moving the pointer onto itself could lose it.
  if (&from == &m_entries[index]) return;
  m_entries[index].CopyKey(from);
  m_entries[index].pointer = std::move(from.pointer);
}

void CZuzIDSwizzledIndex::Register() {
  if (RegisterNode<CZuzIDSwizzledIndex>(gSwizzledMeta, gSwizzledTable, "CZuzIDSwizzledIndex", IDListHook))
    BuildTable<CZuzIDSwizzledIndex, EZuzEntrySwizzled>(kClassID, EZuzEntrySwizzled::InitClass());
}

void CZuzIDSwizzledIndex::Unregister() { gSwizzledMeta.Reset(); }
