// The memory account, purging, the out-of-memory handler, the block pool and
// the most-recently-used cache.
#include "ZuzMemory.h"

#include "ZuzChore.h"
#include "ZuzError.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

namespace {

std::atomic<int32_t> gInUse{0};
int32_t gBudget = kZuzDefaultBudget;
int32_t gReserve = 0;
int32_t gGoal = 0;
int32_t gLevel = 0;

CZuzRecyclable* gRing = nullptr;
int32_t gRingCount = 0;

std::new_handler gPreviousHandler = nullptr;
// The size of the persistent allocation under way on this thread.
thread_local size_t tRequested = 0;

int32_t Clamp(size_t size) { return size > size_t(INT32_MAX) ? INT32_MAX : int32_t(size); }

// Small persistent objects come from size classes of 16 bytes carved from
// large chunks, each class with its own list of freed blocks: millions of
// objects and nodes are made and dropped in a large commit or visit, and
// the general heap spends far longer on each. The lists are per thread
// (a block freed on another thread joins that thread's list); chunks are
// kept for the process's life.
constexpr size_t kSlabGrain = 16;
#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every block comes from the heap, which
// checks it.
constexpr size_t kSlabLargest = 0;
#else
constexpr size_t kSlabLargest = 4096;
#endif
// Chunks are huge pages where the system has them: a first touch of
// fresh memory costs a page fault for every 4 KiB otherwise.
constexpr size_t kSlabChunk = size_t(2) << 20;

struct SFreeBlock {
  SFreeBlock* next;
};

struct SSlabs {
  SFreeBlock* free[kSlabLargest / kSlabGrain + 1] = {};
  uint8_t* bump = nullptr;
  size_t left = 0;
};

thread_local SSlabs tSlabs;

// Every chunk stays reachable, so that leak checks see none.
std::mutex gChunkLock;
std::vector<void*>* gChunks = nullptr;
// Under a budget small blocks come from the heap too: the size classes keep
// what they freed for themselves, so memory one phase of the work freed in
// one class (new objects' index leaves, say) is not there for the next
// phase's (loaded objects), and the process would grow far past the
// budget. The chunks' starts tell the two kinds of block apart once the
// heap has given any.
std::atomic<bool> gSmallFromHeap{false};
std::unordered_set<uintptr_t>* gChunkStarts = nullptr;
// Whether any chunk was made: a process that ran under a budget from the
// start has none, and its frees (a purge frees tens of thousands of
// objects) need neither the lock nor the look-up. A block made from a
// chunk reached the thread that frees it after the chunk was noted.
std::atomic<bool> gAnyChunk{false};

bool IsSlabBlock(void* block) {
  if (!gSmallFromHeap.load(std::memory_order_relaxed)) return true;
  if (!gAnyChunk.load(std::memory_order_acquire)) return false;
  const std::lock_guard<std::mutex> lock(gChunkLock);
  return gChunkStarts && gChunkStarts->count(reinterpret_cast<uintptr_t>(block) & ~(kSlabChunk - 1)) != 0;
}

size_t SlabClass(size_t size) { return (size + kSlabGrain - 1) / kSlabGrain - 1; }

void* SlabAllocate(size_t size) {
  const size_t index = SlabClass(size);
  SSlabs& slabs = tSlabs;
  if (SFreeBlock* block = slabs.free[index]) {
    slabs.free[index] = block->next;
    // Freed blocks lie anywhere in the chunks: the next one is fetched
    // while this one is filled.
    if (block->next) __builtin_prefetch(block->next, 1);
    return block;
  }
  const size_t rounded = (index + 1) * kSlabGrain;
  if (slabs.left < rounded) {
    void* chunk = std::aligned_alloc(kSlabChunk, kSlabChunk);
    if (!chunk) return nullptr;
    madvise(chunk, kSlabChunk, MADV_HUGEPAGE);
    {
      const std::lock_guard<std::mutex> lock(gChunkLock);
      if (!gChunks) gChunks = new std::vector<void*>;
      gChunks->push_back(chunk);
      if (!gChunkStarts) gChunkStarts = new std::unordered_set<uintptr_t>;
      gChunkStarts->insert(reinterpret_cast<uintptr_t>(chunk));
    }
    gAnyChunk.store(true, std::memory_order_release);
    slabs.bump = static_cast<uint8_t*>(chunk);
    slabs.left = kSlabChunk;
  }
  void* block = slabs.bump;
  slabs.bump += rounded;
  slabs.left -= rounded;
  return block;
}

void SlabFree(void* block, size_t size) {
  SSlabs& slabs = tSlabs;
  auto* freed = static_cast<SFreeBlock*>(block);
  const size_t index = SlabClass(size);
  freed->next = slabs.free[index];
  slabs.free[index] = freed;
}

// What a purge must free before the heap's free pages go back: 4 MB, and
// at least a quarter of the budget. The purges of a visit under the budget
// each free an eighth of it and the next objects take the same sizes
// again: a trim there merged the heap's fast lists into its bins, and the
// next allocations sorted them out again and touched the pages it gave
// back anew (a quarter of a visit's time at a million objects). A spill
// goes down to three quarters of the budget and still gives back what it
// freed.
constexpr int64_t kTrimAfter = int64_t(4) << 20;
int64_t TrimAfter() { return std::max(kTrimAfter, int64_t(gBudget) / 4); }
// Blocks this large or larger are mapped apart from the heap once the
// program tunes the allocator (the heap's own default threshold).
constexpr int kLargeBlock = 128 * 1024;
// The heap's largest size of blocks kept in its fast lists (glibc's most).
constexpr int kFastestBlock = 80 * int(sizeof(size_t)) / 4;
// Called after a purge that freed at least TrimAfter() bytes; set only by
// the program's own choice (ZuzTuneProcessAllocator).
std::atomic<void (*)()> gAfterLargePurge{nullptr};

void ReturnFreePages() { malloc_trim(0); }

// Once the program tunes the allocator, the heap grows in steps of 16 MB
// and what it grew by is advised as huge pages (each step holds seven
// whole ones at least). A visit under the budget fills the heap up to the
// budget while it drops and makes objects, and the first touch of each
// small page cost more than the visit's own work: about 17 700 faults at
// a million objects, 2 800 so.
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kHeapStep = size_t(16) << 20;
std::atomic<bool> gAdviseHeap{false};
// The heap's end as last advised (engine thread).
uintptr_t gHeapAdvisedTo = 0;

void AdviseHeapGrowth() {
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  if (end <= gHeapAdvisedTo) {
    // Shrunk: what grows again is new mapping to advise.
    gHeapAdvisedTo = end;
    return;
  }
  const uintptr_t from = gHeapAdvisedTo & ~(kHugePage - 1);
  gHeapAdvisedTo = end;
  // Part of the range may lie below the heap: the advice holds for the rest.
  madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
}

void PurgeExcess() {
  // A budget of 0 turns purging off.
  if (gBudget == 0) return;
  const int64_t excess = int64_t(gInUse.load()) - gBudget - gReserve;
  if (excess > 0) ZuzPurge(int32_t(excess > INT32_MAX ? INT32_MAX : excess));
}

// The serial of the dispatch (ZuzGetEngineDispatchSerial) that a purge
// asked for by a worker was posted to and has not yet run on; 0: none.
std::atomic<uint32_t> gPurgePostedTo{0};

// What a worker's allocation past the budget does instead of purging: the
// ring and the trees the purge walks belong to the engine's thread, so the
// worker goes on over the budget and the engine's thread purges what in
// use then exceeds it, once, when it runs its posted work. It purges under
// the readers' lock, as a posted last release does: no worker is then
// inside a read, and what a worker holds across reads it holds counted,
// which the purge leaves alone.
void PostPurge() {
  const uint32_t serial = ZuzGetEngineDispatchSerial();
  IZuzEngineDispatch* dispatch = ZuzGetEngineDispatch();
  if (!dispatch || gPurgePostedTo.exchange(serial) == serial) return;
  dispatch->Post([serial] {
    std::unique_lock<std::recursive_mutex> readers;
    if (std::recursive_mutex* lock = ZuzGetReaderLock())
      readers = std::unique_lock<std::recursive_mutex>(*lock);
    uint32_t posted = serial;
    gPurgePostedTo.compare_exchange_strong(posted, 0);
    // A dispatch that ran the work at once, on the worker, gets no purge.
    if (!ZuzIsEngineThread()) return;
    // The databases may have closed meanwhile; and a purge that frees
    // nothing has no caller to tell: the next allocation on the engine's
    // thread purges again and reports it.
    if (gBudget == 0 || !gRing) return;
    const int64_t excess = int64_t(gInUse.load()) - (int64_t(gBudget) - gReserve);
    if (excess <= 0) return;
    try {
      ZuzPurge(Clamp(size_t(excess)));
    } catch (const CZuzException&) {}
  });
}

void NewHandler() {
  if (ZuzHandleOutOfMemory(tRequested ? tRequested : 1)) return;
  if (gPreviousHandler) {
    gPreviousHandler();
    return;
  }
  throw std::bad_alloc();
}

}  // namespace

