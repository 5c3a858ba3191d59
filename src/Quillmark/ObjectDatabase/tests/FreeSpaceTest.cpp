// Free space: allocation with exact fit first, merging, the tail given
// back, suspension, deferred frees, the stored node, and random work checked
// against the rule that every byte of the file is either free, allocated or
// a node of the free list, exactly once.
#include "ZuzCollection.h"
#include "ZuzEngine.h"
#include "ZuzFormat.h"
#include "ZuzFreeSpace.h"
#include "ZuzInode.h"
#include "ZuzMemory.h"
#include "ZuzMemoryStream.h"
#include "ZuzTestStreamDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<EZuzFreeListEntry> FreeExtents(CZuzDatabaseBase& database) {
  std::vector<EZuzFreeListEntry> all;
  CZuzFreeList::Collect(
      database,
      [](void* context, const EZuzFreeListEntry& e) {
        static_cast<std::vector<EZuzFreeListEntry>*>(context)->push_back(e);
      },
      &all);
  return all;
}

using Extents = std::vector<std::pair<uint32_t, uint32_t>>;

Extents AsPairs(const std::vector<EZuzFreeListEntry>& extents) {
  Extents pairs;
  for (const EZuzFreeListEntry& e : extents) pairs.emplace_back(e.mark, e.length);
  return pairs;
}

// A new file of `length` bytes whose extents are given back.
void StartFileWithFreeExtents(CZuzStreamDatabase& database, uint32_t length, const Extents& extents) {
  database.ReadHeader(true);
  database.SetLength(length);
  for (const auto& [mark, size] : extents) database.GiveBackSpace(mark, size);
}

class FreeSpace : public ::testing::Test {
 protected:
  void SetUp() override { ZuzRegisterEngineClasses(); }
};

TEST_F(FreeSpace, AllocatingAtTheEndAndGivingTheTailBack) {
  CZuzStreamDatabase database(1000);
  EXPECT_EQ(database.AllocateSpace(0), 0u);
  EXPECT_EQ(database.AllocateSpace(13), 1000u);
  EXPECT_EQ(database.GetLength(), 1016u);
  database.GiveBackSpace(1000, 13);
  EXPECT_EQ(database.GetLength(), 1000u);
  EXPECT_TRUE(FreeExtents(database).empty());
}

TEST_F(FreeSpace, ExactFitFirstThenTheLowestThatIsLongEnough) {
  CZuzStreamDatabase database(8000);
  database.GiveBackSpace(2000, 24);
  database.GiveBackSpace(4000, 16);
  EXPECT_EQ(AsPairs(FreeExtents(database)), (Extents{{2000, 24}, {4000, 16}}));
  EXPECT_EQ(database.AllocateSpace(16), 4000u);
  EXPECT_EQ(database.AllocateSpace(8), 2000u);
  EXPECT_EQ(AsPairs(FreeExtents(database)), (Extents{{2008, 16}}));
}

TEST_F(FreeSpace, FreedExtentsMergeWithBothNeighbours) {
  CZuzStreamDatabase database(8000);
  database.GiveBackSpace(2000, 24);
  database.GiveBackSpace(2032, 8);
  database.GiveBackSpace(2024, 8);
  EXPECT_EQ(AsPairs(FreeExtents(database)), (Extents{{2000, 40}}));
  // Touching only from above, only from below; a repeated free changes
  // nothing.
  database.GiveBackSpace(2040, 8);
  database.GiveBackSpace(1992, 5);
  database.GiveBackSpace(2000, 8);
  EXPECT_EQ(AsPairs(FreeExtents(database)), (Extents{{1992, 56}}));
}

