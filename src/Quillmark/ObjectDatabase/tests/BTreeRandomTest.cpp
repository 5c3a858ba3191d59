// 100 000 random inserts and removals in an index B-tree, checked at every
// step against std::multimap: the count, the position of the entry touched
// and its neighbours; the whole order and the tree's structure every few
// thousand steps.
#include "ZuzCollection.h"
#include "ZuzMemory.h"
#include "ZuzTestIndex.h"
#include "ZuzTestObjects.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <vector>

namespace {

using Reference = std::multimap<int32_t, int32_t>;

// The entry next to (leaf, position) in the direction, or none.
bool Neighbour(CZuzCollection* leaf, int32_t position, int32_t direction, STestEntry& entry) {
  // The walk works on its own reference, so the caller's leaf stays as it was.
  TZuzSwizzler<CZuzCollection> at(leaf);
  position += direction;
  // A loop is used rather than a single step, so that a leaf with no entries would be passed over
  // as well. The position may be -1 or the entry count here, and both mean that the neighbour lies
  // in another leaf.
  while (at && (position < 0 || position >= at->GetCount())) {
    TZuzSwizzler<CZuzCollection> next;
    if (direction < 0)
      at->GetPreviousLeaf(next);
    else
      at->GetNextLeaf(next);
    at = next;
    // The next leaf is entered at its near end: at the last entry when going back, at the first
    // when going forward.
    if (at) position = direction < 0 ? at->GetCount() - 1 : 0;
  }
  // When the leaves run out, entry is left unwritten, so callers may read it only after a true
  // result.
  if (!at) return false;
  entry = static_cast<CZuzTestLeaf*>(at.Get())->entries[position];
  return true;
}

// The tree holds the reference's entry at `it`, with its rank and its
// neighbours.
void ExpectAt(CZuzTestTree& tree, const Reference& reference, Reference::const_iterator it, int32_t step) {
  int32_t position = 0;
  TZuzSwizzler<CZuzCollection> leaf = tree.Find(it->first, it->second, position);
  ASSERT_TRUE(leaf) << "step " << step;
  // The rank is the number of entries before this one. It can be compared with the multimap
  // because equal values stay there in insertion order and the IDs rise, which is the tree's
  // (value, ID) order.
  ASSERT_EQ(leaf->GetPosition(position, true), int32_t(std::distance(reference.begin(), it)))
      << "step " << step;
  STestEntry entry;
  if (it != reference.begin()) {
    ASSERT_TRUE(Neighbour(leaf.Get(), position, -1, entry)) << "step " << step;
    const auto before = std::prev(it);
    // The multimap maps value to ID while an entry holds the ID first, hence the swapped members.
    ASSERT_EQ(entry, (STestEntry{before->second, before->first})) << "step " << step;
  } else {
    ASSERT_FALSE(Neighbour(leaf.Get(), position, -1, entry)) << "step " << step;
  }
  const auto after = std::next(it);
  if (after != reference.end()) {
    ASSERT_TRUE(Neighbour(leaf.Get(), position, +1, entry)) << "step " << step;
    ASSERT_EQ(entry, (STestEntry{after->second, after->first})) << "step " << step;
  } else {
    ASSERT_FALSE(Neighbour(leaf.Get(), position, +1, entry)) << "step " << step;
  }
}

// An empty string from Check means that it found nothing wrong with the structure.
void ExpectSame(CZuzTestTree& tree, const Reference& reference, int32_t step) {
  std::vector<STestEntry> expected;
  for (const auto& [value, id] : reference) expected.push_back({id, value});
  ASSERT_EQ(tree.Entries(), expected) << "step " << step;
  ASSERT_EQ(tree.Check(), "") << "step " << step;
}

TEST(BTreeRandom, AgreesWithAMultimapAtEveryStep) {
  ZuzRegisterTestIndex();
  CZuzTestTree tree;
  Reference reference;
  // The fixed seed repeats the same sequence of operations, so a failing step number can be
  // reached again.
  std::mt19937 random(20240611);
  // With 400 possible values and sizes of up to about 2500, many entries share a value and the ID
  // decides their order.
  std::uniform_int_distribution<int32_t> values(0, 399);
  // The size swings between these targets, so that the tree grows
  // several levels deep and shrinks back to nothing.
  const int32_t targets[] = {2500, 40, 1800, 0, 1200, 300, 2200, 0, 900, 10};
  int32_t nextID = 1;
  constexpr int32_t kSteps = 100000;
  for (int32_t step = 0; step < kSteps; ++step) {
    // Each target holds for 10000 steps, so step 25000 uses targets[2], which is 1800. The divisor
    // must match the number of targets, or the index runs past the end.
    const int32_t target = targets[step / (kSteps / 10)];
    const int32_t size = int32_t(reference.size());
    const double insertChance = size < target ? 0.8 : 0.2;
    // An empty tree forces an insert, which also guarantees that the removal branch has something
    // to remove.
    if (size == 0 || std::uniform_real_distribution<double>(0, 1)(random) < insertChance) {
      const int32_t value = values(random);
      const int32_t id = nextID++;
      tree.Insert(value, id);
      const auto it = reference.emplace(value, id);
      ExpectAt(tree, reference, it, step);
    } else {
      // Picks the first entry at or above a random value, and wraps to the smallest entry when
      // there is none.
      auto it = reference.lower_bound(values(random));
      if (it == reference.end()) it = reference.begin();
      // The successor is taken before the erase. Erasing from a multimap invalidates only the
      // iterator of the erased element, so this one stays usable.
      const auto after = std::next(it);
      const int32_t rank = int32_t(std::distance(reference.begin(), it));
      ASSERT_TRUE(tree.Remove(it->first, it->second)) << "step " << step;
      // The (value, ID) pair is unique, so a second removal of it must find nothing.
      ASSERT_FALSE(tree.Remove(it->first, it->second)) << "step " << step;
      reference.erase(it);
      if (after != reference.end()) {
        ExpectAt(tree, reference, after, step);
        int32_t position = 0;
        // The successor moves into the rank of the removed entry. Find runs before its result's
        // argument is evaluated, so GetPosition receives the position that Find wrote.
        ASSERT_EQ(tree.Find(after->first, after->second, position)->GetPosition(position, true), rank);
      }
    }
    ASSERT_EQ(tree.Count(), int32_t(reference.size())) << "step " << step;
    if (step % 5000 == 4999 || reference.empty()) ExpectSame(tree, reference, step);
    // A fatal assertion in a helper returns from that helper only, so the loop has to stop itself.
    if (HasFatalFailure()) return;
  }
  ExpectSame(tree, reference, kSteps);
}

// A tree in a database file: every thousand steps the changes are
// committed, the whole tree is purged from memory and read back.
TEST(BTreeRandom, StoredTreesAgreeAcrossCommitsAndReloads) {
  ZuzRegisterTestIndex();
  // Declared before the tree that points at it, so that it is destroyed after the tree.
  CZuzMemoryDatabase database;
  CZuzTestTree tree(&database);
  Reference reference;
  std::mt19937 random(77);
  std::uniform_int_distribution<int32_t> values(0, 99);
  const int32_t targets[] = {1500, 100, 1200, 30};
  int32_t nextID = 1;
  constexpr int32_t kSteps = 20000;
  for (int32_t step = 0; step < kSteps; ++step) {
    const int32_t size = int32_t(reference.size());
    const bool insert = size == 0 || std::uniform_real_distribution<double>(0, 1)(random) <
                                         (size < targets[step / (kSteps / 4)] ? 0.8 : 0.2);
    if (insert) {
      const int32_t value = values(random);
      tree.Insert(value, nextID);
      // The ID is advanced here and not in the insert above, so both containers get the same one.
      reference.emplace(value, nextID++);
    } else {
      auto it = reference.lower_bound(values(random));
      if (it == reference.end()) it = reference.begin();
      ASSERT_TRUE(tree.Remove(it->first, it->second)) << "step " << step;
      reference.erase(it);
    }
    ASSERT_EQ(tree.Count(), int32_t(reference.size())) << "step " << step;
    if (step % 1000 != 999) continue;
    ExpectSame(tree, reference, step);
    ASSERT_TRUE(database.Commit());
    // The commit has to come first, since changed nodes are kept in memory. Level 2 lets inner
    // nodes go as well as leaves.
    ZuzSetPurgeGoal(1 << 29, 2);
    bool goOn = true;
    const bool purged = tree.ref.IsPurgeable(goOn);
    // The goal is reset before the assertions, so a failure can't leave it set for later tests.
    ZuzSetPurgeGoal(0, 0);
    ASSERT_TRUE(purged) << "step " << step;
    ASSERT_TRUE(tree.ref.root.IsNull()) << "step " << step;
    // With no root in memory, this comparison has to load the nodes from the file again.
    ExpectSame(tree, reference, step);
  }
}

}  // namespace
