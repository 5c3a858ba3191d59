// The mouse protocol of drag windows with synthetic events on an offscreen
// window and a fake clock: presses and releases by modifier, the delayed
// drag start, double clicks during a drag, indicators painted as an
// overlay, edge-scroll broadcasts, tool tips and the inside rectangle.
#include "Clock.h"
#include "DragIndicator.h"
#include "DragWindow.h"
#include "FacetteUiTestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QToolTip>

#include <string>
#include <vector>

namespace {

// Logs the hooks; its DragSelf hook drags the rectangle (10, 10)-(110, 60)
// with the default mask (its body moves, its edges size).
class LogWindow : public CPlainWindow {
 public:
  int32_t MouseDownDragSelf(QPoint p, QRect& rect, bool start) override {
    log.push_back("DownDrag " + Point(p) + (start ? " start" : " hover"));
    rect = QRect(10, 10, 100, 50);
    return BeginDragging(p, rect, kDragDefaultMask);
  }
  int32_t MouseDownWithControlDragSelf(QPoint, QRect&, bool) override { return 0; }
  void MouseDownSelf(QPoint p) override { log.push_back("DownSelf " + Point(p)); }
  void MouseUpSelf(QPoint p) override { log.push_back("UpSelf " + Point(p)); }
  void MouseUpDragSelf(QPoint, const QRect& r) override {
    log.push_back("UpDrag " + Point(r.topLeft()) + " " + std::to_string(r.width()));
  }
  void MouseMoveSelf(QPoint p) override { log.push_back("MoveSelf " + Point(p)); }
  void MouseDownWithControlSelf(QPoint) override { log.push_back("CtrlDownSelf"); }
  void MouseUpWithControlSelf(QPoint) override { log.push_back("CtrlUpSelf"); }
  void MouseDownWithAlt(QPoint p) override {
    log.push_back("Alt");
    CPlainWindow::MouseDownWithAlt(p);
  }
  void MouseDoubleClick(QPoint) override {
    log.push_back(std::string("DoubleClick indicator ") + (GetDragIndicator() ? "1" : "0") + " dragging " +
                  (IsDragging() ? "1" : "0"));
  }
  bool GetToolTipText(QPoint p, QString& text, QRect& rect) override {
    if (p.x() >= 200) return false;
    rect = p.x() < 100 ? QRect(10, 10, 40, 20) : QRect(100, 10, 40, 20);
    text = QStringLiteral(
        "A tip long enough to need more than one line when it is shown at most two hundred "
        "and forty pixels wide");
    return true;
  }
  static std::string Point(QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }
  std::vector<std::string> log;
};

class DragSpy : public LListener {
 public:
  bool ListenToMessage(int32_t message, void*) override {
    if (message == kMsgScrollDragIntoView) ++edgeScrolls;
    return false;
  }
  int edgeScrolls = 0;
};

class DragFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    mWindow.Create(QRect(0, 0, 300, 200), static_cast<QWidget*>(nullptr));
    mWindow.show();
    QApplication::processEvents();
  }
  void TearDown() override {
    if (QWidget::mouseGrabber()) QWidget::mouseGrabber()->releaseMouse();
  }
  void Send(QEvent::Type type, QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
            Qt::MouseButtons buttons = Qt::LeftButton) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(p), QPointF(mWindow.mapToGlobal(p)), button, buttons, modifiers);
    QApplication::sendEvent(&mWindow, &event);
  }
  void Press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) { Send(QEvent::MouseButtonPress, p, m); }
  void Release(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Send(QEvent::MouseButtonRelease, p, m, Qt::NoButton);
  }
  void Move(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) { Send(QEvent::MouseMove, p, m); }

  CFakeClock mClock;
  CScopedClock mScoped{mClock};
  LogWindow mWindow;
};

using Log = std::vector<std::string>;

TEST_F(DragFixture, QuickPressAndReleaseCallOnlyTheSelfHooks) {
  Press({50, 30});
  mClock.Advance(50);
  Release({50, 30});
  EXPECT_EQ(mWindow.log, (Log{"DownSelf 50,30", "UpSelf 50,30"}));
  EXPECT_FALSE(mWindow.IsMouseDown());
}

TEST_F(DragFixture, DelayedDragStartsAtThePressPoint) {
  DragSpy spy;
  mWindow.AddListener(&spy);
  Press({50, 30});
  mClock.Advance(100);
  Move({51, 30});
  ASSERT_GE(mWindow.log.size(), 2u);
  EXPECT_EQ(mWindow.log[1], "DownDrag 50,30 start");
  EXPECT_TRUE(mWindow.IsDragStarted());
  ASSERT_NE(mWindow.GetDragIndicator(), nullptr);
  EXPECT_EQ(mWindow.GetDragType(), kDragMove);
  EXPECT_EQ(mWindow.GetDragIndicator()->GetRect(), QRect(11, 10, 100, 50));
  EXPECT_EQ(spy.edgeScrolls, 1);
  Move({60, 35});
  EXPECT_EQ(mWindow.GetDragIndicator()->GetRect(), QRect(20, 15, 100, 50));
  Release({60, 35});
  EXPECT_EQ(mWindow.log.back(), "UpDrag 20,15 100");
  EXPECT_EQ(std::count(mWindow.log.begin(), mWindow.log.end(), "UpSelf 60,35"), 0);
  EXPECT_EQ(mWindow.GetDragIndicator(), nullptr);
  EXPECT_FALSE(mWindow.IsDragging());
  mWindow.RemoveListener(&spy);
}

