// Tests of worker tasks, the task registry and the dispatcher: the life
// cycle (inline and worker, auto-deleting or owned), aborts, the single-run
// rule, the registry's look-ups, and control (kill, cooperative pause).
// The test's main thread is the user-interface thread; the dispatcher's
// queue is pumped explicitly, and workers are synchronised with bounded latches.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "BoundedWait.h"
#include "FileTestSupport.h"
#include "QuillmarkTaskBase.h"
#include "TaskPauseGate.h"
#include "TaskTestSupport.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"
#include "ThreadStatus.h"

namespace {

using tasks::CLoggedTask;
using tasks::COtherTask;
using tasks::EventLog;
using tasks::MessageWatcher;
using Events = std::vector<std::string>;

// Fixture for the tests that use the shared registry and dispatcher. Both outlive a single test,
// so each test has to leave the registry empty.
class Tasks : public ::testing::Test {
 protected:
  void SetUp() override {
    CThreadDispatcher::GetThreadDispatcher();
    CThreadAction::GetThreadAction()->AddListener(&registry);
  }
  void TearDown() override {
    // The listener goes first, because the registry would otherwise keep a pointer to a member
    // that dies with the fixture. The count at the end catches a test that left a task registered.
    CThreadAction::GetThreadAction()->RemoveListener(&registry);
    CThreadDispatcher::DeleteAll();
    EXPECT_EQ(CThreadAction::GetThreadAction()->GetThreadCount(), 0);
  }
  // Runs the dispatcher's queued calls on the calling thread until done answers true. Worker
  // clean-up happens in those calls, so a test that merely waited without pumping would never see
  // an auto-deleting worker deleted.
  void PumpUntil(const std::function<bool()>& done, const std::string& what) {
    qm::test::PumpUntil(CThreadDispatcher::GetThreadDispatcher()->GetQueue(), done, what);
  }
  // Events carry the task's label as a prefix, as in "first:deleted", and the suffix "@w" when
  // they were logged on a worker thread.
  void PumpUntilLogged(const std::string& event) {
    PumpUntil([&] { return log.Has(event); }, "the event " + event);
  }
  int Pending() { return CThreadDispatcher::GetThreadDispatcher()->GetQueue().GetPendingCount(); }

