// The index B-tree: searches, splits, merges, collapses, subtree counts and
// positions, moving entries under iterators, stored trees that reload and
// purge, moved child marks, and damaged node records.
#include "ZuzCollection.h"
#include "ZuzError.h"
#include "ZuzFocus.h"
#include "ZuzFormat.h"
#include "ZuzIOState.h"
#include "ZuzInode.h"
#include "ZuzMemory.h"
#include "ZuzStream.h"
#include "ZuzTestIndex.h"
#include "ZuzTestObjects.h"
#include "ZuzTestRecords.h"
#include "ZuzTransaction.h"
#include "ZuzTypeKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

class BTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // NewLeaf and the trees create nodes by class ID, so the classes have to be registered first.
    ZuzRegisterTestIndex();
    // Reset here too, because tests outside this fixture purge leaves and one test below compares
    // the counter with an exact number.
    CZuzTestLeaf::purged = 0;
    CZuzTestLeaf::purgeAllowance = -1;
  }
  // The leaf counters are process-wide: later tests (the random trees
  // among them) purge with no allowance.
  void TearDown() override {
    CZuzTestLeaf::purged = 0;
    CZuzTestLeaf::purgeAllowance = -1;
  }
};

// A tree whose nodes live in an in-memory database file.
class StoredTree {
 public:
  // The tree is given the database's address. Member order makes the database first to be built
  // and last to be destroyed, so the two declarations must not be swapped.
  explicit StoredTree(uint32_t format = 0x600) : database(format), tree(&database) {}

  CZuzMemoryDatabase database;
  CZuzTestTree tree;
};

// Purge passes of a level for a scope.
class PurgeLevel {
 public:
  // The goal is global state. Clearing it in the destructor ends the pass even when an assertion
  // returns from the middle of the scope.
  explicit PurgeLevel(int32_t level) { ZuzSetPurgeGoal(1 << 29, level); }
  ~PurgeLevel() { ZuzSetPurgeGoal(0, 0); }
};

// An iterator that records what the nodes ask of it.
class FakeIterator : public IZuzNodeIterator {
 public:
  // The constructor goes through SetPosition to link the iterator into the node's list, and the
  // destructor unlinks it the same way, so no node is left with a pointer to a dead iterator.
  FakeIterator(CZuzCollection* node, int32_t index) { SetPosition(node, index); }
  ~FakeIterator() override { SetPosition(nullptr, 0); }

  void SetPosition(CZuzCollection* to, int32_t at) override {
    // A move within one node changes the index alone. Unlinking and linking again would alter the
    // iterator's place in the node's list.
    if (to != node) {
      if (node) node->UnlinkIterator(this);
      if (to) to->LinkIterator(this);
    }
    node = to;
    index = at;
  }
  // Stands in for the step to a neighbouring entry: it counts the request and answers true when
  // the test wants no neighbour to be found. The position is left alone.
  bool StepOff() override {
    ++stepOffs;
    return strands;
  }
  void Detach() override {
    if (node) node->UnlinkIterator(this);
    // Clearing the node keeps the destructor from unlinking a second time.
    node = nullptr;
    index = 0;
    detached = true;
  }
  int32_t GetNodeIndex() const override { return index; }

  CZuzCollection* node = nullptr;
  int32_t index = 0;
  bool strands = false;
  int32_t stepOffs = 0;
  bool detached = false;
};

// Builds a leaf outside any tree, with IDs counting from 1 and values from firstValue. NewLeaf(3,
// 10) holds the (ID, value) pairs (1, 10), (2, 11) and (3, 12). The count must not exceed the 32
// entries a leaf has room for.
TZuzSwizzler<CZuzTestLeaf> NewLeaf(int32_t count, int32_t firstValue = 0) {
  TZuzSwizzler<CZuzPersistBase> made;
  ZuzCreateObject(made, kTestLeafClassID, nullptr);
  TZuzSwizzler<CZuzTestLeaf> leaf(static_cast<CZuzTestLeaf*>(made.Get()));
  leaf->SetCountField(count);
  for (int32_t i = 0; i < count; ++i) leaf->entries[i] = {i + 1, firstValue + i};
  return leaf;
}

// Reads the entry array directly without looking at the leaf's count, so the range has to lie
// within the array.
std::vector<int32_t> Values(const CZuzTestLeaf& leaf, int32_t from, int32_t count) {
  std::vector<int32_t> values;
  for (int32_t i = from; i < from + count; ++i) values.push_back(leaf.entries[i].value);
  return values;
}

// The range is half open and each ID is its value plus one. RemoveRange depends on the same rule
// to name the entries.
void InsertRange(CZuzTestTree& tree, int32_t from, int32_t to) {
  for (int32_t value = from; value < to; ++value) tree.Insert(value, value + 1);
}

// The assertion ends this helper only. The calling test goes on and has to notice through its own
// checks.
void RemoveRange(CZuzTestTree& tree, int32_t from, int32_t to) {
  for (int32_t value = from; value < to; ++value) ASSERT_TRUE(tree.Remove(value, value + 1)) << value;
}

// The nodes in memory below (and with) the node.
int32_t LoadedNodes(CZuzCollection* node) {
  int32_t count = 1;
  // GetLoadedChild reports what is in memory without reading the file, so counting the nodes
  // doesn't change the count. A leaf fails the cast and counts as one.
  if (auto* inner = dynamic_cast<CZuzInode*>(node))
    for (int32_t i = 0; i < inner->GetCount(); ++i)
      if (CZuzCollection* child = inner->GetLoadedChild(i)) count += LoadedNodes(child);
  return count;
}

