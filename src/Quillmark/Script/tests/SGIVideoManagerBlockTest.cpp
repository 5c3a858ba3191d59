// Tests of the "VideoManager" block read into the root of an older script:
// the disc settings, the palettes, the default conversion rule and button
// colours, the lists, the First PGC and the parental settings of a
// hand-written script, and the block's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ConversionRules.h"
#include "MVolManager.h"
#include "SGIContainers.h"
#include "SGIImporting.h"
#include "SGIListTesting.h"
#include "SGIScriptClasses.h"
#include "SGIScriptImporter.h"
#include "TestPaths.h"

namespace {

using Lines = std::vector<std::string>;

// Returns the four values of one colour set as a vector, so that a single EXPECT_EQ compares and
// prints them together. The array starts at zero, so an output that the getter leaves untouched
// would compare as 0 and not as an indeterminate value.
std::vector<int> Colors(const CButtonColor& colors, bool contrast) {
  int v[4] = {};
  if (contrast)
    colors.GetContrast(&v[0], &v[1], &v[2], &v[3]);
  else
    colors.GetColor(&v[0], &v[1], &v[2], &v[3]);
  return {v[0], v[1], v[2], v[3]};
}

// The entry counts from 0 while the script's keywords count from 1: Palette1 is entry 0 and
// Palette16 is entry 15. The palette is dereferenced unchecked, so callers assert that it is not
// null first.
std::vector<int> Rgb(CColorArray* palette, int entry) {
  int r = 0, g = 0, b = 0;
  palette->GetAtRGB(entry, r, g, b);
  return {r, g, b};
}

class SGIVideoManagerBlock : public ::testing::Test {
 protected:
  // Runs before each test on a fresh fixture, so every test reads the script anew and sees no
  // changes from another. A fatal failure here makes the framework skip the test body, which would
  // otherwise examine a half-read root.
  void SetUp() override {
    const sgiimport::Imported imported =
        sgiimport::ReadPath(importer, qm::test::BuiltPath("SCRIPT_TEST_DATA") + "/video-manager.scp");
    ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
  }
  MVolManager& root() { return importer.GetRoot(); }

  // The root that the tests examine is reached through this importer, which therefore has to live
  // as long as the fixture.
  CSGIScriptImporter importer;
};

TEST_F(SGIVideoManagerBlock, DiscSettingsAndTexts) {
  EXPECT_EQ(root().GetName().ToUtf8(), "Disc");
  CVideoMgrInfo& info = root().GetVideoMgrInfo();
  EXPECT_EQ(root().GetDefaultResolution(), 1);
  EXPECT_EQ(info.GetVolumeNumber(), 2);
  EXPECT_EQ(info.GetNumberOfVolumes(), 3);
  EXPECT_EQ(info.GetDiscSide(), 2);
  EXPECT_EQ(info.GetProviderID().ToUtf8(), "Provider");
  EXPECT_EQ(info.GetLine21Switch1(), 1);
  EXPECT_EQ(info.GetVendor(), 3);
  // Region3 set and cleared again (the key in any case), Region5 set, 7
  // and 8 barred as the record starts.
  for (int32_t region = 1; region <= 8; ++region)
    EXPECT_EQ(info.GetRegionalArea(region), region == 5 || region >= 7 ? 1 : 0) << region;
  EXPECT_EQ(root().GetText(u"TargetDir").ToUtf8(), "/discs/out");
  EXPECT_EQ(root().GetText(u"JacketPalSmallFile").ToUtf8(), "/pictures/small.bmp");
  EXPECT_EQ(root().GetText(u"WorkingDir").ToUtf8(), "");
}

TEST_F(SGIVideoManagerBlock, ListsAreReplacedAndTheLastFirstPGCKept) {
  // A later list takes the place of an earlier one and is not appended to it, so one name is left.
  EXPECT_EQ(sgilists::NamesOf(root().GetVideoManagerData()->GetTrackNames()), Lines{"c"});
  EXPECT_EQ(sgilists::NamesOf(root().GetVideoManagerAction()->GetLanguageNames()), Lines{"English"});
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
  // the one-name lists above need none.
  EXPECT_EQ(sgilists::NamesOf(root().GetVTSList()), (Lines{"v", "w"}));
  ASSERT_NE(root().GetFirstPGC(), nullptr);
  // When several First PGCs are given, the last one read is kept.
  EXPECT_EQ(root().GetFirstPGC()->GetName().ToUtf8(), "First2");
  EXPECT_FALSE(root().GetFirstPGC()->IsVisible());
}

TEST_F(SGIVideoManagerBlock, PalettesByNameWithBlackEntries) {
  CColorPaletteList& palettes = root().GetPalettes();
  // The repeated "Other" counts once, which leaves two palettes.
  ASSERT_EQ(palettes.GetSize(), 2);
  // Starts as null so that a lookup that finds nothing and writes nothing is caught by the
  // assertion below.
  CColorArray* first = nullptr;
  palettes.GetColorArray(u"Default_Palette", &first);
  ASSERT_NE(first, nullptr);
  // Fatal on a mismatch, because the loop below indexes up to entry 15.
  ASSERT_EQ(first->GetSize(), 16);
  EXPECT_EQ(Rgb(first, 0), (std::vector<int>{255, 0, 0}));
  // Entries that the script does not set read as black, not as leftover values.
  for (int entry = 1; entry < 16; ++entry) EXPECT_EQ(Rgb(first, entry), (std::vector<int>{0, 0, 0})) << entry;
  // The second "Other" replaced the first whole: entry 2 is black again.
  CColorArray* other = nullptr;
  palettes.GetColorArray(u"Other", &other);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Rgb(other, 1), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Rgb(other, 15), (std::vector<int>{9, 8, 7}));
}

