// Per-thread window-less timers, delivered by the thread's own loop.
#include "ThreadTimers.h"

#include <algorithm>

#include "Clock.h"

// Keeps a separate timer set for each thread, so the code takes no lock and a set must be used
// only on its own thread. SetTimer stores an absolute due time, and the thread's loop calls
// FireDue to run what has fallen due, using NextDue to learn how long it may sleep.
CThreadTimers& CThreadTimers::ForThisThread() {
  thread_local CThreadTimers timers;
  return timers;
}

uint32_t CThreadTimers::SetTimer(int32_t intervalMs, Callback callback, bool periodic) {
  if (!callback) return 0;
  const int32_t interval = std::max(intervalMs, 1);
  uint32_t id = mNextId++;
  // The counter may wrap round to 0, which is the answer for failure, so that value is skipped.
  if (id == 0) id = mNextId++;
  mTimers.push_back(
      Timer{id, interval, periodic, CClock::Get().NowMilliseconds() + interval, std::move(callback)});
  if (mStartHook) mStartHook();
  return id;
}

CThreadTimers::Timer* CThreadTimers::Find(uint32_t timerId) {
  for (Timer& timer : mTimers)
    if (timer.id == timerId) return &timer;
  return nullptr;
}

bool CThreadTimers::KillTimer(uint32_t timerId) {
  const auto found =
      std::find_if(mTimers.begin(), mTimers.end(), [&](const Timer& timer) { return timer.id == timerId; });
  if (found == mTimers.end()) return false;
  mTimers.erase(found);
  return true;
}

bool CThreadTimers::IsRunning(uint32_t timerId) const {
  return std::any_of(mTimers.begin(), mTimers.end(), [&](const Timer& timer) { return timer.id == timerId; });
}

int32_t CThreadTimers::FireDue() {
  const int64_t now = CClock::Get().NowMilliseconds();
  // The ids due now, earliest first; each is looked up again before its
  // call since an earlier callback may have killed or restarted it.
  std::vector<std::pair<int64_t, uint32_t>> due;
  for (const Timer& timer : mTimers)
    if (timer.due <= now) due.emplace_back(timer.due, timer.id);
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int32_t calls = 0;
  for (const auto& [when, id] : due) {
    Timer* timer = Find(id);
    // A nested FireDue in an earlier callback may already have moved this timer's due time past
    // now.
    if (!timer || timer->due > now) continue;
    Callback callback = timer->callback;  // the timer may go during the call
    // The timer is moved on or removed before its callback runs. Missed periods collapse but the
    // rhythm stays: due 100, interval 30 and now 170 give one call and a new due time of 190.
    if (timer->periodic) {
      while (timer->due <= now) timer->due += timer->interval;
    } else {
      KillTimer(id);
    }
    callback(id);
    ++calls;
  }
  return calls;
}

int64_t CThreadTimers::NextDue() const {
  int64_t next = -1;
  for (const Timer& timer : mTimers)
    if (next < 0 || timer.due < next) next = timer.due;
  return next;
}

void CThreadTimers::AdvanceAndFire(CFakeClock& clock, int64_t milliseconds) {
  const int64_t end = clock.NowMilliseconds() + std::max<int64_t>(milliseconds, 0);
  for (;;) {
    const int64_t next = NextDue();
    if (next < 0 || next > end) break;
    const int64_t now = clock.NowMilliseconds();
    // An overdue timer fires without moving the clock back.
    if (next > now) clock.Advance(next - now);
    FireDue();
  }
  const int64_t now = clock.NowMilliseconds();
  if (end > now) clock.Advance(end - now);
}
