// The object views' common logic, the window-less view and the two tasks.
#include "ObjectInterface.h"

#include "CommandIds.h"
#include "IdleProcess.h"
#include "MessageAction.h"
#include "ObjectCommands.h"
#include "ObjectViewSteps.h"
#include "ScopeLocks.h"
#include "ThreadDispatcher.h"

// -- CObjectInterface ---------------------------------------------------------

CObjectInterface::CObjectInterface() : CObjectInterfaceReference(nullptr) {}

// The order matters: the tasks are detached while mLoadingTasks still exists, and the access goes
// last, after the items that may read through it.
CObjectInterface::~CObjectInterface() {
  // The loading tasks and the items go while this part still answers.
  CObjectInterface::ClearThreadList();
  // Virtual calls from here no longer reach a derived class, so this runs the empty base
  // ClearObjectListSelf. A view that owns items has to clear them in its own destructor, as
  // CDirectObjectInterface does.
  ClearObjectList();
  // SetObjectAccess clears mOwnsAccess, so a borrowed access is left to its owner.
  if (mOwnsAccess) delete mAccess;
  mAccess = nullptr;
  delete mMenu;
}

void CObjectInterface::AccessError() { CMessageAction::Error(nullptr, u"Internal Error: Object Access"); }

void CObjectInterface::SetObjectAccess(CObjectAccess* access) {
  // The first access stays for the life of the view; later calls and null are ignored.
  if (mAccess || !access) return;
  mAccess = access;
  mOwnsAccess = false;
}

CPropertyObject* CObjectInterface::GetListParent(CPropertyObject* list) {
  if (!mAccess) {
    AccessError();
    // Without an access the list stands in for its own parent.
    return list;
  }
  return mAccess->GetListParent(this, list);
}

// The selection is dropped before the items go and without ChangeSelection, so callers that need
// listeners told must do that themselves, as FirstSelection does on its paths without a valid
// index.
void CObjectInterface::ClearObjectList() {
  mSelectedObject = nullptr;
  ClearObjectListSelf();
}

CObjectReference* CObjectInterface::GetObjectReference(CPropertyObject* object) {
  const int32_t index = GetObjectIndex(object);
  return ValidIndex(index) ? GetObjectReference(index) : nullptr;
}

// -- loading tasks ------------------------------------------------------------

bool CObjectInterface::CollectThreadInfo(CQuillmarkThread* task) {
  // Only loading tasks are kept in mLoadingTasks; the other kinds belong to the item part.
  if (dynamic_cast<CObjectInterfaceThread*>(task)) {
    mLoadingTasks.Remove(&task);
    return true;
  }
  return CObjectInterfaceReference::CollectThreadInfo(task);
}

// Cuts the view loose from tasks that may still be running. The tasks are not deleted, as the list
// does not own them.
void CObjectInterface::ClearThreadList() {
  CQuillmarkThread* task = nullptr;
  // Going from the last entry down keeps the remaining positions right: with three entries it
  // visits 3, 2, 1, and removing 3 does not move 2 or 1.
  for (int32_t i = mLoadingTasks.GetCount(); i >= 1; --i) {
    if (!mLoadingTasks.FetchItemAt(i, &task)) continue;
    task->RemoveListener(this);
    // RunSelf tests its view before each object, so the null ends a loading loop that is under
    // way.
    if (auto* loading = dynamic_cast<CObjectInterfaceThread*>(task)) loading->SetObjectInterface(nullptr);
    mLoadingTasks.RemoveItemsAt(1, i);
  }
}

// -- root and filling ---------------------------------------------------------

void CObjectInterface::SetRootObject(CPropertyObject* root) {
  if (root == GetRootObject()) return;
  // While this is set SortItem does nothing, so the new items are sorted once at the end instead
  // of on each addition.
  mSettingRoot = true;
  // The tasks go before the items; otherwise one still loading the old root could add to the list
  // just cleared.
  ClearThreadList();
  ClearObjectList();
  mRootObject = root;
  PopulateObjectList();
  FirstSelection();
  mSettingRoot = false;
  // This has to follow the reset of mSettingRoot, or SortItem would skip every object.
  Sort();
}

