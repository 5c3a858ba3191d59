// The player views' plain rules: register values as text in both formats
// (and the texts that do not match a format), the register and settings
// labels, the parental level and region lists, and the remote's keys.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "MString.h"
#include "SimulationViewRules.h"

namespace {

// Drives the view rules with tables of cases, each row giving an input and the exact result
// expected. Values go through FormatValue and back through ParseValue, and list items are mapped
// in both directions, so the two halves of a pair cannot drift apart unnoticed. The tests share no
// state apart from the process locale, which the first one changes and puts back.
std::string SvrUtf8(const std::u16string& text) { return MString(text.c_str()).ToUtf8(); }
// Widens one char to one char16_t, so it fits ASCII text only; a multi-byte UTF-8 character would
// become several wrong units.
std::u16string SvrWide(const char* text) { return std::u16string(text, text + std::strlen(text)); }

TEST(SimulationViewRulesTest, ValuesAreWrittenAndReadInTheCurrentFormatOnly) {
  struct Case {
    int32_t value;
    bool hex;
    const char* text;
  };
  // Negative values in hex are written as their 32-bit two's complement pattern: -1 becomes
  // 0xffffffff, and reading that text must give -1 again, not an overflow.
  for (const Case& c : {Case{255, true, "0xff"}, Case{255, false, "255"}, Case{0, true, "0x0"},
                        Case{0, false, "0"}, Case{65535, true, "0xffff"}, Case{-1, false, "-1"},
                        Case{-1, true, "0xffffffff"}, Case{1234567, false, "1234567"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SvrUtf8(FormatValue(c.value, c.hex)), c.text);
    EXPECT_EQ(ParseValue(SvrWide(c.text), c.hex), c.value);
  }
  // Decimal text in a process whose locale groups digits stays plain.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied into a string because a later setlocale call may overwrite the buffer that the returned
  // pointer refers to.
  const std::string previous = old ? old : "C";
  // setlocale returns null where this locale is not installed, and the grouping check is then
  // skipped, not failed.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_EQ(SvrUtf8(FormatValue(1234567, false)), "1234567");
    // The locale belongs to the whole process, so leaving it changed would affect tests that run
    // later.
    std::setlocale(LC_NUMERIC, previous.c_str());
  }

  struct Read {
    const char16_t* text;
    bool hex;
    std::optional<int32_t> value;
  };
  // Blanks around the number and a leading plus are accepted: " 0x1A " gives 1 * 16 + 10 = 26. Hex
  // needs a lowercase 0x and at least one digit. 2147483648 is one past the largest int32_t,
  // 0x100000000 needs 33 bits, and U+0661 is a digit outside ASCII; all three give no value.
  for (const Read& r :
       {Read{u" 0x1A ", true, 26}, Read{u"+42", false, 42}, Read{u"\t7", false, 7},
        Read{u"12", true, std::nullopt}, Read{u"0x10", false, std::nullopt}, Read{u"0x", true, std::nullopt},
        Read{u"0X10", true, std::nullopt}, Read{u"0x-1", true, std::nullopt}, Read{u"", false, std::nullopt},
        Read{u"12a", false, std::nullopt}, Read{u"+-3", false, std::nullopt},
        Read{u"2147483648", false, std::nullopt}, Read{u"0x100000000", true, std::nullopt},
        Read{u"\u0661", false, std::nullopt}}) {
    SCOPED_TRACE(MString(r.text).ToUtf8() + (r.hex ? " hex" : " dec"));
    EXPECT_EQ(ParseValue(r.text, r.hex), r.value);
  }
}

TEST(SimulationViewRulesTest, LabelsOfTheRegistersAndTheSettings) {
  EXPECT_EQ(SvrUtf8(GeneralParamLabel(0)), "0");
  EXPECT_EQ(SvrUtf8(GeneralParamLabel(15)), "15");
  const char* expected[] = {"Menu Disc Lang (0)",
                            "Audio (1)",
                            "Subpicture (2)",
                            "Angle (3)",
                            "Title # (4)",
                            "VTS Title # (5)",
                            "Title PGC # (6)",
                            "PTTN (7)",
                            "Highlight Btn (8)",
                            "Nav Tmr (9)",
                            "Nav Tmr PGC # (10)",
                            "Audio Mix Mode (11)",
                            "Country Code (12)",
                            "Parental Level (13)",
                            "Player Config (14)",
                            "P_CFG for Audio (15)",
                            "Initial Lang Code (16)",
                            "Initial Lang Code Ext (17)",
                            "INI_LCD for SPST (18)",
                            "INI_LCD_EXT for SPST (19)",
                            "Player Region Code (20)"};
  // The expected array holds labels 0 to 20, so it must grow together with kSystemParamViewCount,
  // or the loop reads past its end.
  for (int32_t i = 0; i < kSystemParamViewCount; ++i)
    EXPECT_EQ(MString(SystemParamLabel(i)).ToUtf8(), expected[i]);
  // The first index past the table gives an empty label.
  EXPECT_EQ(MString(SystemParamLabel(21)).ToUtf8(), "");
  EXPECT_EQ(MString(SettingsLanguageLabel(0)).ToUtf8(), "Menu Language");
  EXPECT_EQ(MString(SettingsLanguageLabel(1)).ToUtf8(), "Subtitle Language");
  EXPECT_EQ(MString(SettingsLanguageLabel(2)).ToUtf8(), "Audio Language");
}

TEST(SimulationViewRulesTest, ParentalLevelsAndRegionsMapToTheirListItems) {
  // Level 15 stands for no parental restriction chosen, so it has no list item either.
  EXPECT_FALSE(IsParentalChecked(15));
  EXPECT_TRUE(IsParentalChecked(1));
  EXPECT_EQ(ParentalItemOfLevel(1), 0);
  EXPECT_EQ(ParentalItemOfLevel(8), 7);
  EXPECT_EQ(ParentalItemOfLevel(15), std::nullopt);
  EXPECT_EQ(ParentalItemOfLevel(0), std::nullopt);
  // Items count from 0 and levels from 1, so item 3 is level 4; with the box unchecked the item is
  // ignored and the level is 15.
  EXPECT_EQ(ParentalLevelOfItem(3, true), 4);
  EXPECT_EQ(ParentalLevelOfItem(3, false), 15);

  struct Region {
    int32_t value;
    std::optional<int32_t> item;
    const char* text;
  };
  std::set<int32_t> set;
  // Region n is the single bit 1 << (n - 1). Items skip region 7, so region 8 (128) is item 6, not
  // 7.
  for (const Region& r : {Region{1, 0, "1"}, Region{2, 1, "2"}, Region{4, 2, "3"}, Region{8, 3, "4"},
                          Region{16, 4, "5"}, Region{32, 5, "6"}, Region{128, 6, "8"}}) {
    EXPECT_EQ(RegionItemOfValue(r.value), r.item);
    EXPECT_EQ(RegionValueOfItem(*r.item), r.value);
    EXPECT_EQ(MString(RegionItemText(*r.item)).ToUtf8(), r.text);
  }
  // Region 7 (64), several bits and none have no item; no item sets 64.
  for (int32_t value : {64, 3, 0, 255}) EXPECT_EQ(RegionItemOfValue(value), std::nullopt) << value;
  for (int32_t item = 0; item < kRegionItemCount; ++item) EXPECT_NE(RegionValueOfItem(item), 64);
  // Item 7 lies past the last one, 6, and gives no region bit.
  EXPECT_EQ(RegionValueOfItem(7), 0);
}

TEST(SimulationViewRulesTest, TheRemoteHasNineDistinctKeysAtDistinctIds) {
  // Sets drop duplicates, so a repeated key makes the set smaller than the button count.
  std::set<int32_t> ids;
  std::set<ERemoteKey> keys;
  for (int32_t i = 0; i < kRemoteButtonCount; ++i) {
    ids.insert(GetRemoteButtons()[i].id);
    keys.insert(GetRemoteButtons()[i].key);
  }
  EXPECT_EQ(ids, (std::set<int32_t>{4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(keys.size(), size_t(kRemoteButtonCount));
  // The order of the table matters too: Enter must stay its second entry.
  EXPECT_EQ(GetRemoteButtons()[1].key, ERemoteKey::Enter);
  EXPECT_EQ(GetRemoteButtons()[1].x, 80);
  EXPECT_EQ(GetRemoteButtons()[1].y, 120);
}

}  // namespace
