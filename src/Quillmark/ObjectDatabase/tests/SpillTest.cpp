// Spilling under the memory budget: a transaction larger than the budget
// writes its new and changed objects into space the committed file does not
// use and lets the purge drop them; the commit then succeeds with every
// object, the committed contents stay as they were until it does (a crash,
// a failed commit, a revert), and nothing spilled lands below the file's
// committed length.
#include "DatabaseFileFixture.h"

#include "ZuzError.h"
#include "ZuzFaultyFileIO.h"
#include "ZuzIterator.h"
#include "ZuzMemory.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzSelect.h"
#include "ZuzTransaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr int32_t kOldCount = 300;
// Enough new objects for several spills: what stays dirty is the part
// added since the last spill, which depends on how much of the budget the
// index trees hold, so a single spill's worth would make the checks below
// depend on where that spill fell.
constexpr int32_t kAdded = 12000;
// Far below what kAdded new objects hold in memory.
constexpr int32_t kBudgetRoom = 512 * 1024;

class Spill : public CZuzDatabaseFileTest {
 protected:
  void TearDown() override { ZuzSetBudget(0, 0); }

  // The old state: kOldCount objects committed into a fresh file (none
  // with `empty`).
  void MakeOldFile(bool empty) {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    if (!empty) oldState = AddObjects(*database, kOldCount, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    database->Close(0);
    oldBytes = ZuzReadWholeFile(Native(path));
  }

  // Under a budget a little above what the open database holds: every
  // fifth old object changed, kAdded objects added. Answers the new state.
  ZuzStoredObjects ChangeUnderBudget(CZuzDatabaseBase& database) {
    ZuzSetBudget(ZuzGetBytesInUse() + kBudgetRoom, 0);
    ZuzStoredObjects next = oldState;
    for (auto& [id, stored] : next) {
      if (id % 5 != 0) continue;
      TZuzSwizzler<CZuzPersistBase> object;
      ZuzFindObject(object, &database, stored.classID, id, false);
      if (!object) throw std::runtime_error("object missing");
      stored.number += 100000;
      object->SetValue(kTestNumberTag, kZuzLongType, &stored.number);
    }
    ZuzStoredObjects more = AddObjects(database, kAdded, 50000);
    next.insert(more.begin(), more.end());
    return next;
  }

  ZuzStoredObjects Reopened(const std::u16string& at) {
    TZuzSwizzler<CZuzDatabaseBase> database = ZuzOpenDatabaseFile(at, kZuzAccessRead);
    if (!database) return {};
    return Contents(*database);
  }

  // The committed bytes of the old file are still the file's first bytes.
  bool OldBytesKept() {
    const std::vector<uint8_t> now = ZuzReadWholeFile(Native(path));
    return now.size() >= oldBytes.size() && std::memcmp(now.data(), oldBytes.data(), oldBytes.size()) == 0;
  }

  ZuzStoredObjects oldState;
  std::vector<uint8_t> oldBytes;
};

TEST_F(Spill, ALargeTransactionSpillsWithinTheBudgetAndCommitsEveryObject) {
  for (const bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "new file" : "file with objects");
    oldState.clear();
    MakeOldFile(empty);
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
    ASSERT_TRUE(database);
    const ZuzStoredObjects next = ChangeUnderBudget(*database);
    // Most of the new objects left the laundry and memory.
    EXPECT_LT(database->GetDirtyCount(), kAdded / 2);
    EXPECT_LE(ZuzGetBytesInUse(), ZuzGetBudget());
    // A crash now: the file as it stands holds the old objects.
    EXPECT_TRUE(OldBytesKept());
    const std::u16string crashed = folder.WidePath("crashed.scn");
    ZuzWriteWholeFile(Native(crashed), ZuzReadWholeFile(Native(path)));
    EXPECT_EQ(Reopened(crashed), oldState);
    // What was spilled is read back: the open database sees every object.
    EXPECT_EQ(Contents(*database), next);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    database->Close(0);
    database.Clear();
    ZuzSetBudget(0, 0);
    EXPECT_EQ(Reopened(path), next);
  }
}

