// Transactions: IDs, the list of children, and the commit and revert passes
// over the laundry.
#include "ZuzPersist.h"
#include "ZuzTestObjects.h"
#include "ZuzTransaction.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Object = TZuzSwizzler<CZuzTestObject>;
using Transaction = TZuzSwizzler<CZuzTransaction>;

// Each test gets its own database, and the transaction that database supplies collects the added,
// changed and removed objects until Process runs over them. Passing false as the last argument of
// Process commits, passing true reverts. The handles local to a test are released before the
// database, which is a fixture member and outlives the test body.
class Transactions : public ::testing::Test {
 protected:
  void SetUp() override { ZuzRegisterTestClasses(); }

  // The object comes back placed but not yet written: it waits in the laundry as kZuzAdded until a
  // commit pass succeeds.
  Object Added(int32_t number) {
    Object object = CZuzTestObject::Make(number);
    database.AddObject(*object, false, nullptr);
    return object;
  }
  // Number takes offsets 6 to 9, after 2 bytes of flags and 4 of version, high byte first. Only
  // the low byte is read, so test numbers must stay within -128 to 127, and the object must still
  // have its mark.
  int8_t StoredNumber(const CZuzTestObject& object) {
    // The last byte of Number in the record: flag word, version, Number.
    return int8_t(database.File().Bytes()[object.GetMark() + 9]);
  }

  CZuzMemoryDatabase database;
};

TEST_F(Transactions, IDsAndChildren) {
  // An ID of 0 asks for the next one from a running count; any other value, such as 7 below, is
  // taken as given.
  Transaction counted(new CZuzTransaction(&database, nullptr, 0));
  Transaction following(new CZuzTransaction(&database, nullptr, 0));
  EXPECT_EQ(following->GetID(), counted->GetID() + 1);
  EXPECT_NE(counted->GetID(), 0u);
  Transaction seven(new CZuzTransaction(&database, nullptr, 7));
  EXPECT_EQ(seven->GetID(), 7u);
  EXPECT_EQ(seven->GetDatabase(), &database);

  Transaction parent(new CZuzTransaction(&database, nullptr, 1));
  Transaction a(new CZuzTransaction(&database, parent.Get(), 2));
  Transaction b(new CZuzTransaction(&database, parent.Get(), 3));
  Transaction c(new CZuzTransaction(&database, parent.Get(), 4));
  EXPECT_EQ(parent->GetFirstChild(), a.Get());
  EXPECT_EQ(a->GetNextSibling(), b.Get());
  EXPECT_EQ(b->GetNextSibling(), c.Get());
  EXPECT_EQ(b->GetParentTransaction(), parent.Get());
  // Detaching relinks the siblings around b, so a leads straight to c. Detaching a first child, as
  // below, moves the parent's head on to the next one.
  b->Detach();
  b.Clear();
  EXPECT_EQ(a->GetNextSibling(), c.Get());
  a->Detach();
  EXPECT_EQ(parent->GetFirstChild(), c.Get());
  // A parent that goes lets its children go.
  parent.Clear();
  EXPECT_EQ(c->GetParentTransaction(), nullptr);
}

TEST_F(Transactions, CommitWritesThePlacedObjectsAndEmptiesTheLaundry) {
  Object first = Added(1);
  Object second = Added(2);
  Object third = Added(3);
  CZuzTransaction& transaction = *database.GetTransaction();
  // This first commit empties the laundry of the three additions, so that the counts and the order
  // checked below come from the later changes alone.
  ASSERT_TRUE(transaction.Process(database.GetFileStream(), nullptr, false));
  EXPECT_EQ(database.GetDirtyCount(), 0);
  EXPECT_TRUE(transaction.GetLaundry().empty());

  first->SetValue(kTestNumberTag, kZuzLongType, &static_cast<const int32_t&>(int32_t(11)));
  third->SetValue(kTestNumberTag, kZuzLongType, &static_cast<const int32_t&>(int32_t(33)));
  database.RemoveObject(*second, false);
  // The laundry keeps the order in which objects changed, not the order in which they were added:
  // the removal came last, so second is at the end.
  EXPECT_EQ(transaction.GetLaundry(),
            (std::vector<CZuzPersistBase*>{first.Get(), third.Get(), second.Get()}));
  EXPECT_EQ(database.GetDirtyCount(), 3);
  ASSERT_TRUE(transaction.Process(database.GetFileStream(), nullptr, false));
  EXPECT_EQ(StoredNumber(*first), 11);
  EXPECT_EQ(StoredNumber(*third), 33);
  // The removed object has no place: it is made clean without writing.
  EXPECT_EQ(second->GetChangeState(), kZuzClean);
  EXPECT_EQ(database.GetDirtyCount(), 0);
  EXPECT_TRUE(transaction.GetLaundry().empty());
}

