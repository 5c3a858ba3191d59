// Starting a drag of objects from an object view.
#include "ObjectDragTracker.h"

#include <cstdlib>

#include "MouseTimer.h"
#include "QuillmarkDragDrop.h"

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
  if (!leftDown) {
    Release();
    return false;
  }
  if (!UMouseTimer::ProcessDrag()) return false;
  if (std::abs(point.x() - mPressPoint.x()) < 2 && std::abs(point.y() - mPressPoint.y()) < 2) return false;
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
