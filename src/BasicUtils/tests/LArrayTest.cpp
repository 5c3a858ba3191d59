// Tests of LArray, LList, their iterators and comparators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Handle.h"
#include "LList.h"

namespace {

using Ints = std::vector<int32_t>;

// The tests fill arrays with Append, edit them, and compare the whole content as read back by this
// helper. Positions start at 1, and 0 stands for "no item" or "nothing done", so loops here run
// from 1 to GetCount. An array may be kept sorted, in which case its comparator and not the
// caller's index decides where an item goes. Iterators stay tied to their array: they follow
// insertions and removals made during a walk, and learn when the array is destroyed.
Ints ArrayContents(LArray& a) {
  Ints out;
  for (int32_t i = 1; i <= a.GetCount(); ++i) {
    int32_t v = 0;
    a.FetchItemAt(i, &v);
    out.push_back(v);
  }
  return out;
}

// Inserts one value per call, so a kept order is applied to each value in turn.
void Append(LArray& a, const Ints& values) {
  for (int32_t v : values) a.InsertItemsAt(1, LArray::kLastIndex, &v);
}

TEST(LArray, InsertFetchAndRemove) {
  LArray a(4);
  const int32_t seven = 7;
  EXPECT_EQ(a.InsertItemsAt(1, 0, &seven, 0), 1);  // below 1: at 1
  Append(a, {8, 9});
  EXPECT_EQ(a.InsertItemsAt(1, 99, &seven, 0), 4);  // beyond the end: appended
  EXPECT_EQ(a.InsertItemsAt(0, 1, &seven), 0);
  EXPECT_EQ(a.InsertItemsAt(-3, 1, &seven), 0);
  // A count of 2 stores the same item twice, and the result is the index of the first copy. {7, 8,
  // 9, 7} becomes {7, 7, 7, 8, 9, 7}.
  EXPECT_EQ(a.InsertItemsAt(2, 2, &seven), 2);
  EXPECT_EQ(ArrayContents(a), (Ints{7, 7, 7, 8, 9, 7}));
  EXPECT_FALSE(a.IsSorted());  // an unsorted-mode insertion

  int32_t v = 0;
  EXPECT_TRUE(a.FetchItemAt(LArray::kLastIndex, &v));
  EXPECT_EQ(v, 7);
  EXPECT_FALSE(a.FetchItemAt(0, &v));
  EXPECT_FALSE(a.FetchItemAt(7, &v));
  uint16_t half = 0;
  // The size goes in as the room in the caller's variable, which limits the copy to 2 of the
  // item's 4 bytes.
  uint32_t size = 2;
  EXPECT_TRUE(a.FetchItemAt(4, &half, size));
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(half, 8);  // the first two bytes of the item

  a.RemoveItemsAt(10, 5);  // cut to the items that exist
  EXPECT_EQ(ArrayContents(a), (Ints{7, 7, 7, 8}));
  // A count of 0 removes nothing, so only the next call takes an item away, the 8 at the end.
  a.RemoveItemsAt(1, 0);
  a.RemoveItemsAt(1, LArray::kLastIndex);
  EXPECT_EQ(ArrayContents(a), (Ints{7, 7, 7}));
  const int32_t five = 5;
  a.AssignItemsAt(5, 2, &five);  // up to the end only
  EXPECT_EQ(ArrayContents(a), (Ints{7, 5, 5}));
  // Only the first match goes: of the two fives one is left.
  a.Remove(&five);
  EXPECT_EQ(ArrayContents(a), (Ints{7, 5}));

  a.Lock();
  EXPECT_EQ(a.InsertItemsAt(1, 1, &five), 0);  // refused while locked
  // The lock stops removals as well, without any result to tell the caller. Both items are still
  // there after Unlock.
  a.RemoveItemsAt(1, 1);
  a.Unlock();
  EXPECT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a.GetItemPtr(3), nullptr);
  EXPECT_EQ(*static_cast<int32_t*>(a.GetItemPtr(2)), 5);
}

