// CVoidList: a doubly linked list of untyped pointers with one built-in
// cursor and 1-based positions. The list never owns what its items point
// to, and a null item is never stored. The cursor is part of the list, so
// any call that moves it (GetAt and the look-ups by item included) disturbs
// a walk in progress. One thread at a time.
#pragma once

#include <cstdint>

class ListNode {
 public:
  explicit ListNode(void* element) : mElement(element) {}
  ListNode(const ListNode&) = delete;
  ListNode& operator=(const ListNode&) = delete;
  // Links the two neighbours to each other.
  ~ListNode();

  ListNode* GetPrev() const { return mPrev; }
  void SetPrev(ListNode* node) { mPrev = node; }
  ListNode* GetNext() const { return mNext; }
  void SetNext(ListNode* node) { mNext = node; }
  void* GetElement() const { return mElement; }

 private:
  ListNode* mPrev = nullptr;
  ListNode* mNext = nullptr;
  void* mElement;
};

// A node with a successor only.
class LinkNode {
 public:
  LinkNode() = default;
  LinkNode* GetNext() const { return mNext; }
  void SetNext(LinkNode* node) { mNext = node; }

 private:
  LinkNode* mNext = nullptr;
};

class CVoidList {
 public:
  CVoidList() = default;
  CVoidList(const CVoidList&) = delete;  // CopyTo copies the items
  CVoidList& operator=(const CVoidList&) = delete;
  ~CVoidList();  // frees the nodes, never the items

  int32_t GetCount() const { return mCount; }
  int32_t GetPosition() const { return mCursorPosition; }
  // The position of the first node holding item (0 when absent); the
  // cursor moves there.
  int32_t GetPosition(const void* item);

  // Appends; the cursor moves to the new node. The new count, 0 for a null
  // item, -1 when no node can be had.
  int32_t AddList(void* item) { return AddListToTail(item); }
  int32_t AddListToTail(void* item);
  int32_t AddListToHead(void* item);
  // Insert beside the cursor's node (on an empty list: the only node); the
  // cursor moves to the new node. Its position, 0 for a null item, -1 when
  // a non-empty list has no cursor.
  int32_t AddListAfterCurrent(void* item);
  int32_t AddListBeforeCurrent(void* item);

  // Remove the cursor's node, or the first node holding item; the cursor is
  // cleared. The new count, -1 when there was nothing to remove.
  int32_t DeleteList();
  int32_t DeleteList(const void* item);
  int32_t ClearList();

  void* GetHead();
  void* GetTail();
  // At the end the cursor is cleared and null returned.
  void* GetNext();
  // At the head the cursor stays on the head and null is returned.
  void* GetPrev();
  void* GetNext(const void* item);
  void* GetPrev(const void* item);
  void* ViewNext() const;
  void* ViewPrev() const;
  void* ViewNext(const void* item) const;
  void* ViewPrev(const void* item) const;
  void* ViewHead() const { return mHead ? mHead->GetElement() : nullptr; }
  void* ViewTail() const { return mTail ? mTail->GetElement() : nullptr; }
  void* GetCurrent() const { return mCursor ? mCursor->GetElement() : nullptr; }
  // The item at a 1-based position (null outside 1..count); the cursor
  // walks there from where it is.
  void* GetAt(int32_t position);
  // Clears other, then appends every item in order; 0 or a failed append's
  // negative result.
  int32_t CopyTo(CVoidList& other);

 private:
  ListNode* Find(const void* item, int32_t* position) const;
  void SetCursor(ListNode* node, int32_t position) {
    mCursor = node;
    mCursorPosition = node ? position : 0;
  }
  void Unlink(ListNode* node);

  ListNode* mHead = nullptr;
  ListNode* mTail = nullptr;
  ListNode* mCursor = nullptr;
  int32_t mCursorPosition = 0;
  int32_t mCount = 0;
};
