// The system clock, the fake clock of tests and the choice between them.
#include "Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>

namespace {

CSystemClock sSystemClock;
std::atomic<CClock*> sInstalled{nullptr};

}  // namespace

CClock::~CClock() = default;

int64_t CClock::NowSeconds() {
  const int64_t ms = NowMilliseconds();
  return ms >= 0 ? ms / 1000 : -((999 - ms) / 1000);
}

CClock& CClock::Get() {
  CClock* clock = sInstalled.load();
  return clock ? *clock : sSystemClock;
}

CClock* CClock::Install(CClock* clock) { return sInstalled.exchange(clock); }

// --- System clock ------------------------------------------------------------------

int64_t CSystemClock::NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t CSystemClock::NowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

bool CSystemClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                             int64_t deadline, const std::function<bool()>& ready) {
  const std::chrono::steady_clock::time_point until{std::chrono::milliseconds(deadline)};
  return changed.wait_until(lock, until, ready);
}

// --- Fake clock ----------------------------------------------------------------------
//
// Lock order: a waiter holds its own mutex and then takes mTimeMutex (to
// read the time, to join the list); Advance holds mAdvanceMutex and takes
// a waiter's mutex after mTimeMutex is released. A waiter leaves the list
// with its own mutex released, under mAdvanceMutex, so that Advance never
// touches a waiter that has gone.

int64_t CFakeClock::NowMilliseconds() {
  std::lock_guard guard(mTimeMutex);
  return mNow;
}

bool CFakeClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                           int64_t deadline, const std::function<bool()>& ready) {
  Waiter waiter{lock.mutex(), &changed};
  {
    std::lock_guard guard(mTimeMutex);
    mWaiters.push_back(&waiter);
  }
  mWaitersChanged.notify_all();
  bool result = ready();
  while (!result && NowMilliseconds() < deadline) {
    changed.wait(lock);
    result = ready();
  }
  lock.unlock();
  Remove(&waiter);
  lock.lock();
  return result || ready();
}

void CFakeClock::Remove(const Waiter* waiter) {
  std::lock_guard advancing(mAdvanceMutex);
  std::lock_guard guard(mTimeMutex);
  mWaiters.erase(std::remove(mWaiters.begin(), mWaiters.end(), waiter), mWaiters.end());
}

void CFakeClock::Advance(int64_t milliseconds) {
  std::lock_guard advancing(mAdvanceMutex);
  std::vector<Waiter*> waiters;
  {
    std::lock_guard guard(mTimeMutex);
    mNow += std::max<int64_t>(milliseconds, 0);
    waiters = mWaiters;
  }
  // Taking a waiter's mutex means it is inside its wait (or has not yet
  // read the time): the notification cannot be lost.
  for (Waiter* waiter : waiters) {
    { std::lock_guard held(*waiter->mutex); }
    waiter->changed->notify_all();
  }
}

bool CFakeClock::WaitForWaiters(int32_t count, std::chrono::milliseconds bound) {
  std::unique_lock guard(mTimeMutex);
  return mWaitersChanged.wait_for(guard, bound,
                                  [&] { return static_cast<int32_t>(mWaiters.size()) >= count; });
}

int32_t CFakeClock::GetWaiterCount() {
  std::lock_guard guard(mTimeMutex);
  return static_cast<int32_t>(mWaiters.size());
}
