// The icon, reference and button-link rows in script text and on screen:
// an icon is one line with an empty value whose paste leaves the icon
// alone; a link is one line holding its target's name, never a block; a
// button link shows the linked button's number.
#include "ButtonReferencePropertyEntry.h"
#include "ValueObjectPropertyEntry.h"

#include "seProjectTest.h"

#include "OHighlightPlay.h"
#include "OPGC.h"

#include "FieldPropertyEntry.h"
#include "PropertyEntry.h"
#include "PropertyObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kRowsIconId = 1;
constexpr uint32_t kRowsAfterId = 2;
// Has the same value as kRowsIconId without a clash, as the two ids belong to different objects.
constexpr uint32_t kIconWidthId = 1;

// The icon: one number, counted when set.
class IconStub : public CPropertyObject {
 public:
  bool GetPropertyName(uint32_t id, MString& name) const override {
    if (id != kIconWidthId) return false;
    name = u"Width";
    return true;
  }
  // The value pointer is untyped: the kind of the row, here 'slng', decides that it points to an
  // int32_t.
  bool GetPropertyValue(CPropertyEntry*, uint32_t id, void* value) override {
    if (id != kIconWidthId) return false;
    *static_cast<int32_t*>(value) = 16;
    return true;
  }
  // Counts before looking at any id, so a write to whatever property shows up in the test.
  bool SetPropertyValue(CPropertyEntry*, uint32_t, void*) override {
    ++sets;
    return true;
  }
  void AddPropertyEntry(CPropertyEntry* group) override {
    group->AddEntry(this, kIconWidthId, PropertyKind("slng"), false);
  }
  int sets = 0;
};

// An object with an icon row and a text row after it.
class IconOwner : public CPropertyObject {
 public:
  bool GetPropertyName(uint32_t id, MString& name) const override {
    if (id != kRowsIconId && id != kRowsAfterId) return false;
    name = id == kRowsIconId ? u"Icon" : u"After";
    return true;
  }
  // The icon's id gets false because the icon has no value to hand out; its row is given the icon
  // itself as its object.
  bool GetPropertyValue(CPropertyEntry*, uint32_t id, void* value) override {
    if (id != kRowsAfterId) return false;
    *static_cast<MString*>(value) = after;
    return true;
  }
  bool SetPropertyValue(CPropertyEntry*, uint32_t id, void* value) override {
    if (id != kRowsAfterId) return false;
    after = *static_cast<const MString*>(value);
    return true;
  }
  bool CanModify(CPropertyEntry*, uint32_t) override { return true; }
  void AddPropertyEntry(CPropertyEntry* group) override {
    // The row's object is the icon, while the id and the name "Icon" are the owner's. The order of
    // the two calls is the order of the lines in the script text.
    group->AddEntry(&icon, kRowsIconId, PropertyKind("icon"), false);
    group->AddEntry(this, kRowsAfterId, PropertyKind("text"), false);
  }
  IconStub icon;
  MString after = u"before";
};

using ObjectRows = seProjectTest;

