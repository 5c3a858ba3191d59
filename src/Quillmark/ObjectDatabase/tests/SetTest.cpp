// Persistent sets, set fields and their iterator, and queries, over a test
// database whose objects live in the class catalogue.
#include "ZuzCollection.h"
#include "ZuzEngine.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzIterator.h"
#include "ZuzMetaClass.h"
#include "ZuzQuery.h"
#include "ZuzSet.h"
#include "ZuzSetIterator.h"
#include "ZuzTestCatalogue.h"
#include "ZuzTestRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Exercises set fields, the iterators over them and queries against one catalogue database that
// each test gets fresh. A test takes a set from NewSet, usually stores it in the database, fills
// it with objects from Make (not stored) or Add (stored), and reads the outcome back through
// Numbers. Whether the set itself is stored matters: a stored set that owns its elements brings
// them into its database and takes them out again when they or the set are removed. A set's order,
// element class and index class are settled while it is still empty.
class Sets : public ::testing::Test {
 protected:
  void SetUp() override {
    // Earlier tests may have replaced engine classes with stand-ins:
    // start from the engine's own registrations.
    ZuzFreeEngineTables();
    // The order matters: registering comes after the old tables are freed, and the database is
    // made last, over the fresh registrations.
    ZuzRegisterIndexedClasses();
    database = new CZuzCatalogueDatabase();
  }
  // Runs after the test body has returned, so the sets, iterators and objects a test holds in
  // local variables are let go before the fixture's hold on the database is.
  void TearDown() override { database.Clear(); }

  TZuzSwizzler<CZuzTestObject> Make(int32_t number) { return CZuzTestBase::Make(kTestBaseClassID, number); }
  TZuzSwizzler<CZuzTestObject> Add(int32_t number) {
    TZuzSwizzler<CZuzTestObject> object = Make(number);
    database->AddObject(*object, false, nullptr);
    return object;
  }
  // Goes through the class registered under the set's ID, so it depends on SetUp. The result is
  // empty if nothing was made or the class was another one; ANewSet checks for that, the other
  // tests rely on it.
  TZuzSwizzler<CZuzSet> NewSet() {
    TZuzSwizzler<CZuzPersistBase> made;
    ZuzCreateObject(made, CZuzSet::kClassID, nullptr);
    return TZuzSwizzler<CZuzSet>(dynamic_cast<CZuzSet*>(made.Get()));
  }
  // The numbers of the elements in the set's order.
  std::vector<int32_t> Numbers(CZuzSetValue& set) {
    std::vector<int32_t> numbers;
    TZuzSwizzler<CZuzIteratorBase> iterator;
    set.NewIterator(iterator, nullptr, true, -1);
    TZuzSwizzler<CZuzPersistBase> object;
    iterator->GetCurrent(object);
    while (object) {
      // The cast is unchecked, so Numbers may only be given sets whose elements are all test
      // objects. The walk ends at the first empty object, which makes an empty set an empty
      // vector.
      numbers.push_back(static_cast<CZuzTestObject&>(*object).number);
      iterator->Next(object);
    }
    return numbers;
  }

  TZuzSwizzler<CZuzCatalogueDatabase> database;
};

