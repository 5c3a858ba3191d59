// CTaskPauseGate: the cooperative pause of a task. A paused task is never
// suspended from outside; its work holds at its own polls (Checkpoint),
// which library code reaches through MQuillmarkTaskBase::IsStop and the
// progress reports of CThreadStatus, places where it holds none of its
// locks by design. A released gate (the task was killed or has ended)
// never holds again.
//
// Each thread knows the gate of the task it runs (the worker thread of a
// task, or the caller's thread while an inline task runs), so that
// CheckCurrent needs no pointer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

class CTaskPauseGate {
 public:
  CTaskPauseGate() = default;
  CTaskPauseGate(const CTaskPauseGate&) = delete;
  CTaskPauseGate& operator=(const CTaskPauseGate&) = delete;

  // True when the state changed (Pause on a running gate, Continue on a
  // paused one); a released gate does not pause.
  bool Pause();
  bool Continue();
  // For good: wakes the work held here and lets every later poll through.
  void Release();
  bool IsPaused() const { return mPaused.load(std::memory_order_acquire); }
  bool IsReleased() const;

  // The work's poll: holds while the gate is paused.
  void Checkpoint();
  // The number of polls holding now.
  int GetHeldCount() const;
  // Waits until a poll holds (true), or until the gate is no longer paused
  // or is released (false). For the task page and tests.
  bool WaitUntilHeld() const;

  // The gate of the task running on this thread, or null.
  static CTaskPauseGate* Current();
  // Checkpoint of the current gate, when there is one.
  static void CheckCurrent();

  // Makes a gate the current one of this thread for its lifetime.
  class StCurrent {
   public:
    explicit StCurrent(CTaskPauseGate* gate);
    ~StCurrent();
    StCurrent(const StCurrent&) = delete;
    StCurrent& operator=(const StCurrent&) = delete;

   private:
    CTaskPauseGate* mOuter;
  };

 private:
  mutable std::mutex mMutex;
  mutable std::condition_variable mChanged;
  std::atomic<bool> mPaused{false};
  bool mReleased = false;
  int mHeld = 0;
};
