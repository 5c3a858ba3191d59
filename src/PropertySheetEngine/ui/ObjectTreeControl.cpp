// The object tree controls.
#include "ObjectTreeControl.h"

#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include "CursorUtils.h"
#include "ObjectImages.h"
#include "ObjectMenuWindow.h"
#include "ObjectQt.h"
#include "ViewGuards.h"
#include "ViewUtils.h"

namespace {

// Shows property objects in a Qt tree widget and addresses the items by integer handles instead of
// pointers. A map leads from handle to item, and data roles on column 0 lead back to the handle
// and to the item's reference; handle 0 stands for no item or for the top level. InsertObjectItem
// builds an item and then its children under it, while clearing works from the children up. Work
// that has to wait is queued with a handle and looked up again when it runs, since the item may be
// gone by then. Mouse input comes in through an event filter on the viewport.
constexpr int kHandleRole = Qt::UserRole + 1;
constexpr int kReferenceRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 3;

// An item: children sort by name, case-blind, then by the exact text; an
// empty column asks the tree for its text.
class CObjectTreeItem : public QTreeWidgetItem {
 public:
  bool operator<(const QTreeWidgetItem& other) const override {
    // The exact comparison only breaks ties, so the order is the same on each sort: "apple" and
    // "Apple" are equal when case is ignored, and "Apple" then comes first because 'A' (65) is
    // below 'a' (97).
    const int blind = QString::compare(text(0), other.text(0), Qt::CaseInsensitive);
    if (blind != 0) return blind < 0;
    return QString::compare(text(0), other.text(0), Qt::CaseSensitive) < 0;
  }
  QVariant data(int column, int role) const override {
    QVariant value = QTreeWidgetItem::data(column, role);
    // Text stored in the item wins; the tree is asked only when the column has none. The handle is
    // read from column 0 because it is stored there alone.
    if (column > 0 && role == Qt::DisplayRole && !value.isValid()) {
      if (auto* tree = dynamic_cast<CObjectTreeBase*>(treeWidget()))
        return tree->OnGetDispInfo(QTreeWidgetItem::data(0, kHandleRole).toInt(), column);
    }
    return value;
  }
};

// Hands the end of a label edit to the tree instead of writing the item,
// and draws grid lines when the tree asks for them.
class CObjectTreeDelegate : public QStyledItemDelegate {
 public:
  explicit CObjectTreeDelegate(CObjectTreeBase* tree) : QStyledItemDelegate(tree), mTree(tree) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The cell is painted first so that the lines lie on top of it. Only the bottom and right
    // edges are drawn, as the cells above and to the left supply the other two.
    QStyledItemDelegate::paint(painter, option, index);
    if (!mTree->GetGridStyle()) return;
    painter->save();
    painter->setPen(*UViewUtils::PickPen(kColorLightGrey));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!field) return;
    const QString text = field->text();
    // The model is left untouched here: the new text goes to the object first, and the label is
    // then set from the object's own name.
    mTree->OnEndLabelEdit(index.data(kHandleRole).toInt(), &text);
  }

 private:
  CObjectTreeBase* mTree;
};

QColor ColorOf(Color_Brush index) {
  const uint32_t c = UViewUtils::PickColor(index);
  return QColor(int(UViewColors::Red(c)), int(UViewColors::Green(c)), int(UViewColors::Blue(c)));
}

}  // namespace

// -- CObjectTreeDisplay -------------------------------------------------------

void CObjectTreeDisplay::Expand(CSimpleObjectTreeControl* tree) {
  // Sorting runs once per reference, on the first expansion. A null tree returns before the flag
  // is set, so a later call can still sort.
  if (mSorted || !tree) return;
  tree->SortItem(GetObjectW());
  mSorted = true;
}

// -- CObjectTreeBase ----------------------------------------------------------

CObjectTreeBase::CObjectTreeBase(QWidget* parent) : QTreeWidget(parent) {
  mLiveFeedback = false;
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  // setItemDelegate takes no ownership; the delegate is deleted as a child of the tree, which its
  // constructor passes as the parent.
  setItemDelegate(new CObjectTreeDelegate(this));
  setIconSize(QSize(16, 14));
  // Mouse events of a scroll area go to its viewport and not to the widget itself, so the filter
  // has to sit there.
  viewport()->installEventFilter(this);
  mRefreshTimer.setSingleShot(true);
  mRefreshTimer.setInterval(kTreeRefreshDelay);
  connect(&mRefreshTimer, &QTimer::timeout, this, [this] { OnRefreshTimer(); });
  SetBackgroundColor(mBackground);
}