TEST(LArray, ReorderingItems) {
  LArray a(4);
  Append(a, {1, 2, 3, 4, 5});
  a.SwapItems(1, 5);
  EXPECT_EQ(ArrayContents(a), (Ints{5, 2, 3, 4, 1}));
  // The target is the index the item has afterwards: the 5 leaves place 1, the others move up, and
  // it ends at place 4.
  a.MoveItem(1, 4);
  EXPECT_EQ(ArrayContents(a), (Ints{2, 3, 4, 5, 1}));
  a.MoveItem(5, 1);
  EXPECT_EQ(ArrayContents(a), (Ints{1, 2, 3, 4, 5}));
  // An index outside the array makes MoveItem and SwapItems do nothing.
  a.MoveItem(2, 9);
  a.SwapItems(0, 2);
  EXPECT_EQ(ArrayContents(a), (Ints{1, 2, 3, 4, 5}));
}

TEST(LArray, KeptSortedInsertAndFind) {
  LList sorted(4, 0);
  sorted.SetKeepSorted(true);
  Append(sorted, {5, 1, 3});
  EXPECT_EQ(ArrayContents(sorted), (Ints{1, 3, 5}));
  EXPECT_TRUE(sorted.IsSorted());

  struct Case {
    int32_t value;
    int32_t insertAt;
    int32_t found;
  };
  // In {1, 3, 5} a 4 belongs before the 5, at 3, and a 9 one past the end, at 4. Values that are
  // present give their own index in both searches; absent ones are found at 0.
  for (const Case& c : {Case{3, 2, 2}, Case{4, 3, 0}, Case{9, 4, 0}, Case{0, 1, 0}, Case{1, 1, 1}}) {
    EXPECT_EQ(sorted.FetchInsertIndexOf(&c.value), c.insertAt) << c.value;
    EXPECT_EQ(sorted.FetchIndexOf(&c.value), c.found) << c.value;
  }
  LList empty(4, 0);
  const int32_t x = 4;
  EXPECT_EQ(empty.FetchInsertIndexOf(&x), 1);
  // Without a valid order there is no sorted place to look for, so the answer changes from 1 to
  // the mark for appending.
  empty.InvalidateSort();
  EXPECT_EQ(empty.FetchInsertIndexOf(&x), LArray::kLastIndex);

  // Swaps and moves do not break a kept order; assignments re-place items.
  sorted.SwapItems(1, 3);
  sorted.MoveItem(1, 3);
  EXPECT_EQ(ArrayContents(sorted), (Ints{1, 3, 5}));
  const int32_t nine = 9;
  // The 1 is replaced by 9, which then moves to the end, so the item is not at the index that was
  // assigned.
  sorted.AssignItemsAt(1, 1, &nine);
  EXPECT_EQ(ArrayContents(sorted), (Ints{3, 5, 9}));
  sorted.SetItemAt(2, &x);
  EXPECT_EQ(ArrayContents(sorted), (Ints{3, 4, 9}));

  // Numbers far apart still order correctly.
  LArray wide(4, nullptr, true);
  // An order taken from a 32-bit difference would fail here: 2000000000 minus -2000000000 is
  // 4000000000, more than an int32_t holds.
  Append(wide, {2000000000, -2000000000, 0, INT32_MIN, INT32_MAX});
  EXPECT_EQ(ArrayContents(wide), (Ints{INT32_MIN, -2000000000, 0, 2000000000, INT32_MAX}));
}

TEST(LArray, SortMatchesTheStandardSort) {
  // A fixed seed gives the same values in each run.
  std::mt19937 rng(5);
  for (int n : {0, 1, 2, 9, 17, 100, 301}) {
    LArray a(4);
    Ints values(n);
    // Only 50 different values occur, from -25 to 24, so the longer arrays are certain to hold
    // duplicates.
    for (int32_t& v : values) v = static_cast<int32_t>(rng() % 50) - 25;
    Append(a, values);
    a.Sort();
    std::sort(values.begin(), values.end());
    EXPECT_EQ(ArrayContents(a), values) << n;
    EXPECT_TRUE(a.IsSorted());
    // With duplicates the search may stop at any equal item, so the test asks only that something
    // is found.
    for (int32_t v : values) EXPECT_NE(a.FetchIndexOf(&v), 0);
  }
}

// Records ordered by their first field, searchable by key.
struct Record {
  int32_t id;
  char name[12];
};

