// The design view of the player thread over a drag window.
#include "SimDragView.h"

#include <QPainter>

#include "DragWindow.h"
#include "SimUiThread.h"
#include "SimWindowView.h"

namespace {

// Shows the player thread a drag window as its design view. The window's messages arrive in
// ListenToMessage, which refreshes the mutex-guarded rectangle through UpdateInsideRect before
// passing them on, so listeners that call GetInsideRect in response get the new position. DrawInto
// runs the opposite way and has the window paint through the caller's painter.
constexpr int32_t kMessageDesignRepainted = 7450;
constexpr int32_t kMessageDesignResized = 7452;
constexpr int32_t kMessageDesignMoved = 7453;

}  // namespace

CSimDragView::CSimDragView(CDragWindow* window) : mWindow(window) {
  SimCheckUiThread("CSimDragView::CSimDragView");
  if (window != nullptr) window->AddListener(this);
  UpdateInsideRect();
}

CSimDragView::~CSimDragView() { LeaveAllBroadcasters(); }

MRect CSimDragView::GetInsideRect() const {
  std::lock_guard lock(mMutex);
  return mInside;
}

// The window is asked before the lock is taken, so its code never runs under mMutex. No window or
// no answer gives 0, 0, 0, 0.
void CSimDragView::UpdateInsideRect() {
  QRect inside;
  if (!mWindow || !mWindow->GetInsideRect(inside)) inside = QRect();
  std::lock_guard lock(mMutex);
  mInside = MRect(inside.x(), inside.y(), inside.width(), inside.height());
}

void CSimDragView::DrawInto(CSimDrawContext* dc) {
  if (!SimCheckUiThread("CSimDragView::DrawInto") || !mWindow) return;
  auto* context = dynamic_cast<CSimPainterContext*>(dc);
  if (context == nullptr) return;
  QPainter* painter = context->GetPainter();
  const MRect inside = GetInsideRect();
  // The display window's origin lies at the inside rectangle's origin.
  painter->save();
  painter->translate(-inside.GetX(), -inside.GetY());
  // Set after the shift, hence in window coordinates: inside (10, 20, 400, 300) clips to (0, 0,
  // 400, 300) of the client area.
  painter->setClipRect(QRect(inside.GetX(), inside.GetY(), inside.GetWidth(), inside.GetHeight()));
  mWindow->OnDrawBackground(painter);
  painter->translate(mWindow->GetLogicalRect().left(), mWindow->GetLogicalRect().top());
  mWindow->OnDraw(painter);
  painter->restore();
}

bool CSimDragView::ListenToMessage(int32_t message, void* parameter) {
  // The drag window sends itself (as a scroll window) with these.
  CScrollWindow* window = mWindow.data();
  if (parameter == nullptr || parameter != static_cast<void*>(window)) return false;
  switch (message) {
    case kMessageDesignRepainted:
    case kMessageDesignResized:
    case kMessageDesignMoved:
      UpdateInsideRect();
      // Receivers get a void pointer, so the cast fixes which base's address they see.
      BroadcastMessage(message, static_cast<CSimDesignView*>(this));
      return true;
    default:
      return false;
  }
}