void CObjectInterface::PopulateObjectList() {
  CPropertyObject* root = mRootObject;
  // Outside list mode the root itself is the one item created here, at position 0. In list mode
  // the root is not shown, only the objects in its list.
  if (!mListMode) {
    CreateObjectListItem(root, 0);
    return;
  }
  auto* task = new CObjectInterfaceThread(this, root, 0);
  // Listening and the entry in mLoadingTasks both come before Execute, so that ClearThreadList can
  // find and detach the task if it is called during the loading.
  task->AddListener(this);
  CQuillmarkThread* entry = task;
  mLoadingTasks.InsertItemsAt(1, mLoadingTasks.GetCount() + 1, &entry);
  task->Execute();  // inline: the view is filled when it returns
  // The task is gone by now. Its clean-up report, which takes it off the
  // list, misses a view that does not listen at the moment (a designer
  // setting its time quietly): the entry goes here in any case.
  mLoadingTasks.Remove(&entry);
}

// Picks the first object of the root's list in list mode, otherwise the root itself. When the
// candidate has no item, the selection becomes null and ChangeSelection is still called.
void CObjectInterface::FirstSelection() {
  CPropertyObject* root = mRootObject;
  if (mListMode && root) {
    CObjectIterator* iterator = GetObjectIterator(root);
    if (!iterator) return;
    CPropertyObject* first = iterator->CurrentObject();
    delete iterator;
    const int32_t index = GetObjectIndex(first);
    if (ValidIndex(index)) {
      // Unlike the branch for the root below, this leaves mSelectedObject alone and relies on
      // SelectIndex alone.
      SelectIndex(index, false);
    } else {
      mSelectedObject = nullptr;
      ChangeSelection();
    }
    return;
  }
  const int32_t index = GetObjectIndex(root);
  if (root && ValidIndex(index)) {
    mSelectedObject = root;
    SelectIndex(index, false);
  } else {
    mSelectedObject = nullptr;
    ChangeSelection();
  }
}

void CObjectInterface::SelectIndex(int32_t, bool) {}
void CObjectInterface::DeSelectIndex(int32_t) {}

// An object without an item leaves the old selection in place, and the one already selected causes
// no second ChangeSelection. The index is returned in either case, so callers test it with
// ValidIndex.
int32_t CObjectInterface::SetSelectedObject(CPropertyObject* object) {
  const int32_t index = GetObjectIndex(object);
  if (object != GetSelectedObject() && ValidIndex(index)) {
    SelectIndex(index, false);
    // Set before ChangeSelection, so that an override reading GetSelectedObject gets the new
    // object.
    mSelectedObject = object;
    ChangeSelection();
  }
  return index;
}

CPropertyObject* CObjectInterface::GetSingleSelectedObject() { return mSelectedObject; }

void CObjectInterface::DeSelect(CPropertyObject* object) {
  const int32_t index = GetObjectIndex(object);
  if (!ValidIndex(index)) return;
  DeSelectIndex(index);
  // Other objects only lose their mark in the view; the selection changes only when its own object
  // is deselected.
  if (object == GetSelectedObject()) {
    mSelectedObject = nullptr;
    ChangeSelection();
  }
}

CPropertyObject* CObjectInterface::GetDataList(CPropertyObject* object) {
  return IsList(object) ? object : nullptr;
}

void CObjectInterface::ClearObjectListSelf() {}

void CObjectInterface::ClearObjectListItem(CPropertyObject* object, bool remove, bool passSelection) {
  const int32_t index = GetObjectIndex(object);
  if (!ValidIndex(index)) return;
  // The object is asked before its item is cleared, and only when the caller wants the selection
  // passed on; otherwise the index overload gets false.
  const bool selected = passSelection && object && object->SelectAction(kSelectQuery);
  ClearObjectListItem(index, remove, selected);
}

void CObjectInterface::ClearObjectListItem(int32_t, bool, bool) {}

void CObjectInterface::Sort() { SortAll(mRootObject); }