// ---- the account ------------------------------------------------------------------

int32_t ZuzGetBytesInUse() { return gInUse.load(); }
int32_t ZuzGetBudget() { return gBudget; }
int32_t ZuzGetReserve() { return gReserve; }
int32_t ZuzGetPurgeGoal() { return gGoal; }

void ZuzSetBudget(int32_t budget, int32_t reserve) {
  if (budget != -1) gBudget = budget;
  if (reserve != -1) gReserve = reserve;
  PurgeExcess();
}

namespace {

std::atomic<bool> gTuningAllowed{true};
std::once_flag gTuned;

// The process's allocator as a program under a budget wants it
// (ZuzTuneProcessAllocator).
void TuneAllocator() {
  // Large blocks (the transaction's lists, read-ahead) keep coming from
  // mappings of their own, which go back to the system when freed. The heap
  // otherwise raises that threshold to the size of each such block freed,
  // and the next ones grow the heap past what the purges can give back.
  mallopt(M_MMAP_THRESHOLD, kLargeBlock);
  // Freed blocks of one size do not serve the next phase's blocks of
  // another: after a large purge the free pages go back to the system.
  gAfterLargePurge.store(&ReturnFreePages);
  mallopt(M_TOP_PAD, int(kHeapStep));
  // Objects and small nodes up to the heap's largest fast size: a visit
  // under the budget frees a purge's worth of them and makes as many of
  // the same sizes again. Blocks in the fast lists are handed back as
  // they were freed; larger ones were sorted into the heap's bins and
  // out again, touching blocks and their neighbours long out of the
  // processor's caches (a fifth of the visit's samples at a million
  // objects, half that so). A large purge's trim merges what they hold.
  mallopt(M_MXFAST, kFastestBlock);
  gHeapAdvisedTo = reinterpret_cast<uintptr_t>(sbrk(0));
  gAdviseHeap.store(true);
}

}  // namespace

