// CObjectInterface: the window-less half of every object view (lists,
// trees, tab strips, combo boxes, icon graphs). It holds a root object and
// one item (a CObjectInterfaceReference) per object shown, fills the items
// through the object access with a loading task, keeps them in step with
// the data model as the items pass on their notifications, keeps the
// selected object, adds and removes objects with a confirmation and builds
// the context menu. Concrete views supply the index primitives.
// CDirectObjectInterface keeps its items in a list (1-based positions).
// CObjectInterfaceThread is the loading task; CObjectInterfaceReferenceThread
// runs an item's background work on a worker thread.
#pragma once

#include <cstdint>
#include <mutex>

#include "CommandIds.h"
#include "LList.h"
#include "MString.h"
#include "ObjectAccess.h"
#include "ObjectMenu.h"
#include "ObjectReference.h"
#include "PropertyObject.h"
#include "QuillmarkThread.h"

class ooObjectCommandsHandler;

// The property id of an element's name (the name column).
inline constexpr uint32_t kPropertyElementName = 0xB4C015D6;
// The message object views broadcast when their selection changed; the
// parameter is the view.
inline constexpr int32_t kMessageObjectSelectionChanged = 235403;
// The task type of the loading task.
inline constexpr int32_t kObjectInterfaceTaskType = 9070;
class CObjectInterface : public CObjectInterfaceReference {
 public:
  CObjectInterface();
  // Detaches from the loading tasks, deletes every item's reference, the
  // owned access and the menu.
  ~CObjectInterface() override;

  // -- from the item ---------------------------------------------------------
  bool CollectThreadInfo(CQuillmarkThread* task) override;

  // -- the view's operations ---------------------------------------------------
  virtual void ClearThreadList();
  virtual void SetRootObject(CPropertyObject* root);
  virtual void FirstSelection();
  virtual void SelectIndex(int32_t index, bool exclusive);
  virtual void DeSelectIndex(int32_t index);
  virtual int32_t SetSelectedObject(CPropertyObject* object);
  virtual CPropertyObject* GetSingleSelectedObject();
  virtual void DeSelect(CPropertyObject* object);
  virtual CPropertyObject* GetDataList(CPropertyObject* object);
  virtual void ClearObjectListSelf();
  virtual void ClearObjectListItem(CPropertyObject* object, bool remove, bool passSelection);
  virtual void ClearObjectListItem(int32_t index, bool remove, bool wasSelected);
  virtual void PopulateObjectList();
  virtual void Sort();
  virtual void SortAll(CPropertyObject* object);
  virtual CObjectIterator* GetObjectIterator(CPropertyObject* object);
  virtual void CreateObjectListItem(CPropertyObject* object, int32_t position);
  virtual CObjectReference* CreateObjectReference(CPropertyObject* object);
  virtual void InitObjectReference(CObjectReference* reference);
  virtual int32_t CreateObjectListItemSelf(CObjectReference* reference, MString& name, int32_t position);
  virtual CObjectReference* GetObjectReference(int32_t index);
  virtual MString GetObjectName(CPropertyObject* object);
  virtual bool CanModifyName(CPropertyObject* object);
  virtual void SetObjectName(CPropertyObject* object, const char16_t* name);
  virtual int32_t GetObjectIndex(CPropertyObject* object);
  virtual bool ValidIndex(int32_t index);
  virtual CPropertyObject* GetObjectW(int32_t index);
  virtual void ChangeSelection();
  virtual void Refresh();
  virtual void RefreshObjectReference(CObjectInterfaceReference* reference);
  virtual bool AddChildToParent(CPropertyObject* parent, CPropertyObject* child);
  virtual bool RemoveChildFromParent(CPropertyObject* parent, CPropertyObject* child);
  virtual void AddListItem(CPropertyObject* list, CPropertyObject* item);
  virtual bool IsList(CPropertyObject* object);
  virtual void RemoveListItem(CPropertyObject* list, CPropertyObject* item);
  virtual void SortItem(CPropertyObject* object);
  virtual void SortItemSelf(CPropertyObject* object);
  virtual MString GetObjectText(CPropertyObject* object, uint32_t id);
  virtual void SetObjectText(CPropertyObject* object, uint32_t id, const char16_t* text);
  virtual bool SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1, intptr_t value2);
  virtual void RefreshImage(CPropertyObject* object);
  virtual int32_t GetSubItemIndex(uint32_t id);
  virtual void SetItemValueSelf(int32_t index, int32_t column, MString& text, int32_t value1,
                                intptr_t value2);
  // The context menu over the view's window (opaque here) at a screen
  // point: the edit items, then the commands of the object under the menu.
  virtual void RunObjectMenu(void* window, const SMenuPoint& point, ooObjectCommandsHandler* handler);
  virtual CPropertyObject* GetMenuObject(void* window, const SMenuPoint& point);
  virtual void FillViewMenuItems(CObjectMenu* menu);
  virtual void FillObjectMenuItems(CObjectMenu* menu, CPropertyObject* object,
                                   ooObjectCommandsHandler* handler);
  // Shows the menu tracking the right button, with the window's top-level
  // frame receiving the chosen command. The window layer fills this in;
  // the base shows nothing.
  virtual void TrackObjectMenu(CObjectMenu* menu, void* window, const SMenuPoint& point);

  // -- non-virtual -------------------------------------------------------------
  CObjectAccess* GetObjectAccess() const { return mAccess; }
  // Installs an access when none is set; the caller keeps it.
  void SetObjectAccess(CObjectAccess* access);
  void SetForceSelect(bool on) { mForceSelect = on; }
  bool GetForceSelect() const { return mForceSelect; }
  bool GetLiveFeedback() const { return mLiveFeedback; }
  CPropertyObject* GetRootObject() const { return mRootObject; }
  CPropertyObject* GetSelectedObject() const { return mSelectedObject; }
  bool GetListMode() const { return mListMode; }
  CPropertyObject* GetListParent(CPropertyObject* list);
  void ClearObjectList();
  CObjectReference* GetObjectReference(CPropertyObject* object);
  void AddObject(CPropertyObject* object);
  void RemoveObject(CPropertyObject* object);
  void RemoveSelectedObject();
  CPropertyObject* GetParentObject(CPropertyObject* object);
  bool ValidateRemove(CPropertyObject* object);
  CObjectMenu* GetContextMenu() const { return mMenu; }
  int32_t GetLoadingTaskCount() const { return mLoadingTasks.GetCount(); }

  using CObjectInterfaceReference::GetDataList;
  using CObjectInterfaceReference::GetObjectW;

 protected:
  // Reports the missing access.
  static void AccessError();

  CObjectAccess* mAccess = nullptr;
  bool mOwnsAccess = true;
  CPropertyObjectHolder mRootObject;
  CPropertyObjectHolder mSelectedObject;
  bool mListMode = true;
  bool mForceSelect = true;
  bool mLiveFeedback = true;
  bool mSettingRoot = false;
  bool mSorting = false;
  LList mLoadingTasks;  // of CQuillmarkThread*, not owned
  CObjectMenu* mMenu = nullptr;
};

