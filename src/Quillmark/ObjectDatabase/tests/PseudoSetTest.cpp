// The computed set member: elements are the objects whose link refers to
// the owner.
#include "ZuzEngine.h"
#include "ZuzError.h"
#include "ZuzIterator.h"
#include "ZuzMetaClass.h"
#include "ZuzPseudoSetMember.h"
#include "ZuzRecordMember.h"
#include "ZuzSelect.h"
#include "ZuzTestCatalogue.h"
#include "ZuzTestRecords.h"
#include "ZuzTypeKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kFolderClassID = 0x71;
// The upper half, 0xEEC1, is the kind that RegisterFolder and the first test pass to
// CZuzMember::Create; the lower half, 0x6974, spells 'it'.
constexpr uint32_t kItemsTag = 0xEEC16974;  // 'it'

// A folder adds no fields to the test object and differs only in its class ID, so Add and Numbers
// can handle owners and elements through the same C++ type.
class CFolder : public CZuzTestObject {
 public:
  uint32_t GetClassID() const override { return kFolderClassID; }
};

CZuzRecordMember* gFolderTable = nullptr;
CZuzMetaClassHolder gFolderMeta;
// Set anew by RegisterFolder in each SetUp. The tests and Numbers call the member through this
// pointer and pass the owner in, instead of finding it in the owner's table.
CZuzPseudoSetMember* gItems = nullptr;

// Makes the folder a subclass of the test class whose table is the usual test members plus the
// set.
void RegisterFolder() {
  gFolderMeta.Reset();
  gFolderMeta.Set(new CZuzMetaClassATL(
      kFolderClassID, kTestClassID, "Folder", &gFolderTable,
      [](CZuzSwizzlerBase& out) { out.AssignObject(new CFolder()); }, nullptr, nullptr, false));
  CZuzRecordMember* table = ZuzBuildTestTable(kFolderClassID);
  gItems = static_cast<CZuzPseudoSetMember*>(CZuzMember::Create(0xEEC1, 0, kItemsTag, "Items"));
  // A newly created member has the null tag as its link and the root class as its element class.
  // This call ties it to test objects whose kTestLinkTag member refers to the owner, so it must
  // come before any use of the set.
  gItems->SetRelation(kTestLinkTag, kTestClassID, true);
  CZuzRecordMember::AddMembers(gItems, table);
}

class PseudoSets : public ::testing::Test {
 protected:
  // The engine's tables are rebuilt first, because the folder's registration refers to the test
  // class as its parent. The database comes last, when all classes it will hold are known.
  void SetUp() override {
    ZuzFreeEngineTables();
    ZuzRegisterIndexedClasses();
    RegisterFolder();
    database = new CZuzCatalogueDatabase();
  }
  // Lets go of the database before the folder's meta class, the reverse of SetUp, so the class is
  // still registered while the database is released.
  void TearDown() override {
    database.Clear();
    gFolderMeta.Reset();
  }
  // Creates the object by class ID, as registered with the engine, then stores it. The class must
  // be the test class or derived from it: otherwise the cast gives null and setting the number
  // fails.
  TZuzSwizzler<CZuzTestObject> Add(uint32_t classID, int32_t number) {
    TZuzSwizzler<CZuzPersistBase> made;
    ZuzCreateObject(made, classID, nullptr);
    TZuzSwizzler<CZuzTestObject> object(dynamic_cast<CZuzTestObject*>(made.Get()));
    object->number = number;
    database->AddObject(*object, false, nullptr);
    return object;
  }
  // Lists the numbers of the owner's elements, optionally narrowed by a select. They are sorted,
  // so the tests do not depend on the iterator's order.
  static std::vector<int32_t> Numbers(CZuzPersistBase& owner, const CZuzSelect* select = nullptr) {
    std::vector<int32_t> numbers;
    TZuzSwizzler<CZuzIteratorBase> iterator;
    gItems->NewIterator(iterator, owner, select, true, -1);
    // No iterator counts as an empty set, so callers cannot tell the two apart.
    if (!iterator) return numbers;
    TZuzSwizzler<CZuzPersistBase> object;
    // GetCurrent fetches the first element and Next puts each following one into the same handle;
    // an empty handle ends the walk.
    for (iterator->GetCurrent(object); object; iterator->Next(object))
      numbers.push_back(static_cast<CZuzTestObject&>(*object).number);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  }

  TZuzSwizzler<CZuzCatalogueDatabase> database;
};

