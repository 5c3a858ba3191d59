// CThreadAction: the process-wide registry of tasks. It lists every
// registered task, the visible ones (the task page's tabs), and the running
// and waiting tasks of single-run classes, whose members run one after
// another. Listeners hear 29000 (registered) and 29001 (left), sent with the
// registry's lock held, on the thread that changed the registry. Two tasks
// are of the same class when the run-time names of their classes are equal.
// The registry never deletes a task.
//
// A queued copy of 29000 or 29001 (for interface listeners) keeps the
// task's address as its parameter, to be compared, never read (an
// auto-deleting task may be gone by the time it arrives), and also the
// task's visible flag and description read when the message was sent;
// GetTaskInfo gives them in either kind of delivery.
#pragma once

#include <cstdint>
#include <mutex>

#include "Broadcaster.h"
#include "LList.h"
#include "MString.h"

class CQuillmarkThread;

// What a listener of 29000 and 29001 may know of the task.
struct SThreadActionInfo {
  CQuillmarkThread* task = nullptr;  // an identity only
  bool visible = false;
  MString description;
};

class CThreadAction : public LBroadcaster {
 public:
  CThreadAction();
  ~CThreadAction() override;

  static CThreadAction* GetThreadAction() { return &sThreadAction; }

  // Appends the task (and to the visible tasks when it is visible); 29000.
  void AddThread(CQuillmarkThread* task);
  // Starts a worker task, after the running single-run task of its class
  // when there is one.
  void Start(CQuillmarkThread* task);
  // Takes the task out of every list, hands over to the next waiting task
  // of its class when it was a running single-run task; 29001.
  void RemoveThread(CQuillmarkThread* task);

  CQuillmarkThread* FindRunningThread(CQuillmarkThread* task);
  CQuillmarkThread* FindWaitingThread(CQuillmarkThread* task);
  // The first task in the list of the same class as the given one.
  CQuillmarkThread* FindThread(LList& list, CQuillmarkThread* task);
  // The first running single-run task with that thread id.
  CQuillmarkThread* FindThread(uint64_t threadId);

  int32_t GetThreadCount();
  int32_t GetVisibleCount();
  // 1-based, registration order; null outside 1..count.
  CQuillmarkThread* GetThread(int32_t index);
  // The 1-based index of the first registered task of that type, 0 when
  // there is none.
  int32_t IsThreadTypeRunning(int32_t type);

  int32_t GetRunningCount();
  int32_t GetWaitingCount();

  // Inside a listener's handling of 29000 or 29001 with `parameter`: from
  // the queued copy when the message came queued, else read from the task
  // (which a direct delivery may read: it is alive while the message is
  // sent). An empty record for a null parameter.
  static SThreadActionInfo GetTaskInfo(void* parameter);

 protected:
  // 29000 and 29001 are queued as the task's address with its visible
  // flag and description.
  LMessageCopy* CopyMessage(int32_t message, void* parameter) override;

 private:
  LList mAll;
  LList mVisible;
  LList mRunning;
  LList mWaiting;
  std::recursive_mutex mLock;

  static CThreadAction sThreadAction;
};
