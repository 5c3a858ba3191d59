// CBaseAllocator and CMemAllocator.
#include "MemAllocator.h"

#include <new>

// Lends a pool of samples to any number of threads. Commit builds the pool through Alloc when the
// layout has changed, GetBuffer pops a free sample or sleeps until one returns, and a sample's
// last Release brings it back through ReleaseBuffer. The layout must be set before Commit and is
// fixed until Decommit. Each sample on loan holds a reference to the allocator, which keeps the
// allocator alive until that sample is back.
CBaseAllocator::~CBaseAllocator() = default;

uint32_t CBaseAllocator::Release() {
  const uint32_t left = mRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

HRESULT CBaseAllocator::SetProperties(const AllocatorProperties& asked, AllocatorProperties* actual) {
  std::lock_guard<std::mutex> lock(mLock);
  if (mCommitted) return VFW_E_WRONG_STATE;
  if (asked.cBuffers < 0 || asked.cbBuffer < 0 || asked.cbAlign < 1) return E_INVALIDARG;
  // A change of alignment or prefix alone does not mark the layout as changed, so the next Commit
  // keeps the existing buffers.
  if (asked.cBuffers != mProps.cBuffers || asked.cbBuffer != mProps.cbBuffer) mChangedLayout = true;
  mProps = asked;
  if (actual) *actual = mProps;
  return S_OK;
}

AllocatorProperties CBaseAllocator::GetProperties() const {
  std::lock_guard<std::mutex> lock(mLock);
  return mProps;
}

HRESULT CBaseAllocator::Commit() {
  bool needAlloc = false;
  {
    std::lock_guard<std::mutex> lock(mLock);
    if (mCommitted) return S_OK;
    if (mProps.cBuffers == 0 || mProps.cbBuffer == 0) return VFW_E_SIZENOTSET;
    needAlloc = mChangedLayout;
  }
  // Alloc takes mLock itself and the mutex is not recursive, so the lock above has to be released
  // first.
  if (needAlloc) {
    const HRESULT hr = Alloc();
    if (Failed(hr)) return hr;
  }
  std::lock_guard<std::mutex> lock(mLock);
  mChangedLayout = false;
  mCommitted = true;
  return S_OK;
}

HRESULT CBaseAllocator::Decommit() {
  {
    std::lock_guard<std::mutex> lock(mLock);
    mCommitted = false;
  }
  mChanged.notify_all();
  return S_OK;
}

bool CBaseAllocator::IsCommitted() const {
  std::lock_guard<std::mutex> lock(mLock);
  return mCommitted;
}

void CBaseAllocator::HandOut(CMediaSample* sample) {
  sample->ResetProperties();
  sample->AddRef();
  AddRef();
}

void CBaseAllocator::WaitForChange(std::unique_lock<std::mutex>& lock) {
  mWaiting.fetch_add(1, std::memory_order_acq_rel);
  // The wait gives up the lock while asleep and can wake without cause, so GetBuffer rechecks both
  // conditions in its loop.
  mChanged.wait(lock);
  mWaiting.fetch_sub(1, std::memory_order_acq_rel);
}

HRESULT CBaseAllocator::GetBuffer(CMediaSample** sample) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  std::unique_lock<std::mutex> lock(mLock);
  for (;;) {
    if (!mCommitted) return VFW_E_NOT_COMMITTED;
    if (!mFree.empty()) break;
    WaitForChange(lock);
  }
  // The free list works as a stack: the buffer returned last goes out first, and after Alloc that
  // is the one at the highest address.
  CMediaSample* got = mFree.back();
  mFree.pop_back();
  HandOut(got);
  *sample = got;
  return S_OK;
}

void CBaseAllocator::ReleaseBuffer(CMediaSample* sample) {
  {
    std::lock_guard<std::mutex> lock(mLock);
    mFree.push_back(sample);
  }
  mChanged.notify_all();
  // This must stay last, because it may drop the final reference and delete the allocator along
  // with its mutex.
  Release();
}

HRESULT CMemAllocator::Alloc() {
  std::lock_guard<std::mutex> lock(mLock);
  if (mFree.size() != mSamples.size()) return VFW_E_WRONG_STATE;  // samples still out
  mFree.clear();
  mSamples.clear();
  mBlock.reset();
  const size_t bytes = static_cast<size_t>(mProps.cBuffers) * static_cast<size_t>(mProps.cbBuffer);
  mBlock.reset(new (std::nothrow) uint8_t[bytes]);
  if (!mBlock) return E_OUTOFMEMORY;
  try {
    mSamples.reserve(static_cast<size_t>(mProps.cBuffers));
    mFree.reserve(static_cast<size_t>(mProps.cBuffers));
    for (int32_t i = 0; i < mProps.cBuffers; ++i) {
      // With cbBuffer 4096, sample 2 starts at byte 8192 of the block.
      uint8_t* at = mBlock.get() + static_cast<size_t>(i) * static_cast<size_t>(mProps.cbBuffer);
      mSamples.push_back(std::make_unique<CMediaSample>(this, at, mProps.cbBuffer));
      mFree.push_back(mSamples.back().get());
    }
  } catch (const std::bad_alloc&) {
    mFree.clear();
    mSamples.clear();
    mBlock.reset();
    return E_OUTOFMEMORY;
  }
  return S_OK;
}
