// CIconListControl: a list of items (text, value, picture) shown as icons,
// small icons, a list or a report with columns: one item model behind a
// list view (icon, small-icon and list kinds) and a tree view (report).
// Items can carry bitmap links (value to picture id); a control that
// supplies images answers each item's picture on request.
#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "LList.h"

class CBitmapLink;
class CImage;
class QListView;
class QPainter;
class QStackedLayout;
class QStandardItemModel;
class QTreeView;

class CIconListControl : public QWidget {
 public:
  // View kinds (style bits 0 to 1).
  enum : int32_t { kViewIcon = 0, kViewReport = 1, kViewSmallIcon = 2, kViewList = 3 };
  // The item's value and picture roles in the model (the picture as shown,
  // and the picture stored with the item).
  static constexpr int kDataRole = Qt::UserRole + 1;
  static constexpr int kImageRole = Qt::UserRole + 2;
  static constexpr int kStoredImageRole = Qt::UserRole + 3;

  explicit CIconListControl(QWidget* parent = nullptr);
  ~CIconListControl() override;

  // Items: text, value and picture index (-1: none); the index of the new
  // item (0-based), appended for an index beyond the last.
  int32_t InsertItem(int32_t index, const QString& text, int32_t data, int32_t image = -1);
  void DeleteAllItems();
  int32_t GetItemCount() const;
  int32_t GetItemData(int32_t index) const;
  QString GetItemText(int32_t index) const;
  // The stored value, text and picture index of an existing item.
  void SetItemData(int32_t index, int32_t data);
  void SetItemText(int32_t index, const QString& text);
  void SetItemImage(int32_t index, int32_t image);
  int32_t GetItemImage(int32_t index) const;
  bool DeleteItem(int32_t index);
  // Column headings of the report kind.
  void SetColumns(const QStringList& headings);
  // The picture lists of the icon kind (normal) and of the others (small).
  void SetImageList(const QList<QPixmap>& pictures, bool small);
  const QList<QPixmap>& GetImageList(bool small) const { return small ? mSmallImages : mNormalImages; }

  // Unselects every selected item, then selects the item.
  void Select(int32_t index);
  virtual void SelectItem(int32_t index);
  virtual void UnSelectItem(int32_t index);
  bool IsSelected(int32_t index) const;
  // The first selected item, or -1.
  int32_t GetCurSel() const;

  // Bitmap links (owned, 1-based list).
  void AddBitmapLink(CBitmapLink* link);
  void ClearBitmapList();
  int32_t GetBitmapLinkCount() const { return mBitmapLinks.GetCount(); }
  // The picture id of the first link of the value; -1 when none.
  int32_t GetBitmap(int32_t data) const { return FindBitmap(data); }
  int32_t FindBitmap(int32_t data) const;

  void SetSupplyImages(bool on) { mSupplyImages = on; }
  bool GetSupplyImages() const { return mSupplyImages; }
  // The picture of an item's value when images are supplied: 0 here.
  virtual int32_t GetImageIndex(int32_t data);
  virtual CImage* CreateBitmapFromObject(int32_t data);
  // The picture index an item shows: with supplied images GetImageIndex of
  // its value, or in the icon kind its link's picture when it has one;
  // otherwise the picture stored with the item.
  int32_t OnGetDisplayImage(int32_t index);

  virtual int32_t GetListStyle() const { return mViewKind; }
  int32_t GetViewStyle() const { return GetListStyle(); }
  virtual void View(int32_t kind);

  // Drawing of one item: white bounds, the picture at the icon rectangle's
  // top left and the text centred in the label rectangle.
  virtual void DrawListItem(QPainter* dc, int32_t index, const QRect& rect);
  virtual void DrawListItemIcon(QPainter* dc, int32_t index, const QRect& rect, int32_t image, uint32_t state,
                                int32_t data);
  void DrawListItemIcon(QPainter* dc, int32_t index, const QRect& rect);
  virtual void DrawListItemText(QPainter* dc, int32_t index, const QRect& rect, const QString& text,
                                uint32_t state, int32_t data);
  void DrawListItemText(QPainter* dc, int32_t index, const QRect& rect);
  // The state bits of an item (selected 1, focus 16).
  uint32_t GetItemState(int32_t index) const;

  QStandardItemModel* GetModel() const { return mModel; }
  QListView* GetListView() const { return mListView; }
  QTreeView* GetReportView() const { return mReportView; }

 private:
  QStandardItemModel* mModel = nullptr;
  QListView* mListView = nullptr;
  QTreeView* mReportView = nullptr;
  QStackedLayout* mStack = nullptr;
  QList<QPixmap> mNormalImages;
  QList<QPixmap> mSmallImages;
  LList mBitmapLinks;
  bool mSupplyImages = false;
  int32_t mViewKind = kViewIcon;
};
