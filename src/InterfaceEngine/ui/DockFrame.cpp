// CDockFrame: a dock widget with a stored position.
#include "DockFrame.h"

#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include "CursorUtils.h"
#include "FramePlacement.h"
#include "QuillmarkProfile.h"
#include "QuillmarkToolBar.h"
#include "ViewUtils.h"

namespace {

const char16_t* Text(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

}  // namespace

CDockFrame::CDockFrame(QWidget* parent) : QDockWidget(parent), mInside(new QWidget(this)) {
  setObjectName(QStringLiteral("CDockFrame"));
  setWidget(mInside);
  setMinimumSize(kMinimumSize, kMinimumSize);
  setAllowedAreas(Qt::AllDockWidgetAreas);
  mInside->setMouseTracking(true);
  mInside->setCursor(UCursorUtils::GetStandardCursor());
  mInside->installEventFilter(this);
}

CDockFrame::~CDockFrame() { RemoveChildWindows(); }

bool CDockFrame::Create(QWidget* parent, const QString& title, uint32_t, uint32_t, const QRect& rect) {
  if (parent != parentWidget()) setParent(parent);
  setWindowTitle(title);
  setObjectName(title.isEmpty() ? QStringLiteral("CDockFrame%1").arg(mBarId) : title);
  setGeometry(rect);
  return true;
}

bool CDockFrame::CreateToolBar(CQuillmarkToolBar* bar, const QString& resource, const QString& title,
                               uint32_t) {
  if (!bar) return false;
  bar->setParent(mInside);
  bar->setWindowTitle(title);
  bar->setGeometry(0, 0, 400, 20);
  if (!bar->LoadToolBar(resource)) return false;
  bar->show();
  return true;
}

QWidget* CDockFrame::GetFirstChild() const {
  for (QObject* child : mInside->children())
    if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow()) return widget;
  return nullptr;
}

void CDockFrame::SizeWindow(QWidget* child) {
  if (!child) return;
  const QRect inside = mInside->rect();
  child->setGeometry(isFloating() ? inside.adjusted(4, 4, -4, -4) : inside);
}

QMainWindow* CDockFrame::GetFrame() const {
  if (auto* frame = qobject_cast<QMainWindow*>(parentWidget())) return frame;
  return isFloating() ? nullptr : qobject_cast<QMainWindow*>(window());
}

uint32_t CDockFrame::GetDockStyle() const {
  const QMainWindow* frame = GetFrame();
  if (!frame || isFloating()) return 0;
  switch (frame->dockWidgetArea(const_cast<CDockFrame*>(this))) {
    case Qt::LeftDockWidgetArea:
      return kDockStyleLeft;
    case Qt::TopDockWidgetArea:
      return kDockStyleTop;
    case Qt::RightDockWidgetArea:
      return kDockStyleRight;
    case Qt::BottomDockWidgetArea:
      return kDockStyleBottom;
    default:
      return 0;
  }
}

void CDockFrame::SaveWindowPosition() {
  const QWidget* window = isFloating() ? static_cast<const QWidget*>(this) : this->window();
  if (window->isMinimized() || window->isMaximized()) return;
  const char16_t* section = Text(mProfileSection);
  const QPoint topLeft = isFloating() ? geometry().topLeft() : mapToGlobal(QPoint(0, 0));
  CQuillmarkProfile::WriteProfileInt(section, u"floating", isFloating() ? 1 : 0);
  CQuillmarkProfile::WriteProfileInt(section, u"x", topLeft.x());
  CQuillmarkProfile::WriteProfileInt(section, u"y", topLeft.y());
  CQuillmarkProfile::WriteProfileInt(section, u"width", width());
  CQuillmarkProfile::WriteProfileInt(section, u"height", height());
}

void CDockFrame::LoadWindowPosition() {
  const char16_t* section = Text(mProfileSection);
  const bool floating = CQuillmarkProfile::GetProfileIntW(section, u"floating", 0) != 0;
  const int32_t x = CQuillmarkProfile::GetProfileIntW(section, u"x", 0);
  const int32_t y = CQuillmarkProfile::GetProfileIntW(section, u"y", 0);
  const int32_t w = CQuillmarkProfile::GetProfileIntW(section, u"width", 264);
  const int32_t h = CQuillmarkProfile::GetProfileIntW(section, u"height", 300);
  if (floating) {
    setFloating(true);
    setGeometry(x, y, w, h);
    update();
    return;
  }
  QMainWindow* frame = GetFrame();
  if (!frame) return;
  const QRect client = frame->centralWidget() ? frame->centralWidget()->geometry() : frame->rect();
  const QPoint origin = frame->mapToGlobal(QPoint(0, 0));
  frame->addDockWidget(AreaForRect(QRect(x, y, w, h).translated(-origin), client), this);
  const Qt::DockWidgetArea area = frame->dockWidgetArea(this);
  if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
    frame->resizeDocks({this}, {w}, Qt::Horizontal);
  } else {
    frame->resizeDocks({this}, {h}, Qt::Vertical);
  }
}

Qt::DockWidgetArea CDockFrame::AreaForRect(const QRect& rect, const QRect& frame) {
  const QPoint centre(rect.left() + rect.width() / 2, rect.top() + rect.height() / 2);
  const int distances[4] = {centre.x() - frame.left(), centre.y() - frame.top(),
                            frame.left() + frame.width() - centre.x(),
                            frame.top() + frame.height() - centre.y()};
  const Qt::DockWidgetArea areas[4] = {Qt::LeftDockWidgetArea, Qt::TopDockWidgetArea, Qt::RightDockWidgetArea,
                                       Qt::BottomDockWidgetArea};
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (distances[i] < distances[best]) best = i;
  return areas[best];
}

void CDockFrame::DelayedRefresh() {
  QPointer<CDockFrame> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self) self->OnRefresh();
      },
      Qt::QueuedConnection);
}

void CDockFrame::DelayedShowSelf(bool show) {
  QPointer<CDockFrame> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, show] {
        if (self) self->setVisible(show);
      },
      Qt::QueuedConnection);
}

void CDockFrame::OnRefresh() {
  ++mRefreshCount;
  if (QWidget* child = GetFirstChild()) {
    child->hide();
    child->show();
  }
}

void CDockFrame::OnInsideSized(QSize oldSize, QSize newSize) {
  const uint32_t style = GetDockStyle();
  const bool along = style != 0 && oldSize.isValid() &&
                     UFramePlacement::IsAlongDockingSide(style, newSize.width(), newSize.height(),
                                                         oldSize.width(), oldSize.height());
  if (mSizeChildToFit) SizeWindow(GetFirstChild());
  if (along) DelayedRefresh();
}

bool CDockFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mInside) {
    if (event->type() == QEvent::Resize) {
      auto* resize = static_cast<QResizeEvent*>(event);
      OnInsideSized(resize->oldSize(), resize->size());
    } else if (event->type() == QEvent::Paint) {
      QPainter dc(mInside);
      dc.fillRect(mInside->rect(), *UViewUtils::PickBrush(kColorButtonFace));
      return true;
    }
  }
  return QDockWidget::eventFilter(watched, event);
}