TEST_F(ObjectRows, AnIconIsOneEmptyLineAndItsPasteLeavesTheIcon) {
  IconOwner owner;
  CObjectPropertyEntry copy;
  copy.SetObject(&owner);
  copy.SetExporting(true);
  copy.ExpandAll();
  // The buffer has one character more than the reported length and is filled with '#'. CopyScript
  // returns the end of what it wrote, so the resize below cuts off the unused rest.
  std::u16string text(copy.GetScriptLength() + 1, u'#');
  text.resize(size_t(copy.CopyScript(text.data(), text.size(), kMessageTargetExport) - text.data()));
  EXPECT_NE(text.find(u"{\r\n\tIcon=\r\n\tAfter=before\r\n}\r\n"), std::u16string::npos)
      << MString(text.c_str()).ToUtf8();

  // The text row follows the icon on purpose: "pasted" can arrive there only if the icon's line
  // took no more than itself. The string is not const because PasteScript takes a writable
  // pointer.
  std::u16string script = u"Owner\r\n{\r\n\tIcon=\r\n\tAfter=pasted\r\n}\r\n";
  {
    CObjectPropertyEntry paste;
    paste.SetPasting(true);
    paste.SetObject(&owner);
    paste.ExpandAll();
    paste.PasteScript(script.data(), kMessageTargetGeneral);
  }
  EXPECT_EQ(owner.after.ToUtf8(), "pasted");
  EXPECT_EQ(owner.icon.sets, 0);

  // Once the paste is no longer valid the icon's line ends the block.
  CIconPropertyEntry icon;
  icon.SetObject(&owner.icon);
  icon.SetPasting(true);
  // A row is handed the text after its "=", so an empty value begins with the line end.
  std::u16string line = u"\r\nAfter=1\r\n";
  // The flag is static and shared by all entries, so it has to be true again before the test ends.
  CPropertyEntry::sValidPaste = false;
  EXPECT_EQ(icon.PasteScript(line.data(), kMessageTargetGeneral), nullptr);
  CPropertyEntry::sValidPaste = true;
  // The line end is two characters, so the returned pointer stands on "After=1", where the next
  // row would go on reading.
  EXPECT_EQ(icon.PasteScript(line.data(), kMessageTargetGeneral), line.data() + 2);
  EXPECT_EQ(owner.icon.sets, 0);
}

TEST_F(ObjectRows, AnExportedLinkIsOneLineWithItsTargetsName) {
  OPGC* first = dmAppendPGC(Title(0)->GetPGCList(), u"First");
  OPGC* second = dmAppendPGC(Title(0)->GetPGCList(), u"Second");
  first->LinkObject(second, kOPGCNextPGCId, 0);
  const std::u16string text = dmScriptOf(first, true);
  const size_t at = text.find(u"Next PGC=Second\r\n");
  // The position is used as an offset below, so a missing line has to end the test here.
  ASSERT_NE(at, std::u16string::npos) << MString(text.c_str()).ToUtf8();
  // The next line is the chain's next row, not a block of the target's.
  const size_t next = at + std::u16string(u"Next PGC=Second\r\n").size();
  // Tabs are skipped because a nested block would open with an indented brace on its own line.
  EXPECT_NE(text[text.find_first_not_of(u'\t', next)], u'{');
}

// Button numbers are stored from 0 and shown from 1, so a stored 4 reads "Button 5".
TEST_F(ObjectRows, AButtonLinkShowsTheButtonsNumber) {
  TZuzSwizzler<OButton> button(dynamic_cast<OButton*>(ooObj::CreateHeld(kOButtonClassId)));
  ASSERT_NE(button.Get(), nullptr);
  ooObj::InsertIntoDatabase(database.Get(), button.Get());
  OPGC* chain = dmAppendPGC(Title(0)->GetPGCList(), u"Chain");
  const struct {
    const char* what;
    CPropertyObject* target;
    int number;
    std::string shown;
  } rows[] = {
      {"button 0", button.Get(), 0, "Button 1"},
      {"button 4", button.Get(), 4, "Button 5"},
      {"not a button", chain, 0, ""},
      {"no target", nullptr, 0, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Runs for the rows without a button too; there the number is set on an object that the entry
    // does not point to.
    button->SetButtonNumber(uint16_t(row.number), true);
    CButtonReferencePropertyEntry entry;
    entry.SetObject(row.target);
    const std::string shown = entry.GetDisplayText().ToUtf8();
    // An empty expected text means the row has no button to number, and the entry must then show
    // its plain value string, whatever that is.
    EXPECT_EQ(shown, row.shown.empty() ? entry.GetValueString().ToUtf8() : row.shown);
  }
  // An entry that was never given an object must cope as well, and shows nothing.
  EXPECT_EQ(CButtonReferencePropertyEntry().GetDisplayText().ToUtf8(), "");
}

}  // namespace
