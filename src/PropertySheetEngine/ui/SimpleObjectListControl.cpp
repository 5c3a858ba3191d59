// The object list controls.
#include "SimpleObjectListControl.h"

#include <QApplication>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>

#include <memory>

#include "BitmapLink.h"
#include "IconListDelegate.h"
#include "Image.h"
#include "ObjectDragTracker.h"
#include "ObjectImages.h"
#include "ObjectMenuWindow.h"
#include "ObjectQt.h"
#include "SimpleObjectDisplay.h"
#include "ViewGuards.h"
#include "ViewUtils.h"

namespace {

// Draws the items as the icon list does and hands the end of a label edit
// to the control instead of writing the model.
class CObjectListDelegate : public CIconListDelegate {
 public:
  // The control is the delegate's parent and the receiver of finished edits. setItemDelegate takes
  // no ownership of a delegate, and the constructor below makes one for each of the two views.
  explicit CObjectListDelegate(CSimpleObjectListControl* control)
      : CIconListDelegate(control), mControl(control) {}

  // Nothing is written to the model here. The text goes to OnEndLabelEdit, which renames the
  // object behind the row, so the label changes only when other code sets it.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* field = qobject_cast<QLineEdit*>(editor);
    // An editor that is not a line edit has no text to hand over, so the edit ends without a
    // rename.
    if (!field) return;
    const QString text = field->text();
    mControl->OnEndLabelEdit(index.row(), &text);
  }

 private:
  CSimpleObjectListControl* mControl;
};

QColor ListColorOf(Color_Brush index) {
  const uint32_t c = UViewUtils::PickColor(index);
  return QColor(int(UViewColors::Red(c)), int(UViewColors::Green(c)), int(UViewColors::Blue(c)));
}

}  // namespace

// -- CSimpleObjectListControl -------------------------------------------------

CSimpleObjectListControl::CSimpleObjectListControl(QWidget* parent) : CIconListControl(parent) {
  mLiveFeedback = false;
  SetInterface(this);
  // List and report view get the same setup, because View can switch between them at run time. Qt
  // delivers mouse events to the viewport, but focus and key events to the view itself, so the
  // filter goes on both.
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(GetListView()), static_cast<QAbstractItemView*>(GetReportView())}) {
    view->setItemDelegate(new CObjectListDelegate(this));
    // Renaming starts with a click on an item that is selected already, or with the platform's
    // edit key. A row also needs its editable flag, which CreateObjectListItemSelf sets.
    view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
  }
  View(kViewIcon);
  SetBackgroundColor(mBackground);
}

// The filters go first, so that no event reaches this control's handlers while its lists are being
// emptied.
CSimpleObjectListControl::~CSimpleObjectListControl() {
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(GetListView()), static_cast<QAbstractItemView*>(GetReportView())}) {
    view->viewport()->removeEventFilter(this);
    view->removeEventFilter(this);
  }
  // Tasks are dropped before the items, since a task may still work with a reference that clearing
  // the items deletes.
  ClearThreadList();
  ClearObjectList();
}

// Without a parent the caller owns the result. The explicit hide keeps the control from appearing
// together with its parent. The create call makes the native window, which SetImageId requires
// before it loads any pictures.
CSimpleObjectListControl* CSimpleObjectListControl::CreateView(QWidget* parent) {
  auto* control = new CSimpleObjectListControl(parent);
  control->setGeometry(0, 0, 320, 240);
  control->hide();
  control->create();
  return control;
}

// Writes both colours into each view's palette, so this also applies the current mText. Each
// palette is copied, changed and set back, which leaves its other roles alone.
void CSimpleObjectListControl::SetBackgroundColor(Color_Brush index) {
  mBackground = index;
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(GetListView()), static_cast<QAbstractItemView*>(GetReportView())}) {
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, ListColorOf(mBackground));
    palette.setColor(QPalette::Text, ListColorOf(mText));
    // The selection stays visible without the focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    view->setPalette(palette);
  }
}

