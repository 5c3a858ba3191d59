// CPullPin: the worker that reads the source.
#include "PullPin.h"

#include <algorithm>

// Turns a byte range of a reader into timed samples on a worker thread. Connect stores the source
// and its full range, Seek changes the range for the next Active, and Active starts the worker on
// a copy of it. The worker repeats GetBuffer, SyncRead and Receive, then finishes with EndOfStream
// or OnError, or silently once it sees the stop flag.
CPullPin::~CPullPin() { Disconnect(); }

HRESULT CPullPin::Connect(IAsyncReader* reader, CBaseAllocator* allocator, bool sync) {
  if (!reader || !allocator) return E_POINTER;
  if (!sync) return E_INVALIDARG;
  std::lock_guard<std::mutex> guard(mLock);
  if (mWorker.joinable()) return VFW_E_WRONG_STATE;
  int64_t total = 0;
  int64_t available = 0;
  HRESULT hr = reader->Length(&total, &available);
  if (Failed(hr)) return hr;
  AllocatorProperties props = allocator->GetProperties();
  if (props.cBuffers <= 0 || props.cbBuffer <= 0) {
    props.cBuffers = 1;
    props.cbBuffer = 65536;
    hr = allocator->SetProperties(props, &props);
    if (Failed(hr)) return hr;
  }
  mReader = reader;
  mAllocator = RefPtr<CBaseAllocator>(allocator);
  mStart = 0;
  mStop = total * kUnitsPerByte;
  return S_OK;
}

HRESULT CPullPin::Disconnect() {
  // Called before taking mLock, which Inactive locks itself; the worker must be gone before the
  // reader and allocator are cleared.
  Inactive();
  std::lock_guard<std::mutex> guard(mLock);
  mReader = nullptr;
  mAllocator.reset();
  return S_OK;
}

HRESULT CPullPin::Duration(int64_t* duration) {
  if (!duration) return E_POINTER;
  std::lock_guard<std::mutex> guard(mLock);
  if (!mReader) return VFW_E_NOT_CONNECTED;
  int64_t total = 0;
  int64_t available = 0;
  const HRESULT hr = mReader->Length(&total, &available);
  if (Failed(hr)) return hr;
  *duration = total * kUnitsPerByte;
  return S_OK;
}

HRESULT CPullPin::Seek(int64_t start, int64_t stop) {
  std::lock_guard<std::mutex> guard(mLock);
  if (!mReader) return VFW_E_NOT_CONNECTED;
  if (start < 0 || stop < start) return E_INVALIDARG;
  mStart = start;
  mStop = stop;
  return S_OK;
}

HRESULT CPullPin::Active() {
  std::lock_guard<std::mutex> guard(mLock);
  if (!mReader) return VFW_E_NOT_CONNECTED;
  if (mWorker.joinable()) return S_OK;
  const HRESULT hr = mAllocator->Commit();
  if (Failed(hr)) return hr;
  mStopping.store(false, std::memory_order_release);
  // The start rounds down and the stop rounds up to whole bytes: a range of 25,000,000 to
  // 25,000,000 units gives bytes 2 to 3, so one byte is read.
  const int64_t start = mStart / kUnitsPerByte;
  const int64_t stop = (mStop + kUnitsPerByte - 1) / kUnitsPerByte;
  mWorker = std::thread([this, start, stop] { Process(start, stop); });
  return S_OK;
}

HRESULT CPullPin::Inactive() {
  std::thread worker;
  {
    std::lock_guard<std::mutex> guard(mLock);
    if (!mWorker.joinable()) return S_OK;
    // The flag is set before the decommit, so that a worker woken from GetBuffer with a failure
    // takes it as a stop and not as an error.
    mStopping.store(true, std::memory_order_release);
    mAllocator->Decommit();
    worker = std::move(mWorker);
  }
  // The join happens with mLock free. The worker's own callbacks must not call this, as a thread
  // cannot join itself.
  worker.join();
  return S_OK;
}

void CPullPin::Process(int64_t start, int64_t stop) {
  int64_t total = 0;
  int64_t available = 0;
  if (Succeeded(mReader->Length(&total, &available))) stop = std::min(stop, total);
  for (int64_t position = start; position < stop;) {
    if (mStopping.load(std::memory_order_acquire)) return;
    CMediaSample* sample = nullptr;
    HRESULT hr = mAllocator->GetBuffer(&sample);
    if (Failed(hr)) {
      if (!mStopping.load(std::memory_order_acquire)) OnError(hr);
      return;
    }
    // The last read is cut to what remains: 100,000 bytes with 65,536-byte buffers are read as
    // 65,536 and then 34,464.
    const int32_t length = static_cast<int32_t>(std::min<int64_t>(sample->GetSize(), stop - position));
    hr = mReader->SyncRead(position, length, sample->GetPointer());
    if (Failed(hr)) {
      sample->Release();
      OnError(hr);
      return;
    }
    sample->SetActualDataLength(length);
    sample->SetTime(position * kUnitsPerByte, (position + length) * kUnitsPerByte);
    position += length;
    hr = Receive(sample);
    // This drops only the worker's reference; a receiver that keeps the sample needs one of its
    // own.
    sample->Release();
    if (Failed(hr)) {
      OnError(hr);
      return;
    }
    if (hr != S_OK) break;
  }
  if (!mStopping.load(std::memory_order_acquire)) EndOfStream();
}
