// CSimpleObjectListControl: the list view of objects. An icon list that is
// also an object view in list mode: one item per object of the root's data
// list, named by the object's name, renamed through the object, selected,
// with the object commands in its context menu, a drag of the selected
// objects, and pictures of the objects made by the items' displays.
// CDirectListControl makes the focused item's object the selected object.
#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>

#include <cstdint>
#include <map>

#include "Broadcaster.h"
#include "IconListControl.h"
#include "ObjectDragTracker.h"
#include "ObjectInterface.h"
#include "ViewColors.h"

struct SQimModule;

class CSimpleObjectListControl : public CIconListControl,
                                 public CObjectInterface,
                                 public LBroadcaster,
                                 public IObjectViewEvents {
 public:
  // The image list kinds.
  enum : int32_t { kImageNormal = 0, kImageSmall = 1, kImageState = 2 };

  explicit CSimpleObjectListControl(QWidget* parent = nullptr);
  ~CSimpleObjectListControl() override;

  // A new control whose window is a hidden child of the parent, 320 x 240.
  static CSimpleObjectListControl* CreateView(QWidget* parent);

  void SetBackgroundColor(Color_Brush index);
  Color_Brush GetBackgroundColor() const { return mBackground; }
  // Where SetImageId finds its bitmaps (the interface library's by default).
  void SetResourceModule(const SQimModule* module) { mModule = module; }
  const QList<QPixmap>& GetImages(int32_t kind) const;

  // -- hooks for derived lists -------------------------------------------------
  virtual void CreateColumns(CPropertyObject* root);
  virtual void AddViewCommands(CObjectMenu* menu);
  // Each kind is set once; a window builds that kind's image list from the
  // bitmap (black is transparent).
  virtual void SetImageId(int32_t resourceId, int32_t kind);
  virtual void CreateObjectListSubItem(CPropertyObject* object, int32_t index);
  virtual int32_t GetObjectImage(CPropertyObject* object);
  virtual void SortObject(CPropertyObject* object);
  // The object of the item under the point (viewport coordinates), or null.
  virtual CPropertyObject* GetHitObject(const QPoint& point);
  virtual void GetObjectBorderColor(CObjectInterfaceReference* reference, uint8_t& red, uint8_t& green,
                                    uint8_t& blue);

  // -- the icon list -----------------------------------------------------------
  // An item's display starts making its picture; the answer is the object's
  // own image.
  int32_t GetImageIndex(int32_t data) override;
  void View(int32_t kind) override;

  // -- the object view ---------------------------------------------------------
  void SetRootObject(CPropertyObject* root) override;
  void FirstSelection() override;
  void SelectIndex(int32_t index, bool exclusive) override;
  void DeSelectIndex(int32_t index) override;
  CPropertyObject* GetSingleSelectedObject() override;
  void ClearObjectListSelf() override;
  void ClearObjectListItem(int32_t index, bool remove, bool wasSelected) override;
  using CObjectInterface::ClearObjectListItem;
  int32_t CreateObjectListItemSelf(CObjectReference* reference, MString& name, int32_t position) override;
  CObjectReference* GetObjectReference(int32_t index) override;
  using CObjectInterface::GetObjectReference;
  int32_t GetObjectIndex(CPropertyObject* object) override;
  bool ValidIndex(int32_t index) override;
  void ChangeSelection() override;
  // The item shows the picture its display holds, or the object's image.
  void RefreshObjectReference(CObjectInterfaceReference* reference) override;
  void RefreshImage(CPropertyObject* object) override;
  void SetItemValueSelf(int32_t index, int32_t column, MString& text, int32_t value1,
                        intptr_t value2) override;
  CPropertyObject* GetMenuObject(void* window, const SMenuPoint& point) override;
  void TrackObjectMenu(CObjectMenu* menu, void* window, const SMenuPoint& point) override;

  // -- window events (the viewport's points) ----------------------------------
  // The end of a label edit: null text when cancelled. The item's text
  // changes only when the object's new name comes back.
  void OnEndLabelEdit(int32_t index, const QString* text);
  void OnContextMenu(const QPoint& screenPoint) override;
  void OnLButtonDown(const QPoint& point) override;
  void OnMouseMove(const QPoint& point, Qt::MouseButtons buttons) override;
  void OnLButtonUp(const QPoint& point) override;
  bool IsButtonPressed() const { return mDrag.IsPressed(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<QPixmap> mImages[3];
  Color_Brush mBackground = Color_Brush(20);
  Color_Brush mText = Color_Brush(24);
  int32_t mImageIds[3] = {0, 0, 0};
  QSize mSmallSize{16, 14};
  QSize mLargeSize{60, 40};
  CObjectDragTracker mDrag;
  const SQimModule* mModule = nullptr;
  // Item values are 32-bit handles of the items' references.
  std::map<int32_t, CObjectReference*> mReferences;
  int32_t mNextHandle = 1;
};

class CDirectListControl : public CSimpleObjectListControl {
 public:
  explicit CDirectListControl(QWidget* parent = nullptr);

  static CDirectListControl* CreateView(QWidget* parent);

  // The current item's object (null when none) becomes the selected object.
  void RefreshSelection();
  // The focus moved to the item (the reflected item change).
  void OnItemFocused(int32_t index);
  void OnSetFocus();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
