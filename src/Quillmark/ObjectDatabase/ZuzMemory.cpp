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

// Small persistent objects (up to 4 KiB) come from the engine's own pages
// rather than the heap: millions of objects and nodes are made and dropped
// in a large commit or visit, and the general heap spends far longer on
// each (a node's block past 1 KiB made it sort every object freed before
// into its bins, and the next objects out of them again). Memory comes in
// chunks of 2 MiB (huge pages where the system has them: a first touch of
// fresh memory costs a page fault for every 4 KiB otherwise), cut into
// pages of 64 KiB. A page serves one size class (a multiple of 16 bytes)
// at a time and hands out its blocks in order as they are first asked for,
// then the ones given back, the last first. A page whose blocks all came
// back joins a pool of empty pages that every size class takes from next:
// what one phase of the work freed in one class (a transaction's new index
// leaves, say) serves the next phase's blocks of another (loaded objects),
// so that the process stays near the budget rather than keeping each
// class's most. Chunks whose pages are all empty go back to the system
// once the pool holds more than kSlabReserve.
//
// Each thread hands out blocks from pages of its own, without a lock; a
// block given back on another thread joins a list of the page owner's,
// which the owner takes in when it runs short. A thread that ends leaves
// its pages to the next thread that starts.
constexpr size_t kSlabGrain = 16;
#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every block comes from the heap, which
// checks it.
constexpr size_t kSlabLargest = 0;
#else
constexpr size_t kSlabLargest = 4096;
#endif
constexpr size_t kSlabClasses = kSlabLargest / kSlabGrain + 1;
constexpr size_t kSlabChunk = size_t(2) << 20;
constexpr size_t kSlabPage = size_t(64) << 10;
constexpr size_t kPagesPerChunk = kSlabChunk / kSlabPage;
// The empty pages kept beyond those of chunks in use: a purge frees up to
// a quarter of the default budget at once, and the blocks made next take
// those pages again rather than fresh memory.
constexpr size_t kSlabReserve = size_t(32) << 20;

struct SFreeBlock {
  SFreeBlock* next;
};

struct SHeap;

// A page's state; the owner's thread alone changes it while the page
// serves a class, the pool's lock while it lies in the pool.
struct SPage {
  SFreeBlock* free = nullptr;  // blocks given back, handed out first
  uint8_t* bump = nullptr;     // the first block never handed out
  uint8_t* end = nullptr;      // the end of the page's room
  SHeap* owner = nullptr;      // null while the page lies in the pool
  SPage* next = nullptr;       // in the owner's list of its class, or in the pool
  SPage* previous = nullptr;
  uint32_t used = 0;  // blocks handed out and not given back
  uint16_t sizeClass = 0;
  bool listed = false;  // in the owner's list of its class
};

// The head of every chunk: its pages' states.
struct SChunk {
  SPage pages[kPagesPerChunk];
  size_t emptyPages = 0;  // in the pool
};
constexpr size_t kChunkHead = (sizeof(SChunk) + 63) / 64 * 64;

SChunk* ChunkOf(const void* block) {
  return reinterpret_cast<SChunk*>(reinterpret_cast<uintptr_t>(block) & ~(kSlabChunk - 1));
}

SPage& PageOf(const void* block) {
  SChunk* chunk = ChunkOf(block);
  return chunk->pages[(reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(chunk)) / kSlabPage];
}

// A class's pages that may have room, the one handed out from first.
struct SClassPages {
  SPage* first = nullptr;
  SPage* last = nullptr;
};

struct SHeap {
  SClassPages classes[kSlabClasses];
  // Blocks of this heap's pages given back on other threads.
  std::atomic<SFreeBlock*> remote{nullptr};
  SHeap* nextUnused = nullptr;
};

// The pool of empty pages and the heaps no thread uses.
std::mutex gPoolLock;
SPage* gPool = nullptr;
size_t gPoolPages = 0;
SHeap* gUnusedHeaps = nullptr;
// Every chunk stays reachable, so that leak checks see none.
std::vector<void*>* gChunks = nullptr;

void Unlist(SClassPages& pages, SPage& page) {
  (page.previous ? page.previous->next : pages.first) = page.next;
  (page.next ? page.next->previous : pages.last) = page.previous;
  page.next = page.previous = nullptr;
  page.listed = false;
}

