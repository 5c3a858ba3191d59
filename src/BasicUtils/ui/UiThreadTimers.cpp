// The user-interface thread's window-less timers on the Qt event loop.
#include "UiThreadTimers.h"

#include <algorithm>

#include "Clock.h"
#include "ThreadTimers.h"

// One single-shot Qt timer stands in for all the thread's timers: the start hook and each delivery
// end in Arm, which asks for the next due time.
CUiThreadTimers::CUiThreadTimers() {
  mTimer.setSingleShot(true);
  mTimer.setTimerType(Qt::PreciseTimer);
  connect(&mTimer, &QTimer::timeout, this, [this] { Deliver(); });
  CThreadTimers::ForThisThread().SetStartHook([this] { Arm(); });
  Arm();
}

CUiThreadTimers::~CUiThreadTimers() { CThreadTimers::ForThisThread().SetStartHook(nullptr); }

void CUiThreadTimers::Arm() {
  const int64_t next = CThreadTimers::ForThisThread().NextDue();
  if (next < 0) {
    mTimer.stop();
    return;
  }
  const int64_t wait = std::max<int64_t>(next - CClock::Get().NowMilliseconds(), 0);
  // A wait above 24 hours is cut to 86,400,000 ms; Deliver then finds nothing due and Arm waits
  // again.
  mTimer.start(int(std::min<int64_t>(wait, 24 * 3600 * 1000)));
}

void CUiThreadTimers::Deliver() {
  CThreadTimers::ForThisThread().FireDue();
  Arm();
}
