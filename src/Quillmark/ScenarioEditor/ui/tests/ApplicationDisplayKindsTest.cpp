// The application's display kinds: after registration every entry kind of
// the program gets its row: its own kind's, else its nearest registered
// parent kind's (through the entry kinds), with each row class's height.
#include "ApplicationDisplayKinds.h"
#include "ApplicationEntryKinds.h"
#include "ApplicationPropertyDisplays.h"

#include "GroupPropertyDisplay.h"
#include "PropertyDisplay.h"
#include "PropertyDisplayMeta.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"
#include "PropertyObject.h"
#include "ValuePropertyDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace {

// Packs four characters into a kind code, the first in the highest byte: "bool" becomes
// 0x626F6F6C. The casts to uint8_t keep a negative char from spreading its sign into the higher
// bytes. Short kinds need their trailing space: "fld" would end in the terminator's 0 instead of
// 0x20 and give another code.
uint32_t DisplayCode(const char* text) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

// Both registries are reached through static lists and outlive a single test, so each test fills
// them in SetUp and clears the program's kinds again in TearDown.
class DisplayKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterApplicationEntryKinds();
    RegisterApplicationDisplayKinds();
  }
  void TearDown() override {
    UnregisterApplicationEntryKinds();
    // TheRegistryHoldsTheTwentyFourRows has already unregistered the display kinds when it gets
    // here, so this call must also work a second time in a row.
    UnregisterApplicationDisplayKinds();
  }
};

// Makes an entry of each kind from its code, lets the display list choose a row for it, and
// compares the row's exact class and height with the table.
TEST_F(DisplayKinds, EachEntryKindGetsItsRowClass) {
  const struct {
    const char* kind;
    // A reference, since type_info cannot be copied; the objects that typeid names last until the
    // program ends.
    const std::type_info& row;
    uint16_t height;  // the row's own height
  } rows[] = {
      // The engine's rows.
      {"gnrl", typeid(CPropertyDisplay), 20},
      {"fld ", typeid(CPropertyDisplay), 20},
      {"bool", typeid(CBooleanPropertyDisplay), 20},
      {"enum", typeid(CEnumPropertyDisplay), 20},
      {"font", typeid(CFontPropertyDisplay), 20},
      {"grp ", typeid(CGroupPropertyDisplay), 20},
      {"obj ", typeid(CObjectPropertyDisplay), 20},
      {"ref ", typeid(CReferencePropertyDisplay), 20},
      {"text", typeid(CStringPropertyDisplay), 20},
      {"time", typeid(CTimecodePropertyDisplay), 20},
      // Kinds without a row of their own: the nearest parent's.
      {"name", typeid(CStringPropertyDisplay), 20},
      {"list", typeid(CObjectPropertyDisplay), 20},
      {"rlst", typeid(CObjectPropertyDisplay), 20},
      {"blob", typeid(CObjectPropertyDisplay), 20},
      {"rtf ", typeid(CObjectPropertyDisplay), 20},
      {"num ", typeid(CNumericPropertyDisplay), 20},
      {"schr", typeid(CNumericPropertyDisplay), 20},
      {"dble", typeid(CNumericPropertyDisplay), 20},
      {"flt ", typeid(CNumericPropertyDisplay), 20},
      {"slng", typeid(CNumericPropertyDisplay), 20},
      {"ssht", typeid(CNumericPropertyDisplay), 20},
      {"ubyt", typeid(CNumericPropertyDisplay), 20},
      {"ulng", typeid(CNumericPropertyDisplay), 20},
      {"usht", typeid(CNumericPropertyDisplay), 20},
      // The program's rows.
      {"clst", typeid(CChecklistPropertyDisplay), 20},
      {"path", typeid(CFilepathPropertyDisplay), 40},
      {"save", typeid(CFileSavePropertyDisplay), 40},
      {"dir ", typeid(CDirectoryPathPropertyDisplay), 40},
      {"icon", typeid(CIconPropertyDisplay), 60},
      {"bref", typeid(CButtonReferencePropertyDisplay), 20},
      {"colr", typeid(CColorPropertyDisplay), 40},
      {"ctst", typeid(CContrastPropertyDisplay), 40},
      {"pxar", typeid(CPixelAreaPropertyDisplay), 40},
      {"rect", typeid(CRectPropertyDisplay), 40},
      {"size", typeid(CSizePropertyDisplay), 40},
      {"conv", typeid(CConversionPropertyDisplay), 40},
      {"ilst", typeid(CInteractiveListPropertyDisplay), 40},
      // Its own row, not the interactive list's.
      {"chap", typeid(CChapterBreaksPropertyDisplay), 64},
  };
  const CPropertyEntryMetaList& entries = CPropertyEntryMetaList::GetMetaList();
  const CPropertyDisplayMetaList& displays = CPropertyDisplayMetaList::GetMetaList();
  for (const auto& row : rows) {
    // Adds the kind to each failure message in this pass, as the checks below are the same for the
    // whole table.
    SCOPED_TRACE(row.kind);
    std::unique_ptr<CPropertyEntry> entry(entries.CreatePropertyEntry(DisplayCode(row.kind)));
    // A missing entry or row ends the test at once, because the lines after it use the pointer; a
    // wrong class or height is only noted and the loop goes on.
    ASSERT_NE(entry, nullptr);
    std::unique_ptr<CPropertyDisplay> display(displays.CreatePropertyDisplay(entry.get(), 1));
    ASSERT_NE(display, nullptr);
    // typeid of the dereferenced pointer gives the class of the object itself, so a derived or a
    // parent row does not pass. A "chap" entry that fell back to the interactive list's row would
    // fail here.
    EXPECT_EQ(typeid(*display), row.row);
    // The row's own height (its height without rows below, when shown).
    EXPECT_EQ(display->GetHeight() - display->GetChildDisplayHeight(), row.height);
    // The row was made over the entry, so it goes first, while the entry still exists.
    display.reset();
  }
}

