// The free list, its deferred frees, and the database's space operations.
#include "ZuzFreeSpace.h"

#include "ZuzConvert.h"
#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzMember.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {

CZuzRecordMember* gFreeListTable = nullptr;
CZuzMetaClassHolder gFreeListMeta;

// Extents never start inside the header area.
constexpr uint32_t kFirstMark = 256;

uint32_t RoundUp8(uint32_t size) { return uint32_t((uint64_t(size) + 7) & ~uint64_t(7)); }

void MakeFreeList(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzFreeList()); }

// Marks the free list busy for a scope, and holds the budget's purges
// meanwhile: a purge would spill, and drop nodes of the list, in the middle
// of its update.
class CBusyList {
 public:
  explicit CBusyList(CZuzDatabaseBase& database) : m_database(database) { database.SetFreeListBusy(true); }
  ~CBusyList() { m_database.SetFreeListBusy(false); }
  CBusyList(const CBusyList&) = delete;
  CBusyList& operator=(const CBusyList&) = delete;

 private:
  const StZuzPurgeHold m_purges;
  CZuzDatabaseBase& m_database;
};

CZuzIndex FreeListIndex(CZuzDatabaseBase& database) {
  return CZuzIndex(&database, CZuzFreeList::kClassID, CZuzFreeList::kClassID, kZuzFreeExtentMarkTag,
                   &database.GetFreeListRoot(), nullptr);
}

void LoadRoot(CZuzDatabaseBase& database, TZuzSwizzler<CZuzCollection>& root, bool create) {
  database.GetFreeListRoot().Load(root, CZuzFreeList::kClassID, &database, create, kZuzRootFreeSpace);
}

CZuzFreeList* AsList(CZuzCollection* node) { return dynamic_cast<CZuzFreeList*>(node); }

// An entry of the free list: its leaf and position.
struct SPlace {
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t index = -1;

  explicit operator bool() const { return leaf && index >= 0; }
  EZuzFreeListEntry& Extent() const { return AsList(leaf.Get())->Extent(index); }
};

// The last entry before the mark and the first entry at or after it.
void Neighbours(CZuzCollection* root, uint32_t mark, SPlace& before, SPlace& after, SPlace& insertAt) {
  TZuzSwizzler<CZuzKeyBase> key(new CZuzFreeSpaceKey(mark, 0));
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t position = 0;
  int32_t order = 0;
  int32_t match = 0;
  root->Search(leaf, key.Get(), position, order, match, nullptr);
  if (!leaf) leaf = root;
  CZuzFreeList* list = AsList(leaf.Get());
  if (!list) ZuzThrowError(kZuzErrNotDatabase);
  int32_t p = 0;
  while (p < list->GetCount() && list->Extent(p).mark < mark) ++p;
  insertAt.leaf = leaf;
  insertAt.index = p;
  if (p > 0) {
    before.leaf = leaf;
    before.index = p - 1;
  } else {
    TZuzSwizzler<CZuzCollection> previous;
    leaf->GetPreviousLeaf(previous);
    if (previous && previous->GetCount() > 0) {
      before.leaf = previous;
      before.index = previous->GetCount() - 1;
    }
  }
  if (p < list->GetCount()) {
    after.leaf = leaf;
    after.index = p;
  } else {
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    if (next && next->GetCount() > 0) {
      after.leaf = next;
      after.index = 0;
    }
  }
}

void MarkNodeChanged(CZuzDatabaseBase& database, CZuzCollection* node) {
  node->SetDirty(kZuzChanged, &database);
}

void RemoveExtent(CZuzDatabaseBase& database, const SPlace& place) {
  CZuzIndex index = FreeListIndex(database);
  place.leaf->RemoveEntry(index, place.index);
}

// The file ends at the mark; an extent ending there goes too.
void ShortenTo(CZuzDatabaseBase& database, uint32_t end) {
  TZuzSwizzler<CZuzCollection> root;
  LoadRoot(database, root, false);
  if (root) {
    TZuzSwizzler<CZuzCollection> last;
    root->GetLastLeaf(last);
    CZuzFreeList* list = AsList(last.Get());
    if (list && list->GetCount() > 0 && list->Extent(list->GetCount() - 1).End() == end) {
      end = list->Extent(list->GetCount() - 1).mark;
      RemoveExtent(database, SPlace{last, list->GetCount() - 1});
    }
  }
  database.SetLength(end);
}

bool IsBusy(const SPlace& place) { return place && place.leaf->IsBusy(); }