CObjectTreeBase::~CObjectTreeBase() {
  // Signals and the event filter are cut off before the items go, so no handler runs on a tree
  // that is half cleared.
  blockSignals(true);
  viewport()->removeEventFilter(this);
  ClearThreadList();
  mRootObject = nullptr;
  ClearObjectList();
}

void CObjectTreeBase::SetBackgroundColor(Color_Brush index) {
  mBackground = index;
  QPalette colours = palette();
  colours.setColor(QPalette::Base, ColorOf(mBackground));
  colours.setColor(QPalette::Text, ColorOf(mText));
  // The selection stays visible without the focus.
  colours.setColor(QPalette::Inactive, QPalette::Highlight,
                   colours.color(QPalette::Active, QPalette::Highlight));
  setPalette(colours);
}

// -- items by handle ----------------------------------------------------------

QTreeWidgetItem* CObjectTreeBase::GetItem(int32_t handle) const {
  auto it = mItems.find(handle);
  return it == mItems.end() ? nullptr : it->second;
}

int32_t CObjectTreeBase::GetHandle(const QTreeWidgetItem* item) const {
  // A null item gives 0, so callers can pass on the result of itemAt() or parent() without a
  // check.
  return item ? item->data(0, kHandleRole).toInt() : 0;
}

int32_t CObjectTreeBase::GetParentItem(int32_t handle) const {
  QTreeWidgetItem* item = GetItem(handle);
  return item ? GetHandle(item->parent()) : 0;
}

std::vector<int32_t> CObjectTreeBase::GetChildItems(int32_t handle) const {
  // The handles are copied into a vector, which lets ClearObjectListItem delete children while it
  // walks the result.
  std::vector<int32_t> children;
  if (handle == 0) {
    for (int i = 0; i < topLevelItemCount(); ++i) children.push_back(GetHandle(topLevelItem(i)));
  } else if (QTreeWidgetItem* item = GetItem(handle)) {
    for (int i = 0; i < item->childCount(); ++i) children.push_back(GetHandle(item->child(i)));
  }
  return children;
}

std::vector<int32_t> CObjectTreeBase::GetSelectedItems() const {
  std::vector<int32_t> selected;
  for (QTreeWidgetItem* item : selectedItems()) selected.push_back(GetHandle(item));
  return selected;
}

// -- hooks --------------------------------------------------------------------

void CObjectTreeBase::SetImageId(int32_t resourceId) {
  // The first non-zero id stays for good; later calls return here.
  if (mImageId != 0) return;
  mImageId = resourceId;
  if (!testAttribute(Qt::WA_WState_Created) || resourceId == 0) return;
  mImages = LoadImageStrip(resourceId, mModule, QSize(16, 14));
}

int32_t CObjectTreeBase::GetObjectImage(CPropertyObject*) { return 0; }

int32_t CObjectTreeBase::GetObjectIndex(int32_t item, CPropertyObject* object) {
  // Searches depth first, an item before its children, and returns the first match or 0. Starting
  // at 0 skips the reference test and covers the whole top level.
  if (item != 0) {
    CObjectReference* reference = GetObjectReference(item);
    if (reference && reference->ContainObject(object)) return item;
  }
  for (int32_t child : GetChildItems(item)) {
    if (const int32_t found = GetObjectIndex(child, object)) return found;
  }
  return 0;
}

void CObjectTreeBase::AddViewCommands(CObjectMenu* menu) { FillViewMenuItems(menu); }
void CObjectTreeBase::SortObject(CPropertyObject* object) { SortItemSelf(object); }

CPropertyObject* CObjectTreeBase::GetHitObject(const QPoint& point) {
  const int32_t item = GetHandle(itemAt(point));
  return ValidIndex(item) ? GetObjectW(item) : nullptr;
}

bool CObjectTreeBase::CanSortItemBy(int32_t, const char16_t*) { return false; }
bool CObjectTreeBase::SortItemBy(int32_t, const char16_t*) { return false; }
bool CObjectTreeBase::GetGridStyle() const { return false; }
QVariant CObjectTreeBase::OnGetDispInfo(int32_t, int) { return QVariant(); }
QPoint CObjectTreeBase::GetPointerPosition() const { return viewport()->mapFromGlobal(QCursor::pos()); }

