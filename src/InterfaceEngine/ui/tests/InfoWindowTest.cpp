// The information window, its variant with buttons and the information
// view: the one current window, the layout of the pages as visible tasks
// come and go, and which messages pop the variant up.
#include <QCoreApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

#include "FacetteUiTestSupport.h"
#include "InfoView.h"
#include "InfoWindow.h"
#include "MessageAction.h"
#include "MessagePage.h"
#include "MessageView.h"
#include "QuillmarkThread.h"
#include "ThreadAction.h"
#include "ThreadPage.h"

namespace {

class TestTask : public CQuillmarkThread {
 public:
  explicit TestTask(bool visible) : CQuillmarkThread(false) { mVisible = visible; }
};

void RunPosted() { QCoreApplication::sendPostedEvents(); }

TEST(InfoWindow, DestroyingAnOlderWindowKeepsTheCurrentOne) {
  ASSERT_EQ(CInfoWindow::GetWindow(), nullptr);
  auto first = std::make_unique<CInfoWindow>();
  EXPECT_EQ(CInfoWindow::GetWindow(), first.get());
  EXPECT_EQ(first->GetProfileSection(), QString("InfoWindow"));
  EXPECT_EQ(first->GetBarId(), 252);
  auto second = std::make_unique<CInfoWindow>();
  EXPECT_EQ(CInfoWindow::GetWindow(), second.get());
  first.reset();
  EXPECT_EQ(CInfoWindow::GetWindow(), second.get());
  second.reset();
  EXPECT_EQ(CInfoWindow::GetWindow(), nullptr);
  CInfoWindow::ForceShow();  // nothing to show, nothing happens
}

TEST(InfoWindow, CreatedDockedAtTheBottomOfTheFrameWithItsView) {
  QMainWindow frame;
  CInfoWindow* window = CInfoWindow::CreateInfoWindow(&frame);
  EXPECT_EQ(window->windowTitle(), QString("Information Window"));
  EXPECT_EQ(frame.dockWidgetArea(window), Qt::BottomDockWidgetArea);
  EXPECT_EQ(window->allowedAreas(), Qt::AllDockWidgetAreas);
  ASSERT_NE(window->GetInfoView(), nullptr);
  EXPECT_NE(window->GetInfoView()->GetMessagePage(), nullptr);
  window->RemoveChildWindows();
  window->RemoveChildWindows();  // a second call does nothing
  EXPECT_EQ(window->GetInfoView(), nullptr);
  frame.hide();
  window->hide();
  CInfoWindow::ForceShow(&frame);
  EXPECT_FALSE(window->isHidden());
}

TEST(InfoView, TaskPageOnlyWhileAVisibleTaskRuns) {
  ASSERT_EQ(CThreadAction::GetThreadAction()->GetVisibleCount(), 0);
  CInfoView view;
  view.resize(400, 300);
  view.show();  // sizes reach a shown window at once
  EXPECT_TRUE(view.GetThreadPage()->isHidden());
  EXPECT_EQ(view.GetMessagePage()->geometry(), QRect(0, 0, 400, 300));

  TestTask hidden(false);
  CThreadAction::GetThreadAction()->AddThread(&hidden);
  RunPosted();
  EXPECT_TRUE(view.GetThreadPage()->isHidden());
  EXPECT_EQ(view.GetMessagePage()->geometry(), QRect(0, 0, 400, 300));

  TestTask shown(true);
  CThreadAction::GetThreadAction()->AddThread(&shown);
  RunPosted();
  EXPECT_FALSE(view.GetThreadPage()->isHidden());
  EXPECT_EQ(view.GetThreadPage()->geometry(), QRect(0, 220, 400, 80));
  EXPECT_EQ(view.GetMessagePage()->geometry(), QRect(0, 0, 400, 220));
  view.resize(500, 200);
  EXPECT_EQ(view.GetThreadPage()->geometry(), QRect(0, 120, 500, 80));

  CThreadAction::GetThreadAction()->RemoveThread(&shown);
  RunPosted();
  EXPECT_TRUE(view.GetThreadPage()->isHidden());
  EXPECT_EQ(view.GetMessagePage()->geometry(), QRect(0, 0, 500, 200));
  CThreadAction::GetThreadAction()->RemoveThread(&hidden);
  RunPosted();
}

TEST(ZephalInfoWindow, ShowsItselfForErrorsAndWarningsOfFourTargets) {
  CZephalInfoWindow window;
  for (int32_t target = 1; target <= 5; ++target) {
    for (int32_t kind = 0; kind <= 6; ++kind) {
      const int32_t id = UserMessageId(target, kind);
      const bool pops = target != 4 && kind <= kMessageKindWarning;
      window.hide();
      window.ListenToMessage(id, nullptr);
      RunPosted();
      EXPECT_EQ(!window.isHidden(), pops) << id;
    }
  }
  // Through the message registry as a worker's error would arrive.
  window.hide();
  CMessageAction::Error(nullptr, u"failed", 5);
  RunPosted();
  EXPECT_FALSE(window.isHidden());
  window.ListenToMessage(kMessageTaskAdded, nullptr);
}

TEST(ZephalInfoWindow, ButtonsShareTheBottomStripAndClearAndClose) {
  CZephalInfoWindow window;
  window.resize(300, 200);
  window.show();
  RunPosted();
  ASSERT_FALSE(window.isFloating() && window.GetInside()->width() < 10);
  window.ResizeViews();
  const QRect inside = window.GetInside()->rect();
  const QRect area = window.isFloating() ? inside.adjusted(4, 4, -4, -4) : inside;
  const int half = area.width() / 2;
  EXPECT_EQ(window.GetInfoView()->geometry(),
            QRect(area.left(), area.top(), area.width(), area.height() - 25));
  EXPECT_EQ(window.GetClearButton()->geometry(), QRect(area.left(), area.bottom() - 24, half, 25));
  EXPECT_EQ(window.GetCloseButton()->geometry(), QRect(area.left() + half, area.bottom() - 24, half, 25));
  EXPECT_EQ(window.GetClearButton()->text(), QString("Clear"));
  EXPECT_EQ(window.GetCloseButton()->text(), QString("Close"));

  CMessagePage* page = window.GetInfoView()->GetMessagePage();
  CMessageAction::Inform(nullptr, u"one", 1);
  CMessageAction::Inform(nullptr, u"two", 5);
  window.GetClearButton()->click();
  for (int tab = 0; tab < CMessagePage::kViewCount; ++tab) {
    EXPECT_TRUE(page->GetView(tab)->GetEdit()->toPlainText().isEmpty()) << tab;
  }
  window.GetCloseButton()->click();
  RunPosted();
  EXPECT_TRUE(window.isHidden());
  window.RemoveChildWindows();
  EXPECT_EQ(window.GetClearButton(), nullptr);
  EXPECT_EQ(window.GetInfoView(), nullptr);
}

}  // namespace
