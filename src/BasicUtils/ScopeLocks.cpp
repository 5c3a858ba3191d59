// The process-wide lock of StGlobalLock and the check of waits under it.
#include "ScopeLocks.h"

#include <cstdio>
#include <cstdlib>

namespace {

// How deep this thread holds the global lock (there is one CGlobalMutex).
thread_local int tGlobalDepth = 0;

}  // namespace

CGlobalMutex StGlobalLock::sSafe;

void CGlobalMutex::lock() {
  mMutex.lock();
  ++tGlobalDepth;
}

void CGlobalMutex::unlock() {
  --tGlobalDepth;
  mMutex.unlock();
}

bool CGlobalMutex::try_lock() {
  if (!mMutex.try_lock()) return false;
  ++tGlobalDepth;
  return true;
}

bool CGlobalMutex::IsHeldHere() const { return tGlobalDepth > 0; }

void StGlobalLock::CheckFreeToWait(const char* wait) {
  if (!sSafe.IsHeldHere()) return;
  std::fprintf(stderr, "object layer: %s waits for the engine thread under the global lock\n", wait);
  std::abort();
}
