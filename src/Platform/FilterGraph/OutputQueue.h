// COutputQueue: delivers samples to a downstream input pin on a thread of
// its own, so that the streaming thread never waits for the downstream
// filter. Samples are sent in batches: the thread wakes when batchSize
// samples wait, or at SendAnyway. New segments and end of stream travel in
// the same order as the samples; a flush throws away what waits and passes
// the flush on at once. After a failed delivery the rest is dropped until
// the next flush.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "Filter.h"

class COutputQueue {
 public:
  // batchExact: wake only at whole batches (or SendAnyway).
  COutputQueue(CBaseInputPin* input, int batchSize, bool batchExact);
  COutputQueue(const COutputQueue&) = delete;
  COutputQueue& operator=(const COutputQueue&) = delete;
  // Stops the thread; samples still waiting are released unsent.
  ~COutputQueue();

  // Takes over the caller's reference to the sample.
  HRESULT Receive(CMediaSample* sample);
  void SendAnyway();
  void NewSegment(int64_t start, int64_t stop, double rate);
  void EOS();
  void BeginFlush();
  void EndFlush();
  // The first failure of a delivery since the last flush.
  HRESULT LastResult() const;

 private:
  struct Item {
    enum class Kind { kSample, kSegment, kEndOfStream } kind;
    CMediaSample* sample = nullptr;
    int64_t start = 0;
    int64_t stop = 0;
    double rate = 1.0;
  };
  void Push(Item item, bool wake);
  void Run();
  void DropWaiting();

  CBaseInputPin* mInput;
  int mBatchSize;
  bool mBatchExact;
  mutable std::mutex mLock;
  std::condition_variable mWake;
  std::deque<Item> mItems;
  int mWaitingSamples = 0;
  bool mSendNow = false;
  bool mFlushing = false;
  bool mTerminate = false;
  HRESULT mResult = S_OK;
  std::thread mThread;
};
