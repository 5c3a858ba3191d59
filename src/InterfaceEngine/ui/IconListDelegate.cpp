// The item drawing of icon lists.
#include "IconListDelegate.h"

#include <QPainter>

#include "IconListControl.h"

CIconListDelegate::CIconListDelegate(CIconListControl* control)
    : QStyledItemDelegate(control), mControl(control) {}

void CIconListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  if (index.column() != 0) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  painter->save();
  mControl->DrawListItem(painter, index.row(), option.rect);
  painter->restore();
}

QSize CIconListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (mControl->GetListStyle() == CIconListControl::kViewIcon) return QSize(76, 56);
  return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(20, 20));
}
