// The task page: an invisible task gets no tab; removing the selected third
// tab selects the second and removing the last hides the status view; a
// task leaving the registry on a worker thread leaves the page's list at
// once, so the status view is never handed it, and its tab goes when the
// queued message arrives (its description and visibility from the copy);
// "Cancel" stops only a task still on the page's list; the status view lies
// 2 pixels inside the tabs' area and follows the page's size without
// reading its task; status reports a second apart on the fake clock bring
// the estimate line into the view from the fourth stable estimate and a
// jump of the rate takes it away.
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QProgressBar>
#include <QTabBar>

#include <atomic>
#include <thread>

#include "Clock.h"
#include "FacetteUiTestSupport.h"
#include "QuillmarkThread.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"
#include "ThreadPage.h"
#include "ThreadStatus.h"
#include "ThreadStatusView.h"

namespace {

class PageTask : public CQuillmarkThread {
 public:
  PageTask(const char16_t* description, bool visible = true) : CQuillmarkThread(false) {
    SetDescription(description);
    mVisible = visible;
  }
};

// A worker task that runs until asked to stop, counting the requests in a
// counter that outlives it.
class StoppablePageTask : public PageTask {
 public:
  explicit StoppablePageTask(std::atomic<int>& kills) : PageTask(u"Burn"), mKills(kills) { mWorker = true; }
  void RunSelf() override {
    while (!IsStopRequested()) std::this_thread::yield();
  }
  bool KillSelf() override {
    ++mKills;
    return RequestStop();
  }
  void Stop() { RequestStop(); }

