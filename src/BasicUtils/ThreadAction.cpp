// The task registry.
#include "ThreadAction.h"

#include <typeinfo>

#include "QuillmarkThread.h"
#include "RunTimeType.h"
#include "ThreadDispatcher.h"

// Keeps the lists of tasks and decides when a single-run task may start. Start either runs such a
// task or parks it in mWaiting behind a running one of its class; RemoveThread later takes the
// finished task out and starts the next. One recursive lock covers the lists, because the methods
// call each other, and listeners may call back on the same thread, while it is held.
CThreadAction CThreadAction::sThreadAction;

namespace {

void Append(LList& list, CQuillmarkThread* task) { list.InsertItemsAt(1, LArray::kLastIndex, &task); }

// List positions count from 1, so index 0 means the task is not in the list, and nothing is
// removed.
bool Take(LList& list, CQuillmarkThread* task) {
  const int32_t index = list.FetchIndexOf(&task);
  if (index == 0) return false;
  list.RemoveItemsAt(1, index);
  return true;
}

CQuillmarkThread* At(LList& list, int32_t index) {
  CQuillmarkThread* task = nullptr;
  return list.FetchItemAt(index, &task) ? task : nullptr;
}

}  // namespace

CThreadAction::CThreadAction() = default;
CThreadAction::~CThreadAction() = default;

void CThreadAction::AddThread(CQuillmarkThread* task) {
  if (!task) return;
  std::lock_guard lock(mLock);
  Append(mAll, task);
  if (task->IsVisible()) Append(mVisible, task);
  BroadcastMessage(kMessageTaskAdded, task);
}

void CThreadAction::Start(CQuillmarkThread* task) {
  if (!task) return;
  std::lock_guard lock(mLock);
  // Other tasks skip both lists and start at once, so mRunning and mWaiting hold single-run tasks
  // only.
  if (task->IsSingleRun()) {
    if (FindRunningThread(task)) {
      Append(mWaiting, task);
      return;
    }
    Append(mRunning, task);
  }
  task->Start();
}

void CThreadAction::RemoveThread(CQuillmarkThread* task) {
  if (!task) return;
  std::lock_guard lock(mLock);
  // Waiting tasks are appended and searched from the front, so with A1 running and A2, A3 of its
  // class waiting, removing A1 starts A2 and leaves A3 parked. A task that was not running hands
  // nothing over.
  if (Take(mRunning, task)) {
    CQuillmarkThread* next = FindWaitingThread(task);
    // Called before the successor starts, and with null when no task of the class waits.
    task->PassInformation(next);
    if (next) {
      Append(mRunning, next);
      Take(mWaiting, next);
      next->Start();
    }
  } else {
    Take(mWaiting, task);
  }
  Take(mAll, task);
  Take(mVisible, task);
  // Sent after the lists have changed, so a listener that asks for counts no longer finds the
  // task. Queuing the message reads the task's description, so the task must still be alive here.
  BroadcastMessage(kMessageTaskRemoved, task);
}

CQuillmarkThread* CThreadAction::FindRunningThread(CQuillmarkThread* task) {
  std::lock_guard lock(mLock);
  return FindThread(mRunning, task);
}

CQuillmarkThread* CThreadAction::FindWaitingThread(CQuillmarkThread* task) {
  std::lock_guard lock(mLock);
  return FindThread(mWaiting, task);
}

CQuillmarkThread* CThreadAction::FindThread(LList& list, CQuillmarkThread* task) {
  if (!task) return nullptr;
  std::lock_guard lock(mLock);
  CQuillmarkThread* other = nullptr;
  for (int32_t i = 1; list.FetchItemAt(i, &other); ++i) {
    // typeid of the dereferenced pointers gives the run-time class, so two tasks held through the
    // base pointer are told apart by their derived classes.
    if (URunTimeType::IsSameName(typeid(*other), typeid(*task))) return other;
  }
  return nullptr;
}

CQuillmarkThread* CThreadAction::FindThread(uint64_t threadId) {
  std::lock_guard lock(mLock);
  CQuillmarkThread* task = nullptr;
  // Only mRunning is searched, so the thread id of a task that is not single-run gives null.
  for (int32_t i = 1; mRunning.FetchItemAt(i, &task); ++i) {
    if (task->GetThreadId() == threadId) return task;
  }
  return nullptr;
}

int32_t CThreadAction::GetThreadCount() {
  std::lock_guard lock(mLock);
  return mAll.GetCount();
}

int32_t CThreadAction::GetVisibleCount() {
  std::lock_guard lock(mLock);
  return mVisible.GetCount();
}

CQuillmarkThread* CThreadAction::GetThread(int32_t index) {
  std::lock_guard lock(mLock);
  return At(mAll, index);
}

int32_t CThreadAction::IsThreadTypeRunning(int32_t type) {
  std::lock_guard lock(mLock);
  CQuillmarkThread* task = nullptr;
  // The search covers every registered task, so one that is still waiting counts too.
  for (int32_t i = 1; mAll.FetchItemAt(i, &task); ++i) {
    if (task->GetThreadType() == type) return i;
  }
  return 0;
}

int32_t CThreadAction::GetRunningCount() {
  std::lock_guard lock(mLock);
  return mRunning.GetCount();
}

int32_t CThreadAction::GetWaitingCount() {
  std::lock_guard lock(mLock);
  return mWaiting.GetCount();
}

namespace {
// The queued copy of 29000 and 29001.
class CThreadActionCopy : public LMessageCopy {
 public:
  explicit CThreadActionCopy(CQuillmarkThread* task) {
    mInfo.task = task;
    if (task) {
      mInfo.visible = task->IsVisible();
      mInfo.description = task->GetDescription();
    }
  }
  void* GetParameter() override { return mInfo.task; }
  const SThreadActionInfo& GetInfo() const { return mInfo; }

 private:
  SThreadActionInfo mInfo;
};
}  // namespace

SThreadActionInfo CThreadAction::GetTaskInfo(void* parameter) {
  auto* task = static_cast<CQuillmarkThread*>(parameter);
  if (!task) return {};
  if (auto* copy = dynamic_cast<CThreadActionCopy*>(LListener::GetDeliveredCopy())) {
    // The copy being delivered may belong to another task, so its record is used only when the
    // addresses match.
    if (copy->GetInfo().task == task) return copy->GetInfo();
  }
  // Reads the live task, which must therefore exist; the record is copied out before the temporary
  // holding it goes away.
  return CThreadActionCopy(task).GetInfo();
}

LMessageCopy* CThreadAction::CopyMessage(int32_t message, void* parameter) {
  if (message == kMessageTaskAdded || message == kMessageTaskRemoved) {
    return new CThreadActionCopy(static_cast<CQuillmarkThread*>(parameter));
  }
  return LBroadcaster::CopyMessage(message, parameter);
}

// The dispatcher's message 0x521.
long CThreadDispatcher::OnThreadStarted(uintptr_t, intptr_t task) {
  if (task) CThreadAction::GetThreadAction()->AddThread(reinterpret_cast<CQuillmarkThread*>(task));
  return 0;
}
