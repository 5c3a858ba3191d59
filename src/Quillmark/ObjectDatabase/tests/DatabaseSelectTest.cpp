// Database files: walking the objects of a class or an index, selecting in
// an order no index serves (through a temporary set), visiting the root
// nodes, the transaction marked busy while queued free-space work runs, and
// the class-ID members of objects copied out of an older file.
#include "DatabaseFileFixture.h"

#include "ZuzChore.h"
#include "ZuzCollection.h"
#include "ZuzIntegrity.h"
#include "ZuzIterator.h"
#include "ZuzKey.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"
#include "ZuzSelect.h"
#include "ZuzSet.h"
#include "ZuzSetIterator.h"
#include "ZuzTransaction.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class DatabaseSelect : public CZuzDatabaseFileTest {};

// The numbers of the test objects an iterator hands out, in its order.
std::vector<int32_t> Numbers(CZuzIteratorBase& iterator) {
  std::vector<int32_t> numbers;
  TZuzSwizzler<CZuzPersistBase> object;
  iterator.GetCurrent(object);
  for (; object; iterator.Next(object)) numbers.push_back(static_cast<CZuzTestObject&>(*object).number);
  return numbers;
}

struct SObjectWalk {
  std::vector<int32_t> numbers;
  int32_t stopAt = -1;
  int32_t answer = 0;
};

int32_t Collect(CZuzPersistBase* object, intptr_t context) {
  auto& walk = *reinterpret_cast<SObjectWalk*>(context);
  walk.numbers.push_back(static_cast<CZuzTestObject*>(object)->number);
  return walk.numbers.back() == walk.stopAt ? walk.answer : 0;
}

TEST_F(DatabaseSelect, WalksVisitEveryObjectOfTheClassOrIndexAndStopAtTheFirstAnswer) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
  const ZuzStoredObjects stored = AddObjects(*database, 60, 1);
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  size_t base = 0;
  for (const auto& [id, object] : stored) base += object.classID == kTestBaseClassID;

  SObjectWalk all;
  EXPECT_EQ(database->ForEachObject(0, true, Collect, reinterpret_cast<intptr_t>(&all)), 0);
  EXPECT_EQ(all.numbers.size(), stored.size());
  SObjectWalk shallow;
  EXPECT_EQ(database->ForEachObject(kTestBaseClassID, false, Collect, reinterpret_cast<intptr_t>(&shallow)),
            0);
  EXPECT_EQ(shallow.numbers.size(), base);
  SObjectWalk deep;
  database->ForEachObject(kTestBaseClassID, true, Collect, reinterpret_cast<intptr_t>(&deep));
  EXPECT_GT(deep.numbers.size(), base);
  EXPECT_LT(deep.numbers.size(), stored.size());

  // The first answer other than 0 ends the walk.
  SObjectWalk stopping;
  stopping.stopAt = all.numbers[4];
  stopping.answer = 77;
  EXPECT_EQ(database->ForEachObject(0, true, Collect, reinterpret_cast<intptr_t>(&stopping)), 77);
  EXPECT_EQ(stopping.numbers.size(), 5u);
  EXPECT_EQ(database->ForEachObject(0, true, nullptr, 0), 0);

  // One index, both ways: the Number index of TestBase.
  CZuzTagList byNumber;
  byNumber.AddTag(kTestNumberTag);
  const CZuzSelect select(kTestBaseClassID, false, byNumber);
  SObjectWalk up;
  SObjectWalk down;
  database->ForEachInIndex(select, Collect, reinterpret_cast<intptr_t>(&up), 0);
  database->ForEachInIndex(select, Collect, reinterpret_cast<intptr_t>(&down), -1);
  ASSERT_EQ(up.numbers.size(), base);
  EXPECT_TRUE(std::is_sorted(up.numbers.begin(), up.numbers.end()));
  EXPECT_EQ(down.numbers, std::vector<int32_t>(up.numbers.rbegin(), up.numbers.rend()));
  // With a key: the one object.
  const int32_t wanted = up.numbers[3];
  TZuzSwizzler<CZuzKeyBase> key;
  ZuzMakeMemberKey(key, database.Get(), kTestBaseClassID, kTestNumberTag, kZuzLongType, &wanted);
  SObjectWalk one;
  database->ForEachInIndex(CZuzSelect(kTestBaseClassID, false, key.Get()), Collect,
                           reinterpret_cast<intptr_t>(&one), 0);
  EXPECT_EQ(one.numbers, std::vector<int32_t>{wanted});
}

