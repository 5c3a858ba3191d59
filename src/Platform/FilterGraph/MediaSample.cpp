// CMediaSample: reference counting, lengths, times.
#include "MediaSample.h"

#include "MemAllocator.h"

// Keeps the reference count, used length and times of one buffer whose memory belongs to the
// allocator. The count starts at zero: HandOut adds the first reference, and the drop back to zero
// passes the sample to the owner's ReleaseBuffer.
CMediaSample::CMediaSample(CBaseAllocator* owner, uint8_t* buffer, int32_t size)
    : mOwner(owner), mBuffer(buffer), mSize(size) {}

uint32_t CMediaSample::Release() {
  const uint32_t left = mRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
  // After this call the sample may already be reissued or deleted, so only the local count is
  // used.
  if (left == 0) mOwner->ReleaseBuffer(this);
  return left;
}

HRESULT CMediaSample::SetActualDataLength(int32_t length) {
  if (length < 0 || length > mSize) return E_INVALIDARG;
  mActual = length;
  return S_OK;
}

HRESULT CMediaSample::GetTime(int64_t* start, int64_t* end) const {
  if (!mHasTime) return VFW_E_SAMPLE_TIME_NOT_SET;
  if (start) *start = mStart;
  if (end) *end = mEnd;
  return S_OK;
}

void CMediaSample::SetTime(int64_t start, int64_t end) {
  mHasTime = true;
  mStart = start;
  mEnd = end;
}

void CMediaSample::ResetProperties() {
  mHasTime = false;
  mSyncPoint = false;
  mDiscontinuity = false;
  mActual = 0;
}
