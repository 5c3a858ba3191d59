// The memory budget: the purge unit, purge passes, levels and goal, the
// rotation over the recyclables, purging before allocations, the
// out-of-memory handler, the block pool and the most-recently-used cache.
#include "ZuzError.h"
#include "ZuzTypeKey.h"
#include "ZuzMemory.h"
#include "ZuzPersist.h"
#include "ZuzTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A persistent object of 64 KB.
class CBig : public CZuzPersistBase {
 public:
  char payload[65536] = {};
};

// A recyclable that frees its big objects from a purge level on.
class CFakeRecyclable : public CZuzRefCntBase, public CZuzRecyclable {
 public:
  CFakeRecyclable(std::string name, Log& log, int32_t freesFrom = 0)
      : m_name(std::move(name)), m_log(log), m_freesFrom(freesFrom) {}

  void Keep(int count) {
    for (int i = 0; i < count; ++i) objects.emplace_back(new CBig());
  }
  bool Purge(int32_t* need) override {
    m_log.push_back(m_name + ":" + std::to_string(GetPurgeLevel()));
    while (GetPurgeLevel() >= m_freesFrom && !objects.empty() && *need > 0) {
      objects.pop_back();
      *need -= int32_t(sizeof(CBig));
    }
    return ZuzGetBytesInUse() <= ZuzGetPurgeGoal();
  }
  void Hold(CZuzSwizzlerBase& holder) override { holder.AssignObject(this); }

  std::vector<TZuzSwizzler<CZuzPersistBase>> objects;

 private:
  std::string m_name;
  Log& m_log;
  int32_t m_freesFrom;
};

using Recyclable = TZuzSwizzler<CFakeRecyclable>;

class Memory : public ::testing::Test {
 protected:
  void SetUp() override {
    ZuzRegisterTestClasses();
    ASSERT_EQ(CZuzRecyclable::GetCount(), 0) << "no database may be open";
    // The purge level and the budget are process-wide: start from level 0
    // and no budget (not the engine's default one) whatever an earlier test
    // in this process left behind.
    ZuzSetPurgeGoal(0, 0);
    ZuzSetBudget(0, 0);
  }
  void TearDown() override { ZuzSetBudget(0, 0); }

  Log log;
};

TEST(ZuzRoundUp, UnitsOf128KB) {
  EXPECT_EQ(ZuzRoundUp(1), 131072);
  EXPECT_EQ(ZuzRoundUp(131071), 131072);
  EXPECT_EQ(ZuzRoundUp(131072), 262144);
  EXPECT_EQ(ZuzRoundUp(0), 131072);
}

TEST_F(Memory, PurgingWithoutRecyclables) {
  ZuzPurge(0);
  ZuzPurge(-5);
  try {
    ZuzPurge(1);
    ADD_FAILURE();
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), 12);
  }
}

TEST_F(Memory, PersistentObjectsAreCounted) {
  const int32_t before = ZuzGetBytesInUse();
  {
    TZuzSwizzler<CZuzPersistBase> big(new CBig());
    EXPECT_EQ(ZuzGetBytesInUse() - before, int32_t(sizeof(CBig)));
  }
  EXPECT_EQ(ZuzGetBytesInUse(), before);
}

TEST_F(Memory, PassesStopAtTheGoal) {
  Recyclable enough(new CFakeRecyclable("a", log));
  enough->Keep(3);
  // 128 KB wanted: two of the three objects go at level 0.
  ZuzPurge(1);
  EXPECT_EQ(log, (Log{"a:0"}));
  EXPECT_EQ(enough->objects.size(), 1u);
  EXPECT_EQ(CZuzRecyclable::GetPurgeLevel(), 0);

  // One that frees only from level 2 is asked at every level.
  log.clear();
  Recyclable late(new CFakeRecyclable("b", log, 2));
  late->Keep(2);
  enough->objects.clear();
  ZuzPurge(1);
  // The purge starts at the newest recyclable this time, and stops once b
  // reached the goal.
  EXPECT_EQ(log, (Log{"b:0", "a:0", "b:1", "a:1", "b:2"}));
  EXPECT_TRUE(late->objects.empty());
}

TEST_F(Memory, SuccessivePurgesStartAtSuccessiveRecyclablesAndFailWhenNothingIsFreed) {
  Recyclable first(new CFakeRecyclable("1", log));
  Recyclable second(new CFakeRecyclable("2", log));
  Recyclable third(new CFakeRecyclable("3", log));
  for (int round = 0; round < 3; ++round) {
    log.clear();
    try {
      ZuzPurge(1);
      ADD_FAILURE();
    } catch (const CZuzException& error) {
      EXPECT_EQ(error.Code(), 12);
    }
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[1].substr(2), "0");
    EXPECT_EQ(log[3].substr(2), "1");
    EXPECT_EQ(log[0][0], log[3][0]) << "every pass starts at the same one";
    static char previous = 0;
    EXPECT_NE(log[0][0], previous);
    previous = log[0][0];
  }
  // A purge that frees something though not reaching the goal succeeds.
  log.clear();
  first->Keep(1);
  ZuzPurge(1);
  EXPECT_TRUE(first->objects.empty());
}

