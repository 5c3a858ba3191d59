// Reference counts, final release with its nesting limit, and the engine's
// thread.
#include "ZuzRefCount.h"

#include "ZuzSwizzler.h"

#include <deque>
#include <thread>

namespace {

constexpr int32_t kMaxReleaseDepth = 5;

// Each thread counts its own nesting of final releases.
thread_local int32_t tReleaseDepth = 0;
std::atomic<int32_t> gPendingDestructs{0};

// The final releases deferred on this thread, in the order they came; the
// outermost release destroys them before it returns. A list of pointers in
// small blocks: closing a database defers one per object, and small blocks
// reuse the heap's free memory where one large array would need fresh
// pages.
thread_local std::deque<CZuzRefCntBase*> tDeferred;

std::atomic<IZuzEngineDispatch*> gDispatch{nullptr};
std::atomic<std::thread::id> gEngineThread{};
std::atomic<std::recursive_mutex*> gReaderLock{nullptr};
std::atomic<uint32_t> gDispatchSerial{0};

class CDepthScope {
 public:
  CDepthScope() { ++tReleaseDepth; }
  ~CDepthScope() { --tReleaseDepth; }
  CDepthScope(const CDepthScope&) = delete;
  CDepthScope& operator=(const CDepthScope&) = delete;
};

}  // namespace

int32_t CZuzParent::GetRootRefOf(CZuzParent*) { return -1; }

// ---- CZuzRefCntBase -----------------------------------------------------------

CZuzRefCntBase::~CZuzRefCntBase() = default;

void CZuzRefCntBase::Destroy() { delete this; }

uint32_t CZuzRefCntBase::GetClassID() const { return 0; }

bool CZuzRefCntBase::PostRelease() {
  IZuzEngineDispatch* dispatch = gDispatch.load(std::memory_order_acquire);
  if (!dispatch || std::this_thread::get_id() == gEngineThread.load(std::memory_order_acquire)) return false;
  // The post's share keeps the object alive until the run: one taken up
  // again meanwhile and let go does not come back here.
  m_count.fetch_add(kZuzPostedRelease, std::memory_order_acq_rel);
  dispatch->Post([this] {
    std::recursive_mutex* readers = gReaderLock.load(std::memory_order_acquire);
    if (!readers) return RunPostedRelease();
    std::lock_guard<std::recursive_mutex> held(*readers);
    RunPostedRelease();
  });
  return true;
}

void CZuzRefCntBase::RunPostedRelease() {
  // A revived object stays: the holder that took it up releases it again.
  // With several posts pending (a revival raced the adding of a share)
  // the last one to run is the one that finds nothing left.
  if (m_count.fetch_sub(kZuzPostedRelease, std::memory_order_acq_rel) - kZuzPostedRelease == 0)
    FinalRelease();
}

void CZuzRefCntBase::FinalRelease() {
  // A last release on another thread is carried out on the engine's thread.
  if (PostRelease()) return;
  CDepthScope depth;
  if (tReleaseDepth <= kMaxReleaseDepth) {
    Destroy();
  } else {
    tDeferred.push_back(this);
    gPendingDestructs.fetch_add(1, std::memory_order_relaxed);
  }
  if (tReleaseDepth == 1 && !tDeferred.empty()) {
    // Destructors raise nothing; each deferred object is destroyed as its
    // own final release one level down, so its releases nest afresh.
    for (size_t next = 0; next < tDeferred.size(); ++next) {
      CZuzRefCntBase* object = tDeferred[next];
      gPendingDestructs.fetch_sub(1, std::memory_order_relaxed);
      CDepthScope nested;
      object->Destroy();
    }
    // Every block but one goes back to the heap.
    tDeferred.clear();
  }
}

bool CZuzRefCntBase::PurgeIfUnused(CZuzSwizzlerBase& holder, bool&) {
  if (GetCount() != 1) return false;
  holder.Clear();
  return true;
}

int32_t CZuzRefCntBase::GetReleaseDepth() { return tReleaseDepth; }

int32_t CZuzRefCntBase::GetPendingDestructs() { return gPendingDestructs.load(); }

// ---- CZuzRefCntATL ------------------------------------------------------------

int32_t CZuzRefCntATL::QueryInterface(const void*, void** result) {
  if (result) *result = nullptr;
  return kZuzNotImplemented;
}

uint32_t CZuzRefCntATL::AddRef() { return 0; }

uint32_t CZuzRefCntATL::Release() { return 0; }

// ---- the engine's thread ------------------------------------------------------

IZuzEngineDispatch::~IZuzEngineDispatch() = default;

void ZuzSetEngineDispatch(IZuzEngineDispatch* dispatch) {
  gEngineThread.store(std::this_thread::get_id(), std::memory_order_release);
  gDispatch.store(dispatch, std::memory_order_release);
  gDispatchSerial.fetch_add(1, std::memory_order_acq_rel);
}

uint32_t ZuzGetEngineDispatchSerial() { return gDispatchSerial.load(std::memory_order_acquire); }

void ZuzSetReaderLock(std::recursive_mutex* lock) { gReaderLock.store(lock, std::memory_order_release); }

std::recursive_mutex* ZuzGetReaderLock() { return gReaderLock.load(std::memory_order_acquire); }

IZuzEngineDispatch* ZuzGetEngineDispatch() { return gDispatch.load(std::memory_order_acquire); }

bool ZuzIsEngineThread() {
  return !gDispatch.load(std::memory_order_acquire) ||
         std::this_thread::get_id() == gEngineThread.load(std::memory_order_acquire);
}
