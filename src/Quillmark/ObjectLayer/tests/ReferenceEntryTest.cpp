// The reference row: one script line holding the target's name, and what
// a pasted line saves on the link-restoring scope (nothing for an empty
// value or outside a scope, the empty name for blanks); and the reference
// list row's "Item" lines, saved the same way.
#include "ooTestClasses.h"

#include "StReferenceBuffer.h"
#include "ooListEntry.h"
#include "ooReferenceEntry.h"

#include "MessageAction.h"
#include "PropertyEntryMeta.h"
#include "ScopeLocks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRefRowLinkId = 0x20C09071;

class ReferenceEntry : public ooDatabaseTest {
 protected:
  void SetUp() override {
    ooDatabaseTest::SetUp();
    ooRegisterReferenceEntryKind();
    database = NewFile();
    target = ooMakeElement(u"Target");
    ooObj::InsertIntoDatabase(database.Get(), target.Get());
    owner = ooTestThing::Make();
    ooObj::InsertIntoDatabase(database.Get(), owner.Get());
  }
  void TearDown() override {
    target.Clear();
    owner.Clear();
    EXPECT_EQ(CloseFile(database), 0);
    ooDatabaseTest::TearDown();
  }
  // A row of the owner's link to the target, as a group makes it.
  CPropertyEntry* Row(CGroupPropertyEntry& group) {
    return group.AddEntry(target.Get(), kRefRowLinkId, PropertyKind("ref "), false);
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  TZuzSwizzler<OElement> target;
  TZuzSwizzler<ooTestThing> owner;
};

TEST_F(ReferenceEntry, CopiedAsOneLineWithTheTargetsName) {
  CObjectPropertyEntry group;
  group.SetObject(owner.Get());
  group.SetCopying(true);
  CPropertyEntry* row = Row(group);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetType(), PropertyKind("ref "));
  row->ExpandAll();
  std::u16string text(row->GetScriptLength() + 1, u'#');
  text.resize(size_t(row->CopyScript(text.data(), text.size(), kMessageTargetDefault) - text.data()));
  EXPECT_EQ(text.substr(text.find(u'=')), u"=Target\r\n");
}

TEST_F(ReferenceEntry, APastedNameIsLinkedWhenTheScopeEnds) {
  const struct {
    const char* what;
    bool scope;
    std::u16string line;
    size_t stopsAt;  // where the paste goes on, from the value's start
    size_t links;
    std::vector<std::u16string> messages;  // what the scope's end reports
  } rows[] = {
      {"a name", true, u" Target \r\nNext=1\r\n", 8, 1, {}},
      {"nothing after the sign", true, u"\r\nNext=1\r\n", 0, 0, {}},
      // Saved as the empty name, which names nothing.
      {"blanks only", true, u"   \r\nNext=1\r\n", 3, 0, {u"Referenced Data() not found."}},
      {"outside a scope", false, u"Target\r\n", 6, 0, {}},
      {"no line end", true, u"Target", 0, 0, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    owner->linkCalls.clear();
    CPropertyEntry::sValidPaste = true;
    ooMessages messages;
    {
      std::optional<StReferenceBuffer> scope;
      if (row.scope) scope.emplace(true, kMessageTargetDefault);
      CObjectPropertyEntry group;
      group.SetObject(owner.Get());
      group.SetPasting(true);
      CPropertyEntry* entry = Row(group);
      ASSERT_NE(entry, nullptr);
      std::u16string text = row.line;
      EXPECT_EQ(entry->PasteScript(text.data(), kMessageTargetDefault) - text.data(),
                std::ptrdiff_t(row.stopsAt));
    }
    EXPECT_EQ(messages.texts, row.messages);
    ASSERT_EQ(owner->linkCalls.size(), row.links);
    if (row.links) {
      EXPECT_EQ(owner->linkCalls[0].object, target.Get());
      EXPECT_EQ(owner->linkCalls[0].id, kRefRowLinkId);
    }
  }
}

// A reference list's "Item" lines save links of the list's owner by name
// inside a scope; outside one they are read and passed over.
TEST_F(ReferenceEntry, ReferenceListItemsAreLinkedOnlyInsideAScope) {
  ooRegisterListEntryKind();
  TZuzSwizzler<CZuzPersistBase> made;
  {
    StGlobalLock lock;
    ZuzCreateObject(made, uint32_t(kooOrderedListClassId), nullptr);
  }
  TZuzSwizzler<ooOrderedList> list(dynamic_cast<ooOrderedList*>(made.Get()));
  ASSERT_NE(list.Get(), nullptr);
  list->InitNew();
  list->SetParent(owner.Get());
  for (const bool inScope : {true, false}) {
    SCOPED_TRACE(inScope ? "inside a scope" : "outside a scope");
    owner->linkCalls.clear();
    CPropertyEntry::sValidPaste = true;
    std::u16string script = u"Links\r\n{\r\n\tItem=Target\r\n\tItem =  Target \r\n}\r\nAfter=1\r\n";
    {
      std::optional<StReferenceBuffer> scope;
      if (inScope) scope.emplace(true, kMessageTargetDefault);
      CReferenceListPropertyEntry entry;
      entry.SetParent(owner.Get());
      entry.SetTag(kRefRowLinkId);
      entry.SetObject(list.Get());
      entry.SetPasting(true);
      entry.ExpandAll();
      char16_t* stop = entry.PasteScript(script.data(), kMessageTargetDefault);
      ASSERT_NE(stop, nullptr);
      EXPECT_EQ(std::u16string(stop), u"\r\nAfter=1\r\n");
    }
    EXPECT_EQ(owner->linkCalls.size(), inScope ? 2u : 0u);
    for (const auto& call : owner->linkCalls) {
      EXPECT_EQ(call.object, target.Get());
      EXPECT_EQ(call.id, kRefRowLinkId);
    }
    EXPECT_EQ(list->GetCount(), 0);
  }
}

}  // namespace