TEST_F(DatabaseSelect, AnOrderNoIndexServesIsWalkedThroughATemporarySet) {
  ZuzStoredObjects stored;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    stored = AddObjects(*database, 200, 1);
    // TestObject has no Number index: give its objects numbers out of
    // ID order.
    for (const auto& [id, object] : stored)
      if (object.classID == kTestClassID) {
        TZuzSwizzler<CZuzPersistBase> found;
        ZuzFindObject(found, database.Get(), kTestClassID, id, false);
        const int32_t number = 1000 - object.number;
        found->SetValue(kTestNumberTag, kZuzLongType, &number);
        stored[id].number = number;
      }
    ASSERT_TRUE(database->Commit(false, true, nullptr));
  }
  std::vector<int32_t> expected;
  for (const auto& [id, object] : stored)
    if (object.classID == kTestClassID) expected.push_back(object.number);
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(expected.size(), 20u);

  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
  ASSERT_TRUE(database);
  CZuzTagList byNumber;
  byNumber.AddTag(kTestNumberTag);
  const int32_t before = database->CountObjects(0, true);

  // A temporary set that is not added: nothing enters the database.
  TZuzSwizzler<CZuzIteratorBase> iterator;
  database->NewSelectIterator(iterator, kTestClassID, false, nullptr, byNumber, true, 0, false);
  ASSERT_TRUE(iterator);
  EXPECT_EQ(iterator->GetClassID(), CZuzSetIterator::kClassID);
  EXPECT_EQ(Numbers(*iterator), expected);
  EXPECT_EQ(database->CountObjects(CZuzSet::kClassID, false), 0);
  iterator.Clear();
  EXPECT_EQ(database->CountObjects(0, true), before);

  // Backwards, and the set added to the database: removing it later leaves
  // its elements stored.
  database->NewSelectIterator(iterator, kTestClassID, false, nullptr, byNumber, false, 0, true);
  EXPECT_EQ(Numbers(*iterator), std::vector<int32_t>(expected.rbegin(), expected.rend()));
  EXPECT_EQ(database->CountObjects(CZuzSet::kClassID, false), 1);
  TZuzSwizzler<CZuzPersistBase> set;
  database->Find(set, CZuzSet::kClassID, false, nullptr, 0);
  ASSERT_TRUE(set);
  EXPECT_EQ(static_cast<CZuzSet&>(*set).set.GetCount(), 20u);
  iterator.Clear();
  database->RemoveObject(*set, true);
  EXPECT_EQ(database->CountObjects(0, true), before);

  // An index that serves the order: the class's own iterator, no set.
  database->NewSelectIterator(iterator, kTestBaseClassID, false, nullptr, byNumber, true, 0, true);
  EXPECT_EQ(iterator->GetClassID(), CZuzIndexIterator::kClassID);
  const std::vector<int32_t> indexed = Numbers(*iterator);
  EXPECT_TRUE(std::is_sorted(indexed.begin(), indexed.end()));
  EXPECT_EQ(database->CountObjects(CZuzSet::kClassID, false), 0);
  iterator.Clear();

  // The file is whole after committing.
  ASSERT_TRUE(database->Commit(false, true, nullptr));
  database->Close(0);
  database = OpenFile(path, kZuzAccessRead);
  ASSERT_TRUE(database);
  EXPECT_EQ(Contents(*database), stored);
}

struct SVisit {
  std::vector<std::pair<int32_t, std::vector<int32_t>>> calls;
  CZuzDatabaseBase* database = nullptr;
  int32_t answer = 0;
};

int32_t Visit(intptr_t context, CZuzPersistBase* node, int32_t a, int32_t b, int32_t c) {
  auto& visit = *reinterpret_cast<SVisit*>(context);
  visit.calls.push_back({visit.database->GetRootKind(node), {a, b, c}});
  return visit.answer;
}

