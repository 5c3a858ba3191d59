// The object trees and lists of the editors.
#include "ObjectControls.h"

#include <QFocusEvent>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeView>

#include "DragIndicator.h"
#include "ZuzObjectAccess.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObj.h"
#include "ooObjectSelect.h"

namespace {

// Ties the Qt tree and list widgets to the application-wide object selection and to drag and drop.
// Selection and focus signals lead to handlers that update mSelectedObject and, with force-select
// on, the shared selection; taking the focus rebuilds that selection from what the control shows
// as selected. Drag points arrive through ReflectDropOver and stay in mDropPoint in the control's
// own coordinates, and GetHighlightObject maps them to the viewport to find the target. While
// mSettingRoot is set, the selection and focus handlers do nothing.
ooObj* AsStoredObject(CPropertyObject* object) { return dynamic_cast<ooObj*>(object); }

// The object itself when it is of the class, else its nearest ancestor
// that is.
ooObj* RaiseToClass(ooObj* object, int32_t classId) {
  // Null passes straight through, so a hit that is not a stored object needs no check by the
  // caller.
  if (!object || object->IsInstanceOf(classId)) return object;
  return object->FindParentOfClass(classId);
}

// Visits a parent before its children, which gives the top-to-bottom order GetSelectedObjects
// relies on. The walk goes on below unselected items too, as a child can be selected without its
// parent.
void CollectSelectedItems(QTreeWidgetItem* item, std::vector<QTreeWidgetItem*>& into) {
  if (item->isSelected()) into.push_back(item);
  for (int i = 0; i < item->childCount(); ++i) CollectSelectedItems(item->child(i), into);
}

}  // namespace

// -- CObjectTreeControl -------------------------------------------------------

CObjectTreeControl::CObjectTreeControl(QWidget* parent) : CSimpleObjectTreeControl(parent) {
  mAccess = new CZuzObjectAccess;
  mOwnsAccess = true;
  // The signal does not say which items changed, so the handler reads the whole selection again.
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { OnTreeSelectionChanged(); });
  // The window exists from now on (an icon strip set later is loaded).
  create();
  Register(this);
  // After the drop target's own watch, so that this one sees a drag end
  // first.
  installEventFilter(this);
}

// Signals are blocked first: items that go away in the base destructors could otherwise reach the
// selection lambda after this class's members are gone.
CObjectTreeControl::~CObjectTreeControl() {
  blockSignals(true);
  removeEventFilter(this);
  mDragRect.reset();
}

bool CObjectTreeControl::CanExpandWhileDragging(CPropertyObject* object) {
  return object ? mExpandWhileDragging : false;
}

// Items without a reference, or whose reference has no object, are left out, so the result can be
// shorter than the item selection. An object shown by two selected items appears twice.
std::vector<CPropertyObject*> CObjectTreeControl::GetSelectedObjects() const {
  std::vector<QTreeWidgetItem*> items;
  for (int i = 0; i < topLevelItemCount(); ++i) CollectSelectedItems(topLevelItem(i), items);
  std::vector<CPropertyObject*> objects;
  for (QTreeWidgetItem* item : items) {
    CObjectReference* reference = const_cast<CObjectTreeControl*>(this)->GetObjectReference(GetHandle(item));
    if (CPropertyObject* object = reference ? reference->GetObjectW() : nullptr) objects.push_back(object);
  }
  return objects;
}

// The selected object is the lowest selected item's, not the one clicked last: with rows 1 and 4
// selected it is row 4's, even if row 1 was added later. An empty selection sets it to null and is
// announced as well.
void CObjectTreeControl::OnTreeSelectionChanged() {
  if (mSettingRoot || mSorting) return;
  StSelectCache cache;
  if (GetForceSelect()) cache.LoadSelection();
  CPropertyObject* last = nullptr;
  for (CPropertyObject* object : GetSelectedObjects()) {
    if (GetForceSelect()) cache.Choose(AsStoredObject(object));
    last = object;
  }
  mSelectedObject = last;
  ChangeSelection();
}

void CObjectTreeControl::OnSetFocus() {
  if (mSettingRoot || !GetForceSelect()) return;
  // ExtendSelection only adds, so what another control left selected has to go first.
  // mSelectedObject stays as it is and nothing is announced.
  ooObj::DeselectAll();
  for (CPropertyObject* object : GetSelectedObjects())
    if (ooObj* stored = AsStoredObject(object)) stored->ExtendSelection();
}

void CObjectTreeControl::OnDoubleClick(const QPoint& point) {
  CPropertyObject* object = CObjectTreeBase::GetHitObject(point);
  if (!object) return;
  mSelectedObject = object;
  // Unlike the list's double click, this selection does not depend on force-select.
  if (mAccess) mAccess->SelectAction(object, kSelectSelect);
  BroadcastMessage(kMessageObjectDoubleClicked, static_cast<CObjectTreeControl*>(this));
}