TEST_F(Memory, AllocationsPurgeOnlyPastTheBudget) {
  Recyclable recyclable(new CFakeRecyclable("r", log));
  recyclable->Keep(3);
  // Budget 0: nothing is purged.
  TZuzSwizzler<CZuzPersistBase> a(new CBig());
  EXPECT_TRUE(log.empty());

  // In use plus the request over budget less reserve purges first.
  ZuzSetBudget(ZuzGetBytesInUse() + 100000, 0);
  EXPECT_TRUE(log.empty());
  TZuzSwizzler<CZuzPersistBase> b(new CBig());
  EXPECT_TRUE(log.empty());
  TZuzSwizzler<CZuzPersistBase> c(new CBig());
  EXPECT_EQ(log, (Log{"r:0"}));
  EXPECT_EQ(recyclable->objects.size(), 1u) << "128 KB freed";

  // The reserve counts against the budget.
  log.clear();
  ZuzSetBudget(0, 0);
  recyclable->Keep(2);
  ZuzSetBudget(ZuzGetBytesInUse() + 300000, 0);
  TZuzSwizzler<CZuzPersistBase> d(new CBig());
  EXPECT_TRUE(log.empty());
  ZuzSetReserve(200000);
  EXPECT_TRUE(log.empty()) << "still within budget plus reserve";
  TZuzSwizzler<CZuzPersistBase> e(new CBig());
  EXPECT_EQ(log, (Log{"r:0"}));

  // -1 keeps the settings; a purge runs only when in use exceeds budget
  // plus reserve.
  log.clear();
  const int32_t budget = ZuzGetBudget();
  ZuzSetBudget(-1, -1);
  EXPECT_EQ(ZuzGetBudget(), budget);
  EXPECT_EQ(ZuzGetReserve(), 200000);
  EXPECT_TRUE(log.empty());
  ZuzSetBudget(0, 0);
  recyclable->Keep(1);
  ZuzSetBudget(ZuzGetBytesInUse() - 300000, 200000);
  EXPECT_EQ(log, (Log{"r:0"}));
}

TEST_F(Memory, PurgeGoal) {
  const int32_t inUse = ZuzGetBytesInUse();
  ZuzSetPurgeGoal(10, 1);
  EXPECT_EQ(ZuzGetPurgeGoal(), inUse - 131072);
  EXPECT_EQ(CZuzRecyclable::GetPurgeLevel(), 1);
  ZuzSetPurgeGoal(0, 0);
}

TEST_F(Memory, TheNewHandlerPurgesAndRetries) {
  ZuzInstallNewHandler();
  const std::new_handler handler = std::get_new_handler();
  ASSERT_NE(handler, nullptr);
  {
    Recyclable recyclable(new CFakeRecyclable("r", log));
    recyclable->Keep(3);
    handler();
    EXPECT_EQ(log, (Log{"r:0"}));
    EXPECT_EQ(recyclable->objects.size(), 1u);
  }
  // Nothing to purge: the allocation fails.
  EXPECT_THROW(handler(), std::bad_alloc);
  EXPECT_FALSE(ZuzHandleOutOfMemory(1000));

  // Another thread than the engine's does not purge.
  struct CDispatch : IZuzEngineDispatch {
    void Post(std::function<void()>) override {}
  } dispatch;
  Recyclable recyclable(new CFakeRecyclable("r", log));
  recyclable->Keep(3);
  log.clear();
  ZuzSetEngineDispatch(&dispatch);
  bool answer = true;
  std::thread([&] { answer = ZuzHandleOutOfMemory(1000); }).join();
  ZuzSetEngineDispatch(nullptr);
  EXPECT_FALSE(answer);
  EXPECT_TRUE(log.empty());
}