  EventLog log;
  // Declared after log because it is built on it: members are destroyed in reverse order, so the
  // watcher goes before the log it writes to.
  MessageWatcher registry{log};
};

// One row of the life cycle table. executed is the expected answer of Execute, and events is the
// whole expected log in order, so a missing, extra or misplaced step fails the row.
struct LifeCase {
  const char* name;
  bool autoDelete;
  bool worker;
  bool prePlay;
  bool shouldStart;
  bool executed;
  Events events;
};

TEST_F(Tasks, LifeCycle) {
  // In the first row the task is deleted although autoDelete is false: a refused PrePlay ends it
  // inside Execute. When ShouldStart is false, Execute still answers true and PostPlay still runs;
  // RunSelf alone is left out. An owned worker does its PostPlay and its messages on the worker
  // thread, an auto-deleting one on the interface thread.
  const LifeCase cases[] = {
      {"PrePlay refuses a task that does not delete itself",
       false,
       false,
       false,
       true,
       false,
       {"PrePlay", "deleted"}},
      {"inline, auto delete",
       true,
       false,
       true,
       true,
       true,
       {"PrePlay", "29000", "RunSelf", "PostPlay", "58900", "29001", "deleted"}},
      {"inline, owned",
       false,
       false,
       true,
       true,
       true,
       {"PrePlay", "29000", "RunSelf", "PostPlay", "58900", "29001", "owner deletes", "deleted"}},
      {"worker whose ShouldStart is false",
       true,
       true,
       true,
       false,
       true,
       {"PrePlay", "29000", "PostPlay", "58900", "29001", "deleted"}},
      {"worker, auto delete",
       true,
       true,
       true,
       true,
       true,
       {"PrePlay", "29000", "RunSelf@w", "PostPlay", "58900", "29001", "deleted"}},
      {"worker, owned",
       false,
       true,
       true,
       true,
       true,
       {"PrePlay", "29000", "RunSelf@w", "PostPlay@w", "58900@w", "29001@w", "58901@w", "owner deletes",
        "deleted"}},
  };
  for (const LifeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is shared by all rows; a "deleted" left from the row before would end the wait below
    // at once.
    log.Clear();
    auto* task = new CLoggedTask(log, "", c.autoDelete);
    task->Worker(c.worker);
    task->prePlay = c.prePlay;
    task->shouldStart = c.shouldStart;
    MessageWatcher watcher(log);
    task->AddListener(&watcher);
    // The owner of a task that does not delete itself, on the interface
    // thread: deletes a worker when it hears 58901, an inline task when
    // Execute has returned.
    MessageWatcher owner(log, "owner:");
    // An owned worker sends 58901 from its own thread. As an interface listener the owner hears it
    // through the pumped queue, so the expected "deleted" has no "@w".
    owner.SetInterfaceListener(true);
    owner.action = [&](int32_t message, void* parameter) {
      // The owner also hears 58900, which comes while the task is still finishing; deleting it
      // then would be too early.
      if (message != kMessageTaskFinished) return;
      // Logged before the delete, so that the owner's record stands ahead of the "deleted" it
      // causes.
      log.Add("owner deletes");
      delete static_cast<CQuillmarkThread*>(parameter);
    };
    if (!c.autoDelete) task->AddListener(&owner);

    EXPECT_EQ(task->Execute(), c.executed);
    if (!c.worker) {
      EXPECT_EQ(Pending(), 0);  // inline tasks are done when Execute returns
      // A task refused by PrePlay is already gone here, and deleting it again would be a double
      // deletion. An auto-deleting task has likewise deleted itself.
      if (!c.autoDelete && c.executed) {
        log.Add("owner deletes");
        delete task;
      }
    }
    PumpUntil([&] { return log.Has("deleted"); }, "the task's deletion");
    Events events = log.Events();
    // The owner watches the same task as watcher, so its records would double the messages in the
    // log. They are dropped to let one table serve owned and auto-deleting tasks.
    std::erase(events, "owner:58900");  // the inline owner's own record
    std::erase(events, "owner:58901");
    EXPECT_EQ(events, c.events);
  }
}

TEST_F(Tasks, FinishedAutoDeletingWorkersAreCleanedUpOnTheInterfaceThread) {
  // Kept outside the task because the task no longer exists when they are compared. The main
  // thread reads them after it has seen "deleted" in the log.
  std::thread::id runIn, postPlayIn, deletedIn;
  class Probe : public CLoggedTask {
   public:
    Probe(EventLog& log, std::thread::id& run, std::thread::id& post, std::thread::id& gone)
        : CLoggedTask(log, ""), mRun(run), mPost(post), mGone(gone) {}
    // A derived destructor's body runs before the base destructor, so the thread is noted before
    // the CLoggedTask part goes.
    ~Probe() override { mGone = std::this_thread::get_id(); }
    // Does not call the base version, so this task logs no RunSelf event; PostPlay below does pass
    // on to its base.
    void RunSelf() override { mRun = std::this_thread::get_id(); }
    void PostPlay() override {
      mPost = std::this_thread::get_id();
      CLoggedTask::PostPlay();
    }

   private:
    std::thread::id& mRun;
    std::thread::id& mPost;
    std::thread::id& mGone;
  };
  auto* task = new Probe(log, runIn, postPlayIn, deletedIn);
  // From Execute on the task belongs to itself: the pointer must not be used again, as the
  // clean-up may delete it during any pump.
  task->Worker();
  task->Execute();
  PumpUntilLogged("deleted");
  EXPECT_NE(runIn, std::this_thread::get_id());
  EXPECT_EQ(postPlayIn, std::this_thread::get_id());
  EXPECT_EQ(deletedIn, std::this_thread::get_id());
}

// An exception that ends a worker's RunSelf is an error in the messages
// (never a line on the terminal), and the task still finishes.
TEST_F(Tasks, AWorkerStoppedByAnExceptionSaysSoInTheMessages) {
  // body is what the worker runs, and reason is the text expected after "stopped: " in the
  // message.
  struct Case {
    std::function<void()> body;
    std::string reason;
  };
  const Case cases[] = {
      {[] { throw std::runtime_error("disk gone"); }, "disk gone"},
      {[] { throw 7; }, "an unknown exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Made anew for each case, so the count of one below covers this case's messages alone.
    filetest::MessageLog messages;
    log.Clear();
    auto* task = new CLoggedTask(log, "");
    task->Worker();
    task->body = c.body;
    // Capturing starts before the worker can run and ends after the task's deletion, so output
    // from any stage of its life would be caught.
    testing::internal::CaptureStderr();
    task->Execute();
    PumpUntilLogged("deleted");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(log.Has("PostPlay"));
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], "E:Task tasks::CLoggedTask stopped: " + c.reason);
  }
}

