// Iterators: walks over an empty tree and over 1 000 entries in both
// directions, Move and Skip against a linear walk, iterators carried along
// by insertions, splits and removals under them, keyed walks and counts,
// and deep walks over a class and its subclasses.
#include "ZuzIterator.h"

#include "ZuzClass.h"
#include "ZuzDatabase.h"
#include "ZuzSelect.h"
#include "ZuzTestIndex.h"
#include "ZuzTreeClasses.h"
#include "ZuzTypeKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Ints = std::vector<int32_t>;

constexpr int32_t kEntries = 1000;

// The leaf class is registered before the fixture's tree is made.
struct SRegistered {
  SRegistered() { ZuzRegisterTestIndex(); }
};

class Iterators : public ::testing::Test {
 protected:
  // Entries with the values 0, 2, 4, ... (IDs value + 1).
  void Fill(int32_t count, int32_t step = 2) {
    for (int32_t i = 0; i < count; ++i) tree.Insert(i * step, i * step + 1);
  }
  TZuzSwizzler<CZuzIteratorBase> Over(bool forward, CZuzKeyBase* key = nullptr) {
    return TZuzSwizzler<CZuzIteratorBase>(
        new CZuzIteratorATL(&tree.ref, kTestLeafClassID, tree.owner, 0, -1, key, forward, 0, true));
  }

  SRegistered registered;
  CZuzTestTree tree;
};

// The value of the entry the iterator stands on, or -1.
int32_t At(CZuzIteratorBase& iterator) {
  const auto* entry = static_cast<const STestEntry*>(iterator.CurrentEntry());
  return entry ? entry->value : -1;
}

// Every value from the current entry on, stepping with NextEntry.
Ints Walk(CZuzIteratorBase& iterator) {
  Ints values;
  for (void* entry = iterator.CurrentEntry(); entry; entry = iterator.NextEntry())
    values.push_back(static_cast<STestEntry*>(entry)->value);
  return values;
}

Ints Range(int32_t from, int32_t to, int32_t step) {
  Ints values;
  for (int32_t v = from; step > 0 ? v < to : v > to; v += step) values.push_back(v);
  return values;
}

TEST_F(Iterators, AnEmptyTreeHasNoEntries) {
  for (const bool forward : {true, false}) {
    // Without a root, and with a root whose entries are gone.
    auto iterator = Over(forward);
    EXPECT_EQ(iterator->GetState(), CZuzIteratorBase::kNoEntries);
    EXPECT_FALSE(iterator->IsValid());
    TZuzSwizzler<CZuzPersistBase> object;
    iterator->Next(object);
    EXPECT_TRUE(object.IsNull());
    EXPECT_EQ(iterator->NextEntry(), nullptr);
    EXPECT_FALSE(iterator->Move(1));
    EXPECT_EQ(iterator->GetPosition(), -1);
  }
  tree.Insert(1, 2);
  ASSERT_TRUE(tree.Remove(1, 2));
  auto iterator = Over(true);
  EXPECT_FALSE(iterator->IsValid());
  EXPECT_EQ(iterator->NextEntry(), nullptr);
}

TEST_F(Iterators, WalksEveryEntryInBothDirections) {
  Fill(kEntries);
  ASSERT_EQ(tree.Check(), "");
  auto forward = Over(true);
  EXPECT_EQ(Walk(*forward), Range(0, 2 * kEntries, 2));
  EXPECT_EQ(forward->GetState(), CZuzIteratorBase::kRanOffEnd);
  auto backward = Over(false);
  EXPECT_EQ(Walk(*backward), Range(2 * kEntries - 2, -1, -2));
  EXPECT_EQ(backward->GetState(), CZuzIteratorBase::kRanOffEnd) << "the end of its own walk";
  // Previous from there hands back the entry it last stood on.
  EXPECT_NE(backward->PreviousEntry(), nullptr);
  EXPECT_EQ(At(*backward), 0);
  EXPECT_EQ(backward->GetState(), CZuzIteratorBase::kInRange);
  EXPECT_EQ(At(*(backward->PreviousEntry(), backward.Get())), 2);
  // Stepping against the direction from the first entry runs off its start.
  auto fresh = Over(true);
  EXPECT_EQ(fresh->PreviousEntry(), nullptr);
  EXPECT_EQ(fresh->GetState(), CZuzIteratorBase::kRanOffStart);
  EXPECT_NE(fresh->NextEntry(), nullptr);
  EXPECT_EQ(At(*fresh), 0) << "a run-off start is undone onto the same entry";
}

