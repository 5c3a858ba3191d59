// Scroll windows and scrollers on Qt's offscreen platform: the scroll-bar
// arithmetic through real windows, placements, ScrollIntoView and
// DragIntoView, the three placement routes and the 50 ms repaint
// coalescing (the timer is fired by hand: no test waits).
#include "FacetteUiTestSupport.h"
#include "ScrollWindow.h"
#include "Scroller.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>

#include <map>
#include <memory>

namespace {

// Counts the broadcasts of a window.
class ScrollSpy : public LListener {
 public:
  bool ListenToMessage(int32_t message, void*) override {
    ++counts[message];
    return false;
  }
  int Total() const {
    int total = 0;
    for (auto& [message, count] : counts) total += count;
    return total;
  }
  std::map<int32_t, int> counts;
};

class CountingView : public CScrollWindow {
 public:
  using CScrollWindow::CScrollWindow;
  void OnDraw(QPainter* dc) override {
    ++draws;
    UViewUtils::FillRect(dc, QRect(0, 0, 1000, 40), kDrawFramed, Color_Brush(45), kColorBlack);
  }
  int draws = 0;
};

// A parent window with a 300 x 200 view that scrolls horizontally in steps
// of 10 pixels.
class ScrollFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    mParent.resize(400, 300);
    mScroller = std::make_unique<CScroller>(&mParent, true, false);
    mScroller->SetHIncrement(10);
    mView = new CountingView;
    ASSERT_TRUE(mView->Create(QRect(0, 0, 300, 200), mScroller.get()));
    EXPECT_EQ(mView->GetLogicalRect(), QRect(0, 0, 300, 200));
    mScroller->InstallView(mView);
    mParent.show();
    QApplication::processEvents();
    mView->LogicalSetSize(1000, 100, false);
    QApplication::processEvents();
  }
  void TearDown() override {
    mScroller->InstallView(nullptr);
    delete mView;
  }

  SScrollBarSetting Bar() const { return mView->GetScrollBarSetting(Qt::Horizontal); }

  QWidget mParent;
  std::unique_ptr<CScroller> mScroller;
  CountingView* mView = nullptr;
};

TEST_F(ScrollFixture, BarRangePageAndPosition) {
  EXPECT_EQ(mView->GetViewRect().width(), 300);
  EXPECT_TRUE(mView->HasScroller());
  EXPECT_EQ(Bar(), (SScrollBarSetting{0, 101, 30, 0}));
  EXPECT_TRUE(mView->GetScrollBar(Qt::Horizontal)->isEnabled());
  EXPECT_TRUE(mView->GetScrollBar(Qt::Horizontal)->isVisible());
  EXPECT_FALSE(mView->GetScrollBar(Qt::Vertical)->isVisible());
  mView->OnHScroll(kScrollThumbPosition, 7);
  EXPECT_EQ(Bar().pos, 7);
  EXPECT_EQ(mView->GetLogicalRect(), QRect(-70, 0, 1000, 100));
  facettetest::Grab(&mParent, "scrolled");
}

TEST_F(ScrollFixture, NarrowContentsDisableTheBar) {
  mView->OnHScroll(kScrollThumbPosition, 7);
  mView->LogicalSetSize(200, 100, false);
  EXPECT_EQ(Bar().max, 0);
  EXPECT_EQ(Bar().pos, 0);
  EXPECT_FALSE(mView->GetScrollBar(Qt::Horizontal)->isEnabled());
  EXPECT_EQ(mView->GetLogicalRect().left(), 0);
}

TEST_F(ScrollFixture, ScrollBarCodes) {
  ScrollSpy spy;
  mView->AddListener(&spy);
  mView->OnHScroll(kScrollLineLeft, 0);  // at 0: nothing moves
  EXPECT_EQ(Bar().pos, 0);
  EXPECT_EQ(mView->GetLogicalRect().left(), 0);
  EXPECT_EQ(spy.counts[kMsgScrollLogicalMove], 0);
  struct Step {
    int32_t code, track, pos;
  } steps[] = {
      {kScrollLineRight, 0, 1},
      {kScrollPageRight, 0, 31},
      {kScrollPageLeft, 0, 1},
      {kScrollThumbTrack, 40, 40},
      {kScrollToStart, 0, 0},
      // To the end: the bar's last position (the last page shown whole).
      {kScrollToEnd, 0, 72},
      {kScrollEnd, 0, 72},
  };
  for (const Step& s : steps) {
    mView->OnHScroll(s.code, s.track);
    EXPECT_EQ(Bar().pos, s.pos) << s.code;
    EXPECT_EQ(mView->GetLogicalRect().left(), -10 * s.pos) << s.code;
  }
  EXPECT_EQ(mView->GetScrollBar(Qt::Horizontal)->maximum(), 72);
  mView->RemoveListener(&spy);
}

TEST_F(ScrollFixture, ScrollIntoViewNearTheEndLeavesNoGap) {
  mView->ScrollIntoView(QPoint(990, 10), 0);
  const QRect logical = mView->GetLogicalRect();
  EXPECT_EQ(logical, QRect(-700, 0, 1000, 100));
  EXPECT_GE(logical.left() + logical.width(), mView->GetViewRect().width());
  EXPECT_EQ(Bar().pos, 70);
  mView->ScrollIntoView(QPoint(20, 10), 1);
  EXPECT_EQ(mView->GetLogicalRect().left(), 0);
  ScrollSpy spy;
  mView->AddListener(&spy);
  mView->ScrollIntoView(QPoint(500, 10), 9);  // outside 0 to 8: nothing
  EXPECT_EQ(spy.Total(), 0);
  mView->RemoveListener(&spy);
}