TEST_F(Tasks, AbortBeforeAndAfterStart) {
  qm::test::CTestLatch release(1);
  auto* running = new CLoggedTask(log, "first");
  running->Worker().SingleRun();
  // Two latches with opposite directions: entered tells the test that the body is running, release
  // keeps the body there until the test lets it go.
  qm::test::CTestLatch entered(1);
  running->body = [&] {
    entered.CountDown();
    release.WaitOpen();
  };
  running->Execute();
  entered.Wait("the running bodies to start");

  // Parked behind the first: aborting it ends it without PostPlay.
  auto* waiting = new CLoggedTask(log, "second");
  waiting->Worker().SingleRun();
  waiting->Execute();
  // Execute parks the second task in the registry itself, without a pump, because a single-run
  // task of the same class is running.
  EXPECT_EQ(CThreadAction::GetThreadAction()->GetWaitingCount(), 1);
  waiting->Abort();
  EXPECT_EQ(CThreadAction::GetThreadAction()->GetWaitingCount(), 0);
  // Nothing was pumped since Abort, so on the interface thread the deletion happens inside the
  // call. The pointer waiting is dangling from here on.
  EXPECT_TRUE(log.Has("second:deleted"));
  EXPECT_FALSE(log.Has("second:PostPlay"));
  EXPECT_FALSE(log.Has("second:RunSelf@w"));

  // Started: Abort only clears should start.
  running->Abort();
  // The auto-deleting task can still be read here: its body is held by release, and its clean-up
  // needs a pump from this thread.
  EXPECT_FALSE(running->ShouldStart());
  EXPECT_FALSE(log.Has("first:deleted"));
  release.CountDown();
  PumpUntilLogged("first:deleted");
  EXPECT_TRUE(log.Has("first:PostPlay"));
  EXPECT_TRUE(log.Has("first:Pass(null)"));  // nobody waits any more
}

TEST_F(Tasks, AbortFromAWorkerThreadSkipsPostPlayOnTheInterfaceThread) {
  qm::test::CTestLatch release(1);
  auto* running = new CLoggedTask(log, "first");
  running->Worker().SingleRun();
  running->body = [&] { release.WaitOpen(); };
  running->Execute();
  auto* waiting = new CLoggedTask(log, "second");
  waiting->Worker().SingleRun();
  waiting->Execute();
  // The join makes sure the Abort call has returned before this thread starts to pump.
  std::thread([&] { waiting->Abort(); }).join();
  PumpUntilLogged("second:deleted");
  EXPECT_FALSE(log.Has("second:PostPlay"));
  // Opened after the second task is gone. Released earlier, the first could finish and hand over
  // to the second, which would then run instead of being aborted.
  release.CountDown();
  PumpUntilLogged("first:deleted");
}

TEST_F(Tasks, SingleRunTasksOfOneClassRunOneAfterAnother) {
  qm::test::CTestLatch entered(1);
  qm::test::CTestLatch release(1);
  auto* first = new CLoggedTask(log, "first");
  first->Worker().SingleRun();
  first->body = [&] {
    entered.CountDown();
    release.WaitOpen();
  };
  auto* second = new CLoggedTask(log, "second");
  second->Worker().SingleRun();
  first->Execute();
  // Makes sure the first is inside its body before the second is executed, so the second is
  // certain to find it running.
  entered.Wait("the running bodies to start");
  second->Execute();
  // This local hides the fixture's watcher of the same name; in this test registry means the task
  // registry.
  CThreadAction* registry = CThreadAction::GetThreadAction();
  // Each look-up takes one task and answers with another of its class: given the second it finds
  // the running first, given the first it finds the parked second.
  EXPECT_EQ(registry->FindRunningThread(second), first);
  EXPECT_EQ(registry->FindWaitingThread(first), second);
  EXPECT_FALSE(second->IsStarted());
  // The first task deletes itself after the hand-over, so it writes its successor into this
  // variable of the test, which outlives it.
  CQuillmarkThread* passedTo = nullptr;
  first->passedTo = &passedTo;
  release.CountDown();
  PumpUntilLogged("first:Pass");
  // The hand-over happened on the interface thread, in the first's clean-up.
  EXPECT_EQ(passedTo, second);
  PumpUntilLogged("second:deleted");
  EXPECT_TRUE(log.Has("second:RunSelf@w"));
  // The second passes on null, since no third task of the class is parked behind it.
  EXPECT_TRUE(log.Has("second:Pass(null)"));
}

