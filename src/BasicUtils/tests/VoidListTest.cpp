// Tests of the linked pointer list and its cursor.
#include <gtest/gtest.h>

#include <vector>

#include "VoidList.h"

namespace {

struct Items {
  int v[6] = {0, 1, 2, 3, 4, 5};
  void* operator[](int i) { return &v[i]; }
};

// A list holding items 1..n in order.
void Fill(CVoidList& list, Items& items, int n) {
  for (int i = 1; i <= n; ++i) list.AddList(items[i]);
}

TEST(CVoidList, WalkingOffEitherEnd) {
  Items it;
  CVoidList list;
  Fill(list, it, 3);
  EXPECT_EQ(list.GetPosition(), 3);  // appending moves the cursor
  EXPECT_EQ(list.GetTail(), it[3]);
  EXPECT_EQ(list.GetNext(), nullptr);
  EXPECT_EQ(list.GetPosition(), 0);
  EXPECT_EQ(list.GetNext(), nullptr);  // stays off the list
  EXPECT_EQ(list.GetCurrent(), nullptr);

  EXPECT_EQ(list.GetHead(), it[1]);
  EXPECT_EQ(list.GetPrev(), nullptr);
  EXPECT_EQ(list.GetPosition(), 1);  // stays on the head
  EXPECT_EQ(list.GetCurrent(), it[1]);

  // Nothing can be inserted beside a cursor that ran off the end.
  list.GetTail();
  list.GetNext();
  EXPECT_EQ(list.AddListAfterCurrent(it[4]), -1);
  EXPECT_EQ(list.AddListBeforeCurrent(it[4]), -1);
  EXPECT_EQ(list.DeleteList(), -1);
  EXPECT_EQ(list.GetCount(), 3);

  list.GetTail();
  EXPECT_EQ(list.ViewNext(), nullptr);
  EXPECT_EQ(list.GetPosition(), 3);
  EXPECT_EQ(list.ViewPrev(), it[2]);
  EXPECT_EQ(list.ViewHead(), it[1]);
  EXPECT_EQ(list.ViewTail(), it[3]);
}

TEST(CVoidList, InsertingBesideTheCursor) {
  Items it;
  CVoidList empty;
  EXPECT_EQ(empty.AddListBeforeCurrent(it[1]), 1);
  EXPECT_EQ(empty.GetPosition(), 1);
  CVoidList empty2;
  EXPECT_EQ(empty2.AddListAfterCurrent(it[1]), 1);

  CVoidList list;
  list.AddList(it[1]);
  list.AddList(it[3]);
  list.GetHead();
  EXPECT_EQ(list.AddListAfterCurrent(it[2]), 2);
  EXPECT_EQ(list.GetCurrent(), it[2]);
  list.GetTail();
  EXPECT_EQ(list.AddListAfterCurrent(it[5]), 4);  // after the tail: the new tail
  EXPECT_EQ(list.ViewTail(), it[5]);
  EXPECT_EQ(list.AddListBeforeCurrent(it[4]), 4);
  EXPECT_EQ(list.GetAt(5), it[5]);
  list.GetHead();
  EXPECT_EQ(list.AddListBeforeCurrent(it[0]), 1);  // before the head: the new head
  EXPECT_EQ(list.ViewHead(), it[0]);
  EXPECT_EQ(list.AddListToHead(nullptr), 0);
  EXPECT_EQ(list.AddList(nullptr), 0);

  std::vector<void*> order;
  for (void* p = list.GetHead(); p; p = list.GetNext()) order.push_back(p);
  EXPECT_EQ(order, (std::vector<void*>{it[0], it[1], it[2], it[3], it[4], it[5]}));
  // Positions stay in step with the cursor after every insertion.
  for (int i = 1; i <= list.GetCount(); ++i) {
    EXPECT_EQ(list.GetAt(i), it[i - 1]);
    EXPECT_EQ(list.GetPosition(), i);
  }
}

TEST(CVoidList, LookUpsAndRemovalsByItem) {
  Items it;
  CVoidList list;
  Fill(list, it, 4);
  list.AddList(it[2]);  // stored twice: 1 2 3 4 2
  EXPECT_EQ(list.GetPosition(it[3]), 3);
  EXPECT_EQ(list.GetNext(), it[4]);
  EXPECT_EQ(list.GetPosition(it[0]), 0);

  EXPECT_EQ(list.GetNext(it[1]), it[2]);
  EXPECT_EQ(list.GetPosition(), 2);
  EXPECT_EQ(list.GetPrev(it[1]), nullptr);  // no predecessor: the cursor on it
  EXPECT_EQ(list.GetPosition(), 1);
  EXPECT_EQ(list.GetNext(it[0]), nullptr);  // absent: cursor cleared
  EXPECT_EQ(list.GetPosition(), 0);
  EXPECT_EQ(list.ViewNext(it[3]), it[4]);
  EXPECT_EQ(list.ViewPrev(it[3]), it[2]);
  EXPECT_EQ(list.ViewPrev(it[1]), nullptr);

  EXPECT_EQ(list.DeleteList(it[2]), 4);  // only the first node holding it
  EXPECT_EQ(list.GetPosition(), 0);
  EXPECT_EQ(list.GetAt(2), it[3]);
  EXPECT_EQ(list.ViewTail(), it[2]);
  EXPECT_EQ(list.DeleteList(it[0]), -1);
  EXPECT_EQ(list.DeleteList(nullptr), -1);

  // Removing the head and the tail moves them to the neighbours.
  list.GetHead();
  EXPECT_EQ(list.DeleteList(), 3);
  list.GetTail();
  EXPECT_EQ(list.DeleteList(), 2);
  EXPECT_EQ(list.ViewHead(), it[3]);
  EXPECT_EQ(list.ViewTail(), it[4]);
  EXPECT_EQ(list.GetHead(), it[3]);
  EXPECT_EQ(list.GetNext(), it[4]);
  EXPECT_EQ(list.GetNext(), nullptr);
}

TEST(CVoidList, GetAtWalksFromTheCursor) {
  Items it;
  CVoidList list;
  Fill(list, it, 5);
  list.GetHead();
  EXPECT_EQ(list.GetAt(5), it[5]);
  EXPECT_EQ(list.GetPosition(), 5);
  list.GetTail();
  EXPECT_EQ(list.GetAt(1), it[1]);
  list.GetTail();
  list.GetNext();  // no cursor: the walk starts at the head
  EXPECT_EQ(list.GetAt(3), it[3]);
  EXPECT_EQ(list.GetAt(0), nullptr);
  EXPECT_EQ(list.GetAt(6), nullptr);

  CVoidList copy;
  copy.AddList(it[0]);
  EXPECT_EQ(list.CopyTo(copy), 0);
  EXPECT_EQ(copy.GetCount(), 5);
  EXPECT_EQ(copy.ViewHead(), it[1]);
  EXPECT_EQ(list.ClearList(), 0);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_EQ(list.GetTail(), nullptr);
  EXPECT_EQ(list.GetPosition(), 0);
}

}  // namespace
