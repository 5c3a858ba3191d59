// COutputQueue: the delivery thread.
#include "OutputQueue.h"

#include <utility>
#include <vector>

// Carries samples, segment changes and end-of-stream marks from the streaming thread to a worker
// that calls the input pin. Producers append under mLock; the worker swaps out the whole queue and
// delivers with the lock released, so a slow pin does not hold them up. mSendNow asks for a
// delivery, while mResult keeps the first failure and makes the worker skip deliveries until
// EndFlush clears it.
COutputQueue::COutputQueue(CBaseInputPin* input, int batchSize, bool batchExact)
    : mInput(input), mBatchSize(batchSize > 0 ? batchSize : 1), mBatchExact(batchExact) {
  mThread = std::thread([this] { Run(); });
}

COutputQueue::~COutputQueue() {
  {
    std::lock_guard<std::mutex> guard(mLock);
    mTerminate = true;
  }
  mWake.notify_all();
  mThread.join();
  DropWaiting();
}

void COutputQueue::DropWaiting() {
  std::deque<Item> items;
  {
    std::lock_guard<std::mutex> guard(mLock);
    items.swap(mItems);
    mWaitingSamples = 0;
  }
  // The samples are released outside the lock, since a last Release runs allocator code.
  for (Item& item : items)
    if (item.sample) item.sample->Release();
}

void COutputQueue::Push(Item item, bool wake) {
  {
    std::lock_guard<std::mutex> guard(mLock);
    if (item.kind == Item::Kind::kSample) ++mWaitingSamples;
    mItems.push_back(item);
    if (wake) mSendNow = true;
  }
  if (wake) mWake.notify_one();
}

HRESULT COutputQueue::Receive(CMediaSample* sample) {
  if (!sample) return E_POINTER;
  bool full = false;
  {
    std::lock_guard<std::mutex> guard(mLock);
    if (mFlushing || mTerminate || Failed(mResult)) {
      const HRESULT hr = Failed(mResult) ? mResult : S_FALSE;
      // A refused sample is released too, so the caller gives up its reference whatever the
      // result. S_FALSE means refused without an earlier failure.
      sample->Release();
      return hr;
    }
    // With a batch size of 4 and 3 samples waiting, 3 + 1 reaches 4 and wakes the worker. Without
    // mBatchExact every sample does.
    full = mWaitingSamples + 1 >= mBatchSize || !mBatchExact;
  }
  Push(Item{Item::Kind::kSample, sample}, full);
  return S_OK;
}

void COutputQueue::SendAnyway() {
  {
    std::lock_guard<std::mutex> guard(mLock);
    if (mItems.empty()) return;
    mSendNow = true;
  }
  mWake.notify_one();
}

void COutputQueue::NewSegment(int64_t start, int64_t stop, double rate) {
  // No wake is asked for, so the segment waits and leaves with whatever triggers the next
  // delivery.
  Push(Item{Item::Kind::kSegment, nullptr, start, stop, rate}, false);
}

void COutputQueue::EOS() { Push(Item{Item::Kind::kEndOfStream}, true); }

void COutputQueue::BeginFlush() {
  {
    std::lock_guard<std::mutex> guard(mLock);
    mFlushing = true;
  }
  DropWaiting();
  mInput->BeginFlush();
}

void COutputQueue::EndFlush() {
  // The pin leaves its flush before the queue accepts samples again.
  mInput->EndFlush();
  std::lock_guard<std::mutex> guard(mLock);
  mFlushing = false;
  mResult = S_OK;
}

HRESULT COutputQueue::LastResult() const {
  std::lock_guard<std::mutex> guard(mLock);
  return mResult;
}

void COutputQueue::Run() {
  std::unique_lock<std::mutex> lock(mLock);
  for (;;) {
    // mSendNow can still be set after a flush has emptied the queue, hence the second test.
    mWake.wait(lock, [this] { return mTerminate || (mSendNow && !mItems.empty()); });
    if (mTerminate) return;
    mSendNow = false;
    std::deque<Item> batch;
    batch.swap(mItems);
    mWaitingSamples = 0;
    lock.unlock();
    for (Item& item : batch) {
      HRESULT hr = S_OK;
      bool skip = false;
      {
        // Checked again for each item, because a flush or failure can arrive in the middle of a
        // batch.
        std::lock_guard<std::mutex> guard(mLock);
        skip = mFlushing || Failed(mResult);
      }
      if (item.kind == Item::Kind::kSample) {
        if (!skip) hr = mInput->Receive(item.sample);
        item.sample->Release();
      } else if (!skip && item.kind == Item::Kind::kSegment) {
        hr = mInput->NewSegment(item.start, item.stop, item.rate);
      } else if (!skip) {
        hr = mInput->EndOfStream();
      }
      if (Failed(hr)) {
        std::lock_guard<std::mutex> guard(mLock);
        if (Succeeded(mResult)) mResult = hr;
      }
    }
    lock.lock();
  }
}