TEST_F(FreeSpace, AnExtentReachingTheEndShortensTheFileWithTheLastFreeExtent) {
  CZuzStreamDatabase database(8000);
  database.GiveBackSpace(1000, 8);
  // The first node takes its 264 bytes at the end.
  EXPECT_EQ(database.GetFreeListRoot().mark, 8000u);
  EXPECT_EQ(database.GetLength(), 8264u);
  const uint32_t a = database.AllocateSpace(64);
  const uint32_t b = database.AllocateSpace(32);
  EXPECT_EQ(a, 8264u);
  EXPECT_EQ(b, 8328u);
  database.GiveBackSpace(a, 64);
  EXPECT_EQ(AsPairs(FreeExtents(database)), (Extents{{1000, 8}, {8264, 64}}));
  database.GiveBackSpace(b, 32);
  EXPECT_EQ(database.GetLength(), 8264u);
  EXPECT_EQ(AsPairs(FreeExtents(database)), (Extents{{1000, 8}}));
}

TEST_F(FreeSpace, WhileReuseIsSuspendedSpaceComesFromTheEnd) {
  CZuzStreamDatabase database(8000);
  database.GiveBackSpace(2000, 16);
  const uint32_t end = database.GetLength();
  database.SuspendSpaceReuse(true);
  EXPECT_EQ(database.GetReuseSuspension(), 1);
  EXPECT_EQ(database.AllocateSpace(16), end);
  database.SuspendSpaceReuse(false);
  EXPECT_EQ(database.AllocateSpace(16), 2000u);
}

TEST_F(FreeSpace, FreesWhileTheListIsBusyWaitAsChores) {
  CZuzStreamDatabase database(8000);
  database.SetFreeListBusy(true);
  database.GiveBackSpace(3000, 8);
  EXPECT_EQ(database.GetPendingFreeSpace(), 1);
  EXPECT_EQ(database.CountChores(kZuzChoreFreeSpace), 1);
  EXPECT_EQ(database.FindFreeSpace(8, 0, false), 0u);
  database.SetFreeListBusy(false);
  // The next free outside a busy list runs the waiting one too.
  database.GiveBackSpace(5000, 8);
  EXPECT_EQ(database.GetPendingFreeSpace(), 0);
  EXPECT_EQ(AsPairs(FreeExtents(database)), (Extents{{3000, 8}, {5000, 8}}));
}

// Without a free list in memory a database has places to give when its
// list lies in the file (read at the allocation) or a free waits to run
// (run by the allocation first); only with neither does the place come
// from the file's end at once.
TEST_F(FreeSpace, PlacesComeFromAListInTheFileAndFromWaitingFrees) {
  CZuzTestFormats program;
  CZuzStreamDatabase writer(4096);
  StartFileWithFreeExtents(writer, 4096, {{2000, 16}, {3000, 24}});
  ASSERT_TRUE(writer.Commit(false, false, nullptr));
  CZuzStreamDatabase reader(new CZuzMemoryStream(writer.Bytes()));
  reader.ReadHeader(true);  // the writer set up no format version
  ASSERT_NE(reader.GetFreeListRoot().mark, 0u);
  ASSERT_EQ(reader.GetFreeListRoot().GetRoot(), nullptr);
  EXPECT_EQ(reader.AllocateSpace(24), 3000u);
  EXPECT_EQ(reader.ReserveObjectSpace(7001, 16), 2000u);

  CZuzStreamDatabase waiting(8000);
  waiting.SetFreeListBusy(true);
  waiting.GiveBackSpace(3000, 8);
  waiting.SetFreeListBusy(false);
  ASSERT_EQ(waiting.GetPendingFreeSpace(), 1);
  ASSERT_EQ(waiting.GetFreeListRoot().mark, 0u);
  EXPECT_EQ(waiting.ReserveObjectSpace(7001, 8), 3000u);
  EXPECT_EQ(waiting.GetPendingFreeSpace(), 0);

  CZuzStreamDatabase none(8000);
  EXPECT_EQ(none.ReserveObjectSpace(7001, 8), 8000u);
  EXPECT_EQ(none.AllocateSpace(8), 8008u);
  EXPECT_EQ(none.GetFreeListRoot().mark, 0u);
}

