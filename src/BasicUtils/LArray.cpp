// LArray and LArrayIterator.
#include "LArray.h"

#include <algorithm>
#include <cstring>

#include "Handle.h"

// Keeps items of one size side by side in a Handle, numbered from 1, and finds them by binary
// search while mIsSorted holds, else by linear search. Inserting makes room first, then shifts the
// tail and stores the new items; removing shifts first and shrinks afterwards. Both end by telling
// the attached iterators, so a walk can go on while the array changes. Searches and Sort hold the
// lock, under which InsertItemsAt and RemoveItemsAt do nothing, so item addresses stay good while
// a comparator runs.
LLongComparator LArray::sLongComparator;
LComparator LArray::sBytesComparator;
LPointerComparator LArray::sPointerComparator;

namespace {

// The defaults are static objects shared between arrays, so the constructor does not mark them as
// owned. Size 4 is tested first and wins where pointers also have 4 bytes.
LComparator* DefaultComparator(uint32_t itemSize) {
  if (itemSize == 4) return &LArray::sLongComparator;
  if (itemSize == sizeof(void*)) return &LArray::sPointerComparator;
  return &LArray::sBytesComparator;
}

// Locks an array for the length of a scope.
class ArrayLock {
 public:
  explicit ArrayLock(LArray& array) : mArray(array) { mArray.Lock(); }
  ~ArrayLock() { mArray.Unlock(); }

 private:
  LArray& mArray;
};

}  // namespace

// A comparator passed in belongs to the array from here on and is deleted with it, so it must come
// from new and not be given to two arrays.
LArray::LArray(uint32_t itemSize, LComparator* comparator, bool keepSorted)
    : mItemSize(itemSize),
      mComparator(comparator ? comparator : DefaultComparator(itemSize)),
      mOwnsComparator(comparator != nullptr),
      mKeepSorted(keepSorted) {}

LArray::~LArray() {
  if (mOwnsComparator) delete mComparator;
  delete mStorage;
  for (LArrayIterator* it = mIterators; it;) {
    // ArrayDied clears the link, so it has to be read first.
    LArrayIterator* next = it->mNextIterator;
    it->ArrayDied();
    it = next;
  }
}

// Replaces kLastIndex in the caller's variable with the real number of the last item. In an empty
// array that number is 0, which then fails the range check.
bool LArray::ValidIndex(int32_t& index) const {
  if (index == kLastIndex) index = mCount;
  return index >= 1 && index <= mCount;
}

uint32_t LArray::GetItemSize(int32_t) const { return mItemSize; }
uint32_t LArray::GrabItemSize(int32_t) const { return mItemSize; }

uint32_t LArray::GrabItemRangeSize(int32_t first, int32_t last) const {
  return static_cast<uint32_t>(last - first + 1) * mItemSize;
}

// Item 1 lies at offset 0; with 12-byte items, item 3 lies at 24. Neither the index nor the
// presence of storage is checked here.
uint8_t* LArray::ItemAddress(int32_t index) const {
  return mStorage->GetPtr() + static_cast<size_t>(index - 1) * mItemSize;
}

void LArray::PeekItem(int32_t index, void* buffer) const {
  if (mItemSize == 4) {
    std::memcpy(buffer, ItemAddress(index), 4);
  } else if (mItemSize == 8) {
    std::memcpy(buffer, ItemAddress(index), 8);
  } else {
    std::memmove(buffer, ItemAddress(index), mItemSize);
  }
}

// A size of 0 means a whole item. A smaller size writes only the front: 4 bytes into an 8-byte
// item leave its last 4 as they were.
void LArray::PokeItem(int32_t index, const void* item, uint32_t size) {
  if (size == 0 || size > mItemSize) size = mItemSize;  // never beyond the item
  if (size == 4) {
    std::memmove(ItemAddress(index), item, 4);
  } else {
    std::memmove(ItemAddress(index), item, size);
  }
}

