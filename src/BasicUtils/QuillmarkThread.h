// CQuillmarkThread: the base of every long operation (build steps, imports,
// encoders, script export and import, object deletion, track checks). A
// task runs its work inline on the caller's thread or on a worker thread of
// its own, keeps progress (a 64-bit range and position) and three texts
// (description, status, detail), can be paused, continued and asked to
// stop, registers with CThreadAction, and a finished self-deleting worker
// is cleaned up on the user-interface thread through CThreadDispatcher.
//
// Life: Execute runs PrePlay (a refusal deletes the task), registers it and
// then runs it inline (RunSelf, Finish) or hands it to the registry, which
// calls Start now or after the single-run task of its class before it.
// Finish ends it: CleanUp runs PostPlay, sends 58900, leaves the registry
// and deletes an auto-deleting task; for a worker that happens on the
// user-interface thread (auto delete) or on the worker, which then sends
// 58901 (the owner deletes the task after that).
//
// Control from other threads: the flags are atomics. Pause is cooperative:
// the work holds at its polls (MQuillmarkTaskBase::IsStop, CThreadStatus
// reports, the task's own SetPos and CheckPause), never inside a lock it
// holds. Kill never stops a thread; it asks KillSelf, whose usual answer is
// RequestStop, which library code sees through its stop flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Broadcaster.h"
#include "MString.h"

class CTaskPauseGate;
class MQuillmarkTaskBase;
struct SQuillmarkThreadObject;

class CQuillmarkThread : public LBroadcaster {
 public:
  explicit CQuillmarkThread(bool autoDelete = true);
  // Waits for the worker thread to leave the task (unless it is the caller),
  // then sends 29002 and, from the broadcaster part, 202. Delete a task only
  // after it finished.
  ~CQuillmarkThread() override;

  // True when the task was run or started, false when PrePlay refused it
  // (the task is then deleted, whatever its auto-delete flag).
  bool Execute();
  virtual bool PrePlay();
  // Begins the work on a worker thread, or finishes at once when
  // ShouldStart is false.
  virtual void Start();
  virtual bool ShouldStart();
  virtual void RunSelf();
  virtual void PostPlay();
  // Clears should start; a task whose work has not begun is finished at
  // once without PostPlay.
  void Abort();
  void Finish(bool runPostPlay);
  void CleanUp(bool runPostPlay);

  virtual int64_t GetRange();
  void SetRange(int64_t range);
  virtual int64_t GetPos();
  // Also a poll at which a paused task holds, when called by its work.
  void SetPos(int64_t position);
  // Progress on a scale of 0 to 1024.
  int32_t GetStatusPosition();

  // The texts, returned as copies (they are written by the work while the
  // task page reads them). An empty description becomes the run-time name
  // of the task's class.
  virtual MString GetDescription();
  void SetDescription(const char16_t* text);
  virtual MString GetStatus();
  void SetStatus(const char16_t* text);
  virtual MString GetDetail();
  void SetDetail(const char16_t* text);

  // Storage for the task page's estimate of the remaining time (kept
  // here, used there; user-interface thread only).
  virtual int32_t GetLastEstimateTime() { return mLastEstimateTime; }
  virtual int64_t GetLastPosition() { return mLastPosition; }
  virtual int32_t GetAverageProgress() { return mAverageProgress; }
  virtual int32_t GetProgressStartTime() { return mProgressStartTime; }
  virtual int32_t GetStableEstimateCount() { return mStableEstimateCount; }
  void SetLastEstimateTime(int32_t value) { mLastEstimateTime = value; }
  void SetLastPosition(int64_t value) { mLastPosition = value; }
  void SetAverageProgress(int32_t value) { mAverageProgress = value; }
  void SetProgressStartTime(int32_t value) { mProgressStartTime = value; }
  void SetStableEstimateCount(int32_t value) { mStableEstimateCount = value; }

  // When controllable and a worker thread runs: the work holds at its next
  // poll (resumes); nothing when already paused (not paused).
  virtual void Pause();
  virtual void Continue();
  // When controllable and not yet canceled: canceled becomes KillSelf's
  // answer; an accepted kill also lets a paused task run on to its stop.
  void Kill();
  // The hook asking the work to stop; true when accepted. The base
  // refuses.
  virtual bool KillSelf();
  // Called by the registry when this single-run task ends, with the next
  // waiting task of its class or null; the base does nothing.
  virtual void PassInformation(CQuillmarkThread* next);
  // The worker thread's id while it runs, else the calling thread's.
  virtual uint64_t GetThreadId();
  static uint64_t CurrentThreadId();

  // Controllable, a worker thread runs, and the work allows it now (the
  // can-kill flag).
  bool CanKill() const;
  int32_t GetThreadType() const { return mThreadType; }
  bool IsAutoDelete() const { return mAutoDelete; }
  bool IsVisible() const { return mVisible; }
  bool HasProgress() const { return mHasProgress; }
  bool IsSingleRun() const { return mSingleRun; }
  bool IsControllable() const { return mControllable; }
  bool IsCanceled() const { return mCanceled.load(); }
  bool IsPaused() const;
  bool IsWorkerThread() const { return mWorker; }
  void SetWorkerThread(bool worker) { mWorker = worker; }
  bool IsStarted() const { return mStarted.load(); }

  // Points a library's task base at this task's stop and can-kill flags
  // and its pause gate.
  void ConnectTaskBase(MQuillmarkTaskBase& base);
  bool IsStopRequested() const { return mStopRequested.load(); }
  CTaskPauseGate& GetPauseGate() { return *mGate; }

 protected:
  // Sets the stop flag that connected library code polls; true, so that
  // KillSelf can return it.
  bool RequestStop();
  // The work's own poll: holds while the task is paused.
  void CheckPause();
  // 58900, 58901 and the destructor's 29002 are queued as the task's
  // address (an identity, not to be used after the task is gone).
  LMessageCopy* CopyMessage(int32_t message, void* parameter) override;

  // Set by subclasses before Execute.
  int32_t mThreadType = 0;
  bool mAutoDelete;
  bool mWorker = false;
  bool mSingleRun = false;
  bool mControllable = true;
  bool mHasProgress = false;
  bool mVisible = true;
  // Free for subclasses.
  bool mUserFlag = false;
  int32_t mUserValue = 0;

  std::atomic<bool> mCanceled{false};
  std::atomic<int64_t> mRange{0};
  std::atomic<int64_t> mPosition{0};
  std::atomic<bool> mShouldStart{true};
  std::atomic<bool> mStarted{false};  // the work has begun (inline or on a thread)
  std::atomic<bool> mStopRequested{false};
  std::atomic<bool> mCanKillFlag{true};

  int32_t mProgressStartTime = 0;
  int32_t mLastEstimateTime = 0;
  int64_t mLastPosition = 0;
  int32_t mAverageProgress = 0;
  int32_t mStableEstimateCount = 0;

 private:
  void ThreadProc();
  // An exception that ended RunSelf on the worker thread, as an error on
  // the default page of the messages.
  void ReportStop(const MString& reason);
  MString ReadText(const MString& text) const;
  void WriteText(MString& text, const char16_t* value);

  mutable std::mutex mTextMutex;
  MString mDescription;
  MString mStatus;
  MString mDetail;

  std::mutex mStartMutex;  // orders Start against Abort
  std::atomic<bool> mHasThread{false};
  std::atomic<uint64_t> mWorkerThreadId{0};
  std::atomic<bool> mFinishing{false};
  std::atomic<bool> mKilling{false};
  CTaskPauseGate* mGate;
  SQuillmarkThreadObject* mThreadObject = nullptr;
};