// A kind outside 0 to 2 gets a shared empty list, so the returned reference is valid for any
// argument.
const QList<QPixmap>& CSimpleObjectListControl::GetImages(int32_t kind) const {
  static const QList<QPixmap> kNone;
  return kind >= 0 && kind <= 2 ? mImages[kind] : kNone;
}

void CSimpleObjectListControl::View(int32_t kind) {
  CIconListControl::View(kind);
  // Icons stay arranged; drags are the control's own.
  GetListView()->setMovement(QListView::Static);
  // In icon mode QListView by default lets items be moved and dragged. Both settings come after
  // the base call, so that they hold whatever mode it chose. Without this, Qt's own drag would
  // compete with the one OnMouseMove starts.
  GetListView()->setDragEnabled(false);
}

// -- hooks --------------------------------------------------------------------

void CSimpleObjectListControl::CreateColumns(CPropertyObject*) {}

void CSimpleObjectListControl::AddViewCommands(CObjectMenu* menu) { FillViewMenuItems(menu); }

void CSimpleObjectListControl::SetImageId(int32_t resourceId, int32_t kind) {
  // The first non-zero id of a kind stays: later calls for that kind return here. An id of 0
  // leaves the kind open.
  if (kind < 0 || kind > 2 || mImageIds[kind] != 0) return;
  mImageIds[kind] = resourceId;
  // The id is stored even when the window does not exist yet, but nothing is loaded then, and a
  // second call would stop at the check above. Create the control before setting its images.
  if (!testAttribute(Qt::WA_WState_Created) || resourceId == 0) return;
  const QList<QPixmap> pictures =
      LoadImageStrip(resourceId, mModule, kind == kImageSmall ? mSmallSize : mLargeSize);
  mImages[kind] = pictures;
  // State pictures are kept for GetImages but not handed to the list, which takes just a normal
  // and a small set.
  if (kind != kImageState) SetImageList(pictures, kind == kImageSmall);
}

void CSimpleObjectListControl::CreateObjectListSubItem(CPropertyObject*, int32_t) {}
int32_t CSimpleObjectListControl::GetObjectImage(CPropertyObject*) { return 0; }
void CSimpleObjectListControl::SortObject(CPropertyObject* object) { SortItemSelf(object); }

CPropertyObject* CSimpleObjectListControl::GetHitObject(const QPoint& point) {
  const QAbstractItemView* view =
      GetListStyle() == kViewReport ? static_cast<QAbstractItemView*>(GetReportView()) : GetListView();
  // The point is in viewport coordinates of the view in use. Empty space gives an invalid index
  // and therefore a null object.
  const QModelIndex hit = view->indexAt(point);
  return hit.isValid() && ValidIndex(hit.row()) ? GetObjectW(int32_t(hit.row())) : nullptr;
}

void CSimpleObjectListControl::GetObjectBorderColor(CObjectInterfaceReference*, uint8_t& red, uint8_t& green,
                                                    uint8_t& blue) {
  red = green = blue = 0;
}

// The argument is an item's handle, not its row. Asking for the image is also what starts a
// display's extraction. The result is the object's own image; RefreshObjectReference puts the
// extracted picture on the item.
int32_t CSimpleObjectListControl::GetImageIndex(int32_t data) {
  auto it = mReferences.find(data);
  CObjectReference* reference = it == mReferences.end() ? nullptr : it->second;
  // Only a display makes a picture; a plain item shows the object's image.
  if (auto* display = dynamic_cast<CSimpleObjectDisplay*>(reference)) display->RefreshImage();
  return GetObjectImage(reference ? reference->GetObjectW() : nullptr);
}

// -- root, items and selection ------------------------------------------------

void CSimpleObjectListControl::SetRootObject(CPropertyObject* root) {
  // Setting the same root again does nothing, so it cannot serve to reload the list.
  if (root == GetRootObject()) return;
  StWindowUpdateLock lock(this);
  // Cutting back to one column removes those of the previous root, so that CreateColumns does not
  // add to them.
  GetModel()->setColumnCount(1);
  GetModel()->setHorizontalHeaderLabels({QString()});
  // This runs before the base class learns of the new root, so an override has to use its
  // argument, not GetRootObject.
  CreateColumns(root);
  CObjectInterface::SetRootObject(root);
  SetObject(root);
}