TEST_F(Iterators, MoveAndSkipAgreeWithALinearWalk) {
  Fill(kEntries);
  struct SCase {
    bool forward;
    int32_t first;  // moves before the measured one
    int32_t n;
    bool done;      // all n moves made
    int32_t value;  // where it stands afterwards (-1: off the entries)
  };
  const SCase cases[] = {
      {true, 0, 0, true, 0},        {true, 0, 1, true, 2},          {true, 0, 31, true, 62},
      {true, 0, 32, true, 64},      {true, 0, 999, true, 1998},     {true, 5, 600, true, 1210},
      {true, 700, -650, true, 100}, {true, 999, -999, true, 0},     {true, 10, 990, false, -1},
      {true, 10, -11, false, -1},   {false, 0, 1, true, 1996},      {false, 0, 999, true, 0},
      {false, 40, 500, true, 918},  {false, 900, -899, true, 1996}, {false, 3, 997, false, -1},
      {true, 500, -33, true, 934},  {true, 31, 1, true, 64},        {false, 31, 33, true, 1870},
  };
  for (const SCase& c : cases) {
    const std::string label =
        std::to_string(c.forward) + " " + std::to_string(c.first) + " " + std::to_string(c.n);
    auto iterator = Over(c.forward);
    ASSERT_TRUE(iterator->Move(c.first)) << label;
    EXPECT_EQ(iterator->Move(c.n), c.done) << label;
    EXPECT_EQ(At(*iterator), c.value) << label;
    if (c.value >= 0) {
      // The position counts from the walk's own start.
      const int32_t ordinal = c.forward ? c.value / 2 : kEntries - 1 - c.value / 2;
      EXPECT_EQ(iterator->GetPosition(), ordinal) << label;
    } else {
      EXPECT_NE(iterator->GetState(), CZuzIteratorBase::kInRange) << label;
    }
  }
  // Skip by position, every distance from one place, against the walk.
  for (int32_t n = -200; n <= 200; ++n) {
    auto iterator = Over(true);
    ASSERT_TRUE(iterator->Move(500));
    const int32_t left = iterator->Skip(n);
    EXPECT_EQ(left, 0) << n;
    EXPECT_EQ(At(*iterator), 2 * (500 + n)) << n;
  }
  auto iterator = Over(true);
  ASSERT_TRUE(iterator->Move(995));
  EXPECT_EQ(iterator->Skip(10), 6) << "four moves made, the last off the tree";
  EXPECT_EQ(iterator->GetState(), CZuzIteratorBase::kRanOffEnd);
}

TEST_F(Iterators, KeyedWalksStopAtTheKeysRange) {
  Fill(kEntries);
  TZuzSwizzler<CZuzLongKey> key(new CZuzLongKey(kTestNumberTag, 300));
  key->SetRelation(kZuzRelationEqual | kZuzRelationAbove);
  for (const bool forward : {true, false}) {
    auto iterator = Over(forward, key.Get());
    const Ints values = Walk(*iterator);
    EXPECT_EQ(values, forward ? Range(300, 2000, 2) : Range(1998, 299, -2)) << forward;
  }
  // Move with a key steps from match to match.
  auto iterator = Over(true, key.Get());
  EXPECT_TRUE(iterator->Move(10));
  EXPECT_EQ(At(*iterator), 320);
  EXPECT_FALSE(iterator->Move(-11)) << "the entry before 300 lies outside the key";
  TZuzSwizzler<CZuzLongKey> exact(new CZuzLongKey(kTestNumberTag, 444));
  auto single = Over(false, exact.Get());
  EXPECT_EQ(Walk(*single), Ints{444});
}