TEST_F(Tasks, SingleRunTasksOfDifferentClassesRunTogether) {
  qm::test::CTestLatch inside(2);  // opens only when both bodies run at the same time
  qm::test::CTestLatch release(1);
  auto* a = new CLoggedTask(log, "a");
  // Held as a CLoggedTask pointer so that the braced list in the loop below has a single element
  // type.
  CLoggedTask* b = new COtherTask(log, "b");
  for (CLoggedTask* task : {a, b}) {
    task->Worker().SingleRun();
    task->body = [&] {
      inside.CountDown();
      release.WaitOpen();
    };
    task->Execute();
  }
  inside.Wait("both single-run bodies to run at once");
  CThreadAction* registry = CThreadAction::GetThreadAction();
  // Both tasks are single-run and running, yet the look-up for b does not answer a: the rule is
  // kept per class.
  EXPECT_NE(registry->FindRunningThread(b), a);
  EXPECT_EQ(registry->FindWaitingThread(a), nullptr);
  EXPECT_EQ(registry->GetThreadCount(), 2);
  release.CountDown();
  // The two workers may finish in either order, so the wait asks for both deletions and assumes no
  // sequence.
  PumpUntil([&] { return log.Has("a:deleted") && log.Has("b:deleted"); }, "both tasks' deletion");
  for (const char* event : {"a:RunSelf@w", "b:RunSelf@w", "a:Pass(null)", "b:Pass(null)"})
    EXPECT_TRUE(log.Has(event)) << event;
}

TEST_F(Tasks, RegistryLookUps) {
  CThreadAction* registry = CThreadAction::GetThreadAction();
  EXPECT_EQ(registry->IsThreadTypeRunning(9057), 0);
  EXPECT_EQ(registry->GetThread(1), nullptr);

  qm::test::CTestLatch entered(2);
  qm::test::CTestLatch release(1);
  // Atomic because the worker writes it and the main thread reads it. It is stored before entered
  // is counted down, so it is set once the wait returns.
  std::atomic<CQuillmarkThread*> foundById{nullptr};
  auto* first = new CLoggedTask(log, "first");
  first->Worker().Type(42).Visible(false);
  first->body = [&] {
    entered.CountDown();
    release.WaitOpen();
  };
  auto* second = new CLoggedTask(log, "second");
  // Single-run, but it runs beside the first task of the same class, which is not single-run;
  // entered needs both bodies to open.
  second->Worker().Type(9057).SingleRun();
  second->body = [&] {
    foundById = CThreadAction::GetThreadAction()->FindThread(CQuillmarkThread::CurrentThreadId());
    entered.CountDown();
    release.WaitOpen();
  };
  first->Execute();
  second->Execute();
  entered.Wait("the running bodies to start");

  EXPECT_EQ(registry->GetThreadCount(), 2);
  EXPECT_EQ(registry->GetVisibleCount(), 1);
  // Positions count from 1 in the order of execution; 0 and anything past the end give null.
  EXPECT_EQ(registry->GetThread(1), first);
  EXPECT_EQ(registry->GetThread(2), second);
  EXPECT_EQ(registry->GetThread(3), nullptr);
  EXPECT_EQ(registry->GetThread(0), nullptr);
  // The answer is a number, not a plain yes: here it equals the task's position, 2 for the second
  // and 1 for the first. With no tasks it was 0 above.
  EXPECT_EQ(registry->IsThreadTypeRunning(9057), 2);
  EXPECT_EQ(registry->IsThreadTypeRunning(42), 1);
  EXPECT_EQ(foundById.load(), second);
  EXPECT_EQ(second->GetThreadId(), registry->FindThread(second->GetThreadId())->GetThreadId());
  EXPECT_NE(second->GetThreadId(), CQuillmarkThread::CurrentThreadId());
  EXPECT_EQ(first->GetDescription(), u"tasks::CLoggedTask");

  release.CountDown();
  PumpUntil([&] { return log.Has("first:deleted") && log.Has("second:deleted"); }, "both tasks' deletion");
}