// -- operations ---------------------------------------------------------------

void CObjectTreeBase::DelayedExpand(int32_t item) {
  // The queued call carries the handle and not the item pointer, because the item can be deleted
  // before the event loop gets to it.
  QMetaObject::invokeMethod(
      this, [this, item] { OnDelayedExpand(item); }, Qt::QueuedConnection);
}

void CObjectTreeBase::OnDelayedExpand(int32_t item) {
  QTreeWidgetItem* node = GetItem(item);
  // By now the pointer may have moved on; only the item still under it is opened.
  if (!node || itemAt(GetPointerPosition()) != node) return;
  node->setExpanded(true);
}

void CObjectTreeBase::ExpandTo(int32_t item) {
  QTreeWidgetItem* node = GetItem(item);
  if (!node) return;
  // Ancestors open first, and the recursion ends when a top-level item gives parent 0. For 1 > 2 >
  // 5, ExpandTo(5) opens 1, then 2, then 5.
  ExpandTo(GetParentItem(item));
  node->setExpanded(true);
}

bool CObjectTreeBase::CanSortBy(const char16_t* column) {
  bool any = false;
  for (int32_t item : GetSelectedItems()) any = CanSortItemBy(item, column) || any;
  return any;
}

bool CObjectTreeBase::SortBy(const char16_t* column) {
  bool any = false;
  // The call must stand to the left of ||. The other way round, the first success would
  // short-circuit the rest and leave the remaining selected items unsorted.
  for (int32_t item : GetSelectedItems()) any = SortItemBy(item, column) || any;
  return any;
}

// -- the object view ----------------------------------------------------------

int32_t CObjectTreeBase::InsertObjectItem(CObjectReference* reference, MString& name, int32_t parent) {
  if (!reference) return 0;
  CPropertyObject* object = reference->GetObjectW();
  int32_t item = parent;
  // A front reference gets no item of its own: its children are placed directly under the parent,
  // and the parent's handle is returned.
  if (!reference->GetFront()) {
    auto* node = new CObjectTreeItem;
    node->setText(0, ToQString(name));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    item = mNextHandle++;
    // The handle and reference are set before the item joins the tree, so anything that reads the
    // item from then on finds both.
    node->setData(0, kHandleRole, item);
    node->setData(0, kReferenceRole, VariantOf(reference));
    ApplyImage(node, GetObjectImage(object));
    if (QTreeWidgetItem* above = GetItem(parent)) {
      above->addChild(node);
    } else {
      addTopLevelItem(node);
    }
    // The item must be in the map before the children are created, since they find their parent
    // through GetItem and would otherwise land at the top level.
    mItems[item] = node;
    AfterInsertItem(object, item);
  }
  if (CObjectIterator* iterator = GetObjectIterator(object)) {
    for (CPropertyObject* child = iterator->CurrentObject(); child; child = iterator->NextObject())
      CreateObjectListItem(child, item);
    // GetObjectIterator hands over ownership, so the iterator is freed here; a null one simply
    // means no children.
    delete iterator;
  }
  SortItem(object);
  RequestRefresh();
  return item;
}

void CObjectTreeBase::AfterInsertItem(CPropertyObject*, int32_t) {}

void CObjectTreeBase::RequestRefresh() {
  // Requests are merged: a hundred insertions before the timer fires start it once and cause one
  // layout. The timer isn't restarted, so steady insertions can't keep putting the refresh off.
  if (mRefreshPending) return;
  mRefreshTimer.start();
  mRefreshPending = true;
  ++mRefreshStarts;
}

void CObjectTreeBase::OnRefreshTimer() {
  if (mRefreshPending) {
    doItemsLayout();
    UViewUtils::Refresh(viewport());
    mRefreshPending = false;
  }
  mRefreshTimer.stop();
}

void CObjectTreeBase::ApplyImage(QTreeWidgetItem* item, int32_t image) {
  // The number is stored even when no picture exists for it, so GetItemImage reports what was
  // asked for and not what is drawn.
  item->setData(0, kImageRole, image);
  if (image >= 0 && image < mImages.size()) item->setIcon(0, QIcon(mImages[image]));
}

int32_t CObjectTreeBase::GetItemImage(int32_t item) const {
  QTreeWidgetItem* node = GetItem(item);
  return node ? node->data(0, kImageRole).toInt() : -1;
}