TEST_F(Iterators, RemovalMovesTheIteratorsStandingOnTheEntry) {
  Fill(40, 1);
  struct SCase {
    bool forward;
    int32_t standOn;
    int32_t removed;
    int32_t after;  // the entry it stands on afterwards
  };
  const SCase cases[] = {
      {true, 5, 5, 6},                      // to the next match
      {false, 5, 5, 4},                     // the next in its own direction
      {true, 39, 39, 38},                   // the last one: the previous
      {false, 0, 0, 1},   {true, 7, 3, 7},  // elsewhere: keeps its entry
  };
  for (const SCase& c : cases) {
    CZuzTestTree local;
    for (int32_t v = 0; v < 40; ++v) local.Insert(v, v + 1);
    TZuzSwizzler<CZuzIteratorBase> iterator(
        new CZuzIteratorATL(&local.ref, kTestLeafClassID, local.owner, 0, -1, nullptr, c.forward, 0, true));
    ASSERT_TRUE(iterator->Move(c.forward ? c.standOn : 39 - c.standOn));
    ASSERT_EQ(At(*iterator), c.standOn);
    ASSERT_TRUE(local.Remove(c.removed, c.removed + 1));
    EXPECT_EQ(At(*iterator), c.after) << c.forward << " " << c.standOn;
    EXPECT_EQ(local.Check(), "");
  }
  // The only entry: every iterator on the node is detached.
  CZuzTestTree single;
  single.Insert(7, 8);
  TZuzSwizzler<CZuzIteratorBase> on(
      new CZuzIteratorATL(&single.ref, kTestLeafClassID, single.owner, 0, -1, nullptr, true, 0, true));
  ASSERT_EQ(At(*on), 7);
  ASSERT_TRUE(single.Remove(7, 8));
  EXPECT_EQ(on->GetNode(), nullptr);
  EXPECT_EQ(on->GetState(), CZuzIteratorBase::kNoEntries);
  EXPECT_FALSE(on->IsValid());
}

TEST_F(Iterators, InsertionsAndSplitsCarryTheIterators) {
  for (int32_t v = 10; v < 40; ++v) tree.Insert(v, v + 1);
  auto first = Over(true);
  auto second = Over(false);
  ASSERT_TRUE(first->Move(5));
  ASSERT_TRUE(second->Move(3));
  ASSERT_EQ(At(*first), 15);
  ASSERT_EQ(At(*second), 36);
  const int32_t firstIndex = first->GetNodeIndex();
  const int32_t secondIndex = second->GetNodeIndex();
  tree.Insert(2, 3);
  EXPECT_EQ(first->GetNodeIndex(), firstIndex + 1);
  EXPECT_EQ(second->GetNodeIndex(), secondIndex + 1);
  EXPECT_EQ(At(*first), 15);
  EXPECT_EQ(At(*second), 36);
  // The leaf splits; both iterators follow their entries.
  CZuzCollection* leaf = first->GetNode();
  tree.Insert(3, 4);
  tree.Insert(4, 5);
  ASSERT_NE(tree.Shape().find(' '), std::string::npos) << tree.Shape();
  EXPECT_EQ(At(*first), 15);
  EXPECT_EQ(At(*second), 36);
  EXPECT_NE(first->GetNode() == leaf, second->GetNode() == leaf) << "one of them moved to the new leaf";
  EXPECT_EQ(Walk(*first), Range(15, 40, 1));
  Ints below = Range(36, 9, -1);
  below.insert(below.end(), {4, 3, 2});
  EXPECT_EQ(Walk(*second), below);
}

// ---- index iterators over a class tree -------------------------------------------------------------

class IndexIterators : public ::testing::Test {
 protected:
  void SetUp() override {
    ZuzRegisterTreeClasses();
    database = new CZuzCatalogueDatabase();
    // Added in an order that mixes the classes in the shared index.
    const struct {
      uint32_t classID;
      int32_t number;
    } objects[] = {{kTreeA, 5}, {kTreeC, 1}, {kTreeD, 9}, {kTreeB, 4}, {kTreeA, 2},
                   {kTreeC, 7}, {kTreeB, 8}, {kTreeD, 3}, {kTreeD, 6}};
    for (const auto& o : objects) held.push_back(ZuzAddTreeObject(database.Get(), o.classID, o.number));
  }
  void TearDown() override {
    held.clear();
    database.Clear();
  }
  // The numbers of the objects an iterator over the select hands out.
  Ints Numbers(const CZuzSelect& select, bool forward, int32_t* count = nullptr) {
    TZuzSwizzler<CZuzIteratorBase> iterator;
    database->NewIterator(iterator, &select, forward, 0, true);
    Ints numbers;
    TZuzSwizzler<CZuzPersistBase> object;
    for (iterator->GetCurrent(object); object; iterator->Next(object))
      numbers.push_back(static_cast<CZuzTestObject*>(object.Get())->number);
    if (count) *count = iterator->GetCount();
    return numbers;
  }

