// CPropertyListView: the window that shows one object's properties as the
// rows of a property list (tag column, value column, group rows that
// expand and collapse, in-place editors over edited rows). The view owns
// the list, draws its rows, drags the column divider, passes clicks to the
// list and follows its notifications: expanded or collapsed rows resize
// the scroll area, a removed object empties the view, a group row's member
// change refreshes that row.
//
// A reference row (a link to another object, as a cell's "Linked Scene")
// takes an object dropped on it, and, once clicked, the object whose name
// or copied script the clipboard holds when the author pastes: the owner
// of the row links the object, as a link is restored after a paste.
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
#include "QuillmarkZuzDropFilter.h"

class CPropertyDisplay;
class CPropertyEntry;
class CPropertyList;
class QKeyEvent;
class ooObj;

// A row's expand box was double-clicked (the view).
inline constexpr int32_t kMessagePropertyRowOpened = 92342;

class CPropertyListView : public CPlainWindow, public LResponder, public CQuillmarkZuzDropFilter {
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

  // -- links dropped or pasted on reference rows --------------------------------
  // The drag's point in the view.
  void ReflectDropOver(QPoint& point) override;
  // Any object of this program over a reference row: linked.
  ObjectOperation WillAcceptObject(CPropertyObject* object) override;
  ObjectOperation WillAcceptClass(int32_t classId) override;
  bool AcceptObjectPtr(CPropertyObject* object) override;
  bool AcceptObject(int32_t classId, int32_t objectId) override;
  // The clipboard's object (its copied script's Name, or a name) linked by
  // the reference row clicked last; false when there is no such row or
  // nothing was linked (an unknown name is reported).
  bool PasteIntoReference();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Paste on a clicked reference row is the row's, before the frame's
  // command.
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The root's rows placed from 0, 0.
  void PlaceRows();
  // The scroll height from the root's rows, which are placed again.
  void Relayout();
  // The rows made again from the shown object.
  void ShowAgain();
  // The reference row's entry under the view point, or null.
  CPropertyEntry* ReferenceEntryAt(QPoint point);
  // The shown entry of the reference with the tag, or null.
  CPropertyEntry* ReferenceEntryTagged(uint32_t tag);
  // The entry's owner links the object; the rows are made again. True when
  // the row then shows the object.
  bool LinkInto(CPropertyEntry* entry, ooObj* target);

  CPropertyList* mList = nullptr;
  int32_t mShowLevel = 1;
  CPropertyDisplay* mCurrentRow = nullptr;
  QPoint mDragPoint;
  // The tag of the reference row clicked last (0: none), for a paste.
  uint32_t mPasteTag = 0;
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
