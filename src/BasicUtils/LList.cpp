// LList: the pointer list.
#include "LList.h"

LList::LList() : LArray(sizeof(void*)) {}

LList::LList(uint32_t itemSize, int32_t itemCount) : LArray(itemSize) {
  if (itemCount > 0) AdjustAllocation(itemCount);
}

void LList::SetItemAt(int32_t index, const void* item) {
  // ValidIndex rewrites kLastIndex to the count, so passing it overwrites the last item of a
  // non-empty list.
  if (ValidIndex(index))
    AssignItemsAt(1, index, item, GetItemSize(index));
  else
    InsertItemsAt(1, index, item, GetItemSize(index));
}
