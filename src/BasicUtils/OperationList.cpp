// The undo list.
#include "OperationList.h"

// Keeps executed operations in order and splits them with mCurrent: items 1 to mCurrent are in
// effect, and those after it can be redone. Execute runs the operation's hook and hands the object
// to the registered list through the static AddOperation; undo and redo then move mCurrent by one
// step. Adding an operation first deletes the ones that could still be redone.
std::atomic<COperationList*> COperationList::sOperationList{nullptr};

COperation::~COperation() = default;

bool COperation::Execute() {
  if (!ExecuteSelf()) {
    delete this;
    return false;
  }
  // Nothing may touch this object after the call: with no list registered, AddOperation deletes
  // it, and true is still returned.
  COperationList::AddOperation(this);
  return true;
}

bool COperation::Redo() { return ExecuteSelf(); }
bool COperation::ExecuteSelf() { return false; }
bool COperation::Undo() { return UndoSelf(); }
bool COperation::UndoSelf() { return false; }

COperationList::COperationList() { sOperationList.store(this); }

COperationList::~COperationList() {
  removeOperationList();
  COperationList* self = this;
  // Clears the static pointer only if it still names this list, so a list constructed later stays
  // registered.
  sOperationList.compare_exchange_strong(self, nullptr);
}

void COperationList::addOperation(COperation* operation) {
  if (!operation) return;
  std::lock_guard lock(mLock);
  // With 5 operations and two undone, mCurrent is 3: items 4 and 5 are deleted, the new one
  // becomes item 4 and mCurrent becomes 4.
  removeAfterCurrent();
  mOperations.InsertItemsAt(1, LArray::kLastIndex, &operation);
  mCurrent = static_cast<uint32_t>(mOperations.GetCount());
}

bool COperationList::canUndo() {
  std::lock_guard lock(mLock);
  return mCurrent > 0;
}

bool COperationList::canRedo() {
  std::lock_guard lock(mLock);
  return mCurrent < static_cast<uint32_t>(mOperations.GetCount());
}

void COperationList::undo() {
  // The mutex has to be recursive: canUndo and getOperation lock it again, and an operation's hook
  // may call back into the list on this thread.
  std::lock_guard lock(mLock);
  if (!canUndo()) return;
  if (COperation* operation = getOperation(static_cast<int32_t>(mCurrent))) operation->Undo();
  --mCurrent;
}

void COperationList::redo() {
  std::lock_guard lock(mLock);
  if (!canRedo()) return;
  // Items count from 1, so mCurrent is also the index of the last operation in effect and the next
  // one to redo is mCurrent + 1.
  if (COperation* operation = getOperation(static_cast<int32_t>(mCurrent) + 1)) operation->Redo();
  ++mCurrent;
}

void COperationList::removeAfterCurrent() {
  std::lock_guard lock(mLock);
  const int32_t keep = static_cast<int32_t>(mCurrent);
  while (mOperations.GetCount() > keep) {
    const int32_t last = mOperations.GetCount();
    COperation* operation = getOperation(last);
    // Unlinked before it is deleted, so the list never holds a pointer to a destroyed operation.
    mOperations.RemoveItemsAt(1, last);
    delete operation;
  }
}

void COperationList::removeOperationList() {
  std::lock_guard lock(mLock);
  // With mCurrent at 0, every operation counts as being after the current one and is removed.
  mCurrent = 0;
  removeAfterCurrent();
}

int32_t COperationList::getCount() {
  std::lock_guard lock(mLock);
  return mOperations.GetCount();
}

uint32_t COperationList::getCurrent() {
  std::lock_guard lock(mLock);
  return mCurrent;
}

COperation* COperationList::getOperation(int32_t index) {
  std::lock_guard lock(mLock);
  COperation* operation = nullptr;
  return mOperations.FetchItemAt(index, &operation) ? operation : nullptr;
}

void COperationList::AddOperation(COperation* operation) {
  if (COperationList* list = sOperationList.load())
    list->addOperation(operation);
  else
    delete operation;
}

bool COperationList::CanUndo() {
  COperationList* list = sOperationList.load();
  return list && list->canUndo();
}

bool COperationList::CanRedo() {
  COperationList* list = sOperationList.load();
  return list && list->canRedo();
}

void COperationList::Undo() {
  if (COperationList* list = sOperationList.load()) list->undo();
}

void COperationList::Redo() {
  if (COperationList* list = sOperationList.load()) list->redo();
}
