// The allocators of the filter layer. CBaseAllocator keeps the buffer
// layout, the committed state, the free list and the waiters under one
// lock, and counts its own references (each sample handed out holds one);
// CMemAllocator lays its buffers out in one block of memory.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "FilterResults.h"
#include "MediaSample.h"

struct AllocatorProperties {
  int32_t cBuffers = 0;
  int32_t cbBuffer = 0;
  int32_t cbAlign = 1;
  int32_t cbPrefix = 0;
};

class CBaseAllocator {
 public:
  explicit CBaseAllocator(const char* name) : mName(name) {}
  CBaseAllocator(const CBaseAllocator&) = delete;
  CBaseAllocator& operator=(const CBaseAllocator&) = delete;

  uint32_t AddRef() { return mRefs.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t Release();
  const char* Name() const { return mName; }

  // Records the layout asked for (not while committed: VFW_E_WRONG_STATE)
  // and answers the layout in force.
  HRESULT SetProperties(const AllocatorProperties& asked, AllocatorProperties* actual);
  AllocatorProperties GetProperties() const;

  // Commit allocates (once per layout); decommit wakes every waiting
  // GetBuffer, which then answers VFW_E_NOT_COMMITTED.
  HRESULT Commit();
  HRESULT Decommit();
  bool IsCommitted() const;
  // Threads waiting in GetBuffer for a buffer.
  int Waiting() const { return mWaiting.load(std::memory_order_acquire); }

  // The first free sample, with one reference; waits while none is free.
  virtual HRESULT GetBuffer(CMediaSample** sample);
  // Called by a sample when its last reference goes.
  virtual void ReleaseBuffer(CMediaSample* sample);

 protected:
  virtual ~CBaseAllocator();
  // Makes the buffers of the recorded layout; called by Commit under no
  // lock of the caller's.
  virtual HRESULT Alloc() = 0;
  // Hands one sample out: one reference for the sample, one for this.
  void HandOut(CMediaSample* sample);
  // Waits (lock held) for a returned buffer or a change of state.
  void WaitForChange(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mLock;
  std::condition_variable mChanged;  // a buffer came back or the state changed
  std::vector<CMediaSample*> mFree;
  AllocatorProperties mProps;
  bool mCommitted = false;
  bool mChangedLayout = true;  // Alloc is needed before the next commit

 private:
  const char* mName;
  std::atomic<uint32_t> mRefs{0};
  std::atomic<int> mWaiting{0};
};

class CMemAllocator : public CBaseAllocator {
 public:
  explicit CMemAllocator(const char* name = "CMemAllocator") : CBaseAllocator(name) {}

  // The lowest and highest+1 addresses of the block (null before Alloc).
  uint8_t* BlockStart() const { return mBlock.get(); }

 protected:
  HRESULT Alloc() override;
  // Every sample made, in address order.
  std::vector<std::unique_ptr<CMediaSample>> mSamples;

 private:
  std::unique_ptr<uint8_t[]> mBlock;
};