void CObjectTreeControl::ClearObjectListItem(CPropertyObject* object, bool remove, bool passSelection) {
  // The base must run first: the selection is read from the items still in the tree, and the
  // removed one must no longer be among them.
  CSimpleObjectTreeControl::ClearObjectListItem(object, remove, passSelection);
  if (remove) OnTreeSelectionChanged();
}

CObjectIterator* CObjectTreeControl::GetObjectIterator(CPropertyObject* object) {
  auto* list = dynamic_cast<ooList*>(GetDataList(object));
  return list ? list->NewIterator(nullptr, true, -1) : nullptr;
}

QPoint CObjectTreeControl::GetPointerPosition() const {
  // mDropPoint is in the tree's coordinates but the result is in the viewport's. With the viewport
  // 1 pixel in from the tree's corner, (50, 30) becomes (49, 29).
  if (mDragging) return viewport()->mapFrom(this, mDropPoint);
  return CSimpleObjectTreeControl::GetPointerPosition();
}

ooObj* CObjectTreeControl::GetHighlightObject() {
  CPropertyObject* hit = CObjectTreeBase::GetHitObject(viewport()->mapFrom(this, mDropPoint));
  // The root is put in before the raising, so it too must be of the drop class or have an ancestor
  // that is.
  if (!hit) hit = GetRootObject();
  return RaiseToClass(AsStoredObject(hit), mDropClassId);
}

void CObjectTreeControl::ReflectDropOver(QPoint& point) {
  mDropPoint = point;
  mDragging = true;
  const QPoint at = viewport()->mapFrom(this, point);
  QTreeWidgetItem* item = itemAt(at);
  CPropertyObject* object = CObjectTreeBase::GetHitObject(at);
  // Expansion is asked for before the label test, so resting anywhere on the item's row is enough,
  // while the frame needs the point on the icon or label.
  if (object && CanExpandWhileDragging(object)) DelayedExpand(GetHandle(item));
  const QRect label = item ? GetLabelRect(item) : QRect();
  if (!label.isValid() || !label.contains(at)) {
    RemoveDragRect();
    return;
  }
  // An existing frame is moved rather than made anew as the drag goes from item to item.
  if (mDragRect)
    mDragRect->SetRect(label, false);
  else
    mDragRect = std::make_unique<CItemDragRect>(viewport(), label, at, GetBackgroundColor());
}

void CObjectTreeControl::AfterDropObject(ooObj* dropped, ooObj* target) {
  RemoveDragRect();
  int32_t item = GetObjectIndex(dropped);
  if (!ValidIndex(item)) item = GetObjectIndex(target);
  if (ValidIndex(item)) SelectIndex(item, true);
}

void CObjectTreeControl::AfterFailedDrop() { RemoveDragRect(); }

QRect CObjectTreeControl::GetLabelRect(QTreeWidgetItem* item) const {
  const QRect cell = visualItemRect(item);
  if (!cell.isValid()) return QRect();
  // An 80 pixel text with a 16 pixel icon gives 80 + 6 + 16 + 4 = 106; in a cell 90 wide the
  // result is cut to 90.
  int width = fontMetrics().horizontalAdvance(item->text(0)) + 6;
  if (!item->icon(0).isNull()) width += iconSize().width() + 4;
  return QRect(cell.left(), cell.top(), std::min(width, cell.width()), cell.height());
}

void CObjectTreeControl::RemoveDragRect() { mDragRect.reset(); }

bool CObjectTreeControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this && (event->type() == QEvent::DragLeave || event->type() == QEvent::Drop)) {
    // The drag left or ended: the frame goes, the pointer is the mouse's.
    RemoveDragRect();
    // mDropPoint is kept, so GetHighlightObject can still find the target after the drag has
    // ended. Returning false lets the event go on to its receiver.
    mDragging = false;
    return false;
  }
  return CSimpleObjectTreeControl::eventFilter(watched, event);
}

void CObjectTreeControl::focusInEvent(QFocusEvent* event) {
  CSimpleObjectTreeControl::focusInEvent(event);
  OnSetFocus();
}

void CObjectTreeControl::mouseDoubleClickEvent(QMouseEvent* event) {
  CSimpleObjectTreeControl::mouseDoubleClickEvent(event);
  // A scroll area hands on its viewport's mouse events, so the position is already in the viewport
  // coordinates OnDoubleClick expects.
  if (event->button() == Qt::LeftButton) OnDoubleClick(event->position().toPoint());
}

