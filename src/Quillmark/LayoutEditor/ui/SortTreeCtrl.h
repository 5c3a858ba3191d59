// The trees of the sort editor and the dual-layer editors.
//
// CSortTreeCtrl: the look and drag handling both share. Every item shows
// a state image (14 pixels: none, or the layer-break mark on the marked
// item) beside its item image (16 pixels), with its own image while not
// selected and its selected image while selected; the images are this
// program's own drawings (strips 10252 and 10253). An item is reordered by
// dragging it with the left button onto a sibling: while dragging, a
// picture of the item follows the cursor 16 pixels right of and below it,
// and a horizontal insertion line marks the target's top edge − 1 (cursor
// on its upper half) or its bottom edge − 1 (lower half). A drop on
// another item of the same parent moves the item with its subtree before
// or after it, after the deriving tree moved its model; anything else
// just ends the drag.
//
// CSortTreeView: the project's menus and titles (video manager, title
// sets, their menu and title domains, tracks, scenes); each item holds a
// counted reference to its project object. Only tracks are dragged, and a
// drop moves the track in its domain's track list at once.
//
// CDualFilesTreeView: the input file list's folders and files, filled by
// the whole-list parse through the parser's hooks, each item owning its
// entry; it is the tree the list is written back from.
//
// Threads: the user-interface (engine) thread.
#pragma once

#include <QPoint>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "FileListParser.h"
#include "MString.h"
#include "PropertyObject.h"

class QLabel;
class ooObj;
class CZuzDatabaseBase;

class CSortTreeCtrl : public QTreeWidget {
 public:
  // Images of strip 10252.
  enum : int32_t { kImageItem = 0, kImageSelected = 1, kImageFile = 2 };
  static constexpr int32_t kItemImageWidth = 16;
  static constexpr int32_t kStateImageWidth = 14;

  explicit CSortTreeCtrl(QWidget* parent = nullptr);
  ~CSortTreeCtrl() override;

  // The item's images (its own and its selected one) and its mark (state
  // image 1, or none).
  void SetImages(QTreeWidgetItem* item, int32_t image, int32_t selectedImage);
  void SetMarked(QTreeWidgetItem* item, bool marked);
  static bool HasMark(const QTreeWidgetItem* item);
  // The picture of one image of strip 10252 or 10253.
  static QPixmap ItemImage(int32_t image);
  static QPixmap StateImage(int32_t image);

  // The drag, as the mouse runs it (viewport coordinates): false when the
  // item may not be dragged.
  bool BeginDrag(QTreeWidgetItem* item, const QPoint& at);
  // The item under the point when a drop there is allowed; the insertion
  // line follows.
  QTreeWidgetItem* DragTo(const QPoint& at);
  // True when the item was moved.
  bool DropAt(const QPoint& at);
  void EndDrag();
  bool IsDragging() const { return mDragging; }
  QTreeWidgetItem* GetDragItem() const { return mDragItem; }
  // The insertion line's height in the viewport; -1 when none is drawn.
  int32_t GetInsertionLine() const { return mLineY; }
  // The centre of an item's upper or lower half, in the viewport.
  QPoint PointIn(QTreeWidgetItem* item, bool lowerHalf) const;

  // Called after every move the tree made.
  std::function<void()> onMoved;

 protected:
  virtual bool CanDrag(QTreeWidgetItem* item) const;
  // The model's move of the dragged item before the target (after it on
  // the lower half); false refuses the drop.
  virtual bool MoveModel(QTreeWidgetItem* dragged, QTreeWidgetItem* target, bool lowerHalf) = 0;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void UpdateIcon(QTreeWidgetItem* item);
  // The item that a drop at the point goes onto; null when none may.
  QTreeWidgetItem* DropTarget(const QPoint& at) const;
  bool LowerHalf(QTreeWidgetItem* item, const QPoint& at) const;
  void SetLine(int32_t y);

  bool mDragging = false;
  QTreeWidgetItem* mDragItem = nullptr;
  QLabel* mDragImage = nullptr;
  int32_t mLineY = -1;
  QTreeWidgetItem* mPressItem = nullptr;
  QPoint mPressPoint;
};

class CSortTreeView : public CSortTreeCtrl {
 public:
  enum ItemKind : int32_t { kVideoManager, kTitleSet, kMenuDomain, kTitleDomain, kTrack, kScene };

  explicit CSortTreeView(QWidget* parent = nullptr);
  ~CSortTreeView() override;

  // The tree of the project, in disc order, with sizes in the labels;
  // the sum of every track's size.
  double Fill(CZuzDatabaseBase* database);

  static ItemKind KindOf(const QTreeWidgetItem* item);
  static ooObj* ObjectOf(const QTreeWidgetItem* item);
  // The item of the object (depth first); null when none.
  QTreeWidgetItem* FindItem(const ooObj* object) const;
  // A scene's domain kind (1, 2 or 4) and video space, from its track's
  // parent; false for other items.
  static bool SceneDomain(const QTreeWidgetItem* scene, int32_t& domainKind, ooObj*& videoSpace);

 protected:
  bool CanDrag(QTreeWidgetItem* item) const override;
  bool MoveModel(QTreeWidgetItem* dragged, QTreeWidgetItem* target, bool lowerHalf) override;
};

class CDualFilesTreeView : public CSortTreeCtrl, public CFileListParser, public IFileListTree {
 public:
  explicit CDualFilesTreeView(const MString& listPath, QWidget* parent = nullptr);
  ~CDualFilesTreeView() override;

  // The whole-list parse into the tree (a list that cannot be opened
  // throws CFileListException); the item of the `b` line is marked.
  void Fill();
  static FileListItem* EntryOfItem(const QTreeWidgetItem* item);
  static bool IsFolder(const QTreeWidgetItem* item);
  // The marked item; null when none.
  QTreeWidgetItem* MarkedItem() const;
  // The PC-file figures from the tree.
  SFigures Figures() const { return FiguresOf(*this); }

  // IFileListTree
  Item FirstRoot() const override;
  Item FirstChild(Item item) const override;
  Item NextSibling(Item item) const override;
  const FileListItem& EntryOf(Item item) const override;
  bool IsMarked(Item item) const override;

 protected:
  TreeItem FindParentFrom(const MString& folderDiscPath, TreeItem current) override;
  TreeItem FindParent(const MString& folderDiscPath, TreeItem start) override;
  TreeItem AddDirectory(std::unique_ptr<FileListItem> entry, TreeItem parent) override;
  TreeItem AddFile(std::unique_ptr<FileListItem> entry, TreeItem parent) override;
  bool MoveModel(QTreeWidgetItem* dragged, QTreeWidgetItem* target, bool lowerHalf) override;

 private:
  TreeItem AddEntry(std::unique_ptr<FileListItem> entry, TreeItem parent, int32_t image,
                    int32_t selectedImage);
};
