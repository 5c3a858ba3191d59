// CPullPin: reads an asynchronous byte source on a worker thread and hands
// each buffer to Receive. Positions count 10,000,000 units a byte. Each
// buffer comes from the allocator given at Connect and is asked for only
// after the previous one has been received, so a receiver that keeps the
// buffers in a ring sees them strictly in turn.
//
// The worker ends at the stop position (EndOfStream), on a read failure
// (OnError), on a failed Receive (OnError) or one answering S_FALSE
// (EndOfStream), and when the allocator is decommitted by Inactive.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "AsyncReader.h"
#include "MemAllocator.h"
#include "RefPtr.h"

class CPullPin {
 public:
  static constexpr int64_t kUnitsPerByte = 10000000;

  CPullPin() = default;
  CPullPin(const CPullPin&) = delete;
  CPullPin& operator=(const CPullPin&) = delete;
  // Subclasses call Disconnect in their destructor (the worker calls their
  // overrides).
  virtual ~CPullPin();

  // Keeps the reader and allocator, and reads the whole source from then
  // on; the allocator's layout is left as it is unless unset (then one
  // buffer of 64 KiB). Only synchronous reading is offered.
  HRESULT Connect(IAsyncReader* reader, CBaseAllocator* allocator, bool sync);
  HRESULT Disconnect();
  IAsyncReader* Reader() const { return mReader; }
  CBaseAllocator* Allocator() const { return mAllocator.get(); }

  // Commits the allocator and starts reading at the start position.
  HRESULT Active();
  // Stops the worker (decommitting the allocator) and waits for it.
  HRESULT Inactive();
  // The range read by the next Active, in units.
  HRESULT Seek(int64_t start, int64_t stop);
  HRESULT Duration(int64_t* duration);
  bool IsActive() const { return mWorker.joinable(); }

 protected:
  virtual HRESULT Receive(CMediaSample* sample) = 0;
  virtual HRESULT EndOfStream() = 0;
  virtual void OnError(HRESULT hr) = 0;

 private:
  void Process(int64_t start, int64_t stop);

  std::mutex mLock;
  IAsyncReader* mReader = nullptr;
  RefPtr<CBaseAllocator> mAllocator;
  int64_t mStart = 0;
  int64_t mStop = 0;
  std::atomic<bool> mStopping{false};
  std::thread mWorker;
};