TEST_F(Tasks, DispatcherMessages) {
  CThreadDispatcher* dispatcher = CThreadDispatcher::GetThreadDispatcher();
  EXPECT_EQ(CThreadDispatcher::GetThreadDispatcher(), dispatcher);
  EXPECT_EQ(std::u16string(dispatcher->GetTitle()), u"Tasks");
  EXPECT_TRUE(CThreadDispatcher::IsInterfaceThread());

  // A message addressed to no listener is dropped and answered with 0.
  SDispatchedMessage nobody{nullptr, 1, nullptr};
  EXPECT_EQ(CThreadDispatcher::HandleMessage(0x523, 0, reinterpret_cast<intptr_t>(&nobody)), 0);
  MessageWatcher listener(log, "heard:");
  SDispatchedMessage someone{&listener, 77, nullptr};
  CThreadDispatcher::HandleMessage(0x523, 0, reinterpret_cast<intptr_t>(&someone));
  EXPECT_TRUE(log.Has("heard:77"));

  // 0x521 from a worker registers the task on the interface thread.
  CLoggedTask task(log, "posted", false);
  std::thread([&] {
    CThreadDispatcher::PostMessage(0x521, 0, reinterpret_cast<intptr_t>(&task));
    EXPECT_FALSE(CThreadDispatcher::IsInterfaceThread());
  }).join();
  // Posting merely queues the call: the count stays 0 until the pump, which reports one call run
  // and brings it to 1.
  EXPECT_EQ(CThreadAction::GetThreadAction()->GetThreadCount(), 0);
  EXPECT_EQ(dispatcher->GetQueue().Pump(), 1);
  EXPECT_EQ(CThreadAction::GetThreadAction()->GetThreadCount(), 1);
  CThreadAction::GetThreadAction()->RemoveThread(&task);
}

// PumpUntil gives up once its bound has passed, whether the queue stays
// empty or a call keeps posting itself, and answers false; a wait that is
// met answers true.
TEST(DispatchQueue, PumpUntilGivesUpAfterItsBound) {
  CDispatchQueue idle;
  EXPECT_FALSE(idle.PumpUntil([] { return false; }, std::chrono::milliseconds(1)));
  CDispatchQueue busy;
  // Each run posts the next, so the queue never runs dry; the bound has to be checked between
  // calls, not just when there is nothing left to do.
  std::function<void()> again = [&] { busy.Post(again); };
  busy.Post(again);
  EXPECT_FALSE(busy.PumpUntil([] { return false; }, std::chrono::milliseconds(1)));
  // A plain int is enough: the other thread posts the call, but the pump runs it on this thread.
  // It also shows that the idle queue still works after giving up once.
  int runs = 0;
  std::thread([&] { idle.Post([&] { ++runs; }); }).join();
  EXPECT_TRUE(idle.PumpUntil([&] { return runs == 1; }, qm::test::kHangBound));
}

TEST_F(Tasks, ProgressAndTexts) {
  struct Row {
    int64_t range, position;
    int32_t expected;
  };
  // The position is scaled to 1024 parts of the range and truncated: 333 of 1000 is 340992 / 1000,
  // so 340. A range of 0 gives 0 instead of a division, 2^40 of 1 is held at INT32_MAX, and a
  // negative position stays negative: -8 * 1024 / 4096 is -2.
  const Row rows[] = {{0, 100, 0},      {2048, 1024, 512},         {1000, 1000, 1024},
                      {1000, 333, 340}, {1, 1LL << 40, INT32_MAX}, {4096, -8, -2}};
  CLoggedTask task(log, "", false);
  for (const Row& row : rows) {
    task.SetRange(row.range);
    task.SetPos(row.position);
    EXPECT_EQ(task.GetStatusPosition(), row.expected) << row.range << " " << row.position;
  }
  EXPECT_EQ(task.GetDescription(), u"tasks::CLoggedTask");
  task.SetDescription(u"Import");
  EXPECT_EQ(task.GetDescription(), u"Import");
  task.SetStatus(u"reading");
  task.SetDetail(u"file 2");
  EXPECT_EQ(task.GetStatus(), u"reading");
  EXPECT_EQ(task.GetDetail(), u"file 2");
}