void CObjectTreeControl::paintEvent(QPaintEvent* event) {
  CSimpleObjectTreeControl::paintEvent(event);
  if (!mDragRect) return;
  // The painter has to open on the viewport, where a scroll area paints, and after the base so
  // that the frame lies over the items.
  QPainter painter(viewport());
  mDragRect->PaintOverlay(&painter);
}

// -- CObjectListControl -------------------------------------------------------

CObjectListControl::CObjectListControl(QWidget* parent) : CSimpleObjectListControl(parent) {
  mAccess = new CZuzObjectAccess;
  mOwnsAccess = true;
  mForceSelect = false;
  // The connections belong to this selection model. Setting another model on the view brings a new
  // selection model, and they would have to be made again.
  QItemSelectionModel* selection = GetListView()->selectionModel();
  connect(selection, &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            // The signal carries only the changes, one index per column, so column 0 stands for
            // the row. Moving from row 2 to row 5 adds row 5's object before row 2's is taken out.
            for (const QModelIndex& index : selected.indexes())
              if (index.column() == 0) OnItemStateChanged(int32_t(index.row()), true);
            for (const QModelIndex& index : deselected.indexes())
              if (index.column() == 0) OnItemStateChanged(int32_t(index.row()), false);
          });
  connect(selection, &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            // The current item is apart from the selection. No current item becomes -1, which
            // OnItemFocused ignores, so the last selected object stays.
            OnItemFocused(current.isValid() ? int32_t(current.row()) : -1);
          });
  Register(this);
}

CObjectListControl::~CObjectListControl() { blockSignals(true); }

CObjectListControl* CObjectListControl::Create(QWidget* parent) {
  // A parent deletes the list with its other children; with a null parent that is left to the
  // caller.
  auto* control = new CObjectListControl(parent);
  control->setGeometry(0, 0, 320, 240);
  control->hide();
  control->create();
  return control;
}

void CObjectListControl::OnItemStateChanged(int32_t index, bool selected) {
  if (mSettingRoot || index < 0 || !GetForceSelect()) return;
  ooObj* object = AsStoredObject(GetObjectW(index));
  if (!object) return;
  if (selected)
    object->ExtendSelection();
  else
    object->Deselect();
}

void CObjectListControl::OnItemFocused(int32_t index) {
  if (mSettingRoot || index < 0) return;
  CPropertyObject* object = GetObjectW(index);
  // Without this test, moving the focus back to the selected object's row would announce it again.
  if (object == GetSelectedObject()) return;
  mSelectedObject = object;
  ChangeSelection();
}

void CObjectListControl::OnSetFocus() {
  if (mSettingRoot || !GetForceSelect()) return;
  ooObj::DeselectAll();
  for (int32_t i = 0; i < GetItemCount(); ++i)
    if (ooObj* object = IsSelected(i) ? AsStoredObject(GetObjectW(i)) : nullptr) object->ExtendSelection();
}

void CObjectListControl::OnDoubleClick(const QPoint& point) {
  CPropertyObject* object = CSimpleObjectListControl::GetHitObject(point);
  // Over empty space the selected object becomes null and the message is still sent, unlike in the
  // tree.
  mSelectedObject = object;
  if (GetForceSelect() && mAccess) mAccess->SelectAction(object, kSelectSelect);
  BroadcastMessage(kMessageObjectDoubleClicked, static_cast<CObjectListControl*>(this));
}

ooObj* CObjectListControl::GetHighlightObject() {
  // The report style has a view of its own, so the point must be mapped to the viewport of the
  // view in use.
  const QAbstractItemView* view = GetListStyle() == kViewReport
                                      ? static_cast<QAbstractItemView*>(GetReportView())
                                      : static_cast<QAbstractItemView*>(GetListView());
  CPropertyObject* hit = CSimpleObjectListControl::GetHitObject(view->viewport()->mapFrom(this, mDropPoint));
  return AsStoredObject(hit ? hit : GetRootObject());
}

void CObjectListControl::ReflectDropOver(QPoint& point) { mDropPoint = point; }

bool CObjectListControl::eventFilter(QObject* watched, QEvent* event) {
  const bool view = watched == GetListView() || watched == GetReportView();
  // Focus events come to the view but mouse events to its viewport, hence the two tests. Both are
  // only watched here; the base decides whether the event goes on.
  const bool viewport = watched == GetListView()->viewport() || watched == GetReportView()->viewport();
  if (view && event->type() == QEvent::FocusIn) OnSetFocus();
  if (viewport && event->type() == QEvent::MouseButtonDblClick) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) OnDoubleClick(mouse->position().toPoint());
  }
  return CSimpleObjectListControl::eventFilter(watched, event);
}
