// The tree views of objects. CObjectTreeBase is what the tree control and
// the tree list share: a Qt tree whose items are addressed by stable
// non-zero 32-bit handles (0: none, and the top level as a parent), each
// holding its item's reference; several selected items, in-place renaming
// through the object, repaints coalesced by a 250 ms timer, delayed
// expansion, the context menu and the drag of the selected items. The
// selection change is announced (235403) only from ChangeSelection, never
// from a click in the tree.
// CSimpleObjectTreeControl shows the root as the one top item with its
// whole subtree, sorting an item's children the first time it is
// expanded; CDirectTreeControl does so over plain property-object lists;
// CObjectTreeDisplay is the reference behind every item.
#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QTimer>
#include <QTreeWidget>

#include <cstdint>
#include <map>

#include "Broadcaster.h"
#include "ObjectDragTracker.h"
#include "ObjectInterface.h"
#include "ViewColors.h"

struct SQimModule;
class CSimpleObjectTreeControl;

// The timer id of the coalesced repaint, and its delay.
inline constexpr int32_t kTreeRefreshTimer = 927;
inline constexpr int32_t kTreeRefreshDelay = 250;

class CObjectTreeDisplay : public CObjectInterfaceReference {
 public:
  explicit CObjectTreeDisplay(CObjectInterface* view) : CObjectInterfaceReference(view) {}
  // Sorts the object's children in the tree the first time.
  void Expand(CSimpleObjectTreeControl* tree);
  void SetSorted(bool sorted) { mSorted = sorted; }
  bool IsSorted() const { return mSorted; }

 private:
  bool mSorted = false;
};

