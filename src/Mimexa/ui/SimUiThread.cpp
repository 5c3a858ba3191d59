// The user-interface thread check of the simulation widgets.
#include "SimUiThread.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Compares the calling thread with the application object's thread and reports a mismatch through
// one process-wide handler, atomic because any thread may read it during a swap.
std::atomic<SimUiThreadFault> gFault{nullptr};

void DefaultFault(const char* operation) {
  std::fprintf(stderr, "simulation window: %s called off the user-interface thread\n", operation);
  std::abort();
}

}  // namespace

SimUiThreadFault SimSetUiThreadFault(SimUiThreadFault handler) { return gFault.exchange(handler); }

bool SimCheckUiThread(const char* operation) {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object, every thread fails the check.
  if (app != nullptr && QThread::currentThread() == app->thread()) return true;
  // Loaded once, so the null test and the call use the same pointer.
  SimUiThreadFault fault = gFault.load();
  (fault != nullptr ? fault : DefaultFault)(operation);
  return false;
}
