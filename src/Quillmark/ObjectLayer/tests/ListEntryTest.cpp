// The list row: an owned list written as "Item" lines with the elements'
// blocks, and read back from them: each "Item" line of a class the
// catalogue holds and the list takes adds an element; other lines are
// passed over.
#include "ooTestClasses.h"

#include "ooListEntry.h"

#include "MessageAction.h"
#include "PropertyEntryMeta.h"
#include "ScopeLocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ListEntry : public ooDatabaseTest {
 protected:
  void SetUp() override {
    ooDatabaseTest::SetUp();
    ooRegisterListEntryKind();
    database = NewFile();
    owner = ooTestThing::Make();
    ooObj::InsertIntoDatabase(database.Get(), owner.Get());
    TZuzSwizzler<CZuzPersistBase> made;
    {
      StGlobalLock lock;
      ZuzCreateObject(made, uint32_t(kooOrderedListClassId), nullptr);
    }
    list = dynamic_cast<ooOrderedList*>(made.Get());
    ASSERT_NE(list.Get(), nullptr);
    list->InitNew();
    list->SetObjectClassId(kTestThingClassId);
    list->SetParent(owner.Get());
    ooObj::InsertIntoDatabase(database.Get(), list.Get());
  }
  void TearDown() override {
    list.Clear();
    owner.Clear();
    EXPECT_EQ(CloseFile(database), 0);
    ooDatabaseTest::TearDown();
  }
  // The list's row with its elements' rows, moving in or out.
  void Prepare(CListPropertyEntry& entry, bool pasting) {
    entry.SetObject(list.Get());
    entry.SetPasting(pasting);
    entry.SetCopying(!pasting);
    entry.ExpandAll();
  }
  std::vector<int32_t> ElementClasses() {
    std::vector<int32_t> classes;
    for (int32_t i = 0; i < list->GetCount(); ++i)
      classes.push_back(int32_t(list->GetObjectAt(i)->GetClassID()));
    return classes;
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  TZuzSwizzler<ooTestThing> owner;
  TZuzSwizzler<ooOrderedList> list;
};

TEST_F(ListEntry, WrittenAsItemLinesWithTheElementsBlocks) {
  for (int32_t n = 0; n < 2; ++n) list->Add(ooTestThing::Make(n).Get(), true);
  CListPropertyEntry entry;
  Prepare(entry, false);
  EXPECT_EQ(entry.GetType(), PropertyKind("list"));
  std::u16string text(entry.GetScriptLength() + 1, u'#');
  text.resize(size_t(entry.CopyScript(text.data(), text.size(), kMessageTargetDefault) - text.data()));
  const std::u16string item = u"\tItem=Test Thing\r\n\t{\r\n\t}\r\n";
  EXPECT_NE(text.find(u"{\r\n" + item + item + u"}\r\n"), std::u16string::npos)
      << MString(text.c_str()).ToUtf8();
}

// Each script is read into the list's row (its value starts after the
// row's "="); the classes of the list's elements afterwards.
TEST_F(ListEntry, EachItemOfAClassTheListTakesAddsAnElement) {
  const std::u16string thing = u"\tItem=Test Thing\r\n\t{\r\n\t}\r\n";
  const struct {
    const char* what;
    bool existing;  // the list holds one element (and its row) first
    std::u16string block;
    std::vector<int32_t> classes;
  } rows[] = {
      {"two elements", false, thing + thing, {kTestThingClassId, kTestThingClassId}},
      {"three in script order",
       false,
       u"\tItem=Test Sub\r\n\t{\r\n\t}\r\n" + thing + u"\tItem=Test Sub\r\n\t{\r\n\t}\r\n",
       {kTestSubClassId, kTestThingClassId, kTestSubClassId}},
      {"a subclass", false, u"\tItem = Test Sub \r\n\t{\r\n\t}\r\n", {kTestSubClassId}},
      {"an unknown class: its line alone is passed over",
       false,
       u"\tItem=No Such Class\r\n\t{\r\n\t\tItem=Test Thing\r\n\t}\r\n" + thing,
       {kTestThingClassId, kTestThingClassId}},
      {"a class the list refuses", false, u"\tItem=Test Part\r\n\t{\r\n\t}\r\n", {}},
      {"other lines", false, u"\tColour=Red\r\n\tNo sign here\r\n", {}},
      {"an element's row takes the line", true, thing, {kTestThingClassId}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    list->RemoveAll();
    if (row.existing) list->Add(ooTestThing::Make().Get(), true);
    CPropertyEntry::sValidPaste = true;
    std::u16string script = u"List\r\n{\r\n" + row.block + u"}\r\nAfter=1\r\n";
    {
      CListPropertyEntry entry;
      Prepare(entry, true);
      char16_t* stop = entry.PasteScript(script.data(), kMessageTargetGeneral);
      ASSERT_NE(stop, nullptr);
      EXPECT_EQ(std::u16string(stop), u"\r\nAfter=1\r\n");
    }
    EXPECT_EQ(ElementClasses(), row.classes);
    for (int32_t i = 0; i < list->GetCount(); ++i) EXPECT_EQ(list->GetObjectAt(i)->GetParent(), list.Get());
  }
  CPropertyEntry::sValidPaste = true;
}

TEST_F(ListEntry, AListThatTakesNoPastesAddsNothing) {
  list->SetPasted(false);
  CPropertyEntry::sValidPaste = true;
  std::u16string script = u"List\r\n{\r\n\tItem=Test Thing\r\n\t{\r\n\t}\r\n}\r\n";
  {
    CListPropertyEntry entry;
    Prepare(entry, true);
    entry.PasteScript(script.data(), kMessageTargetGeneral);
  }
  EXPECT_TRUE(ElementClasses().empty());
}

}  // namespace