// A view without a window: its items are a list of references (positions
// from 1, owned).
class CDirectObjectInterface : public CObjectInterface {
 public:
  CDirectObjectInterface();
  ~CDirectObjectInterface() override;

  void SetRootObject(CPropertyObject* root) override;
  int32_t SetSelectedObject(CPropertyObject* object) override;
  void ClearObjectListSelf() override;
  void ClearObjectListItem(int32_t index, bool remove, bool wasSelected) override;
  using CObjectInterface::ClearObjectListItem;
  CObjectReference* CreateObjectReference(CPropertyObject* object) override;
  int32_t CreateObjectListItemSelf(CObjectReference* reference, MString& name, int32_t position) override;
  CObjectReference* GetObjectReference(int32_t index) override;
  using CObjectInterface::GetObjectReference;
  int32_t GetObjectIndex(CPropertyObject* object) override;
  bool ValidIndex(int32_t index) override;
  void SetItemValueSelf(int32_t index, int32_t column, MString& text, int32_t value1,
                        intptr_t value2) override;

  int32_t GetItemCount() const { return mItems.GetCount(); }

 private:
  LList mItems;  // of CObjectReference*, owned; null for a cleared item
};

// Fills a view from an object's list: inline, single-run, invisible.
class CObjectInterfaceThread : public CQuillmarkThread {
 public:
  CObjectInterfaceThread(CObjectInterface* view, CPropertyObject* object, int32_t position);

  void RunSelf() override;
  // Null stops the loading before the next object.
  virtual void SetObjectInterface(CObjectInterface* view) { mView = view; }
  CObjectInterface* GetObjectInterface() const { return mView; }

 private:
  CObjectInterface* mView;  // not owned
  CPropertyObjectHolder mObject;
  int32_t mPosition;
};

// Runs an item's RunFromThread on a worker thread, single-run and
// invisible; the item hears the task's messages. The item is never replaced
// or cleared while its work runs.
//
// The task's end (58900) reaches the item, and through it the view, on the
// user-interface thread, where items and views live and die: the end of a
// worker is carried there by the task dispatcher. Without a dispatcher it
// would be told on the worker, to an item or a view that the
// user-interface thread may be destroying at that moment; so the work then
// runs inline instead.
class CObjectInterfaceReferenceThread : public CQuillmarkThread {
 public:
  explicit CObjectInterfaceReferenceThread(CObjectInterfaceReference* item);

  // Without a task dispatcher the work runs inline (see above).
  bool PrePlay() override;
  void RunSelf() override;
  // Under the lock: the item is replaced (and listens instead of the old
  // one); a null item aborts a task that has not started.
  void SetObjectRef(CObjectInterfaceReference* item);
  CObjectInterfaceReference* GetObjectRef();

 protected:
  std::mutex mLock;

 private:
  CObjectInterfaceReference* mItem;  // not owned
};
