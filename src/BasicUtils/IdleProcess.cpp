// Idle processes.
#include "IdleProcess.h"

// Keeps the pending processes in one global list, which each joins in its constructor and leaves
// in its destructor, so deleting one is enough to unregister it.
CIdleProcesses gIdleProcesses;

CIdleProcess::CIdleProcess() { gIdleProcesses.AddProcess(this); }

CIdleProcess::~CIdleProcess() { gIdleProcesses.RemoveProcess(this); }

void CIdleProcess::Execute() {
  ExecuteSelf();
  delete this;
}

void CIdleProcess::ExecuteSelf() {}

CIdleProcesses::~CIdleProcesses() {
  CIdleProcess* process = nullptr;
  while (mProcesses.FetchItemAt(1, &process)) {
    mProcesses.RemoveItemsAt(1, 1);
    delete process;
  }
}

void CIdleProcesses::AddProcess(CIdleProcess* process) {
  if (process) mProcesses.InsertItemsAt(1, LArray::kLastIndex, &process);
}

void CIdleProcesses::RemoveProcess(CIdleProcess* process) { mProcesses.Remove(&process); }

void CIdleProcesses::ExecuteAll() {
  LListIterator iterator(mProcesses);
  CIdleProcess* process = nullptr;
  while (iterator.Next(&process)) {
    // Execute deletes the process, which also takes it off the list being walked, so the pointer
    // is dead afterwards.
    if (process) process->Execute();
  }
}