TEST_F(Sets, ANewSet) {
  TZuzSwizzler<CZuzSet> set = NewSet();
  ASSERT_TRUE(set);
  CZuzSetValue& value = set->set;
  EXPECT_EQ(value.GetCount(), 0u);
  EXPECT_EQ(value.GetOrder().GetCount(), 1);
  EXPECT_EQ(value.GetOrder().GetTag(0), kZuzIDTag);
  // The index class goes with the order: this value belongs to the default order by ID, and
  // OrderOfElements sees it change to 0x815A00A0 once a number tag is set.
  EXPECT_EQ(value.GetIndexClass(), 0x815A008Bu);
  EXPECT_EQ(value.GetElementClass(), 0x80000000u);
  EXPECT_EQ(value.GetOwner(), set.Get());
  EXPECT_EQ(value.GetMemberTag(), 0xEEC00000u);
  EXPECT_TRUE(value.OwnsElements());
  // A set without elements has no tree at all, so Contains, RemoveAll and the iterator below must
  // each cope with a null root.
  EXPECT_EQ(value.GetRootRef().GetRoot(), nullptr);
  TZuzSwizzler<CZuzTestObject> object = Make(1);
  EXPECT_FALSE(value.Contains(object.Get()));
  value.RemoveAll(nullptr, true, false);
  EXPECT_EQ(value.GetCount(), 0u);
  TZuzSwizzler<CZuzIteratorBase> iterator;
  value.NewIterator(iterator, nullptr, true, -1);
  TZuzSwizzler<CZuzPersistBase> none;
  iterator->Next(none);
  EXPECT_FALSE(none);
  EXPECT_EQ(iterator->GetCount(), 0);
  EXPECT_FALSE(iterator->Advance(1));
  EXPECT_EQ(iterator->GetState(), CZuzIteratorBase::kNoEntries);

  // The set's member reports the set field's stored size per format.
  CZuzMember* member = CZuzMetaClassBase::GetMemberByTag(CZuzSet::kClassID, CZuzSetValue::kSetTag);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->GetKind(), 0xEEC0);
  // The stored size depends on the format version, from 20 at 0x400 through 22 and 26 up to 42 at
  // 0x600, so it can only be asked for together with a format.
  const std::pair<uint32_t, uint32_t> sizes[] = {{0x600, 42}, {0x501, 26}, {0x500, 22}, {0x400, 20}};
  for (const auto& [version, size] : sizes)
    EXPECT_EQ(member->GetSize(&*set, &ZuzTestFormat(version)), size) << std::hex << version;
  CZuzSetValue* address = nullptr;
  // GetValue hands out the address of the set field inside the object, not a copy, so a change
  // made through it changes the set itself.
  EXPECT_TRUE(set->GetValue(CZuzSetValue::kSetTag, kZuzLongType, &address));
  EXPECT_EQ(address, &value);
  EXPECT_STREQ(CZuzMetaClassBase::FindByID(CZuzSet::kClassID)->GetName(), "CZuzSet");
  EXPECT_STREQ(CZuzMetaClassBase::FindByID(CZuzSetAttributeATL::kClassID)->GetName(), "CZuzSetAttributeATL");
  EXPECT_STREQ(CZuzMetaClassBase::FindByID(CZuzQuery::kClassID)->GetName(), "CZuzQuery");
}

TEST_F(Sets, DuplicatesAreRefusedUnlessAllowed) {
  TZuzSwizzler<CZuzSet> set = NewSet();
  database->AddObject(*set, false, nullptr);
  TZuzSwizzler<CZuzTestObject> object = Add(7);
  EXPECT_TRUE(set->Add(object.Get()));
  EXPECT_FALSE(set->Add(object.Get()));
  EXPECT_EQ(set->set.GetCount(), 1u);
  EXPECT_TRUE(set->set.Contains(object.Get()));

  TZuzSwizzler<CZuzSet> twice = NewSet();
  database->AddObject(*twice, false, nullptr);
  // Allowed before the first Add. The same object then gets two entries, and both the count and
  // the walk show it twice.
  twice->set.SetAllowDuplicates(true);
  EXPECT_TRUE(twice->Add(object.Get()));
  EXPECT_TRUE(twice->Add(object.Get()));
  EXPECT_EQ(twice->set.GetCount(), 2u);
  EXPECT_EQ(Numbers(twice->set), (std::vector<int32_t>{7, 7}));

  // Removing: what is there, then what no longer is.
  EXPECT_TRUE(set->set.Remove(object.Get()));
  EXPECT_FALSE(set->set.Remove(object.Get()));
  EXPECT_EQ(set->set.GetCount(), 0u);
}

// An element that reports its number itself, once for each tag asked.
class CSelfReporting : public CZuzTestBase {
 public:
  void EnumerateIndexValues(void (*callback)(void*, void*, int32_t, void*), const CZuzTagList& tags,
                            void* context) override {
    // The tags themselves are not looked at: whichever is asked for, the answer is number. That
    // fits a set ordered by kTestNumberTag alone, which gets one report per element; an order of
    // two tags would get the same number twice.
    for (int32_t i = 0; i < tags.GetCount(); ++i) callback(this, &number, kZuzLongType, context);
  }
};

