// The list of texts: building it by appending and inserting, the texts,
// the count, and deleting the first node freeing the whole list (a long
// one too; the sanitizer build reports anything left).
#include "StrList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const U_StrList* list) {
  std::vector<std::string> texts;
  for (const U_StrList* node = list; node; node = node->GetNext())
    texts.push_back(node->GetString().ToUtf8());
  return texts;
}

// A node that says when it is deleted.
class CountedNode : public U_StrList {
 public:
  CountedNode(const char16_t* text, int* deleted) : U_StrList(text), mDeleted(deleted) {}
  ~CountedNode() override { ++*mDeleted; }

 private:
  int* mDeleted;
};

TEST(StrList, NodesAreAppendedAndInsertedInOrder) {
  auto* list = new U_StrList(u"a");
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(U_StrList::Count(nullptr), 0);
  list->Append(new U_StrList(MString(u"c")));
  list->Append(new U_StrList(u"d"));
  list->InsertAfter(new U_StrList(u"b"));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "c", "d"}));
  // At the end, a node with its own followers: all of them, in order.
  U_StrList* last = list->GetNext()->GetNext()->GetNext();
  auto* pair = new U_StrList(u"e");
  pair->SetNext(new U_StrList(u"f"));
  last->InsertAfter(pair);
  // In the middle, a chain keeps its followers and the rest comes after.
  auto* chain = new U_StrList(u"x");
  chain->Append(new U_StrList(u"y"));
  list->GetNext()->InsertAfter(chain);
  list->InsertAfter(nullptr);  // nothing, the rest stays
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "x", "y", "c", "d", "e", "f"}));
  EXPECT_EQ(list->Count(), 8);
  EXPECT_EQ(U_StrList::Count(list->GetNext()), 7);

  // Texts as wide strings, assigned from either kind.
  *list = u"first";
  *list->GetNext() = MString(u"second");
  EXPECT_EQ(std::u16string(list->GetText()), u"first");
  EXPECT_EQ(std::u16string(list->GetNext()->GetText()), u"second");
  EXPECT_EQ(std::u16string(U_StrList().GetText()), u"");
  delete list;
}

TEST(StrList, DeletingTheFirstNodeFreesTheWholeList) {
  int deleted = 0;
  auto* list = new CountedNode(u"0", &deleted);
  for (int i = 1; i < 5; ++i) list->Append(new CountedNode(u"n", &deleted));
  EXPECT_EQ(list->Count(), 5);
  delete list;
  EXPECT_EQ(deleted, 5);

  // A long list goes without deep recursion.
  auto* head = new U_StrList(u"head");
  U_StrList* tail = head;
  for (int i = 0; i < 200000; ++i) {
    tail->SetNext(new U_StrList(u"n"));
    tail = tail->GetNext();
  }
  EXPECT_EQ(head->Count(), 200001);
  delete head;
}

}  // namespace