TEST(ZuzPoolBase, KeepsTenFreedBlocks) {
  CZuzPoolBase pool;
  EXPECT_EQ(pool.GetCapacity(), 10);
  std::vector<void*> blocks;
  for (int i = 0; i < 12; ++i) blocks.push_back(pool.Allocate(40));
  for (void* block : blocks) pool.Free(block);
  EXPECT_EQ(pool.GetKeptCount(), 10);
  // The last block kept is the first one given out again.
  void* again = pool.Allocate(40);
  EXPECT_EQ(again, blocks[9]);
  EXPECT_EQ(pool.GetKeptCount(), 9);
  // A larger request is not served by a smaller kept block.
  void* larger = pool.Allocate(400);
  EXPECT_EQ(std::count(blocks.begin(), blocks.end(), larger), 0);
  pool.Free(again);
  pool.Free(larger);
  EXPECT_EQ(pool.GetKeptCount(), 10);

  // The object-ID keys reuse their pool's blocks.
  std::vector<CZuzIDKey*> keys;
  for (int i = 1; i <= 11; ++i) keys.push_back(new CZuzIDKey(i));
  for (CZuzIDKey* key : keys) delete key;
  EXPECT_EQ(CZuzIDKey::GetPoolKeptCount(), 10);
}

// A worker makes keys where the engine's thread frees them: the pool is
// shared. Each thread marks every block it holds and finds its mark intact
// before it gives the block back (a block handed out twice would carry the
// other thread's mark); ThreadSanitizer's run sees the pool's lock.
TEST(ZuzPoolBase, TwoThreadsShareOnePool) {
  CZuzPoolBase pool;
  std::vector<int> clashes(2, 0);
  auto churn = [&pool, &clashes](int mark) {
    for (int i = 0; i < 20000; ++i) {
      auto* block = static_cast<volatile int*>(pool.Allocate(sizeof(int) * 4));
      for (int k = 0; k < 4; ++k) block[k] = mark;
      for (int k = 0; k < 4; ++k) clashes[size_t(mark)] += block[k] != mark;
      pool.Free(const_cast<int*>(block));
    }
  };
  std::thread other(churn, 1);
  churn(0);
  other.join();
  EXPECT_EQ(clashes, (std::vector<int>{0, 0}));
  EXPECT_LE(pool.GetKeptCount(), pool.GetCapacity());
  EXPECT_GE(pool.GetKeptCount(), 1);
}

std::vector<uint32_t> Order(const CZuzCacheBase& cache) {
  std::vector<uint32_t> ids;
  const CZuzCacheBase::SEntry* entry = cache.GetFront();
  for (int32_t i = 0; i < cache.GetCapacity(); ++i, entry = entry->next)
    ids.push_back(entry->object.IsNull() ? 0 : entry->object->GetID());
  return ids;
}

TEST(ZuzMRUCache, FiveEntriesMostRecentFirst) {
  std::vector<TZuzSwizzler<CZuzRefCntID>> objects;
  for (uint32_t id = 1; id <= 7; ++id) {
    objects.emplace_back(new CZuzRefCntID());
    objects.back()->SetID(id);
  }
  TZuzMRUCache<5> cache;
  for (int i = 0; i < 5; ++i) cache.Add(objects[size_t(i)].Get());
  EXPECT_EQ(Order(cache), (std::vector<uint32_t>{5, 4, 3, 2, 1}));
  EXPECT_EQ(objects[0]->GetCount(), 2);
  // A look-up makes its entry the most recent.
  EXPECT_EQ(cache.Lookup(2), objects[1].Get());
  EXPECT_EQ(Order(cache), (std::vector<uint32_t>{2, 5, 4, 3, 1}));
  EXPECT_EQ(cache.Lookup(9), nullptr);
  // A sixth drops the least recently used.
  cache.Add(objects[5].Get());
  EXPECT_EQ(Order(cache), (std::vector<uint32_t>{6, 2, 5, 4, 3}));
  EXPECT_EQ(objects[0]->GetCount(), 1);
  EXPECT_EQ(cache.GetCount(), 5);
  // Adding a cached one only moves it.
  cache.Add(objects[3].Get());
  EXPECT_EQ(Order(cache), (std::vector<uint32_t>{4, 6, 2, 5, 3}));
  // Removed entries gather at the end; the next add takes one.
  cache.Remove(objects[1].Get());
  EXPECT_EQ(Order(cache), (std::vector<uint32_t>{4, 6, 5, 3, 0}));
  cache.Remove(objects[3].Get());
  EXPECT_EQ(Order(cache), (std::vector<uint32_t>{6, 5, 3, 0, 0}));
  EXPECT_EQ(cache.GetCount(), 3);
  EXPECT_EQ(cache.FindByID(5), cache.GetFront()->next);
  cache.Add(objects[6].Get());
  EXPECT_EQ(Order(cache), (std::vector<uint32_t>{7, 6, 5, 3, 0}));
  cache.Clear();
  EXPECT_EQ(cache.GetCount(), 0);
  EXPECT_EQ(objects[6]->GetCount(), 1);
}

}  // namespace
