// Tests of the string array and the string list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MString.h"
#include "MStringArray.h"
#include "MStringList.h"

namespace {

// Reads by index, so it works on a const array. The pointer from GetAt is used unchecked, which
// holds because i stays below GetSize; outside that range GetAt returns null.
std::vector<std::string> ListContents(const MStringArray& a) {
  std::vector<std::string> out;
  for (int i = 0; i < a.GetSize(); ++i) out.push_back(a.GetAt(i)->ToUtf8());
  return out;
}

// Takes the list non-const because GetHead and GetNext move the list's own cursor. A caller that
// relies on the cursor must set it again afterwards. An empty list gives an empty vector, since
// GetHead then returns null.
std::vector<std::string> ListContents(MStringList& l) {
  std::vector<std::string> out;
  for (MString* s = l.GetHead(); s; s = l.GetNext()) out.push_back(s->ToUtf8());
  return out;
}

// Each index equals the count at that moment, which makes InsertBefore append. The order of the
// calls matters: an index beyond the count is ignored.
MStringArray Abc() {
  MStringArray a;
  a.InsertBefore(0, u"a");
  a.InsertBefore(1, u"b");
  a.InsertBefore(2, u"c");
  return a;
}

using Strings = std::vector<std::string>;

TEST(MStringArray, PositionalEditing) {
  struct Case {
    const char* name;
    void (*edit)(MStringArray&);
    Strings expected;
  };
  // Change(to, from) takes one string out and puts it back at the first index, shifting those
  // between: Change(0, 2) turns a b c into c a b, while Swap(0, 2) exchanges just the two ends and
  // gives c b a.
  const Case cases[] = {
      {"insert before count appends", [](MStringArray& a) { a.InsertBefore(3, u"x"); }, {"a", "b", "c", "x"}},
      {"insert before count + 1 ignored", [](MStringArray& a) { a.InsertBefore(4, u"x"); }, {"a", "b", "c"}},
      {"insert before 0", [](MStringArray& a) { a.InsertBefore(0, u"x"); }, {"x", "a", "b", "c"}},
      {"insert before -1 ignored", [](MStringArray& a) { a.InsertBefore(-1, u"x"); }, {"a", "b", "c"}},
      {"insert after last appends", [](MStringArray& a) { a.InsertAfter(2, u"x"); }, {"a", "b", "c", "x"}},
      {"insert after count ignored", [](MStringArray& a) { a.InsertAfter(3, u"x"); }, {"a", "b", "c"}},
      {"insert after 0", [](MStringArray& a) { a.InsertAfter(0, u"x"); }, {"a", "x", "b", "c"}},
      {"change 0 from 2", [](MStringArray& a) { a.Change(0, 2); }, {"c", "a", "b"}},
      {"change 2 from 0", [](MStringArray& a) { a.Change(2, 0); }, {"b", "c", "a"}},
      {"change to itself", [](MStringArray& a) { a.Change(1, 1); }, {"a", "b", "c"}},
      {"change out of range", [](MStringArray& a) { a.Change(3, 0); }, {"a", "b", "c"}},
      {"swap", [](MStringArray& a) { a.Swap(0, 2); }, {"c", "b", "a"}},
      {"swap out of range", [](MStringArray& a) { a.Swap(0, 5); }, {"a", "b", "c"}},
      {"delete middle", [](MStringArray& a) { a.DeleteAt(1); }, {"a", "c"}},
      {"delete out of range", [](MStringArray& a) { a.DeleteAt(3); }, {"a", "b", "c"}},
      {"set", [](MStringArray& a) { a.SetAt(1, u"y"); }, {"a", "y", "c"}},
      {"set out of range", [](MStringArray& a) { a.SetAt(-1, u"y"); }, {"a", "b", "c"}},
      {"set size discards", [](MStringArray& a) { a.SetSize(2); }, {"", ""}},
      {"remove all", [](MStringArray& a) { a.RemoveAll(); }, {}},
      {"sort leaves the order",
       [](MStringArray& a) {
         // Puts the array out of name order first; on a b c a sort that did reorder would go
         // unnoticed.
         a.Change(0, 2);
         a.SortByName();
       },
       {"c", "a", "b"}},
  };
  for (const Case& c : cases) {
    // A fresh array for each case, so no edit carries over into the next row.
    MStringArray a = Abc();
    c.edit(a);
    EXPECT_EQ(ListContents(a), c.expected) << c.name;
  }

  MStringArray empty;
  // With no string to follow, even index 0 is out of range here, whereas InsertBefore(0) below
  // matches the count of 0 and appends.
  empty.InsertAfter(0, u"x");
  EXPECT_EQ(empty.GetSize(), 0);
  EXPECT_EQ(empty.GetAt(0), nullptr);
  EXPECT_EQ(empty.GetAtConst(0), nullptr);
  empty.InsertBefore(0, u"x");
  EXPECT_EQ(ListContents(empty), Strings{"x"});

  MStringArray five(5);
  five.SetAt(4, u"last");
  five.SetSize(3);
  EXPECT_EQ(ListContents(five), (Strings{"", "", ""}));

  MStringArray copy = Abc();
  MStringArray& itself = copy;
  copy = itself;  // self-assignment
  EXPECT_EQ(ListContents(copy), (Strings{"a", "b", "c"}));
  MStringArray other;
  other = copy;
  // Changing the source after the assignment shows that the target holds its own strings.
  copy.SetAt(0, u"changed");
  EXPECT_EQ(ListContents(other), (Strings{"a", "b", "c"}));
}

TEST(MStringList, AddingAndWalking) {
  MStringList list;
  EXPECT_EQ(list.GetAt(0), nullptr);
  EXPECT_EQ(list.GetHead(), nullptr);
  list.Add(u"one");
  list.AddFormat(u"%d", 7);
  list.AddFormat(u"%s=%x", u"mask", 255);
  EXPECT_EQ(list.GetSize(), 3);
  EXPECT_EQ(ListContents(list), (Strings{"one", "7", "mask=ff"}));
  EXPECT_EQ(*list.GetAt(1), u"7");
  EXPECT_EQ(*list.GetNext(), u"mask=ff");  // GetAt moved the cursor
  EXPECT_EQ(list.GetAt(3), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);

  list.DeleteAt(0);
  EXPECT_EQ(ListContents(list), (Strings{"7", "mask=ff"}));
  list.DeleteAt(5);
  EXPECT_EQ(list.GetSize(), 2);
  EXPECT_EQ(*list.GetTail(), u"mask=ff");

  // Only the strings present at the start may be added, so two become four; a walk that followed
  // the growing list would never end.
  list.AddList(&list);  // a list appended to itself
  EXPECT_EQ(ListContents(list), (Strings{"7", "mask=ff", "7", "mask=ff"}));
  MStringList& same = list;
  list = same;  // self-assignment
  EXPECT_EQ(list.GetSize(), 4);
  list.DeleteAll();
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(list.GetHead(), nullptr);
}

TEST(MStringList, ConversionsWithArrays) {
  MStringList list;
  list.Add(u"x");
  list.Add(u"y");
  list.Add(u"z");
  MStringArray array;
  array = list;
  EXPECT_EQ(ListContents(array), (Strings{"x", "y", "z"}));
  // ListContents walked the array just now, not the list, so it left this cursor alone.
  EXPECT_EQ(list.GetNext(), nullptr);  // the cursor was on the last string
  array.GetAt(0);
  // The old string must be gone after the assignment, which replaces the contents, while AddArray
  // and AddList below append to them: 3 + 3 + 3 gives 9.
  MStringList list2;
  list2.Add(u"old");
  list2 = array;
  EXPECT_EQ(ListContents(list2), (Strings{"x", "y", "z"}));
  // The temporary array dies with this statement, so the list needs its own copies of a, b and c.
  list2.AddArray(Abc());
  list2.AddList(&list);
  EXPECT_EQ(ListContents(list2), (Strings{"x", "y", "z", "a", "b", "c", "x", "y", "z"}));
  MStringList list3;
  list3 = list2;
  EXPECT_EQ(list3.GetSize(), 9);
  MStringList empty;
  array = empty;
  EXPECT_EQ(array.GetSize(), 0);
}

}  // namespace
