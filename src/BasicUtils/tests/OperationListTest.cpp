// Tests of the undo list and of idle processes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IdleProcess.h"
#include "OperationList.h"

namespace {

using Log = std::vector<std::string>;

class COp : public COperation {
 public:
  COp(Log& log, std::string name, bool succeeds = true)
      : mLog(log), mName(std::move(name)), mSucceeds(succeeds) {}
  // Logging the destructor makes ownership visible: the log shows when the list deletes an
  // operation and in which order.
  ~COp() override { mLog.push_back("~" + mName); }
  bool ExecuteSelf() override {
    mLog.push_back("do " + mName);
    return mSucceeds;
  }
  bool UndoSelf() override {
    mLog.push_back("undo " + mName);
    return true;
  }

 private:
  Log& mLog;
  std::string mName;
  bool mSucceeds;
};

// One step of an undo table: an action and the list afterwards.
struct Step {
  const char* action;  // "x<name>" execute, "u" undo, "r" redo
  int32_t count;
  uint32_t current;
  Log log;  // what the action logged
};

TEST(COperationList, UndoRedoTable) {
  // The rows run on one list, so each depends on those before it. Before "xD" the list holds A, B
  // and C with only A in effect; D runs first, then C and B are deleted, newest first, which
  // leaves A and D.
  const Step steps[] = {
      {"xA", 1, 1, {"do A"}},
      {"xB", 2, 2, {"do B"}},
      {"xC", 3, 3, {"do C"}},
      {"u", 3, 2, {"undo C"}},
      {"u", 3, 1, {"undo B"}},
      {"r", 3, 2, {"do B"}},  // redo runs ExecuteSelf again, list length unchanged
      {"u", 3, 1, {"undo B"}},
      {"xD", 2, 2, {"do D", "~C", "~B"}},  // the undone operations go
      {"r", 2, 2, {}},                     // nothing to redo
      {"u", 2, 1, {"undo D"}},
      {"u", 2, 0, {"undo A"}},
      {"u", 2, 0, {}},  // nothing to undo
      {"xE", 1, 1, {"do E", "~D", "~A"}},
      {"x-", 1, 1, {"do -", "~-"}},  // a failing operation is deleted, not added
  };
  Log log;
  COperationList list;
  EXPECT_EQ(COperationList::GetOperationList(), &list);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    log.clear();
    const std::string action = step.action;
    if (action[0] == 'x') {
      const std::string name = action.substr(1);
      // Execute takes ownership: the operation ends up in the list or is deleted, so the pointer
      // must not be used afterwards.
      const bool executed = (new COp(log, name, name != "-"))->Execute();
      EXPECT_EQ(executed, name != "-");
    } else if (action == "u") {
      COperationList::Undo();
    } else {
      COperationList::Redo();
    }
    EXPECT_EQ(log, step.log);
    EXPECT_EQ(list.getCount(), step.count);
    EXPECT_EQ(list.getCurrent(), step.current);
    // The current value is the number of operations in effect. Undo needs at least one, and redo
    // needs some beyond it.
    EXPECT_EQ(COperationList::CanUndo(), step.current > 0);
    EXPECT_EQ(COperationList::CanRedo(), static_cast<int32_t>(step.current) < step.count);
  }
  log.clear();
  list.removeOperationList();
  // Emptying the list deletes the operations without undoing them.
  EXPECT_EQ(log, Log{"~E"});
  EXPECT_EQ(list.getCount(), 0);
}

TEST(COperationList, WithoutAList) {
  Log log;
  { COperationList gone; }
  // A list registers itself when constructed and withdraws when destroyed, so the pointer is null
  // after the scope above.
  EXPECT_EQ(COperationList::GetOperationList(), nullptr);
  EXPECT_FALSE(COperationList::CanUndo());
  EXPECT_FALSE(COperationList::CanRedo());
  COperationList::Undo();
  // AddOperation owns what it is given even when there is no list, and therefore deletes it.
  COperationList::AddOperation(new COp(log, "A"));
  EXPECT_EQ(log, Log{"~A"});
  log.clear();
  EXPECT_TRUE((new COp(log, "B"))->Execute());  // executed, then deleted: no list takes it
  EXPECT_EQ(log, (Log{"do B", "~B"}));
}

TEST(COperationList, DestructorDeletesEverything) {
  Log log;
  {
    COperationList list;
    (new COp(log, "A"))->Execute();
    (new COp(log, "B"))->Execute();
    list.undo();
  }
  // The undone B is still in the list and is deleted along with A, newest first.
  EXPECT_EQ(log, (Log{"do A", "do B", "undo B", "~B", "~A"}));
}

class CIdle : public CIdleProcess {
 public:
  CIdle(Log& log, std::string name, int spawn = 0) : mLog(log), mName(std::move(name)), mSpawn(spawn) {}
  ~CIdle() override { mLog.push_back("~" + mName); }
  void ExecuteSelf() override {
    mLog.push_back(mName);
    // The constructor adds the object to the global list, so a bare new is enough. "b" with 2
    // creates "b+" with 1, which creates "b++" with 0, and there the chain ends.
    if (mSpawn > 0) new CIdle(mLog, mName + "+", mSpawn - 1);
  }

 private:
  Log& mLog;
  std::string mName;
  int mSpawn;
};

TEST(CIdleProcesses, EachRunsOnceAndNewOnesRunInTheSamePass) {
  Log log;
  new CIdle(log, "a");
  new CIdle(log, "b", 2);  // b makes b+, which makes b++
  new CIdle(log, "c");
  EXPECT_EQ(gIdleProcesses.GetCount(), 3);
  gIdleProcesses.ExecuteAll();
  // Processes added during the pass join the end, so "b+" runs after "c". Each one is deleted
  // right after it has run.
  EXPECT_EQ(log, (Log{"a", "~a", "b", "~b", "c", "~c", "b+", "~b+", "b++", "~b++"}));
  EXPECT_EQ(gIdleProcesses.GetCount(), 0);
  log.clear();
  gIdleProcesses.ExecuteAll();
  EXPECT_TRUE(log.empty());
}

TEST(CIdleProcesses, DeletedProcessesLeaveAndTheListDeletesTheRest) {
  Log log;
  delete new CIdle(log, "gone");
  EXPECT_EQ(gIdleProcesses.GetCount(), 0);
  {
    CIdleProcesses own;
    CIdle* kept = new CIdle(log, "kept");  // registered in the global list
    // The process must leave the global list before the other takes it, or two lists would hold
    // the same object.
    gIdleProcesses.RemoveProcess(kept);
    own.AddProcess(kept);
  }
  EXPECT_EQ(log, (Log{"~gone", "~kept"}));
}

}  // namespace
