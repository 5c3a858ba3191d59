// The guard of the object layer's changing calls, and work handed to the
// engine thread.
#include "ooEngineThread.h"

#include "ScopeLocks.h"
#include "ZuzRefCount.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <utility>

namespace {

void AbortOffEngineThread(const char* operation) {
  std::fprintf(stderr, "object layer: %s called off the engine thread\n", operation);
  std::abort();
}

std::atomic<ooEngineThreadFault> gFault{nullptr};

}  // namespace

ooEngineThreadFault ooSetEngineThreadFault(ooEngineThreadFault handler) { return gFault.exchange(handler); }

void ooCheckEngineThread(const char* operation) {
  if (ZuzIsEngineThread()) return;
  ooEngineThreadFault handler = gFault.load();
  (handler ? handler : AbortOffEngineThread)(operation);
}

void ooRunOnEngineThread(const std::function<void()>& work, const char* operation) {
  IZuzEngineDispatch* dispatch = ZuzGetEngineDispatch();
  if (!dispatch || ZuzIsEngineThread()) {
    work();
    return;
  }
  StGlobalLock::CheckFreeToWait(operation);
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  dispatch->Post([&] {
    try {
      work();
      done.set_value();
    } catch (...) {
      done.set_exception(std::current_exception());
    }
  });
  finished.get();
}

void ooPostToEngineThread(std::function<void()> work) {
  IZuzEngineDispatch* dispatch = ZuzGetEngineDispatch();
  if (!dispatch || ZuzIsEngineThread()) {
    work();
    return;
  }
  dispatch->Post(std::move(work));
}
