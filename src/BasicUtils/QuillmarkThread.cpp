// Worker tasks.
#include "QuillmarkThread.h"

#include <pthread.h>

#include <exception>
#include <limits>
#include <thread>
#include <typeinfo>

#include "MessageAction.h"
#include "QuillmarkTaskBase.h"
#include "RunTimeType.h"
#include "TaskPauseGate.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"

// Carries a task from Execute to its deletion, inline on the caller's thread or on a std::thread
// made in Start. Both ways meet in Finish, which lets one caller through and leads to CleanUp,
// where PostPlay, the broadcast, leaving the registry and an auto-delete follow each other.
// mStartMutex decides whether Abort or the start of the work comes first, mTextMutex guards the
// three texts, and the other values shared between threads are atomics. Since Finish may delete
// the task, its callers touch no member afterwards.
struct SQuillmarkThreadObject {
  std::thread thread;
};

CQuillmarkThread::CQuillmarkThread(bool autoDelete) : mAutoDelete(autoDelete), mGate(new CTaskPauseGate) {}

CQuillmarkThread::~CQuillmarkThread() {
  // A worker that posted its own clean-up may still be on its way out of ThreadProc, so the join
  // waits for it. Destroying a std::thread that is still joinable would terminate the program,
  // hence join or detach before the delete.
  if (mThreadObject) {
    std::thread& thread = mThreadObject->thread;
    if (thread.joinable()) {
      // Deleted by its own work (a listener of 58901, say): nothing waits.
      if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
      else
        thread.join();
    }
    delete mThreadObject;
  }
  BroadcastMessage(kMessageTaskStatus, this);
  delete mGate;
}

uint64_t CQuillmarkThread::CurrentThreadId() { return static_cast<uint64_t>(pthread_self()); }

// -- life cycle -----------------------------------------------------------

bool CQuillmarkThread::Execute() {
  if (!PrePlay()) {
    delete this;
    return false;
  }
  CThreadAction::GetThreadAction()->AddThread(this);
  if (mWorker) {
    // The worker may finish and delete the task before this call returns, so no member is used
    // after it.
    CThreadAction::GetThreadAction()->Start(this);
    return true;
  }
  {
    // Set under the lock so that a later Abort sees begun work and leaves the finishing to the
    // code below.
    std::lock_guard lock(mStartMutex);
    mStarted.store(true);
  }
  CTaskPauseGate::StCurrent current(mGate);
  RunSelf();
  Finish(true);  // may delete the task
  return true;
}

bool CQuillmarkThread::PrePlay() { return true; }
bool CQuillmarkThread::ShouldStart() { return mShouldStart.load(); }
void CQuillmarkThread::RunSelf() {}
void CQuillmarkThread::PostPlay() {}

void CQuillmarkThread::Start() {
  const bool should = ShouldStart();
  // Abort clears mShouldStart under this lock, so it is read again here: an Abort that came after
  // the ShouldStart call is still noticed. The lock is released before Finish, which may delete
  // the task and the mutex with it.
  std::unique_lock lock(mStartMutex);
  if (!should || !mShouldStart.load() || mFinishing.load()) {
    lock.unlock();
    Finish(true);
    return;
  }
  mStarted.store(true);
  mThreadObject = new SQuillmarkThreadObject;
  // The procedure waits for this lock, so it begins once the task holds
  // its thread object.
  mThreadObject->thread = std::thread([this] { ThreadProc(); });
  // The native handle is the pthread_t here, so this is the number CurrentThreadId gives on the
  // worker itself.
  mWorkerThreadId.store(static_cast<uint64_t>(mThreadObject->thread.native_handle()));
  mHasThread.store(true);
}

void CQuillmarkThread::ReportStop(const MString& reason) {
  MString text;
  text.Format(u"Task %s stopped: %s", MString::FromUtf8(URunTimeType::GetName(typeid(*this))), reason);
  CMessageAction::Error(nullptr, text);
}

void CQuillmarkThread::ThreadProc() {
  { std::lock_guard lock(mStartMutex); }
  CTaskPauseGate::StCurrent current(mGate);
  // An exception leaving a thread's procedure would terminate the program. Caught here, it is
  // reported and Finish still runs, PostPlay included.
  try {
    RunSelf();
  } catch (const std::exception& error) {
    ReportStop(MString::FromUtf8(error.what()));
  } catch (...) {
    ReportStop(MString(u"an unknown exception"));
  }
  Finish(true);  // the task may be gone from here on
}

// Work that has begun is not interrupted; only the flag changes. The decision is made under the
// lock, but Finish is called outside it because it may delete the task and this mutex.
void CQuillmarkThread::Abort() {
  bool finishNow;
  {
    std::lock_guard lock(mStartMutex);
    mShouldStart.store(false);
    finishNow = !mStarted.load();
  }
  if (finishNow) Finish(false);
}

void CQuillmarkThread::Finish(bool runPostPlay) {
  if (mFinishing.exchange(true)) return;  // Abort and Start may both get here
  mGate->Release();
  // From here on Pause and Continue do nothing and CanKill answers false.
  mHasThread.store(false);
  if (mWorker && !CThreadDispatcher::IsInterfaceThread()) {
    if (mAutoDelete) {
      // Cleaned up on the user-interface thread; without a dispatcher
      // (before start-up or after shut-down) right here.
      if (!CThreadDispatcher::PostCall([this, runPostPlay] { CleanUp(runPostPlay); })) {
        CleanUp(runPostPlay);
      }
      return;
    }
    CleanUp(runPostPlay);
    // The last step on the worker: a listener may delete the task during this call.
    BroadcastMessage(kMessageTaskFinished, this);
    return;
  }
  // Reached by inline tasks, and by worker tasks finished on the user-interface thread, for
  // instance by an Abort before the start. No kMessageTaskFinished follows here.
  CleanUp(runPostPlay);
}