TEST_F(FreeSpace, ANodeOfThreeExtentsIsStoredInThirtyTwoOfItsTwoHundredSixtyFourBytes) {
  CZuzTestFormats program;
  CZuzStreamDatabase database(4096);
  StartFileWithFreeExtents(database, 4096, {{1000, 8}, {2000, 16}, {3000, 24}});
  TZuzSwizzler<CZuzCollection> root;
  database.GetFreeListRoot().Load(root, CZuzFreeList::kClassID, &database, false, kZuzRootFreeSpace);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetRecordSize(database.GetWriteFormat()), 264u);
  const uint32_t mark = root->GetMark();
  ASSERT_TRUE(database.Commit(false, false, nullptr));
  const std::vector<uint8_t> bytes = database.Bytes();
  ASSERT_GE(bytes.size(), mark + 264u);
  const std::vector<uint8_t> expected = {0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x03,
                                         0xE8, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x07, 0xD0, 0x00, 0x00,
                                         0x00, 0x10, 0x00, 0x00, 0x0B, 0xB8, 0x00, 0x00, 0x00, 0x18};
  std::vector<uint8_t> stored(bytes.begin() + mark, bytes.begin() + mark + 32);
  stored[0] = stored[1] = 0;  // the flag word
  EXPECT_EQ(stored, expected);
  // The header names the node, and a reader finds the extents again.
  CZuzStreamDatabase reader(new CZuzMemoryStream(bytes));
  reader.ReadHeader(true);  // the writer set up no format version
  EXPECT_EQ(reader.GetFreeListRoot().mark, mark);
  EXPECT_EQ(AsPairs(FreeExtents(reader)), (Extents{{1000, 8}, {2000, 16}, {3000, 24}}));
}

// Every node of the free list, with its place.
void CollectNodes(CZuzCollection* node, std::multimap<uint32_t, uint32_t>& places, const CZuzFormat* format) {
  places.emplace(node->GetMark(), (node->GetRecordSize(format) + 7) & ~7u);
  if (node->IsLeaf()) return;
  auto* inner = static_cast<CZuzInode*>(node);
  for (int32_t i = 0; i < inner->GetCount(); ++i) {
    TZuzSwizzler<CZuzCollection> child;
    inner->GetChild(child, i);
    CollectNodes(child.Get(), places, format);
  }
}

// Checks that every byte of the file after the header is allocated, free
// or a node of the free list, exactly once, and that the free extents are
// ordered, apart and inside the file; answers the number of free extents.
size_t ExpectEveryByteAccountedForOnce(CZuzStreamDatabase& database,
                                       const std::map<uint32_t, uint32_t>& allocated, bool& deep,
                                       const std::string& when) {
  std::multimap<uint32_t, uint32_t> used(allocated.begin(), allocated.end());
  TZuzSwizzler<CZuzCollection> root;
  database.GetFreeListRoot().Load(root, CZuzFreeList::kClassID, &database, false, kZuzRootFreeSpace);
  if (root) CollectNodes(root.Get(), used, database.GetWriteFormat());
  deep = root && !root->IsLeaf();
  const std::vector<EZuzFreeListEntry> free = FreeExtents(database);
  for (size_t i = 0; i < free.size(); ++i) {
    EXPECT_LT(free[i].End(), database.GetLength()) << when;
    if (i) {
      EXPECT_LT(free[i - 1].End(), free[i].mark) << when;
    }
    used.emplace(free[i].mark, free[i].length);
  }
  uint32_t at = 256;
  for (const auto& [mark, length] : used) {
    if (mark != at) {
      ADD_FAILURE() << when << ": a gap or an overlap at " << at;
      return free.size();
    }
    at = mark + length;
  }
  EXPECT_EQ(at, database.GetLength()) << when;
  return free.size();
}

