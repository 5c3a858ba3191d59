// Bounded waits for tests. A test that needs another thread to get
// somewhere waits for a condition, never for a while; and a condition that
// never comes fails the test, naming what it waited for, instead of hanging
// the whole run. The bound is on the real clock and generous: only a hang
// reaches it, so no passing test depends on the machine's speed.
//
// Call these on the test's own thread: on a time-out they record a test
// failure and throw, which ends the test there.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace qm::test {

// How long a test waits before it calls a wait a hang.
inline constexpr std::chrono::seconds kHangBound{60};

// Records the hang as a failure of the running test and throws.
[[noreturn]] inline void FailHang(const std::string& what) {
  ADD_FAILURE() << "no progress after " << kHangBound.count() << " s waiting for " << what;
  throw std::runtime_error("timed out waiting for " + what);
}

// Waits on changed (lock held) until ready() holds.
template <typename Ready>
void WaitFor(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Ready ready,
             const std::string& what) {
  if (!changed.wait_for(lock, kHangBound, ready)) FailHang(what);
}

// Pumps a dispatch queue (CDispatchQueue) until done() holds.
template <typename Queue, typename Done>
void PumpUntil(Queue& queue, const Done& done, const std::string& what) {
  if (!queue.PumpUntil(done, kHangBound)) FailHang(what);
}

// Waits until a future (std::future, std::shared_future) is ready.
template <typename Future>
void WaitReady(Future&& future, const std::string& what) {
  if (future.wait_for(kHangBound) != std::future_status::ready) FailHang(what);
}

// Waits until at least count waits wait on a test clock (CFakeClock).
template <typename FakeClock>
void WaitForWaiters(FakeClock& clock, int count, const std::string& what) {
  if (!clock.WaitForWaiters(count, kHangBound)) FailHang(what);
}

// For state that no condition variable announces (a count kept by another
// object): asks ready() again and again, giving up the processor in
// between, until it holds.
template <typename Ready>
void PollUntil(Ready ready, const std::string& what) {
  const auto deadline = std::chrono::steady_clock::now() + kHangBound;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= deadline) FailHang(what);
    std::this_thread::yield();
  }
}

// A count-down latch whose wait is bounded (std::latch waits forever).
// Workers count down; the test's thread waits.
class CTestLatch {
 public:
  explicit CTestLatch(std::ptrdiff_t count) : mCount(count) {}
  CTestLatch(const CTestLatch&) = delete;
  CTestLatch& operator=(const CTestLatch&) = delete;

  void CountDown() {
    std::lock_guard lock(mMutex);
    if (mCount > 0 && --mCount == 0) mOpened.notify_all();
  }
  bool IsOpen() {
    std::lock_guard lock(mMutex);
    return mCount == 0;
  }
  // On the test's thread: waits until the count reaches zero.
  void Wait(const std::string& what) {
    std::unique_lock lock(mMutex);
    WaitFor(
        mOpened, lock, [this] { return mCount == 0; }, what);
  }
  // On a worker: waits until the count reaches zero, without a bound of
  // its own (the test's bounded waits catch a worker that never ends).
  void WaitOpen() {
    std::unique_lock lock(mMutex);
    mOpened.wait(lock, [this] { return mCount == 0; });
  }

 private:
  std::mutex mMutex;
  std::condition_variable mOpened;
  std::ptrdiff_t mCount;
};

}  // namespace qm::test
