// The paste root: each "Object" line makes a new child of the first
// selected object and pastes its block into it, committing the child's
// database after the block; objects that cannot be made are passed over
// with their whole block, nested blocks and all.
#include "PastePropertyEntry.h"

#include "seProjectTest.h"

#include "OPGC.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

// The paste root, noting the database's uncommitted changes after each
// object (its block pasted, its database committed, its entry gone).
class CountingPasteRoot : public CPastePropertyEntry {
 public:
  explicit CountingPasteRoot(CZuzDatabaseBase* database) : CPastePropertyEntry(false), mDatabase(database) {}
  char16_t* PasteObject(char16_t* text, message_action_t target) override {
    char16_t* next = CPastePropertyEntry::PasteObject(text, target);
    dirtyAfterObject.push_back(mDatabase->GetDirtyCount());
    return next;
  }
  std::vector<int32_t> dirtyAfterObject;

 private:
  CZuzDatabaseBase* mDatabase;
};

class PasteEntry : public seProjectTest {
 protected:
  // A program chain's script text under another name.
  std::u16string ChainText(const std::u16string& name) {
    std::u16string text = proto;
    const size_t at = text.find(u"Name=Proto\r\n");
    EXPECT_NE(at, std::u16string::npos);
    text.replace(at, 12, u"Name=" + name + u"\r\n");
    return text;
  }
  void SetUp() override {
    seProjectTest::SetUp();
    proto = dmScriptOf(dmAppendPGC(Title(1)->GetPGCList(), u"Proto"));
    label = proto.substr(proto.find(u'=') + 1, proto.find(u"\r\n") - proto.find(u'=') - 1);
  }
  std::u16string proto;
  std::u16string label;  // the chain's class name
};

TEST_F(PasteEntry, ObjectLinesMakeChildrenOfTheSelectedObject) {
  // A block holding a nested object block: read at the top, its object
  // line would make a chain.
  const std::u16string skipped =
      u"{\r\n\tName=Skipped\r\n\tObject=" + label + u"\r\n\t{\r\n\t\tName=Nested\r\n\t}\r\n}\r\n";
  const struct {
    const char* what;
    std::u16string text;
    bool selected;
    std::vector<std::string> made;
  } rows[] = {
      {"empty text", u"", true, {}},
      {"no object lines", u"Name=A\r\nVersion=3\r\n", true, {}},
      {"two objects in text order", ChainText(u"A") + ChainText(u"B"), true, {"A", "B"}},
      {"blanks around the class name",
       u"Object =  " + label + u"  " + ChainText(u"C").substr(proto.find(u"\r\n")),
       true,
       {"C"}},
      {"Object Version is an object line; its block goes",
       u"Object Version=2\r\n" + skipped + ChainText(u"D"),
       true,
       {"D"}},
      {"a class the catalogue does not hold",
       u"Object=No Such Class\r\n" + skipped + ChainText(u"E"),
       true,
       {"E"}},
      {"an object line without a block", u"Object=No Such Class\r\n" + ChainText(u"F"), true, {"F"}},
      {"nothing selected", ChainText(u"G"), false, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ODomain* into = Title(0);
    const size_t before = ChainNames(into).size();
    PasteInto(row.selected ? into : nullptr, row.text);
    const std::vector<std::string> names = ChainNames(into);
    EXPECT_EQ(std::vector<std::string>(names.begin() + std::ptrdiff_t(before), names.end()), row.made);
  }
}

TEST_F(PasteEntry, EachObjectIsCommittedAfterItsBlock) {
  ODomain* into = Title(0);
  into->Select();
  std::u16string text = ChainText(u"A") + ChainText(u"B");
  {
    StReferenceBuffer scope(true, kMessageTargetDefault);
    CountingPasteRoot root(database.Get());
    EXPECT_EQ(root.GetType(), PropertyKind("obj "));
    EXPECT_TRUE(root.GetPasting());
    EXPECT_FALSE(root.GetImporting());
    root.PasteScript(text.data(), kMessageTargetDefault);
    // A chain's block changes some fifty objects; after each block only
    // what the chain's clean-up changed after the commit is left.
    ASSERT_EQ(root.dirtyAfterObject.size(), 2u);
    for (int32_t dirty : root.dirtyAfterObject) EXPECT_LE(dirty, 1);
  }
  EXPECT_EQ(ChainNames(into), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