TEST_F(FreeSpace, RandomWorkKeepsEveryByteAccountedForOnce) {
  CZuzStreamDatabase database(256);
  std::mt19937 random(15);
  std::map<uint32_t, uint32_t> allocated;
  size_t most = 0;
  int32_t deepChecks = 0;
  for (int step = 0; step < 6000; ++step) {
    const bool allocate = allocated.empty() || random() % 100 < 55;
    if (allocate) {
      const uint32_t size = 1 + random() % 120;
      const uint32_t mark = database.AllocateSpace(size);
      ASSERT_NE(mark, 0u);
      ASSERT_EQ(mark % 8, 0u);
      allocated[mark] = (size + 7) & ~7u;
    } else {
      auto it = allocated.begin();
      std::advance(it, random() % allocated.size());
      database.GiveBackSpace(it->first, it->second);
      allocated.erase(it);
    }
    ASSERT_EQ(database.GetPendingFreeSpace(), 0) << step;
    if (step % 97 != 0 && step != 5999) continue;
    bool deep = false;
    most = std::max(
        most, ExpectEveryByteAccountedForOnce(database, allocated, deep, "step " + std::to_string(step)));
    if (deep) ++deepChecks;
    if (HasFailure()) return;
  }
  // The list grew beyond one node.
  EXPECT_GT(most, 64u);
  EXPECT_GT(deepChecks, 10);
}

TEST_F(FreeSpace, ClassRunsKeepEachClassTogetherAndGiveTheirRestBack) {
  // Records of three classes placed in turn (one of them larger, one of
  // varying size), some given back on the way: the first of each class
  // lie as plain allocation lays them, the later ones in runs of their
  // own class; once the runs end every byte is accounted for again.
  CZuzStreamDatabase database(256);
  std::mt19937 random(35);
  std::map<uint32_t, uint32_t> allocated;
  std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> byClass;  // class: (mark, size) in order
  const uint32_t classes[] = {7001, 7002, 7003};
  for (int step = 0; step < 9000; ++step) {
    const uint32_t classID = classes[step % 3];
    const uint32_t size = classID == 7001 ? 40 : classID == 7002 ? 96 : 8 + random() % 90;
    const uint32_t mark = database.ReserveObjectSpace(classID, size);
    ASSERT_NE(mark, 0u);
    ASSERT_EQ(mark % 8, 0u);
    const uint32_t rounded = (size + 7) & ~7u;
    // A place is never handed out twice.
    auto next = allocated.lower_bound(mark);
    ASSERT_TRUE(next == allocated.end() || next->first >= mark + rounded) << step;
    if (next != allocated.begin()) {
      ASSERT_LE(std::prev(next)->first + std::prev(next)->second, mark) << step;
    }
    allocated[mark] = rounded;
    byClass[classID].emplace_back(mark, rounded);
    if (step < 30) {
      // Plain allocation at the end of the file, one after the other.
      ASSERT_EQ(mark + rounded, database.GetLength()) << step;
    }
    if (step % 50 == 49) {
      auto it = allocated.begin();
      std::advance(it, random() % allocated.size());
      database.FreeSpace(it->first, it->second);
      allocated.erase(it);
    }
  }
  // Once a class has placed enough, its records follow one another but
  // where a run ends or a freed place is filled again.
  for (const auto& [classID, places] : byClass) {
    size_t breaks = 0;
    const size_t half = places.size() / 2;
    for (size_t i = half + 1; i < places.size(); ++i)
      if (places[i].first != places[i - 1].first + places[i - 1].second) ++breaks;
    EXPECT_LT(breaks, half / 8) << classID;
  }
  database.EndClassRuns();
  bool deep = false;
  ExpectEveryByteAccountedForOnce(database, allocated, deep, "after the runs ended");
}

