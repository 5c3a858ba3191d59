// The clock that build steps and the simulator read for the current time
// and for timed waits. Normally the steady system clock; tests install a
// fake clock whose time moves only when the test advances it, so a wait of
// two minutes ends at once without the test sleeping.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class CClock {
 public:
  CClock() = default;
  CClock(const CClock&) = delete;
  CClock& operator=(const CClock&) = delete;
  virtual ~CClock();

  // Milliseconds on a clock that never goes back (its origin is its own).
  virtual int64_t NowMilliseconds() = 0;
  // Whole wall-clock seconds (time_t). The base counts this clock's
  // milliseconds in whole seconds, which is what a test clock wants.
  virtual int64_t NowSeconds();
  // Waits on changed (lock held, as a condition variable is waited on)
  // until ready() answers true or the clock reaches deadline (in this
  // clock's milliseconds). True when ready() answered true.
  virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                         int64_t deadline, const std::function<bool()>& ready) = 0;

  // The clock in use: the installed one, else the system's.
  static CClock& Get();
  // Makes clock the one in use (null: the system's again); returns the one
  // in use before. The caller keeps the clock alive while it is installed.
  static CClock* Install(CClock* clock);
};

// The steady system clock.
class CSystemClock : public CClock {
 public:
  int64_t NowMilliseconds() override;
  int64_t NowSeconds() override;  // the real date
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, int64_t deadline,
                 const std::function<bool()>& ready) override;
};

// A clock for tests: it starts at 0 and moves only through Advance, which
// wakes every wait whose deadline has come.
class CFakeClock : public CClock {
 public:
  int64_t NowMilliseconds() override;
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, int64_t deadline,
                 const std::function<bool()>& ready) override;

  void Advance(int64_t milliseconds);
  // Blocks until at least count waits are waiting on this clock, so that
  // a test advances the time only once a wait has taken its deadline.
  // Gives up after bound on the real clock (a hang), answering false.
  bool WaitForWaiters(int32_t count, std::chrono::milliseconds bound);
  int32_t GetWaiterCount();

 private:
  struct Waiter {
    std::mutex* mutex;
    std::condition_variable* changed;
  };
  void Remove(const Waiter* waiter);

  std::mutex mTimeMutex;  // the time and the waiter list
  std::condition_variable mWaitersChanged;
  std::mutex mAdvanceMutex;  // one Advance at a time; held while it wakes waits
  int64_t mNow = 0;
  std::vector<Waiter*> mWaiters;
};

// Installs a clock for the life of a scope (tests).
class CScopedClock {
 public:
  explicit CScopedClock(CClock& clock) : mPrevious(CClock::Install(&clock)) {}
  CScopedClock(const CScopedClock&) = delete;
  CScopedClock& operator=(const CScopedClock&) = delete;
  ~CScopedClock() { CClock::Install(mPrevious); }

 private:
  CClock* mPrevious;
};