TEST_F(BTree, SearchesInOneLeaf) {
  TZuzSwizzler<CZuzTestLeaf> empty = NewLeaf(0);
  TZuzSwizzler<CZuzCollection> leaf;
  int32_t index = -1;
  int32_t order = -1;
  int32_t match = -1;
  TZuzSwizzler<CZuzKeyBase> key = ZuzTestEntryKey(5, 1);
  // An empty leaf has no place to point at, so the search returns no leaf, with the order it also
  // gives for a key after the last entry.
  empty->Search(leaf, key.Get(), index, order, match, nullptr);
  EXPECT_TRUE(leaf.IsNull());
  EXPECT_EQ(order, 1);
  EXPECT_EQ(match, 1);

  // The order tells where the key lies: 1 after the last entry, 2 equal to an entry, 4 before the
  // first. For a key after the last entry the index is the count, so value 20 among ten entries
  // gives index 10.
  struct Case {
    int32_t count;
    int32_t value;
    int32_t index;
    int32_t order;
  } cases[] = {
      {1, 9, 1, 1},     // after the only entry
      {1, 0, 0, 2},     // equal to it
      {1, -1, 0, 4},    // before it
      {10, 20, 10, 1},  // after the last entry
      {10, 9, 9, 2},    // equal to the last
      {10, 4, 4, 2},    // equal to one inside
      {2, 1, 1, 2},     // the last of two
      {10, 0, 0, 2},    // the first
  };
  for (const Case& c : cases) {
    TZuzSwizzler<CZuzTestLeaf> node = NewLeaf(c.count);
    // The ID follows NewLeaf's rule, so a value present in the leaf matches the whole entry. Value
    // 4 makes the key (4, 5), which is stored at index 4.
    key = ZuzTestEntryKey(c.value, c.value + 1);
    node->Search(leaf, key.Get(), index, order, match, nullptr);
    EXPECT_EQ(leaf.Get(), node.Get()) << c.count << "/" << c.value;
    EXPECT_EQ(index, c.index) << c.count << "/" << c.value;
    EXPECT_EQ(order, c.order) << c.count << "/" << c.value;
  }
  // Between two entries: the place to insert at, order 0.
  TZuzSwizzler<CZuzTestLeaf> node = NewLeaf(10);
  node->entries[5].value = 6;  // values 0 1 2 3 4 6 6 7 8 9
  key = ZuzTestEntryKey(5, 0);
  node->Search(leaf, key.Get(), index, order, match, nullptr);
  // Index 5 holds the first 6, the first entry greater than the key, and that is where a 5 would
  // have to go.
  EXPECT_EQ(index, 5);
  EXPECT_EQ(order, 0);
  // No key: the first entry of a non-empty leaf.
  node->Search(leaf, nullptr, index, order, match, nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(order, 2);
}

TEST_F(BTree, TheThirtyThirdEntrySplitsTheRoot) {
  CZuzTestTree appended;
  // Thirty-two entries are exactly one full leaf, so the root is still that leaf.
  InsertRange(appended, 0, 32);
  EXPECT_EQ(appended.Shape(), "[32]");
  appended.Insert(32, 33);
  EXPECT_EQ(appended.Shape(), "[32 1]") << "after the last: the full leaf stays full";
  CZuzCollection* root = appended.Root();
  EXPECT_FALSE(root->IsLeaf());
  // A root answers GetID with the index class, whether it is a leaf or an inner node. Below the
  // root, GetID is the node's slot in its parent.
  EXPECT_EQ(root->GetID(), kTestLeafClassID);
  EXPECT_EQ(root->GetFruitCount(), 33);
  EXPECT_EQ(appended.Check(), "");

  // In the middle: 16 and 17, the new entry in the half its place falls in.
  struct Case {
    int32_t value;
    const char* shape;
    int32_t leaf;
  } cases[] = {{21, "[17 16]", 0}, {41, "[16 17]", 1}, {-1, "[17 16]", 0}, {31, "[16 17]", 1}};
  for (const Case& c : cases) {
    CZuzTestTree tree;
    // The even values from 0 to 62 leave an odd gap for each new value. 21 belongs at index 11, in
    // the lower half, which grows to 17. 41 belongs at index 21, in the upper half. 31 belongs at
    // index 16, exactly on the boundary, and goes to the upper half.
    for (int32_t i = 0; i < 32; ++i) tree.Insert(2 * i, 100 + i);
    tree.Insert(c.value, 1);
    EXPECT_EQ(tree.Shape(), c.shape) << c.value;
    int32_t position = 0;
    TZuzSwizzler<CZuzCollection> leaf = tree.Find(c.value, 1, position);
    ASSERT_TRUE(leaf) << c.value;
    // The leaf's ID is its child slot here, so 0 is the left half and 1 the right.
    EXPECT_EQ(leaf->GetID(), uint32_t(c.leaf)) << c.value;
    EXPECT_EQ(tree.Check(), "") << c.value;
  }
}

TEST_F(BTree, UnderFullLeavesMergeLeftThenRight) {
  // The neighbours are chosen around the capacity of 32. Once the middle leaf has 15 entries, a
  // neighbour of 16 makes 31 and fits, while one of 20 would make 35 and doesn't.
  struct Case {
    const char* what;
    int32_t left;
    int32_t middle;
    int32_t right;
    const char* shape;
  } cases[] = {
      {"left neighbour takes it", 16, 16, 32, "[31 32]"},
      {"right neighbour when the left is too full", 20, 16, 16, "[20 31]"},
      {"both too full: stays under-full", 20, 16, 20, "[20 15 20]"},
  };
  for (const Case& c : cases) {
    CZuzTestTree tree;
    // Rising inserts leave full leaves behind, so values 0 to 31, 32 to 63 and 64 to 95 each have
    // a leaf of their own.
    InsertRange(tree, 0, 96);
    ASSERT_EQ(tree.Shape(), "[32 32 32]");
    // Entries are taken from the front of each leaf. With 20 to keep, values 0 to 11 go and 12 to
    // 31 remain. No leaf falls below 16 here, so nothing merges before the step under test.
    RemoveRange(tree, 0, 32 - c.left);
    RemoveRange(tree, 32, 64 - c.middle);
    RemoveRange(tree, 64, 96 - c.right);
    ASSERT_EQ(tree.Shape(), "[" + std::to_string(c.left) + " " + std::to_string(c.middle) + " " +
                                std::to_string(c.right) + "]");
    // The middle leaf drops to 15.
    RemoveRange(tree, 63, 64);
    EXPECT_EQ(tree.Shape(), c.shape) << c.what;
    EXPECT_EQ(tree.Check(), "") << c.what;
    // A merge moves entries without losing any, so the total is down by just the one removed.
    EXPECT_EQ(tree.Count(), c.left + c.middle + c.right - 1) << c.what;
  }
}

TEST_F(BTree, ShrinkingHandsTheRootOverAndTheLastEntryEmptiesTheReference) {
  StoredTree stored;
  CZuzTestTree& tree = stored.tree;
  InsertRange(tree, 0, 33);
  ASSERT_EQ(tree.Shape(), "[32 1]");
  // Holding the old root lets its mark and its detached state be read after the tree has dropped
  // it.
  TZuzSwizzler<CZuzCollection> oldRoot(tree.Root());
  const uint32_t oldRootMark = oldRoot->GetMark();
  ASSERT_NE(oldRootMark, 0u);
  // Value 32 is the sole entry of the second leaf. Removing it leaves the inner root with one
  // child, and that child takes over as root.
  RemoveRange(tree, 32, 33);
  EXPECT_EQ(tree.Shape(), "[32]");
  CZuzCollection* root = tree.Root();
  EXPECT_TRUE(root->IsLeaf());
  EXPECT_TRUE(root->IsRoot());
  EXPECT_EQ(root->GetID(), kTestLeafClassID) << "the new root takes the index class";
  EXPECT_EQ(root->GetParent(), tree.owner);
  // The reference must carry the new root's mark, or the tree would be reloaded from a record that
  // has been given up.
  EXPECT_EQ(tree.ref.mark, root->GetMark());
  EXPECT_EQ(oldRoot->GetMark(), 0u) << "the inner root left the database";
  EXPECT_EQ(stored.database.GetNextObjectID(), 1) << "nodes draw no object IDs";
  EXPECT_TRUE(oldRoot->IsDetached());

  // The last removal leaves the reference empty and the leaf removed.
  TZuzSwizzler<CZuzCollection> leaf(root);
  // Taken before the last removals, to show that the leaf's space goes back to the database.
  const int32_t freeBefore = stored.database.GetFreeBytes();
  RemoveRange(tree, 0, 32);
  EXPECT_EQ(tree.ref.mark, 0u);
  EXPECT_TRUE(tree.ref.root.IsNull());
  EXPECT_EQ(leaf->GetMark(), 0u);
  EXPECT_GT(stored.database.GetFreeBytes(), freeBefore);
  EXPECT_EQ(tree.Count(), 0);
  EXPECT_EQ(tree.Check(), "");
}

TEST_F(BTree, ChildrenAreReleasedThroughTheSlotTheirParentAnswers) {
  StoredTree stored;
  CZuzTestTree& tree = stored.tree;
  InsertRange(tree, 0, 33);
  ASSERT_EQ(tree.Shape(), "[32 1]");
  auto* root = static_cast<CZuzInode*>(tree.Root());
  // Keeps the inner root alive past the emptying of the reference, so that its slots can still be
  // inspected at the end.
  const TZuzSwizzler<CZuzCollection> rootHold(root);
  TZuzSwizzler<CZuzCollection> first;
  TZuzSwizzler<CZuzCollection> second;
  root->GetChild(first, 0);
  root->GetChild(second, 1);
  // The answer is the child's slot, or -1 for a node that isn't a child, including the node itself
  // and null.
  EXPECT_EQ(root->GetRootRefOf(first.Get()), 0);
  EXPECT_EQ(root->GetRootRefOf(second.Get()), 1);
  EXPECT_EQ(root->GetRootRefOf(root), -1) << "not its child";
  EXPECT_EQ(root->GetRootRefOf(nullptr), -1);
  EXPECT_EQ(first->GetRootRefOf(second.Get()), -1) << "a leaf holds no nodes";
  EXPECT_EQ(tree.owner->GetRootRefOf(root), -1) << "an owner of no root slots";

  // Emptying the reference removes the tree: each child is dropped by
  // its parent (at the slot the parent answers for it) and leaves the
  // database.
  tree.ref.SetRoot(nullptr, kTestLeafClassID, tree.owner, -1);
  for (CZuzCollection* child : {first.Get(), second.Get()}) {
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetMark(), 0u);
  }
  // The slots must be empty too, since a leftover pointer would refer to a child that has already
  // been released.
  EXPECT_EQ(root->GetLoadedChild(0), nullptr);
  EXPECT_EQ(root->GetLoadedChild(1), nullptr);
}