// Enters the extent inside the file; false when a node it would change is
// busy (the caller defers the free).
bool Insert(CZuzDatabaseBase& database, uint32_t mark, uint32_t n) {
  TZuzSwizzler<CZuzCollection> root;
  LoadRoot(database, root, false);
  if (!root) {
    LoadRoot(database, root, true);
    EZuzFreeListEntry extent{mark, n};
    CZuzIndex index = FreeListIndex(database);
    root->InsertAt(index, 0, &extent, nullptr);
    return true;
  }
  SPlace before, after, at;
  Neighbours(root.Get(), mark, before, after, at);
  if (IsBusy(before) || IsBusy(after) || at.leaf->IsBusy()) return false;
  const uint32_t end = mark + n;
  // A range freed twice (or overlapping a free one) is not entered again:
  // it would hand the same place out twice.
  if ((before && before.Extent().End() > mark) || (after && after.Extent().mark < end)) return true;
  const bool touchesBefore = before && before.Extent().End() == mark;
  const bool touchesAfter = after && after.Extent().mark == end;
  uint32_t mergedMark;
  if (touchesBefore) {
    EZuzFreeListEntry& merged = before.Extent();
    merged.length += n;
    if (touchesAfter) merged.length += after.Extent().length;
    mergedMark = merged.mark;
    MarkNodeChanged(database, before.leaf.Get());
    if (touchesAfter) RemoveExtent(database, after);
  } else if (touchesAfter) {
    EZuzFreeListEntry& merged = after.Extent();
    merged.mark = mark;
    merged.length += n;
    mergedMark = merged.mark;
    MarkNodeChanged(database, after.leaf.Get());
  } else {
    if (end >= database.GetLength()) {
      database.SetLength(mark);
      return true;
    }
    EZuzFreeListEntry extent{mark, n};
    CZuzIndex index = FreeListIndex(database);
    at.leaf->InsertAt(index, at.index, &extent, nullptr);
    return true;
  }
  // A merged extent that reaches the end of the file shortens it. Taking
  // out the neighbour may have shrunk the tree: its root is taken anew.
  LoadRoot(database, root, false);
  if (!root) return true;
  SPlace mergedBefore, merged, mergedAt;
  Neighbours(root.Get(), mergedMark, mergedBefore, merged, mergedAt);
  if (merged && merged.Extent().mark == mergedMark && merged.Extent().End() >= database.GetLength()) {
    RemoveExtent(database, merged);
    database.SetLength(mergedMark);
  }
  return true;
}

}  // namespace

// ---- the node ---------------------------------------------------------------------------------------

bool CZuzFreeList::GetEntryValue(int32_t index, uint32_t tag, uint8_t type, void* out) {
  if (index < 0 || index >= m_count) return false;
  if (tag == kZuzFreeExtentMarkTag || tag == kZuzFreeExtentLengthTag) {
    const uint32_t value = tag == kZuzFreeExtentMarkTag ? m_entries[index].mark : m_entries[index].length;
    return ZuzConvertValue(kZuzULongType, &value, type, out);
  }
  return CZuzNode::GetEntryValue(index, tag, type, out);
}

void CZuzFreeList::SetEntry(int32_t index, void* entry) {
  m_entries[index] = *static_cast<EZuzFreeListEntry*>(entry);
}

void CZuzFreeList::Register() {
  if (CZuzMetaClassBase::IsRegistered(kClassID)) return;
  gFreeListMeta.Set(new CZuzMetaClassATL(kClassID, kZuzPersistClassID, "CZuzFreeList", &gFreeListTable,
                                         MakeFreeList, nullptr, nullptr, false));
  CZuzMember* mark = CZuzMember::Create(kZuzMarkDataType, int32_t(offsetof(EZuzFreeListEntry, mark)),
                                        kZuzFreeExtentMarkTag, "Mark");
  mark->SetNext(CZuzMember::Create(kZuzMarkDataType, int32_t(offsetof(EZuzFreeListEntry, length)),
                                   kZuzFreeExtentLengthTag, "Length"));
  auto* list = new TZuzListMember<EZuzFreeListEntry>(ZUZ_FIELD_OFFSET(CZuzFreeList, m_entries), kEntryListTag,
                                                     "Entry", kMaxEntries, new CZuzRecordMember(mark));
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(MakeNodeMembers(list, nullptr), nullptr), kClassID);
}

void CZuzFreeList::Unregister() { gFreeListMeta.Reset(); }