TEST_F(Sets, SelfFilledSetsTakeWhatTheElementsReport) {
  TZuzSwizzler<CZuzSet> set = NewSet();
  database->AddObject(*set, false, nullptr);
  CZuzSetValue& value = set->set;
  value.SetElementClass(kTestBaseClassID);
  value.SetOrderTag(kTestNumberTag);
  // This bit makes the set leave the filling of its index to the elements. It is added after
  // SetOrderTag because that call picks the index class: 0x815A00A0 becomes 0x815A20A0.
  value.SetIndexClass(value.GetIndexClass() | 0x2000);
  std::vector<TZuzSwizzler<CZuzTestObject>> elements;
  for (const int32_t number : {5, 2, 9, 2}) {
    TZuzSwizzler<CZuzTestObject> element(new CSelfReporting());
    // The number has to be set before the element is added, since it is the key the element
    // reports.
    element->number = number;
    database->AddObject(*element, false, nullptr);
    // The answer is always false: the element filled the index.
    EXPECT_FALSE(set->Add(element.Get()));
    elements.push_back(element);
  }
  EXPECT_EQ(value.GetCount(), 4u);
  EXPECT_EQ(Numbers(value), (std::vector<int32_t>{2, 2, 5, 9}));
  // The same element again: its entry is there already.
  EXPECT_FALSE(set->Add(elements[2].Get()));
  EXPECT_EQ(Numbers(value), (std::vector<int32_t>{2, 2, 5, 9}));
  // As with Add, false does not mean that nothing happened: the entry of elements[0], number 5, is
  // gone afterwards. For such a set only the contents tell the outcome.
  EXPECT_FALSE(value.Remove(elements[0].Get()));
  EXPECT_EQ(Numbers(value), (std::vector<int32_t>{2, 2, 9}));
  // An element the set does not hold changes nothing.
  TZuzSwizzler<CZuzTestObject> stranger(new CSelfReporting());
  stranger->number = 4;
  database->AddObject(*stranger, false, nullptr);
  value.Remove(stranger.Get());
  EXPECT_EQ(Numbers(value), (std::vector<int32_t>{2, 2, 9}));
}

