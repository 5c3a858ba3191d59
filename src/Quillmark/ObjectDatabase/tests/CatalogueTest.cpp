// The class catalogue: the stored form of its records, catalogue nodes that
// split and reload, objects entered in their own and inherited indexes and
// taken out again, counts, index choice, relocation to old formats, the
// maintenance of records, and locations that never lead to another file.
#include "ZuzClass.h"
#include "ZuzComplexKey.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzFormat.h"
#include "ZuzIDIndex.h"
#include "ZuzInode.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"
#include "ZuzTestCatalogue.h"
#include "ZuzTestRecords.h"
#include "ZuzTypeKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using ObjectIds = std::vector<int32_t>;

CZuzTagList Tags(std::initializer_list<uint32_t> tags) {
  CZuzTagList list;
  for (uint32_t tag : tags) list.AddTag(tag);
  return list;
}

void Slot(EZuzClassEntry& entry, int32_t k, uint32_t mark, uint32_t indexClass, int32_t owner,
          const CZuzTagList& order) {
  entry.indices[k].root.mark = mark;
  entry.indices[k].root.indexClass = indexClass;
  entry.indices[k].ownerID = owner;
  entry.indices[k].order = order;
}

// The record every stored-form test describes: class 60 with an own
// object-ID index and an index on "Number" inherited from class 59.
void FillRecord(EZuzClassEntry& entry) {
  entry.id = 60;
  entry.temporary = 1;
  entry.objectCount = 7;
  entry.targetLocation.SetObjectID(9);
  entry.addLocation.SetObjectID(11);
  entry.subclasses.mark = 0x1000;
  entry.subclassCount = 2;
  entry.indexCount = 2;
  Slot(entry, 0, 0x2000, 0x815A0097, 60, Tags({kZuzIDTag}));
  Slot(entry, 1, 0x3000, 0x815A00A0, 59, Tags({kTestNumberTag, kZuzIDTag}));
  entry.locks.mark = 0x4000;
}

class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    ZuzRegisterIndexedClasses();
    database = new CZuzCatalogueDatabase();
  }
  void TearDown() override { database.Clear(); }

  TZuzSwizzler<CZuzTestObject> Add(uint32_t classID, int32_t number) {
    TZuzSwizzler<CZuzTestObject> object = CZuzTestBase::Make(classID, number);
    database->AddObject(*object, false, nullptr);
    return object;
  }
  EZuzClassEntry& RecordOf(uint32_t classID) {
    int32_t n = -1;
    CZuzClass* node = database->Record(classID, n);
    EXPECT_NE(node, nullptr) << classID;
    return node->GetRecord(n);
  }
  int32_t Count(uint32_t classID) { return CZuzClass::GetObjectCount(database.Get(), classID, false); }
  // Classes `from` up to (not including) `to`, each a subclass of the root
  // class without members of its own, registered while `holders` keep them.
  static void RegisterNumbered(uint32_t from, uint32_t to,
                               std::vector<std::unique_ptr<CZuzMetaClassHolder>>& holders) {
    for (uint32_t classID = from; classID < to; ++classID) {
      holders.push_back(std::make_unique<CZuzMetaClassHolder>());
      holders.back()->Set(new CZuzMetaClassATL(classID, kZuzPersistClassID, "Numbered",
                                               CZuzPersistBase::GetRootMemberTable(), nullptr, nullptr,
                                               nullptr, false));
    }
  }
  // Lets go of the catalogue in memory: it is read again from the file.
  void DropCatalogue() {
    CZuzNodeRef& ref = database->GetCatalogueRoot();
    if (CZuzCollection* root = ref.GetRoot()) root->SetParent(nullptr);
    ref.root.Clear();
  }

  TZuzSwizzler<CZuzCatalogueDatabase> database;
};

// ---- the stored form of class records -------------------------------------------------------------