void CObjectInterface::SortAll(CPropertyObject* object) {
  if (!object) return;
  SortItem(object);
  // A list view is flat, so sorting the root is enough; otherwise each child is sorted in turn,
  // down through the nested lists.
  if (mListMode) return;
  CObjectIterator* iterator = GetObjectIterator(object);
  if (!iterator) return;
  for (CPropertyObject* child = iterator->CurrentObject(); child; child = iterator->NextObject()) {
    SortAll(child);
  }
  delete iterator;
}

// Null when the object has no list or there is no access. The caller deletes the iterator.
CObjectIterator* CObjectInterface::GetObjectIterator(CPropertyObject* object) {
  CPropertyObject* list = GetDataList(object);
  if (!list || !mAccess) return nullptr;
  return mAccess->GetListIterator(list);
}

// -- items --------------------------------------------------------------------

void CObjectInterface::CreateObjectListItem(CPropertyObject* object, int32_t position) {
  if (!object) return;
  CObjectReference* reference = CreateObjectReference(object);
  if (!reference) return;
  // The hook runs before SetObject, so an override must not count on the reference knowing its
  // object yet.
  InitObjectReference(reference);
  reference->SetObject(object);
  MString name = GetObjectName(object);
  // The reference is handed over here; CDirectObjectInterface stores it in mItems and deletes it
  // when the item is cleared.
  CreateObjectListItemSelf(reference, name, position);
}

CObjectReference* CObjectInterface::CreateObjectReference(CPropertyObject*) {
  return new CObjectInterfaceReference(this);
}

void CObjectInterface::InitObjectReference(CObjectReference*) {}
int32_t CObjectInterface::CreateObjectListItemSelf(CObjectReference*, MString&, int32_t) { return 0; }
CObjectReference* CObjectInterface::GetObjectReference(int32_t) { return nullptr; }

MString CObjectInterface::GetObjectName(CPropertyObject* object) {
  return GetObjectText(object, kPropertyElementName);
}

// The name must be both shown and modifiable; a null object gives false.
bool CObjectInterface::CanModifyName(CPropertyObject* object) {
  return object && object->CanShow(nullptr, kPropertyElementName) &&
         object->CanModify(nullptr, kPropertyElementName);
}

void CObjectInterface::SetObjectName(CPropertyObject* object, const char16_t* name) {
  if (CanModifyName(object)) SetObjectText(object, kPropertyElementName, name);
}

// The value for "not found" differs by view: -1 here, 0 in CDirectObjectInterface. Callers
// therefore ask ValidIndex and do not compare with a number.
int32_t CObjectInterface::GetObjectIndex(CPropertyObject*) { return -1; }
bool CObjectInterface::ValidIndex(int32_t) { return false; }

CPropertyObject* CObjectInterface::GetObjectW(int32_t index) {
  CObjectReference* reference = GetObjectReference(index);
  return reference ? reference->GetObjectW() : nullptr;
}

void CObjectInterface::ChangeSelection() {}
void CObjectInterface::Refresh() {
  // SetRootObject ignores the root it holds: let go of it first.
  CPropertyObjectHolder root(mRootObject);
  mRootObject = nullptr;
  // A view without a root stays as it is, because null then equals null in SetRootObject. The call
  // is virtual, so a derived view also does its own part.
  SetRootObject(root);
}
void CObjectInterface::RefreshObjectReference(CObjectInterfaceReference*) {}
bool CObjectInterface::AddChildToParent(CPropertyObject*, CPropertyObject*) { return false; }
bool CObjectInterface::RemoveChildFromParent(CPropertyObject*, CPropertyObject*) { return false; }

// -- following the lists ------------------------------------------------------

void CObjectInterface::AddListItem(CPropertyObject* list, CPropertyObject* item) {
  // A list view follows only the list of its root; additions to other lists are ignored.
  if (mListMode) {
    if (item && list == GetDataList(mRootObject)) {
      CreateObjectListItem(item, 0);
      SortItem(list);
    }
    return;
  }
  if (!list || !item || !IsList(list)) return;
  // Lists have no item of their own: the new item goes under the object that holds the list, and
  // is left out when that object is not shown.
  const int32_t parent = GetObjectIndex(GetListParent(list));
  if (!ValidIndex(parent)) return;
  CreateObjectListItem(item, parent);
  SortItem(list);
}