TEST_F(Sets, OrderOfElements) {
  TZuzSwizzler<CZuzSet> unordered = NewSet();
  TZuzSwizzler<CZuzSet> byNumber = NewSet();
  database->AddObject(*unordered, false, nullptr);
  database->AddObject(*byNumber, false, nullptr);
  unordered->set.SetUnordered(true);
  byNumber->set.SetElementClass(kTestBaseClassID);
  byNumber->set.SetOrderTag(kTestNumberTag);
  // Setting the order tag changed the index class without a call to SetIndexClass.
  EXPECT_EQ(byNumber->set.GetIndexClass(), 0x815A00A0u);
  const std::vector<int32_t> numbers = {5, 3, 9, 1, 7, 3, 8};
  // Each set owns its elements (removing one takes it out of the
  // database): each has objects of its own.
  std::vector<TZuzSwizzler<CZuzTestObject>> objects;
  std::vector<TZuzSwizzler<CZuzTestObject>> others;
  for (const int32_t number : numbers) {
    objects.push_back(Add(number));
    others.push_back(Add(number));
    EXPECT_TRUE(unordered->Add(objects.back().Get()));
    EXPECT_TRUE(byNumber->Add(others.back().Get()));
  }
  EXPECT_EQ(Numbers(unordered->set), numbers);
  // Both 3s are in although duplicates were never allowed: a duplicate is the same object added
  // twice, not a second object with an equal key.
  EXPECT_EQ(Numbers(byNumber->set), (std::vector<int32_t>{1, 3, 3, 5, 7, 8, 9}));
  // An unordered set finds its elements by scanning.
  EXPECT_TRUE(unordered->set.Contains(objects[4].Get()));
  // objects[4] is the 7, so it disappears from between the 1 and the second 3, and the rest keep
  // their order of adding.
  EXPECT_TRUE(unordered->set.Remove(objects[4].Get()));
  EXPECT_EQ(Numbers(unordered->set), (std::vector<int32_t>{5, 3, 9, 1, 3, 8}));
  EXPECT_FALSE(objects[4]->IsStored()) << "an owning set's removed element leaves the database";
  EXPECT_TRUE(byNumber->set.Remove(others[2].Get()));
  EXPECT_EQ(Numbers(byNumber->set), (std::vector<int32_t>{1, 3, 3, 5, 7, 8}));

  // Removing through the iterator empties the set; the count follows.
  TZuzSwizzler<CZuzIteratorBase> iterator;
  byNumber->set.NewIterator(iterator, nullptr, true, -1);
  // RemoveCurrent leaves the iterator on a remaining element, so the loop needs no Next and ends
  // when nothing is left. Seven were added and the 9 is already removed, which leaves six.
  int32_t removed = 0;
  while (iterator->RemoveCurrent()) ++removed;
  EXPECT_EQ(removed, 6);
  EXPECT_EQ(byNumber->set.GetCount(), 0u);

  // Many elements: the tree grows beyond one leaf and keeps its order.
  TZuzSwizzler<CZuzSet> large = NewSet();
  database->AddObject(*large, false, nullptr);
  std::vector<int32_t> expected;
  for (int32_t i = 0; i < 100; ++i) {
    // 37 and 100 share no factor, so each number from 0 to 99 comes up once, scrambled: 0, 37, 74,
    // 11, 48 and so on. A set sorted by number instead of by ID would therefore fail the check
    // below.
    const int32_t number = (i * 37) % 100;
    TZuzSwizzler<CZuzTestObject> object = Add(number);
    EXPECT_TRUE(large->Add(object.Get()));
    expected.push_back(number);
  }
  EXPECT_EQ(Numbers(large->set), expected) << "keyed by ID: the order of adding";
  EXPECT_EQ(large->set.GetCount(), 100u);
}

TEST_F(Sets, RemovingAnOwningSetsOwnerRemovesItsElements) {
  TZuzSwizzler<CZuzSet> set = NewSet();
  database->AddObject(*set, false, nullptr);
  std::vector<TZuzSwizzler<CZuzTestObject>> objects;
  for (int32_t i = 0; i < 3; ++i) {
    // Made but not stored, so that it can only be the set's Add that brings the object into the
    // database.
    objects.push_back(Make(i));
    EXPECT_TRUE(set->Add(objects.back().Get()));
  }
  // The owner is stored: its elements joined its database.
  for (auto& object : objects) EXPECT_TRUE(object->IsStored());
  EXPECT_EQ(database->CountObjects(kTestBaseClassID, false), 3);

  // Suspended, the owner leaves alone.
  TZuzSwizzler<CZuzSet> other = NewSet();
  database->AddObject(*other, false, nullptr);
  TZuzSwizzler<CZuzTestObject> kept = Make(9);
  other->Add(kept.Get());
  // Must come before the removal. While suspended, the set does not take its elements along when
  // its owner goes, so object 9 stays stored.
  other->set.SetSuspended(true);
  database->RemoveObject(*other, false);
  EXPECT_TRUE(kept->IsStored());

  database->RemoveObject(*set, false);
  for (auto& object : objects) EXPECT_FALSE(object->IsStored());
  // Four objects were stored, the set took its own three along, and the one left is object 9 of
  // the suspended set.
  EXPECT_EQ(database->CountObjects(kTestBaseClassID, false), 1);
}

