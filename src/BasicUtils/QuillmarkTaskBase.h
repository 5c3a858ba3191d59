// MQuillmarkTaskBase: how library code (file sector I/O, media analysers,
// the build libraries) learns that the user wants it to stop, without
// knowing about threads. The calling task points it at its own flags
// (atomics, since the task is controlled from another thread); the library
// polls IsStop during its work and stops when it turns true.
//
// IsStop is also where a paused task holds: it waits while the task is
// paused (the gate set here, else the gate of the task running on the
// calling thread), so library code pauses only at its own polls.
#pragma once

#include <atomic>

class CTaskPauseGate;

class MQuillmarkTaskBase {
 public:
  MQuillmarkTaskBase() = default;
  // Copies the pointers (the flags are shared, never owned).
  MQuillmarkTaskBase(const MQuillmarkTaskBase&) = default;
  MQuillmarkTaskBase& operator=(const MQuillmarkTaskBase&) = default;
  virtual ~MQuillmarkTaskBase();

  virtual void SetStopFlagPtr(std::atomic<bool>* flag) { mStopFlag = flag; }
  // Holds while the task is paused; then false without a stop flag, else
  // the flag's value.
  virtual bool IsStop() const;
  virtual std::atomic<bool>* GetStopFlagPtr() const { return mStopFlag; }
  // Whether the work may be killed now: the library clears the flag
  // around steps that must not be interrupted; the task reads it.
  virtual void SetCanKillPtr(std::atomic<bool>* flag) { mCanKillFlag = flag; }
  virtual std::atomic<bool>* GetCanKillPtr() const { return mCanKillFlag; }

  // The pause gate polled by IsStop; null: the calling thread's task.
  void SetPauseGate(CTaskPauseGate* gate) { mPauseGate = gate; }
  CTaskPauseGate* GetPauseGate() const { return mPauseGate; }
  // Writes the can-kill flag when there is one.
  void SetCanKill(bool canKill) const;

 private:
  std::atomic<bool>* mStopFlag = nullptr;
  std::atomic<bool>* mCanKillFlag = nullptr;
  CTaskPauseGate* mPauseGate = nullptr;
};
