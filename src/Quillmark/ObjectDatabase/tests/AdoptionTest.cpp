// Adopting objects into a database and taking them out of its indexes at
// once: objects of another database are refused before anything changes.
#include "ZuzEngine.h"
#include "ZuzError.h"
#include "ZuzMetaClass.h"
#include "ZuzTestCatalogue.h"
#include "ZuzTestRecords.h"

#include <gtest/gtest.h>

namespace {

// Each case gets two databases over freshly registered classes. SetUp frees the engine tables
// before it registers, so nothing an earlier case left in the process is carried over, and
// TearDown drops both databases before the next SetUp frees the tables again.
class Adoption : public ::testing::Test {
 protected:
  void SetUp() override {
    ZuzFreeEngineTables();
    ZuzRegisterIndexedClasses();
    database = new CZuzCatalogueDatabase();
    other = new CZuzCatalogueDatabase();
  }
  void TearDown() override {
    database.Clear();
    other.Clear();
  }
  TZuzSwizzler<CZuzTestObject> Make(int32_t number) { return CZuzTestBase::Make(kTestBaseClassID, number); }

  TZuzSwizzler<CZuzCatalogueDatabase> database;
  TZuzSwizzler<CZuzCatalogueDatabase> other;
};

TEST_F(Adoption, AnObjectOfNoDatabaseOrOfThisOneIsAdded) {
  TZuzSwizzler<CZuzTestObject> loose = Make(1);
  database->AdoptObject(*loose, false);
  EXPECT_TRUE(loose->IsStored());
  EXPECT_EQ(loose->GetDatabase(), database.Get());
  EXPECT_EQ(database->CountObjects(kTestBaseClassID, false), 1);
  // Adopting it again changes nothing.
  database->AdoptObject(*loose, false);
  EXPECT_EQ(database->CountObjects(kTestBaseClassID, false), 1);
}

// Both calls have to answer the error before they touch anything, so the owner, the mark and the
// counts of both databases are compared with their values from before.
TEST_F(Adoption, ObjectsOfAnotherDatabaseAreRefusedUntouched) {
  TZuzSwizzler<CZuzTestObject> stranger = Make(2);
  other->AddObject(*stranger, false, nullptr);
  const uint32_t mark = stranger->GetMark();
  EXPECT_EQ(ZuzErrorOf([&] { database->AdoptObject(*stranger, true); }), kZuzErrOtherDatabase);
  EXPECT_EQ(ZuzErrorOf([&] { database->RemoveFromIndexes(*stranger, false); }), kZuzErrOtherDatabase);
  EXPECT_EQ(stranger->GetDatabase(), other.Get());
  EXPECT_EQ(stranger->GetMark(), mark);
  EXPECT_EQ(other->CountObjects(kTestBaseClassID, false), 1);
  EXPECT_EQ(database->CountObjects(kTestBaseClassID, false), 0);
}

// Two objects are stored so that the count falls from 2 to 1: a removal that emptied the whole
// index would give 0 and fail.
TEST_F(Adoption, RemoveFromIndexesTakesAStoredObjectOutAtOnce) {
  TZuzSwizzler<CZuzTestObject> kept = Make(3);
  TZuzSwizzler<CZuzTestObject> gone = Make(4);
  database->AddObject(*kept, false, nullptr);
  database->AddObject(*gone, false, nullptr);
  database->RemoveFromIndexes(*gone, false);
  EXPECT_FALSE(gone->IsStored());
  EXPECT_TRUE(kept->IsStored());
  EXPECT_EQ(database->CountObjects(kTestBaseClassID, false), 1);
  // An unstored object is left alone.
  TZuzSwizzler<CZuzTestObject> loose = Make(5);
  database->RemoveFromIndexes(*loose, false);
  EXPECT_FALSE(loose->IsStored());
  EXPECT_EQ(database->CountObjects(kTestBaseClassID, false), 1);
}

TEST_F(Adoption, TheDefaultIndexIsTheFirstDefinitionsTags) {
  CZuzMetaClassBase* meta = database->FindMetaClass(kTestBaseClassID);
  ASSERT_NE(meta, nullptr);
  CZuzTagList tags;
  // The list starts with a tag of its own to show that SetDefaultIndex replaces what it finds: for
  // a class without an index the count has to fall from 1 to 0.
  tags.AddTag(0x12345678);
  meta->SetDefaultIndex(tags);
  if (const CZuzOrder* first = meta->GetFirstIndex())
    EXPECT_TRUE(tags == first->GetTagList());
  else
    EXPECT_EQ(tags.GetCount(), 0);
}

}  // namespace
