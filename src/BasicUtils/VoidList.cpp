// CVoidList: the linked list of untyped pointers and its cursor.
#include "VoidList.h"

#include <new>

ListNode::~ListNode() {
  if (mPrev) mPrev->SetNext(mNext);
  if (mNext) mNext->SetPrev(mPrev);
  mPrev = mNext = nullptr;
}

CVoidList::~CVoidList() { ClearList(); }

ListNode* CVoidList::Find(const void* item, int32_t* position) const {
  int32_t i = 1;
  for (ListNode* node = mHead; node; node = node->GetNext(), ++i) {
    if (node->GetElement() == item) {
      if (position) *position = i;
      return node;
    }
  }
  return nullptr;
}

int32_t CVoidList::GetPosition(const void* item) {
  int32_t position = 0;
  ListNode* node = item ? Find(item, &position) : nullptr;
  if (!node) return 0;
  SetCursor(node, position);
  return position;
}

int32_t CVoidList::AddListToTail(void* item) {
  if (!item) return 0;
  ListNode* node = new (std::nothrow) ListNode(item);
  if (!node) return -1;
  node->SetPrev(mTail);
  if (mTail)
    mTail->SetNext(node);
  else
    mHead = node;
  mTail = node;
  ++mCount;
  SetCursor(node, mCount);
  return mCount;
}

int32_t CVoidList::AddListToHead(void* item) {
  if (!item) return 0;
  ListNode* node = new (std::nothrow) ListNode(item);
  if (!node) return -1;
  node->SetNext(mHead);
  if (mHead)
    mHead->SetPrev(node);
  else
    mTail = node;
  mHead = node;
  ++mCount;
  SetCursor(node, 1);
  return 1;
}

int32_t CVoidList::AddListAfterCurrent(void* item) {
  if (!item) return 0;
  if (mCount == 0) return AddListToTail(item);
  if (!mCursor) return -1;
  if (mCursor == mTail) return AddListToTail(item);
  ListNode* node = new (std::nothrow) ListNode(item);
  if (!node) return -1;
  ListNode* next = mCursor->GetNext();
  node->SetPrev(mCursor);
  node->SetNext(next);
  mCursor->SetNext(node);
  next->SetPrev(node);
  ++mCount;
  SetCursor(node, mCursorPosition + 1);
  return mCursorPosition;
}

int32_t CVoidList::AddListBeforeCurrent(void* item) {
  if (!item) return 0;
  if (mCount == 0) return AddListToHead(item);
  if (!mCursor) return -1;
  if (mCursor == mHead) return AddListToHead(item);
  ListNode* node = new (std::nothrow) ListNode(item);
  if (!node) return -1;
  ListNode* prev = mCursor->GetPrev();
  node->SetPrev(prev);
  node->SetNext(mCursor);
  prev->SetNext(node);
  mCursor->SetPrev(node);
  ++mCount;
  SetCursor(node, mCursorPosition);
  return mCursorPosition;
}

void CVoidList::Unlink(ListNode* node) {
  if (node == mHead) mHead = node->GetNext();
  if (node == mTail) mTail = node->GetPrev();
  delete node;  // links its neighbours to each other
  --mCount;
  SetCursor(nullptr, 0);
}

int32_t CVoidList::DeleteList() {
  if (!mCursor) return -1;
  Unlink(mCursor);
  return mCount;
}

int32_t CVoidList::DeleteList(const void* item) {
  ListNode* node = item ? Find(item, nullptr) : nullptr;
  if (!node) return -1;
  Unlink(node);
  return mCount;
}

int32_t CVoidList::ClearList() {
  ListNode* node = mHead;
  while (node) {
    ListNode* next = node->GetNext();
    node->SetPrev(nullptr);
    node->SetNext(nullptr);
    delete node;
    node = next;
  }
  mHead = mTail = nullptr;
  mCount = 0;
  SetCursor(nullptr, 0);
  return 0;
}

void* CVoidList::GetHead() {
  SetCursor(mHead, 1);
  return GetCurrent();
}

void* CVoidList::GetTail() {
  SetCursor(mTail, mCount);
  return GetCurrent();
}

void* CVoidList::GetNext() {
  if (!mCursor) return nullptr;
  SetCursor(mCursor->GetNext(), mCursorPosition + 1);
  return GetCurrent();
}

void* CVoidList::GetPrev() {
  if (!mCursor) return nullptr;
  if (!mCursor->GetPrev()) return nullptr;  // stays on the head
  SetCursor(mCursor->GetPrev(), mCursorPosition - 1);
  return GetCurrent();
}

void* CVoidList::GetNext(const void* item) {
  int32_t position = 0;
  ListNode* node = item ? Find(item, &position) : nullptr;
  if (!node || !node->GetNext()) {
    SetCursor(nullptr, 0);
    return nullptr;
  }
  SetCursor(node->GetNext(), position + 1);
  return GetCurrent();
}

void* CVoidList::GetPrev(const void* item) {
  int32_t position = 0;
  ListNode* node = item ? Find(item, &position) : nullptr;
  if (!node) {
    SetCursor(nullptr, 0);
    return nullptr;
  }
  if (!node->GetPrev()) {
    SetCursor(node, 1);
    return nullptr;
  }
  SetCursor(node->GetPrev(), position - 1);
  return GetCurrent();
}

void* CVoidList::ViewNext() const {
  return mCursor && mCursor->GetNext() ? mCursor->GetNext()->GetElement() : nullptr;
}

void* CVoidList::ViewPrev() const {
  return mCursor && mCursor->GetPrev() ? mCursor->GetPrev()->GetElement() : nullptr;
}

void* CVoidList::ViewNext(const void* item) const {
  ListNode* node = item ? Find(item, nullptr) : nullptr;
  return node && node->GetNext() ? node->GetNext()->GetElement() : nullptr;
}

void* CVoidList::ViewPrev(const void* item) const {
  ListNode* node = item ? Find(item, nullptr) : nullptr;
  return node && node->GetPrev() ? node->GetPrev()->GetElement() : nullptr;
}

void* CVoidList::GetAt(int32_t position) {
  if (position < 1 || position > mCount) return nullptr;
  if (mCursorPosition < 1 || mCursorPosition > mCount || !mCursor) GetHead();
  while (mCursorPosition < position) GetNext();
  while (mCursorPosition > position) GetPrev();
  return GetCurrent();
}

int32_t CVoidList::CopyTo(CVoidList& other) {
  if (&other == this) return 0;
  other.ClearList();
  for (void* item = GetHead(); item; item = GetNext()) {
    const int32_t result = other.AddListToTail(item);
    if (result < 0) return result;
  }
  return 0;
}
