// Starting a drag of objects from an object view.
#include "ObjectDragTracker.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include <cstdlib>

#include "MouseTimer.h"
#include "QuillmarkDragDrop.h"

// Decides when a held press becomes a drag, hands objects to the shared drag source and sorts
// viewport events for a view. Press arms the tracker and the mouse timer, Move returns true once
// both time and distance allow, and Release disarms both. Running DragObjects is left to the
// caller.
void CObjectDragTracker::Press(bool onItem, const QPoint& point) {
  if (!onItem) {
    Release();
    return;
  }
  mPressed = true;
  UMouseTimer::MouseDown();
  mPressPoint = point;
}

bool CObjectDragTracker::Move(const QPoint& point, bool leftDown) {
  if (!mPressed) return false;
  // Covers a button that came up without a call to Release.
  if (!leftDown) {
    Release();
    return false;
  }
  if (!UMouseTimer::ProcessDrag()) return false;
  // Either axis is enough: a move of (1, 1) still waits, while (2, 0) goes on.
  if (std::abs(point.x() - mPressPoint.x()) < 2 && std::abs(point.y() - mPressPoint.y()) < 2) return false;
  // Disarmed before returning true, so one press starts at most one drag.
  Release();
  return true;
}

void CObjectDragTracker::Release() {
  mPressed = false;
  UMouseTimer::MouseUp();
}

void CObjectDragTracker::DragObjects(const std::vector<CPropertyObject*>& objects) {
  CQuillmarkDragSource* source = CQuillmarkDragSource::GetDragSource();
  if (!source) return;
  for (CPropertyObject* object : objects) source->AddObject(object);
  source->BeginDragDrop();
}

bool DispatchViewportEvent(IObjectViewEvents& view, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) view.OnLButtonDown(mouse->position().toPoint());
      return false;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      view.OnMouseMove(mouse->position().toPoint(), mouse->buttons());
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) view.OnLButtonUp(mouse->position().toPoint());
      return false;
    }
    case QEvent::ContextMenu:
      view.OnContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    default:
      return false;
  }
}