// The registry after start-up registration: the 24 rows in the table's
// order of kinds, each in its class's sMeta; after unregistration the
// program's rows are gone and the engine's stay.
TEST_F(DisplayKinds, TheRegistryHoldsTheTwentyFourRows) {
  const struct {
    const char* kind;
    // The address of the class's static pointer, not its value: the same table is read before and
    // after unregistration, and a copied value would not show that the pointer was cleared.
    CPropertyDisplayMetaClass** meta;
    // True for the fourteen rows that unregistration takes away; the other ten must remain.
    bool program;
  } rows[] = {
      {"gnrl", &CPropertyDisplay::sMeta, false},
      {"bool", &CBooleanPropertyDisplay::sMeta, false},
      {"clst", &CChecklistPropertyDisplay::sMeta, true},
      {"enum", &CEnumPropertyDisplay::sMeta, false},
      {"path", &CFilepathPropertyDisplay::sMeta, true},
      {"save", &CFileSavePropertyDisplay::sMeta, true},
      {"font", &CFontPropertyDisplay::sMeta, false},
      {"dir ", &CDirectoryPathPropertyDisplay::sMeta, true},
      {"grp ", &CGroupPropertyDisplay::sMeta, false},
      {"icon", &CIconPropertyDisplay::sMeta, true},
      {"num ", &CNumericPropertyDisplay::sMeta, false},
      {"obj ", &CObjectPropertyDisplay::sMeta, false},
      {"ref ", &CReferencePropertyDisplay::sMeta, false},
      {"bref", &CButtonReferencePropertyDisplay::sMeta, true},
      {"text", &CStringPropertyDisplay::sMeta, false},
      {"time", &CTimecodePropertyDisplay::sMeta, false},
      {"colr", &CColorPropertyDisplay::sMeta, true},
      {"ctst", &CContrastPropertyDisplay::sMeta, true},
      {"pxar", &CPixelAreaPropertyDisplay::sMeta, true},
      {"rect", &CRectPropertyDisplay::sMeta, true},
      {"size", &CSizePropertyDisplay::sMeta, true},
      {"conv", &CConversionPropertyDisplay::sMeta, true},
      {"ilst", &CInteractiveListPropertyDisplay::sMeta, true},
      {"chap", &CChapterBreaksPropertyDisplay::sMeta, true},
  };
  const CPropertyDisplayMetaList& displays = CPropertyDisplayMetaList::GetMetaList();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    ASSERT_NE(*row.meta, nullptr);
    // The list must find by code the very object that the class's sMeta points to, not merely
    // another one of the same kind.
    EXPECT_EQ(displays.GetMetaClass(DisplayCode(row.kind)), *row.meta);
  }
  // Called in the middle of the test so that the second loop sees what is left; the entry kinds
  // stay registered until TearDown.
  UnregisterApplicationDisplayKinds();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    // Both sides are truth values: for "clst" the pointer must be null and !program is false, for
    // "bool" it must be set and !program is true.
    EXPECT_EQ(*row.meta != nullptr, !row.program);
    // This lookup must answer null for a removed kind and not fall back to a parent's row, as the
    // choice of a row for an entry does: "chap" gives null although other rows remain.
    EXPECT_EQ(displays.GetMetaClass(DisplayCode(row.kind)) != nullptr, !row.program);
  }
}

}  // namespace
