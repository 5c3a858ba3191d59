// The scroll area of one child window.
#include "WndScroller.h"

#include <QChildEvent>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// Scrolls one borrowed widget and keeps its relative place when sizes change. Bar movements reach
// Remember, which stores value over maximum; a resize of the area or the content leads to
// UpdateBars, which rebuilds range, page and value from that fraction. Scroll codes and wheel
// turns both go through Scroll, whose setValue feeds Remember in turn. mUpdating keeps the
// rebuild's own value changes from overwriting the fraction.
CWndScroller::CWndScroller(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(false);
  setFocusPolicy(Qt::StrongFocus);
  for (int index = 0; index < 2; ++index) {
    QScrollBar* bar = Bar(index);
    bar->setSingleStep(1);
    connect(bar, &QScrollBar::valueChanged, this, [this, index] { Remember(index); });
  }
}

CWndScroller::~CWndScroller() {
  // takeWidget ends the area's ownership, so the content outlives it.
  if (QWidget* content = takeWidget()) {
    content->removeEventFilter(this);
    content->setParent(nullptr);
  }
}

QScrollBar* CWndScroller::Bar(int index) const {
  return index == 0 ? horizontalScrollBar() : verticalScrollBar();
}

bool CWndScroller::SetContent(QWidget* content, bool update) {
  if (widget() || !content) return false;
  // setWidget can resize a never-sized widget to its size hint, so the size is taken before and
  // restored after.
  const QSize size = content->size();
  setWidget(content);
  content->resize(size);
  WatchChildren(content);
  return update ? UpdateBars() : true;
}

bool CWndScroller::HasContent() const { return widget() != nullptr; }

void CWndScroller::SetLineSteps(int32_t x, int32_t y) {
  mLineStep[0] = std::max<int32_t>(1, x);
  mLineStep[1] = std::max<int32_t>(1, y);
  Bar(0)->setSingleStep(mLineStep[0]);
  Bar(1)->setSingleStep(mLineStep[1]);
}

// A value change counts as the author's only while the range is the one
// the place was taken in: Qt clamps the value after it narrows a range.
void CWndScroller::Remember(int index) {
  if (mUpdating) return;
  QScrollBar* bar = Bar(index);
  if (bar->maximum() != mKnownMaximum[index]) return;
  mRelative[index] = bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0;
}

bool CWndScroller::UpdateBars() {
  // Setting a range can show or hide a bar and resize the viewport, which calls back here; the
  // nested call changes nothing.
  if (mUpdating) return false;
  mUpdating = true;
  bool scrolls = false;
  QWidget* content = widget();
  const QSize view = viewport()->size();
  for (int index = 0; index < 2; ++index) {
    QScrollBar* bar = Bar(index);
    const int viewExtent = index == 0 ? view.width() : view.height();
    const int contentExtent = content ? (index == 0 ? content->width() : content->height()) : 0;
    if (contentExtent <= viewExtent) {
      bar->setRange(0, 0);
      bar->setPageStep(0);
      bar->setValue(0);
      // Content that fits loses its place: if it outgrows the view later, it starts at 0.
      mRelative[index] = 0;
    } else {
      const int maximum = contentExtent - viewExtent;
      bar->setRange(0, maximum);
      bar->setPageStep(viewExtent);
      // Content 1000 in a view of 400 has the range 0 to 600, and value 300 is remembered as 0.5;
      // grown to 1600, the range is 1200 and the value 600.
      bar->setValue(static_cast<int>(std::lround(mRelative[index] * maximum)));
      scrolls = true;
    }
    mKnownMaximum[index] = bar->maximum();
  }
  mUpdating = false;
  return scrolls;
}

void CWndScroller::Scroll(Qt::Orientation orientation, EScrollCode code, int32_t thumb) {
  const int index = Index(orientation);
  QScrollBar* bar = Bar(index);
  int position = bar->value();
  switch (code) {
    case kLineUp:
      position -= mLineStep[index];
      break;
    case kLineDown:
      position += mLineStep[index];
      break;
    case kPageUp:
      position -= bar->pageStep();
      break;
    case kPageDown:
      position += bar->pageStep();
      break;
    case kThumbTrack:
      position = thumb;
      break;
    case kTop:
      position = bar->minimum();
      break;
    case kBottom:
      position = bar->maximum();
      break;
    // The value stays where the last kThumbTrack left it.
    case kThumbPosition:
    case kEndScroll:
      break;
  }
  bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

void CWndScroller::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  UpdateBars();
}

// Whole notches only (a half notch does nothing), each the vertical line
// step; the area's own wheel scrolling is not added to it.
void CWndScroller::wheelEvent(QWheelEvent* event) {
  const int notches = event->angleDelta().y() / 120;
  // A delta of -240 is -2 notches, which moves the content on by two line steps.
  if (notches != 0) Scroll(Qt::Vertical, kThumbTrack, Bar(1)->value() - notches * mLineStep[1]);
  event->accept();
}

bool CWndScroller::eventFilter(QObject* object, QEvent* event) {
  // The base filter's answer is returned unchanged, so clicks still reach the child.
  const bool handled = QScrollArea::eventFilter(object, event);
  switch (event->type()) {
    case QEvent::Resize:
      if (object == widget()) UpdateBars();
      break;
    case QEvent::MouseButtonPress:
      if (!hasFocus()) setFocus(Qt::MouseFocusReason);
      break;
    case QEvent::ChildAdded:
      if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
        WatchChildren(child);
      break;
    default:
      break;
  }
  return handled;
}

void CWndScroller::WatchChildren(QWidget* widget) {
  widget->installEventFilter(this);
  // findChildren covers every depth, and Qt keeps a filter installed twice only once.
  for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}