TEST_F(PseudoSets, TheMemberHasNoFieldAndStoresNothing) {
  // Created apart from gItems and without SetRelation, to show the values a member starts with.
  // The offset 12 has no effect on GetAddress, which still answers null.
  std::unique_ptr<CZuzMember> made(CZuzMember::Create(0xEEC1, 12, kItemsTag, "Items"));
  auto* member = dynamic_cast<CZuzPseudoSetMember*>(made.get());
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->GetKind(), 0xEEC1);
  EXPECT_EQ(member->GetLinkTag(), kZuzNullTag);
  EXPECT_EQ(member->GetKeyTag(), kZuzNullTag);
  EXPECT_EQ(member->GetClassID(), kZuzPersistClassID);
  EXPECT_TRUE(member->IsDeeply());
  CZuzTestObject object;
  int32_t value = 7;
  EXPECT_TRUE(member->GetDefault(kZuzLongType, &value));
  EXPECT_EQ(value, 7) << "the default writes nothing";
  EXPECT_FALSE(member->GetValue(&object, kZuzLongType, &value));
  EXPECT_FALSE(member->SetValue(&object, kZuzLongType, &value));
  EXPECT_EQ(member->GetAddress(&object, kZuzLongType), nullptr);
  EXPECT_EQ(member->GetSize(&object, nullptr), 0u);
  EXPECT_TRUE(ZuzStoredBytes(*member, &object).empty());
  // A folder's record is its test members' alone.
  TZuzSwizzler<CZuzTestObject> folder = Add(kFolderClassID, 0);
  TZuzSwizzler<CZuzTestObject> plain = Add(kTestClassID, 0);
  // The folder's table has one member more than the plain object's, so equal sizes show that the
  // set takes no room in the record.
  EXPECT_EQ(folder->GetMembers()->GetSize(folder.Get(), nullptr),
            plain->GetMembers()->GetSize(plain.Get(), nullptr));
  // Without a database there are no elements.
  CFolder loose;
  // Starts out holding an object, so the check below proves that GetObject empties the handle and
  // does not merely leave it alone.
  TZuzSwizzler<CZuzPersistBase> found(plain.Get());
  gItems->GetObject(found, loose);
  EXPECT_FALSE(found);
  EXPECT_EQ(gItems->GetObjectCount(loose), 0);
}

TEST_F(PseudoSets, ElementsFollowTheirLinks) {
  TZuzSwizzler<CZuzTestObject> a = Add(kFolderClassID, 100);
  TZuzSwizzler<CZuzTestObject> b = Add(kFolderClassID, 200);
  std::vector<TZuzSwizzler<CZuzTestObject>> items;
  for (int32_t i = 1; i <= 5; ++i) items.push_back(Add(kTestClassID, i));
  // items[i] carries the number i + 1: numbers 1 to 3 go to the first folder and 4 to the second,
  // while 5 stays in no set.
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(gItems->AddValue(*a, *items[i]));
  EXPECT_TRUE(gItems->AddValue(*b, *items[3]));
  EXPECT_EQ(Numbers(*a), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Numbers(*b), (std::vector<int32_t>{4}));
  EXPECT_EQ(gItems->GetObjectCount(*a), 3);

  // An element of another owner leaves that owner's set first.
  EXPECT_TRUE(gItems->AddValue(*b, *items[0]));
  // Number 1 has only one link, so adding it to the second folder takes it from {1, 2, 3} and
  // turns {4} into {1, 4}.
  EXPECT_EQ(Numbers(*a), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(Numbers(*b), (std::vector<int32_t>{1, 4}));
  // Removing answers whether the element was in this owner's set.
  EXPECT_FALSE(gItems->RemoveValue(*a, items[3].Get()));
  EXPECT_TRUE(gItems->RemoveValue(*a, items[1].Get()));
  EXPECT_EQ(Numbers(*a), (std::vector<int32_t>{3}));
  EXPECT_TRUE(items[1]->IsStored()) << "an element taken out stays in the database";

  // The caller's key narrows the set.
  TZuzSwizzler<CZuzKeyBase> key;
  int32_t four = 4;
  // The key asks for number 4. The second folder's {1, 4} shrinks to {4}; the first holds only 3
  // and gives nothing, although an object numbered 4 is in the database, so key and link must both
  // match.
  ASSERT_TRUE(CZuzKeyBase::MakeKeyForType(key, kZuzLongType, kTestNumberTag, &four));
  const CZuzSelect select(kTestClassID, true, key.Get());
  EXPECT_EQ(Numbers(*b, &select), (std::vector<int32_t>{4}));
  EXPECT_EQ(Numbers(*a, &select), (std::vector<int32_t>{}));
}

TEST_F(PseudoSets, RemovingTheOwnerRemovesItsElements) {
  TZuzSwizzler<CZuzTestObject> a = Add(kFolderClassID, 100);
  TZuzSwizzler<CZuzTestObject> b = Add(kFolderClassID, 200);
  TZuzSwizzler<CZuzTestObject> mine = Add(kTestClassID, 1);
  TZuzSwizzler<CZuzTestObject> theirs = Add(kTestClassID, 2);
  gItems->AddValue(*a, *mine);
  gItems->AddValue(*b, *theirs);
  // Unlike RemoveValue, which leaves the element stored, removing the owner takes number 1 out of
  // the database with it. Number 2 links to the other folder and stays in that folder's set.
  database->RemoveObject(*a, false);
  EXPECT_FALSE(a->IsStored());
  EXPECT_FALSE(mine->IsStored());
  EXPECT_TRUE(theirs->IsStored());
  EXPECT_EQ(Numbers(*b), (std::vector<int32_t>{2}));
}

}  // namespace