void CObjectTreeBase::DeSelectIndex(int32_t index) {
  if (QTreeWidgetItem* node = GetItem(index)) node->setSelected(false);
}

void CObjectTreeBase::ClearObjectListItem(int32_t index, bool remove, bool wasSelected) {
  QTreeWidgetItem* node = GetItem(index);
  if (!node) return;
  const int32_t parent = GetParentItem(index);
  // Children go first: deleting a QTreeWidgetItem also deletes its children, which would leave
  // stale pointers in the map and references that nobody frees. They pass false for wasSelected,
  // so the selection moves at most once, to the parent of the item first asked for.
  for (int32_t child : GetChildItems(index)) ClearObjectListItem(child, remove, false);
  // Read before the node is deleted or its data emptied, as the pointer can't be fetched
  // afterwards.
  CObjectReference* reference = ReferenceOf(node->data(0, kReferenceRole));
  if (remove) {
    mItems.erase(index);
    delete node;
  } else {
    node->setData(0, kReferenceRole, QVariant());
  }
  delete reference;
  if (wasSelected) SelectIndex(parent, true);
}

void CObjectTreeBase::ClearObjectListSelf() {
  // The references are freed while the items stay; clear() then deletes all items in one go, and
  // the map is emptied because its pointers are dead.
  for (int32_t item : GetChildItems(0)) ClearObjectListItem(item, false, false);
  clear();
  mItems.clear();
}

void CObjectTreeBase::Sort() {}

CObjectReference* CObjectTreeBase::GetObjectReference(int32_t index) {
  QTreeWidgetItem* node = GetItem(index);
  return node ? ReferenceOf(node->data(0, kReferenceRole)) : nullptr;
}

bool CObjectTreeBase::ValidIndex(int32_t index) { return index != 0 && GetItem(index) != nullptr; }

void CObjectTreeBase::ChangeSelection() { BroadcastMessage(kMessageObjectSelectionChanged, this); }

void CObjectTreeBase::RefreshImage(CPropertyObject* object) {
  // An object without an item gives handle 0, for which GetItem finds nothing, so the call has no
  // effect.
  if (QTreeWidgetItem* node = GetItem(GetObjectIndex(object))) ApplyImage(node, GetObjectImage(object));
}

void CObjectTreeBase::SetItemValueSelf(int32_t index, int32_t, MString& text, int32_t, intptr_t) {
  if (QTreeWidgetItem* node = GetItem(index)) node->setText(0, ToQString(text));
}

CPropertyObject* CObjectTreeBase::GetMenuObject(void*, const SMenuPoint&) { return GetSelectedObject(); }

void CObjectTreeBase::TrackObjectMenu(CObjectMenu* menu, void* window, const SMenuPoint& point) {
  // The void pointer is cast straight back to QWidget*, so callers must pass exactly that type;
  // OnContextMenu converts this before handing it on.
  if (menu && window) ShowObjectMenu(*menu, static_cast<QWidget*>(window), QPoint(point.x, point.y));
}

// -- window events ------------------------------------------------------------

void CObjectTreeBase::OnEndLabelEdit(int32_t item, const QString* text) {
  CPropertyObject* object = GetObjectW(item);
  if (!object || !text) return;
  const MString name = FromQString(*text);
  SetObjectName(object, name.c_str());
  // The lambda keeps only the handle, because text points to a string local to the delegate.
  // Queuing lets the editor finish before the label takes the name the object really has.
  QMetaObject::invokeMethod(
      this, [this, item] { OnLabelRefresh(item); }, Qt::QueuedConnection);
}

void CObjectTreeBase::OnLabelRefresh(int32_t item) {
  QTreeWidgetItem* node = GetItem(item);
  CPropertyObject* object = node ? GetObjectW(item) : nullptr;
  if (object) node->setText(0, ToQString(GetObjectName(object)));
}

void CObjectTreeBase::OnContextMenu(const QPoint& screenPoint) {
  RunObjectMenu(static_cast<QWidget*>(this), SMenuPoint{screenPoint.x(), screenPoint.y()}, nullptr);
}

void CObjectTreeBase::OnLButtonDown(const QPoint& point) {
  mDrag.Press(GetHitObject(point) != nullptr, point);
}