 private:
  std::atomic<int>& mKills;
};

void Send(int32_t message, CQuillmarkThread* task) {
  CThreadAction::GetThreadAction()->BroadcastMessage(message, task);
}

TEST(ThreadPage, TabsFollowTheVisibleTasks) {
  CThreadPage page;
  page.resize(300, 120);
  PageTask hidden(u"Hidden", false);
  Send(kMessageTaskAdded, &hidden);
  EXPECT_EQ(page.count(), 0);
  EXPECT_FALSE(page.IsLive(&hidden));
  EXPECT_TRUE(page.GetStatusView()->isHidden());

  PageTask first(u"Import"), second(u"Build"), third(u"Burn");
  for (PageTask* task : {&first, &second, &third}) Send(kMessageTaskAdded, task);
  ASSERT_EQ(page.count(), 3);
  EXPECT_EQ(page.tabText(1), QStringLiteral("Build"));
  EXPECT_EQ(page.currentIndex(), 0);
  EXPECT_FALSE(page.GetStatusView()->isHidden());
  EXPECT_EQ(page.GetStatusView()->GetThread(), &first);
  page.setCurrentIndex(2);
  EXPECT_EQ(page.GetStatusView()->GetThread(), &third);

  struct Step {
    PageTask* leaving;
    int selected;
    PageTask* shown;
  } steps[] = {{&third, 1, &second}, {&first, 0, &second}, {&hidden, 0, &second}, {&second, -1, nullptr}};
  for (const Step& step : steps) {
    Send(kMessageTaskRemoved, step.leaving);
    EXPECT_EQ(page.currentIndex(), step.selected);
    EXPECT_EQ(page.GetStatusView()->GetThread(), step.shown);
  }
  EXPECT_EQ(page.count(), 0);
  EXPECT_TRUE(page.GetStatusView()->isHidden());
}

TEST(ThreadPage, TaskLeavingOnAWorkerIsNeverShownAgain) {
  ASSERT_EQ(CThreadDispatcher::PeekThreadDispatcher(), nullptr);
  CThreadDispatcher* dispatcher = CThreadDispatcher::GetThreadDispatcher();
  {
    CThreadPage page;
    auto* leaving = new PageTask(u"Encode");
    PageTask staying(u"Check");
    Send(kMessageTaskAdded, leaving);
    Send(kMessageTaskAdded, &staying);
    std::thread worker([leaving] { Send(kMessageTaskRemoved, leaving); });
    worker.join();
    // Gone from the list at once; the tab waits for the queued message.
    EXPECT_FALSE(page.IsLive(leaving));
    EXPECT_TRUE(page.IsLive(&staying));
    EXPECT_EQ(page.count(), 2);
    delete leaving;
    page.SwitchView();
    EXPECT_EQ(page.GetStatusView()->GetThread(), nullptr);
    dispatcher->GetQueue().Pump();
    ASSERT_EQ(page.count(), 1);
    EXPECT_EQ(page.tabText(0), QStringLiteral("Check"));
    EXPECT_EQ(page.GetStatusView()->GetThread(), &staying);
    Send(kMessageTaskRemoved, &staying);
  }
  CThreadDispatcher::DeleteAll();
}

// A worker task ends on its worker, which takes it off the registry, and is
// deleted before the queued 29001 arrives: "Cancel" of the view, which
// still holds it, touches nothing. While the task is listed "Cancel" stops
// it.
TEST(ThreadPage, CancelStopsOnlyAListedTask) {
  ASSERT_EQ(CThreadDispatcher::PeekThreadDispatcher(), nullptr);
  CThreadDispatcher* dispatcher = CThreadDispatcher::GetThreadDispatcher();
  {
    CThreadPage page;
    CThreadStatusView* view = page.GetStatusView();
    std::atomic<int> kills{0};
    facettetest::FinishWatch listedEnd, leavingEnd;
    auto* listed = new StoppablePageTask(kills);
    listed->AddListener(&listedEnd);
    EXPECT_TRUE(listed->Execute());
    EXPECT_EQ(view->GetThread(), listed);
    EXPECT_TRUE(listed->CanKill());
    view->OnCancel();
    EXPECT_EQ(kills.load(), 1);
    EXPECT_TRUE(listed->IsCanceled());
    listed->Stop();
    listedEnd.Wait();
    delete listed;
    dispatcher->GetQueue().Pump();
    EXPECT_EQ(page.count(), 0);

    auto* leaving = new StoppablePageTask(kills);
    leaving->AddListener(&leavingEnd);
    EXPECT_TRUE(leaving->Execute());
    EXPECT_EQ(view->GetThread(), leaving);
    leaving->Stop();
    leavingEnd.Wait();
    delete leaving;
    EXPECT_EQ(page.count(), 1);  // the queued 29001 has not arrived
    view->OnCancel();
    EXPECT_EQ(kills.load(), 1);
    dispatcher->GetQueue().Pump();
    EXPECT_EQ(page.count(), 0);
    EXPECT_EQ(view->GetThread(), nullptr);
  }
  CThreadDispatcher::DeleteAll();
}

// Reports from a worker reach the task listed for that thread (a task run
// inline answers every thread's id); the view is refreshed by one queued
// call; reports that do not move the 0-to-1024 progress post nothing; an
// invisible task's reports are dropped.
TEST(ThreadPage, StatusReportsFromAWorkerRefreshTheViewOnce) {
  PageTask hidden(u"Hidden", false);
  {
    CThreadPage page;
    Send(kMessageTaskAdded, &hidden);
    std::thread worker([] { CThreadStatus::Status(5, 10, u"Ignored"); });
    worker.join();
    EXPECT_TRUE(hidden.GetStatus().IsEmpty());
    EXPECT_FALSE(page.IsUpdatePending());
    Send(kMessageTaskRemoved, &hidden);
  }
  CThreadPage page;
  PageTask task(u"Encode");
  Send(kMessageTaskAdded, &task);
  ASSERT_EQ(page.GetStatusView()->GetThread(), &task);
  std::thread worker([] {
    CThreadStatus::Status(250, 1000, u"Quarter");
    CThreadStatus::SetPosition(500);
    CThreadStatus::SetStatus(u"Half");
  });
  worker.join();
  EXPECT_TRUE(page.IsUpdatePending());
  EXPECT_TRUE(task.GetStatus() == MString(u"Half"));
  EXPECT_EQ(task.GetStatusPosition(), 512);
  // The view is refreshed only by the queued call.
  EXPECT_NE(page.GetStatusView()->GetStatusLabel()->text(), QStringLiteral("Half"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(page.IsUpdatePending());
  EXPECT_EQ(page.GetStatusView()->GetStatusLabel()->text(), QStringLiteral("Half"));
  EXPECT_EQ(page.GetStatusView()->GetProgressBar()->value(), 512);
  // A text alone does not move the progress: nothing is posted.
  std::thread texts([] { CThreadStatus::SetDescription(u"detail"); });
  texts.join();
  EXPECT_FALSE(page.IsUpdatePending());
  EXPECT_TRUE(task.GetDetail() == MString(u"detail"));
  Send(kMessageTaskRemoved, &task);
}

TEST(ThreadPage, StatusViewLiesTwoPixelsInsideTheTabsArea) {
  ASSERT_EQ(CThreadDispatcher::PeekThreadDispatcher(), nullptr);
  CThreadDispatcher* dispatcher = CThreadDispatcher::GetThreadDispatcher();
  {
    CThreadPage page;
    page.resize(300, 120);
    page.show();  // a hidden widget hears of its size only when shown
    auto* task = new PageTask(u"Encode");
    Send(kMessageTaskAdded, task);
    const int top = page.tabBar()->height();
    EXPECT_EQ(page.GetStatusView()->geometry(), QRect(2, top + 2, 296, 120 - top - 4));
    // The task leaves on a worker and is deleted before its queued 29001:
    // resizing the page re-places the view without reading the task.
    std::thread worker([task] { Send(kMessageTaskRemoved, task); });
    worker.join();
    delete task;
    page.resize(400, 100);
    EXPECT_EQ(page.GetStatusView()->geometry(), QRect(2, top + 2, 396, 100 - top - 4));
    dispatcher->GetQueue().Pump();
    EXPECT_EQ(page.count(), 0);
  }
  CThreadDispatcher::DeleteAll();
}

TEST(ThreadPage, EstimateLineFollowsTheReportsOnTheClock) {
  CFakeClock clock;
  CScopedClock scoped(clock);
  clock.Advance(5000);
  CThreadPage page;
  PageTask task(u"Encode");
  Send(kMessageTaskAdded, &task);
  QLabel* detail = page.GetStatusView()->GetDetailLabel();
  const QString line = QStringLiteral("total   0 min 20 secs. remaining   0 min 10 secs\n");
  // Reported on the user-interface thread, which the inline task runs on.
  CThreadStatus::SetRange(1000);
  auto report = [&clock](int64_t position) {
    CThreadStatus::SetPosition(position);
    clock.Advance(1000 + 1);
  };
  report(1);
  const struct {
    int64_t position;
    bool shown;
  } steps[] = {{50, false}, {100, false}, {150, false}, {200, false}, {250, false}, {300, false},
               {350, true}, {400, true},  {450, true},  {500, true},  {1000, false}};  // ten times the rate
  for (const auto& step : steps) {
    SCOPED_TRACE(step.position);
    report(step.position);
    EXPECT_EQ(detail->text().isEmpty(), !step.shown);
    if (step.position == 500) {
      EXPECT_EQ(detail->text(), line);
    }
  }
  EXPECT_EQ(task.GetStableEstimateCount(), 0);
  Send(kMessageTaskRemoved, &task);
}

}  // namespace