TEST_F(BTree, CountsAndPositionsAfterRandomInserts) {
  std::mt19937 random(11);
  std::vector<int32_t> values(100);
  // The values are the multiples of 3 from 0 to 297, shuffled with a fixed seed so that splits
  // fall in the middle of leaves as well as at the end.
  for (int32_t i = 0; i < 100; ++i) values[size_t(i)] = i * 3;
  std::shuffle(values.begin(), values.end(), random);
  CZuzTestTree tree;
  for (int32_t value : values) tree.Insert(value, value + 1);
  EXPECT_EQ(tree.Count(), 100);
  EXPECT_EQ(tree.Check(), "");
  // The k-th entry in key order has k - 1 entries before it.
  int32_t k = 0;
  TZuzSwizzler<CZuzCollection> leaf;
  tree.Root()->GetFirstLeaf(leaf);
  while (leaf) {
    // The counter k runs on across leaves, so it is the rank in the whole tree while i is the
    // place in this leaf.
    for (int32_t i = 0; i < leaf->GetCount(); ++i, ++k) {
      EXPECT_EQ(leaf->GetPosition(i, true), k);
      // With false the entries behind are counted: the first of 100 has 99 behind it and the last
      // has none.
      EXPECT_EQ(leaf->GetPosition(i, false), 99 - k);
    }
    TZuzSwizzler<CZuzCollection> next;
    leaf->GetNextLeaf(next);
    leaf = next;
  }
  // Catches a walk that ends early, which the comparisons inside the loop wouldn't notice.
  EXPECT_EQ(k, 100);
  // A root leaf counts from its own entries.
  TZuzSwizzler<CZuzTestLeaf> single = NewLeaf(10);
  // Index 3 of ten entries has 3 before it and 6 behind it.
  EXPECT_EQ(single->GetPosition(3, true), 3);
  EXPECT_EQ(single->GetPosition(3, false), 6);
  single->GetNextLeaf(leaf);
  EXPECT_TRUE(leaf.IsNull());
  single->GetPreviousLeaf(leaf);
  EXPECT_TRUE(leaf.IsNull());
}