TEST_F(SGIVideoManagerBlock, ButtonColorsOfGroupTwoAndTheDefaults) {
  // The index counts from 0, so the script's group 2 is index 1.
  EXPECT_EQ(Colors(root().GetSelectionButtonColor(1), false), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Colors(root().GetActionButtonColor(1), true), (std::vector<int>{15, 14, 13, 12}));
  // Indexes 0 and 2 are the groups left at their defaults. 3 and -1 lie outside the three groups
  // and must give the same defaults instead of failing.
  for (int32_t group : {0, 2, 3, -1}) {
    EXPECT_EQ(Colors(root().GetSelectionButtonColor(group), false), (std::vector<int>{5, 6, 7, 8})) << group;
    EXPECT_EQ(Colors(root().GetActionButtonColor(group), true), (std::vector<int>{13, 13, 13, 7})) << group;
  }
}

TEST_F(SGIVideoManagerBlock, DefaultConversionRuleEntry) {
  // The values replace the low bytes; the operators are added to the
  // comparisons the rule starts with.
  const CConversionRules defaults;
  // Holds the comparison bits of an untouched rule, so the expectations below follow the rule's
  // own defaults and need no fixed numbers.
  uint16_t was[3] = {};
  ASSERT_TRUE(defaults.GetCompare(CConversionRules::kPattern, was[0], was[1], was[2]));
  uint16_t red = 0, green = 0, blue = 0;
  ASSERT_TRUE(root().GetDefaultConversionRule().GetValues(CConversionRules::kPattern, red, green, blue));
  // Each word combines the starting comparison, the script's operator and its value. The
  // vocabulary's "Mask" is 65280 (0xFF00), so operators occupy the high byte and a value such as
  // 16 the low one, and neither disturbs the other.
  EXPECT_EQ(red, was[0] | CConversionRules::kEqual | 16);
  EXPECT_EQ(green, was[1] | CConversionRules::kLessThan | 32);
  EXPECT_EQ(blue, was[2] | CConversionRules::kRedundant | 48);
  // The other entries keep the rule's defaults.
  uint16_t before[3] = {};
  uint16_t after[3] = {};
  // Emphasis 2 serves as the sample of an entry that the script leaves alone.
  ASSERT_TRUE(defaults.GetValues(CConversionRules::kEmphasis2, before[0], before[1], before[2]));
  ASSERT_TRUE(root().GetDefaultConversionRule().GetValues(CConversionRules::kEmphasis2, after[0], after[1],
                                                          after[2]));
  // Copied into vectors because EXPECT_EQ on plain arrays would compare their addresses, not their
  // contents.
  EXPECT_EQ(std::vector<uint16_t>(before, before + 3), std::vector<uint16_t>(after, after + 3));
}