TEST_F(Sets, ReindexingTheOwnerKeepsItsElements) {
  // A new ID takes the owner out of every index and back in; its owning
  // set must neither drop its elements nor lose its own suspended state.
  for (const bool suspended : {false, true}) {
    TZuzSwizzler<CZuzSet> set = NewSet();
    database->AddObject(*set, false, nullptr);
    std::vector<TZuzSwizzler<CZuzTestObject>> objects;
    for (int32_t i = 0; i < 3; ++i) {
      objects.push_back(Make(i));
      set->Add(objects.back().Get());
    }
    set->set.SetSuspended(suspended);
    // Both suspended states are tried because a reindexing that suspended the set and afterwards
    // just switched that off would pass with false and fail only with true.
    set->SetID(set->GetID() + 1000);
    for (auto& object : objects) EXPECT_TRUE(object->IsStored()) << suspended;
    EXPECT_EQ(set->set.IsSuspended(), suspended);
    set->set.SetSuspended(false);
    EXPECT_EQ(Numbers(set->set), (std::vector<int32_t>{0, 1, 2})) << suspended;
  }
}

TEST_F(Sets, AddByIDWithoutLoading) {
  TZuzSwizzler<CZuzSet> set = NewSet();
  database->AddObject(*set, false, nullptr);
  // No object of ID 500 exists: an owning set keyed by ID takes the ID
  // without looking for it.
  EXPECT_TRUE(set->set.AddByID(500, false));
  EXPECT_FALSE(set->set.AddByID(500, false));
  EXPECT_EQ(set->set.GetCount(), 1u);
  EXPECT_FALSE(set->set.AddByID(501, true)) << "looked up, it is not there";
  // Removal also has to go without the lookup, as there is no object 500 to find.
  EXPECT_TRUE(set->set.RemoveByID(500, false));
  EXPECT_EQ(set->set.GetCount(), 0u);
  TZuzSwizzler<CZuzTestObject> object = Add(4);
  EXPECT_TRUE(set->set.AddByID(object->GetObjectID(), true));
  EXPECT_EQ(Numbers(set->set), (std::vector<int32_t>{4}));
}

TEST_F(Sets, ObjectsOfAnotherDatabaseAreRefused) {
  TZuzSwizzler<CZuzSet> set = NewSet();
  database->AddObject(*set, false, nullptr);
  TZuzSwizzler<CZuzCatalogueDatabase> other(new CZuzCatalogueDatabase());
  TZuzSwizzler<CZuzTestObject> stranger = Make(1);
  other->AddObject(*stranger, false, nullptr);
  EXPECT_EQ(ZuzErrorOf([&] { set->Add(stranger.Get()); }), kZuzErrOtherDatabase);
  EXPECT_EQ(set->set.GetCount(), 0u);
  // The refusal leaves no trace: not even an empty tree was started for the set.
  EXPECT_EQ(set->set.GetRootRef().GetRoot(), nullptr);
}

TEST_F(Sets, CopyingMovesATreeNeverStored) {
  TZuzSwizzler<CZuzSet> source = NewSet();
  TZuzSwizzler<CZuzSet> copy = NewSet();
  TZuzSwizzler<CZuzTestObject> a = Add(1);
  TZuzSwizzler<CZuzTestObject> b = Add(2);
  source->Add(a.Get());
  source->Add(b.Get());
  // Neither set is stored yet, so the whole tree changes hands: source ends without a root, and
  // copy has both entries. Code that still needs the source's elements must not copy from it in
  // this state.
  copy->set.CopyFrom(source->set);
  EXPECT_EQ(source->set.GetRootRef().GetRoot(), nullptr);
  EXPECT_EQ(copy->set.GetCount(), 2u);
  database->AddObject(*copy, false, nullptr);
  EXPECT_EQ(Numbers(copy->set), (std::vector<int32_t>{1, 2}));
  // A stored tree is copied entry by entry.
  TZuzSwizzler<CZuzSet> second = NewSet();
  database->AddObject(*second, false, nullptr);
  second->set.CopyFrom(copy->set);
  EXPECT_EQ(Numbers(second->set), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Numbers(copy->set), (std::vector<int32_t>{1, 2}));
}