// A placed entry marks its leaf and every node above it changed as a write
// guard over each does (SetDirty), whatever state the node was in: a clean
// node turns changed and goes to the laundry, a node the open transaction
// added stays added, and one added while the commit runs turns changed.
TEST_F(BTree, APlacedEntryMarksItsLeafAndEveryNodeAboveAsSetDirtyDoes) {
  // The row gives the state set on the whole path before the insert, and the state and laundry
  // membership expected of the path afterwards.
  struct Case {
    const char* what;
    int32_t before;
    bool committing;
    int32_t after;
    bool inLaundry;
  };
  const Case cases[] = {
      {"clean", kZuzClean, false, kZuzChanged, true},
      {"added", kZuzAdded, false, kZuzAdded, false},
      {"added while committing", kZuzAdded, true, kZuzChanged, false},
      {"changed", kZuzChanged, false, kZuzChanged, false},
  };
  for (const Case& c : cases) {
    StoredTree stored;
    CZuzTestTree& tree = stored.tree;
    // Full leaves below two levels of inner nodes; the last leaf has room.
    InsertRange(tree, 0, 32 * 32 + 40);
    ASSERT_TRUE(stored.database.Commit());
    int32_t position = 0;
    // The 1064 entries fill 33 leaves and leave 8 in the last. The largest entry has value 1063
    // and ID 1064, so this finds that last leaf.
    const TZuzSwizzler<CZuzCollection> leaf = tree.Find(32 * 32 + 39, 32 * 32 + 40, position);
    ASSERT_TRUE(leaf);
    std::vector<CZuzCollection*> path;
    for (CZuzCollection* node = leaf.Get(); node; node = node->GetParentNode()) {
      // Sets the state alone, without entering the node in the laundry. Whatever is found there
      // later was put there by the insert.
      node->SetChangeState(c.before);
      path.push_back(node);
    }
    ASSERT_EQ(path.size(), 3u);
    // Only the flag is set and no commit runs. It is cleared right after the insert so that it
    // affects nothing else.
    stored.database.SetCommitting(c.committing);
    // 5000 is larger than any value in the tree, so the entry goes into the last leaf, which has
    // room. No node splits, and the path collected above stays the right one.
    tree.Insert(5000, 1);
    stored.database.SetCommitting(false);
    CZuzTransaction* laundry = stored.database.GetTransaction();
    for (size_t level = 0; level < path.size(); ++level) {
      EXPECT_EQ(path[level]->GetChangeState(), c.after) << c.what << ", level " << level;
      EXPECT_EQ(laundry->InLaundry(path[level]), c.inLaundry) << c.what << ", level " << level;
    }
    EXPECT_EQ(tree.Count(), 32 * 32 + 41) << c.what;
    // Clean again, so that closing the database finds nothing to write.
    for (CZuzCollection* node : path) node->SetChangeState(kZuzClean);
  }
}

TEST_F(BTree, DeepTreesWalkAcrossInnerNodes) {
  CZuzTestTree tree;
  // These 2053 entries make 64 full leaves and one of 5. That is more leaves than one inner node
  // can hold, which gives the tree its third level.
  const int32_t count = 32 * 32 * 2 + 5;
  InsertRange(tree, 0, count);
  CZuzCollection* root = tree.Root();
  TZuzSwizzler<CZuzCollection> first;
  static_cast<CZuzInode*>(root)->GetChild(first, 0);
  ASSERT_FALSE(first->IsLeaf()) << "three levels";
  // The child after the last slot of an inner node is the first child of
  // the parent's next child; at the root there is none.
  auto* inner = static_cast<CZuzInode*>(first.Get());
  TZuzSwizzler<CZuzCollection> after;
  // Asking past the last slot has to climb to the parent and go down into the next inner node.
  inner->GetChildAfter(after, inner->GetCount() - 1);
  TZuzSwizzler<CZuzCollection> second;
  static_cast<CZuzInode*>(root)->GetChild(second, 1);
  TZuzSwizzler<CZuzCollection> expected;
  static_cast<CZuzInode*>(second.Get())->GetChild(expected, 0);
  EXPECT_EQ(after.Get(), expected.Get());
  static_cast<CZuzInode*>(root)->GetChildAfter(after, root->GetCount() - 1);
  EXPECT_TRUE(after.IsNull());

  const std::vector<STestEntry> entries = tree.Entries();
  // Asserted before the loop, which indexes the entries up to this count.
  ASSERT_EQ(int32_t(entries.size()), count);
  for (int32_t i = 0; i < count; ++i) ASSERT_EQ(entries[size_t(i)].value, i);
  // Backwards, leaf by leaf.
  TZuzSwizzler<CZuzCollection> leaf;
  root->GetLastLeaf(leaf);
  int32_t seen = 0;
  while (leaf) {
    // Summing the entries on the way back shows that no leaf is skipped or visited twice in this
    // direction.
    seen += leaf->GetCount();
    TZuzSwizzler<CZuzCollection> previous;
    leaf->GetPreviousLeaf(previous);
    leaf = previous;
  }
  EXPECT_EQ(seen, count);
  EXPECT_EQ(tree.Check(), "");
  // Emptying it again shrinks it level by level.
  RemoveRange(tree, 0, count - 3);
  EXPECT_EQ(tree.Shape(), "[3]");
  EXPECT_EQ(tree.Check(), "");
}

TEST_F(BTree, MovingEntriesCarriesIteratorsAlong) {
  TZuzSwizzler<CZuzTestLeaf> leaf = NewLeaf(12);
  // Source and destination overlap, so the order of copying matters. Copying upwards from the
  // front would overwrite 4 with 3 before 4 had been read, and the 3 would spread through the
  // range. The shift up passes -1 and the shift down passes +1.
  leaf->MoveEntries(3, leaf.Get(), 4, 5, -1);
  EXPECT_EQ(Values(*leaf, 4, 5), (std::vector<int32_t>{3, 4, 5, 6, 7}));
  leaf = NewLeaf(12);
  leaf->MoveEntries(4, leaf.Get(), 3, 5, +1);
  EXPECT_EQ(Values(*leaf, 3, 5), (std::vector<int32_t>{4, 5, 6, 7, 8}));

  TZuzSwizzler<CZuzTestLeaf> source = NewLeaf(16);
  TZuzSwizzler<CZuzTestLeaf> destination = NewLeaf(0);
  // Index 10 lies within the moved entries 8 to 15 and must land at 10 - 8 + 0 = 2 in the
  // destination. Index 3 lies before them and must stay. Both iterators are declared after the
  // leaves, so they unlink before the leaves go.
  FakeIterator moved(source.Get(), 10);
  FakeIterator stays(source.Get(), 3);
  source->MoveEntries(8, destination.Get(), 0, 8, +1);
  EXPECT_EQ(moved.node, destination.Get());
  EXPECT_EQ(moved.index, 2);
  // The iterator has to change lists along with its entry, or later changes to the destination
  // wouldn't reach it.
  EXPECT_EQ(destination->GetFirstIterator(), &moved);
  EXPECT_EQ(stays.node, source.Get());
  EXPECT_EQ(source->GetFirstIterator(), &stays);
}