TEST_F(SGIVideoManagerBlock, ParentalEntriesAndLevels) {
  // Fatal on a mismatch, since entry 0 is dereferenced straight away.
  ASSERT_EQ(root().GetParentalEntryCount(), 1);
  MParentalList* entry = root().GetParentalEntry(0);
  EXPECT_EQ(entry->GetElementKind(), 151);
  EXPECT_EQ(entry->GetCountrySymbol().ToUtf8(), "JP");
  // Level indexes count from 0, so the eight levels occupy 0 to 7 in the order of the list.
  EXPECT_EQ(entry->GetLevel(0), 1);
  EXPECT_EQ(entry->GetLevel(7), 8);
  // "VMParental" without its "{", and "00" for no country.
  EXPECT_EQ(sgilists::PairsOf(root().GetVMParental()), (Lines{"United States=4", "None=2"}));
}

// The body is placed between "VideoManager D {" and its closing brace. The line number takes that
// opening line as 1, so the first line of the body is 2.
struct SRefusal {
  const char* body;
  const char* error;
  int line;
};

TEST(SGIVideoManagerRefusals, ReportedOnTheirLine) {
  const SRefusal cases[] = {
      {"    Region9 = Play\n", "illegal keyword(Region9)", 2},
      {"    Region1 = Maybe\n", "syntax error at keyword(Region1)", 2},
      {"    ColorPalette P {\n        Palette17 = (1, 2, 3)\n    }\n", "illegal keyword(Palette17)", 3},
      {"    ColorPalette P {\n        Palette0 = (1, 2, 3)\n    }\n", "illegal keyword(Palette0)", 3},
      // After the tokenizer's own "Illegal integer member".
      {"    ColorPalette P {\n        Palette1 = (1, 2)\n    }\n", "syntax error", 3},
      {"    DefaultButtonColorInfo 4 {\n    }\n", "syntax error at keyword(DefaultButtonColorInfo)", 3},
      {"    DefaultButtonColorInfo 1 {\n        Color = (1, 2, 3, 4)\n    }\n", "illegal keyword(Color)", 3},
      {"    DefaultConversionRule {\n        Pattern = (1, 2, 3, Equal, Equal)\n    }\n",
       "syntax error at keyword(DefaultConversionRule)", 4},
      {"    DefaultConversionRule {\n        Pattern = (1, 2, 3, Equal, Equal, Often)\n    }\n",
       "syntax error at keyword(DefaultConversionRule)", 4},
      {"    Parental us {\n        ParentalList = (1, 2, 3, 4, 5, 6, 7, 8)\n    }\n",
       "syntax error at keyword(ParentalList)", 3},
      {"    Parental US {\n        Levels = (1, 2, 3, 4, 5, 6, 7, 8)\n    }\n", "illegal keyword(Levels)", 3},
      {"    VMParental {\n        us = 3\n    }\n", "syntax error at keyword(us)", 3},
  };
  for (const SRefusal& c : cases) {
    // A new importer for each case, so that nothing left by one refused script can affect the
    // next.
    CSGIScriptImporter importer;
    const sgiimport::Imported imported =
        sgiimport::ReadBody(importer, std::string("VideoManager D {\n") + c.body + "}\n");
    EXPECT_FALSE(imported.result) << c.body;
    const Lines errors = sgiimport::Errors(imported);
    ASSERT_FALSE(errors.empty()) << c.body;
    const std::string expected =
        std::string("E:syntax error: ") + c.error + " near line " + std::to_string(c.line) + "\n";
    // A sub-block's own report comes first; the member that held it then
    // fails in the block.
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [&](const std::string& e) { return e.starts_with(expected); }))
        << testing::PrintToString(errors) << "\nwanted " << expected;
  }
}

}  // namespace
