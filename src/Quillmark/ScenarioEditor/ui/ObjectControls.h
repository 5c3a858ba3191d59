// The bases of the editors' object trees and lists (data, track, layout,
// navigation, chapter and title trees; button, chapter-break, data and
// track lists). Each reaches the data model through its own
// CZuzObjectAccess, mirrors its selection into the application-wide
// selection while force-select is on, announces a double-clicked object
// (235404) and takes drops through the application's drop filter.
//
// CObjectTreeControl aims a drop at the object under the mouse (the root
// over empty space), raised to its nearest ancestor of the tree's drop
// class; while a drag moves over it, it frames the item under the mouse and
// expands it a moment later unless expanding while dragging is off.
// CObjectListControl aims a drop at the object under the mouse, or the
// root.
#pragma once

#include <QPoint>

#include <cstdint>
#include <memory>
#include <vector>

#include "ObjectTreeControl.h"
#include "QuillmarkZuzDropFilter.h"
#include "SimpleObjectListControl.h"

class CItemDragRect;
class ooObj;

// An object was double-clicked in an object tree or list (the control).
inline constexpr int32_t kMessageObjectDoubleClicked = 235404;

class CObjectTreeControl : public CSimpleObjectTreeControl, public CQuillmarkZuzDropFilter {
 public:
  // Makes its access, listens to its selection and takes drops.
  explicit CObjectTreeControl(QWidget* parent = nullptr);
  ~CObjectTreeControl() override;

  // Whether a drag over the object's item expands it: the expand-while-
  // dragging flag for an object, false for none.
  virtual bool CanExpandWhileDragging(CPropertyObject* object);
  void SetExpandWhileDragging(bool on) { mExpandWhileDragging = on; }
  bool GetExpandWhileDragging() const { return mExpandWhileDragging; }
  // The class of the objects that receive drops.
  void SetDropClassId(int32_t classId) { mDropClassId = classId; }
  int32_t GetDropClassId() const { return mDropClassId; }

  // The tree's selection as it changed: ignored while the tree fills or
  // sorts itself. With force-select on, the application-wide selection
  // becomes the objects of the selected items (in one selection cache);
  // the last of them becomes the selected object, announced (235403).
  void OnTreeSelectionChanged();
  // The focus came: with force-select on (and not while filling), the
  // application-wide selection is rebuilt from the selected items.
  void OnSetFocus();
  // A double click at the point (viewport coordinates): the object there
  // becomes the selected object unannounced, is selected application-wide
  // and announced with 235404; nothing over empty space.
  void OnDoubleClick(const QPoint& point);
  // The selected items' objects in tree order.
  std::vector<CPropertyObject*> GetSelectedObjects() const;
  // The frame drawn around the item under a drag (null when none).
  const CItemDragRect* GetDragRect() const { return mDragRect.get(); }

  // -- the object view ---------------------------------------------------------
  // The base's clearing; when an item was removed the selection is taken
  // again from the tree.
  void ClearObjectListItem(CPropertyObject* object, bool remove, bool passSelection) override;
  using CSimpleObjectTreeControl::ClearObjectListItem;
  // A forward iterator over the object's data list in this tree; null
  // without one.
  CObjectIterator* GetObjectIterator(CPropertyObject* object) override;
  // During a drag, the drag's last point.
  QPoint GetPointerPosition() const override;

  // -- drops -------------------------------------------------------------------
  // The object under the last drag point, or the root over empty space;
  // raised to its nearest ancestor of the drop class.
  ooObj* GetHighlightObject() override;
  // The point (the tree's coordinates) is kept; the item under it expands
  // later (CanExpandWhileDragging) and is framed when the point is on its
  // icon or label, the frame removed otherwise.
  void ReflectDropOver(QPoint& point) override;
  // Removes the frame; selects the dropped object's item, else the
  // target's.
  void AfterDropObject(ooObj* dropped, ooObj* target) override;
  void AfterFailedDrop() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The icon-and-label rectangle of an item (viewport coordinates).
  QRect GetLabelRect(QTreeWidgetItem* item) const;
  void RemoveDragRect();

  std::unique_ptr<CItemDragRect> mDragRect;
  int32_t mDropClassId = 0;
  bool mExpandWhileDragging = true;
  bool mDragging = false;
  QPoint mDropPoint;  // the tree's coordinates
};

class CObjectListControl : public CSimpleObjectListControl, public CQuillmarkZuzDropFilter {
 public:
  // Makes its access, with force-select off, and takes drops.
  explicit CObjectListControl(QWidget* parent = nullptr);
  ~CObjectListControl() override;

  // A new list as a hidden child of the parent at 0, 0, 320 x 240.
  static CObjectListControl* Create(QWidget* parent);

  // An item's selection changed (ignored while filling): with force-select
  // on, its object joins or leaves the application-wide selection.
  void OnItemStateChanged(int32_t index, bool selected);
  // The item received the focus: its object, when another, becomes the
  // selected object, announced (235403).
  void OnItemFocused(int32_t index);
  // As the tree's.
  void OnSetFocus();
  // The object at the point (viewport coordinates) becomes the selected
  // object, is selected application-wide when force-select is on, and the
  // list broadcasts 235404.
  void OnDoubleClick(const QPoint& point);

  // -- drops -------------------------------------------------------------------
  // The object under the last drag point, or the root.
  ooObj* GetHighlightObject() override;
  void ReflectDropOver(QPoint& point) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPoint mDropPoint;  // the list's coordinates
};
