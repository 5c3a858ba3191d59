// The views of the icon graph. CObjectNodeView shows one root node for one
// object in a dragging window: it draws the tree, sizes itself to the tree
// (its rectangle + 400 each way), answers hit tests and tool tips, and
// turns drags into moves of the selected nodes or links from them.
// CObjectIconNodeView adds a snapping grid, the rubber band, Shift
// toggling, in-place renaming in a name field and bringing a node into
// view. A view point p is the graph point p + the root rectangle's origin.
#pragma once

#include <QCursor>

#include <cstdint>

#include "Broadcaster.h"
#include "DragWindow.h"

class CEntryField;
class CObjectAccess;
class CObjectNode;
class CObjectNodeSelection;
class CPropertyObject;

class CObjectNodeView : public CPlainWindow, public LListener {
 public:
  explicit CObjectNodeView(QWidget* parent = nullptr);
  // Deletes the root, the selection and the access.
  ~CObjectNodeView() override;

  // A new view as a child of the parent, (0, 0)-(4000, 3000).
  static CObjectNodeView* CreateView(QWidget* parent);

  // Takes ownership of the access (replacing and deleting one held before).
  void SetObjectAccess(CObjectAccess* access);
  CObjectAccess* GetObjectAccess() const { return mAccess; }
  void SetObject(CPropertyObject* object);
  CPropertyObject* GetObjectW() const;
  CObjectNode* GetRootNode() const { return mRoot; }
  void ResizeRect(CObjectNode* node);
  // The node under a view point; flags in: the parts asked for, out: hit.
  CObjectNode* GetObjectFromPoint(QPoint point, int32_t& flags, bool order);
  CObjectNodeSelection* GetSelection();
  // The root rectangle's origin (graph = view + origin).
  QPoint GetGraphOrigin() const;

  virtual void RemoveRootNode();
  virtual CObjectNode* CreateObjectNode(CPropertyObject* object);
  virtual void DrawBackground(QPainter* dc, const QRect& clip);
  virtual void DrawObjects(QPainter* dc, const QRect& clip);
  virtual void RedrawObject(CObjectNode* node);
  virtual bool IsMovingMode() { return true; }
  virtual int32_t GetToolTipLocationFlag() { return 1; }
  virtual void MoveObject(CObjectNodeSelection* selection, QPoint point, const QRect& rect);
  virtual void LinkObject(CObjectNodeSelection* selection, QPoint point, const QRect& rect);
  virtual int32_t GetLinkFlag() { return 0; }
  virtual const QCursor* GetNodeDragCursor(CObjectNode* dragged, CObjectNode* target);
  virtual const QCursor* GetObjectDragCursor(CPropertyObject*, CPropertyObject*) { return nullptr; }
  virtual void BringObjectIntoFocus(CPropertyObject*) {}
  virtual void BringNodeIntoFocus(CObjectNode*) {}
  virtual void RePaintNode(CObjectNode* node);
  virtual void RePaintNodeRect(const SViewRect* rect);

  bool GetToolTipText(QPoint point, QString& text, QRect& rect) override;
  void RemoveChildWindows() override;
  void OnDraw(QPainter* dc) override;
  void MouseDownSelf(QPoint point) override;
  int32_t MouseDownDragSelf(QPoint point, QRect& rect, bool start) override;
  void MouseUpDragSelf(QPoint point, const QRect& rect) override;
  void MouseDoubleClick(QPoint point) override;
  QCursor GetDragCursor(QPoint point) override;
  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  // The clip box in graph coordinates.
  SViewRect ToGraphClip(const QRect& clip) const;
  QRect ToViewRect(const SViewRect& rect) const;

 private:
  CObjectAccess* mAccess = nullptr;            // owned
  CObjectNode* mRoot = nullptr;                // owned
  CObjectNodeSelection* mSelection = nullptr;  // owned, made on first use
};

class CObjectIconNodeView : public CObjectNodeView {
 public:
  explicit CObjectIconNodeView(QWidget* parent = nullptr);
  ~CObjectIconNodeView() override;

  void SetGridDistance(int32_t distance);
  int32_t GetGridDistance() const { return mGridDistance; }
  void SetGridOn(bool on);
  bool IsGridOn() const { return mGridOn; }
  void SetGridVisible(bool visible);
  bool IsGridVisible() const { return mGridVisible; }
  CEntryField* GetNameField() const { return mNameField; }
  CObjectNode* GetEditedNode() const { return mEditedNode; }

  virtual void DrawLinks(QPainter* dc, const QRect& clip);
  virtual void MouseUpMultiSelect(QPoint point, const QRect& rect);
  virtual void EditObjectName(CObjectNode* node);
  virtual void EnterObjectName();
  virtual const QFont* GetEditFont();
  virtual void BringObjectIntoFocus(CPropertyObject* object, int32_t type);
  virtual void BringNodeIntoFocus(CObjectNode* node, int32_t type);
  using CObjectNodeView::BringNodeIntoFocus;
  using CObjectNodeView::BringObjectIntoFocus;

  CObjectNode* CreateObjectNode(CPropertyObject* object) override;
  void RemoveChildWindows() override;
  void OnDraw(QPainter* dc) override;
  void DrawBackground(QPainter* dc, const QRect& clip) override;
  int32_t GetToolTipLocationFlag() override { return 3967; }
  void MoveObject(CObjectNodeSelection* selection, QPoint point, const QRect& rect) override;
  void MouseDownSelf(QPoint point) override;
  void MouseUpSelf(QPoint point) override;
  int32_t MouseDownDragSelf(QPoint point, QRect& rect, bool start) override;
  void MouseUpDragSelf(QPoint point, const QRect& rect) override;
  void MouseDownWithShiftSelf(QPoint point) override;
  bool ListenToMessage(int32_t message, void* parameter) override;

 private:
  bool mGridVisible = false;
  bool mMultiSelect = false;
  CEntryField* mNameField = nullptr;  // owned (a child window)
  CObjectNode* mEditedNode = nullptr;
  int32_t mGridDistance = 20;
  bool mGridOn = true;
};