// Orders records by id alone, so two records with different names count as equal if their ids
// match. The item sizes are ignored because both items are taken to be whole Records.
class RecordComparator : public LComparator {
 public:
  int32_t Compare(const void* a, const void* b, uint32_t, uint32_t) const override {
    return Id(a) < Id(b) ? -1 : (Id(a) > Id(b) ? 1 : 0);
  }
  // The key is a bare int32_t and not a Record, which lets a caller search without building a
  // record.
  int32_t CompareToKey(const void* item, uint32_t, const void* key) const override {
    const int32_t k = *static_cast<const int32_t*>(key);
    return Id(item) < k ? -1 : (Id(item) > k ? 1 : 0);
  }

 private:
  // Copies the record out first, so the pointer into the array's storage need not be aligned for a
  // Record.
  static int32_t Id(const void* p) {
    Record r;
    std::memcpy(&r, p, sizeof r);
    return r.id;
  }
};

TEST(LArray, ComparatorsAndKeys) {
  LArray records(sizeof(Record), new RecordComparator, true);
  for (int32_t id : {30, 10, 20}) {
    Record r{id, {}};
    std::snprintf(r.name, sizeof r.name, "r%d", id);
    records.InsertItemsAt(1, LArray::kLastIndex, &r);
  }
  const int32_t key = 20;
  EXPECT_EQ(records.FetchIndexOfKey(&key), 2);
  const int32_t missing = 25;
  EXPECT_EQ(records.FetchIndexOfKey(&missing), 0);
  // With the ids 10, 20 and 30, key 25 belongs in front of the 30, at place 3.
  EXPECT_EQ(records.FetchInsertIndexOfKey(&missing), 3);
  Record r{};
  ASSERT_TRUE(records.FetchItemAt(3, &r));
  EXPECT_STREQ(r.name, "r30");
  records.InvalidateSort();
  EXPECT_EQ(records.FetchIndexOfKey(&key), 2);  // the linear search

  // A plain comparator finds no key; items compare as bytes.
  LArray bytes(3);
  // The item size is 3, so the literal's closing zero is not stored.
  bytes.InsertItemsAt(1, 1, "abc");
  bytes.InsertItemsAt(1, 2, "abd");
  EXPECT_EQ(bytes.FetchIndexOfKey("abc"), 0);
  EXPECT_EQ(bytes.FetchIndexOf("abd"), 2);
  // The bytes agree up to the shorter length, and then the shorter item comes first.
  EXPECT_EQ(LArray::sBytesComparator.Compare("abc", "abcd", 3, 4), -1);

  // An item wider than the array's items is cut, never written beyond.
  LArray narrow(2);
  const char wide[8] = {'x', 'y', 'z', 'z', 'z', 'z', 'z', 'z'};
  narrow.InsertItemsAt(2, 1, wide, sizeof wide);
  EXPECT_EQ(narrow.GetCount(), 2);
  char out[2];
  narrow.FetchItemAt(2, out);
  EXPECT_EQ(std::string(out, 2), "xy");

  // A new comparator invalidates the order and re-sorts a kept order.
  LArray numbers(4, nullptr, true);
  Append(numbers, {1, 2, 3});
  // Turns the order round by negating the base result.
  class Descending : public LLongComparator {
    int32_t Compare(const void* a, const void* b, uint32_t sa, uint32_t sb) const override {
      return -LLongComparator::Compare(a, b, sa, sb);
    }
  };
  // The items are already in the new order when the call returns; no Sort is needed.
  numbers.SetComparator(new Descending);
  EXPECT_EQ(ArrayContents(numbers), (Ints{3, 2, 1}));
  numbers.SetComparator(nullptr);  // ignored
  EXPECT_NE(numbers.GetComparator(), nullptr);
}

TEST(LArray, StorageGrowsByOneItemWithin256ByteSteps) {
  LArray a(4);
  Append(a, {1});
  Handle* storage = a.GetItemsHandle();
  ASSERT_NE(storage, nullptr);
  const uint8_t* block = storage->GetPtr();
  // 41 items of 4 bytes are 164, below 256, so the block has not moved. With 100 more the 564
  // bytes need a larger one, and the old pointer must not be used again.
  Append(a, Ints(40, 2));  // 164 bytes: still the first step
  EXPECT_EQ(a.GetItemsHandle()->GetPtr(), block);
  Append(a, Ints(100, 3));
  EXPECT_EQ(a.GetCount(), 141);
  EXPECT_EQ(a.GetItemsHandle()->GetSize(), 141u * 4);
  a.RemoveItemsAt(141, 1);
  EXPECT_EQ(a.GetCount(), 0);
}