TEST_F(Sets, StoredSetsReadBack) {
  TZuzSwizzler<CZuzSet> set = NewSet();
  database->AddObject(*set, false, nullptr);
  set->set.SetUnordered(true);
  for (int32_t i = 0; i < 40; ++i) {
    TZuzSwizzler<CZuzTestObject> object = Add(40 - i);
    set->Add(object.Get());
  }
  EXPECT_TRUE(database->Commit());
  // Read the record back into a fresh set: the settings and the tree.
  TZuzSwizzler<CZuzSet> read = NewSet();
  // The fresh set is never added to the database. ReadObject is given only the object and a tag,
  // so the mark of the committed record and the parent database must be in place before it is
  // called.
  read->SetMark(set->GetMark());
  read->SetParent(database.Get());
  database->GetFileStream()->ReadObject(*read, kZuzObjectTag);
  EXPECT_EQ(read->set.GetCount(), 40u);
  EXPECT_TRUE(read->set.IsUnordered());
  // Being unordered is a setting of its own: the index class is still that of the order by ID.
  EXPECT_EQ(read->set.GetIndexClass(), 0x815A008Bu);
  EXPECT_NE(read->set.GetRootRef().mark, 0u);
  std::vector<int32_t> expected;
  for (int32_t i = 0; i < 40; ++i) expected.push_back(40 - i);
  EXPECT_EQ(Numbers(read->set), expected);
}

// ---- queries ----------------------------------------------------------------------------------------

