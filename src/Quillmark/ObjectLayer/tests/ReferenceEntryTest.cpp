// The reference row: one script line holding the target's name, and what
// a pasted line saves on the link-restoring scope (nothing for an empty
// value or outside a scope).
#include "ooTestClasses.h"

#include "StReferenceBuffer.h"
#include "ooReferenceEntry.h"

#include "MessageAction.h"
#include "PropertyEntryMeta.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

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
  } rows[] = {
      {"a name", true, u" Target \r\nNext=1\r\n", 8, 1},
      {"nothing after the sign", true, u"\r\nNext=1\r\n", 0, 0},
      {"outside a scope", false, u"Target\r\n", 6, 0},
      {"no line end", true, u"Target", 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    owner->linkCalls.clear();
    CPropertyEntry::sValidPaste = true;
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
    ASSERT_EQ(owner->linkCalls.size(), row.links);
    if (row.links) {
      EXPECT_EQ(owner->linkCalls[0].object, target.Get());
      EXPECT_EQ(owner->linkCalls[0].id, kRefRowLinkId);
    }
  }
}

}  // namespace
