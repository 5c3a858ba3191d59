// CSequentialAllocator and CPacketSampleAllocator.
#include "SequentialAllocator.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

CSequentialAllocator::CSequentialAllocator() : CMemAllocator("CSequential Allocator") {}

// Sets up the ring over the base class's buffers. They must lie end to end, cbBuffer apart,
// because every later lookup turns an address into an index by division.
HRESULT CSequentialAllocator::Alloc() {
  {
    std::lock_guard<std::mutex> lock(mLock);
    mRing.clear();
  }
  const HRESULT hr = CMemAllocator::Alloc();
  if (Failed(hr)) return hr;
  std::lock_guard<std::mutex> lock(mLock);
  mSize = static_cast<size_t>(mProps.cbBuffer);
  mCount = mSamples.size();
  mBase = nullptr;
  for (const auto& sample : mSamples)
    if (!mBase || sample->GetPointer() < mBase) mBase = sample->GetPointer();
  try {
    mRing.assign(mCount, nullptr);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  for (const auto& sample : mSamples) mRing[IndexOf(sample->GetPointer())] = sample.get();
  mCurrent = mNextAddress = mBase;
  mValidLength = 0;
  return S_OK;
}

// With buffers of 4096 bytes, mBase + 10000 is in buffer 2. The address just past the ring gives
// mCount, which is no index into mRing.
size_t CSequentialAllocator::IndexOf(const uint8_t* address) const {
  return static_cast<size_t>(address - mBase) / mSize;
}

CMediaSample* CSequentialAllocator::SampleAt(const uint8_t* address) const { return mRing[IndexOf(address)]; }

// Hands out buffers strictly in address order. Other free buffers are passed over, and the call
// waits until the one at mNextAddress returns or the allocator is decommitted.
HRESULT CSequentialAllocator::GetBuffer(CMediaSample** sample) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  std::unique_lock<std::mutex> lock(mLock);
  for (;;) {
    if (!mCommitted) return VFW_E_NOT_COMMITTED;
    const auto found = std::find_if(mFree.begin(), mFree.end(),
                                    [&](const CMediaSample* s) { return s->GetPointer() == mNextAddress; });
    if (found != mFree.end()) {
      CMediaSample* got = *found;
      mFree.erase(found);
      // With nothing unread, the valid range starts afresh at this buffer, so the assertion in
      // AddSample holds for it.
      if (mValidLength == 0) mCurrent = got->GetPointer();
      mNextAddress += mSize;
      if (mNextAddress == mBase + mCount * mSize) mNextAddress = mBase;
      HandOut(got);
      *sample = got;
      return S_OK;
    }
    WaitForChange(lock);
  }
}

// Samples must arrive in the order GetBuffer gave them out. The reference taken here keeps the
// buffer until Advance or Wrap releases it; an empty sample takes none.
int32_t CSequentialAllocator::AddSample(CMediaSample* sample) {
  const int32_t length = sample->GetActualDataLength();
  if (length != 0) {
    assert(sample->GetPointer() == mCurrent + mValidLength);
    sample->AddRef();
    mValidLength += static_cast<size_t>(length);
  }
  return length;
}

uint8_t* CSequentialAllocator::GetValid(size_t* length) const {
  *length = mValidLength;
  return mCurrent;
}

HRESULT CSequentialAllocator::Advance(size_t bytes) {
  assert(bytes <= mValidLength);
  if (!mBase) return S_OK;
  const size_t first = IndexOf(mCurrent);
  size_t last = IndexOf(mCurrent + bytes);
  mValidLength -= bytes;
  mCurrent += bytes;
  // When everything is consumed in mid-buffer, the rest of that buffer is given up: stopping at
  // mBase + 5000 with 4096-byte buffers moves mCurrent to mBase + 8192 and releases buffer 1 as
  // well.
  if (mValidLength == 0 && static_cast<size_t>(mCurrent - mBase) % mSize != 0) {
    ++last;
    mCurrent = mBase + last * mSize;
  }
  for (size_t i = first; i < last; ++i) mRing[i]->Release();
  if (mCurrent + mValidLength == mBase + mCount * mSize) return Wrap();
  return S_OK;
}

// Moves the unread tail to the front so that the next buffer's data follows it without a break. It
// can block in GetBuffer while front buffers are still in use.
HRESULT CSequentialAllocator::Wrap() {
  if (mValidLength == 0) {
    mCurrent = mBase;
    std::lock_guard<std::mutex> lock(mLock);
    mNextAddress = mBase;
    return S_OK;
  }
  // The tail needs k whole buffers and is set against the end of the last: 5000 bytes in 4096-byte
  // buffers give k = 2, a start at mBase + 3192 and the next read at mBase + 8192.
  const size_t k = (mValidLength + mSize - 1) / mSize;
  const size_t first = IndexOf(mCurrent);
  const size_t last = IndexOf(mCurrent + mValidLength - 1);
  // The front buffers up to the tail's first are taken from the reader's
  // order; a long tail that reaches into the first k buffers already
  // holds the rest, and keeps them.
  const size_t take = std::min(k, first);
  for (size_t j = 0; j < take; ++j) {
    CMediaSample* got = nullptr;
    const HRESULT hr = GetBuffer(&got);
    if (Failed(hr)) {
      for (size_t i = 0; i < j; ++i) mRing[i]->Release();
      std::lock_guard<std::mutex> lock(mLock);
      mNextAddress = mBase;
      return hr;
    }
    assert(got == mRing[j]);
  }
  uint8_t* to = mBase + k * mSize - mValidLength;
  std::memmove(to, mCurrent, mValidLength);  // the ranges overlap when the tail is long
  mWrapBytes += mValidLength;
  mCurrent = to;
  // Buffers below k now hold the moved tail and keep their references. With 4 buffers and a tail
  // of 12000 bytes, first is 1 and k is 3, so only buffer 3 is released.
  for (size_t i = std::max(first, k); i <= last; ++i) mRing[i]->Release();
  std::lock_guard<std::mutex> lock(mLock);
  mNextAddress = k == mCount ? mBase : mBase + k * mSize;
  return S_OK;
}

CPacketSampleAllocator::CPacketSampleAllocator(CSequentialAllocator* parent)
    : CBaseAllocator("CPacketSampleAllocator"), mParent(parent) {}

HRESULT CPacketSampleAllocator::GetBuffer(CMediaSample** sample) {
  if (sample) *sample = nullptr;
  return E_INVALIDARG;  // samples are made over ring bytes with GetSample
}

HRESULT CPacketSampleAllocator::GetSample(uint8_t* data, int32_t length, CMediaSample** sample) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  if (!IsCommitted()) return VFW_E_NOT_COMMITTED;
  auto* made = new (std::nothrow) CMediaSample(this, data, length);
  if (!made) return E_OUTOFMEMORY;
  made->SetActualDataLength(length);
  // Holding the buffer of the packet's first byte is enough for a packet that runs on into the
  // next ones, since GetBuffer cannot pass a held buffer to reach them.
  mParent->SampleAt(data)->AddRef();
  made->AddRef();
  AddRef();
  *sample = made;
  return S_OK;
}

// Undoes the references of GetSample. The address is read before the sample is deleted, and the
// allocator's own reference goes last because it may be the final one.
void CPacketSampleAllocator::ReleaseBuffer(CMediaSample* sample) {
  mParent->SampleAt(sample->GetPointer())->Release();
  delete sample;
  Release();
}
