// The two allocators that let the VOB splitter pass packets on without
// copying them.
//
// CSequentialAllocator, the input pin's allocator, lays its buffers out as
// one ring in one block and hands them to the upstream reader strictly in
// address order, so that the data read so far is one contiguous span the
// parser can scan across buffer boundaries. When the span reaches the end
// of the block its unconsumed tail moves to the front of the ring (the only
// copy on the way from the reader to the decoder).
//
// CPacketSampleAllocator, one per output pin, makes samples that point
// straight into the ring; each holds the ring buffer under its first byte
// until the downstream filter releases it.
//
// Threads: the reader calls GetBuffer; the streaming thread calls
// AddSample, GetValid, Advance and Flush under the filter's receive lock
// (in pull mode the reader hands each buffer to the streaming side before
// it asks for the next); any thread may release a packet sample. The
// span's bytes are held by the allocator's own reference on each buffer:
// Flush the span before the last outside reference goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "MemAllocator.h"
#include "RefPtr.h"

class CSequentialAllocator : public CMemAllocator {
 public:
  CSequentialAllocator();

  HRESULT GetBuffer(CMediaSample** sample) override;

  // Adds a buffer the reader filled to the span (holding it); its length.
  int32_t AddSample(CMediaSample* sample);
  // The start of the valid span and its length.
  uint8_t* GetValid(size_t* length) const;
  // Gives back the first bytes of the span; moves the tail to the front of
  // the ring when the span ends at the ring's end. A failure of the move
  // (the allocator was decommitted while it waited for a buffer) is
  // returned.
  HRESULT Advance(size_t bytes);
  HRESULT Flush() { return Advance(mValidLength); }
  // The ring buffer whose bytes hold address.
  CMediaSample* SampleAt(const uint8_t* address) const;

  uint8_t* Base() const { return mBase; }
  // Bytes moved by wraps since the ring was made.
  uint64_t WrapBytes() const { return mWrapBytes; }

 protected:
  HRESULT Alloc() override;

 private:
  size_t IndexOf(const uint8_t* address) const;
  HRESULT Wrap();

  std::vector<CMediaSample*> mRing;  // by (buffer address - base) / size
  uint8_t* mBase = nullptr;
  uint8_t* mNextAddress = nullptr;
  uint8_t* mCurrent = nullptr;
  size_t mValidLength = 0;
  size_t mSize = 0;
  size_t mCount = 0;
  uint64_t mWrapBytes = 0;
};

class CPacketSampleAllocator : public CBaseAllocator {
 public:
  explicit CPacketSampleAllocator(CSequentialAllocator* parent);

  // A new sample over [data, data + length) of the parent's ring, with its
  // actual length set; it holds the ring buffer under data and this
  // allocator. VFW_E_NOT_COMMITTED when decommitted, E_OUTOFMEMORY.
  HRESULT GetSample(uint8_t* data, int32_t length, CMediaSample** sample);
  HRESULT GetBuffer(CMediaSample** sample) override;
  void ReleaseBuffer(CMediaSample* sample) override;

 protected:
  HRESULT Alloc() override { return S_OK; }  // no memory of its own

 private:
  RefPtr<CSequentialAllocator> mParent;
};