TEST_F(Catalogue, RecordBytesOfTheCurrentForm) {
  const std::unique_ptr<CZuzRecordMember> table(EZuzClassEntry::InitClass());
  EZuzClassEntry entry;
  FillRecord(entry);
  const Bytes expected{
      0x00, 0x00, 0x00, 0x3C,                          // ID
      0xFF,                                            // Temporary
      0x00, 0x00, 0x00, 0x07,                          // Object Count
      0x00, 0x00, 0x00, 0x09,                          // Target Location
      0x00, 0x00, 0x00, 0x0B,                          // Add Location
      0x00, 0x00, 0x10, 0x00, 0x00, 0x02,              // subclass list: mark, count
      0x00, 0x02,                                      // Index Count
      0x00, 0x00, 0x20, 0x00, 0x81, 0x5A, 0x00, 0x97,  // slot 0: mark, index class,
      0x00, 0x00, 0x00, 0x3C, 0x00, 0x01, 0x5A, 0xC1,  //   owner, order
      0x00, 0x00,                                      //
      0x00, 0x00, 0x30, 0x00, 0x81, 0x5A, 0x00, 0xA0,  // slot 1
      0x00, 0x00, 0x00, 0x3B, 0x00, 0x02, 0x5A, 0xC0,  //
      0x6E, 0x6F, 0x5A, 0xC1, 0x00, 0x00,              //
      0x00, 0x00, 0x40, 0x00,                          // lock list mark
  };
  EXPECT_EQ(ZuzStoredBytes(*table, &entry, &ZuzTestFormat(0x600)), expected);

  // Read back: the same record; Use Count is not stored and Rebuild is
  // reset.
  EZuzClassEntry back;
  back.indices[1].useCount = 5;
  back.indices[1].rebuild = 1;
  EXPECT_EQ(ZuzReadStored(*table, &back, expected, &ZuzTestFormat(0x600)), expected.size());
  EXPECT_EQ(ZuzStoredBytes(*table, &back, &ZuzTestFormat(0x600)), expected);
  EXPECT_EQ(back.indices[1].useCount, 5);
  EXPECT_EQ(back.indices[1].rebuild, 0);

  // Room for 8 slots per record and 16 records per node, used or not.
  const uint32_t slotSize = 4 + 4 + 4 + 20;
  const uint32_t recordSize = 4 + 1 + 4 + 4 + 4 + 6 + 2 + 8 * slotSize + 4;
  EXPECT_EQ(table->GetSize(&entry, &ZuzTestFormat(0x600)), recordSize);
  TZuzSwizzler<CZuzPersistBase> made;
  ZuzCreateObject(made, kZuzCatalogueClassID, nullptr);
  EXPECT_EQ(made->GetRecordSize(&ZuzTestFormat(0x600)), 2 + 4 + 2 + 16 * recordSize);
  // A format 0x400 file reserves 6 slots of the old layout, without the
  // locations.
  const CZuzFormat old(0, 0x400, true, true, true, true, 16, 6, 4, 4, 4);
  EXPECT_EQ(made->GetRecordSize(&old), 2u + 4 + 2 + 16 * (1 + 1 + 1 + 4 + 4 + 4 + 4 + 6 * 16));
}

TEST_F(Catalogue, RecordsOfOlderFilesReadIntoTheSameRecord) {
  const std::unique_ptr<CZuzRecordMember> table(EZuzClassEntry::InitClass());
  const Bytes old{
      0xFF,                                            // Temporary
      0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x0B,  // Target and Add Location
      0x02, 0x02,                                      // subclass and index counts
      0x00, 0x00, 0x00, 0x3C,                          // ID
      0x00, 0x00, 0x00, 0x07,                          // Object Count
      0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x40, 0x00,  // subclass and lock marks
      0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x20, 0x00,  // slot 0: old class number 7, mark,
      0x00, 0x00, 0x00, 0x3C, 0x00, 0xC0, 0x00, 0x00,  //   owner, the null tag
      0x81, 0x5A, 0x00, 0xA0, 0x00, 0x00, 0x30, 0x00,  // slot 1
      0x00, 0x00, 0x00, 0x3B, 0x5A, 0xC0, 0x6E, 0x6F,  //
  };
  EZuzClassEntry read;
  EXPECT_EQ(ZuzReadStored(*table, &read, old, &ZuzTestFormat(0x501)), old.size());
  EZuzClassEntry expected;
  FillRecord(expected);
  expected.indices[1].order = Tags({kTestNumberTag});
  const Bytes current = ZuzStoredBytes(*table, &expected, &ZuzTestFormat(0x600));
  EXPECT_EQ(ZuzStoredBytes(*table, &read, &ZuzTestFormat(0x600)), current);
  EXPECT_EQ(read.indices[0].GetIndexClass(), kZuzIDIndexClassID);
  EXPECT_EQ(read.indices[0].order, Tags({kZuzIDTag}));
}

// ---- catalogue nodes -----------------------------------------------------------------------------

