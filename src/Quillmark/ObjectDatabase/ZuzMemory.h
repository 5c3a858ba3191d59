// The engine's memory account and the aids that keep it within bounds.
//
// Persistent objects are allocated through ZuzAllocate (their class's
// operator new): the bytes in use are counted, and when an allocation would
// take them past the budget less the reserve the open databases are first
// asked to purge. Blocks up to 4 KiB come from the engine's own pages, one
// size a page, empty pages shared by every size (ZuzMemory.cpp). Only the engine's thread purges: an allocation on a worker
// (reading under the readers' lock, ZuzSetReaderLock) goes on past the
// budget and posts one purge to the engine's thread, which runs it under
// that lock and brings in use back under the budget. A purge (ZuzPurge) walks the ring of recyclable objects (in
// this system the open databases) in up to three passes of growing severity
// (purge levels 0, 1, 2) until the purge goal is reached, starting at a
// different recyclable each time; it raises 12 (out of memory) on an empty
// ring, and when in use is neither below the budget nor lower than before.
// Requests are counted in units of 128 KB (ZuzRoundUp).
//
// ZuzInstallNewHandler makes a failing heap allocation purge and try again.
//
// CZuzPoolBase keeps up to `capacity` freed blocks of one size for reuse
// (keys and node parts each have a pool of their own); CZuzCacheBase is a
// small most-recently-used cache of counted objects found by ID, the one in
// front of the metaclass table holding 5.
//
// The account changes with atomic adds; a pool guards its kept blocks with
// a lock of its own, as keys are made on workers (under the object layer's
// global lock) and freed on the engine's thread; the ring, budget, goal,
// level and caches belong to the engine's thread.
#pragma once

#include "ZuzSwizzler.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

// ---- the account ----------------------------------------------------------------

inline constexpr int32_t kZuzPurgeUnit = 131072;

// The next multiple of 128 KB above n (a multiple is raised by a whole unit).
inline constexpr int32_t ZuzRoundUp(int32_t n) { return n + kZuzPurgeUnit - n % kZuzPurgeUnit; }

// The budget the engine starts with: 64 MB holds a project of tens of
// thousands of objects whole (nothing is purged in ordinary work) and keeps
// a file of a million objects near 80 MB resident instead of a quarter of a
// gigabyte. A program changes it with ZuzSetBudget (0 turns purging off).
inline constexpr int32_t kZuzDefaultBudget = 64 << 20;

int32_t ZuzGetBytesInUse();
int32_t ZuzGetBudget();
int32_t ZuzGetReserve();
int32_t ZuzGetPurgeGoal();
// -1 leaves a setting as it is; then purges what in use exceeds budget plus
// reserve.
void ZuzSetBudget(int32_t budget, int32_t reserve);
void ZuzSetReserve(int32_t reserve);
// goal := in use - ZuzRoundUp(bytes); purge level := level.
void ZuzSetPurgeGoal(int32_t bytes, int32_t level);
void ZuzPurge(int32_t bytes);
// Whether the bytes in use plus `bytes` stay within the budget (always
// without one).
bool ZuzHasRoom(int32_t bytes);
// Whether a budget is set and the bytes in use passed a quarter of it: a
// walk then drops each object it leaves that nobody else holds, and each
// leaf it leaves once its objects went (CZuzIndexIterator::Next), rather
// than filling the budget and purging. A walk over a project of tens of
// thousands of objects leaves them in memory; a longer one goes on in the
// memory it had reached, the next object and leaf taking the blocks of
// the ones it left (fresh memory costs more to touch than reading the
// records does).
bool ZuzWalkDropsObjects();

