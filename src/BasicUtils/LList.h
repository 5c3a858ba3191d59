// LList: the LArray of pointer-sized items (the task registry, the
// broadcasters, command lists) walked by LListIterator.
#pragma once

#include "LArray.h"

class LList : public LArray {
 public:
  // Pointer-sized items, compared as addresses, not kept sorted.
  LList();
  // Items of the given size, with room allocated for itemCount of them.
  LList(uint32_t itemSize, int32_t itemCount);

  // Overwrites a valid index; otherwise inserts (appending beyond the end,
  // at 1 below 1).
  virtual void SetItemAt(int32_t index, const void* item);
};

class LListIterator : public LArrayIterator {
 public:
  explicit LListIterator(LList& list, int32_t position = 0) : LArrayIterator(list, position) {}
  ~LListIterator() override = default;
};
