// Many tasks started, paused, continued and killed from several threads at
// once, with their library code polling and reporting, while the test's
// main thread pumps the dispatcher as the user-interface thread would. Meant
// to be run under ThreadSanitizer as well (configure with QM_TSAN).
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "MessageAction.h"
#include "QuillmarkTaskBase.h"
#include "QuillmarkThread.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"
#include "ThreadStatus.h"

namespace {

// Library code: works under its own lock, reports and polls between steps.
class CStepJob : public MQuillmarkTaskBase {
 public:
  // Steps until stopped, or limit steps when limit > 0.
  void Run(CQuillmarkThread& task, int64_t limit) {
    // The step number is copied under the lock and the reports are made after it is released, so
    // no call into the reporting classes happens while mMutex is held. With limit 0 only a stop
    // ends the loop.
    while (!IsStop()) {
      int64_t now;
      {
        std::lock_guard lock(mMutex);
        now = ++mSteps;
      }
      if (now % 8 == 0) CThreadStatus::AdvancePosition(8);
      if (now % 64 == 0) CMessageAction::Inform(this, u"step", 5);
      task.SetPos(now);
      // Leaves without setting mSawStop, which therefore means "ended by a stop" and not just
      // "ended".
      if (limit > 0 && now >= limit) return;
    }
    mSawStop.store(true);
  }
  bool SawStop() const { return mSawStop.load(); }

 private:
  std::mutex mMutex;
  int64_t mSteps = 0;
  std::atomic<bool> mSawStop{false};
};

class CStressTask : public CQuillmarkThread {
 public:
  explicit CStressTask(bool autoDelete, int64_t limit = 0) : CQuillmarkThread(autoDelete), mLimit(limit) {
    mWorker = true;
    mHasProgress = true;
    ConnectTaskBase(mJob);
  }
  void RunSelf() override {
    SetRange(1000);
    SetStatus(u"working");
    mJob.Run(*this, mLimit);
  }
  bool KillSelf() override { return RequestStop(); }
  bool JobSawStop() const { return mJob.SawStop(); }

 private:
  CStepJob mJob;
  int64_t mLimit;
};

// Single-run tasks of one class, queued behind each other.
class CQueuedStressTask : public CStressTask {
 public:
  CQueuedStressTask() : CStressTask(false) { mSingleRun = true; }
};

// Counts what reaches it on the interface thread.
class InterfaceCounter : public LListener {
 public:
  // Must be built on the test's main thread, because mInterface takes the id of the constructing
  // thread. The plain int counters rely on every message arriving there, which the expectation
  // checks.
  InterfaceCounter() { SetInterfaceListener(true); }
  bool ListenToMessage(int32_t message, void*) override {
    EXPECT_EQ(std::this_thread::get_id(), mInterface);
    if (message == kMessageTaskFinished)
      ++finished;
    else
      ++other;
    return true;
  }
  int finished = 0;
  int other = 0;

 private:
  std::thread::id mInterface = std::this_thread::get_id();
};

// Does not ask for delivery on the interface thread, so calls may come from several task threads
// at once and the counter is atomic.
class PlainCounter : public LListener {
 public:
  bool ListenToMessage(int32_t, void*) override {
    count.fetch_add(1);
    return true;
  }
  std::atomic<int> count{0};
};

// The test keeps no pointer to a self-deleting task, so the destructor's count is its way to know
// they are gone.
std::atomic<int> gAutoDeleted{0};

class CSelfDeletingTask : public CStressTask {
 public:
  // Nothing kills these tasks; the limit of 200 steps ends them.
  CSelfDeletingTask() : CStressTask(true, 200) {}
  ~CSelfDeletingTask() override { gAutoDeleted.fetch_add(1); }
};

TEST(TaskStress, TasksControlledFromSeveralThreadsFinishCleanly) {
  constexpr int kControlled = 200;
  constexpr int kSelfDeleting = 40;
  constexpr int kThreads = 4;
  CThreadDispatcher* dispatcher = CThreadDispatcher::GetThreadDispatcher();
  InterfaceCounter owner;
  InterfaceCounter statusPage;
  InterfaceCounter taskPage;
  PlainCounter messageLog;
  CThreadStatus::GetThreadStatus()->AddListener(&statusPage);
  CThreadAction::GetThreadAction()->AddListener(&taskPage);
  CMessageAction::GetMessageAction()->AddListener(&messageLog);

  std::vector<CStressTask*> controlled;
  for (int i = 0; i < kControlled; ++i) {
    CStressTask* task = i % 10 == 0 ? new CQueuedStressTask : new CStressTask(false);
    task->AddListener(&owner);
    controlled.push_back(task);
  }

  std::latch ready(kThreads);
  std::vector<std::thread> controllers;
  for (int k = 0; k < kThreads; ++k) {
    controllers.emplace_back([&, k] {
      ready.arrive_and_wait();
      // The threads share out the starts: thread 1 takes tasks 1, 5, 9 up to 197, so each task is
      // executed exactly once. Another thread may already pause or kill a task before its Execute
      // call.
      for (int i = k; i < kControlled; i += kThreads) controlled[i]->Execute();
      for (int i = 0; i < kSelfDeleting / kThreads; ++i) (new CSelfDeletingTask)->Execute();
      // Every thread controls every task, in its own order and rhythm.
      for (int n = 0; n < kControlled; ++n) {
        // 7 and 200 have no common factor, so the 200 values of n reach each task once. Thread 1
        // starts with 13, 20, 27.
        CStressTask* task = controlled[(n * 7 + k * 13) % kControlled];
        task->Pause();
        task->Continue();
        task->Pause();
        if ((n + k) % 3 != 0) task->Continue();  // some are killed while paused
        CThreadAction::GetThreadAction()->GetThreadCount();
        CThreadAction::GetThreadAction()->GetThread(1 + n % 5);
        task->GetStatusPosition();
        task->GetStatus();
        // For these n the index is always a multiple of 4 (n = 1, k = 1 gives 20), so all four
        // threads kill the same 50 tasks here. The other 150 are stopped by the loop below,
        // without which they would run on.
        if (k == n % kThreads) task->Kill();
      }
      for (CStressTask* task : controlled) task->Kill();
    });
  }

  // Pumping comes before the joins because owner counts finished tasks on this thread. The
  // condition reads owner.finished on that same thread.
  qm::test::PumpUntil(
      dispatcher->GetQueue(),
      [&] { return owner.finished == kControlled && gAutoDeleted.load() == kSelfDeleting; },
      "every controlled task to finish and every self-deleting one to go");
  // All tasks can be finished while a controller is still in its last Kill loop, so the tasks may
  // be deleted only after the joins.
  for (auto& thread : controllers) thread.join();

  for (CStressTask* task : controlled) {
    EXPECT_TRUE(task->IsCanceled());
    // Controlled tasks have no step limit, so each job must have run and left its loop through the
    // stop.
    EXPECT_TRUE(task->JobSawStop());
    delete task;
  }
  CThreadDispatcher::DeleteAll();
  EXPECT_EQ(CThreadAction::GetThreadAction()->GetThreadCount(), 0);
  EXPECT_EQ(CThreadAction::GetThreadAction()->GetWaitingCount(), 0);
  // How many messages arrive depends on timing, so only their presence is checked.
  EXPECT_GT(statusPage.other, 0);
  EXPECT_GT(taskPage.other, 0);
  CThreadStatus::GetThreadStatus()->RemoveListener(&statusPage);
  CThreadAction::GetThreadAction()->RemoveListener(&taskPage);
  CMessageAction::GetMessageAction()->RemoveListener(&messageLog);
}

}  // namespace