void ListLast(SClassPages& pages, SPage& page) {
  page.next = nullptr;
  page.previous = pages.last;
  (pages.last ? pages.last->next : pages.first) = &page;
  pages.last = &page;
  page.listed = true;
}

// Into the pool (its lock held).
void PoolPush(SPage& page) {
  page.owner = nullptr;
  page.previous = nullptr;
  page.next = gPool;
  if (gPool) gPool->previous = &page;
  gPool = &page;
  ++gPoolPages;
  ++ChunkOf(&page)->emptyPages;
}

void PoolUnlink(SPage& page) {
  (page.previous ? page.previous->next : gPool) = page.next;
  if (page.next) page.next->previous = page.previous;
  page.next = page.previous = nullptr;
  --gPoolPages;
  --ChunkOf(&page)->emptyPages;
}

// An empty page from the pool, or from a new chunk; null when the system
// has no memory.
SPage* TakeEmptyPage() {
  const std::lock_guard<std::mutex> lock(gPoolLock);
  if (SPage* page = gPool) {
    PoolUnlink(*page);
    return page;
  }
  void* memory = std::aligned_alloc(kSlabChunk, kSlabChunk);
  if (!memory) return nullptr;
  madvise(memory, kSlabChunk, MADV_HUGEPAGE);
  if (!gChunks) gChunks = new std::vector<void*>;
  gChunks->push_back(memory);
  auto* chunk = new (memory) SChunk;
  auto* bytes = static_cast<uint8_t*>(memory);
  for (size_t i = 0; i < kPagesPerChunk; ++i) {
    chunk->pages[i].bump = bytes + (i == 0 ? kChunkHead : i * kSlabPage);
    chunk->pages[i].end = bytes + (i + 1) * kSlabPage;
  }
  // The last pages go to the pool, the first one is handed out.
  for (size_t i = kPagesPerChunk; i-- > 1;) PoolPush(chunk->pages[i]);
  return &chunk->pages[0];
}

// A page whose blocks all came back goes to the pool; its chunk goes back
// to the system when all its pages are there and the pool holds more
// than its reserve.
void ReturnPage(SPage& page) {
  const std::lock_guard<std::mutex> lock(gPoolLock);
  PoolPush(page);
  SChunk* chunk = ChunkOf(&page);
  if (chunk->emptyPages < kPagesPerChunk || gPoolPages * kSlabPage <= kSlabReserve + kSlabChunk) return;
  for (SPage& empty : chunk->pages) PoolUnlink(empty);
  gChunks->erase(std::find(gChunks->begin(), gChunks->end(), static_cast<void*>(chunk)));
  chunk->~SChunk();
  std::free(chunk);
}

// A block given back on the page owner's thread.
void LocalFree(SHeap& heap, SPage& page, void* block) {
  auto* freed = static_cast<SFreeBlock*>(block);
  freed->next = page.free;
  page.free = freed;
  SClassPages& pages = heap.classes[page.sizeClass];
  if (--page.used == 0 && pages.first != &page) {
    // The page the class hands out from stays, empty or not: a walk gives
    // one block back and asks for one again, step after step.
    if (page.listed) Unlist(pages, page);
    ReturnPage(page);
    return;
  }
  if (!page.listed) ListLast(pages, page);
}

// A block given back on another thread joins its page owner's list.
void RemoteFree(SHeap& owner, void* block) {
  auto* freed = static_cast<SFreeBlock*>(block);
  SFreeBlock* head = owner.remote.load(std::memory_order_relaxed);
  do freed->next = head;
  while (
      !owner.remote.compare_exchange_weak(head, freed, std::memory_order_release, std::memory_order_relaxed));
}

// Takes in the blocks other threads gave back; false when there were none.
bool TakeRemote(SHeap& heap) {
  SFreeBlock* block = heap.remote.exchange(nullptr, std::memory_order_acquire);
  if (!block) return false;
  while (block) {
    SFreeBlock* next = block->next;
    LocalFree(heap, PageOf(block), block);
    block = next;
  }
  return true;
}

size_t SlabClass(size_t size) { return (size + kSlabGrain - 1) / kSlabGrain - 1; }

