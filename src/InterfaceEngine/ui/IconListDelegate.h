// CIconListDelegate: draws the items of an icon list through the control's
// own item drawing, in the sizes of its view kinds. Controls that handle
// more (label editing) derive from it.
#pragma once

#include <QStyledItemDelegate>

class CIconListControl;

class CIconListDelegate : public QStyledItemDelegate {
 public:
  explicit CIconListDelegate(CIconListControl* control);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  CIconListControl* GetControl() const { return mControl; }

 private:
  CIconListControl* mControl;
};