bool LArray::FetchItemAt(int32_t index, void* buffer) {
  if (!ValidIndex(index)) return false;
  if (buffer) PeekItem(index, buffer);
  return true;
}

bool LArray::FetchItemAt(int32_t index, void* buffer, uint32_t& size) {
  if (!ValidIndex(index)) return false;
  if (size == mItemSize) {
    if (buffer) PeekItem(index, buffer);
  } else {
    // The caller's size becomes the number of bytes delivered: 16 asked of an 8-byte item comes
    // back as 8, with a null buffer too.
    size = std::min(size, mItemSize);
    if (buffer) std::memmove(buffer, ItemAddress(index), size);
  }
  return true;
}

int32_t LArray::FetchIndexOf(const void* item, uint32_t size) {
  if (mCount == 0 || !item) return 0;
  if (size == 0) size = mItemSize;
  return mIsSorted ? BinarySearch(item, size) : LinearSearch(item, size);
}

int32_t LArray::FetchIndexOfKey(const void* key) {
  if (mCount == 0) return 0;
  return mIsSorted ? BinarySearchByKey(key) : LinearSearchByKey(key);
}

// Needs the items in the comparator's order. Among equal items it returns the one it meets first,
// not the lowest: with three equal items that is item 2.
int32_t LArray::BinarySearch(const void* item, uint32_t size) {
  ArrayLock lock(*this);
  int32_t low = 1, high = mCount;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t r = mComparator->Compare(ItemAddress(middle), item, mItemSize, size);
    if (r == 0) return middle;
    if (r < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return 0;
}

int32_t LArray::BinarySearchByKey(const void* key) {
  ArrayLock lock(*this);
  int32_t low = 1, high = mCount;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t r = mComparator->CompareToKey(ItemAddress(middle), mItemSize, key);
    if (r == 0) return middle;
    if (r < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return 0;
}

int32_t LArray::LinearSearch(const void* item, uint32_t size) {
  ArrayLock lock(*this);
  for (int32_t i = 1; i <= mCount; ++i) {
    // The sought item goes first here, while BinarySearch passes the stored item first, so a
    // comparator has to cope with both orders when the sizes differ.
    if (mComparator->IsEqualTo(item, ItemAddress(i), size, mItemSize)) return i;
  }
  return 0;
}

int32_t LArray::LinearSearchByKey(const void* key) {
  ArrayLock lock(*this);
  for (int32_t i = 1; i <= mCount; ++i) {
    if (mComparator->IsEqualToKey(ItemAddress(i), mItemSize, key)) return i;
  }
  return 0;
}

int32_t LArray::FetchInsertIndexOf(const void* item, uint32_t size) {
  if (!mIsSorted) return kLastIndex;
  if (size == 0) size = mItemSize;
  ArrayLock lock(*this);
  int32_t low = 1, high = mCount, middle = 0, r = 0;
  if (mCount == 0) return 1;
  while (low <= high) {
    middle = low + (high - low) / 2;
    r = mComparator->Compare(ItemAddress(middle), item, mItemSize, size);
    if (r == 0) return middle;
    if (r < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  // The last probe lies next to the gap. For 25 in 10, 20, 30 the probes are 2 and 3; 30 is
  // greater, so the answer is 3. For 35 the last probe is also 3 but smaller, so the answer is 4.
  return r < 0 ? middle + 1 : middle;
}

int32_t LArray::FetchInsertIndexOfKey(const void* key) {
  if (!mIsSorted) return kLastIndex;
  ArrayLock lock(*this);
  int32_t low = 1, high = mCount, middle = 0, r = 0;
  if (mCount == 0) return 1;
  while (low <= high) {
    middle = low + (high - low) / 2;
    r = mComparator->CompareToKey(ItemAddress(middle), mItemSize, key);
    if (r == 0) return middle;
    if (r < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  // Same rule as in FetchInsertIndexOf: after the last probe if that item is smaller than the key,
  // otherwise at it.
  return r < 0 ? middle + 1 : middle;
}

int32_t LArray::InsertItemsAt(int32_t n, int32_t index, const void* item, uint32_t size) {
  if (n <= 0 || mLockCount != 0) return 0;
  // Refused when the stored bytes (and one spare item) would not fit 32 bits.
  if (static_cast<uint64_t>(mItemSize) * (static_cast<uint64_t>(mCount) + n + 1) > UINT32_MAX ||
      static_cast<int64_t>(mCount) + n >= kLastIndex) {
    return 0;
  }
  if (size == 0) size = mItemSize;
  // A sorted array chooses the place itself and ignores the index it was given. One place serves
  // for n items because they are n copies of the same item.
  if (mKeepSorted) index = FetchInsertIndexOf(item, size);
  if (index > mCount) index = mCount + 1;
  if (index < 1) index = 1;
  const int32_t oldCount = mCount;
  // The room must exist before the tail moves up into it. oldCount was saved because this call
  // already changes mCount.
  AdjustStorage(n, static_cast<int64_t>(n) * size);
  if (index <= oldCount) ShiftItems(index, oldCount, n, static_cast<int64_t>(n) * mItemSize);
  // An insertion at a place the caller chose may break the order, so later searches must turn
  // linear.
  mIsSorted = mKeepSorted;
  StoreNewItems(n, index, item, size);
  // Comes last because the iterators compare their places with the new count.
  ItemsInserted(n, index);
  return index;
}

void LArray::RemoveItemsAt(int32_t n, int32_t index) {
  if (n <= 0 || mLockCount != 0 || !ValidIndex(index)) return;
  // Removing 5 items at index 8 of 10 removes 3.
  n = std::min(n, mCount - index + 1);
  if (index + n <= mCount) {
    // The tail has to move down before the storage shrinks, or its bytes could be cut off.
    ShiftItems(index + n, mCount, -n, -static_cast<int64_t>(n) * mItemSize);
  }
  AdjustStorage(-n, -static_cast<int64_t>(n) * mItemSize);
  ItemsRemoved(n, index);
}

void LArray::AssignItemsAt(int32_t n, int32_t index, const void* item, uint32_t size) {
  if (n <= 0 || !ValidIndex(index)) return;
  if (mKeepSorted) {
    // Writing in place could break the order, so the old items go and the new ones are put where
    // they sort.
    RemoveItemsAt(n, index);
    InsertItemsAt(n, index, item, size);
    return;
  }
  if (!item) return;
  // Added in 64 bits because index + n can exceed the 32-bit range. Places after the last item are
  // not created.
  const int32_t last = static_cast<int32_t>(std::min<int64_t>(int64_t{index} + n - 1, mCount));
  for (int32_t i = index; i <= last; ++i) PokeItem(i, item, size);
  mIsSorted = false;
}

// Takes out one item at most, even when several are equal to the given one.
void LArray::Remove(const void* item, uint32_t size) {
  const int32_t index = FetchIndexOf(item, size);
  if (index != 0) RemoveItemsAt(1, index);
}

// Does nothing on an array kept sorted. Iterators are not told: they keep their index and so see
// the other item there.
void LArray::SwapItems(int32_t a, int32_t b) {
  if (mKeepSorted || !ValidIndex(a) || !ValidIndex(b)) return;
  StPointerBlock scratch(mItemSize);
  if (!scratch) return;
  InternalSwapItems(a, b, scratch);
  mIsSorted = false;
}

void LArray::MoveItem(int32_t from, int32_t to) {
  // from and to are compared after ValidIndex has resolved kLastIndex, so kLastIndex and the last
  // item's number count as the same place.
  if (mKeepSorted || !ValidIndex(from) || !ValidIndex(to) || from == to) return;
  StPointerBlock scratch(mItemSize);
  if (!scratch) return;
  InternalMoveItem(from, to, scratch);
  mIsSorted = false;
}

void LArray::InternalSwapItems(int32_t a, int32_t b, void* scratch) {
  PeekItem(a, scratch);
  InternalCopyItem(b, a);
  PokeItem(b, scratch, mItemSize);
}

// Lifts the item out, closes the gap and drops it in. Moving 1 to 3 in A B C D shifts B and C
// down, giving B C C D, then writes A at 3: B C A D.
void LArray::InternalMoveItem(int32_t from, int32_t to, void* scratch) {
  PeekItem(from, scratch);
  if (from < to)
    ShiftItems(from + 1, to, -1, -static_cast<int64_t>(mItemSize));
  else
    ShiftItems(to, from - 1, 1, mItemSize);
  PokeItem(to, scratch, mItemSize);
}

void LArray::InternalCopyItem(int32_t from, int32_t to) { PokeItem(to, ItemAddress(from), mItemSize); }

void* LArray::GetItemPtr(int32_t index) const {
  if (!mStorage || index < 1 || index > mCount) return nullptr;
  return ItemAddress(index);
}

// Trims the block to exactly the present items, or creates it if there is none yet. The array
// still owns the Handle and deletes it.
Handle* LArray::GetItemsHandle() {
  AdjustAllocation(0, 0);
  return mStorage;
}

// Sets the room to the present items plus extraItems, so it can shrink the block as well as grow
// it. A total beyond 32 bits is ignored without notice.
void LArray::AdjustAllocation(int32_t extraItems, uint32_t) {
  const int64_t items = std::max<int64_t>(int64_t{mCount} + extraItems, 0);
  if (static_cast<uint64_t>(items) * mItemSize > UINT32_MAX) return;
  InternalAdjustAllocation(static_cast<int32_t>(items), static_cast<uint32_t>(items * mItemSize));
}

void LArray::InternalAdjustAllocation(int32_t, uint32_t bytes) {
  if (bytes == mAllocatedBytes && mStorage) return;
  if (!mStorage)
    mStorage = new Handle(bytes);
  else
    mStorage->Resize(bytes);
  mAllocatedBytes = bytes;
}

void LArray::AdjustStorage(int32_t deltaItems, int64_t) {
  const int32_t count = mCount + deltaItems;
  const uint32_t stored = static_cast<uint32_t>(count) * mItemSize;
  if (stored > mAllocatedBytes || !mStorage) {
    // Growth adds one spare item, so with 4-byte items the first insertion allocates 8 bytes, the
    // second fits, and the third allocates 16.
    InternalAdjustAllocation(count + 1, stored + mItemSize);
  } else if (deltaItems < 0) {
    const uint32_t removed = static_cast<uint32_t>(-deltaItems) * mItemSize;
    // Shrinking takes off only what was removed, so the spare room stays. The min keeps the
    // unsigned subtraction from wrapping.
    InternalAdjustAllocation(count, mAllocatedBytes - std::min(removed, mAllocatedBytes));
  }
  mStoredBytes = stored;
  mCount = count;
}

void LArray::ShiftItems(int32_t first, int32_t last, int32_t deltaItems, int64_t) {
  if (last < first) return;
  // Source and target overlap when the shift is shorter than the range, hence memmove.
  std::memmove(ItemAddress(first + deltaItems), ItemAddress(first), GrabItemRangeSize(first, last));
}

void LArray::StoreNewItems(int32_t n, int32_t index, const void* item, uint32_t size) {
  if (!item) return;
  for (int32_t i = index; i < index + n; ++i) PokeItem(i, item, size);
}

void LArray::Sort() {
  if (mIsSorted) return;
  if (mCount < 2) {  // trivially in order
    mIsSorted = true;
    return;
  }
  ArrayLock lock(*this);
  StPointerBlock scratch(mItemSize);
  if (!scratch) return;
  // Shell sort with gaps from 1, 4, 13, 40 and so on. For 100 items the limit is 11, so h stops at
  // 13 and the passes use 13, 4 and 1. The last pass, with gap 1, is what guarantees the order;
  // equal items may change places among themselves.
  int32_t h = 1;
  while (h < mCount / 9) h = 3 * h + 1;
  for (; h > 0; h /= 3) {
    for (int32_t i = h + 1; i <= mCount; ++i) {
      PeekItem(i, scratch);
      int32_t j = i - h;
      // Greater items slide up by h until the lifted item fits. Once j is 0 or less there is
      // nothing further down in this chain.
      while (j > 0 && mComparator->Compare(scratch, ItemAddress(j), mItemSize, mItemSize) < 0) {
        InternalCopyItem(j, j + h);
        j -= h;
      }
      PokeItem(j + h, scratch, mItemSize);
    }
  }
  mIsSorted = true;
}

// Switching it off leaves mIsSorted alone, so binary search stays in use until a change breaks the
// order.
void LArray::SetKeepSorted(bool keepSorted) {
  mKeepSorted = keepSorted;
  if (keepSorted) Sort();
}

void LArray::SetComparator(LComparator* comparator) {
  // Setting the same comparator again must not reach the delete below, which would destroy the one
  // still in use.
  if (!comparator || comparator == mComparator) return;
  if (mOwnsComparator) delete mComparator;
  mComparator = comparator;
  mOwnsComparator = true;
  // The old order means nothing to a new comparator, except that fewer than two items cannot be
  // out of order.
  if (mCount >= 2) mIsSorted = false;
  if (mKeepSorted) Sort();
}

void LArray::Lock() {
  // Locks nest: only the first Lock and the matching last Unlock reach the Handle.
  if (mLockCount++ == 0 && mStorage) mStorage->Lock();
}

void LArray::Unlock() {
  if (mLockCount == 0) return;
  if (--mLockCount == 0 && mStorage) mStorage->Unlock();
}

void LArray::AttachIterator(LArrayIterator* iterator) {
  iterator->mNextIterator = mIterators;
  mIterators = iterator;
}

void LArray::DetachIterator(LArrayIterator* iterator) {
  // link points at the pointer that leads to the current iterator, so the head of the list needs
  // no special case. An iterator that is not in the list is ignored.
  for (LArrayIterator** link = &mIterators; *link; link = &(*link)->mNextIterator) {
    if (*link == iterator) {
      *link = iterator->mNextIterator;
      iterator->mNextIterator = nullptr;
      return;
    }
  }
}

void LArray::ItemsInserted(int32_t n, int32_t index) {
  for (LArrayIterator* it = mIterators; it; it = it->mNextIterator) it->ItemsInserted(n, index);
}

void LArray::ItemsRemoved(int32_t n, int32_t index) {
  for (LArrayIterator* it = mIterators; it; it = it->mNextIterator) it->ItemsRemoved(n, index);
}

// ---------------------------------------------------------------------------

LArrayIterator::LArrayIterator(LArray& array, int32_t position) : mArray(&array) {
  array.AttachIterator(this);
  ResetTo(position);
}

LArrayIterator::~LArrayIterator() {
  if (mArray) mArray->DetachIterator(this);
}

void LArrayIterator::UpdateNext() {
  // After a removal mNextIndex already holds the place to go on from and must not be worked out
  // again from mCurrentIndex.
  if (mCurrentIndex == kArrayGone || mCurrentIndex == kRemoved) return;
  if (mCurrentIndex == kAfterLast || mCurrentIndex + 1 > mArray->GetCount())
    mNextIndex = kAfterLast;
  else
    mNextIndex = mCurrentIndex + 1;
}

// Position 0 stands before the first item, so the following Next delivers item 1.
void LArrayIterator::ResetTo(int32_t position) {
  if (!mArray) return;
  if (position == -1 || position > mArray->GetCount())
    mCurrentIndex = kAfterLast;
  else
    mCurrentIndex = std::max(position, 0);
  UpdateNext();
}

bool LArrayIterator::Fetch(void* buffer, uint32_t* size) {
  if (size) return mArray->FetchItemAt(mCurrentIndex, buffer, *size);
  return mArray->FetchItemAt(mCurrentIndex, buffer);
}

bool LArrayIterator::StepNext() {
  if (!mArray) return false;
  const int32_t target = mNextIndex;
  // The target is checked against the count of this moment, since the array may have changed since
  // the last step.
  if (target < 1 || target > mArray->GetCount()) {
    mCurrentIndex = mNextIndex = kAfterLast;
    return false;
  }
  mCurrentIndex = target;
  UpdateNext();
  return true;
}

bool LArrayIterator::StepPrevious() {
  if (!mArray || mCurrentIndex == 0) return false;
  int32_t target;
  if (mCurrentIndex == kRemoved) {
    // mNextIndex is the item that followed the removed one, so the item before it is the previous
    // one. After item 3 of 5 is removed, mNextIndex is 3 and Previous goes to 2.
    target = mNextIndex == kAfterLast ? mArray->GetCount() : mNextIndex - 1;
  } else if (mCurrentIndex == kAfterLast) {
    target = mArray->GetCount();
  } else {
    target = mCurrentIndex - 1;
  }
  // Stepping back from item 1 leaves the iterator at 0 and returns false; Next then gives item 1
  // again.
  mCurrentIndex = std::max(target, 0);
  UpdateNext();
  return mCurrentIndex >= 1;
}

bool LArrayIterator::Next(void* buffer) { return StepNext() && Fetch(buffer, nullptr); }
bool LArrayIterator::Next(void* buffer, uint32_t& size) { return StepNext() && Fetch(buffer, &size); }
bool LArrayIterator::Previous(void* buffer) { return StepPrevious() && Fetch(buffer, nullptr); }
bool LArrayIterator::Previous(void* buffer, uint32_t& size) { return StepPrevious() && Fetch(buffer, &size); }

bool LArrayIterator::Current(void* buffer) { return mArray && mCurrentIndex >= 1 && Fetch(buffer, nullptr); }

bool LArrayIterator::Current(void* buffer, uint32_t& size) {
  return mArray && mCurrentIndex >= 1 && Fetch(buffer, &size);
}

void LArrayIterator::ItemsInserted(int32_t n, int32_t at) {
  if (mCurrentIndex == kRemoved) {
    // Items put at or before the place of the one that follows the removed
    // item move it on: the walk goes on with that item. When nothing
    // followed the removed item, items appended at the end follow it now.
    if (mNextIndex == kAfterLast) {
      // The count already includes the new items: 2 appended to 5 make 7, and 7 - 2 + 1 = 6 is
      // where they start.
      if (at == mArray->GetCount() - n + 1) mNextIndex = at;
    } else if (at <= mNextIndex) {
      mNextIndex += n;
    }
    return;
  }
  // The iterator stays with its item, not its number: at item 3, inserting 2 items at 3 moves it
  // to 5.
  if (mCurrentIndex >= at) mCurrentIndex += n;
  UpdateNext();
}

void LArrayIterator::ItemsRemoved(int32_t n, int32_t at) {
  const int32_t count = mArray->GetCount();
  if (mCurrentIndex == kRemoved) {
    if (mNextIndex != kAfterLast) {
      // A follower behind the removed range slides down: 6 becomes 4 when 2 items go at 2. A
      // follower inside the range is replaced by the item that now stands at the range's start.
      if (mNextIndex >= at + n)
        mNextIndex -= n;
      else if (mNextIndex >= at)
        mNextIndex = at;
      if (mNextIndex > count) mNextIndex = kAfterLast;
    }
    return;
  }
  if (mCurrentIndex < 1 || at > mCurrentIndex) {
    UpdateNext();
    return;
  }
  if (at + n <= mCurrentIndex) {
    mCurrentIndex -= n;
    UpdateNext();
    return;
  }
  mCurrentIndex = kRemoved;
  // The items behind the range have moved down, so the one that followed the current item now
  // stands at this index, if there is one.
  mNextIndex = at > count ? kAfterLast : at;
}

void LArrayIterator::ArrayDied() {
  // With no array, the steps return false and the destructor does not try to detach.
  mArray = nullptr;
  mCurrentIndex = mNextIndex = kArrayGone;
  mNextIterator = nullptr;
}