// ---- the operations ---------------------------------------------------------------------------------

uint32_t CZuzFreeList::Find(CZuzDatabaseBase& database, uint32_t size, uint32_t bound, bool exact) {
  if (database.IsFreeListBusy()) return 0;
  const uint32_t mark = Take(database, RoundUp8(size), bound, exact);
  // Taking a whole extent can merge nodes, whose places wait as chores.
  RunWaitingFrees(database);
  return mark;
}

uint32_t CZuzFreeList::Take(CZuzDatabaseBase& database, uint32_t n, uint32_t bound, bool exact) {
  if (n == 0) return 0;
  CBusyList busy(database);
  TZuzSwizzler<CZuzCollection> root;
  LoadRoot(database, root, false);
  if (!root) return 0;
  TZuzSwizzler<CZuzCollection> leaf;
  root->GetFirstLeaf(leaf);
  while (leaf) {
    CZuzFreeList* list = AsList(leaf.Get());
    if (!list) ZuzThrowError(kZuzErrNotDatabase);
    if (!list->IsBusy()) {
      for (int32_t i = 0; i < list->GetCount(); ++i) {
        EZuzFreeListEntry& extent = list->Extent(i);
        if (bound != 0 && extent.mark >= bound) return 0;
        if (extent.length < n || (exact && extent.length != n)) continue;
        const uint32_t mark = extent.mark;
        if (extent.length == n) {
          RemoveExtent(database, SPlace{leaf, i});
        } else {
          extent.mark += n;
          extent.length -= n;
          MarkNodeChanged(database, list);
        }
        return mark;
      }
    }
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    leaf = next;
  }
  return 0;
}

namespace {

// A free place of n bytes taken out of the free list, an exact fit first;
// 0 when there is none or reuse is suspended.
uint32_t TakeFreePlace(CZuzDatabaseBase& database, uint32_t n) {
  if (database.GetReuseSuspension() != 0) return 0;
  // A database without a free list (none freed yet, as while a new file
  // fills) has no place to give, and with no frees waiting to run the
  // searches would do nothing else: every add asks.
  const CZuzNodeRef& list = database.GetFreeListRoot();
  if (list.mark == 0 && !list.GetRoot() && database.GetPendingFreeSpace() == 0) return 0;
  if (const uint32_t mark = CZuzFreeList::Find(database, n, 0, true)) return mark;
  return CZuzFreeList::Find(database, n, 0, false);
}

}  // namespace

uint32_t CZuzFreeList::Allocate(CZuzDatabaseBase& database, uint32_t size) {
  if (size < 1) return 0;
  const uint32_t n = RoundUp8(size);
  if (n == 0) ZuzThrowError(kZuzErrLimit);
  if (const uint32_t mark = TakeFreePlace(database, n)) return mark;
  const uint32_t mark = RoundUp8(database.GetLength());
  if (uint64_t(mark) + n > 0xFFFFFFFFu) ZuzThrowError(kZuzErrLimit);
  database.SetLength(mark + n);
  return mark;
}

void CZuzFreeList::FreeSpace(CZuzDatabaseBase& database, uint32_t mark, uint32_t size) {
  const uint32_t n = RoundUp8(size);
  if (mark < kFirstMark || n == 0) return;
  if (database.IsFreeListBusy()) {
    database.AddChore(new CZuzFreeSpace(&database, mark, size));
    return;
  }
  bool deferred = false;
  {
    CBusyList busy(database);
    if (uint64_t(mark) + n < database.GetLength()) {
      if (!Insert(database, mark, n)) {
        database.AddChore(new CZuzFreeSpace(&database, mark, size));
        deferred = true;
      }
    } else if (mark < database.GetLength()) {
      ShortenTo(database, mark);
    }
  }
  if (!deferred) RunWaitingFrees(database);
}

void CZuzFreeList::RunWaitingFrees(CZuzDatabaseBase& database) {
  if (database.GetPendingFreeSpace() > 0 && !database.IsChoreSuppressed() && !database.IsFreeListBusy())
    database.DoChores(kZuzChoreFreeSpace);
}

void CZuzFreeList::Collect(CZuzDatabaseBase& database, void (*visit)(void*, const EZuzFreeListEntry&),
                           void* context) {
  TZuzSwizzler<CZuzCollection> root;
  LoadRoot(database, root, false);
  if (!root) return;
  TZuzSwizzler<CZuzCollection> leaf;
  root->GetFirstLeaf(leaf);
  while (leaf) {
    CZuzFreeList* list = AsList(leaf.Get());
    if (!list) ZuzThrowError(kZuzErrNotDatabase);
    for (int32_t i = 0; i < list->GetCount(); ++i) visit(context, list->Extent(i));
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    leaf = next;
  }
}

