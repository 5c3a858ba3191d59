// LArray: a dynamic array of fixed-size items (copied as raw bytes) with
// 1-based indexes, a pluggable comparator, an optional kept-sorted mode and
// iterators that stay valid while items are inserted and removed.
// LArrayIterator walks it. The array never owns what an item points to.
//
// Index conventions: items are 1..count; kLastIndex passed where an index is
// validated names the last item, and returned as an insertion index means
// after the last item. One thread at a time (Lock is a nesting count that
// pins the storage and refuses insertions and removals, not a thread lock).
#pragma once

#include <cstdint>

#include "LComparator.h"

class Handle;
class LArrayIterator;

class LArray {
 public:
  static constexpr int32_t kLastIndex = 0x7FFFFFFF;

  // Without a comparator: 32-bit numbers for 4-byte items, pointers for
  // pointer-sized items, bytes otherwise (shared comparators, not owned).
  // A given comparator is owned and deleted by the array.
  explicit LArray(uint32_t itemSize, LComparator* comparator = nullptr, bool keepSorted = false);
  LArray(const LArray&) = delete;
  LArray& operator=(const LArray&) = delete;
  virtual ~LArray();

  int32_t GetCount() const { return mCount; }
  bool IsSorted() const { return mIsSorted; }
  void InvalidateSort() { mIsSorted = false; }
  bool IsKeptSorted() const { return mKeepSorted; }
  // Replaces kLastIndex by the count; true when index is in 1..count.
  bool ValidIndex(int32_t& index) const;

  virtual uint32_t GetItemSize(int32_t index) const;
  // Copies the item; with a size, min(size, item size) bytes, and size is
  // set to the bytes copied.
  virtual bool FetchItemAt(int32_t index, void* buffer, uint32_t& size);
  virtual bool FetchItemAt(int32_t index, void* buffer);
  // The index of an equal item (bisection when sorted), 0 when absent.
  // A size of 0 means the item size.
  virtual int32_t FetchIndexOf(const void* item, uint32_t size = 0);
  virtual int32_t FetchIndexOfKey(const void* key);
  // Where the item would go in sort order (before an equal one);
  // kLastIndex when the array is not marked sorted.
  virtual int32_t FetchInsertIndexOf(const void* item, uint32_t size = 0);
  virtual int32_t FetchInsertIndexOfKey(const void* key);

  // Inserts n copies of one item (its first min(size, item size) bytes);
  // the index used, or 0 when nothing was inserted.
  virtual int32_t InsertItemsAt(int32_t n, int32_t index, const void* item, uint32_t size = 0);
  virtual void RemoveItemsAt(int32_t n, int32_t index);
  virtual void AssignItemsAt(int32_t n, int32_t index, const void* item, uint32_t size = 0);
  virtual void Remove(const void* item, uint32_t size = 0);
  virtual void SwapItems(int32_t a, int32_t b);
  virtual void MoveItem(int32_t from, int32_t to);

  // The address of an item in the storage, valid until the storage next
  // grows or shrinks; null outside 1..count.
  virtual void* GetItemPtr(int32_t index) const;
  // Shrinks the allocation to the items and hands out the storage block.
  Handle* GetItemsHandle();
  // Sets the allocation to (count + extraItems) items.
  virtual void AdjustAllocation(int32_t extraItems, uint32_t extraBytes = 0);

  virtual void Sort();
  void SetKeepSorted(bool keepSorted);
  void SetComparator(LComparator* comparator);
  LComparator* GetComparator() const { return mComparator; }

  void Lock();
  void Unlock();

  static LLongComparator sLongComparator;
  static LComparator sBytesComparator;
  static LPointerComparator sPointerComparator;

 protected:
  virtual void PeekItem(int32_t index, void* buffer) const;
  virtual void PokeItem(int32_t index, const void* item, uint32_t size);
  virtual void InternalAdjustAllocation(int32_t items, uint32_t bytes);
  virtual void AdjustStorage(int32_t deltaItems, int64_t deltaBytes);
  virtual void ShiftItems(int32_t first, int32_t last, int32_t deltaItems, int64_t deltaBytes);
  virtual void StoreNewItems(int32_t n, int32_t index, const void* item, uint32_t size);
  virtual void InternalSwapItems(int32_t a, int32_t b, void* scratch);
  virtual void InternalMoveItem(int32_t from, int32_t to, void* scratch);
  virtual void InternalCopyItem(int32_t from, int32_t to);
  virtual uint32_t GrabItemSize(int32_t index) const;
  virtual uint32_t GrabItemRangeSize(int32_t first, int32_t last) const;

  int32_t BinarySearch(const void* item, uint32_t size);
  int32_t BinarySearchByKey(const void* key);
  int32_t LinearSearch(const void* item, uint32_t size);
  int32_t LinearSearchByKey(const void* key);

  void AttachIterator(LArrayIterator* iterator);
  void DetachIterator(LArrayIterator* iterator);
  void ItemsInserted(int32_t n, int32_t index);
  void ItemsRemoved(int32_t n, int32_t index);

  uint8_t* ItemAddress(int32_t index) const;

 private:
  friend class LArrayIterator;

  uint32_t mItemSize;
  int32_t mCount = 0;
  uint32_t mStoredBytes = 0;
  uint32_t mAllocatedBytes = 0;
  Handle* mStorage = nullptr;
  int32_t mLockCount = 0;
  LArrayIterator* mIterators = nullptr;
  LComparator* mComparator;
  bool mOwnsComparator;
  bool mIsSorted = true;
  bool mKeepSorted;
};

// Walks an array; survives insertions and removals. Besides 0 (before the
// first item) and 1..count, the current index holds a mark: kAfterLast,
// kRemoved (the current item was removed; Next gives the one that followed
// it) or kArrayGone (the array was destroyed; every call fails).
class LArrayIterator {
 public:
  static constexpr int32_t kAfterLast = -2;
  static constexpr int32_t kRemoved = -4;
  static constexpr int32_t kArrayGone = -6;

  // Attached to the array; ResetTo(position).
  explicit LArrayIterator(LArray& array, int32_t position = 0);
  LArrayIterator(const LArrayIterator&) = delete;
  LArrayIterator& operator=(const LArrayIterator&) = delete;
  virtual ~LArrayIterator();

  // -1 or beyond the count: after the end; otherwise Next gives the item
  // after the position (0 for anything below 1).
  void ResetTo(int32_t position);
  bool Next(void* buffer);
  bool Next(void* buffer, uint32_t& size);
  bool Previous(void* buffer);
  bool Previous(void* buffer, uint32_t& size);
  bool Current(void* buffer);
  bool Current(void* buffer, uint32_t& size);
  int32_t GetCurrentIndex() const { return mCurrentIndex; }

 private:
  friend class LArray;
  bool StepNext();
  bool StepPrevious();
  bool Fetch(void* buffer, uint32_t* size);
  void UpdateNext();
  void ItemsInserted(int32_t n, int32_t at);
  void ItemsRemoved(int32_t n, int32_t at);
  void ArrayDied();

  LArrayIterator* mNextIterator = nullptr;
  LArray* mArray;
  int32_t mCurrentIndex = 0;
  int32_t mNextIndex = 1;
};
