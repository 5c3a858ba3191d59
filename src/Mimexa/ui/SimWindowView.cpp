// The display window's widget and its host.
#include "SimWindowView.h"

#include <QImage>
#include <QPainter>
#include <QPaintEvent>

#include "DragWindow.h"
#include "SimDragView.h"
#include "SimUiThread.h"
#include "ViewUtils.h"

// Paints the display window in layers and guards its widget. The host's calls reach the view only
// after the thread check and while the view exists; they change its state or ask for an update,
// and Qt later runs paintEvent. That first lets the window's listeners draw through a
// CSimPainterContext, then puts the stored frame on top.
void CSimPainterContext::FillBlack() {
  UViewUtils::FillRect(mPainter, mClient, kDrawFill, kColorBlack, kColorBlack);
}

CSimWindowView::CSimWindowView(CSimWindowHost* host, QWidget* owner)
    : QWidget(owner, owner != nullptr ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint), mHost(host) {
  // Qt then skips erasing the background, so the pixels come from paintEvent alone.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CSimWindowView::SetFrame(std::shared_ptr<const SSimFrame> frame) {
  mFrame = std::move(frame);
  // Only schedules a paint; several frames set before it runs leave just the last one visible.
  update();
}

void CSimWindowView::paintEvent(QPaintEvent* /*event*/) {
  if (!SimCheckUiThread("CSimWindowView::paintEvent")) return;
  QPainter painter(this);
  CSimPainterContext dc(&painter, rect());
  mHost->PaintView(&dc);
  if (!mFrame || mFrame->width <= 0 || mFrame->height <= 0) return;
  // Widened before multiplying, so large sizes do not overflow int; 60 x 2 pixels need 360 bytes.
  const size_t needed = size_t(mFrame->width) * size_t(mFrame->height) * 3;
  if (mFrame->rgb.size() < needed) return;  // a short frame shows nothing
  // The image borrows the bytes, which mFrame keeps alive. The stride is given because Qt
  // otherwise assumes rows padded to 4 bytes: 30 pixels would count as 92 bytes, not 90.
  const QImage image(mFrame->rgb.data(), mFrame->width, mFrame->height, mFrame->width * 3,
                     QImage::Format_RGB888);
  painter.setClipRect(rect());
  painter.drawImage(QPoint(0, 0), image);
}

CSimWindowHost* CSimWindowHost::Create(CThreadSimWindow* /*window*/, CSimDesignView* owner,
                                       const SSimWindowCreate& create) {
  if (!SimCheckUiThread("CSimWindowHost::Create")) return nullptr;
  auto* dragView = dynamic_cast<CSimDragView*>(owner);
  // A null parent makes the view a frameless top-level window.
  QWidget* parent = dragView != nullptr ? dragView->GetDragWindow() : nullptr;
  auto* host = new CSimWindowHost;
  host->mView = new CSimWindowView(host, parent);
  host->mView->setWindowTitle(QString::fromUtf16(create.title));
  host->mView->setGeometry(create.rect.GetX(), create.rect.GetY(), create.rect.GetWidth(),
                           create.rect.GetHeight());
  return host;
}

void CSimWindowHost::InstallFactory() { CThreadSimWindow::SetWidgetFactory(&CSimWindowHost::Create); }

CSimWindowHost::~CSimWindowHost() {
  if (!SimCheckUiThread("CSimWindowHost::~CSimWindowHost")) return;
  // If the parent widget has already deleted the view, the QPointer is null and this does nothing.
  delete mView.data();
}

void CSimWindowHost::Show() {
  if (SimCheckUiThread("CSimWindowHost::Show") && mView) mView->show();
}

void CSimWindowHost::Hide() {
  if (SimCheckUiThread("CSimWindowHost::Hide") && mView) mView->hide();
}

void CSimWindowHost::MoveOver(const MRect& rect) {
  if (!SimCheckUiThread("CSimWindowHost::MoveOver") || !mView) return;
  mView->setGeometry(rect.GetX(), rect.GetY(), rect.GetWidth(), rect.GetHeight());
  mView->raise();
  mView->update();
}

void CSimWindowHost::Invalidate() {
  if (SimCheckUiThread("CSimWindowHost::Invalidate") && mView) mView->update();
}

void CSimWindowHost::SetFrame(std::shared_ptr<const SSimFrame> frame) {
  if (SimCheckUiThread("CSimWindowHost::SetFrame") && mView) mView->SetFrame(std::move(frame));
}