// ---- the chore --------------------------------------------------------------------------------------

CZuzFreeSpace::CZuzFreeSpace(CZuzDatabaseBase* database, uint32_t mark, uint32_t length)
    : CZuzChore(database), m_database(database), m_mark(mark), m_length(length) {
  database->CountPendingFreeSpace(1);
}

bool CZuzFreeSpace::Perform(int32_t*) {
  m_database->CountPendingFreeSpace(-1);
  try {
    m_database->GiveBackSpace(m_mark, m_length);
  } catch (...) {
    m_database->CountPendingFreeSpace(1);
    throw;
  }
  return true;
}

// ---- the database's space operations ---------------------------------------------------------------------

uint32_t CZuzDatabaseBase::AllocateSpace(uint32_t size) { return CZuzFreeList::Allocate(*this, size); }

void CZuzDatabaseBase::GiveBackSpace(uint32_t mark, uint32_t size) {
  CZuzFreeList::FreeSpace(*this, mark, size);
}

uint32_t CZuzDatabaseBase::FindFreeSpace(uint32_t size, uint32_t limitMark, bool exact) {
  return CZuzFreeList::Find(*this, size, limitMark, exact);
}

void CZuzDatabaseBase::SuspendSpaceReuse(bool on) { m_reuseSuspension.fetch_add(on ? 1 : -1); }

uint32_t CZuzDatabaseBase::ReserveSpace(uint32_t size) { return AllocateSpace(size); }

namespace {

// A class's records take runs once a transaction has placed this many
// bytes of them one by one: a transaction that adds few objects places
// them exactly as before.
constexpr uint64_t kRunsFrom = 64 * 1024;
// A run holds an eighth of what the class placed so far (so that the
// unused rest given back at the commit is at most an eighth of it), and
// no more than a few read-ahead windows.
constexpr uint32_t kRunShare = 8;
constexpr uint32_t kLargestRun = 256 * 1024;

}  // namespace

uint32_t CZuzDatabaseBase::ReserveObjectSpace(uint32_t classID, uint32_t size) {
  const uint32_t n = RoundUp8(size);
  if (n == 0) return ReserveSpace(size);
  // The runs and the free list change together: no purge in between.
  const StZuzPurgeHold purges;
  auto run = std::find_if(m_classRuns.begin(), m_classRuns.end(),
                          [classID](const SClassRun& each) { return each.classID == classID; });
  if (run == m_classRuns.end()) run = m_classRuns.insert(m_classRuns.end(), SClassRun{classID});
  const uint64_t placed = run->placed;
  run->placed += n;
  // Runs exist only past the threshold (ending them forgets what was
  // placed).
  if (placed < kRunsFrom) return ReserveSpace(size);
  // Free places are taken first, as for any record, so that what moved
  // or went is filled again.
  if (const uint32_t mark = TakeFreePlace(*this, n)) return mark;
  if (run->end - run->next >= n) {
    const uint32_t mark = run->next;
    run->next += n;
    return mark;
  }
  // The unused rest of the old run goes back first: lying at the file's
  // end, as it does while nothing else grows the file, the new run
  // continues it.
  if (run->end > run->next) FreeSpace(run->next, run->end - run->next);
  run->next = run->end = 0;
  const uint64_t share = std::min<uint64_t>(placed / kRunShare, kLargestRun);
  const uint32_t bytes = std::max(n, uint32_t(share / n * n));
  const uint32_t mark = ReserveSpace(bytes);
  run->next = mark + n;
  run->end = mark + bytes;
  return mark;
}

void CZuzDatabaseBase::EndClassRuns() {
  const StZuzPurgeHold purges;
  std::vector<SClassRun> runs;
  runs.swap(m_classRuns);
  for (const SClassRun& run : runs)
    if (run.end > run.next) FreeSpace(run.next, run.end - run.next);
}

void CZuzDatabaseBase::FreeSpace(uint32_t mark, uint32_t size) { GiveBackSpace(mark, size); }

uint32_t CZuzDatabaseBase::FindSpaceBefore(uint32_t size, uint32_t mark) {
  return FindFreeSpace(size, mark, false);
}