TEST_F(BTree, RemovalSettlesTheIteratorsOnTheEntry) {
  CZuzTestTree tree;
  InsertRange(tree, 0, 10);
  CZuzCollection* leaf = tree.Root();
  FakeIterator onEntry(leaf, 4);
  FakeIterator elsewhere(leaf, 6);
  // Value 4 sits at index 4. Only the iterator on that entry is asked to step off, while the one
  // at index 6 just follows its entry down to 5.
  ASSERT_TRUE(tree.Remove(4, 5));
  EXPECT_EQ(onEntry.stepOffs, 1);
  EXPECT_EQ(elsewhere.stepOffs, 0);
  EXPECT_EQ(elsewhere.index, 5) << "the entries behind moved down";
  EXPECT_FALSE(onEntry.detached);

  // One that finds no neighbour strands every iterator of the node.
  onEntry.SetPosition(leaf, 2);
  // The answer true means that no neighbour was found. The node then detaches all of its
  // iterators, including the one whose own entry is still there.
  onEntry.strands = true;
  ASSERT_TRUE(tree.Remove(2, 3));
  EXPECT_TRUE(onEntry.detached);
  EXPECT_TRUE(elsewhere.detached);
  EXPECT_EQ(leaf->GetFirstIterator(), nullptr);
}

TEST_F(BTree, ObjectsEnterThroughTheCreationHook) {
  CZuzMemoryDatabase database;
  std::vector<TZuzSwizzler<CZuzTestObject>> objects;
  for (int32_t number : {5, 3, 9, 3, 7}) objects.push_back(database.AddCommitted(number));
  CZuzTestTree tree;
  TZuzSwizzler<CZuzCollection> root;
  // AddObject starts from a root node, so the empty reference is given its root leaf first.
  tree.ref.Load(root, kTestLeafClassID, tree.owner, true, -1);
  // The root is asked for again with each object, since a split would put a new node in its place.
  for (auto& object : objects) CZuzCollection::AddObject(tree.index, tree.Root(), object.Get());
  std::vector<int32_t> values;
  for (const STestEntry& entry : tree.Entries()) values.push_back(entry.value);
  EXPECT_EQ(values, (std::vector<int32_t>{3, 3, 5, 7, 9}));

  // Entries find their objects in the current database.
  const CZuzDatabaseFocus focus(&database);
  TZuzSwizzler<CZuzPersistBase> found;
  tree.Root()->GetEntryObject(found, 4);
  // The entry at index 4 is the largest value, 9, which was the third object added.
  EXPECT_EQ(found.Get(), objects[2].Get());
  // The callback returns 0 so that the scan goes on to the next entry, and it reaches the counter
  // through the extra argument. All five values are odd, so a count of 5 shows that the scan
  // passed over no entry, and the overall result stays 0.
  auto countOdd = [](TZuzSwizzler<CZuzPersistBase>&, CZuzCollection* leaf, int32_t index, int32_t,
                     intptr_t extra) -> int32_t {
    int32_t value = 0;
    leaf->GetEntryValue(index, kTestNumberTag, kZuzLongType, &value);
    *reinterpret_cast<int32_t*>(extra) += value % 2;
    return 0;
  };
  int32_t odd = 0;
  EXPECT_EQ(
      CZuzCollection::FindFirst(found, tree.Root(), nullptr, countOdd, reinterpret_cast<intptr_t>(&odd)), 0);
  EXPECT_EQ(odd, 5);
  // Scanning the entries equal to a value key for an object.
  CZuzLongKey three(kTestNumberTag, 3);
  // Index 1 is the second of the two entries with value 3, so the scan can begin inside a run of
  // equal values.
  EXPECT_TRUE(tree.Root()->ScanFrom(found, 1, &three, nullptr, 0));
  EXPECT_EQ(static_cast<CZuzTestObject*>(found.Get())->number, 3);
  CZuzLongKey four(kTestNumberTag, 4);
  // Index 2 holds value 5, which doesn't equal the key 4, so there is nothing to find.
  EXPECT_FALSE(tree.Root()->ScanFrom(found, 2, &four, nullptr, 0));
}