TEST_F(ScrollFixture, DragIntoView) {
  ScrollSpy spy;
  mView->AddListener(&spy);
  QPoint nearLeft(5, 50);
  mView->BroadcastMessage(kMsgScrollDragIntoView, &nearLeft);
  EXPECT_EQ(mView->GetLogicalRect().left(), 0);
  EXPECT_EQ(spy.counts[kMsgScrollLogicalMove], 0);
  QPoint nearRight(295, 50);
  mView->BroadcastMessage(kMsgScrollDragIntoView, &nearRight);
  EXPECT_EQ(mView->GetLogicalRect().left(), -10);
  EXPECT_EQ(Bar().pos, 1);
  mView->RemoveListener(&spy);
}

TEST_F(ScrollFixture, EqualLogicalRectangleDoesNothing) {
  ScrollSpy spy;
  mView->AddListener(&spy);
  QApplication::processEvents();
  const int draws = mView->draws;
  mView->LogicalMoveWindow(mView->GetLogicalRect(), true);
  QApplication::processEvents();
  EXPECT_EQ(spy.Total(), 0);
  EXPECT_FALSE(mView->IsRepaintPending());
  EXPECT_EQ(mView->draws, draws);
  mView->RemoveListener(&spy);
}

TEST_F(ScrollFixture, TwoRepaintsDrawOnce) {
  ScrollSpy spy;
  mView->AddListener(&spy);
  QApplication::processEvents();
  mView->draws = 0;
  mView->RePaint(true);
  mView->RePaint(true);
  EXPECT_EQ(spy.counts[kMsgScrollRepainted], 2);
  QApplication::processEvents();  // the two queued requests: one timer
  EXPECT_TRUE(mView->IsRepaintPending());
  EXPECT_EQ(mView->draws, 0);
  mView->OnTimer(CScrollWindow::kRepaintTimerId);
  EXPECT_EQ(mView->draws, 1);
  EXPECT_FALSE(mView->IsRepaintPending());
  // Not coalesced: drawn at once.
  mView->SetDelayedRepaint(false);
  mView->RePaint(true);
  EXPECT_EQ(mView->draws, 2);
  mView->RemoveListener(&spy);
}

TEST_F(ScrollFixture, PlacementThroughTheScroller) {
  mView->SetLeft(-30, false);
  EXPECT_EQ(mView->GetLogicalRect(), QRect(-30, 0, 1000, 100));
  mView->SetWidth(2000, false);
  EXPECT_EQ(mView->GetLogicalRect(), QRect(-30, 0, 2000, 100));
  EXPECT_EQ(Bar().max, 201);
}

TEST(ScrollWindow, SetWidthInsideAParentScrollWindowKeepsLogicalLeftAndTop) {
  CScrollWindow parent;
  parent.Create(QRect(0, 0, 400, 300), static_cast<QWidget*>(nullptr));
  parent.show();
  parent.SetLogicalRect(QRect(-50, -30, 1000, 1000));
  auto* child = new CScrollWindow;
  child->Create(QRect(0, 0, 40, 20), &parent);
  parent.PositionWindow(child, QRect(100, 80, 40, 20), false);
  EXPECT_EQ(child->geometry(), QRect(50, 50, 40, 20));
  EXPECT_FALSE(child->HasScroller());
  child->SetWidth(70, false);
  EXPECT_EQ(child->geometry(), QRect(50, 50, 70, 20));
  child->SetTop(90, false);
  EXPECT_EQ(child->geometry(), QRect(50, 60, 70, 20));
  // Scrolling the parent carries the child.
  parent.SetLogicalRect(QRect(-60, -30, 1000, 1000));
  EXPECT_EQ(child->geometry(), QRect(40, 60, 70, 20));
  // Plain windows use the plain route.
  CScrollWindow plain;
  plain.Create(QRect(5, 5, 10, 10), static_cast<QWidget*>(nullptr));
  plain.SetWidth(30, false);
  EXPECT_EQ(plain.geometry().size(), QSize(30, 10));
}

TEST(ScrollWindow, WithoutScrollerTheLogicalRectangleStays) {
  CScrollWindow window;
  window.Create(QRect(0, 0, 100, 100), static_cast<QWidget*>(nullptr));
  window.LogicalMoveWindow(QRect(-10, 0, 500, 100), false);
  EXPECT_EQ(window.GetLogicalRect(), QRect(0, 0, 100, 100));
  EXPECT_EQ(window.PhysicalToLogicalPoint(QPoint(5, 5)), QPoint(5, 5));
  CScroller scroller;
  EXPECT_EQ(scroller.GetPageIncrementX(), 0);
  EXPECT_EQ(scroller.ShowWindow(1), 0);
  scroller.CalcScrollPositions();
  scroller.DragIntoView(QPoint(0, 0));
}

TEST(ScrollWindow, ScrollerForgetsADestroyedView) {
  CScroller scroller(nullptr, true, true);
  auto* window = new CScrollWindow;
  window->Create(QRect(0, 0, 100, 100), static_cast<QWidget*>(nullptr));
  scroller.InstallView(window);
  EXPECT_EQ(scroller.GetView(), window);
  delete window;
  EXPECT_EQ(scroller.GetView(), nullptr);
  scroller.CalcScrollPositions();
}

}  // namespace
