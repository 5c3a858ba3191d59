// Spilling under the memory budget: a transaction larger than the budget
// writes its new and changed objects into space the committed file does not
// use and lets the purge drop them; the commit then succeeds with every
// object, the committed contents stay as they were until it does (a crash,
// a failed commit, a revert), and nothing spilled lands below the file's
// committed length.
#include "DatabaseFileFixture.h"

#include "ZuzError.h"
#include "ZuzFaultyFileIO.h"
#include "ZuzMemory.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzTransaction.h"

#include <gtest/gtest.h>

#include <cstring>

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

// A purge ends its walk of the loaded objects once it freed what it was
// asked for, rather than asking every other loaded object in vain.
TEST_F(Spill, APurgeStopsAskingOnceItsGoalIsMet) {
  RegisterBulkyClass();
  constexpr int32_t kCount = 200;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    for (int32_t id = 1; id <= kCount; ++id) {
      TZuzSwizzler<CBulkyObject> object(new CBulkyObject());
      object->SetID(uint32_t(id));
      database->AddObject(*object, false, nullptr);
    }
    database->SetNextObjectID(kCount + 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    database->Close(0);
  }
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

}  // namespace