TEST(LList, PointerItems) {
  int x = 1, y = 2, z = 3;
  LList list;
  EXPECT_EQ(list.GetItemSize(1), sizeof(void*));
  int* items[] = {&x, &y, &z};
  // The array copies what the argument points to, so storing a pointer takes the address of that
  // pointer.
  for (int* p : items) list.InsertItemsAt(1, LArray::kLastIndex, &p);
  int* found = &y;
  // Items match by the stored address, not by the int behind it.
  EXPECT_EQ(list.FetchIndexOf(&found), 2);
  int* other = &z;
  list.SetItemAt(1, &other);
  // The earlier call made the list z, y, z; this one adds a fourth entry. Removing y later leaves
  // three times z.
  list.SetItemAt(10, &other);  // beyond the end: appended
  EXPECT_EQ(list.GetCount(), 4);
  int* p = nullptr;
  list.FetchItemAt(1, &p);
  EXPECT_EQ(p, &z);
  list.Remove(&found);
  EXPECT_EQ(list.GetCount(), 3);

  LListIterator it(list);
  std::vector<int*> walked;
  while (it.Next(&p)) walked.push_back(p);
  EXPECT_EQ(walked, (std::vector<int*>{&z, &z, &z}));
}

// Iterating over 1..5 with an edit after the item `at` was reached.
struct EditCase {
  const char* name;
  // The number of Next calls made before the edit, and also the value then current, since the
  // items are 1 to 5.
  int32_t at;
  void (*edit)(LArray&);
  Ints rest;         // what Next gives afterwards
  int32_t previous;  // what Previous gives right after the edit (0: fails)
};

TEST(LArrayIterator, EditsWhileIterating) {
  // Static, so that the lambdas can use it without a capture. With a capture they would no longer
  // convert to the function pointer in EditCase.
  static const int32_t kHundred = 100;
  const EditCase cases[] = {
      {"remove current", 2, [](LArray& a) { a.RemoveItemsAt(1, 2); }, {3, 4, 5}, 1},
      {"remove current and next", 2, [](LArray& a) { a.RemoveItemsAt(2, 2); }, {4, 5}, 1},
      {"remove before", 3, [](LArray& a) { a.RemoveItemsAt(1, 2); }, {4, 5}, 1},
      {"remove two before", 3, [](LArray& a) { a.RemoveItemsAt(2, 1); }, {4, 5}, 0},
      {"remove after", 3, [](LArray& a) { a.RemoveItemsAt(1, 4); }, {5}, 2},
      {"remove the last as current", 5, [](LArray& a) { a.RemoveItemsAt(1, 5); }, {}, 4},
      {"remove current then before it",
       3,
       [](LArray& a) {
         a.RemoveItemsAt(1, 3);
         // The iterator stands in the gap between 2 and 4. Removing the 1 shifts that gap down by
         // one, and Previous must still find the 2.
         a.RemoveItemsAt(1, 1);
       },
       {4, 5},
       2},
      {"remove current then insert at its place",
       3,
       [](LArray& a) {
         a.RemoveItemsAt(1, 3);
         // The new item lands behind the gap: Next goes on with 4 and skips it, while Previous
         // returns it.
         a.InsertItemsAt(1, 3, &kHundred);
       },
       {4, 5},
       100},
      {"insert before", 3, [](LArray& a) { a.InsertItemsAt(2, 1, &kHundred); }, {4, 5}, 2},
      {"insert at current", 3, [](LArray& a) { a.InsertItemsAt(1, 3, &kHundred); }, {4, 5}, 100},
      {"insert after", 3, [](LArray& a) { a.InsertItemsAt(1, 4, &kHundred); }, {100, 4, 5}, 2},
      {"append at the end", 5, [](LArray& a) { a.InsertItemsAt(1, 6, &kHundred); }, {100}, 4},
      {"remove the last as current, then append",
       5,
       [](LArray& a) {
         a.RemoveItemsAt(1, 5);
         // At the end the same edit counts as an append, so here Next does reach the new item and
         // Previous gives 4.
         a.InsertItemsAt(1, 5, &kHundred);
       },
       {100},
       4},
      {"remove the last as current, then insert at the front",
       5,
       [](LArray& a) {
         a.RemoveItemsAt(1, 5);
         // The 100 pushes the others up by one and the iterator moves along, so no item is visited
         // twice.
         a.InsertItemsAt(1, 1, &kHundred);
       },
       {},
       4},
      {"remove all", 3, [](LArray& a) { a.RemoveItemsAt(5, 1); }, {}, 0},
  };
  for (const EditCase& c : cases) {
    // Next and Previous both move the iterator, so each direction gets a fresh array and repeats
    // the edit.
    for (bool previous : {false, true}) {
      LArray a(4);
      Append(a, {1, 2, 3, 4, 5});
      LArrayIterator it(a);
      int32_t v = 0;
      for (int32_t i = 1; i <= c.at; ++i) ASSERT_TRUE(it.Next(&v));
      ASSERT_EQ(v, c.at);
      c.edit(a);
      if (previous) {
        int32_t p = 0;
        EXPECT_EQ(it.Previous(&p), c.previous != 0) << c.name;
        if (c.previous != 0) {
          EXPECT_EQ(p, c.previous) << c.name;
        }
        continue;
      }
      Ints rest;
      while (it.Next(&v)) rest.push_back(v);
      EXPECT_EQ(rest, c.rest) << c.name;
      // Running off the end leaves this mark, whatever the edit was.
      EXPECT_EQ(it.GetCurrentIndex(), LArrayIterator::kAfterLast) << c.name;
    }
  }
}