// Without an access nothing counts as a list, so GetDataList and GetObjectIterator give null as
// well.
bool CObjectInterface::IsList(CPropertyObject* object) { return mAccess ? mAccess->IsList(object) : false; }

void CObjectInterface::RemoveListItem(CPropertyObject* list, CPropertyObject* item) {
  if (mListMode) {
    if (item && list == GetDataList(mRootObject)) ClearObjectListItem(item, true, true);
    return;
  }
  // The list is not compared here, since the item is found by its object wherever it stands.
  if (list && item) ClearObjectListItem(item, true, true);
}

void CObjectInterface::SortItem(CPropertyObject* object) {
  // Sorting waits for the single Sort at the end of SetRootObject.
  if (mSettingRoot) return;
  mSorting = true;
  SortItemSelf(object);
  mSorting = false;
}

void CObjectInterface::SortItemSelf(CPropertyObject*) {}

MString CObjectInterface::GetObjectText(CPropertyObject* object, uint32_t id) {
  if (!mAccess) {
    AccessError();
    return MString();
  }
  return mAccess->GetObjectText(object, id);
}

void CObjectInterface::SetObjectText(CPropertyObject* object, uint32_t id, const char16_t* text) {
  // A null object and a hidden or read-only property are refused silently; the missing access is
  // reported only for a change that would otherwise be made.
  if (!object || !object->CanShow(nullptr, id) || !object->CanModify(nullptr, id)) return;
  if (!mAccess) {
    AccessError();
    return;
  }
  mAccess->SetObjectText(object, id, text);
}

bool CObjectInterface::SetItemValue(CPropertyObject* object, uint32_t id, int32_t value1, intptr_t value2) {
  // Id 2 concerns the image, not a text column, so it does not go through UpdateItemValue.
  if (id == 2) {
    RefreshImage(object);
    return true;
  }
  return UpdateItemValue(*this, object, id, value1, value2, -1);
}

void CObjectInterface::RefreshImage(CPropertyObject*) {}
// The base knows one column, the name at 0; -1 means that the property has no column.
int32_t CObjectInterface::GetSubItemIndex(uint32_t id) { return id == kPropertyElementName ? 0 : -1; }
void CObjectInterface::SetItemValueSelf(int32_t, int32_t, MString&, int32_t, intptr_t) {}

// -- adding and removing ------------------------------------------------------

void CObjectInterface::AddObject(CPropertyObject* object) {
  // In list mode the root receives the new object, otherwise the selected object does.
  CPropertyObject* parent = mListMode ? GetRootObject() : GetSelectedObject();
  AddChildToParent(parent, object);
  if (!mAccess) {
    AccessError();
    return;
  }
  mAccess->CommitChanges(object);
}

void CObjectInterface::RemoveObject(CPropertyObject* object) {
  // The user confirms before anything changes, and the commit below happens only after
  // RemoveChildFromParent reports success. The base version returns false, so a view must override
  // it to remove anything.
  if (!object || !ValidateRemove(object)) return;
  CPropertyObject* parent = mListMode ? GetRootObject() : GetParentObject(object);
  if (!RemoveChildFromParent(parent, object)) return;
  if (!mAccess) {
    AccessError();
    return;
  }
  mAccess->CommitChanges(object);
}

// With nothing selected RemoveObject returns on the null, before any question is asked.
void CObjectInterface::RemoveSelectedObject() { RemoveObject(mSelectedObject); }

CPropertyObject* CObjectInterface::GetParentObject(CPropertyObject* object) {
  if (!mAccess) {
    AccessError();
    return nullptr;
  }
  return mAccess->GetInterfaceParent(this, object);
}

bool CObjectInterface::ValidateRemove(CPropertyObject* object) {
  return ConfirmDelete(GetObjectName(object));
}

// -- context menu -------------------------------------------------------------