TEST_F(BTree, AddedObjectsTakeTheirPlaceWhateverTheOrderTheyCome) {
  // Objects added to several trees in turn, their values in order, by
  // steps, falling, in runs that start elsewhere, all equal and at random,
  // with removals on the way: each tree holds its entries in (value, ID)
  // order, in a sound shape, as the searches place them.
  struct Case {
    const char* name;
    // Gives the value for the n-th round. Round 12 yields 49 by fours, and 5 * 1000 + 1 = 5001 in
    // runs.
    int32_t (*value)(int32_t n, std::mt19937& random);
  };
  const Case cases[] = {
      {"rising", [](int32_t n, std::mt19937&) { return n; }},
      {"by fours", [](int32_t n, std::mt19937&) { return n * 4 + 1; }},
      {"falling", [](int32_t n, std::mt19937&) { return 100000 - n; }},
      {"runs", [](int32_t n, std::mt19937&) { return (n % 7) * 1000 + n / 7; }},
      {"equal", [](int32_t, std::mt19937&) { return 7; }},
      {"two apart", [](int32_t n, std::mt19937&) { return n % 2 ? 50000 + n : n; }},
      {"random", [](int32_t, std::mt19937& random) { return int32_t(random() % 500); }},
  };
  for (const Case& c : cases) {
    CZuzMemoryDatabase database;
    // Seeded anew in each case, so a case gives the same sequence whichever cases ran before it.
    std::mt19937 random(11);
    // More trees than the ways remembered, each filled in turn.
    constexpr int32_t kTrees = 10;
    std::vector<std::unique_ptr<CZuzTestTree>> trees;
    std::vector<std::multimap<int32_t, int32_t>> expected(kTrees);
    for (int32_t t = 0; t < kTrees; ++t) {
      trees.push_back(std::make_unique<CZuzTestTree>());
      TZuzSwizzler<CZuzCollection> root;
      trees.back()->ref.Load(root, kTestLeafClassID, trees.back()->owner, true, -1);
    }
    std::vector<TZuzSwizzler<CZuzTestObject>> objects;
    for (int32_t n = 0; n < 2400; ++n) {
      // Remainders 0 and 1 both go to tree 0, which gets two adds in a row in each round. Tree 1
      // gets none and must still be empty at the end.
      const int32_t t = n % kTrees < 2 ? 0 : n % kTrees;
      CZuzTestTree& tree = *trees[size_t(t)];
      objects.push_back(database.AddCommitted(c.value(n / kTrees, random)));
      CZuzTestObject& object = *objects.back();
      CZuzCollection::AddObject(tree.index, tree.Root(), &object);
      // Equal values stay in the order they were added, which agrees with the tree's order as long
      // as later objects have higher IDs.
      expected[size_t(t)].emplace(object.number, int32_t(object.GetID()));
      // Removals shift children between the adds.
      if (n % 37 == 36) {
        auto& reference = expected[size_t(t)];
        // This tree has just received an entry, so the reference isn't empty and the remainder is
        // never taken by zero.
        auto it = std::next(reference.begin(), std::ptrdiff_t(random() % reference.size()));
        ASSERT_TRUE(tree.Remove(it->first, it->second)) << c.name;
        reference.erase(it);
      }
    }
    for (int32_t t = 0; t < kTrees; ++t) {
      CZuzTestTree& tree = *trees[size_t(t)];
      std::vector<STestEntry> want;
      for (const auto& [value, id] : expected[size_t(t)]) want.push_back(STestEntry{id, value});
      EXPECT_EQ(tree.Entries(), want) << c.name << ", tree " << t;
      EXPECT_EQ(tree.Check(), "") << c.name << ", tree " << t;
    }
    // The comparisons above don't stop the test, so this ends it after the first case that fails.
    ASSERT_FALSE(HasFailure()) << c.name;
  }
}

TEST_F(BTree, StoredTreesReloadLazilyAndPurgeByLevel) {
  StoredTree stored;
  CZuzTestTree& tree = stored.tree;
  std::mt19937 random(5);
  std::vector<int32_t> values(1500);
  for (int32_t i = 0; i < 1500; ++i) values[size_t(i)] = i;
  std::shuffle(values.begin(), values.end(), random);
  for (int32_t value : values) tree.Insert(value, value + 1);
  // Changed nodes can't be purged, so the tree has to be written before the passes below can drop
  // anything.
  ASSERT_TRUE(stored.database.Commit());
  const std::vector<STestEntry> expected = tree.Entries();
  ASSERT_EQ(tree.Check(), "");
  const int32_t all = LoadedNodes(tree.Root());
  // 1500 entries need at least 47 leaves of 32, so the bound holds however the random inserts
  // split them.
  ASSERT_GT(all, 40);
  ASSERT_FALSE(tree.Root()->IsLeaf());
  // More than 32 leaves need a third level, so the root's children are inner nodes. Adding the
  // root gives the number of nodes that must survive level 1.
  const int32_t inner = 1 + tree.Root()->GetCount();

  bool goOn = true;
  {
    PurgeLevel level(0);
    EXPECT_FALSE(tree.ref.IsPurgeable(goOn));
    EXPECT_EQ(LoadedNodes(tree.Root()), all) << "nothing goes outside a purge pass";
  }
  {
    PurgeLevel level(1);
    EXPECT_FALSE(tree.ref.IsPurgeable(goOn));
    EXPECT_EQ(LoadedNodes(tree.Root()), inner) << "leaves go at level 1, inner nodes stay";
    // The counter covers leaves alone, so it must equal the total less the inner nodes.
    EXPECT_EQ(CZuzTestLeaf::purged, all - inner);
  }
  {
    PurgeLevel level(2);
    EXPECT_TRUE(tree.ref.IsPurgeable(goOn));
    EXPECT_TRUE(tree.ref.root.IsNull()) << "inner nodes go at level 2, the root last";
  }
  // The root comes back from its mark, its children only when asked for.
  CZuzCollection* root = tree.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetID(), kTestLeafClassID);
  EXPECT_EQ(LoadedNodes(root), 1);
  // The count comes from the root's own record. It is asked for while the root is the only node in
  // memory.
  EXPECT_EQ(root->GetFruitCount(), 1500);
  int32_t position = 0;
  EXPECT_TRUE(tree.Find(700, 701, position));
  EXPECT_LT(LoadedNodes(root), all / 3) << "only the subtrees the search probed";
  EXPECT_EQ(tree.Entries(), expected);
  EXPECT_EQ(tree.Check(), "");

  // A changed leaf stays, and so do its ancestors.
  tree.Insert(5000, 1);
  {
    PurgeLevel level(2);
    EXPECT_FALSE(tree.ref.IsPurgeable(goOn));
  }
  int32_t at = 0;
  TZuzSwizzler<CZuzCollection> changed = tree.Find(5000, 1, at);
  EXPECT_NE(changed->GetChangeState(), kZuzClean);
  // Climbs from the changed leaf to the root. Each node must still be the loaded child in the slot
  // its ID names, since dropping an ancestor would cut the unsaved leaf off.
  for (CZuzCollection* node = changed.Get(); !node->IsRoot(); node = node->GetParentNode()) {
    auto* parent = static_cast<CZuzInode*>(node->GetParentNode());
    EXPECT_EQ(parent->GetLoadedChild(int32_t(node->GetID())), node);
  }
  // The rest of the tree must still have gone, although one path was kept.
  EXPECT_LT(LoadedNodes(tree.Root()), all / 3);
}

