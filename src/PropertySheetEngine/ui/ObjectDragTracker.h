// The press-and-move protocol that starts a drag of objects from an object
// view: a press on an item starts the mouse timer; once the button has been
// held more than 80 ms and the pointer has moved 2 pixels either way, the
// view drags its selected objects through the shared drag source. Also
// the hand-over of a viewport's mouse events to the view.
#pragma once

#include <QPoint>
#include <Qt>

#include <vector>

class CPropertyObject;
class QEvent;

class CObjectDragTracker {
 public:
  // A press on an item (true) or elsewhere.
  void Press(bool onItem, const QPoint& point);
  // A move with the left button down or up: true when the drag begins now
  // (the press then ends).
  bool Move(const QPoint& point, bool leftDown);
  void Release();

  bool IsPressed() const { return mPressed; }
  const QPoint& GetPressPoint() const { return mPressPoint; }

  // Adds the objects to the shared drag source and runs the drag; nothing
  // without a drag source.
  static void DragObjects(const std::vector<CPropertyObject*>& objects);

 private:
  bool mPressed = false;
  QPoint mPressPoint;
};

// The mouse and context-menu events an object view takes from its
// viewport (points in viewport coordinates, the menu's on the screen).
class IObjectViewEvents {
 public:
  virtual ~IObjectViewEvents() = default;
  virtual void OnLButtonDown(const QPoint& point) = 0;
  virtual void OnMouseMove(const QPoint& point, Qt::MouseButtons buttons) = 0;
  virtual void OnLButtonUp(const QPoint& point) = 0;
  virtual void OnContextMenu(const QPoint& screenPoint) = 0;
};

// Hands a viewport event to the view; true when the view used it up (the
// context menu), false when the viewport's own handling goes on.
bool DispatchViewportEvent(IObjectViewEvents& view, QEvent* event);