// The order matters: listeners hear of the clean-up after PostPlay has done its part, and the
// registry lets go of the task before it is deleted.
void CQuillmarkThread::CleanUp(bool runPostPlay) {
  if (runPostPlay) PostPlay();
  BroadcastMessage(kMessageTaskCleanedUp, this);
  CThreadAction::GetThreadAction()->RemoveThread(this);
  if (mAutoDelete) delete this;
}

// -- progress and texts ---------------------------------------------------

int64_t CQuillmarkThread::GetRange() { return mRange.load(); }
void CQuillmarkThread::SetRange(int64_t range) { mRange.store(range); }
int64_t CQuillmarkThread::GetPos() { return mPosition.load(); }

void CQuillmarkThread::SetPos(int64_t position) {
  // Stored before the poll, so a task held here already shows its new position. The gate
  // comparison keeps a call from some other thread from being held.
  mPosition.store(position);
  if (CTaskPauseGate::Current() == mGate) mGate->Checkpoint();
}

int32_t CQuillmarkThread::GetStatusPosition() {
  // The factor is 1/1024: a range of 4096 gives a unit of 4, and position 1024 becomes 256. A
  // range of 0 gives 0, and a position beyond the range gives more than 1024.
  const double unit = static_cast<double>(GetRange()) * 0.0009765625;
  if (unit == 0) return 0;
  const double scaled = static_cast<double>(GetPos()) / unit;
  // Out-of-range values are cut to the 32-bit range instead of overflowing.
  if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(scaled);
}

MString CQuillmarkThread::GetDescription() {
  std::lock_guard lock(mTextMutex);
  if (mDescription.IsEmpty()) {
    // The name is stored on first reading, under the same lock as SetDescription, so setting an
    // empty text brings the class name back at the next call.
    const std::string name = URunTimeType::GetName(typeid(*this));
    mDescription.ImportASCII(name.c_str(), static_cast<long>(name.size()));
  }
  return mDescription;
}

// The text comes in by reference so that the copy is made while the lock is held.
MString CQuillmarkThread::ReadText(const MString& text) const {
  std::lock_guard lock(mTextMutex);
  return text;
}

void CQuillmarkThread::WriteText(MString& text, const char16_t* value) {
  std::lock_guard lock(mTextMutex);
  text = value ? value : u"";
}

void CQuillmarkThread::SetDescription(const char16_t* text) { WriteText(mDescription, text); }
MString CQuillmarkThread::GetStatus() { return ReadText(mStatus); }
void CQuillmarkThread::SetStatus(const char16_t* text) { WriteText(mStatus, text); }
MString CQuillmarkThread::GetDetail() { return ReadText(mDetail); }
void CQuillmarkThread::SetDetail(const char16_t* text) { WriteText(mDetail, text); }

// -- control ----------------------------------------------------------------

bool CQuillmarkThread::CanKill() const { return mControllable && mHasThread.load() && mCanKillFlag.load(); }

bool CQuillmarkThread::IsPaused() const { return mGate->IsPaused(); }

void CQuillmarkThread::Pause() {
  if (mControllable && mHasThread.load()) mGate->Pause();
}

void CQuillmarkThread::Continue() {
  if (mControllable && mHasThread.load()) mGate->Continue();
}

void CQuillmarkThread::Kill() {
  if (!mControllable || mCanceled.load()) return;
  if (mKilling.exchange(true)) return;  // another thread is asking right now
  // KillSelf normally sets the stop flag before the gate is released, so a paused task that wakes
  // finds the request at once. After a refusal mCanceled stays false and a later Kill asks again.
  if (KillSelf()) {
    mCanceled.store(true);
    mGate->Release();
  }
  mKilling.store(false);
}

bool CQuillmarkThread::KillSelf() { return false; }

bool CQuillmarkThread::RequestStop() {
  // Pairs with the acquire load in MQuillmarkTaskBase::IsStop.
  mStopRequested.store(true, std::memory_order_release);
  return true;
}

void CQuillmarkThread::CheckPause() { mGate->Checkpoint(); }

void CQuillmarkThread::PassInformation(CQuillmarkThread*) {}

uint64_t CQuillmarkThread::GetThreadId() {
  const uint64_t worker = mWorkerThreadId.load();
  return mHasThread.load() && worker != 0 ? worker : CurrentThreadId();
}

void CQuillmarkThread::ConnectTaskBase(MQuillmarkTaskBase& base) {
  // The base receives plain pointers into this task, so it must not be polled once the task is
  // deleted.
  base.SetStopFlagPtr(&mStopRequested);
  base.SetCanKillPtr(&mCanKillFlag);
  base.SetPauseGate(mGate);
}

LMessageCopy* CQuillmarkThread::CopyMessage(int32_t message, void* parameter) {
  if (message == kMessageTaskCleanedUp || message == kMessageTaskFinished || message == kMessageTaskStatus) {
    return new LPointerMessageCopy(parameter);
  }
  return LBroadcaster::CopyMessage(message, parameter);
}

// The dispatcher's message 0x522.
long CThreadDispatcher::OnThreadFinished(uintptr_t skipPostPlay, intptr_t task) {
  // A first value other than 0 leaves PostPlay out; a null task is ignored.
  if (task) reinterpret_cast<CQuillmarkThread*>(task)->CleanUp(skipPostPlay == 0);
  return 0;
}
