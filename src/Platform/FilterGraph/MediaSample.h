// CMediaSample: one buffer of media data on its way between pins: its
// bytes, the length in use, start and end times (100-ns units), the sync
// point and discontinuity flags, and an atomic reference count. When the
// last reference goes the sample returns to the allocator that made it.
#pragma once

#include <atomic>
#include <cstdint>

#include "FilterResults.h"

class CBaseAllocator;

inline constexpr HRESULT VFW_E_SAMPLE_TIME_NOT_SET = static_cast<HRESULT>(0x80040249U);

class CMediaSample {
 public:
  CMediaSample(CBaseAllocator* owner, uint8_t* buffer, int32_t size);
  CMediaSample(const CMediaSample&) = delete;
  CMediaSample& operator=(const CMediaSample&) = delete;

  uint32_t AddRef() { return mRefs.fetch_add(1, std::memory_order_relaxed) + 1; }
  // Drops one reference; the last one gives the sample back to its
  // allocator (which may delete it).
  uint32_t Release();
  uint32_t RefCount() const { return mRefs.load(std::memory_order_acquire); }

  uint8_t* GetPointer() const { return mBuffer; }
  int32_t GetSize() const { return mSize; }
  int32_t GetActualDataLength() const { return mActual; }
  HRESULT SetActualDataLength(int32_t length);

  // VFW_E_SAMPLE_TIME_NOT_SET when no start time was set; S_OK with both.
  HRESULT GetTime(int64_t* start, int64_t* end) const;
  void SetTime(int64_t start, int64_t end);
  void ClearTime() { mHasTime = false; }

  bool IsSyncPoint() const { return mSyncPoint; }
  void SetSyncPoint(bool on) { mSyncPoint = on; }
  bool IsDiscontinuity() const { return mDiscontinuity; }
  void SetDiscontinuity(bool on) { mDiscontinuity = on; }

  // Clears times and flags before the sample is handed out again.
  void ResetProperties();
  CBaseAllocator* Allocator() const { return mOwner; }

 private:
  CBaseAllocator* mOwner;
  uint8_t* mBuffer;
  int32_t mSize;
  int32_t mActual = 0;
  std::atomic<uint32_t> mRefs{0};
  bool mHasTime = false;
  int64_t mStart = 0;
  int64_t mEnd = 0;
  bool mSyncPoint = false;
  bool mDiscontinuity = false;
};
