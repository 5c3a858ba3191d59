// CThreadDispatcher and the plain dispatch queue.
#include "ThreadDispatcher.h"

#include <thread>
#include <utility>

namespace {

// Guards the dispatcher pointer and its owner; never freed, so that
// libraries unloaded late can still ask.
std::mutex& DispatcherLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

CThreadDispatcher* gDispatcher = nullptr;
std::thread::id gOwnerThread;
// The thread that loaded the library stands for the user-interface thread
// while there is no dispatcher.
const std::thread::id gLoadThread = std::this_thread::get_id();

}  // namespace

IDispatchLoop::~IDispatchLoop() = default;

CDispatchQueue::~CDispatchQueue() = default;

void CDispatchQueue::Post(std::function<void()> call) {
  {
    std::lock_guard lock(mMutex);
    mCalls.push_back(std::move(call));
  }
  mPosted.notify_all();
}

bool CDispatchQueue::RunOne() {
  std::function<void()> call;
  {
    std::lock_guard lock(mMutex);
    if (mCalls.empty()) return false;
    call = std::move(mCalls.front());
    mCalls.pop_front();
  }
  call();
  return true;
}

int CDispatchQueue::Pump() {
  int ran = 0;
  for (int n = GetPendingCount(); ran < n && RunOne(); ++ran) {}
  return ran;
}

bool CDispatchQueue::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (RunOne()) continue;
    std::unique_lock lock(mMutex);
    if (!mPosted.wait_until(lock, deadline, [this] { return !mCalls.empty(); })) {
      lock.unlock();
      return done();
    }
  }
  return true;
}

int CDispatchQueue::GetPendingCount() const {
  std::lock_guard lock(mMutex);
  return static_cast<int>(mCalls.size());
}

void CDispatchQueue::MoveTo(IDispatchLoop& loop) {
  std::deque<std::function<void()>> calls;
  {
    std::lock_guard lock(mMutex);
    calls.swap(mCalls);
  }
  for (auto& call : calls) loop.Post(std::move(call));
}

CThreadDispatcher::CThreadDispatcher() = default;
CThreadDispatcher::~CThreadDispatcher() = default;

CThreadDispatcher* CThreadDispatcher::GetThreadDispatcher() {
  std::lock_guard lock(DispatcherLock());
  if (!gDispatcher) {
    gDispatcher = new CThreadDispatcher;
    gOwnerThread = std::this_thread::get_id();
  }
  return gDispatcher;
}

CThreadDispatcher* CThreadDispatcher::PeekThreadDispatcher() {
  std::lock_guard lock(DispatcherLock());
  return gDispatcher;
}

void CThreadDispatcher::DeleteAll() {
  CThreadDispatcher* dispatcher;
  {
    // From here on nothing more is queued: tasks finishing later clean up
    // on their own threads.
    std::lock_guard lock(DispatcherLock());
    dispatcher = gDispatcher;
    gDispatcher = nullptr;
  }
  if (!dispatcher) return;
  while (dispatcher->mQueue.Pump() > 0) {}
  delete dispatcher;
}

void CThreadDispatcher::SetLoop(IDispatchLoop* loop) {
  std::lock_guard lock(DispatcherLock());
  mLoop = loop ? loop : &mQueue;
  if (mLoop != &mQueue) mQueue.MoveTo(*mLoop);
}

bool CThreadDispatcher::IsInterfaceThread() {
  std::lock_guard lock(DispatcherLock());
  return std::this_thread::get_id() == (gDispatcher ? gOwnerThread : gLoadThread);
}

bool CThreadDispatcher::NeedsMarshalling() {
  std::lock_guard lock(DispatcherLock());
  return gDispatcher && std::this_thread::get_id() != gOwnerThread;
}

bool CThreadDispatcher::PostCall(std::function<void()> call) {
  std::lock_guard lock(DispatcherLock());
  if (!gDispatcher) return false;
  gDispatcher->mLoop->Post(std::move(call));
  return true;
}

bool CThreadDispatcher::PostMessage(uint32_t message, uintptr_t first, intptr_t second) {
  return PostCall([message, first, second] { HandleMessage(message, first, second); });
}

long CThreadDispatcher::HandleMessage(uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case kMessageThreadStarted:
      return OnThreadStarted(first, second);
    case kMessageThreadFinished:
      return OnThreadFinished(first, second);
    case kMessageBroadcast:
      return OnBroadcastMessage(first, second);
    default:
      return 0;
  }
}

// The handlers of the three messages are defined beside the classes they
// call (ThreadAction.cpp, QuillmarkThread.cpp, Broadcaster.cpp), so the
// dispatcher depends on none of its clients.