void CObjectInterface::RunObjectMenu(void* window, const SMenuPoint& point,
                                     ooObjectCommandsHandler* handler) {
  if (!window) return;
  // The menu outlives this call, so GetContextMenu can still return it; it is replaced on the next
  // run or deleted with the view.
  delete mMenu;
  mMenu = new CObjectMenu;
  FillViewMenuItems(mMenu);
  // Must stand between the two fills, because it marks every entry present. With the base items
  // that is four commands and a separator; the object's commands added later stay unmarked.
  mMenu->MarkViewItems();
  if (CPropertyObject* object = GetMenuObject(window, point)) {
    // Selecting comes before gathering, because SetObject takes the commands of the whole
    // selection when the object is part of it.
    object->SelectAction(kSelectSelect);
    FillObjectMenuItems(mMenu, object, handler);
  }
  gIdleProcesses.ExecuteAll();
  TrackObjectMenu(mMenu, window, point);
}

// The base ignores the point and offers the root; views that can find an item at a point override
// this.
CPropertyObject* CObjectInterface::GetMenuObject(void*, const SMenuPoint&) { return mRootObject; }

void CObjectInterface::FillViewMenuItems(CObjectMenu* menu) {
  if (!menu) return;
  menu->AppendItem(MString(u"Cut"), kCmdCut);
  menu->AppendItem(MString(u"Copy"), kCmdCopy);
  menu->AppendItem(MString(u"Paste"), kCmdPaste);
  menu->AppendItem(MString(u"Clear"), kCmdClear);
  menu->AppendSeparator();
}

void CObjectInterface::FillObjectMenuItems(CObjectMenu* menu, CPropertyObject* object,
                                           ooObjectCommandsHandler* handler) {
  if (!menu || !object) return;
  ooObjectCommands& commands = ooObjectCommands::sObjectCommands;
  // The instance is shared, so this replaces the commands of the previous menu, whose ids then no
  // longer stand for the same texts.
  commands.SetObject(object, 0, handler);
  for (uint32_t i = 1; i <= commands.GetCommandCount(); ++i) {
    if (ooObjectCommand* command = commands.GetCommand(i))
      menu->AppendItem(command->GetString(), command->GetId());
  }
}

void CObjectInterface::TrackObjectMenu(CObjectMenu*, void*, const SMenuPoint&) {}

// -- CDirectObjectInterface ---------------------------------------------------

CDirectObjectInterface::CDirectObjectInterface() { SetInterface(this); }

// Done here because the base destructor runs after mItems is gone and can no longer reach the
// overrides of this class.
CDirectObjectInterface::~CDirectObjectInterface() {
  ClearThreadList();
  ClearObjectList();
}

void CDirectObjectInterface::SetRootObject(CPropertyObject* root) {
  CObjectInterface::SetRootObject(root);
  // The view is an item too and is attached to the root itself. This runs even when the base call
  // returns early for an unchanged root.
  SetObject(root);
}

// Also restores a lost mark. If A is already selected but answers the query with false, the base
// call does nothing and SelectIndex is called here; if A answers true, nothing happens.
int32_t CDirectObjectInterface::SetSelectedObject(CPropertyObject* object) {
  const int32_t index = GetObjectIndex(object);
  CPropertyObject* old = GetSelectedObject();
  // Read before the base call, which may change the selection.
  const bool oldSelected = old && old->SelectAction(kSelectQuery);
  CObjectInterface::SetSelectedObject(object);
  if ((!oldSelected || object != old) && ValidIndex(index)) SelectIndex(index, false);
  return index;
}

void CDirectObjectInterface::ClearObjectListSelf() {
  // Items are nulled, not removed, so positions hold during the loop. Removing while counting up
  // would skip some: after item 1 goes, the old item 2 sits at 1 while i moves on to 2.
  for (int32_t i = 1; i <= mItems.GetCount(); ++i) ClearObjectListItem(i, false, true);
  mItems.RemoveItemsAt(mItems.GetCount(), 1);
}

void CDirectObjectInterface::ClearObjectListItem(int32_t index, bool remove, bool) {
  CObjectReference* reference = GetObjectReference(index);
  if (index < 1 || index > mItems.GetCount()) return;
  if (remove) {
    // The slot is emptied before the reference is deleted below, so a search made during its
    // destruction does not meet a dying item.
    mItems.RemoveItemsAt(1, index);
  } else {
    CObjectReference* none = nullptr;
    mItems.AssignItemsAt(1, index, &none);
  }
  delete reference;
}

CObjectReference* CDirectObjectInterface::CreateObjectReference(CPropertyObject*) {
  return new CObjectInterfaceReference(this);
}