void CObjectTreeBase::OnMouseMove(const QPoint& point, Qt::MouseButtons buttons) {
  if (!mDrag.IsPressed()) viewport()->setCursor(UCursorUtils::GetStandardCursor());
  if (!mDrag.Move(point, buttons & Qt::LeftButton)) return;
  // The drag belongs to the item where the button went down, not to the one now under the pointer,
  // and it starts only if that item is selected. It then carries the objects of the whole
  // selection.
  QTreeWidgetItem* pressed = itemAt(mDrag.GetPressPoint());
  if (!pressed || !pressed->isSelected()) return;
  std::vector<CPropertyObject*> objects;
  for (int32_t item : GetSelectedItems()) objects.push_back(GetObjectW(item));
  CObjectDragTracker::DragObjects(objects);
}

void CObjectTreeBase::OnLButtonUp(const QPoint&) { mDrag.Release(); }

bool CObjectTreeBase::eventFilter(QObject* watched, QEvent* event) {
  if (watched != viewport()) return QTreeWidget::eventFilter(watched, event);
  // True swallows the event; otherwise the tree widget handles it as usual.
  if (DispatchViewportEvent(*this, event)) return true;
  return QTreeWidget::eventFilter(watched, event);
}

// -- CSimpleObjectTreeControl -------------------------------------------------

CSimpleObjectTreeControl::CSimpleObjectTreeControl(QWidget* parent) : CObjectTreeBase(parent) {
  mListMode = false;
  setHeaderHidden(true);
  setRootIsDecorated(true);
  connect(this, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* item) { OnItemExpanding(GetHandle(item)); });
}

CSimpleObjectTreeControl::~CSimpleObjectTreeControl() {
  // Clearing is done here as well as in the base destructor, because virtual calls made there no
  // longer reach this class's overrides.
  blockSignals(true);
  mRootObject = nullptr;
  ClearObjectList();
}

void CSimpleObjectTreeControl::SetRootObject(CPropertyObject* root) {
  // Setting the same root again leaves the items, their expansion and the selection as they are.
  if (root == GetRootObject()) return;
  StWindowUpdateLock lock(this);
  CObjectInterface::SetRootObject(root);
}

void CSimpleObjectTreeControl::SelectIndex(int32_t index, bool exclusive) {
  QTreeWidgetItem* node = GetItem(index);
  // An unknown handle or an already selected item changes nothing, even when exclusive is set.
  if (!node || node->isSelected()) return;
  if (!exclusive) {
    node->setSelected(true);
    return;
  }
  while (!selectedItems().isEmpty()) DeSelectIndex(GetHandle(selectedItems().first()));
  // With the old selection emptied, making the item current also selects it.
  setCurrentItem(node);
}

CObjectReference* CSimpleObjectTreeControl::CreateObjectReference(CPropertyObject*) {
  // OnItemExpanding casts to this type to sort on first expansion; another reference type would
  // make it do nothing.
  return new CObjectTreeDisplay(this);
}

int32_t CSimpleObjectTreeControl::CreateObjectListItemSelf(CObjectReference* reference, MString& name,
                                                           int32_t position) {
  return InsertObjectItem(reference, name, position);
}

int32_t CSimpleObjectTreeControl::GetObjectIndex(CPropertyObject* object) {
  if (topLevelItemCount() == 0) return 0;
  // The search starts at the first top-level item and covers that item and everything below it.
  return GetObjectIndex(GetHandle(topLevelItem(0)), object);
}

void CSimpleObjectTreeControl::SortItemSelf(CPropertyObject* object) {
  // Sorting uses CObjectTreeItem's comparison, so names are ordered without regard to case.
  if (QTreeWidgetItem* node = GetItem(GetObjectIndex(object))) node->sortChildren(0, Qt::AscendingOrder);
}

void CSimpleObjectTreeControl::OnItemExpanding(int32_t item) {
  if (auto* display = dynamic_cast<CObjectTreeDisplay*>(GetObjectReference(item))) display->Expand(this);
}

// -- CDirectTreeControl -------------------------------------------------------

CDirectTreeControl::CDirectTreeControl(QWidget* parent) : CSimpleObjectTreeControl(parent) {}

CObjectIterator* CDirectTreeControl::GetObjectIterator(CPropertyObject* object) {
  auto* list = dynamic_cast<CPropertyObjectList*>(GetDataList(object));
  // The caller owns the new iterator. A data list of another type, or none, gives null and so an
  // item without children.
  return list ? new CDirectObjectIterator(list) : nullptr;
}