TEST_F(Sets, QueriesFillInSteps) {
  for (int32_t i = 0; i < 10; ++i) Add(i);
  const CZuzSelect select(kTestBaseClassID, false);
  TZuzSwizzler<CZuzQuery> query(new CZuzQuery(&select, 0));
  database->AddObject(*query, false, nullptr);
  CZuzTagList byNumber;
  byNumber.AddTag(kTestNumberTag);
  query->AddResultSetForTag(byNumber, nullptr);
  // An empty tag list gives a result set keyed by ID, as its index class below shows.
  query->AddResultSetForTag(CZuzTagList(), nullptr);
  EXPECT_EQ(query->GetResult(0).GetIndexClass(), 0x815A00A0u);
  EXPECT_EQ(query->GetResult(1).GetIndexClass(), 0x815A008Bu);

  TZuzSwizzler<CZuzIteratorBase> iterator;
  // The iterator starts empty and carries the position between calls. Each call puts up to three
  // more objects into both result sets and leaves the iterator on the next one: after 0, 1 and 2
  // it stands on 3.
  query->Fill(database.Get(), iterator, 3);
  ASSERT_TRUE(iterator);
  EXPECT_EQ(query->GetResult(0).GetCount(), 3u);
  EXPECT_EQ(query->GetResult(1).GetCount(), 3u);
  TZuzSwizzler<CZuzPersistBase> fourth;
  iterator->GetCurrent(fourth);
  ASSERT_TRUE(fourth);
  EXPECT_EQ(static_cast<CZuzTestObject&>(*fourth).number, 3);
  query->Fill(database.Get(), iterator, 3);
  // Nine objects are in after this call and one is left, so the iterator is still set. The fourth
  // call takes that one, runs out before its limit and clears the iterator, which is how a caller
  // knows to stop.
  query->Fill(database.Get(), iterator, 3);
  ASSERT_TRUE(iterator);
  query->Fill(database.Get(), iterator, 3);
  EXPECT_FALSE(iterator) << "the last call ran out";
  EXPECT_EQ(query->GetResult(0).GetCount(), 10u);
  EXPECT_EQ(Numbers(query->GetResult(0)), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // Removing the first of two result sets moves the second down.
  EXPECT_TRUE(query->RemoveResultSetByTag(0x815A00A0, kTestNumberTag));
  EXPECT_EQ(query->GetResultCount(), 1);
  EXPECT_EQ(query->GetResult(0).GetIndexClass(), 0x815A008Bu);
  EXPECT_EQ(query->GetResult(0).GetCount(), 10u);
  TZuzSwizzler<CZuzIteratorBase> results;
  query->NewIterator(results, nullptr, true, -1);
  ASSERT_TRUE(results);
  EXPECT_EQ(results->GetCount(), 10);

  // A target other than its own database is refused.
  TZuzSwizzler<CZuzCatalogueDatabase> other(new CZuzCatalogueDatabase());
  EXPECT_EQ(ZuzErrorOf([&] { query->SetTargetDatabase(other.Get()); }), kZuzErrOtherDatabase);
  query->SetTargetDatabase(database.Get());
  EXPECT_EQ(query->GetTargetDatabase(), database.Get());
}

TEST_F(Sets, ResultSetsRunAFunctionThatMayLeaveAnObject) {
  for (int32_t i = 0; i < 5; ++i) Add(i);
  const CZuzSelect select(kTestBaseClassID, false);
  TZuzSwizzler<CZuzQuery> query(new CZuzQuery(&select, 0));
  database->AddObject(*query, false, nullptr);
  CZuzTagList byNumber;
  byNumber.AddTag(kTestNumberTag);
  query->AddResultSetForTag(byNumber, nullptr);
  TZuzSwizzler<CZuzIteratorBase> iterator;
  query->Fill(database.Get(), iterator, 10);
  ASSERT_EQ(query->GetResult(0).GetCount(), 5u);

  // Finds the element whose number is the argument.
  const CZuzQuery::ResultProc find = [](TZuzSwizzler<CZuzPersistBase>& out, CZuzCollection* node,
                                        int32_t index, int32_t, intptr_t wanted) -> int32_t {
    TZuzSwizzler<CZuzPersistBase> element;
    node->GetEntryObject(element, index);
    // Zero lets the walk go on to the next entry; the 7 below ends it and becomes the result of
    // the whole call.
    if (!element || static_cast<CZuzTestObject&>(*element).number != wanted) return 0;
    out = element;
    return 7;
  };
  TZuzSwizzler<CZuzPersistBase> found(Make(99).Get());
  EXPECT_EQ(query->EachInResultByTag(found, 0x815A00A0, kTestNumberTag, find, 3), 7);
  ASSERT_TRUE(found);
  EXPECT_EQ(static_cast<CZuzTestObject&>(*found).number, 3);
  EXPECT_EQ(query->EachInResult(found, 0x815A00A0, byNumber, find, 42), 0);
  EXPECT_FALSE(found) << "emptied first";
  // Filled again because the call before emptied it; otherwise the last check could not show that
  // a missing result set empties it too.
  found = Make(99).Get();
  EXPECT_EQ(query->EachInResultByTag(found, 0x815A008B, kZuzNullTag, find, 3), 0) << "no such result set";
  EXPECT_FALSE(found);
}

TEST_F(Sets, TheTreeAndTheSetFieldAreVisitedThroughTheSet) {
  TZuzSwizzler<CZuzSet> set = NewSet();
  database->AddObject(*set, false, nullptr);
  // Records what the visit reached; answers 9 at the tree's root node.
  struct SVisit {
    static int32_t Note(void* context, CZuzPersistBase* object, void* root) {
      static_cast<std::vector<CZuzPersistBase*>*>(context)->push_back(object);
      return object == root ? 9 : 0;
    }
  };
  std::vector<CZuzPersistBase*> visited;
  EXPECT_EQ(set->set.EachInTree(&visited, SVisit::Note, nullptr, true), 0) << "no tree yet";
  EXPECT_TRUE(visited.empty());
  for (int32_t i = 1; i <= 3; ++i) set->Add(Make(i).Get());
  // Read only after the adding, since the set has no root before its first element.
  CZuzCollection* root = set->set.GetRootRef().GetRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(set->set.EachInTree(&visited, SVisit::Note, root, false), 9);
  ASSERT_FALSE(visited.empty());
  // The 9 answered at the root ended the visit, so nothing was noted after it, and EachInTree
  // passed the 9 on.
  EXPECT_EQ(visited.back(), root);

  TZuzSwizzler<CZuzIteratorBase> iterator;
  set->NewMemberIterator(iterator, 0xEEC00000, true, -1);
  ASSERT_TRUE(iterator);
  EXPECT_EQ(iterator->GetCount(), 3);
  // The iterator still holds the walk from above, so this also shows that an unknown tag clears it
  // rather than leaving the old one in place.
  set->NewMemberIteratorWithKey(iterator, 0x12345678, nullptr, true, -1);
  EXPECT_FALSE(iterator) << "no member with that tag";
}

}  // namespace