TEST_F(DatabaseSelect, VisitingAsksTheCatalogueRootThenTheFreeSpaceRoot) {
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
    const ZuzStoredObjects stored = AddObjects(*database, 400, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    // Removing objects leaves free space, and so a free-space index.
    for (const auto& [id, object] : stored) {
      if (id % 2 == 0 || id > 200) continue;
      TZuzSwizzler<CZuzPersistBase> found;
      ZuzFindObject(found, database.Get(), object.classID, id, false);
      ASSERT_TRUE(found);
      database->RemoveObject(*found, false);
    }
    ASSERT_TRUE(database->Commit(true, true, nullptr));
    ASSERT_NE(database->GetFreeListRoot().mark, 0u);
  }
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
  ASSERT_TRUE(database);
  SVisit visit;
  visit.database = database.Get();
  // Only what is in memory: the free-space root is not read on opening.
  ASSERT_EQ(database->GetFreeListRoot().GetRoot(), nullptr);
  EXPECT_EQ(database->VisitRelated(Visit, reinterpret_cast<intptr_t>(&visit), 1, 0, 3), 0);
  using Calls = std::vector<std::pair<int32_t, std::vector<int32_t>>>;
  EXPECT_EQ(visit.calls, (Calls{{kZuzRootCatalogue, {1, 0, 3}}}));
  // With b set the free-space root is read from its mark.
  visit.calls.clear();
  EXPECT_EQ(database->VisitRelated(Visit, reinterpret_cast<intptr_t>(&visit), 1, 2, 3), 0);
  EXPECT_EQ(visit.calls, (Calls{{kZuzRootCatalogue, {1, 2, 3}}, {kZuzRootFreeSpace, {1, 2, 3}}}));
  // The first answer other than 0 ends the visit.
  visit.calls.clear();
  visit.answer = 9;
  EXPECT_EQ(database->VisitRelated(Visit, reinterpret_cast<intptr_t>(&visit), 0, 1, 0), 9);
  EXPECT_EQ(visit.calls.size(), 1u);
  EXPECT_EQ(database->VisitRelated(nullptr, 0, 0, 1, 0), 0);
  database->Close(0);
  // A closed database has no root to visit.
  visit.calls.clear();
  EXPECT_EQ(database->VisitRelated(Visit, reinterpret_cast<intptr_t>(&visit), 0, 1, 0), 0);
  EXPECT_TRUE(visit.calls.empty());
}

// A queued free-space chore that records what it sees and tries a commit of
// its own, as the memory budget may.
class CProbeChore : public CZuzChore {
 public:
  explicit CProbeChore(CZuzDatabaseBase& database) : CZuzChore(&database), m_database(database) {}
  int32_t GetKind() const override { return kZuzChoreFreeSpace; }
  bool Perform(int32_t*) override {
    CZuzTransaction* transaction = m_database.GetTransaction();
    sawBusy = transaction && transaction->IsBusy();
    nestedCommit = m_database.Commit(false, true, nullptr) ? 1 : 0;
    m_database.CountPendingFreeSpace(-1);
    return true;
  }

  static inline bool sawBusy = false;
  static inline int32_t nestedCommit = -1;

 private:
  CZuzDatabaseBase& m_database;
};

TEST_F(DatabaseSelect, TheTransactionIsBusyWhileQueuedFreeSpaceWorkRuns) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path);
  const ZuzStoredObjects stored = AddObjects(*database, 30, 1);
  ASSERT_GT(database->GetDirtyCount(), 0);
  database->AddChore(new CProbeChore(*database));
  database->CountPendingFreeSpace(1);
  CProbeChore::sawBusy = false;
  CProbeChore::nestedCommit = -1;
  EXPECT_TRUE(database->Commit(false, true, nullptr));
  EXPECT_TRUE(CProbeChore::sawBusy);
  EXPECT_EQ(CProbeChore::nestedCommit, 0) << "a commit from inside the queued work is refused";
  EXPECT_EQ(database->GetPendingFreeSpace(), 0);
  EXPECT_FALSE(database->HasPendingWork());
  database->Close(0);
  database = OpenFile(path, kZuzAccessRead);
  ASSERT_TRUE(database);
  EXPECT_EQ(Contents(*database), stored);
}

// ---- class-ID members copied out of an older file ---------------------------------------------------

// Apart from every other test class (the tree classes hold 80 to 84).
constexpr uint32_t kKindClassID = 90;
constexpr uint32_t kKindTag = 0x5AC26B64;  // 'kd'

class CKindObject : public CZuzPersistATL {
 public:
  uint32_t GetClassID() const override { return kKindClassID; }
  int32_t kind = 0;
};

CZuzRecordMember* gKindTable = nullptr;
CZuzMetaClassHolder gKindMeta;

