// A disc build run from the layout page without a window, for the layout
// module's whole-build tests and its benchmark: the engine work a build's
// worker posts is served through the task dispatcher's queue on the
// calling thread (beside the build's own ends), a clock that never
// sleeps, a page host whose timers always start, and the watch timer's ticks given until the page is idle.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "BoundedWait.h"
#include "Clock.h"
#include "LayoutEditPage.h"
#include "ScopeLocks.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"
#include "ZuzRefCount.h"

namespace layouttest {

// Posted engine work runs under the global lock, as the engine thread's
// posted work does.
class DispatcherEngine : public IZuzEngineDispatch {
 public:
  void Post(std::function<void()> work) override {
    CThreadDispatcher::PostCall([work = std::move(work)] {
      StGlobalLock global;
      work();
    });
  }
};

// A clock whose waits end at once at their deadline (the medium prompt's
// pause, a recorder's waits), so a build never sleeps.
class JumpingClock : public CClock {
 public:
  int64_t NowMilliseconds() override {
    std::lock_guard lock(mMutex);
    return mNow;
  }
  bool WaitUntil(std::unique_lock<std::mutex>&, std::condition_variable&, int64_t deadline,
                 const std::function<bool()>& ready) override {
    {
      std::lock_guard lock(mMutex);
      if (deadline > mNow) mNow = deadline;
    }
    return ready();
  }

 private:
  std::mutex mMutex;
  int64_t mNow = 0;
};

// The system's clock, except that a wait on the user-interface thread (the
// medium prompt's pause) ends at once, moving this clock's time on by what
// it would have waited; the build's workers (the multiplexer's readers,
// the recorder's short pauses) wait on the real clock.
class PromptJumpingClock : public CClock {
 public:
  int64_t NowMilliseconds() override { return mSystem.NowMilliseconds() + mSkipped.load(); }
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, int64_t deadline,
                 const std::function<bool()>& ready) override {
    if (CThreadDispatcher::IsInterfaceThread()) {
      const int64_t ahead = deadline - NowMilliseconds();
      if (ahead > 0) mSkipped += ahead;
      return ready();
    }
    return mSystem.WaitUntil(lock, changed, deadline - mSkipped.load(), ready);
  }

 private:
  CSystemClock mSystem;
  std::atomic<int64_t> mSkipped{0};
};

class IdlePageHost : public ILayoutPageHost {
 public:
  bool StartTimer(int32_t, int32_t) override { return true; }
  void StopTimer(int32_t) override {}
};

// Serves the queue until each build of the page ended and its thread is
// deleted, then gives the watch timer its tick, until the page is idle.
inline void RunPageToEnd(CLayoutEditPage& page) {
  CDispatchQueue& queue = CThreadDispatcher::GetThreadDispatcher()->GetQueue();
  while (page.BuildState().running) {
    qm::test::PumpUntil(
        queue,
        [&] {
          return CThreadAction::GetThreadAction()->IsThreadTypeRunning(kLayoutBuildTaskType) == 0 &&
                 page.GetBuildThread() == nullptr;
        },
        "the build's end");
    page.OnTimer(kLayoutWatchTimerId);
  }
}

}  // namespace layouttest