TEST_F(BTree, PurgingGoesRoundTheChildren) {
  StoredTree stored;
  CZuzTestTree& tree = stored.tree;
  InsertRange(tree, 0, 80);
  ASSERT_EQ(tree.Shape(), "[32 32 16]");
  ASSERT_TRUE(stored.database.Commit());
  auto* root = static_cast<CZuzInode*>(tree.Root());
  // Writes one character for each child: a plus if it is in memory, a minus if it has been purged.
  auto loaded = [&] {
    std::string text;
    for (int32_t i = 0; i < 3; ++i) text += root->GetLoadedChild(i) ? '+' : '-';
    return text;
  };
  ASSERT_EQ(loaded(), "+++");
  PurgeLevel level(2);
  // One leaf may go before the allowance is used up, which ends the request early and leaves the
  // cursor on that child.
  CZuzTestLeaf::purgeAllowance = 1;
  bool goOn = true;
  EXPECT_FALSE(tree.ref.IsPurgeable(goOn));
  EXPECT_EQ(loaded(), "-++") << "the request ends after the first child that goes";
  EXPECT_EQ(root->GetPurgeCursor(), 0);
  // The count of purged leaves is set back so that the next request has its allowance of one
  // again. The flag is set again as well, since it is passed by reference to the request.
  CZuzTestLeaf::purged = 0;
  goOn = true;
  EXPECT_FALSE(tree.ref.IsPurgeable(goOn));
  EXPECT_EQ(loaded(), "--+") << "the next pass starts where the last stopped";
  EXPECT_EQ(root->GetPurgeCursor(), 1);
}

TEST_F(BTree, DeepStoreRecordsMovedChildMarks) {
  StoredTree stored;
  // A hole near the start of the file for a node to move into.
  const uint32_t hole = stored.database.ReserveSpace(4096);
  CZuzTestTree& tree = stored.tree;
  InsertRange(tree, 0, 100);
  ASSERT_TRUE(stored.database.Commit());
  // Freed after the commit, so none of the nodes could be placed in the hole when they were first
  // written.
  stored.database.FreeSpace(hole, 4096);

  auto* root = static_cast<CZuzInode*>(tree.Root());
  TZuzSwizzler<CZuzCollection> leaf;
  root->GetChild(leaf, 2);
  const uint32_t before = leaf->GetMark();
  static_cast<CZuzTestLeaf*>(leaf.Get())->entries[0].id = 999;
  // The entry was changed behind the tree's back, so the leaf has to be marked by hand or the
  // store would have nothing to write.
  leaf->SetDirty(kZuzChanged, nullptr);
  CZuzStream& stream = *stored.database.GetFileStream();
  EXPECT_TRUE(tree.ref.Store(stream, kTestLeafClassID, tree.owner, -1, false, true, true));
  // A smaller mark shows that the leaf has moved forward into the hole.
  EXPECT_LT(leaf->GetMark(), before);
  EXPECT_EQ(root->GetChildMark(2), leaf->GetMark()) << "the parent's slot follows the move";
  EXPECT_EQ(tree.ref.mark, root->GetMark());
  EXPECT_EQ(root->GetChangeState(), kZuzClean) << "the parent was written after its slot changed";

  // Read back from the file alone.
  ASSERT_TRUE(stored.database.Commit());
  // The test's own reference is dropped, so the check below reads the stored leaf and not this
  // copy.
  leaf.Clear();
  {
    PurgeLevel level(2);
    bool goOn = true;
    ASSERT_TRUE(tree.ref.IsPurgeable(goOn));
  }
  const std::vector<STestEntry> entries = tree.Entries();
  ASSERT_EQ(entries.size(), 100u);
  // The leaves hold 32 entries each, so entry 64 is the first of the leaf in slot 2, the one that
  // was changed.
  EXPECT_EQ(entries[size_t(2 * 32)].id, 999);
  EXPECT_EQ(tree.Check(), "");
}

// Overwrites bytes of the file at a mark.
void Patch(CZuzMemoryDatabase& database, uint32_t mark, const std::function<void(CZuzStream&)>& write) {
  CZuzStream& stream = *database.GetFileStream();
  // Places the stream at the mark for as long as the focus lives, so the write has to happen
  // inside this scope.
  CZuzIOFocus focus(stream, mark, kZuzIOWrite);
  write(stream);
}

TEST_F(BTree, DamagedNodeRecordsFailCleanly) {
  // Record of a stored inner node: flag word (2), version (4), entry count
  // (2), Fruit Count (4), then the child marks.
  constexpr uint32_t kCountAt = 6;
  // The marks begin after 2 + 4 + 2 + 4 = 12 bytes and take 4 bytes each. An offset of 4 more is
  // slot 1, and 8 more is slot 2.
  constexpr uint32_t kFirstMarkAt = 12;
  struct Case {
    const char* what;
    // Receives the root while it is still intact in memory, so the marks it reads there are the
    // right ones. The damage goes to the file alone.
    std::function<void(CZuzMemoryDatabase&, CZuzInode&)> damage;
  } cases[] = {
      {"more entries than the capacity",
       [](auto& database, CZuzInode& root) {
         Patch(database, root.GetMark() + kCountAt, [](CZuzStream& s) { s.WriteShort(40, kZuzNullTag); });
       }},
      {"a negative entry count",
       [](auto& database, CZuzInode& root) {
         Patch(database, root.GetMark() + kCountAt, [](CZuzStream& s) { s.WriteShort(-3, kZuzNullTag); });
       }},
      {"a leaf with more entries than the capacity",
       [](auto& database, CZuzInode& root) {
         // 33 is one more than a leaf can hold, the smallest count that is too large.
         Patch(database, root.GetChildMark(1) + kCountAt,
               [](CZuzStream& s) { s.WriteShort(33, kZuzNullTag); });
       }},
      {"a child that is the root itself",
       [](auto& database, CZuzInode& root) {
         const uint32_t mark = root.GetMark();
         Patch(database, mark + kFirstMarkAt + 4, [&](CZuzStream& s) { s.WriteULong(mark, kZuzNullTag); });
       }},
      {"two slots of one child",
       [](auto& database, CZuzInode& root) {
         // Slot 2 is given the mark of slot 0, so two slots lead to the same record.
         const uint32_t mark = root.GetChildMark(0);
         Patch(database, root.GetMark() + kFirstMarkAt + 8,
               [&](CZuzStream& s) { s.WriteULong(mark, kZuzNullTag); });
       }},
      {"a child without a mark",
       [](auto& database, CZuzInode& root) {
         Patch(database, root.GetMark() + kFirstMarkAt, [](CZuzStream& s) { s.WriteULong(0, kZuzNullTag); });
       }},
      {"an inner child that points back at the root",
       [](auto& database, CZuzInode& root) {
         // The second slot's record is made an inner node whose only
         // child is the root.
         const uint32_t child = root.GetChildMark(1);
         const uint32_t mark = root.GetMark();
         Patch(database, child, [&](CZuzStream& s) {
           // The record is rewritten from its start in field order: flag word, version, an entry
           // count of 1, a Fruit Count of 5 and the single child mark. The order has to match the
           // layout given above.
           s.WriteUShort(0x0020, kZuzNullTag);
           s.WriteULong(1, kZuzNullTag);
           s.WriteShort(1, kZuzNullTag);
           s.WriteLong(5, kZuzNullTag);
           s.WriteULong(mark, kZuzNullTag);
         });
       }},
  };
  for (const Case& c : cases) {
    StoredTree stored;
    CZuzTestTree& tree = stored.tree;
    InsertRange(tree, 0, 100);
    ASSERT_TRUE(stored.database.Commit());
    c.damage(stored.database, *static_cast<CZuzInode*>(tree.Root()));
    {
      PurgeLevel level(2);
      bool goOn = true;
      // The patches go round the nodes, which therefore still count as unchanged. They can all be
      // dropped, and the next access has to read the damaged records.
      ASSERT_TRUE(tree.ref.IsPurgeable(goOn));
    }
    try {
      tree.Entries();
      tree.Check();
      // Reached when neither call threw, which means that the damaged tree was accepted.
      ADD_FAILURE() << c.what << " was read";
    } catch (const CZuzException& error) {
      EXPECT_EQ(error.Code(), kZuzErrNotDatabase) << c.what;
    }
  }
}