TEST_F(Catalogue, TheSeventeenthClassSplitsTheCatalogue) {
  // Three records (the root class, TestBase, TestDerived) with a loaded
  // object-ID index, then classes 200 and up, each a subclass of the root
  // class, up to 16 records in the one catalogue node.
  auto derived = Add(kTestDerivedClassID, 5);
  std::vector<std::unique_ptr<CZuzMetaClassHolder>> holders;
  RegisterNumbered(200, 214, holders);
  for (uint32_t classID = 200; classID < 213; ++classID)
    EXPECT_TRUE(database->AddClass(CZuzMetaClassBase::FindByID(classID)));
  EXPECT_FALSE(database->AddClass(CZuzMetaClassBase::FindByID(200)));
  CZuzCollection* root = database->GetCatalogueRoot().GetRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->IsLeaf());
  EXPECT_EQ(root->GetCount(), 16);
  EXPECT_TRUE(database->AddClass(CZuzMetaClassBase::FindByID(213)));
  root = database->GetCatalogueRoot().GetRoot();
  EXPECT_FALSE(root->IsLeaf());
  EXPECT_EQ(root->GetCount(), 2);
  EXPECT_EQ(root->GetFruitCount(), 17);
  EXPECT_EQ(database->GetClassCount(), 17);
  auto everyClassIsFound = [&] {
    for (uint32_t classID = 200; classID < 214; ++classID) {
      int32_t n = -1;
      CZuzClass* node = database->Record(classID, n);
      ASSERT_NE(node, nullptr) << classID;
      EXPECT_EQ(uint32_t(node->GetRecord(n).id), classID);
      EXPECT_EQ(node->GetRecord(n).indices[0].GetIndexClass(), kZuzIDIndexClassID);
    }
    EXPECT_EQ(Count(kTestDerivedClassID), 1);
    EXPECT_EQ(database->SlotIDs(kTestDerivedClassID, 0), ObjectIds{derived->GetObjectID()});
  };
  everyClassIsFound();
  // Moved records take their roots along, which name their new node.
  int32_t n = -1;
  CZuzClass* node = database->Record(kTestDerivedClassID, n);
  CZuzCollection* idRoot = node->GetRecord(n).indices[0].root.GetRoot();
  ASSERT_NE(idRoot, nullptr);
  EXPECT_EQ(idRoot->GetParent(), node);
  EXPECT_EQ(node->GetRootRefOf(idRoot), n);
  EXPECT_EQ(derived->GetDatabase(), database.Get());
  // Stored and read again, node by node.
  EXPECT_TRUE(database->Commit());
  DropCatalogue();
  everyClassIsFound();
  EXPECT_EQ(Count(199), -1);
  for (auto& holder : holders) holder->Reset();
}

// A catalogue of one node finds a class's record without a key: its answer
// is the one the catalogue's object-ID search gives, for the classes it
// has and for IDs below, between and above them, also when a damaged node
// holds its records out of order (where the search alone decides).
TEST_F(Catalogue, ClassLookUpsAnswerAsTheCatalogueSearch) {
  // Records: the root class (the lowest ID), TestBase, TestDerived, 200 to 203.
  Add(kTestDerivedClassID, 5);
  std::vector<std::unique_ptr<CZuzMetaClassHolder>> holders;
  RegisterNumbered(200, 204, holders);
  for (uint32_t classID = 200; classID < 204; ++classID)
    ASSERT_TRUE(database->AddClass(CZuzMetaClassBase::FindByID(classID)));
  auto* node = static_cast<CZuzClass*>(database->GetCatalogueRoot().GetRoot());
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(node->IsLeaf());
  ASSERT_EQ(node->GetCount(), 7);
  auto expectAsSearched = [&](const char* state) {
    for (const uint32_t classID : {kZuzPersistClassID, kTestBaseClassID, kTestDerivedClassID, 200u, 201u,
                                   202u, 203u, 0x80000001u, 62u, 65u, 199u, 204u, 0x7FFFFFFFu, 0u}) {
      CZuzIDKey key{int32_t(classID)};
      key.SetRefCounted(false);
      TZuzSwizzler<CZuzCollection> leaf;
      int32_t index = -1;
      node->Find(leaf, &key, index, nullptr);
      TZuzSwizzler<CZuzClass> found;
      int32_t n = -1;
      CZuzClass::FindEntry(found, database.Get(), classID, n, nullptr);
      EXPECT_EQ(found.Get(), leaf.Get()) << state << " " << classID;
      EXPECT_EQ(n, leaf ? index : -1) << state << " " << classID;
    }
  };
  expectAsSearched("in order");
  // Records 1 and 6 swap their class IDs: the search finds neither 203
  // (now before the last) nor TestBase (now last).
  std::swap(node->GetRecord(1).id, node->GetRecord(6).id);
  expectAsSearched("out of order");
  std::swap(node->GetRecord(1).id, node->GetRecord(6).id);
  for (auto& holder : holders) holder->Reset();
}

TEST_F(Catalogue, InheritedIndexesCannotGoIntoFilesOlderThanOwners) {
  Add(kTestDerivedClassID, 5);
  Add(kTestBaseClassID, 4);
  int32_t n = -1;
  CZuzClass* node = database->Record(kTestDerivedClassID, n);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(ZuzErrorOf([&] { node->ChangeFormat(database->GetWriteFormat(), &ZuzTestFormat(0x300)); }),
            kZuzErrFormatMismatch);
  EXPECT_EQ(ZuzErrorOf([&] { node->ChangeFormat(database->GetWriteFormat(), &ZuzTestFormat(0x400)); }), 0);
}

// ---- objects ----------------------------------------------------------------------------------------

// The entries below the node: its own count, every inner node's count the
// sum of its children's (children loaded as needed).
int32_t CheckedCount(CZuzCollection* node) {
  if (node->IsLeaf()) return node->GetCount();
  auto* inner = static_cast<CZuzInode*>(node);
  int32_t sum = 0;
  for (int32_t i = 0; i < inner->GetCount(); ++i) {
    TZuzSwizzler<CZuzCollection> child;
    inner->GetChild(child, i);
    sum += CheckedCount(child.Get());
  }
  EXPECT_EQ(inner->GetFruitCount(), sum);
  return sum;
}