void RegisterKindClass() {
  if (gKindMeta.Get() && CZuzMetaClassBase::FindByID(kKindClassID) == gKindMeta.Get()) return;
  gKindMeta.Set(new CZuzMetaClassATL(
      kKindClassID, kZuzPersistClassID, "KindObject", &gKindTable,
      [](CZuzSwizzlerBase& result) { result.AssignObject(new CKindObject()); }, nullptr, nullptr, false));
  CZuzMember* kind =
      CZuzMember::Create(kZuzClassIDDataType, ZUZ_FIELD_OFFSET(CKindObject, kind), kKindTag, "Kind");
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(kind, nullptr), kKindClassID);
}

// Old class numbers and what they become; other values pass unchanged.
const std::pair<uint32_t, uint32_t> kKinds[] = {
    {uint32_t(-22), 0x88000016}, {7, 0x815A0097}, {uint32_t(-26), 0x84000000}, {1000, 1000},
    {0x88000017, 0x88000017},
};

// Adds one kind object per row; answers their IDs in row order.
std::vector<int32_t> AddKinds(CZuzDatabaseBase& database) {
  std::vector<int32_t> ids;
  for (const auto& [old, current] : kKinds) {
    TZuzSwizzler<CZuzPersistBase> made;
    ZuzCreateObject(made, kKindClassID, nullptr);
    static_cast<CKindObject&>(*made).kind = int32_t(old);
    database.AddObject(*made, false, nullptr);
    ids.push_back(made->GetObjectID());
  }
  return ids;
}

std::vector<uint32_t> Kinds(CZuzDatabaseBase& database, const std::vector<int32_t>& ids) {
  std::vector<uint32_t> kinds;
  for (const int32_t id : ids) {
    TZuzSwizzler<CZuzPersistBase> found;
    ZuzFindObject(found, &database, kKindClassID, id, false);
    kinds.push_back(found ? uint32_t(static_cast<CKindObject&>(*found).kind) : 0xDEADu);
  }
  return kinds;
}

TEST_F(DatabaseSelect, CopyingOutOfAnOlderDatabaseTranslatesClassIDMembers) {
  RegisterKindClass();
  std::vector<uint32_t> olds;
  std::vector<uint32_t> currents;
  for (const auto& [old, current] : kKinds) {
    olds.push_back(old);
    currents.push_back(current);
  }
  for (const uint32_t version : {0x501u, 0x600u}) {
    SCOPED_TRACE(version);
    const std::u16string from = folder.WidePath(version == 0x600 ? "from6.scn" : "from5.scn");
    const std::u16string to = folder.WidePath(version == 0x600 ? "to6.scn" : "to5.scn");
    TZuzSwizzler<CZuzDatabaseBase> source = NewFile(from, version);
    const std::vector<int32_t> ids = AddKinds(*source);
    TZuzSwizzler<CZuzDatabaseBase> destination = NewFile(to);
    TZuzSwizzler<CZuzIteratorBase> iterator;
    source->CopyTo(*destination, iterator, -1);
    EXPECT_FALSE(iterator);
    // Only a copy out of an older database is translated.
    EXPECT_EQ(Kinds(*destination, ids), version == 0x600 ? olds : currents);
    EXPECT_EQ(Kinds(*source, ids), olds) << "the source keeps its values";
  }
}

TEST_F(DatabaseSelect, AnUpgradedFileHoldsClassIDMembersInTheCurrentNumbering) {
  RegisterKindClass();
  std::vector<int32_t> ids;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile(path, 0x501);
    ids = AddKinds(*database);
    AddObjects(*database, 20, 1);
    ASSERT_TRUE(database->Commit(false, true, nullptr));
    // Its class IDs read back translated: the full check compares them
    // with nothing.
    const std::vector<std::string> problems = ZuzCheckIntegrity(*database);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
  std::vector<uint32_t> currents;
  for (const auto& [old, current] : kKinds) currents.push_back(current);
  {
    TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessReadWrite);
    ASSERT_TRUE(database);
    EXPECT_EQ(database->GetVersion(), 0x600u);
    EXPECT_EQ(Kinds(*database, ids), currents);
  }
  // Read back as a current file (no translation on reading).
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile(path, kZuzAccessRead);
  ASSERT_TRUE(database);
  EXPECT_EQ(database->GetVersion(), 0x600u);
  EXPECT_EQ(Kinds(*database, ids), currents);
}

}  // namespace