TEST_F(BTree, CountsOfFilesWithoutThemAreSummedFromTheChildren) {
  for (const uint32_t format : {0x600u, 0x501u}) {
    StoredTree stored(format);
    CZuzTestTree& tree = stored.tree;
    InsertRange(tree, 0, 100);
    ASSERT_TRUE(stored.database.Commit());
    auto* root = static_cast<CZuzInode*>(tree.Root());
    const uint32_t size = root->GetRecordSize(stored.database.GetWriteFormat());
    // The size covers all 32 child slots, although four are in use: 8 + 32 * 4 = 136 without the
    // count and 12 + 32 * 4 = 140 with it.
    EXPECT_EQ(size, format < 0x600 ? 136u : 140u) << "a record of 0x501 has no room for the count";
    {
      PurgeLevel level(2);
      bool goOn = true;
      ASSERT_TRUE(tree.ref.IsPurgeable(goOn));
    }
    // The purge dropped the node that the old pointer referred to, so the root has to be fetched
    // again.
    root = static_cast<CZuzInode*>(tree.Root());
    // -1 marks a count that the record didn't supply.
    EXPECT_EQ(root->GetFruitCountField(), format < 0x600 ? -1 : 100) << std::hex << format;
    // Checked before the count is asked for, because summing it in the older format has to visit
    // the children.
    EXPECT_EQ(LoadedNodes(root), 1);
    EXPECT_EQ(root->GetFruitCount(), 100) << std::hex << format;
    EXPECT_EQ(tree.Check(), "") << std::hex << format;
    int32_t position = 0;
    TZuzSwizzler<CZuzCollection> leaf = tree.Find(77, 78, position);
    ASSERT_TRUE(leaf);
    // Value 77 is at index 13 of the third leaf, so its position is 32 + 32 + 13. This needs the
    // counts of the subtrees before it in both formats.
    EXPECT_EQ(leaf->GetPosition(position, true), 77);
  }
}

TEST_F(BTree, UpgradedTreesMakeRoomForTheirCounts) {
  StoredTree stored(0x501);
  CZuzTestTree& tree = stored.tree;
  // 1200 entries fill more than 32 leaves, so there are inner nodes below the root that have to
  // grow too.
  InsertRange(tree, 0, 1200);
  ASSERT_TRUE(stored.database.Commit());
  const std::vector<STestEntry> expected = tree.Entries();
  // An assertion inside the lambda returns from the lambda only, so the test itself would go on.
  auto purgeAll = [&] {
    PurgeLevel level(2);
    bool goOn = true;
    ASSERT_TRUE(tree.ref.IsPurgeable(goOn));
  };
  purgeAll();
  const uint32_t oldRootMark = tree.ref.mark;

  // Every node follows the change to the current format; the inner nodes
  // grow by their count and move to places with room for it.
  CZuzFormat& older = ZuzTestFormat(0x501);
  CZuzFormat& current = ZuzTestFormat(0x600);
  CZuzStream& stream = *stored.database.GetFileStream();
  // Only the write format changes at this point. Nodes not yet relocated are still in the older
  // layout and have to be read that way.
  stream.SetWriteFormat(&current);
  EXPECT_TRUE(tree.ref.Relocate(&older, &current, kTestLeafClassID, tree.owner, -1));
  // The root's record grows from 136 to 140 bytes and no longer fits its old place, so the
  // reference must hold a new mark.
  EXPECT_NE(tree.ref.mark, oldRootMark);
  ASSERT_TRUE(stored.database.Commit());
  // Switched only after the relocated nodes have been committed, when what is read next is in the
  // new layout.
  stream.SetReadFormat(&current);
  // Empties memory again, so the counts checked below come from the rewritten records.
  purgeAll();

  auto* root = static_cast<CZuzInode*>(tree.Root());
  EXPECT_EQ(root->GetFruitCountField(), 1200) << "stored with the record now";
  TZuzSwizzler<CZuzCollection> inner;
  root->GetChild(inner, 0);
  ASSERT_FALSE(inner->IsLeaf());
  // The field must hold a real count, not the -1 that older records give, and it must agree with
  // what the node reports for its subtree.
  EXPECT_EQ(static_cast<CZuzInode*>(inner.Get())->GetFruitCountField(), inner->GetFruitCount());
  EXPECT_EQ(tree.Entries(), expected);
  EXPECT_EQ(tree.Check(), "");
}

}  // namespace