// IDs mostly grow, and one after the last entry goes to the end of the
// last leaf without a search: every order of IDs makes the same tree
// order, counts and owners as a search would.
TEST_F(Catalogue, ObjectIDIndexesHoldAnyOrderOfIDs) {
  constexpr int32_t kCount = 1200;  // three levels of nodes
  struct SCase {
    const char* what;
    std::function<int32_t(int32_t)> id;  // of the i-th object added
  };
  const SCase cases[] = {
      {"rising", [](int32_t i) { return i + 1; }},
      {"falling", [](int32_t i) { return kCount - i; }},
      {"ends inward", [](int32_t i) { return i % 2 ? kCount - i / 2 : i / 2 + 1; }},
      {"evens, then odds", [](int32_t i) { return i < kCount / 2 ? 2 * i + 2 : 2 * (i - kCount / 2) + 1; }},
      {"rising in runs", [](int32_t i) { return (i % 100) * 12 + i / 100 + 1; }},
  };
  for (const SCase& c : cases) {
    SetUp();
    std::vector<TZuzSwizzler<CZuzTestObject>> objects;
    for (int32_t i = 0; i < kCount; ++i) {
      TZuzSwizzler<CZuzTestObject> object = CZuzTestBase::Make(kTestDerivedClassID, i);
      object->SetID(uint32_t(c.id(i)));
      database->AddObject(*object, false, nullptr);
      objects.push_back(object);
    }
    ObjectIds expected(kCount);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(database->SlotIDs(kTestDerivedClassID, 0), expected) << c.what;
    CZuzCollection* root = database->SlotRoot(kTestDerivedClassID, 0);
    EXPECT_EQ(CheckedCount(root), kCount) << c.what;
    // The root's guide copied edges of its children's subtrees as they changed.
    ASSERT_FALSE(root->IsLeaf()) << c.what;
    EXPECT_GT(static_cast<CZuzInode*>(root)->CountKnownEdges(), 0) << c.what;
    for (const auto& object : objects) {
      auto* leaf = dynamic_cast<CZuzIDIndex*>(object->GetParent());
      ASSERT_NE(leaf, nullptr) << c.what;
      EXPECT_EQ(leaf->GetLoadedEntryObject(leaf->GetRootRefOf(object.Get())), object.Get()) << c.what;
    }
    // More past the end, numbered by the database.
    database->SetNextObjectID(kCount + 1);
    for (int32_t i = 0; i < 40; ++i) expected.push_back(Add(kTestDerivedClassID, i)->GetObjectID());
    EXPECT_EQ(database->SlotIDs(kTestDerivedClassID, 0), expected) << c.what;
    EXPECT_EQ(CheckedCount(database->SlotRoot(kTestDerivedClassID, 0)), kCount + 40) << c.what;
    TearDown();
  }
}

TEST_F(Catalogue, ObjectsEnterTheirOwnAndInheritedIndexes) {
  auto base = Add(kTestBaseClassID, 4);
  auto first = Add(kTestDerivedClassID, 5);
  auto second = Add(kTestDerivedClassID, 3);
  for (auto* object : {base.Get(), first.Get(), second.Get()}) {
    EXPECT_TRUE(object->IsStored());
    EXPECT_NE(dynamic_cast<CZuzIDIndex*>(object->GetParent()), nullptr);
    EXPECT_EQ(object->GetDatabase(), database.Get());
  }
  const int32_t b = base->GetObjectID();
  const int32_t d1 = first->GetObjectID();
  const int32_t d2 = second->GetObjectID();
  EXPECT_EQ(database->SlotIDs(kTestBaseClassID, 0), ObjectIds{b});
  EXPECT_EQ(database->SlotIDs(kTestDerivedClassID, 0), (ObjectIds{d1, d2}));
  // The "Number" index lives in the base class's record, ordered by value.
  EXPECT_EQ(database->SlotIDs(kTestBaseClassID, 1), (ObjectIds{d2, b, d1}));
  EXPECT_EQ(database->SlotRoot(kTestDerivedClassID, 1), nullptr);
  EXPECT_EQ(Count(kTestBaseClassID), 1);
  EXPECT_EQ(Count(kTestDerivedClassID), 2);
  EXPECT_EQ(database->CountObjects(kTestDerivedClassID, false), 2);
  EXPECT_EQ(database->GetClassCount(), 3);
  EXPECT_EQ(RecordOf(kTestDerivedClassID).indexCount, 3);

  // Found again by ID after everything was stored and let go.
  EXPECT_TRUE(database->Commit());
  DropCatalogue();
  TZuzSwizzler<CZuzPersistBase> found;
  ZuzFindObject(found, database.Get(), kTestDerivedClassID, d1, false);
  ASSERT_TRUE(found);
  EXPECT_NE(found.Get(), first.Get());
  EXPECT_EQ(static_cast<CZuzTestObject*>(found.Get())->number, 5);
  EXPECT_EQ(database->SlotIDs(kTestBaseClassID, 1), (ObjectIds{d2, b, d1}));
  ZuzFindObject(found, database.Get(), kTestBaseClassID, d2, true);
  EXPECT_EQ(found->GetObjectID(), d2);
  first = static_cast<CZuzTestObject*>(found.Get());
  ZuzFindObject(found, database.Get(), kTestDerivedClassID, d1, false);
  first = static_cast<CZuzTestObject*>(found.Get());
  found.Clear();

  // Removing takes the object out of every index, both inherited ones
  // too.
  EXPECT_EQ(database->SlotIDs(kTestBaseClassID, 2).size(), 3u);
  database->RemoveObject(*first, false);
  EXPECT_FALSE(first->IsStored());
  EXPECT_EQ(database->SlotIDs(kTestDerivedClassID, 0), ObjectIds{d2});
  EXPECT_EQ(database->SlotIDs(kTestBaseClassID, 1), (ObjectIds{d2, b}));
  EXPECT_EQ(database->SlotIDs(kTestBaseClassID, 2), (ObjectIds{b, d2}));
  EXPECT_EQ(Count(kTestDerivedClassID), 1);
}