// Holds the engine thread's purges while it lives: code that works through
// plain pointers on many objects at once (a paste) would otherwise see a
// purge past the budget free an object under it. Allocations go on over
// the budget meanwhile; the purge they ask for is posted to the engine
// thread, which runs it after the work returns to its queue, and the first
// allocation past the budget once no hold lives purges in place. Nests.
// The database holds purges over every update of its own structures (the
// free list, the class runs, an index node's insert or removal, an
// object's entry in its indexes, the steps before a commit writes): a
// purge there would spill objects, or drop nodes, in the middle of it.
class StZuzPurgeHold {
 public:
  StZuzPurgeHold();
  ~StZuzPurgeHold();
  StZuzPurgeHold(const StZuzPurgeHold&) = delete;
  StZuzPurgeHold& operator=(const StZuzPurgeHold&) = delete;
};

// The budgeted allocation of persistent objects, and its release.
void* ZuzAllocate(size_t size);
void ZuzFree(void* block, size_t size);

// Makes failing heap allocations purge and retry; the previous handler is
// remembered. Called once at start-up.
void ZuzInstallNewHandler();
// A process-wide choice for a program that runs the object database under
// a budget, so that the heap's resident memory follows the budget too:
// large blocks come from mappings of their own that go back to the system
// when freed, a purge that freed much hands the heap's free pages back, the
// heap grows in large steps advised as huge pages (fewer first touches),
// and blocks up to 160 bytes freed go to the heap's fast lists. It changes
// the allocator of the whole process. The first database opened while a
// budget is set makes it (once), unless the program said otherwise with
// ZuzSetAllocatorTuning(false) before; a program may also make it itself
// at start-up. Persistent objects up to 4 KiB do not come from the heap
// but from the engine's own pages (ZuzAllocate), with or without it: the
// benchmark's creation and visit of a million objects take the same time
// either way.
void ZuzTuneProcessAllocator();
// Whether the first database opened under a budget tunes the process's
// allocator (ZuzTuneProcessAllocator); true unless a program turns it off.
void ZuzSetAllocatorTuning(bool allowed);
bool ZuzGetAllocatorTuning();
// What a database's open calls: tunes the allocator when that is allowed,
// a budget is set and it was not done yet.
void ZuzTuneAllocatorForBudget();
// Whether the process's allocator was tuned.
bool ZuzIsProcessAllocatorTuned();
// The installed handler's work, for a request of `size` bytes: purges and
// answers true (try again), or false when the purge failed.
bool ZuzHandleOutOfMemory(size_t size);

// The same, but always from the heap, never from the pools of small blocks
// (which keep what they freed for blocks of the same size): for blocks that
// come and go in bulk with a transaction. ZuzFreeToHeap releases them.
void* ZuzAllocateFromHeap(size_t size);
void ZuzFreeToHeap(void* block, size_t size);

// Objects allocated through the budgeted allocation.
class CZuzBudgeted {
 public:
  static void* operator new(size_t size) { return ZuzAllocate(size); }
  static void operator delete(void* block, size_t size) { ZuzFree(block, size); }
};

// Objects allocated through the budgeted allocation from the heap.
class CZuzBudgetedOnHeap {
 public:
  static void* operator new(size_t size) { return ZuzAllocateFromHeap(size); }
  static void operator delete(void* block, size_t size) { ZuzFreeToHeap(block, size); }
};

// ---- recyclable objects ------------------------------------------------------------

class CZuzRecyclable {
 public:
  // Joins the ring behind its current member and becomes current.
  CZuzRecyclable();
  virtual ~CZuzRecyclable();
  CZuzRecyclable(const CZuzRecyclable&) = delete;
  CZuzRecyclable& operator=(const CZuzRecyclable&) = delete;

  // Frees what it can at the current purge level, lowering *need by what
  // it freed; true when the goal has been reached.
  virtual bool Purge(int32_t* need) = 0;
  // Keeps the object alive while the purge works on it.
  virtual void Hold(CZuzSwizzlerBase& holder) = 0;

  static int32_t GetPurgeLevel();
  static CZuzRecyclable* GetCurrent();
  static int32_t GetCount();
  CZuzRecyclable* GetNextRecyclable() const { return m_next; }

 private:
  CZuzRecyclable* m_next = nullptr;
};

// ---- block pool ---------------------------------------------------------------------