class CObjectTreeBase : public QTreeWidget,
                        public CObjectInterface,
                        public LBroadcaster,
                        public IObjectViewEvents {
 public:
  explicit CObjectTreeBase(QWidget* parent = nullptr);
  ~CObjectTreeBase() override;

  void SetBackgroundColor(Color_Brush index);
  Color_Brush GetBackgroundColor() const { return mBackground; }
  void SetResourceModule(const SQimModule* module) { mModule = module; }
  const QList<QPixmap>& GetImages() const { return mImages; }

  // -- items by handle -----------------------------------------------------------
  QTreeWidgetItem* GetItem(int32_t handle) const;
  int32_t GetHandle(const QTreeWidgetItem* item) const;
  int32_t GetParentItem(int32_t handle) const;
  std::vector<int32_t> GetChildItems(int32_t handle) const;  // 0: the top level
  std::vector<int32_t> GetSelectedItems() const;

  // -- hooks -------------------------------------------------------------------
  // Once; a window builds the 16 x 14 image list from the bitmap.
  virtual void SetImageId(int32_t resourceId);
  virtual int32_t GetObjectImage(CPropertyObject* object);
  virtual int32_t GetObjectIndex(int32_t item, CPropertyObject* object);
  using CObjectInterface::GetObjectIndex;
  virtual void AddViewCommands(CObjectMenu* menu);
  virtual void SortObject(CPropertyObject* object);
  // The object of the item under the point (viewport coordinates), or null.
  virtual CPropertyObject* GetHitObject(const QPoint& point);
  virtual bool CanSortItemBy(int32_t item, const char16_t* column);
  virtual bool SortItemBy(int32_t item, const char16_t* column);
  // Where the mouse pointer is, in viewport coordinates.
  virtual QPoint GetPointerPosition() const;
  // Grid lines between the items and columns.
  virtual bool GetGridStyle() const;
  // The text of an item's column that has none of its own.
  virtual QVariant OnGetDispInfo(int32_t item, int column);

  // -- operations ----------------------------------------------------------------
  // Expands the item later (after the current operation) when the pointer
  // is still over it.
  void DelayedExpand(int32_t item);
  void ExpandTo(int32_t item);
  bool CanSortBy(const char16_t* column);
  bool SortBy(const char16_t* column);

  // -- the object view ---------------------------------------------------------
  void DeSelectIndex(int32_t index) override;
  void ClearObjectListSelf() override;
  void ClearObjectListItem(int32_t index, bool remove, bool wasSelected) override;
  using CObjectInterface::ClearObjectListItem;
  void Sort() override;
  CObjectReference* GetObjectReference(int32_t index) override;
  using CObjectInterface::GetObjectReference;
  bool ValidIndex(int32_t index) override;
  void ChangeSelection() override;
  void RefreshImage(CPropertyObject* object) override;
  void SetItemValueSelf(int32_t index, int32_t column, MString& text, int32_t value1,
                        intptr_t value2) override;
  CPropertyObject* GetMenuObject(void* window, const SMenuPoint& point) override;
  void TrackObjectMenu(CObjectMenu* menu, void* window, const SMenuPoint& point) override;

  // -- window events -------------------------------------------------------------
  // The end of a label edit (null text: cancelled).
  void OnEndLabelEdit(int32_t item, const QString* text);
  // The timer's work: lays the items out again and repaints once.
  void OnRefreshTimer();
  bool IsRefreshPending() const { return mRefreshPending; }
  int32_t GetRefreshStartCount() const { return mRefreshStarts; }
  int32_t GetItemImage(int32_t item) const;
  const QTimer& GetRefreshTimer() const { return mRefreshTimer; }
  void OnContextMenu(const QPoint& screenPoint) override;
  void OnLButtonDown(const QPoint& point) override;
  void OnMouseMove(const QPoint& point, Qt::MouseButtons buttons) override;
  void OnLButtonUp(const QPoint& point) override;
  bool IsButtonPressed() const { return mDrag.IsPressed(); }

 protected:
  // Inserts an item for the reference under the parent (0: the top level)
  // and fills its subtree; an attached reference makes no item of its own.
  int32_t InsertObjectItem(CObjectReference* reference, MString& name, int32_t parent);
  // After an item was filled (the tree list fills its columns here).
  virtual void AfterInsertItem(CPropertyObject* object, int32_t item);
  // Starts the coalesced repaint unless one is pending.
  void RequestRefresh();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QList<QPixmap> mImages;
  Color_Brush mBackground = Color_Brush(20);
  Color_Brush mText = Color_Brush(24);
  int32_t mImageId = 0;

 private:
  void OnLabelRefresh(int32_t item);
  void OnDelayedExpand(int32_t item);
  void ApplyImage(QTreeWidgetItem* item, int32_t image);

  QTimer mRefreshTimer;
  bool mRefreshPending = false;
  int32_t mRefreshStarts = 0;
  CObjectDragTracker mDrag;
  const SQimModule* mModule = nullptr;
  std::map<int32_t, QTreeWidgetItem*> mItems;
  int32_t mNextHandle = 1;
};

class CSimpleObjectTreeControl : public CObjectTreeBase {
 public:
  explicit CSimpleObjectTreeControl(QWidget* parent = nullptr);
  ~CSimpleObjectTreeControl() override;

  void SetRootObject(CPropertyObject* root) override;
  // Nothing for an invalid item or one selected already.
  void SelectIndex(int32_t index, bool exclusive) override;
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  int32_t CreateObjectListItemSelf(CObjectReference* reference, MString& name, int32_t position) override;
  // Searches the whole tree from the top item.
  int32_t GetObjectIndex(CPropertyObject* object) override;
  using CObjectTreeBase::GetObjectIndex;
  void SortItemSelf(CPropertyObject* object) override;

  // The item is being expanded: its children are sorted the first time.
  void OnItemExpanding(int32_t item);
};

class CDirectTreeControl : public CSimpleObjectTreeControl {
 public:
  explicit CDirectTreeControl(QWidget* parent = nullptr);
  // A plain iterator over the object's data list (a property-object list).
  CObjectIterator* GetObjectIterator(CPropertyObject* object) override;
};