TEST_F(Catalogue, SlotsFlaggedForRebuildAreSkipped) {
  auto base = Add(kTestBaseClassID, 4);
  RecordOf(kTestBaseClassID).indices[1].rebuild = 1;
  auto derived = Add(kTestDerivedClassID, 1);
  EXPECT_EQ(database->SlotIDs(kTestBaseClassID, 1), ObjectIds{base->GetObjectID()});
  EXPECT_EQ(database->SlotIDs(kTestDerivedClassID, 0), ObjectIds{derived->GetObjectID()});
  EXPECT_EQ(Count(kTestDerivedClassID), 1);
  database->RemoveObject(*derived, false);
  EXPECT_EQ(database->SlotIDs(kTestBaseClassID, 1), ObjectIds{base->GetObjectID()});
  EXPECT_TRUE(database->SlotIDs(kTestDerivedClassID, 0).empty());
  EXPECT_FALSE(derived->IsStored());
  // An object whose object-ID index is being rebuilt still leaves the
  // database.
  auto other = Add(kTestDerivedClassID, 2);
  RecordOf(kTestDerivedClassID).indices[0].rebuild = 1;
  const int32_t freeBefore = database->GetFreeBytes();
  database->RemoveObject(*other, false);
  EXPECT_FALSE(other->IsStored());
  EXPECT_GT(database->GetFreeBytes(), freeBefore);
  EXPECT_EQ(Count(kTestDerivedClassID), 0);
}

TEST_F(Catalogue, CountsFollowAddsAndRemoves) {
  auto first = Add(kTestDerivedClassID, 2);
  auto second = Add(kTestDerivedClassID, 8);
  RecordOf(kTestDerivedClassID).targetLocation.SetObjectID(77);
  database->RemoveObject(*first, false);
  EXPECT_EQ(Count(kTestDerivedClassID), 1);
  EXPECT_TRUE(RecordOf(kTestDerivedClassID).targetLocation.IsSet());
  database->RemoveObject(*second, false);
  EXPECT_EQ(Count(kTestDerivedClassID), 0);
  EXPECT_FALSE(RecordOf(kTestDerivedClassID).targetLocation.IsSet());
  database->RemoveObject(*second, false);
  EXPECT_EQ(Count(kTestDerivedClassID), 0);

  // Re-keying by tag: out of the indexes on the tag, then in again.
  auto base = Add(kTestBaseClassID, 10);
  auto low = Add(kTestBaseClassID, 20);
  database->RemoveFromIndex(*low, kTestNumberTag);
  EXPECT_EQ(Count(kTestBaseClassID), 1);
  low->number = 1;
  database->AddToIndex(*low, kTestNumberTag);
  EXPECT_EQ(Count(kTestBaseClassID), 2);
  EXPECT_EQ(database->SlotIDs(kTestBaseClassID, 1), (ObjectIds{low->GetObjectID(), base->GetObjectID()}));
  // A tag no index sorts by changes the count alone.
  database->RemoveFromIndex(*low, kTestFlagTag);
  EXPECT_EQ(Count(kTestBaseClassID), 1);
  database->AddToIndex(*low, kTestFlagTag);
  EXPECT_EQ(Count(kTestBaseClassID), 2);
  EXPECT_EQ(database->SlotIDs(kTestBaseClassID, 0).size(), 2u);
}

// ---- slots and index choice ---------------------------------------------------------------------------

