// Idle processes: one-shot pieces of work that register themselves in the
// global list gIdleProcesses when created; the program's idle handler calls
// ExecuteAll, which runs each once and deletes it. Created and run on the
// user-interface thread.
#pragma once

#include "Broadcaster.h"
#include "LList.h"

class CIdleProcess : public CMemoryCheck {
 public:
  // Registers the process in gIdleProcesses. A heap object.
  CIdleProcess();
  CIdleProcess(const CIdleProcess&) = delete;
  CIdleProcess& operator=(const CIdleProcess&) = delete;
  // Leaves gIdleProcesses.
  virtual ~CIdleProcess();

  // ExecuteSelf, then the process deletes itself.
  void Execute();
  // The work; the base does nothing.
  virtual void ExecuteSelf();
};

class CIdleProcesses {
 public:
  CIdleProcesses() = default;
  CIdleProcesses(const CIdleProcesses&) = delete;
  CIdleProcesses& operator=(const CIdleProcesses&) = delete;
  // Deletes the processes still registered (without running them).
  virtual ~CIdleProcesses();

  void AddProcess(CIdleProcess* process);
  void RemoveProcess(CIdleProcess* process);
  // Runs every registered process once, those created meanwhile included.
  void ExecuteAll();
  int32_t GetCount() const { return mProcesses.GetCount(); }

 private:
  LList mProcesses;
};

extern CIdleProcesses gIdleProcesses;
