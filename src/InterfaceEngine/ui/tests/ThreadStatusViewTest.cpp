// The task status view: what it shows of a task, where the bar goes for
// tasks that can and cannot be stopped, and the "Cancel" button.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <atomic>
#include <thread>

#include "FacetteUiTestSupport.h"
#include "QuillmarkThread.h"
#include "ThreadStatusView.h"

namespace {

// A task run inline: it is never stoppable.
class QuietTask : public CQuillmarkThread {
 public:
  QuietTask() : CQuillmarkThread(false) {}
};

// A worker task that runs until asked to stop.
class StoppableTask : public CQuillmarkThread {
 public:
  StoppableTask() : CQuillmarkThread(false) { mWorker = true; }
  void RunSelf() override {
    while (!IsStopRequested()) std::this_thread::yield();
  }
  bool KillSelf() override { return RequestStop(); }
};

TEST(ThreadStatusView, WithoutATaskShowsNothing) {
  CThreadStatusView view;
  view.SetThread(nullptr);
  EXPECT_TRUE(view.GetStatusLabel()->text().isEmpty());
  EXPECT_TRUE(view.GetDetailLabel()->text().isEmpty());
  EXPECT_TRUE(view.GetProgressBar()->isHidden());
  EXPECT_TRUE(view.GetCancelButton()->isHidden());
  EXPECT_TRUE(view.GetDescriptionLabel()->isHidden());
  view.OnCancel();  // nothing to stop
}

TEST(ThreadStatusView, ShowsTextsAndProgressOnTheScaleOf1024) {
  CThreadStatusView view;
  view.resize(300, 80);
  view.show();
  QuietTask task;
  task.SetDescription(u"Import");
  task.SetStatus(u"Reading");
  task.SetDetail(u"file 2");
  view.SetThread(&task);
  EXPECT_EQ(view.GetThread(), &task);
  EXPECT_EQ(view.GetStatusLabel()->text(), QString("Reading"));
  EXPECT_EQ(view.GetDetailLabel()->text(), QString("file 2"));
  EXPECT_EQ(view.GetDescriptionLabel()->text(), QString("Import"));
  EXPECT_TRUE(view.GetDescriptionLabel()->isHidden());
  EXPECT_TRUE(view.GetProgressBar()->isHidden());  // range 0

  task.SetRange(1000);
  task.SetPos(500);
  view.RefreshStatus();
  EXPECT_FALSE(view.GetProgressBar()->isHidden());
  EXPECT_EQ(view.GetProgressBar()->maximum(), 1024);
  EXPECT_EQ(view.GetProgressBar()->value(), task.GetStatusPosition());
  // Cannot be stopped: no "Cancel" and the bar runs to 14 from the edge.
  EXPECT_TRUE(view.GetCancelButton()->isHidden());
  EXPECT_EQ(view.GetProgressBar()->geometry(), QRect(6, 19, 286, 13));

  view.resize(400, 80);
  EXPECT_EQ(view.GetStatusLabel()->geometry(), QRect(6, 4, 392, 13));
  EXPECT_EQ(view.GetDetailLabel()->geometry(), QRect(6, 34, 382, 13));
  EXPECT_EQ(view.GetProgressBar()->geometry(), QRect(6, 19, 386, 13));
  EXPECT_EQ(view.GetCancelButton()->geometry(), QRect(341, 17, 45, 17));
  view.SetThread(nullptr);
}

TEST(ThreadStatusView, AStoppableTaskGetsCancelAndAShorterBar) {
  CThreadStatusView view;
  view.resize(300, 80);
  view.show();
  facettetest::FinishWatch end;
  StoppableTask task;
  task.AddListener(&end);
  task.SetRange(100);
  ASSERT_TRUE(task.Execute());
  EXPECT_TRUE(task.CanKill());
  view.SetThread(&task);
  EXPECT_FALSE(view.GetCancelButton()->isHidden());
  EXPECT_EQ(view.GetProgressBar()->geometry(), QRect(6, 19, 216, 13));
  view.GetCancelButton()->click();
  EXPECT_TRUE(task.IsCanceled());
  view.SetThread(nullptr);
  task.KillSelf();  // stopped already when "Cancel" worked
  end.Wait();
}

}  // namespace