TEST_F(Transactions, ABusyObjectStopsTheCommitAndKeepsTheLaundry) {
  Object first = Added(1);
  Object second = Added(2);
  Object third = Added(3);
  CZuzTransaction& transaction = *database.GetTransaction();
  second->SetBusy(true);
  // The pass works in laundry order: first is written and made clean, then second stops it before
  // third is reached. The laundry still lists all 3 while the dirty count has dropped to 2.
  EXPECT_FALSE(transaction.Process(database.GetFileStream(), nullptr, false));
  EXPECT_EQ(first->GetChangeState(), kZuzClean);
  EXPECT_EQ(second->GetChangeState(), kZuzAdded);
  EXPECT_EQ(third->GetChangeState(), kZuzAdded);
  EXPECT_EQ(transaction.GetLaundry().size(), 3u);
  EXPECT_EQ(database.GetDirtyCount(), 2);
  // The object the failed pass wrote is counted once, also when it
  // changes again before the next pass.
  first->SetValue(kTestNumberTag, kZuzLongType, &static_cast<const int32_t&>(int32_t(4)));
  EXPECT_EQ(database.GetDirtyCount(), 3);
  second->SetBusy(false);
  EXPECT_TRUE(transaction.Process(database.GetFileStream(), nullptr, false));
  EXPECT_EQ(database.GetDirtyCount(), 0);
  EXPECT_EQ(StoredNumber(*first), 4);

  // A busy transaction, or a child that fails, leaves the laundry alone.
  first->SetValue(kTestNumberTag, kZuzLongType, &static_cast<const int32_t&>(int32_t(5)));
  Transaction child(new CZuzTransaction(&database, &transaction, 0));
  // The change is recorded with the child, so third is now the child's to write when the parent is
  // processed.
  child->RecordChange(*third, kZuzChanged);
  third->SetBusy(true);
  EXPECT_FALSE(transaction.Process(database.GetFileStream(), nullptr, false));
  // Still changed, because the child's pass comes before the parent's own laundry and its failure
  // ends the whole commit.
  EXPECT_EQ(first->GetChangeState(), kZuzChanged);
  third->SetBusy(false);
  EXPECT_TRUE(transaction.Process(database.GetFileStream(), nullptr, false));
  EXPECT_EQ(StoredNumber(*first), 5);
}

TEST_F(Transactions, RevertPassReadsSharedObjectsAgain) {
  Object object = Added(1);
  Object fresh = Added(2);
  CZuzTransaction& transaction = *database.GetTransaction();
  // The commit puts the value 1 on record, which gives the revert below something to read back.
  ASSERT_TRUE(transaction.Process(database.GetFileStream(), nullptr, false));
  object->SetValue(kTestNumberTag, kZuzLongType, &static_cast<const int32_t&>(int32_t(9)));
  Object added = Added(3);
  // The two dirty objects take different paths: the changed one is reloaded in place, so the
  // existing handle sees 1 again instead of 9, while the one added since the commit has no earlier
  // state and loses its place.
  ASSERT_TRUE(transaction.Process(database.GetFileStream(), nullptr, true));
  EXPECT_EQ(object->number, 1);
  EXPECT_EQ(object->GetChangeState(), kZuzClean);
  EXPECT_FALSE(added->IsStored());
  EXPECT_EQ(database.GetDirtyCount(), 0);
  EXPECT_TRUE(transaction.GetLaundry().empty());
}

}  // namespace