TEST_F(Catalogue, ChoosingTheIndexForAnOrder) {
  EZuzClassEntry entry;
  entry.id = int32_t(kTestBaseClassID);
  entry.indexCount = 3;
  Slot(entry, 0, 0, kZuzIDIndexClassID, int32_t(kTestBaseClassID), Tags({kZuzIDTag}));
  Slot(entry, 1, 0, kTestLongIndexClassID, int32_t(kTestBaseClassID), Tags({kTestNumberTag, kZuzIDTag}));
  Slot(entry, 2, 0, kTestLongIndexClassID, int32_t(kTestBaseClassID), Tags({kTestNumberTag}));
  int16_t slot = -1;
  uint32_t owner = 0;
  // The first slot beginning with the tags wins, though a later one equals
  // them.
  EXPECT_TRUE(entry.ChooseIndexForOrder(nullptr, Tags({kTestNumberTag}), slot, owner));
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(owner, kTestBaseClassID);
  EXPECT_TRUE(entry.ChooseIndexForOrder(nullptr, Tags({kTestNumberTag, kZuzIDTag}), slot, owner));
  EXPECT_EQ(slot, 1);
  EXPECT_FALSE(entry.ChooseIndexForOrder(nullptr, {}, slot, owner));
  EXPECT_FALSE(entry.ChooseIndexForOrder(nullptr, Tags({kTestFlagTag}), slot, owner));
  CZuzClassUseTable used;
  EXPECT_TRUE(entry.ChooseIndexForOrder(&used, Tags({kZuzIDTag}), slot, owner));
  EXPECT_EQ(slot, 0);
  used.Add(kTestBaseClassID);
  EXPECT_FALSE(entry.ChooseIndexForOrder(&used, Tags({kZuzIDTag}), slot, owner));
  // A slot without an owner is never chosen.
  entry.indices[1].ownerID = 0;
  EXPECT_TRUE(entry.ChooseIndexForOrder(nullptr, Tags({kTestNumberTag}), slot, owner));
  EXPECT_EQ(slot, 2);
}

TEST_F(Catalogue, ChoosingTheIndexForAKey) {
  EZuzClassEntry entry;
  entry.id = int32_t(kTestBaseClassID);
  entry.indexCount = 2;
  Slot(entry, 0, 0, kZuzIDIndexClassID, int32_t(kTestBaseClassID), Tags({kZuzIDTag}));
  Slot(entry, 1, 0, kTestLongIndexClassID, int32_t(kTestBaseClassID), Tags({kTestNumberTag, kZuzIDTag}));
  int16_t slot = -1;
  uint32_t owner = 0;
  CZuzLongKey onFlag(kTestFlagTag, 1);
  EXPECT_FALSE(entry.ChooseIndexForKey(nullptr, nullptr, &onFlag, slot, owner));
  CZuzLongKey onNumber(kTestNumberTag, 4);
  EXPECT_TRUE(entry.ChooseIndexForKey(nullptr, nullptr, &onNumber, slot, owner));
  EXPECT_EQ(slot, 1);
  CZuzIDKey onID(3);
  EXPECT_TRUE(entry.ChooseIndexForKey(nullptr, nullptr, &onID, slot, owner));
  EXPECT_EQ(slot, 0);

  // An AND key of ID and value: without reordering the object-ID index
  // serves one part; with it the value index serves both, in its order.
  auto idAndNumber = [](bool reorder) {
    TZuzSwizzler<CZuzAndKeyATL> key(new CZuzAndKeyATL());
    key->InsertSubKey(new CZuzIDKey(3));
    key->InsertSubKey(new CZuzLongKey(kTestNumberTag, 4));
    key->SetAllowsReorder(reorder);
    return key;
  };
  TZuzSwizzler<CZuzAndKeyATL> fixed = idAndNumber(false);
  EXPECT_TRUE(entry.ChooseIndexForKey(nullptr, nullptr, fixed.Get(), slot, owner));
  EXPECT_EQ(slot, 0);
  TZuzSwizzler<CZuzAndKeyATL> free = idAndNumber(true);
  EXPECT_TRUE(entry.ChooseIndexForKey(nullptr, nullptr, free.Get(), slot, owner));
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(free->GetOrderCount(), 2);
  EXPECT_EQ(free->GetSubKeyAt(0)->GetTag(), kTestNumberTag);
  EXPECT_TRUE(free->AllowsReorder());
  CZuzClassUseTable used;
  used.Add(kTestBaseClassID);
  EXPECT_FALSE(entry.ChooseIndexForKey(nullptr, &used, &onNumber, slot, owner));
  EXPECT_EQ(owner, kTestBaseClassID);
}