TEST_F(Tasks, KillIsAskedOnceAndOnlyWhenControllable) {
  CLoggedTask fixed(log, "fixed", false);
  fixed.Controllable(false);
  fixed.Kill();
  EXPECT_FALSE(log.Has("fixed:KillSelf"));
  EXPECT_FALSE(fixed.IsCanceled());

  CLoggedTask refusing(log, "refusing", false);
  refusing.acceptKill = false;
  refusing.Kill();
  refusing.Kill();
  Events events = log.Events();
  // A refused kill leaves no mark on the task, so the next Kill asks again. Once accepted, as
  // below, further calls do not reach KillSelf.
  EXPECT_EQ(std::count(events.begin(), events.end(), "refusing:KillSelf"), 2);
  EXPECT_FALSE(refusing.IsCanceled());

  CLoggedTask accepting(log, "accepting", false);
  accepting.Kill();
  accepting.Kill();
  events = log.Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "accepting:KillSelf"), 1);
  EXPECT_TRUE(accepting.IsCanceled());
  EXPECT_TRUE(accepting.IsStopRequested());
}

TEST_F(Tasks, PauseAndContinueNeedAWorkerThread) {
  auto* task = new CLoggedTask(log, "inline");
  // Starts as true so that the test fails if the body never runs.
  bool pausedInside = true;
  task->body = [&] {
    task->Pause();
    pausedInside = task->IsPaused();
    task->Continue();
    task->CheckPause();  // returns at once
  };
  task->Execute();
  EXPECT_FALSE(pausedInside);
}

// Library code that knows nothing of tasks: counts under its own lock and
// polls its stop flag between steps.
class CountingJob : public MQuillmarkTaskBase {
 public:
  void Run() {
    // IsStop is also the point where a pause holds the thread. It is called with the lock free;
    // polled under the lock, a paused job would block everyone who needs the mutex.
    while (!IsStop()) {
      std::lock_guard lock(mutex);
      ++steps;
      stepped.notify_all();
    }
    sawStop = true;
  }
  int64_t Steps() {
    std::lock_guard lock(mutex);
    return steps;
  }
  // Gives up after a minute with a failure that does not end the test, so the caller goes on even
  // if the count was not reached.
  void WaitForSteps(int64_t atLeast) {
    std::unique_lock lock(mutex);
    if (!stepped.wait_for(lock, std::chrono::minutes(1), [&] { return steps >= atLeast; }))
      ADD_FAILURE() << "the thread never reached " << atLeast << " steps";
  }
  std::mutex mutex;
  std::condition_variable stepped;
  int64_t steps = 0;
  std::atomic<bool> sawStop{false};
};

TEST_F(Tasks, KillReachesLibraryCodeAndPauseHoldsOnlyAtPolls) {
  // On the test's stack and declared before the task, because the task is connected to it and its
  // body runs it until the task ends.
  CountingJob job;
  auto* task = new CLoggedTask(log, "job");
  task->Worker();
  task->ConnectTaskBase(job);
  task->body = [&] { job.Run(); };
  EXPECT_FALSE(job.IsStop());  // not running yet: no pause, no stop
  task->Execute();
  // One step proves that the worker is in its loop, so the pause below meets running work.
  job.WaitForSteps(1);
  EXPECT_TRUE(task->CanKill());

  task->Pause();
  task->Pause();  // once is enough
  EXPECT_TRUE(task->IsPaused());
  // Pause just makes the request. The worker may still do some steps before its next poll, so the
  // count can be relied on only after this wait.
  ASSERT_TRUE(task->GetPauseGate().WaitUntilHeld());
  EXPECT_EQ(task->GetPauseGate().GetHeldCount(), 1);
  // Held at its poll, not inside its lock: the lock is free, and the count
  // stays where it is however long we look.
  int64_t held;
  {
    std::lock_guard lock(job.mutex);
    held = job.steps;
  }
  for (int i = 0; i < 1000; ++i) {
    std::this_thread::yield();
    ASSERT_EQ(job.Steps(), held);
  }

  task->Continue();
  task->Continue();  // not paused: nothing
  EXPECT_FALSE(task->IsPaused());
  job.WaitForSteps(held + 1);

  task->Pause();
  ASSERT_TRUE(task->GetPauseGate().WaitUntilHeld());
  // A kill lets the paused work run on to its stop.
  task->Kill();
  PumpUntilLogged("job:deleted");
  EXPECT_TRUE(job.sawStop.load());
  EXPECT_TRUE(log.Has("job:PostPlay"));
}

