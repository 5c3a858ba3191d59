// CPropertyListView: the window that shows one object's properties as the
// rows of a property list (tag column, value column, group rows that
// expand and collapse, in-place editors over edited rows). The view owns
// the list, draws its rows, drags the column divider, passes clicks to the
// list and follows its notifications: expanded or collapsed rows resize
// the scroll area, a removed object empties the view, a group row's member
// change refreshes that row.
//
// CPropertyObjectCombo: the trace combo over the property window's view; it
// remembers which object and property (CPropertyReference) the view
// showed, so the author can step back to them.
#pragma once

#include <cstdint>

#include "Broadcaster.h"
#include "DragWindow.h"
#include "ObjectReference.h"
#include "ObjectTraceComboBox.h"
#include "PropertyObject.h"

class CPropertyDisplay;
class CPropertyList;

// A row's expand box was double-clicked (the view).
inline constexpr int32_t kMessagePropertyRowOpened = 92342;

class CPropertyListView : public CPlainWindow, public LResponder {
 public:
  // The list made, show level 1, the table background (colour 21).
  explicit CPropertyListView(QWidget* parent = nullptr);
  // Deletes the list.
  ~CPropertyListView() override;

  // A child of the parent at 0, 0, 300 x 600, after-creation hook called.
  static CPropertyListView* Create(QWidget* parent);

  // A hook taking one pointer; nothing here.
  virtual void Hook(void*) {}
  // Shows the object (none for null) from the property id ('self': all)
  // at the show level, over the view's width, its root row expanded.
  virtual void SetObject(CPropertyObject* object, uint32_t id);
  virtual void StartStaticEdit();
  virtual void StopStaticEdit();
  // White text background.
  virtual void PrepareDC(QPainter* dc);
  // The root row's child rows from 0, 0 over the client width.
  virtual void DrawList(QPainter* dc, CPropertyList* list);
  // Called after creation; nothing here.
  virtual void AfterCreate() {}

  void SetShowLevel(int32_t level) { mShowLevel = level; }
  int32_t GetShowLevel() const { return mShowLevel; }
  CPropertyList* GetList() const { return mList; }
  CPropertyDisplay* GetCurrentRow() const { return mCurrentRow; }
  // The root row, or null.
  CPropertyDisplay* GetRoot() const;

  void OnDraw(QPainter* dc) override;
  // Starts the divider drag at the root's tag width (type 2).
  int32_t MouseDownDragSelf(QPoint point, QRect& rect, bool start) override;
  // The divider's new place becomes the tag width.
  void MouseUpDragSelf(QPoint point, const QRect& rect) override;
  // The default, then a click on the list at the point.
  void MouseUpSelf(QPoint point) override;
  // The row whose expand box is at the point becomes the current row;
  // 92342 when there is one.
  void MouseDoubleClick(QPoint point) override;
  // The entry's name of any row under the point but the root.
  bool GetToolTipText(QPoint point, QString& text, QRect& rect) override;

  bool ListenToMessage(int32_t message, void* parameter) override;
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The root's rows placed from 0, 0.
  void PlaceRows();
  // The scroll height from the root's rows, which are placed again.
  void Relayout();

  CPropertyList* mList = nullptr;
  int32_t mShowLevel = 1;
  CPropertyDisplay* mCurrentRow = nullptr;
};

// An entry of the combo: an object and the property it was shown from.
class CPropertyReference : public CObjectTraceReference {
 public:
  using CObjectTraceReference::CObjectTraceReference;
  void SetTag(uint32_t id) { mTag = id; }
  uint32_t GetTag() const { return mTag; }

 private:
  uint32_t mTag = kPropertySelf;
};

class CPropertyObjectCombo : public CObjectTraceComboBox {
 public:
  explicit CPropertyObjectCombo(QWidget* parent = nullptr) : CObjectTraceComboBox(parent) {}

  void SetView(CPropertyListView* view) { mView = view; }
  CPropertyListView* GetView() const { return mView; }
  // Selects the entry of the object and property, added when there is
  // none; its index, -1 for no object.
  int32_t ShowProperty(CPropertyObject* object, uint32_t id);
  // "Error" without object; the object's text for 'self'; else the
  // property's name when the object names it, else the object's text.
  virtual MString GetItemText(CPropertyObject* object, uint32_t id);
  // Removes the entries after the current one.
  void ClearObjectListAfterSelectionSelf() override;
  // Shows the selected object in the view from the entry's property; no
  // 245403.
  void ChangeSelection() override;
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;

 private:
  CPropertyListView* mView = nullptr;
};