void CSimpleObjectListControl::FirstSelection() {}

void CSimpleObjectListControl::SelectIndex(int32_t index, bool exclusive) {
  if (exclusive) {
    Select(index);
  } else {
    SelectItem(index);
  }
}

void CSimpleObjectListControl::DeSelectIndex(int32_t index) { UnSelectItem(index); }

// Asks the objects themselves, not the view, whether they are selected. The result is null for
// none and for more than one: if rows 1 and 3 of five say yes, row 1 is found, row 3 ends the
// search with null and row 4 is not asked.
CPropertyObject* CSimpleObjectListControl::GetSingleSelectedObject() {
  CPropertyObject* found = nullptr;
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    CPropertyObject* object = GetObjectW(i);
    if (!object || !object->SelectAction(kSelectQuery)) continue;
    if (found) return nullptr;
    found = object;
  }
  return found;
}

void CSimpleObjectListControl::ClearObjectListSelf() {
  // The rows stay in place while their references are deleted. Removing them in this ascending
  // loop would shift the rest up and skip every second one.
  for (int32_t i = 0; i < GetItemCount(); ++i) ClearObjectListItem(i, false, true);
  DeleteAllItems();
}

void CSimpleObjectListControl::ClearObjectListItem(int32_t index, bool remove, bool) {
  if (index < 0 || index >= GetItemCount()) return;
  // The reference is looked up through the handle in the item's data, so it must be fetched before
  // the map entry is erased. Both steps must precede DeleteItem, after which this index means the
  // next row.
  CObjectReference* reference = GetObjectReference(index);
  mReferences.erase(GetItemData(index));
  if (remove) {
    DeleteItem(index);
  } else {
    SetItemData(index, 0);
  }
  // Deleted last, when neither the map nor an item leads to it any more. Deleting null is
  // harmless.
  delete reference;
}

int32_t CSimpleObjectListControl::CreateObjectListItemSelf(CObjectReference* reference, MString& name,
                                                           int32_t) {
  CPropertyObject* object = reference ? reference->GetObjectW() : nullptr;
  const QString text = ToQString(name);
  // Ascending order by text.
  int32_t position = 0;
  // Case is ignored and equal names go behind the ones already there. With "Apple" and "cat" in
  // the list, "Bat" passes the first, stops at the second and gets position 1; another "apple"
  // gets position 1 too. This relies on the rows being in order already.
  while (position < GetItemCount() && QString::compare(GetItemText(position), text, Qt::CaseInsensitive) <= 0)
    ++position;
  const int32_t image = GetSupplyImages() ? -1 : GetObjectImage(object);
  // Rows shift as items come and go, so each item carries a handle that stays the same, and
  // mReferences maps it to the reference.
  const int32_t handle = mNextHandle++;
  const int32_t index = InsertItem(position, text, handle, image);
  // On failure the reference is not recorded, so this control will not delete it. Once it is in
  // the map, ClearObjectListItem does.
  if (index < 0) return -1;
  mReferences[handle] = reference;
  if (QStandardItem* item = GetModel()->item(index)) item->setEditable(true);
  CreateObjectListSubItem(object, index);
  return index;
}

CObjectReference* CSimpleObjectListControl::GetObjectReference(int32_t index) {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  auto it = mReferences.find(GetItemData(index));
  return it == mReferences.end() ? nullptr : it->second;
}

// Gives the first row that shows the object, or -1. The search is linear and runs through the map
// for each row.
int32_t CSimpleObjectListControl::GetObjectIndex(CPropertyObject* object) {
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    CObjectReference* reference = GetObjectReference(i);
    if (reference && reference->GetObjectW() == object) return i;
  }
  return -1;
}

// Rules out the -1 that GetObjectIndex returns for an object not found. The upper end is not
// checked, so pass rows that come from the list itself.
bool CSimpleObjectListControl::ValidIndex(int32_t index) { return index >= 0; }

void CSimpleObjectListControl::ChangeSelection() { BroadcastMessage(kMessageObjectSelectionChanged, this); }