TEST_F(Tasks, ProgressReportsAreAlsoPolls) {
  std::atomic<bool> stop{false};
  std::atomic<int64_t> reports{0};
  auto* task = new CLoggedTask(log, "reporter");
  task->Worker();
  task->body = [&] {
    while (!stop.load()) {
      // The body never asks for a stop or a pause; the report itself is what holds it. The hold
      // comes before the count is raised, so reports stands still while the task is paused.
      CThreadStatus::AdvancePosition(1);
      reports.fetch_add(1);
    }
  };
  task->Execute();
  qm::test::PollUntil([&] { return reports.load() > 0; }, "the first progress report");
  task->Pause();
  ASSERT_TRUE(task->GetPauseGate().WaitUntilHeld());
  const int64_t held = reports.load();
  for (int i = 0; i < 1000; ++i) {
    std::this_thread::yield();
    ASSERT_EQ(reports.load(), held);
  }
  // Set before Continue, so the body finishes the report it was held in and leaves at its next
  // check.
  stop = true;
  task->Continue();
  PumpUntilLogged("reporter:deleted");
}

}  // namespace

namespace {

// A queued 29000 or 29001 carries the task's visible flag and description
// as they were when it was sent, so an interface listener never has to
// read a task that may be gone; a direct delivery reads the task.
TEST_F(Tasks, QueuedRegistryMessagesCarryVisibilityAndDescription) {
  class Hidden : public CLoggedTask {
   public:
    explicit Hidden(EventLog& log) : CLoggedTask(log, "", false) { mVisible = false; }
  };
  struct Seen {
    bool queued;
    bool visible;
    MString description;
  };
  std::vector<Seen> seen;
  MessageWatcher page(log, "page:");
  page.SetInterfaceListener(true);
  // Notes for each message whether it came as a queued copy and what the registry told about the
  // task. The pointer is compared but never followed, as the task may be deleted by then.
  page.action = [&seen](int32_t, void* parameter) {
    const SThreadActionInfo info = CThreadAction::GetTaskInfo(parameter);
    EXPECT_EQ(info.task, parameter);
    seen.push_back({LListener::GetDeliveredCopy() != nullptr, info.visible, info.description});
  };
  CThreadAction::GetThreadAction()->AddListener(&page);
  auto* shown = new CLoggedTask(log, "", false);
  shown->SetDescription(u"Encoding");
  auto* hidden = new Hidden(log);
  hidden->SetDescription(u"Checking");
  // Sending from another thread is what makes the messages queue for page; the broadcasts further
  // down come from the interface thread and arrive directly.
  std::thread sender([&] {
    CThreadAction::GetThreadAction()->BroadcastMessage(kMessageTaskRemoved, shown);
    CThreadAction::GetThreadAction()->BroadcastMessage(kMessageTaskRemoved, hidden);
  });
  // The sender reads both tasks while it broadcasts, so they may be deleted only after it has
  // ended.
  sender.join();
  // Both tasks are gone before the copies arrive.
  delete shown;
  delete hidden;
  PumpUntil([&] { return seen.size() == 2; }, "the two removal messages");
  // With no task to read, the information comes back as not visible and with an empty description.
  CThreadAction::GetThreadAction()->BroadcastMessage(kMessageTaskRemoved, nullptr);
  auto* direct = new CLoggedTask(log, "", false);
  direct->SetDescription(u"Direct");
  CThreadAction::GetThreadAction()->BroadcastMessage(kMessageTaskAdded, direct);
  delete direct;
  // Comes before the ASSERT, which may leave the test early: page is a local, and the registry
  // must not keep a pointer to it.
  CThreadAction::GetThreadAction()->RemoveListener(&page);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen[0].queued && seen[0].visible && seen[0].description == MString(u"Encoding"));
  EXPECT_TRUE(seen[1].queued && !seen[1].visible && seen[1].description == MString(u"Checking"));
  EXPECT_TRUE(!seen[2].queued && !seen[2].visible && seen[2].description.IsEmpty());
  EXPECT_TRUE(!seen[3].queued && seen[3].visible && seen[3].description == MString(u"Direct"));
}

}  // namespace
