// The cooperative pause of tasks.
#include "TaskPauseGate.h"

namespace {
// Holds a task's polls on one mutex and one condition variable used in both directions: Pause,
// Continue and Release notify it to change what the waiters see, and a poll notifies it to tell
// WaitUntilHeld that it has stopped. The pause flag is atomic as well, so a poll of a running task
// returns without locking.
thread_local CTaskPauseGate* tCurrentGate = nullptr;
}

bool CTaskPauseGate::Pause() {
  std::lock_guard lock(mMutex);
  if (mReleased || mPaused.load()) return false;
  mPaused.store(true, std::memory_order_release);
  mChanged.notify_all();
  return true;
}

bool CTaskPauseGate::Continue() {
  std::lock_guard lock(mMutex);
  if (!mPaused.load()) return false;
  mPaused.store(false, std::memory_order_release);
  mChanged.notify_all();
  return true;
}

void CTaskPauseGate::Release() {
  std::lock_guard lock(mMutex);
  mReleased = true;
  mChanged.notify_all();
}

bool CTaskPauseGate::IsReleased() const {
  std::lock_guard lock(mMutex);
  return mReleased;
}

void CTaskPauseGate::Checkpoint() {
  if (!mPaused.load(std::memory_order_acquire)) return;
  std::unique_lock lock(mMutex);
  // Continue or Release may have come between the unlocked read and the lock, so both are tested
  // again before the poll counts as held.
  if (mReleased || !mPaused.load()) return;
  ++mHeld;
  mChanged.notify_all();
  mChanged.wait(lock, [this] { return mReleased || !mPaused.load(); });
  --mHeld;
}

int CTaskPauseGate::GetHeldCount() const {
  std::lock_guard lock(mMutex);
  return mHeld;
}

bool CTaskPauseGate::WaitUntilHeld() const {
  std::unique_lock lock(mMutex);
  mChanged.wait(lock, [this] { return mHeld > 0 || mReleased || !mPaused.load(); });
  return mHeld > 0;
}

CTaskPauseGate* CTaskPauseGate::Current() { return tCurrentGate; }

void CTaskPauseGate::CheckCurrent() {
  if (tCurrentGate) tCurrentGate->Checkpoint();
}

// The previous gate is kept and put back by the destructor, so scopes nest: an inline task started
// inside another task returns the thread to the outer gate.
CTaskPauseGate::StCurrent::StCurrent(CTaskPauseGate* gate) : mOuter(tCurrentGate) { tCurrentGate = gate; }

CTaskPauseGate::StCurrent::~StCurrent() { tCurrentGate = mOuter; }
