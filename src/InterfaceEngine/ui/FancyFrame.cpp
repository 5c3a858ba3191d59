// CFancyFrame, CZephalDockBar and CQuillmarkStatusBar.
#include "FancyFrame.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <functional>

#include "DockFrame.h"
#include "DrawButton.h"
#include "FramePlacement.h"
#include "QuillmarkToolBar.h"
#include "QuillmarkProfile.h"
#include "ViewUtils.h"

namespace {

const char16_t* FancyText(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

QTimer* SingleShot(QObject* owner, int32_t delay, std::function<void()> work) {
  auto* timer = new QTimer(owner);
  timer->setSingleShot(true);
  timer->setInterval(delay);
  QObject::connect(timer, &QTimer::timeout, owner, std::move(work));
  return timer;
}

}  // namespace

CFancyFrame::CFancyFrame(QWidget* parent) : QMainWindow(parent) {
  mSaveTimer = SingleShot(this, kSaveDelay, [this] { OnTimer(kSaveTimerId); });
  mRepaintTimer = SingleShot(this, kRepaintDelay, [this] { OnTimer(kRepaintTimerId); });
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
}

CFancyFrame::~CFancyFrame() { RemoveChildWindows(); }

SViewRect CFancyFrame::GetDesktopRect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

bool CFancyFrame::Create(const QString& title, const QRect& rect) {
  const char16_t* section = FancyText(mProfileSection);
  SFramePosition position{CQuillmarkProfile::GetProfileIntW(section, u"x", rect.x()),
                          CQuillmarkProfile::GetProfileIntW(section, u"y", rect.y()),
                          CQuillmarkProfile::GetProfileIntW(section, u"width", rect.width()),
                          CQuillmarkProfile::GetProfileIntW(section, u"height", rect.height())};
  position = UFramePlacement::ClampForCreate(position, GetDesktopRect());
  setWindowTitle(title);
  setGeometry(position.x, position.y, position.width, position.height);
  mSaveTimer->stop();
  mBeingCreated = false;
  return true;
}

void CFancyFrame::SaveWindowPosition() {
  if (isMinimized() || isMaximized()) return;
  const char16_t* section = FancyText(mProfileSection);
  const QRect r = geometry();
  CQuillmarkProfile::WriteProfileInt(section, u"run", 1);
  CQuillmarkProfile::WriteProfileInt(section, u"x", r.x());
  CQuillmarkProfile::WriteProfileInt(section, u"y", r.y());
  CQuillmarkProfile::WriteProfileInt(section, u"width", r.width());
  CQuillmarkProfile::WriteProfileInt(section, u"height", r.height());
  if (mBeingCreated) return;
  const QString state = QString::fromLatin1(saveState().toBase64());
  CQuillmarkProfile::WriteProfileStringW(FancyText(GetDockStateFileName()), u"DockState", FancyText(state));
}

void CFancyFrame::LoadWindowPosition() {
  const char16_t* section = FancyText(mProfileSection);
  const bool run = CQuillmarkProfile::GetProfileIntW(section, u"run", 0) != 0;
  SFramePosition position{CQuillmarkProfile::GetProfileIntW(section, u"x", 0),
                          CQuillmarkProfile::GetProfileIntW(section, u"y", 0),
                          CQuillmarkProfile::GetProfileIntW(section, u"width", 264),
                          CQuillmarkProfile::GetProfileIntW(section, u"height", 300)};
  position = UFramePlacement::ClampForLoad(position, GetDesktopRect());
  setGeometry(position.x, position.y, position.width, position.height);
  update();
  if (!run) return;
  const MString state =
      CQuillmarkProfile::GetProfileStringW(FancyText(GetDockStateFileName()), u"DockState", u"");
  const QByteArray bytes = QByteArray::fromBase64(QString::fromUtf16(state.c_str()).toLatin1());
  if (!bytes.isEmpty()) restoreState(bytes);
}

void CFancyFrame::DelayedSaveWindowPosition() { mSaveTimer->start(); }

bool CFancyFrame::IsSavePending() const { return mSaveTimer->isActive(); }

bool CFancyFrame::CreateButton(CDrawButton* button, QWidget* parent, float row, int32_t column, int32_t id,
                               uint32_t normalId, uint32_t pressedId) {
  if (!button) return false;
  button->setParent(parent);
  const SViewRect r = UFramePlacement::ButtonRect(row, column);
  button->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  button->setText(QString());
  button->setProperty("commandId", id);
  const bool loaded = button->LoadBitmaps(normalId, pressedId, 0, 0);
  button->setAttribute(Qt::WA_AlwaysShowToolTips);
  button->show();
  return loaded;
}

bool CFancyFrame::CreateToolBar(CQuillmarkToolBar* bar, const QString& resource, const QString& title,
                                uint32_t) {
  if (!bar) return false;
  bar->setWindowTitle(title);
  // The dock state names bars by object name.
  if (bar->objectName().isEmpty()) bar->setObjectName(title);
  if (!bar->LoadToolBar(resource)) return false;
  bar->setAllowedAreas(Qt::AllToolBarAreas);
  addToolBar(Qt::TopToolBarArea, bar);
  return true;
}

void CFancyFrame::CalcToolBarPosition(const CQuillmarkToolBar* bar, QRect& rect) const {
  if (!bar) {
    rect = QRect();
    return;
  }
  rect = QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
}

void CFancyFrame::DockFirstBehindSecond(CDockFrame* first, CDockFrame* second) {
  if (!first || !second) return;
  addDockWidget(Qt::TopDockWidgetArea, second);
  splitDockWidget(second, first, Qt::Horizontal);
}

void CFancyFrame::FloatControlBar(CDockFrame* bar, QPoint point) {
  if (!bar) return;
  bar->setFloating(true);
  bar->move(point);
}

void CFancyFrame::SetTitleBarText(const QString& text) { setWindowTitle(text); }

void CFancyFrame::RePaint() {
  if (mDelayedRepaint) {
    if (mRepaintPending) return;
    mRepaintPending = true;
    mRepaintTimer->start();
    return;
  }
  RePaintSelf();
}

void CFancyFrame::RePaintSelf() { repaint(); }

void CFancyFrame::OnTimer(int32_t id) {
  if (id == kSaveTimerId) {
    mSaveTimer->stop();
    SaveWindowPosition();
  } else if (id == kRepaintTimerId) {
    mRepaintTimer->stop();
    mRepaintPending = false;
    RePaintSelf();
  }
}

void CFancyFrame::OnDraw(QPainter* dc) {
  const QRect free = centralWidget() ? centralWidget()->geometry() : rect();
  dc->fillRect(free, *UViewUtils::PickBrush(kColorMiddleGrey));
  CZephalDockBar::DoPaint(dc, this);
}

void CFancyFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  DelayedSaveWindowPosition();
}

void CFancyFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  DelayedSaveWindowPosition();
}

void CFancyFrame::closeEvent(QCloseEvent* event) {
  SaveWindowPosition();
  mSaveTimer->stop();
  QMainWindow::closeEvent(event);
}

void CFancyFrame::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  OnDraw(&dc);
}

void CZephalDockBar::DoPaint(QPainter* dc, const QMainWindow* frame) {
  const Qt::DockWidgetArea areas[4] = {Qt::BottomDockWidgetArea, Qt::RightDockWidgetArea,
                                       Qt::TopDockWidgetArea, Qt::LeftDockWidgetArea};
  for (Qt::DockWidgetArea area : areas) {
    QRect row;
    for (const QDockWidget* dock : frame->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
      if (dock->isFloating() || !dock->isVisible() ||
          frame->dockWidgetArea(const_cast<QDockWidget*>(dock)) != area)
        continue;
      row = row.united(dock->geometry());
    }
    if (row.isEmpty()) continue;
    const bool horizontal = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    const QRect groove = horizontal ? QRect(row.left(), row.top() + 2, row.width(), 2)
                                    : QRect(row.left() + 2, row.top(), 2, row.height());
    UViewUtils::FillRect(dc, groove, kDrawSunken, Color_Brush(21), kColorNone);
  }
}

void CQuillmarkStatusBar::paintEvent(QPaintEvent* event) {
  QStatusBar::paintEvent(event);
  QPainter dc(this);
  UViewUtils::ThinRaisedEdge(&dc, rect());
}
