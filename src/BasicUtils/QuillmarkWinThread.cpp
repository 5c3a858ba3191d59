// Threads with a message queue.
#include "QuillmarkWinThread.h"

#include "Clock.h"
#include "ThreadTimers.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Named, not anonymous: the state below holds these types.
namespace winthread {
// Runs an object on a thread of its own that serves posted messages, timers and idle work.
// CreateThread starts Run, which calls InitInstance, loops until it takes a quit entry, and ends
// with ExitInstance. Quit posts kMessageQuit, which OnQuit turns into that quit entry, so messages
// posted earlier are still handled. The queue's mutex guards the state shared with other threads
// and is released around the virtual hooks. CQuillmarkUIThread owns one such object and ends it
// before deleting it.
struct SThreadMessage {
  uint32_t message;
  uintptr_t first;
  intptr_t second;
  bool quit;  // ends the loop; exit code in second
};
}  // namespace winthread

struct SWinThreadQueue {
  mutable std::mutex mutex;
  std::condition_variable posted;
  std::deque<winthread::SThreadMessage> messages;
  // Makes SelfMessage refuse, while PostThreadMessage goes on accepting until ended is set.
  bool quitting = false;
  bool ended = false;
  int exitCode = 0;
  bool autoDelete = false;
  uint64_t threadId = 0;
  std::thread thread;
  std::thread::id runningOn;  // set by the thread itself before its loop
  CThreadTimers timers;       // touched only on the thread
};

CQuillmarkWinThread* CQuillmarkWinThread::CreateObject() { return new CQuillmarkWinThread; }

CQuillmarkWinThread::CQuillmarkWinThread() : mQueue(new SWinThreadQueue) {}

// A subclass's own part is already destroyed here, so its thread should have ended before, as
// CQuillmarkUIThread::End arranges.
CQuillmarkWinThread::~CQuillmarkWinThread() {
  EndThread();
  delete mQueue;
}

void CQuillmarkWinThread::EndThread() {
  if (!mQueue->thread.joinable()) return;
  if (mQueue->thread.get_id() == std::this_thread::get_id()) {
    mQueue->thread.detach();
  } else {
    // Queues the quit entry directly, without OnQuit; entries ahead of it are still dispatched
    // before the join returns.
    PostQuitMessage(0);
    mQueue->thread.join();
  }
}

bool CQuillmarkWinThread::CreateThread() {
  // Held while the thread is created, so Run waits until thread and threadId are stored. An object
  // whose loop has ended cannot be started again.
  std::lock_guard lock(mQueue->mutex);
  if (mQueue->thread.joinable() || mQueue->ended) return false;
  mQueue->thread = std::thread([this] { Run(); });
  mQueue->threadId = static_cast<uint64_t>(mQueue->thread.native_handle());
  return true;
}

void CQuillmarkWinThread::Run() {
  {
    std::lock_guard lock(mQueue->mutex);  // until CreateThread is done
    mQueue->runningOn = std::this_thread::get_id();
  }
  // When InitInstance refuses, the loop is skipped but ExitInstance still runs.
  if (InitInstance()) {
    long idleCount = 0;
    bool idleWanted = true;  // until OnIdle answers false, then until a message
    for (;;) {
      // Timers fire without the lock, so OnTimer may post messages. A fired timer restarts the
      // idle count like a message does.
      if (mQueue->timers.FireDue() > 0) {
        idleCount = 0;
        idleWanted = true;
      }
      std::unique_lock lock(mQueue->mutex);
      if (mQueue->messages.empty()) {
        bool paced = false;
        // The next pass starts a pace after this one started.
        const int64_t nextPass = CClock::Get().NowMilliseconds() + kIdlePaceMs;
        if (idleWanted) {
          // OnIdle may post to this queue, and the mutex is not recursive. Messages can arrive
          // meanwhile, so the queue is tested again below.
          lock.unlock();
          paced = OnIdle(idleCount++);
          idleWanted = paced;
          lock.lock();
        }
        if (mQueue->messages.empty()) {
          const auto ready = [this] { return !mQueue->messages.empty(); };
          // Negative means that no timer is set. With a timer due at 1200 and the next idle pass
          // at 1050, the wait ends at 1050 at the latest; with neither, only a message ends it.
          int64_t deadline = mQueue->timers.NextDue();
          if (paced) {
            deadline = deadline < 0 ? nextPass : std::min(deadline, nextPass);
          }
          if (deadline < 0) {
            mQueue->posted.wait(lock, ready);
          } else if (!CClock::Get().WaitUntil(lock, mQueue->posted, deadline, ready)) {
            continue;  // a timer is due or the next idle pass
          }
        }
      }
      const winthread::SThreadMessage next = mQueue->messages.front();
      mQueue->messages.pop_front();
      if (next.quit) {
        mQueue->exitCode = static_cast<int>(next.second);
        break;
      }
      lock.unlock();
      idleCount = 0;
      idleWanted = true;
      OnThreadMessage(next.message, next.first, next.second);
    }
  }
  // Called without the lock, since the base version takes it to read the loop's code. What it
  // returns becomes the final exit code.
  const int exitCode = ExitInstance();
  bool autoDelete = false;
  {
    std::lock_guard lock(mQueue->mutex);
    mQueue->exitCode = exitCode;
    mQueue->ended = true;
    // Messages queued behind the quit entry are dropped, and with ended set no new ones get in.
    mQueue->messages.clear();
    autoDelete = mQueue->autoDelete;
  }
  // Outside the lock because the destructor deletes the queue and its mutex; EndThread then
  // detaches, as a thread cannot join itself.
  if (autoDelete) delete this;
}