// A revert, and a close without a commit, cut the file back: left at its
// end, the spilled bytes would lie between places once a later commit
// grows the file, and no place would hold them again.
TEST_F(Spill, ARevertOrACloseAfterASpillLeavesTheOldFile) {
  for (const bool revert : {true, false}) {
    SCOPED_TRACE(revert ? "revert" : "close");
    MakeOldFile(false);
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
    ASSERT_TRUE(database);
    ChangeUnderBudget(*database);
    ASSERT_LT(database->GetDirtyCount(), kAdded / 2);
    if (revert) {
      database->Revert(false, nullptr);
      EXPECT_EQ(ZuzReadWholeFile(Native(path)), oldBytes);
      EXPECT_EQ(Contents(*database), oldState);
    }
    database->Close(0);
    database.Clear();
    EXPECT_EQ(ZuzReadWholeFile(Native(path)), oldBytes);
    ZuzSetBudget(0, 0);
  }
}

TEST_F(Spill, ACommitFailingAfterASpillLeavesTheOldObjectsAndCommitsAllLater) {
  MakeOldFile(false);
  // Failures at a spread of the commit's file operations, each once.
  for (const uint64_t k : {1, 2, 3, 5, 8, 13, 21}) {
    SCOPED_TRACE(testing::Message() << "k " << k);
    ZuzWriteWholeFile(Native(path), oldBytes);
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
    ASSERT_TRUE(database);
    const ZuzStoredObjects next = ChangeUnderBudget(*database);
    ASSERT_LT(database->GetDirtyCount(), kAdded / 2);
    bool raised = false;
    {
      CZuzFaultyFileIO io;
      io.FailAt(k, CZuzFaultyFileIO::kAll, false);
      try {
        database->Commit(false, true, nullptr);
      } catch (const CZuzException&) {
        raised = true;
      }
    }
    if (raised) {
      const std::u16string copy = folder.WidePath("failed.scn");
      ZuzWriteWholeFile(Native(copy), ZuzReadWholeFile(Native(path)));
      const ZuzStoredObjects now = Reopened(copy);
      EXPECT_TRUE(now == oldState || now == next) << now.size() << " objects";
      EXPECT_TRUE(database->Commit(false, true, nullptr));
    }
    database->Close(0);
    database.Clear();
    ZuzSetBudget(0, 0);
    EXPECT_EQ(Reopened(path), next);
  }
}

// A large object that counts how often a purge asks it to go.
constexpr uint32_t kBulkyClassID = 0x7B0;
int gPurgeAsks = 0;

class CBulkyObject : public CZuzPersistATL {
 public:
  uint32_t GetClassID() const override { return kBulkyClassID; }
  bool PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) override {
    ++gPurgeAsks;
    return CZuzPersistATL::PurgeIfUnused(holder, continueFlag);
  }
  int32_t number = 0;
  char ballast[4000] = {};
};

void RegisterBulkyClass() {
  if (CZuzMetaClassBase::FindByID(kBulkyClassID)) return;
  static CZuzRecordMember* table = nullptr;
  static CZuzMetaClassHolder meta;
  meta.Set(new CZuzMetaClassATL(
      kBulkyClassID, kZuzPersistClassID, "Bulky", &table,
      [](CZuzSwizzlerBase& result) { result.AssignObject(new CBulkyObject()); }, nullptr, nullptr, false));
  CZuzPersistBase::InitClass(
      CZuzRecordMember::AddMembers(
          CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(CBulkyObject, number), 0x5AC06275, "Number"), nullptr),
      kBulkyClassID);
}

// Bulky objects 1 to count (number: the ID) committed into a new file at
// the path.
void MakeBulkyFile(const std::u16string& path, int32_t count) {
  RegisterBulkyClass();
  TZuzSwizzler<CZuzDatabaseBase> database = ZuzNewDatabaseFile(path, 0x600);
  if (!database) throw std::runtime_error("no database file");
  for (int32_t id = 1; id <= count; ++id) {
    TZuzSwizzler<CBulkyObject> object(new CBulkyObject());
    object->SetID(uint32_t(id));
    object->number = id;
    database->AddObject(*object, false, nullptr);
  }
  database->SetNextObjectID(count + 1);
  if (!database->Commit(false, true, nullptr)) throw std::runtime_error("commit failed");
  database->Close(0);
}