void ZuzSetAllocatorTuning(bool allowed) { gTuningAllowed.store(allowed); }

bool ZuzGetAllocatorTuning() { return gTuningAllowed.load(); }

void ZuzTuneAllocatorForBudget() {
  if (gBudget != 0 && gTuningAllowed.load()) ZuzTuneProcessAllocator();
}

void ZuzTuneProcessAllocator() { std::call_once(gTuned, TuneAllocator); }

bool ZuzIsProcessAllocatorTuned() { return gAdviseHeap.load(); }

void ZuzSetReserve(int32_t reserve) {
  gReserve = reserve;
  PurgeExcess();
}

void ZuzSetPurgeGoal(int32_t bytes, int32_t level) {
  gGoal = gInUse.load() - ZuzRoundUp(bytes);
  gLevel = level;
}

bool ZuzHasRoom(int32_t bytes) { return gBudget == 0 || int64_t(gInUse.load()) + bytes <= gBudget; }

namespace {

// How many purge holds the engine thread has alive.
std::atomic<int> gPurgeHolds{0};

}  // namespace

bool ZuzWalkDropsObjects() {
  // Under a hold a walk drops nothing either: what it leaves may be what
  // the held work points at.
  if (gPurgeHolds.load(std::memory_order_relaxed) > 0) return false;
  const int32_t budget = gBudget;
  return budget != 0 && gInUse.load(std::memory_order_relaxed) > budget / 4;
}

void ZuzPurge(int32_t bytes) {
  if (bytes <= 0) return;
  // Held: the purge waits for the engine's queue (see StZuzPurgeHold).
  if (gPurgeHolds.load(std::memory_order_relaxed) > 0) {
    PostPurge();
    return;
  }
  assert(ZuzIsEngineThread());
  // A purge that freed much lets the program give the heap's freed pages
  // back to the system (ZuzTuneProcessAllocator).
  struct STrim {
    int32_t before;
    ~STrim() {
      if (int64_t(before) - gInUse.load() < TrimAfter()) return;
      if (void (*afterPurge)() = gAfterLargePurge.load()) afterPurge();
    }
  } trim{gInUse.load()};
  if (!gRing) ZuzThrowError(kZuzErrOutOfMemory);
  // Successive purges start at successive recyclables.
  CZuzRecyclable* start = gRing;
  gRing = start->GetNextRecyclable();
  CZuzSwizzlerBase startHold;
  start->Hold(startHold);

  TZuzValueGuard<int32_t> goal(gGoal, 0);
  TZuzValueGuard<int32_t> level(gLevel, 0);
  const int32_t before = gInUse.load();
  int32_t need = ZuzRoundUp(bytes);
  gGoal = need < before ? before - need : 0;
  for (int32_t pass = 0; pass < 3; ++pass) {
    gLevel = pass;
    CZuzRecyclable* member = start;
    CZuzSwizzlerBase memberHold;
    int32_t visited = 0;
    do {
      if (member->Purge(&need)) return;
      member = member->GetNextRecyclable();
      member->Hold(memberHold);
      ++visited;
    } while (member != start && member->GetNextRecyclable() != member && visited < gRingCount);
  }
  const int32_t now = gInUse.load();
  if ((gBudget != 0 && now < gBudget) || now < before) return;
  ZuzThrowError(kZuzErrOutOfMemory);
}