void CSimpleObjectListControl::SetItemValueSelf(int32_t index, int32_t column, MString& text, int32_t,
                                                intptr_t) {
  if (index < 0 || index >= GetItemCount() || column < 0) return;
  if (column == 0) {
    SetItemText(index, ToQString(text));
    return;
  }
  // QStandardItemModel would grow to fit an item beyond its last column, so such a column is
  // ignored here. CreateColumns has to make the columns first.
  if (column >= GetModel()->columnCount()) return;
  // The model takes ownership of the new item and deletes the one it replaces.
  GetModel()->setItem(index, column, new QStandardItem(ToQString(text)));
}

void CSimpleObjectListControl::RefreshImage(CPropertyObject* object) {
  const int32_t index = GetObjectIndex(object);
  if (ValidIndex(index)) SetItemImage(index, GetObjectImage(object));
}

// Puts a display's extracted picture on its item. The picture is drawn at the large size and
// appended to the normal images, and its index is set on the item. A plain item, or a picture that
// gives no bitmap, falls through to the object's own image.
void CSimpleObjectListControl::RefreshObjectReference(CObjectInterfaceReference* reference) {
  if (!reference) return;
  CPropertyObject* object = reference->GetObjectW();
  const int32_t index = GetObjectIndex(object);
  auto* display = dynamic_cast<CSimpleObjectDisplay*>(reference);
  CImage* picture = display ? display->JustGetImage() : nullptr;
  if (picture && ValidIndex(index)) {
    uint8_t red = 0, green = 0, blue = 0;
    GetObjectBorderColor(reference, red, green, blue);
    std::unique_ptr<QImage> bitmap(picture->GetBitmap(this, red, green, blue, uint32_t(mLargeSize.width()),
                                                      uint32_t(mLargeSize.height())));
    if (bitmap && !bitmap->isNull()) {
      mImages[kImageNormal].append(TransparentBlack(*bitmap));
      // Both lists must have an entry at the same index. With 5 pictures in each and an own image
      // of 2, the append makes n 5, the small list grows by one blank to 6, and its entry 5
      // becomes a copy of entry 2.
      const int32_t n = int32_t(mImages[kImageNormal].size()) - 1;
      // Both lists have an image n: the small one is the object's own.
      const int32_t own = GetObjectImage(object);
      QList<QPixmap>& small = mImages[kImageSmall];
      // Copied by value before the list grows, as growing can move its entries. An own image
      // outside the small list gives an empty pixmap.
      const QPixmap ownSmall = own >= 0 && own < small.size() ? small[own] : QPixmap();
      while (small.size() < n + 1) small.append(QPixmap());
      small[n] = ownSmall;
      SetImageList(mImages[kImageNormal], false);
      SetImageList(small, true);
      // The link holds the item's handle rather than its row, which may change with the next
      // insertion.
      AddBitmapLink(new CBitmapLink(GetItemData(index), n));
      SetItemImage(index, n);
      return;
    }
  }
  if (ValidIndex(index)) SetItemImage(index, GetObjectImage(object));
}

// -- menu, renaming and dragging ----------------------------------------------

CPropertyObject* CSimpleObjectListControl::GetMenuObject(void*, const SMenuPoint&) {
  CPropertyObject* selected = GetSelectedObject();
  // The menu is for the selected object only while that object itself confirms the selection;
  // otherwise it is for the root.
  if (selected && selected->SelectAction(kSelectQuery)) return selected;
  return GetRootObject();
}

void CSimpleObjectListControl::TrackObjectMenu(CObjectMenu* menu, void* window, const SMenuPoint& point) {
  if (menu && window) ShowObjectMenu(*menu, static_cast<QWidget*>(window), QPoint(point.x, point.y));
}

void CSimpleObjectListControl::OnContextMenu(const QPoint& screenPoint) {
  // The cast to QWidget comes before the conversion to void*, because TrackObjectMenu casts back
  // to exactly that type. With several base classes, a plain this could be a different address.
  RunObjectMenu(static_cast<QWidget*>(this), SMenuPoint{screenPoint.x(), screenPoint.y()}, nullptr);
}

