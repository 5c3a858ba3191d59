// The frame of a tab control.
#include "TabFrame.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

// Fills a style option from the control's state and leaves the painting to its style; a 100 x 50
// display area gives a 102 x 52 frame.
void DrawTabFrame(QWidget& control, QPainter& dc, const QRect& display, const QTabBar& tabs) {
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(&control);
  frame.rect = display.adjusted(-1, -1, 1, 1);
  frame.shape = QTabBar::RoundedNorth;
  frame.tabBarSize = tabs.size();
  control.style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &dc, &control);
}
