// CIconListControl: the item model, the two views and the item drawing.
#include "IconListControl.h"

#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "BitmapLink.h"
#include "ButtonLogic.h"
#include "IconListDelegate.h"
#include "ViewUtils.h"

namespace {

// Pictures are answered by the control.
class CIconListModel : public QStandardItemModel {
 public:
  CIconListModel(CIconListControl* control) : QStandardItemModel(control), mControl(control) {}

  QVariant data(const QModelIndex& index, int role) const override {
    if (index.isValid() && index.column() == 0 && role == CIconListControl::kImageRole)
      return mControl->OnGetDisplayImage(index.row());
    return QStandardItemModel::data(index, role);
  }

 private:
  CIconListControl* mControl;
};

}  // namespace

CIconListControl::CIconListControl(QWidget* parent)
    : QWidget(parent), mModel(new CIconListModel(this)), mBitmapLinks(sizeof(CBitmapLink*), 0) {
  mListView = new QListView(this);
  mReportView = new QTreeView(this);
  mListView->setModel(mModel);
  mReportView->setModel(mModel);
  mReportView->setSelectionModel(mListView->selectionModel());
  mReportView->setRootIsDecorated(false);
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(mListView), static_cast<QAbstractItemView*>(mReportView)}) {
    view->setItemDelegate(new CIconListDelegate(this));
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  }
  mStack = new QStackedLayout(this);
  mStack->setContentsMargins(0, 0, 0, 0);
  mStack->addWidget(mListView);
  mStack->addWidget(mReportView);
  View(kViewIcon);
}

CIconListControl::~CIconListControl() { ClearBitmapList(); }

int32_t CIconListControl::InsertItem(int32_t index, const QString& text, int32_t data, int32_t image) {
  if (index < 0 || index > mModel->rowCount()) index = mModel->rowCount();
  auto* item = new QStandardItem(text);
  item->setData(data, kDataRole);
  item->setData(image, kStoredImageRole);
  item->setEditable(false);
  mModel->insertRow(index, item);
  return index;
}

void CIconListControl::DeleteAllItems() { mModel->removeRows(0, mModel->rowCount()); }

int32_t CIconListControl::GetItemCount() const { return mModel->rowCount(); }

int32_t CIconListControl::GetItemData(int32_t index) const {
  return mModel->index(index, 0).data(kDataRole).toInt();
}

QString CIconListControl::GetItemText(int32_t index) const {
  return mModel->index(index, 0).data(Qt::DisplayRole).toString();
}

void CIconListControl::SetItemData(int32_t index, int32_t data) {
  if (QStandardItem* item = mModel->item(index)) item->setData(data, kDataRole);
}

void CIconListControl::SetItemText(int32_t index, const QString& text) {
  if (QStandardItem* item = mModel->item(index)) item->setText(text);
}

void CIconListControl::SetItemImage(int32_t index, int32_t image) {
  if (QStandardItem* item = mModel->item(index)) item->setData(image, kStoredImageRole);
}

int32_t CIconListControl::GetItemImage(int32_t index) const {
  QStandardItem* item = mModel->item(index);
  return item ? item->data(kStoredImageRole).toInt() : -1;
}

bool CIconListControl::DeleteItem(int32_t index) {
  if (index < 0 || index >= mModel->rowCount()) return false;
  return mModel->removeRow(index);
}

void CIconListControl::SetColumns(const QStringList& headings) {
  mModel->setColumnCount(int(headings.size()));
  mModel->setHorizontalHeaderLabels(headings);
}

void CIconListControl::SetImageList(const QList<QPixmap>& pictures, bool small) {
  (small ? mSmallImages : mNormalImages) = pictures;
  mListView->viewport()->update();
  mReportView->viewport()->update();
}

void CIconListControl::Select(int32_t index) {
  for (int32_t i = 0; i < GetItemCount(); ++i)
    if (IsSelected(i)) UnSelectItem(i);
  SelectItem(index);
}

