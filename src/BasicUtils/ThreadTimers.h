// Timers without a window: each thread has its own set of one-shot and
// periodic timers, read on the clock in use (CClock::Get()). The timers of
// a thread are delivered only on that thread, by whatever loop it runs
// calling FireDue: the program's event loop for the user-interface thread,
// a worker's own queue for a worker, a manual loop in tests
// (AdvanceAndFire moves a fake clock and fires each timer as it falls due,
// so no test sleeps).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CFakeClock;

class CThreadTimers {
 public:
  using Callback = std::function<void(uint32_t timerId)>;

  // The calling thread's timers.
  static CThreadTimers& ForThisThread();

  CThreadTimers() = default;
  CThreadTimers(const CThreadTimers&) = delete;
  CThreadTimers& operator=(const CThreadTimers&) = delete;

  // Starts a timer that falls due interval milliseconds from now (an
  // interval below 1 counts as 1) and then every interval when periodic.
  // Answers its id, never 0; 0 for an empty callback.
  uint32_t SetTimer(int32_t intervalMs, Callback callback, bool periodic = true);
  // Stops a timer; false when no such timer runs.
  bool KillTimer(uint32_t timerId);
  bool IsRunning(uint32_t timerId) const;
  int32_t GetCount() const { return static_cast<int32_t>(mTimers.size()); }

  // Calls every timer that has fallen due, once each (a periodic timer
  // that fell due several times is called once, like a coalesced timer
  // message) in the order they fall due; a one-shot timer ends first.
  // Callbacks may start and kill timers. Answers the number of calls.
  int32_t FireDue();
  // Milliseconds (on the clock in use) at which the next timer falls due;
  // -1 when none runs.
  int64_t NextDue() const;

  // Called on the thread after each timer started, so that a loop asleep
  // until the next due time (NextDue) may wake earlier; empty: none.
  using StartHook = std::function<void()>;
  void SetStartHook(StartHook hook) { mStartHook = std::move(hook); }

  // Tests: moves clock forward by milliseconds, stopping at each time a
  // timer of this set falls due to fire it. The clock must be installed.
  void AdvanceAndFire(CFakeClock& clock, int64_t milliseconds);

 private:
  struct Timer {
    uint32_t id;
    int32_t interval;
    bool periodic;
    int64_t due;
    Callback callback;
  };
  Timer* Find(uint32_t timerId);

  std::vector<Timer> mTimers;
  StartHook mStartHook;
  uint32_t mNextId = 1;
};
