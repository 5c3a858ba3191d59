// A disc build run from the layout page without a window, for the layout
// module's whole-build tests and its benchmark: the engine work a build's
// worker posts is served through the task dispatcher's queue on the
// calling thread (beside the build's own ends), a page host whose timers
// always start, and the watch timer's ticks given until the page is idle.
#pragma once

#include <functional>
#include <utility>

#include "BoundedWait.h"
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