StZuzPurgeHold::StZuzPurgeHold() { ++gPurgeHolds; }

StZuzPurgeHold::~StZuzPurgeHold() {
  if (--gPurgeHolds == 0 && gBudget != 0 && int64_t(gInUse.load()) > int64_t(gBudget) - gReserve) PostPurge();
}

namespace {

void* Allocate(size_t size, bool pooled) {
  for (;;) {
    if (gBudget != 0 && int64_t(gInUse.load()) + int64_t(size) > int64_t(gBudget) - gReserve) {
      if (ZuzIsEngineThread() && gPurgeHolds.load(std::memory_order_relaxed) == 0)
        ZuzPurge(Clamp(size));
      else
        PostPurge();
    }
    tRequested = size;
    const bool small = size != 0 && size <= kSlabLargest;
    const bool slab = small && pooled && gBudget == 0;
    // Blocks from ZuzAllocateFromHeap go back through ZuzFreeToHeap.
    if (small && pooled && !slab) gSmallFromHeap.store(true, std::memory_order_relaxed);
    void* block = slab ? SlabAllocate(size) : ::operator new(size, std::nothrow);
    tRequested = 0;
    if (!slab && gAdviseHeap.load(std::memory_order_relaxed) && ZuzIsEngineThread()) AdviseHeapGrowth();
    if (block) {
      gInUse.fetch_add(Clamp(size));
      return block;
    }
    // The heap refused even after the handler's purges: purge once more,
    // which raises 12 when nothing can be freed, instead of asking the
    // heap again and again. A worker may not purge: the allocation fails.
    if (!ZuzIsEngineThread() || gPurgeHolds.load(std::memory_order_relaxed) > 0)
      ZuzThrowError(kZuzErrOutOfMemory);
    ZuzPurge(Clamp(size));
  }
}

}  // namespace

void* ZuzAllocate(size_t size) { return Allocate(size, true); }

void* ZuzAllocateFromHeap(size_t size) { return Allocate(size, false); }

void ZuzFreeToHeap(void* block, size_t size) {
  if (!block) return;
  ::operator delete(block);
  gInUse.fetch_sub(Clamp(size));
}

void ZuzFree(void* block, size_t size) {
  if (!block) return;
  if (size != 0 && size <= kSlabLargest && IsSlabBlock(block))
    SlabFree(block, size);
  else
    ::operator delete(block);
  gInUse.fetch_sub(Clamp(size));
}

void ZuzInstallNewHandler() {
  const std::new_handler previous = std::set_new_handler(NewHandler);
  if (previous != NewHandler) gPreviousHandler = previous;
}

bool ZuzHandleOutOfMemory(size_t size) {
  // Only the engine's thread may purge, and not under a hold (the purge
  // would only be posted, and the heap asked again and again); elsewhere
  // the allocation fails as it would without the engine.
  if (!ZuzIsEngineThread() || gPurgeHolds.load(std::memory_order_relaxed) > 0) return false;
  try {
    ZuzPurge(Clamp(size));
    return true;
  } catch (...) {
    return false;
  }
}

// ---- recyclable objects -----------------------------------------------------------------

CZuzRecyclable::CZuzRecyclable() {
  if (gRing) {
    m_next = gRing->m_next;
    gRing->m_next = this;
  } else {
    m_next = this;
  }
  gRing = this;
  ++gRingCount;
}

CZuzRecyclable::~CZuzRecyclable() {
  CZuzRecyclable* previous = this;
  while (previous->m_next != this) previous = previous->m_next;
  previous->m_next = m_next;
  if (gRing == this) gRing = m_next == this ? nullptr : m_next;
  --gRingCount;
}