TEST_F(FreeSpace, EndedClassRunsBeginAgainFromAClassFirstRecord) {
  // One class places enough to take runs; its run ends at the file's end,
  // so the rest shortens the file and nothing is free. Two classes placed
  // in turn then lie one after the other again.
  CZuzStreamDatabase database(256);
  for (int i = 0; i < 3000; ++i) ASSERT_NE(database.ReserveObjectSpace(7001, 40), 0u);
  database.EndClassRuns();
  ASSERT_TRUE(FreeExtents(database).empty());
  const uint32_t first = database.ReserveObjectSpace(7001, 40);
  EXPECT_EQ(first + 40, database.GetLength());
  EXPECT_EQ(database.ReserveObjectSpace(7002, 40), first + 40);
  EXPECT_EQ(database.ReserveObjectSpace(7001, 40), first + 80);
}

// A member of the purge ring that counts the purges reaching it, and those
// that reach it while the database's free list is in the middle of an
// update.
class CFreeListWatch : public CZuzRecyclable {
 public:
  explicit CFreeListWatch(CZuzDatabaseBase& database) : m_database(database) {}
  bool Purge(int32_t*) override {
    ++asked;
    if (m_database.IsFreeListBusy()) ++duringUpdate;
    return false;
  }
  void Hold(CZuzSwizzlerBase&) override {}
  int32_t asked = 0;
  int32_t duringUpdate = 0;

 private:
  CZuzDatabaseBase& m_database;
};

// The engine's queue: posted work waits until the test runs it.
class CPostedWork : public IZuzEngineDispatch {
 public:
  CPostedWork() { ZuzSetEngineDispatch(this); }
  ~CPostedWork() override { ZuzSetEngineDispatch(nullptr); }
  void Post(std::function<void()> work) override { m_work.push_back(std::move(work)); }
  void Run() {
    std::vector<std::function<void()>> work;
    work.swap(m_work);
    for (std::function<void()>& each : work) each();
  }

 private:
  std::vector<std::function<void()>> m_work;
};

// With the budget full, the free list's next node passes it, in the middle
// of the list's update: given back places one by one (as a commit gives
// back what moved) and the unused rest of class runs (as a commit ends
// them). The purge the allocation asks for waits until the update is done
// and runs from the engine's queue after it; run inside, it would spill
// objects and drop nodes that the split is still moving entries between.
TEST_F(FreeSpace, APurgeAskedForInTheMiddleOfAnUpdateRunsAfterIt) {
  for (const bool runs : {false, true}) {
    SCOPED_TRACE(runs ? "class runs ended" : "places given back");
    CPostedWork engine;
    // Held: the purge holds the databases it works on.
    const TZuzSwizzler<CZuzStreamDatabase> held(new CZuzStreamDatabase(4096));
    CZuzStreamDatabase& database = *held;
    // Extents apart from each other, a node's worth and one less.
    uint32_t mark = 4096;
    database.SetLength(1 << 20);
    for (int i = 0; i < 31; ++i, mark += 64) database.GiveBackSpace(mark, 8);
    // Classes in turn, each placing enough for a run and leaving its
    // unused rest between its records and the next class's.
    for (uint32_t classID = 7001; runs && classID < 7065; ++classID) {
      for (int i = 0; i < 1700; ++i) database.ReserveObjectSpace(classID, 40);
      database.AllocateSpace(48);
    }
    const size_t before = FreeExtents(database).size();
    CFreeListWatch watch(database);
    ZuzSetBudget(ZuzGetBytesInUse(), 0);
    if (runs) {
      database.EndClassRuns();
    } else {
      for (int i = 0; i < 64; ++i, mark += 64) database.GiveBackSpace(mark, 8);
    }
    EXPECT_GT(ZuzGetBytesInUse(), ZuzGetBudget()) << "the list grew no node";
    EXPECT_EQ(watch.asked, 0);
    EXPECT_EQ(FreeExtents(database).size(), before + 64);
    engine.Run();
    EXPECT_GT(watch.asked, 0);
    EXPECT_EQ(watch.duringUpdate, 0);
    ZuzSetBudget(0, 0);
  }
}

}  // namespace
