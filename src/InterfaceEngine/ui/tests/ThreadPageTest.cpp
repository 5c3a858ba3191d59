// The task page: an invisible task gets no tab; removing the selected third
// tab selects the second and removing the last hides the status view; a
// task leaving the registry on a worker thread leaves the page's list at
// once, so the status view is never handed it, and its tab goes when the
// queued message arrives (its description and visibility from the copy).
#include <QTabBar>

#include <thread>

#include "FacetteUiTestSupport.h"
#include "QuillmarkThread.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"
#include "ThreadPage.h"
#include "ThreadStatusView.h"

namespace {

class PageTask : public CQuillmarkThread {
 public:
  PageTask(const char16_t* description, bool visible = true) : CQuillmarkThread(false) {
    SetDescription(description);
    mVisible = visible;
  }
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

}  // namespace
