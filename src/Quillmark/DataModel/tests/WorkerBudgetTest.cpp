// A worker that reads a project larger than the memory budget, as the script
// export does under the global lock: it goes on past the budget without
// purging (only the engine thread purges), every object it read stays in
// memory while it reads, and the purge it leaves to the engine thread brings
// the bytes in use back under the budget without dropping what it holds.
#include "dmEngineThreadTest.h"

#include "ScopeLocks.h"
#include "ZuzMemory.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Well below what the project's objects take once loaded.
constexpr int32_t kRoom = 128 * 1024;

class WorkerBudget : public dmEngineThreadTest {
 protected:
  void SetUp() override {
    dmEngineThreadTest::SetUp();
    budget = ZuzGetBudget();
    reserve = ZuzGetReserve();
  }
  void TearDown() override {
    ZuzSetBudget(budget, reserve);
    dmEngineThreadTest::TearDown();
  }

  int32_t budget = 0;
  int32_t reserve = 0;
};

TEST_F(WorkerBudget, AWorkerReadsPastTheBudgetAndTheEngineThreadPurgesAfter) {
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
    dmBuildProject(*database, 12, 30, 4);
    EXPECT_EQ(CloseFile(database), 0);
  }
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile();
  ASSERT_TRUE(database);
  const int32_t limit = ZuzGetBytesInUse() + kRoom;
  ZuzSetBudget(limit, 0);

  struct SRead {
    ooObj* object;
    int32_t id;
  };
  std::vector<SRead> read;
  // Some objects the worker keeps after its read, counted, as a task keeps
  // what it works on between reads.
  std::vector<std::pair<TZuzSwizzler<ooObj>, int32_t>> kept;
  int32_t inUseAfterRead = 0;
  bool stillThere = true;
  FromWorker([&]() -> ooObj* {
    StGlobalLock lock;
    std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database.Get(), kooObjClassId, nullptr, true));
    for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object;
         object = ooIterator::SafeNext(walk.get())) {
      read.push_back({object, object->GetObjectID()});
      if (read.size() % 25 == 0) kept.emplace_back(object, object->GetObjectID());
    }
    walk.reset();
    inUseAfterRead = ZuzGetBytesInUse();
    // Nothing was dropped under the reader: every plain pointer it took
    // still names its object.
    for (const SRead& r : read)
      stillThere = stillThere && r.object->GetObjectID() == r.id && r.object->GetDatabase() == database.Get();
    return nullptr;
  });
  ASSERT_GT(read.size(), 1000u);
  EXPECT_GT(inUseAfterRead, limit) << "the worker did not read past the budget";
  EXPECT_TRUE(stillThere);
  // The purge the worker left to the engine thread.
  engine.RunPosted();
  EXPECT_LE(ZuzGetBytesInUse(), limit);
  for (const auto& [object, id] : kept) {
    EXPECT_EQ(object->GetObjectID(), id);
    EXPECT_EQ(object->GetDatabase(), database.Get());
  }
  kept.clear();
  ZuzSetBudget(budget, reserve);
  EXPECT_EQ(CloseFile(database), 0);
}

// The engine thread's own long work through plain pointers (a paste) under
// a purge hold: it goes on past the budget with nothing purged or dropped
// under it, and the purge it asked for runs from the engine's queue after.
TEST_F(WorkerBudget, AHeldEngineWalkKeepsWhatItReadUntilItsPurgeRuns) {
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
    dmBuildProject(*database, 12, 30, 4);
    EXPECT_EQ(CloseFile(database), 0);
  }
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile();
  ASSERT_TRUE(database);
  const int32_t limit = ZuzGetBytesInUse() + kRoom;
  ZuzSetBudget(limit, 0);
  std::vector<std::pair<ooObj*, int32_t>> read;
  bool stillThere = true;
  {
    const StZuzPurgeHold hold;
    std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database.Get(), kooObjClassId, nullptr, true));
    for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object;
         object = ooIterator::SafeNext(walk.get()))
      read.emplace_back(object, object->GetObjectID());
    walk.reset();
    ZuzPurge(1);
    for (const auto& [object, id] : read)
      stillThere = stillThere && object->GetObjectID() == id && object->GetDatabase() == database.Get();
  }
  ASSERT_GT(read.size(), 1000u);
  EXPECT_TRUE(stillThere);
  EXPECT_GT(ZuzGetBytesInUse(), limit) << "the walk did not pass the budget";
  read.clear();
  engine.RunPosted();
  EXPECT_LE(ZuzGetBytesInUse(), limit);
  ZuzSetBudget(budget, reserve);
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
