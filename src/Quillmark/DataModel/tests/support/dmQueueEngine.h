// An engine dispatch for tests and benchmarks whose engine thread serves
// the task dispatcher's queue: posted engine work runs from that queue
// under the global lock, as the program's engine thread runs it, so that
// one pump serves both the tasks' ends and the workers' engine work.
// Install it with ZuzSetEngineDispatch on the serving thread.
#pragma once

#include "ScopeLocks.h"
#include "ThreadDispatcher.h"
#include "ZuzRefCount.h"

#include <functional>
#include <utility>

class dmQueueEngine : public IZuzEngineDispatch {
 public:
  void Post(std::function<void()> work) override {
    CThreadDispatcher::PostCall([work = std::move(work)] {
      StGlobalLock global;
      work();
    });
  }
};