// An add looks its own slots up by themselves: each slot answers as the
// look-up by its index class and tags, itself unless an earlier slot
// serves the same (an equal slot, or one of a variant whose base form is
// the slot's index class).
TEST_F(Catalogue, ASlotIsFoundAsTheLookUpByItsClassAndTags) {
  const CZuzTagList onID = Tags({kZuzIDTag});
  const CZuzTagList onNumber = Tags({kTestNumberTag, kZuzIDTag});
  const CZuzTagList onFlag = Tags({kTestFlagTag, kZuzIDTag});
  struct SSlot {
    uint32_t indexClass;
    const CZuzTagList* tags;
  };
  const std::vector<std::vector<SSlot>> layouts = {
      {{kZuzIDIndexClassID, &onID}, {kTestLongIndexClassID, &onNumber}, {kTestBooleanIndexClassID, &onFlag}},
      {{kZuzIDIndexClassID, &onID}, {kTestLongIndexClassID, &onNumber}, {kTestLongIndexClassID, &onNumber}},
      {{kTestLongIndexClassID, &onNumber}, {0x815A0080, &onNumber}, {kTestLongIndexClassID, &onFlag}},
      {{0x815A0080, &onNumber}, {kTestLongIndexClassID, &onNumber}, {kZuzIDIndexClassID, &onID}},
  };
  const std::vector<std::vector<int16_t>> expected = {{0, 1, 2}, {0, 1, 1}, {0, 0, 2}, {0, 1, 2}};
  for (size_t i = 0; i < layouts.size(); ++i) {
    TZuzSwizzler<CZuzClass> node(new CZuzClass());
    node->SetCountField(1);
    EZuzClassEntry& entry = node->GetRecord(0);
    entry.id = int32_t(kTestBaseClassID);
    entry.indexCount = int16_t(layouts[i].size());
    for (size_t k = 0; k < layouts[i].size(); ++k)
      Slot(entry, int32_t(k), 0, layouts[i][k].indexClass, int32_t(kTestBaseClassID), *layouts[i][k].tags);
    for (int16_t k = 0; k < entry.indexCount; ++k) {
      const EZuzClassIndex& slot = entry.indices[k];
      EXPECT_EQ(node->FindIndexOfSlot(0, k), node->FindIndex(0, slot.GetIndexClass(), slot.order)) << i << k;
      EXPECT_EQ(node->FindIndexOfSlot(0, k), expected[i][size_t(k)]) << i << k;
    }
  }
}

TEST_F(Catalogue, SlotsUseCountsAndRootsOfRecords) {
  auto base = Add(kTestBaseClassID, 4);
  Add(kTestDerivedClassID, 5);
  int32_t n = -1;
  CZuzClass* node = database->Record(kTestBaseClassID, n);
  ASSERT_NE(node, nullptr);
  // Variant bits (13 among them) do not keep a slot from being found.
  EXPECT_EQ(node->FindIndex(n, 0x815A0080, Tags({kTestNumberTag, kZuzIDTag})), 1);
  node->GetRecord(n).indices[1].root.indexClass = kTestLongIndexClassID | kZuzSelfFilledIndexBit;
  EXPECT_EQ(node->FindIndex(n, 0x815A0080, Tags({kTestNumberTag, kZuzIDTag})), 1);
  EXPECT_EQ(node->FindIndex(n, 0x815A0080, Tags({kTestNumberTag})), -1);
  node->GetRecord(n).indices[1].root.indexClass = kTestLongIndexClassID;
  EXPECT_EQ(node->GetUseCount(n, 0), 1);
  // The derived class shares the number index: its use counts too.
  EXPECT_EQ(node->GetUseCount(n, 1), 2);
  EXPECT_EQ(CZuzClass::GetIndexClassIDOf(database.Get(), kTestBaseClassID, 1), kTestLongIndexClassID);
  EXPECT_EQ(CZuzClass::GetIndexClassIDOf(database.Get(), 199, 1), 0u);

  CZuzCollection* numberRoot = database->SlotRoot(kTestBaseClassID, 1);
  ASSERT_NE(numberRoot, nullptr);
  EXPECT_EQ(node->GetRootRefOf(numberRoot), n);
  EXPECT_EQ(node->GetRootRefOf(base.Get()), -1);
  EXPECT_EQ(database->GetRootRefOf(database->GetCatalogueRoot().GetRoot()), 3);

  // A walk stops at the first record that answers.
  int32_t visited = 0;
  auto stopAtDerived = [](void* context, CZuzPersistBase* object, void*) -> int32_t {
    ++*static_cast<int32_t*>(context);
    return object->GetClassID() == kTestDerivedClassID ? 9 : 0;
  };
  EXPECT_EQ(node->Each(&visited, stopAtDerived, nullptr, false), 9);

  // Releasing a record drops its roots and forgets the use counts; the
  // trees are read again from the file.
  EXPECT_TRUE(database->Commit());
  node->ReleaseEntry(n);
  EXPECT_EQ(node->GetRecord(n).indices[1].root.GetRoot(), nullptr);
  EXPECT_EQ(node->GetRecord(n).indices[1].useCount, -1);
  EXPECT_EQ(database->SlotIDs(kTestBaseClassID, 1).size(), 2u);
}