  // A select and the numbers of the objects it hands out forwards.
  struct SWalk {
    uint32_t classID;
    bool deep;
    CZuzTagList tags;
    Ints forward;
  };
  // Walks the select forwards, backwards (the exact reverse) and counts it.
  void ExpectWalk(const SWalk& walk) {
    const CZuzSelect select(walk.classID, walk.deep, walk.tags);
    const std::string label =
        std::to_string(walk.classID) + (walk.deep ? " deep" : "") + (walk.tags.IsEmpty() ? "" : " by number");
    EXPECT_EQ(Numbers(select, true), walk.forward) << label;
    EXPECT_EQ(Numbers(select, false), Ints(walk.forward.rbegin(), walk.forward.rend())) << label;
    int32_t count = 0;
    Numbers(select, true, &count);
    EXPECT_EQ(count, int32_t(walk.forward.size())) << label;
  }

  TZuzSwizzler<CZuzCatalogueDatabase> database;
  std::vector<TZuzSwizzler<CZuzTestObject>> held;
};

TEST_F(IndexIterators, DeepWalksVisitSubclassesAndReverseExactly) {
  CZuzTagList byNumber;
  byNumber.AddTag(kTestNumberTag);
  // By ID each class in turn (a class before its subclasses); by number
  // the shared tree, walked once from its owner.
  const SWalk walks[] = {
      {kTreeA, true, {}, {5, 2, 4, 8, 1, 7, 9, 3, 6}},
      {kTreeA, false, {}, {5, 2}},
      {kTreeB, true, {}, {4, 8, 1, 7}},
      {kTreeD, true, {}, {9, 3, 6}},
      {kTreeA, true, byNumber, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {kTreeA, false, byNumber, {2, 5}},
      {kTreeB, true, byNumber, {1, 4, 7, 8}},
      {kTreeB, false, byNumber, {4, 8}},
      {kTreeD, false, byNumber, {3, 6, 9}},
  };
  for (const SWalk& walk : walks) ExpectWalk(walk);
}

TEST_F(IndexIterators, WalksOverManyLeavesHandOutEveryObjectOnceInOrder) {
  // Enough objects for many leaves in every class's trees: a walk steps
  // within its leaf and from leaf to leaf, and from class to class.
  const uint32_t classes[] = {kTreeA, kTreeB, kTreeC, kTreeD};
  for (int32_t i = 0; i < 800; ++i)
    held.push_back(ZuzAddTreeObject(database.Get(), classes[i % 4], 10 + i * 337 % 800));
  // The numbers of the classes' objects in the order they were added (by
  // ID), and all of them by number.
  auto added = [this](std::initializer_list<uint32_t> walk) {
    Ints numbers;
    for (const uint32_t classID : walk)
      for (const auto& object : held)
        if (object->GetClassID() == classID) numbers.push_back(object->number);
    return numbers;
  };
  Ints sorted = added({kTreeA, kTreeB, kTreeC, kTreeD});
  std::sort(sorted.begin(), sorted.end());
  Ints sortedD = added({kTreeD});
  std::sort(sortedD.begin(), sortedD.end());
  CZuzTagList byNumber;
  byNumber.AddTag(kTestNumberTag);
  const SWalk walks[] = {
      {kTreeA, true, {}, added({kTreeA, kTreeB, kTreeC, kTreeD})},
      {kTreeB, true, {}, added({kTreeB, kTreeC})},
      {kTreeD, false, {}, added({kTreeD})},
      {kTreeA, true, byNumber, sorted},
      {kTreeD, false, byNumber, sortedD},
  };
  for (const SWalk& walk : walks) ExpectWalk(walk);
  // Removing the object the walk stands on moves the walk onto the next
  // one, which the next step then passes: the walk goes on after it.
  for (const bool forward : {true, false}) {
    const CZuzSelect select(kTreeA, true);
    TZuzSwizzler<CZuzIteratorBase> iterator;
    database->NewIterator(iterator, &select, forward, 0, true);
    Ints numbers;
    TZuzSwizzler<CZuzPersistBase> object;
    for (iterator->GetCurrent(object); object; iterator->Next(object)) {
      numbers.push_back(static_cast<CZuzTestObject*>(object.Get())->number);
      if (numbers.size() % 5 == 0) database->RemoveObject(*object, false);
    }
    Ints all = added({kTreeA, kTreeB, kTreeC, kTreeD});
    if (!forward) std::reverse(all.begin(), all.end());
    Ints expected;
    for (size_t i = 0; i < all.size(); ++i) {
      expected.push_back(all[i]);
      if (expected.size() % 5 == 0) ++i;
    }
    EXPECT_EQ(numbers, expected) << forward;
    for (auto& each : held)
      if (!each->IsStored()) database->AddObject(*each, false, nullptr);
  }
}

TEST_F(IndexIterators, PlacingADeepWalkGoesDownIntoTheSubclasses) {
  // The tree A(B(C), D); the classes emptied first, the direction, the
  // walk the iterator stands on after the reset and what it hands out.
  struct SCase {
    std::vector<uint32_t> emptied;
    bool forward;
    std::vector<uint32_t> walk;
    Ints numbers;
  };
  const SCase cases[] = {
      {{}, true, {kTreeA}, {5, 2, 4, 8, 1, 7, 9, 3, 6}},
      {{}, false, {kTreeA, kTreeD}, {6, 3, 9, 7, 1, 8, 4, 2, 5}},
      {{kTreeA}, true, {kTreeA, kTreeB}, {4, 8, 1, 7, 9, 3, 6}},
      {{kTreeA, kTreeB}, true, {kTreeA, kTreeB, kTreeC}, {1, 7, 9, 3, 6}},
      {{kTreeD}, false, {kTreeA, kTreeB, kTreeC}, {7, 1, 8, 4, 2, 5}},
      {{kTreeD, kTreeC}, false, {kTreeA, kTreeB}, {8, 4, 2, 5}},
      {{kTreeA, kTreeB, kTreeC}, true, {kTreeA, kTreeD}, {9, 3, 6}},
      {{kTreeA, kTreeB, kTreeC, kTreeD}, true, {kTreeA}, {}},
      {{kTreeA, kTreeB, kTreeC, kTreeD}, false, {kTreeA}, {}},
  };
  const auto all = held;
  for (const SCase& c : cases) {
    held = all;
    for (auto& object : held)
      if (object->IsStored()) database->RemoveObject(*object, false);
    for (auto& object : held)
      if (std::find(c.emptied.begin(), c.emptied.end(), object->GetClassID()) == c.emptied.end())
        database->AddObject(*object, false, nullptr);
    const CZuzSelect select(kTreeA, true);
    TZuzSwizzler<CZuzIteratorBase> iterator;
    database->NewIterator(iterator, &select, c.forward, 0, true);
    auto* index = dynamic_cast<CZuzIndexIterator*>(iterator.Get());
    ASSERT_NE(index, nullptr);
    std::vector<uint32_t> walk;
    for (int32_t d = 0; d < index->GetWalk().GetDepth(); ++d) walk.push_back(index->GetWalk().At(d));
    EXPECT_EQ(walk, c.walk) << c.emptied.size() << " " << c.forward;
    EXPECT_EQ(Numbers(select, c.forward), c.numbers) << c.emptied.size() << " " << c.forward;
  }
}

TEST_F(IndexIterators, SubclassPlacingStopsAtTheFirstSubclassWithObjects) {
  for (auto& object : held)
    if (object->GetClassID() == kTreeB) database->RemoveObject(*object, false);
  const CZuzSelect select(kTreeA, true);
  for (const bool forward : {true, false}) {
    TZuzSwizzler<CZuzIteratorBase> iterator;
    database->NewIterator(iterator, &select, forward, 0, true);
    auto* index = dynamic_cast<CZuzIndexIterator*>(iterator.Get());
    ASSERT_NE(index, nullptr);
    index->GetWalk().Start(kTreeA);
    index->SetPlacementDirection(forward ? 1 : -1);
    int32_t n = -1;
    CZuzClass* node = database->Record(kTreeA, n);
    ASSERT_NE(node, nullptr);
    // Forwards B is passed over for its subclass C; backwards D comes
    // first.
    EXPECT_TRUE(CZuzClass::PlaceInSubclasses(node, *index, n)) << forward;
    EXPECT_EQ(index->GetWalk().Top(), forward ? kTreeC : kTreeD) << forward;
    EXPECT_EQ(index->GetWalk().Parent(), forward ? kTreeB : kTreeA) << forward;
    // A class without subclasses places nothing.
    CZuzClass* leafClass = database->Record(kTreeD, n);
    ASSERT_NE(leafClass, nullptr);
    EXPECT_FALSE(CZuzClass::PlaceInSubclasses(leafClass, *index, n));
    // The per-class step goes back to the parent before it goes down.
    index->GetWalk().Start(kTreeA);
    index->GetWalk().Push(kTreeB);
    index->GetWalk().Push(kTreeC);
    EXPECT_EQ(CZuzIndexIterator::SeekClass(leafClass, n, int32_t(kTreeA), reinterpret_cast<intptr_t>(index)),
              1);
    EXPECT_EQ(index->GetWalk().GetDepth(), 2);
    EXPECT_EQ(index->GetWalk().Top(), kTreeD);
  }
}

TEST_F(IndexIterators, KeyedCountsEqualTheNextCalls) {
  struct SCase {
    uint32_t classID;
    bool deep;
    int32_t from;
    uint32_t relation;
  };
  const SCase cases[] = {
      {kTreeA, true, 4, kZuzRelationEqual | kZuzRelationAbove},
      {kTreeA, true, 5, kZuzRelationBelow},
      {kTreeB, true, 7, kZuzRelationEqual},
      {kTreeB, false, 5, kZuzRelationEqual | kZuzRelationAbove},
      {kTreeD, false, 100, kZuzRelationEqual},
  };
  for (const SCase& c : cases) {
    for (const bool forward : {true, false}) {
      TZuzSwizzler<CZuzLongKey> key(new CZuzLongKey(kTestNumberTag, c.from));
      key->SetRelation(c.relation);
      const CZuzSelect select(c.classID, c.deep, key.Get());
      TZuzSwizzler<CZuzIteratorBase> iterator;
      database->NewIterator(iterator, &select, forward, 0, true);
      int32_t calls = 0;
      TZuzSwizzler<CZuzPersistBase> object;
      for (iterator->GetCurrent(object); object; iterator->Next(object)) {
        ++calls;
        const int32_t number = static_cast<CZuzTestObject*>(object.Get())->number;
        const bool matches = (c.relation & kZuzRelationBelow && number < c.from) ||
                             (c.relation & kZuzRelationEqual && number == c.from) ||
                             (c.relation & kZuzRelationAbove && number > c.from);
        EXPECT_TRUE(matches) << number;
      }
      EXPECT_EQ(iterator->GetCount(), calls) << c.classID << " " << c.from << " " << forward;
    }
  }
  // Without a key the count is the catalogue's.
  const CZuzSelect all(kTreeA, true);
  TZuzSwizzler<CZuzIteratorBase> iterator;
  database->NewIterator(iterator, &all, true, 0, true);
  EXPECT_EQ(iterator->GetCount(), 9);
}

TEST_F(IndexIterators, RemovingThroughTheIteratorWalksOn) {
  const CZuzSelect select(kTreeB, true);
  TZuzSwizzler<CZuzIteratorBase> iterator;
  database->NewIterator(iterator, &select, true, 0, true);
  held.clear();
  iterator->RemoveAll();
  EXPECT_EQ(database->CountObjects(kTreeB, true), 0);
  EXPECT_EQ(database->CountObjects(kTreeA, true), 5);
  const CZuzSelect rest(kTreeA, true);
  EXPECT_EQ(Numbers(rest, true), (Ints{5, 2, 9, 3, 6}));
}

}  // namespace