void* HeapAllocate(SHeap& heap, size_t index) {
  SClassPages& pages = heap.classes[index];
  const size_t size = (index + 1) * kSlabGrain;
  for (bool tookRemote = false;;) {
    while (SPage* page = pages.first) {
      if (SFreeBlock* block = page->free) {
        page->free = block->next;
        ++page->used;
        // Blocks given back lie anywhere in the page: the next one is
        // fetched while this one is filled.
        if (block->next) __builtin_prefetch(block->next, 1);
        return block;
      }
      if (size_t(page->end - page->bump) >= size) {
        void* block = page->bump;
        page->bump += size;
        ++page->used;
        return block;
      }
      // Full: the page leaves the list until a block comes back.
      Unlist(pages, *page);
    }
    // Out of room: first the blocks other threads gave back, once, then
    // an empty page.
    if (!tookRemote) {
      tookRemote = true;
      if (TakeRemote(heap)) continue;
    }
    SPage* page = TakeEmptyPage();
    if (!page) return nullptr;
    page->owner = &heap;
    page->sizeClass = uint16_t(index);
    page->free = nullptr;
    page->used = 0;
    // Its blocks are handed out from its start again, in the new size.
    page->bump = reinterpret_cast<uint8_t*>(ChunkOf(page)) + size_t(page - ChunkOf(page)->pages) * kSlabPage;
    if (page == ChunkOf(page)->pages) page->bump += kChunkHead;
    // The list is empty here: every page in it was full.
    ListLast(pages, *page);
  }
}

// The heap of this thread: taken at its first allocation, left to the
// next thread when it ends.
thread_local SHeap* tHeap = nullptr;
thread_local bool tHeapLeft = false;

struct SHeapLease {
  bool taken = false;
  ~SHeapLease() {
    SHeap* heap = tHeap;
    tHeap = nullptr;
    tHeapLeft = true;
    if (!heap) return;
    const std::lock_guard<std::mutex> lock(gPoolLock);
    heap->nextUnused = gUnusedHeaps;
    gUnusedHeaps = heap;
  }
};
thread_local SHeapLease tHeapLease;

// Allocations of a thread whose heap was left (its thread-local objects'
// destructors run) come from this heap under its lock.
std::mutex gLateLock;
SHeap* gLateHeap = nullptr;

SHeap* TakeHeap() {
  SHeap* heap = nullptr;
  {
    const std::lock_guard<std::mutex> lock(gPoolLock);
    if ((heap = gUnusedHeaps)) gUnusedHeaps = heap->nextUnused;
  }
  // Heaps are never freed: a block of theirs may be given back at any time.
  if (!heap && !(heap = new (std::nothrow) SHeap)) return nullptr;
  heap->nextUnused = nullptr;
  tHeap = heap;
  tHeapLease.taken = true;
  return heap;
}

void* SlabAllocate(size_t size) {
  const size_t index = SlabClass(size);
  if (SHeap* heap = tHeap) return HeapAllocate(*heap, index);
  if (!tHeapLeft) {
    SHeap* heap = TakeHeap();
    return heap ? HeapAllocate(*heap, index) : nullptr;
  }
  const std::lock_guard<std::mutex> lock(gLateLock);
  if (!gLateHeap && !(gLateHeap = new (std::nothrow) SHeap)) return nullptr;
  return HeapAllocate(*gLateHeap, index);
}

void SlabFree(void* block) {
  SPage& page = PageOf(block);
  SHeap* heap = tHeap;
  if (heap && page.owner == heap)
    LocalFree(*heap, page, block);
  else
    RemoteFree(*page.owner, block);
}

// What a purge must free before the heap's free pages go back: 4 MB, and
// at least a quarter of the budget. A purge frees mostly the engine's own
// pages, which stay for the blocks made next; a trim walks the whole heap
// and merges its fast lists into its bins, so small purges leave it be. A
// spill goes down to three quarters of the budget and still trims.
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
  // The heap's small blocks (texts, lists, keys; the engine's own blocks
  // up to 4 KiB come from its pages, not the heap) up to its largest fast
  // size: blocks in the fast lists are handed back as they were freed,
  // larger ones are sorted into the heap's bins and out again. A large
  // purge's trim merges what they hold.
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
    // Blocks from ZuzAllocateFromHeap go back through ZuzFreeToHeap.
    const bool slab = pooled && size != 0 && size <= kSlabLargest;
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
  if (size != 0 && size <= kSlabLargest)
    SlabFree(block);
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