TEST(LArrayIterator, MarksAndPositions) {
  LArray a(4);
  Append(a, {1, 2, 3});
  LArrayIterator it(a);
  int32_t v = 0;
  EXPECT_FALSE(it.Current(&v));  // before the first item
  EXPECT_FALSE(it.Previous(&v));
  EXPECT_EQ(it.GetCurrentIndex(), 0);
  EXPECT_TRUE(it.Next(&v));
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(it.Next(&v));
  // Takes away the current item. The array is now {1, 3}, and there is no current item until the
  // iterator moves or is reset.
  a.RemoveItemsAt(1, 2);
  EXPECT_EQ(it.GetCurrentIndex(), LArrayIterator::kRemoved);
  EXPECT_FALSE(it.Current(&v));

  // -1 places the iterator after the last item, so Next has nothing to give.
  it.ResetTo(-1);
  EXPECT_FALSE(it.Next(&v));
  it.ResetTo(-1);
  EXPECT_TRUE(it.Previous(&v));  // from after the end: the last item
  EXPECT_EQ(v, 3);
  it.ResetTo(1);
  // ResetTo(1) makes the first item current, and Next therefore gives the second, which is now 3.
  EXPECT_TRUE(it.Next(&v));
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(it.Next(&v));
  EXPECT_EQ(it.GetCurrentIndex(), LArrayIterator::kAfterLast);
  it.ResetTo(LArray::kLastIndex);
  EXPECT_FALSE(it.Next(&v));
  // Other negative positions fall back to 0, before the first item.
  it.ResetTo(-7);
  EXPECT_EQ(it.GetCurrentIndex(), 0);

  uint32_t size = 2;
  int16_t low = 0;
  it.ResetTo(0);
  EXPECT_TRUE(it.Next(&low, size));
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(low, 1);

  // Iterators outlive their array, and may die in any order.
  auto* array = new LArray(4);
  Append(*array, {1});
  LArrayIterator first(*array), second(*array, 1);
  auto* third = new LArrayIterator(*array);
  // One iterator goes before the array and two after it. The array's end must reach the two that
  // are left and not the deleted one.
  delete third;
  delete array;
  EXPECT_EQ(first.GetCurrentIndex(), LArrayIterator::kArrayGone);
  EXPECT_FALSE(first.Next(&v));
  EXPECT_FALSE(second.Previous(&v));
  EXPECT_FALSE(second.Current(&v));
  // A reset does not bring the iterator back once its array is gone.
  first.ResetTo(0);
  EXPECT_FALSE(first.Next(&v));
}

}  // namespace
