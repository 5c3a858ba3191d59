// The undo list: COperation is an undoable operation (Execute, Redo, Undo
// around the hooks ExecuteSelf and UndoSelf); COperationList keeps the
// executed operations, oldest first, and how many of them are in effect.
// The list constructed last is the one the static calls act on.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "LList.h"

class COperation {
 public:
  COperation() = default;
  COperation(const COperation&) = delete;
  COperation& operator=(const COperation&) = delete;
  virtual ~COperation();

  // ExecuteSelf; on success the operation goes to the undo list (which
  // owns it from then on) and true is returned; otherwise the operation
  // deletes itself and false is returned. A heap object.
  virtual bool Execute();
  // ExecuteSelf again, without registering.
  virtual bool Redo();
  virtual bool ExecuteSelf();
  virtual bool Undo();
  virtual bool UndoSelf();
};

class COperationList {
 public:
  COperationList();
  COperationList(const COperationList&) = delete;
  COperationList& operator=(const COperationList&) = delete;
  // Deletes every operation; the static calls then find no list.
  virtual ~COperationList();

  void addOperation(COperation* operation);
  bool canUndo();
  bool canRedo();
  void undo();
  void redo();
  // Deletes the operations after the current one.
  void removeAfterCurrent();
  // Deletes every operation.
  void removeOperationList();
  int32_t getCount();
  // How many operations are in effect (the next undo reverts that one).
  uint32_t getCurrent();
  COperation* getOperation(int32_t index);

  static COperationList* GetOperationList() { return sOperationList.load(); }
  // Without a list the operation is deleted.
  static void AddOperation(COperation* operation);
  static bool CanUndo();
  static bool CanRedo();
  static void Undo();
  static void Redo();

 private:
  std::recursive_mutex mLock;  // the hooks run under it
  LList mOperations;
  uint32_t mCurrent = 0;

  static std::atomic<COperationList*> sOperationList;
};