TEST_F(DragFixture, NoDragBeforeEightyMilliseconds) {
  Press({50, 30});
  mClock.Advance(80);
  Move({55, 30});
  EXPECT_FALSE(mWindow.IsDragStarted());
  EXPECT_EQ(mWindow.GetDragIndicator(), nullptr);
  Release({55, 30});
  EXPECT_EQ(mWindow.log.back(), "UpSelf 55,30");
}

TEST_F(DragFixture, ControlReleaseFollowsThePressOrTheLastMove) {
  // No move between: the release still goes to the Ctrl hooks.
  Press({50, 30}, Qt::ControlModifier);
  Release({50, 30});
  EXPECT_EQ(mWindow.log, (Log{"CtrlDownSelf", "CtrlUpSelf"}));
  // A move without Ctrl between: the release goes to MouseUp, which does
  // nothing without the mouse-down mark.
  mWindow.log.clear();
  Press({50, 30}, Qt::ControlModifier);
  Move({200, 150});
  EXPECT_EQ(mWindow.GetModifierState(), 0);
  Release({200, 150});
  EXPECT_EQ(mWindow.log, (Log{"CtrlDownSelf", "DownDrag 200,150 hover", "MoveSelf 200,150"}));
}

TEST_F(DragFixture, ControlShiftPressThenMovesGoToMouseMove) {
  Press({50, 30}, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(mWindow.log, (Log{"Alt"}));
  EXPECT_EQ(mWindow.GetModifierState(), 0);
  Move({200, 150});
  EXPECT_EQ(mWindow.log.back(), "MoveSelf 200,150");
}

TEST_F(DragFixture, DoubleClickStopsADragFirst) {
  Press({50, 30});
  mClock.Advance(100);
  Move({52, 30});
  ASSERT_NE(mWindow.GetDragIndicator(), nullptr);
  Send(QEvent::MouseButtonDblClick, {52, 30});
  EXPECT_EQ(mWindow.log.back(), "DoubleClick indicator 0 dragging 0");
  EXPECT_FALSE(mWindow.IsMouseDown());
  EXPECT_FALSE(mWindow.IsDragStarted());
}

TEST_F(DragFixture, IndicatorIsPaintedAsAnOverlayUntilDeleted) {
  auto darkPixels = [this] {
    const QImage image = mWindow.grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 64;
    return dark;
  };
  EXPECT_EQ(darkPixels(), 0);
  Press({50, 30});
  mClock.Advance(100);
  Move({51, 30});
  EXPECT_GT(darkPixels(), 50);
  facettetest::Grab(&mWindow, "drag-indicator");
  Release({51, 30});
  EXPECT_EQ(darkPixels(), 0);
}

TEST(DragIndicator, StateRules) {
  QWidget window;
  CDragRect rect(&window, QRect(1, 2, 30, 40), QPoint(5, 5));
  EXPECT_TRUE(rect.IsShown());
  EXPECT_FALSE(rect.IsHidden());
  rect.SetRect(QRect(10, 10, 5, 5), true);
  EXPECT_TRUE(rect.IsHidden());
  EXPECT_FALSE(rect.IsShown());
  rect.Play();
  EXPECT_TRUE(rect.IsShown());
  EXPECT_EQ(rect.GetShownRect(), QRect(10, 10, 5, 5));
  rect.SetPoint(QPoint(7, 8), false);
  EXPECT_EQ(rect.GetRect(), QRect(12, 13, 5, 5));
  EXPECT_EQ(rect.Right(), 17);
  CDragLine line(&window, QRect(0, 0, 50, 50), QPoint(20, 30));
  EXPECT_EQ(line.GetRect(), QRect(20, 30, 0, 0));
  // An indicator whose window is gone draws nothing.
  auto* gone = new QWidget;
  CItemDragRect item(gone, QRect(0, 0, 10, 10), QPoint(0, 0), kColorBlue);
  delete gone;
  item.SetRect(QRect(1, 1, 5, 5), false);
  EXPECT_EQ(item.GetRect(), QRect(1, 1, 5, 5));
}

TEST_F(DragFixture, ToolTipsShareOneRecord) {
  QString text;
  QRect rect;
  EXPECT_EQ(mWindow.OnToolHitTest({250, 15}, text, rect), -1);
  ASSERT_EQ(mWindow.OnToolHitTest({15, 15}, text, rect), 1);
  EXPECT_EQ(rect, QRect(11, 11, 38, 18));
  EXPECT_TRUE(text.contains(u'\n'));
  const QFontMetrics metrics(QToolTip::font());
  for (const QString& line : text.split(u'\n'))
    EXPECT_LE(metrics.horizontalAdvance(line), 240) << line.toStdString();
  EXPECT_EQ(mWindow.OnToolHitTest({20, 15}, text, rect), 1);  // the same tip
  // Another tip of this window: hidden first (-1), then shown.
  EXPECT_EQ(mWindow.OnToolHitTest({110, 15}, text, rect), -1);
  EXPECT_EQ(mWindow.OnToolHitTest({110, 15}, text, rect), 1);
  EXPECT_EQ(rect, QRect(101, 11, 38, 18));
}

TEST(DragWindow, InsideRect) {
  CDragWindow lonely;
  QRect rect;
  EXPECT_FALSE(lonely.GetInsideRect(rect));
  QWidget parent;
  parent.resize(200, 100);
  auto* window = new CDragWindow(&parent);
  window->setGeometry(50, 0, 300, 50);
  ASSERT_TRUE(window->GetInsideRect(rect));
  EXPECT_EQ(rect, QRect(0, 0, 150, 50));
  window->setGeometry(250, 0, 30, 30);
  EXPECT_FALSE(window->GetInsideRect(rect));
}

}  // namespace