bool CQuillmarkWinThread::IsOnThread() const {
  std::lock_guard lock(mQueue->mutex);
  // Before Run has stored its id this holds the id of no thread, so the answer is false and timers
  // cannot be set yet.
  return mQueue->runningOn == std::this_thread::get_id();
}

void CQuillmarkWinThread::SetAutoDelete(bool autoDelete) {
  std::lock_guard lock(mQueue->mutex);
  mQueue->autoDelete = autoDelete;
}

uint32_t CQuillmarkWinThread::SetTimer(int32_t intervalMs, bool periodic) {
  if (!IsOnThread()) return 0;
  return mQueue->timers.SetTimer(
      intervalMs, [this](uint32_t timerId) { OnTimer(timerId); }, periodic);
}

bool CQuillmarkWinThread::KillTimer(uint32_t timerId) {
  if (!IsOnThread()) return false;
  return mQueue->timers.KillTimer(timerId);
}

void CQuillmarkWinThread::OnTimer(uint32_t) {}

bool CQuillmarkWinThread::PostThreadMessage(uint32_t message, uintptr_t first, intptr_t second) {
  {
    std::lock_guard lock(mQueue->mutex);
    if (mQueue->ended) return false;
    mQueue->messages.push_back({message, first, second, false});
    // Under the lock: once the message is taken a self-deleting thread may
    // end and delete the queue, so nothing here touches it afterwards.
    mQueue->posted.notify_all();
  }
  return true;
}

bool CQuillmarkWinThread::SelfMessage(uint32_t message, uintptr_t first, intptr_t second) {
  if (IsQuitting()) return false;
  return PostThreadMessage(message, first, second);
}

void CQuillmarkWinThread::Quit() {
  {
    std::lock_guard lock(mQueue->mutex);
    // Set in a block of its own, as PostThreadMessage takes the same mutex.
    mQueue->quitting = true;
  }
  PostThreadMessage(kMessageQuit, 0, 0);
}

bool CQuillmarkWinThread::IsQuitting() const {
  std::lock_guard lock(mQueue->mutex);
  return mQueue->quitting;
}

int CQuillmarkWinThread::WaitForEnd() {
  // On the thread itself there is no wait and the code known so far is returned. The mutex is
  // taken only after the join, because Run needs it to finish.
  if (mQueue->thread.joinable() && mQueue->thread.get_id() != std::this_thread::get_id()) {
    mQueue->thread.join();
  }
  std::lock_guard lock(mQueue->mutex);
  return mQueue->exitCode;
}

uint64_t CQuillmarkWinThread::GetThreadId() const {
  std::lock_guard lock(mQueue->mutex);
  return mQueue->threadId;
}

bool CQuillmarkWinThread::InitInstance() { return true; }

int CQuillmarkWinThread::ExitInstance() { return GetLoopExitCode(); }

// True asks for another pass after the pace, with the count one higher; false rests until a
// message or a timer.
bool CQuillmarkWinThread::OnIdle(long) { return false; }

void CQuillmarkWinThread::OnThreadMessage(uint32_t message, uintptr_t first, intptr_t second) {
  // An override must hand kMessageQuit on to this version or call PostQuitMessage itself,
  // otherwise Quit does not end the loop.
  if (message == kMessageQuit) OnQuit(first, second);
}

void CQuillmarkWinThread::OnQuit(uintptr_t, intptr_t) { PostQuitMessage(0); }

void CQuillmarkWinThread::PostQuitMessage(int exitCode) {
  {
    std::lock_guard lock(mQueue->mutex);
    if (mQueue->ended) return;
    mQueue->messages.push_back({0, 0, exitCode, true});
    mQueue->posted.notify_all();
  }
}

int CQuillmarkWinThread::GetLoopExitCode() const {
  std::lock_guard lock(mQueue->mutex);
  return mQueue->exitCode;
}

CQuillmarkUIThread::~CQuillmarkUIThread() { End(); }

void CQuillmarkUIThread::End() {
  if (!mThread) return;
  mThread->Quit();
  // Once this has joined, the destructor finds nothing left to end. The object is owned and
  // deleted here, so it must not also delete itself.
  mThread->WaitForEnd();
  delete mThread;
  mThread = nullptr;
}

CQuillmarkWinThread* CQuillmarkUIThread::BeginUIThread(CQuillmarkWinThread::CreateFunction create) {
  // The previous thread is ended first, even when create is null or the new thread fails to start.
  End();
  if (!create) return nullptr;
  CQuillmarkWinThread* thread = create();
  if (!thread) return nullptr;
  if (!thread->CreateThread()) {
    delete thread;
    return nullptr;
  }
  mThread = thread;
  return mThread;
}