TEST_F(Catalogue, TemporaryClassesAndFlaggedObjectsAreDiscarded) {
  auto keep = Add(kTestBaseClassID, 1);
  auto flagged = Add(kTestBaseClassID, 2);
  // A class with objects (or subclasses) is never made temporary; an empty
  // one is, once.
  CZuzClass::SetTemporary(database.Get(), kTestBaseClassID, 1);
  EXPECT_EQ(RecordOf(kTestBaseClassID).temporary, 0);
  ASSERT_TRUE(CZuzClass::AddClass(database.Get(), database->FindMetaClass(kTestDerivedClassID)));
  CZuzClass::SetTemporary(database.Get(), kTestDerivedClassID, 1);
  CZuzClass::SetTemporary(database.Get(), kTestDerivedClassID, 5);
  EXPECT_EQ(RecordOf(kTestDerivedClassID).temporary, 1);
  Add(kTestDerivedClassID, 3);
  flagged->SetFlags(uint16_t(flagged->GetFlags() | kZuzBit13));

  // Flag 0: only the temporary class loses its trees and its count.
  TZuzSwizzler<CZuzCollection> root;
  database->LoadCatalogueRoot(root, false, nullptr);
  root->ApplyToEntries(0);
  EXPECT_EQ(Count(kTestDerivedClassID), 0);
  EXPECT_EQ(database->SlotRoot(kTestDerivedClassID, 0), nullptr);
  EXPECT_EQ(Count(kTestBaseClassID), 2);
  // Any other flag: objects flagged with bit 13 leave as well.
  root->ApplyToEntries(1);
  EXPECT_EQ(database->SlotIDs(kTestBaseClassID, 0), ObjectIds{keep->GetObjectID()});
  EXPECT_FALSE(flagged->IsStored());
  EXPECT_EQ(Count(kTestBaseClassID), 1);
}

// ---- locations ------------------------------------------------------------------------------------------

// A database that has a location object of its own.
class CLocatedDatabase : public CZuzCatalogueDatabase {
 public:
  void GetLocation(CZuzIDSwizzlerBase& out) override { out.SetObjectID(33); }
};

TEST_F(Catalogue, LocationsNeverLeadToAnotherDatabase) {
  CZuzIDSwizzlerBase elsewhere;
  elsewhere.SetObjectID(5);
  EXPECT_EQ(database->ResolveLocation(elsewhere), nullptr);
  EXPECT_EQ(database->GetTargetDatabase(0), nullptr);
  TZuzSwizzler<CLocatedDatabase> located(new CLocatedDatabase());
  CZuzIDSwizzlerBase own;
  own.SetObjectID(33);
  EXPECT_EQ(located->ResolveLocation(own), located.Get());
  EXPECT_EQ(located->ResolveLocation(elsewhere), nullptr);
  EXPECT_EQ(located->ResolveLocation(CZuzIDSwizzlerBase()), nullptr);
  // A class is placed in the database its Add Location names: only the
  // database's own.
  ASSERT_TRUE(CZuzClass::AddClass(located.Get(), located->FindMetaClass(kTestDerivedClassID)));
  int32_t n = -1;
  CZuzClass* node = located->Record(kTestDerivedClassID, n);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetAddDatabase(n), nullptr) << "no Add Location";
  node->GetRecord(n).addLocation.SetObjectID(33);
  EXPECT_EQ(node->GetAddDatabase(n), located.Get());
  EXPECT_EQ(located->GetTargetDatabase(kTestDerivedClassID), located.Get());
  node->GetRecord(n).addLocation.SetObjectID(5);
  EXPECT_EQ(node->GetAddDatabase(n), nullptr);
  EXPECT_EQ(located->GetTargetDatabase(kTestBaseClassID), nullptr);

  // An add that names another database, or a class whose Add Location
  // names one, still places the object here; the other file is left
  // alone.
  TZuzSwizzler<CZuzCatalogueDatabase> other(new CZuzCatalogueDatabase());
  const uint32_t otherLength = other->GetFileStream()->GetLength();
  auto object = CZuzTestBase::Make(kTestDerivedClassID, 6);
  object->SetID(uint32_t(database->AllocateIDs(1)));
  CZuzClass::AddObject(database.Get(), object.Get(), other.Get());
  EXPECT_EQ(object->GetDatabase(), database.Get());
  EXPECT_EQ(Count(kTestDerivedClassID), 1);
  EXPECT_EQ(other->GetCatalogueRoot().mark, 0u);
  EXPECT_EQ(other->GetCatalogueRoot().GetRoot(), nullptr);
  EXPECT_EQ(other->GetFileStream()->GetLength(), otherLength);

  RecordOf(kTestDerivedClassID).addLocation.SetObjectID(5);
  EXPECT_EQ(database->GetTargetDatabase(kTestDerivedClassID), nullptr);
  auto second = Add(kTestDerivedClassID, 7);
  EXPECT_EQ(second->GetDatabase(), database.Get());
  EXPECT_FALSE(RecordOf(kTestDerivedClassID).targetLocation.IsSet());
  // A placement hint for another database is cleared.
  CZuzClass::SetAddLocation(database.Get(), other.Get(), kTestDerivedClassID, true);
  EXPECT_FALSE(RecordOf(kTestDerivedClassID).addLocation.IsSet());
}

}  // namespace