int32_t CZuzRecyclable::GetPurgeLevel() { return gLevel; }
CZuzRecyclable* CZuzRecyclable::GetCurrent() { return gRing; }
int32_t CZuzRecyclable::GetCount() { return gRingCount; }

// ---- block pool -----------------------------------------------------------------------

// In front of each block: the link of the kept blocks and the block's size.
struct CZuzPoolBase::SHeader {
  SHeader* next;
  size_t size;
};

CZuzPoolBase::~CZuzPoolBase() {
  while (SHeader* header = m_first) {
    m_first = header->next;
    ::operator delete(header);
  }
}

void* CZuzPoolBase::Allocate(size_t size) {
  std::unique_lock<std::mutex> kept(m_mutex);
  if (m_first && m_first->size >= size) {
    SHeader* header = m_first;
    m_first = header->next;
    --m_count;
    header->next = nullptr;
    return header + 1;
  }
  kept.unlock();
  auto* header = static_cast<SHeader*>(::operator new(sizeof(SHeader) + size));
  header->next = nullptr;
  header->size = size;
  return header + 1;
}

void CZuzPoolBase::Free(void* block) {
  if (!block) return;
  SHeader* header = static_cast<SHeader*>(block) - 1;
  {
    std::lock_guard<std::mutex> kept(m_mutex);
    if (m_count < m_capacity) {
      header->next = m_first;
      m_first = header;
      ++m_count;
      return;
    }
  }
  ::operator delete(header);
}

int32_t CZuzPoolBase::GetKeptCount() const {
  std::lock_guard<std::mutex> kept(m_mutex);
  return m_count;
}

// ---- cache ------------------------------------------------------------------------------

CZuzCacheBase::CZuzCacheBase(SEntry* first, int32_t capacity) : m_capacity(capacity), m_front(first) {
  for (int32_t i = 0; i < capacity; ++i) {
    first[i].next = &first[(i + 1) % capacity];
    first[i].previous = &first[(i + capacity - 1) % capacity];
  }
}

CZuzCacheBase::~CZuzCacheBase() = default;

CZuzCacheBase::SEntry* CZuzCacheBase::Find(const CZuzRefCntID* object) const {
  SEntry* entry = m_front;
  for (int32_t i = 0; i < m_count; ++i, entry = entry->next)
    if (GetEntryObject(*entry) == object) return entry;
  return nullptr;
}

CZuzCacheBase::SEntry* CZuzCacheBase::FindByID(uint32_t id) const {
  return FindByID(id, [this](const SEntry& entry) { return GetEntryObject(entry); });
}

CZuzRefCntID* CZuzCacheBase::Lookup(uint32_t id) {
  SEntry* entry = FindByID(id);
  if (!entry) return nullptr;
  MoveToFront(entry);
  return GetEntryObject(*entry);
}

void CZuzCacheBase::Add(CZuzRefCntID* object) {
  if (!object || m_capacity == 0) return;
  if (SEntry* entry = Find(object)) {
    MoveToFront(entry);
    return;
  }
  if (m_count == m_capacity) {
    // The least recent entry becomes the most recent one.
    m_front = m_front->previous;
    m_front->object = object;
    return;
  }
  SEntry* entry = m_front;
  while (!entry->object.IsNull()) entry = entry->next;
  entry->object = object;
  ++m_count;
  MoveToFront(entry);
}

void CZuzCacheBase::Remove(const CZuzRefCntID* object) {
  SEntry* entry = Find(object);
  if (!entry) return;
  entry->object.Clear();
  --m_count;
  if (entry == m_front) {
    m_front = entry->next;
  } else if (entry->next != m_front) {
    // Free entries gather at the end of the order.
    Unlink(entry);
    LinkBefore(entry, m_front);
  }
}

void CZuzCacheBase::MoveToFront(SEntry* entry) {
  if (entry == m_front) return;
  Unlink(entry);
  LinkBefore(entry, m_front);
  m_front = entry;
}

void CZuzCacheBase::Clear() {
  SEntry* entry = m_front;
  for (int32_t i = 0; i < m_capacity; ++i, entry = entry->next) entry->object.Clear();
  m_count = 0;
}

void CZuzCacheBase::Unlink(SEntry* entry) {
  entry->previous->next = entry->next;
  entry->next->previous = entry->previous;
}

void CZuzCacheBase::LinkBefore(SEntry* entry, SEntry* position) {
  entry->next = position;
  entry->previous = position->previous;
  position->previous->next = entry;
  position->previous = entry;
}