// A purge ends its walk of the loaded objects once it freed what it was
// asked for, rather than asking every other loaded object in vain.
TEST_F(Spill, APurgeStopsAskingOnceItsGoalIsMet) {
  RegisterBulkyClass();
  constexpr int32_t kCount = 200;
  MakeBulkyFile(path, kCount);
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
  ASSERT_TRUE(database);
  for (int32_t id = 1; id <= kCount; ++id) {
    TZuzSwizzler<CZuzPersistBase> object;
    ZuzFindObject(object, database.Get(), kBulkyClassID, id, false);
    ASSERT_TRUE(object);
  }
  gPurgeAsks = 0;
  const int32_t before = ZuzGetBytesInUse();
  // One unit of the purge: about 32 of the 800 KB loaded.
  ZuzPurge(1);
  EXPECT_GE(before - ZuzGetBytesInUse(), kZuzPurgeUnit);
  EXPECT_GT(gPurgeAsks, 0);
  EXPECT_LT(gPurgeAsks, kCount / 2);
}

// A walk over more objects than the budget holds drops each object it
// leaves once a quarter of the budget is in use, rather than filling the
// budget and purging: what the caller still holds, and what it changed,
// stay the same objects in memory; without a budget the walk keeps every
// object it read.
TEST_F(Spill, AWalkNearTheBudgetDropsTheObjectsItLeavesThatNobodyHolds) {
  constexpr int32_t kCount = 300;
  constexpr int32_t kChanged = 250;
  MakeBulkyFile(path, kCount);
  for (const bool budgeted : {true, false}) {
    SCOPED_TRACE(budgeted ? "under a budget" : "without a budget");
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
    ASSERT_TRUE(database);
    const int32_t before = ZuzGetBytesInUse();
    // Room for about 150 of the 300 objects of 4 KB.
    const int32_t budget = before + 600 * 1024;
    ZuzSetBudget(budgeted ? budget : 0, 0);
    std::vector<TZuzSwizzler<CZuzPersistBase>> held;
    int32_t visited = 0;
    int32_t most = 0;
    const CZuzSelect select(kBulkyClassID, false);
    TZuzSwizzler<CZuzIteratorBase> iterator;
    database->NewIterator(iterator, &select, true, 0, true);
    TZuzSwizzler<CZuzPersistBase> object;
    for (iterator->GetCurrent(object); object; iterator->Next(object)) {
      auto* bulky = static_cast<CBulkyObject*>(object.Get());
      ++visited;
      EXPECT_EQ(bulky->number, int32_t(bulky->GetObjectID()));
      if (bulky->GetObjectID() % 50 == 0) held.push_back(object);
      if (bulky->GetObjectID() == kChanged) {
        const int32_t changed = -kChanged;
        object->SetValue(0x5AC06275, kZuzLongType, &changed);
      }
      most = std::max(most, ZuzGetBytesInUse());
    }
    EXPECT_EQ(visited, kCount);
    if (budgeted) {
      // A quarter of the budget, the object just read, those held and
      // changed and the leaves: a purge would have let the walk fill the
      // budget.
      const int32_t kept = int32_t(kCount / 50 + 2) * int32_t(sizeof(CBulkyObject));
      EXPECT_LE(most, budget / 4 + kept + 32 * 1024);
    } else {
      EXPECT_GE(ZuzGetBytesInUse() - before, int32_t(kCount * sizeof(CBulkyObject)));
    }
    // The held objects and the changed one were kept: finding them again
    // answers the same objects.
    held.push_back(TZuzSwizzler<CZuzPersistBase>());
    ZuzFindObject(held.back(), database.Get(), kBulkyClassID, kChanged, false);
    ASSERT_TRUE(held.back());
    EXPECT_EQ(static_cast<CBulkyObject*>(held.back().Get())->number, -kChanged);
    for (const TZuzSwizzler<CZuzPersistBase>& kept : held) {
      TZuzSwizzler<CZuzPersistBase> found;
      ZuzFindObject(found, database.Get(), kBulkyClassID, int32_t(kept->GetObjectID()), false);
      EXPECT_EQ(found.Get(), kept.Get()) << kept->GetObjectID();
    }
    // The change reaches the file: the object was never dropped with it.
    held.clear();
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    database->Close(0);
    database.Clear();
    ZuzSetBudget(0, 0);
    database = OpenFile(path, kZuzAccessReadWrite);
    ASSERT_TRUE(database);
    TZuzSwizzler<CZuzPersistBase> changed;
    ZuzFindObject(changed, database.Get(), kBulkyClassID, kChanged, false);
    ASSERT_TRUE(changed);
    EXPECT_EQ(static_cast<CBulkyObject*>(changed.Get())->number, -kChanged);
    // Back as it was for the next round.
    const int32_t number = kChanged;
    changed->SetValue(0x5AC06275, kZuzLongType, &number);
    changed.Clear();
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    database->Close(0);
  }
}
}  // namespace