void CIconListControl::SelectItem(int32_t index) {
  const QModelIndex item = mModel->index(index, 0);
  if (item.isValid())
    mListView->selectionModel()->select(item, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void CIconListControl::UnSelectItem(int32_t index) {
  const QModelIndex item = mModel->index(index, 0);
  if (item.isValid())
    mListView->selectionModel()->select(item, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

bool CIconListControl::IsSelected(int32_t index) const {
  const QModelIndex item = mModel->index(index, 0);
  return item.isValid() && mListView->selectionModel()->isSelected(item);
}

int32_t CIconListControl::GetCurSel() const {
  for (int32_t i = 0; i < GetItemCount(); ++i)
    if (IsSelected(i)) return i;
  return -1;
}

void CIconListControl::AddBitmapLink(CBitmapLink* link) {
  if (link) mBitmapLinks.InsertItemsAt(1, mBitmapLinks.GetCount() + 1, &link);
}

void CIconListControl::ClearBitmapList() {
  for (int32_t i = 1; i <= mBitmapLinks.GetCount(); ++i) {
    CBitmapLink* link = nullptr;
    mBitmapLinks.FetchItemAt(i, &link);
    delete link;
  }
  mBitmapLinks.RemoveItemsAt(mBitmapLinks.GetCount(), 1);
}

int32_t CIconListControl::FindBitmap(int32_t data) const {
  auto& links = const_cast<LList&>(mBitmapLinks);
  for (int32_t i = 1; i <= links.GetCount(); ++i) {
    CBitmapLink* link = nullptr;
    links.FetchItemAt(i, &link);
    if (link && link->GetData() == data) return link->GetBitmap();
  }
  return -1;
}

int32_t CIconListControl::GetImageIndex(int32_t) { return 0; }

CImage* CIconListControl::CreateBitmapFromObject(int32_t) { return nullptr; }

int32_t CIconListControl::OnGetDisplayImage(int32_t index) {
  const QModelIndex item = mModel->index(index, 0);
  if (!item.isValid()) return -1;
  if (!mSupplyImages) return mModel->QStandardItemModel::data(item, kStoredImageRole).toInt();
  const int32_t data = GetItemData(index);
  int32_t image = GetImageIndex(data);
  if (GetListStyle() == kViewIcon) {
    const int32_t linked = GetBitmap(data);
    if (linked != -1) image = linked;
  }
  return image;
}

void CIconListControl::View(int32_t kind) {
  mViewKind = kind & 3;
  switch (mViewKind) {
    case kViewIcon:
      mListView->setViewMode(QListView::IconMode);
      mListView->setIconSize(QSize(32, 32));
      break;
    case kViewSmallIcon:
      mListView->setViewMode(QListView::IconMode);
      mListView->setIconSize(QSize(16, 16));
      break;
    case kViewList:
      mListView->setViewMode(QListView::ListMode);
      mListView->setFlow(QListView::TopToBottom);
      mListView->setWrapping(true);
      break;
    default:
      break;
  }
  mListView->setResizeMode(QListView::Adjust);
  mStack->setCurrentWidget(mViewKind == kViewReport ? static_cast<QWidget*>(mReportView) : mListView);
  mListView->doItemsLayout();
}

uint32_t CIconListControl::GetItemState(int32_t index) const {
  uint32_t state = IsSelected(index) ? uint32_t(kItemSelected) : 0u;
  if (mListView->selectionModel()->currentIndex().row() == index) state |= kItemFocus;
  return state;
}

void CIconListControl::DrawListItem(QPainter* dc, int32_t index, const QRect& rect) {
  dc->fillRect(rect, *UViewUtils::PickBrush(kColorWhite));
  const int32_t size = GetListStyle() == kViewIcon ? 32 : 16;
  QRect icon, label;
  if (GetListStyle() == kViewIcon) {
    icon = QRect(rect.left() + (rect.width() - size) / 2, rect.top() + 2, size, size);
    label = QRect(rect.left(), icon.bottom() + 3, rect.width(), rect.bottom() - icon.bottom() - 2);
  } else {
    icon = QRect(rect.left() + 2, rect.top() + (rect.height() - size) / 2, size, size);
    label = QRect(icon.right() + 3, rect.top(), rect.right() - icon.right() - 2, rect.height());
  }
  DrawListItemIcon(dc, index, icon);
  DrawListItemText(dc, index, label);
}

void CIconListControl::DrawListItemIcon(QPainter* dc, int32_t index, const QRect& rect) {
  DrawListItemIcon(dc, index, rect, OnGetDisplayImage(index), GetItemState(index), GetItemData(index));
}

void CIconListControl::DrawListItemIcon(QPainter* dc, int32_t, const QRect& rect, int32_t image,
                                        uint32_t state, int32_t) {
  const QList<QPixmap>& pictures = GetListStyle() == kViewIcon ? mNormalImages : mSmallImages;
  if (image < 0 || image >= pictures.size()) {
    UViewUtils::FillRect(dc, rect, kDrawRaised, kColorLightGrey, kColorNone);
    return;
  }
  dc->drawPixmap(rect.topLeft(), pictures[image]);
  if (state & kItemSelected)
    dc->fillRect(QRect(rect.topLeft(), pictures[image].size()), QColor(0, 0, 128, 96));
}

void CIconListControl::DrawListItemText(QPainter* dc, int32_t index, const QRect& rect) {
  DrawListItemText(dc, index, rect, GetItemText(index).left(1023), GetItemState(index), GetItemData(index));
}

void CIconListControl::DrawListItemText(QPainter* dc, int32_t, const QRect& rect, const QString& text,
                                        uint32_t state, int32_t) {
  if (state & kItemSelected) {
    UViewUtils::FrameRect(dc, rect, kColorMiddleGrey);
    dc->fillRect(rect.adjusted(1, 1, -1, -1), *UViewUtils::PickBrush(Color_Brush(52)));
  } else if (state & kItemFocus) {
    UViewUtils::FrameRect(dc, rect, kColorMiddleGrey);
  }
  dc->setFont(*UViewUtils::GetFont());
  dc->setPen(*UViewUtils::PickPen(kColorBlack));
  dc->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
}