void CSimpleObjectListControl::OnEndLabelEdit(int32_t index, const QString* text) {
  CPropertyObject* object = GetObjectW(index);
  if (!object || !text) return;
  const MString name = FromQString(*text);
  SetObjectName(object, name.c_str());
}

void CSimpleObjectListControl::OnLButtonDown(const QPoint& point) {
  // A press on empty space is passed on as well, with false, so that the tracker knows no item was
  // hit.
  mDrag.Press(GetHitObject(point) != nullptr, point);
}

void CSimpleObjectListControl::OnMouseMove(const QPoint& point, Qt::MouseButtons buttons) {
  if (!mDrag.Move(point, buttons & Qt::LeftButton)) return;
  const QAbstractItemView* view =
      GetListStyle() == kViewReport ? static_cast<QAbstractItemView*>(GetReportView()) : GetListView();
  // Tests the item under the press point, since the pointer may have left it by the time the
  // movement counts as a drag.
  const QModelIndex hit = view->indexAt(mDrag.GetPressPoint());
  // Dragging starts only from a selected row, and then takes all selected rows along in row order.
  if (!hit.isValid() || !IsSelected(hit.row())) return;
  std::vector<CPropertyObject*> objects;
  for (int32_t i = 0; i < GetItemCount(); ++i) {
    if (IsSelected(i)) objects.push_back(GetObjectW(i));
  }
  CObjectDragTracker::DragObjects(objects);
}

void CSimpleObjectListControl::OnLButtonUp(const QPoint&) { mDrag.Release(); }

bool CSimpleObjectListControl::eventFilter(QObject* watched, QEvent* event) {
  const bool viewport = watched == GetListView()->viewport() || watched == GetReportView()->viewport();
  if (!viewport) return CIconListControl::eventFilter(watched, event);
  // Mouse handling comes first; an event it reports as handled goes no further, neither to the
  // base class nor to the view.
  if (DispatchViewportEvent(*this, event)) return true;
  return CIconListControl::eventFilter(watched, event);
}

// -- CDirectListControl -------------------------------------------------------

CDirectListControl::CDirectListControl(QWidget* parent) : CSimpleObjectListControl(parent) {
  // The connection belongs to the current selection model. Calling setModel on the view would
  // create a new one, and focus changes would no longer arrive here.
  connect(GetListView()->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            if (current.isValid()) OnItemFocused(int32_t(current.row()));
          });
}

CDirectListControl* CDirectListControl::CreateView(QWidget* parent) {
  auto* control = new CDirectListControl(parent);
  control->setGeometry(0, 0, 320, 240);
  control->hide();
  control->create();
  return control;
}

void CDirectListControl::OnItemFocused(int32_t index) {
  // While the root is being set, moves of the current row are not choices, so they change and
  // announce nothing.
  if (mSettingRoot || index < 0) return;
  CPropertyObject* object = GetObjectW(index);
  if (object == GetSelectedObject()) return;
  // Stored before the broadcast, so that listeners asking for the selected object get the new one.
  mSelectedObject = object;
  ChangeSelection();
}

// Unlike OnItemFocused, this announces the object even when it is unchanged, so that listeners
// which followed another view meanwhile turn back to this one.
void CDirectListControl::OnSetFocus() {
  if (mSettingRoot) return;
  const int32_t current = GetCurSel();
  if (current < 0) return;
  mSelectedObject = GetObjectW(current);
  ChangeSelection();
}

// Takes the selection from the current row without regard to mSettingRoot. With no current row it
// becomes null, and that is announced too.
void CDirectListControl::RefreshSelection() {
  const int32_t current = GetCurSel();
  mSelectedObject = current >= 0 ? GetObjectW(current) : nullptr;
  ChangeSelection();
}

bool CDirectListControl::eventFilter(QObject* watched, QEvent* event) {
  // Focus events come from the views, not their viewports. The event is passed on afterwards, so
  // the normal focus handling still happens.
  if (event->type() == QEvent::FocusIn && (watched == GetListView() || watched == GetReportView()))
    OnSetFocus();
  return CSimpleObjectListControl::eventFilter(watched, event);
}
