// COwnedCopyList: an owning list of heap copies of T over a CVoidList,
// walked with the list's cursor (GetHead, then GetNext until null). The
// lists of timecodes and durations are made from it. One thread at a time.
#pragma once

#include <cstdint>

#include "VoidList.h"

template <typename T>
class COwnedCopyList {
 public:
  COwnedCopyList() : mList(new CVoidList) {}
  COwnedCopyList(const COwnedCopyList&) = delete;
  ~COwnedCopyList() {
    DeleteAll();
    delete mList;
  }

  // Appends a heap copy; the cursor moves to it.
  void Add(const T& item) { mList->AddListToTail(new T(item)); }
  void DeleteAll() {
    while (T* item = static_cast<T*>(mList->GetHead())) {
      mList->DeleteList(item);
      delete item;
    }
  }
  int32_t GetSize() const { return mList->GetCount(); }
  // The item at the cursor after moving it; null at the end or when empty.
  T* GetHead() { return static_cast<T*>(mList->GetHead()); }
  T* GetNext() { return static_cast<T*>(mList->GetNext()); }
  T* GetTail() { return static_cast<T*>(mList->GetTail()); }
  // Deletes all, then copies each item of other in order, walking other's
  // cursor from its head. Assigning a list to itself keeps its items.
  COwnedCopyList& operator=(COwnedCopyList& other) {
    if (&other == this) return *this;
    DeleteAll();
    for (T* item = other.GetHead(); item; item = other.GetNext()) Add(*item);
    return *this;
  }

 private:
  CVoidList* mList;
};