int32_t CDirectObjectInterface::CreateObjectListItemSelf(CObjectReference* reference, MString&, int32_t) {
  // Items are appended in the order of creation; the name and the position are not used.
  return mItems.InsertItemsAt(1, mItems.GetCount() + 1, &reference);
}

CObjectReference* CDirectObjectInterface::GetObjectReference(int32_t index) {
  CObjectReference* reference = nullptr;
  // Null means either a position outside the list or a slot already cleared, so callers check the
  // result even for a position in range.
  if (index < 1 || index > mItems.GetCount() || !mItems.FetchItemAt(index, &reference)) return nullptr;
  return reference;
}

// A linear search that skips cleared slots; if an object has two items, the first position is
// returned, and 0 if it has none.
int32_t CDirectObjectInterface::GetObjectIndex(CPropertyObject* object) {
  for (int32_t i = 1; i <= mItems.GetCount(); ++i) {
    CObjectReference* reference = GetObjectReference(i);
    if (reference && reference->GetObjectW() == object) return i;
  }
  return 0;
}

// Tells only found from not found. In a view of three items 7 passes here, and GetObjectReference
// then returns null for it.
bool CDirectObjectInterface::ValidIndex(int32_t index) { return index > 0; }

void CDirectObjectInterface::SetItemValueSelf(int32_t, int32_t, MString&, int32_t, intptr_t) {}

// -- CObjectInterfaceThread ---------------------------------------------------

CObjectInterfaceThread::CObjectInterfaceThread(CObjectInterface* view, CPropertyObject* object,
                                               int32_t position)
    : CQuillmarkThread(true), mView(view), mObject(object), mPosition(position) {
  mThreadType = kObjectInterfaceTaskType;
  // Runs on the calling thread; PopulateObjectList relies on the items being there when Execute
  // returns.
  mWorker = false;
  mSingleRun = true;
  mVisible = false;
  SetDescription(u"Getting data...");
}

void CObjectInterfaceThread::RunSelf() {
  CPropertyObject* object = mObject;
  if (!mView || !object) return;
  CObjectIterator* iterator = mView->GetObjectIterator(object);
  if (!iterator) return;
  // The view is tested again for every object, because creating an item can lead to
  // ClearThreadList, which sets mView to null.
  for (CPropertyObject* item = iterator->CurrentObject(); item && mView; item = iterator->NextObject()) {
    mView->CreateObjectListItem(item, mPosition);
  }
  delete iterator;
}

// -- CObjectInterfaceReferenceThread ------------------------------------------

CObjectInterfaceReferenceThread::CObjectInterfaceReferenceThread(CObjectInterfaceReference* item)
    : CQuillmarkThread(true), mItem(item) {
  mWorker = true;
  mSingleRun = true;
  mVisible = false;
  if (item) AddListener(item);
}

bool CObjectInterfaceReferenceThread::PrePlay() {
  // Decided as the task starts, and before the base PrePlay, overriding the mWorker set in the
  // constructor.
  if (!CThreadDispatcher::PeekThreadDispatcher()) SetWorkerThread(false);
  return CQuillmarkThread::PrePlay();
}

void CObjectInterfaceReferenceThread::RunSelf() {
  // Held for the whole run, so SetObjectRef on another thread waits until the work is done.
  // RunFromThread must not call SetObjectRef or GetObjectRef of this task, since a std::mutex
  // cannot be locked twice by one thread.
  StSingleLock lock(mLock);
  if (mItem) mItem->RunFromThread();
}

void CObjectInterfaceReferenceThread::SetObjectRef(CObjectInterfaceReference* item) {
  {
    StSingleLock lock(mLock);
    // The old item stops listening before the new one starts; passing the same item again leaves
    // it listening.
    if (mItem) RemoveListener(mItem);
    mItem = item;
    if (item) AddListener(item);
  }
  // Outside the lock, so that code reached from Abort can take mLock itself.
  if (!item) Abort();
}

CObjectInterfaceReference* CObjectInterfaceReferenceThread::GetObjectRef() {
  // The lock covers only the read; the returned item is not owned and may be replaced once this
  // returns.
  StSingleLock lock(mLock);
  return mItem;
}