class CZuzPoolBase {
 public:
  static constexpr int32_t kCapacity = 10;

  explicit CZuzPoolBase(int32_t capacity = kCapacity) : m_capacity(capacity) {}
  ~CZuzPoolBase();
  CZuzPoolBase(const CZuzPoolBase&) = delete;
  CZuzPoolBase& operator=(const CZuzPoolBase&) = delete;

  // A kept block when one is large enough, else a new one from the heap.
  // Any thread: a pool is shared by every thread that makes its objects
  // (a worker allocates where the engine thread frees).
  void* Allocate(size_t size);
  // Keeps the block while fewer than `capacity` are kept, else frees it.
  void Free(void* block);

  int32_t GetCapacity() const { return m_capacity; }
  int32_t GetKeptCount() const;

 private:
  struct SHeader;

  int32_t m_capacity;
  // Guards the kept blocks: a block made on one thread may be given back
  // on another (a key of a worker's search ends on the engine thread).
  mutable std::mutex m_mutex;
  int32_t m_count = 0;
  SHeader* m_first = nullptr;
};

// ---- most-recently-used cache ---------------------------------------------------------

class CZuzCacheBase {
 public:
  struct SEntry {
    SEntry* next = nullptr;
    SEntry* previous = nullptr;
    TZuzSwizzler<CZuzRefCntID> object;
  };

  // Links the `capacity` entries at `first` into a ring.
  CZuzCacheBase(SEntry* first, int32_t capacity);
  virtual ~CZuzCacheBase();
  CZuzCacheBase(const CZuzCacheBase&) = delete;
  CZuzCacheBase& operator=(const CZuzCacheBase&) = delete;

  // The object an entry stands for.
  virtual CZuzRefCntID* GetEntryObject(const SEntry& entry) const = 0;

  // The entry holding the object, or null.
  SEntry* Find(const CZuzRefCntID* object) const;
  // The entry whose object has the ID, or null; the order does not change.
  SEntry* FindByID(uint32_t id) const;
  // The object with the ID, which becomes the most recent; null when none.
  CZuzRefCntID* Lookup(uint32_t id);
  void Add(CZuzRefCntID* object);
  void Remove(const CZuzRefCntID* object);
  void MoveToFront(SEntry* entry);
  void Clear();

  int32_t GetCount() const { return m_count; }
  int32_t GetCapacity() const { return m_capacity; }
  // The most recent entry.
  SEntry* GetFront() const { return m_front; }

 protected:
  // FindByID with the entry's object as `objectOf` answers it (a cache
  // whose type fixes GetEntryObject saves a virtual call per entry).
  template <typename ObjectOf>
  SEntry* FindByID(uint32_t id, ObjectOf objectOf) const {
    SEntry* entry = m_front;
    for (int32_t i = 0; i < m_count; ++i, entry = entry->next) {
      const CZuzRefCntID* object = objectOf(*entry);
      if (object && object->GetID() == id) return entry;
    }
    return nullptr;
  }

 private:
  void Unlink(SEntry* entry);
  void LinkBefore(SEntry* entry, SEntry* position);

  int32_t m_capacity;
  int32_t m_count = 0;
  SEntry* m_front;
};

class CZuzMRUCacheBase : public CZuzCacheBase {
 public:
  using CZuzCacheBase::CZuzCacheBase;
  CZuzRefCntID* GetEntryObject(const SEntry& entry) const final { return entry.object.Get(); }
};

// The entries of a cache, made before the cache links them.
template <int32_t N>
struct TZuzCacheEntries {
  CZuzCacheBase::SEntry entries[N];
};

// A cache of N entries of its own.
template <int32_t N>
class TZuzMRUCache : private TZuzCacheEntries<N>, public CZuzMRUCacheBase {
 public:
  TZuzMRUCache() : CZuzMRUCacheBase(TZuzCacheEntries<N>::entries, N) {}
  ~TZuzMRUCache() override { Clear(); }
};
