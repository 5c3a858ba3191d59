// The colour conversion rules: the built-in rules, rule texts in their
// spellings, the rule file named by CONVERSION_RULE, the search order of
// overlapping rules, and pictures mapped pixel by pixel.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ConversionRules.h"
#include "FileTestSupport.h"
#include "OverlexTestSupport.h"
#include "PixelMap.h"

using namespace overlextest;

namespace {

// Sets (or clears, with a null value) an environment variable for one
// test and restores what it was.
class RuleVariable {
 public:
  // The old value is copied into mOld before anything changes, because the text getenv returns may
  // be overwritten or freed by a later setenv or unsetenv. A null value clears the variable, which
  // is how a test asks for "not set".
  RuleVariable(const char* name, const char* value) : mName(name) {
    if (const char* old = std::getenv(name)) mOld = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // CONVERSION_RULE.
  explicit RuleVariable(const std::string& file) : RuleVariable("CONVERSION_RULE", file.c_str()) {}
  // Runs at the end of the scope, also when an ASSERT leaves the test early, so a changed variable
  // does not leak into the next test. Objects for the same variable must be nested, since each one
  // puts back what it found.
  ~RuleVariable() {
    if (mOld) {
      ::setenv(mName, mOld->c_str(), 1);
    } else {
      ::unsetenv(mName);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the names used here are string
  // literals.
  const char* mName;
  // Empty when the variable did not exist, which is different from existing with an empty text:
  // the destructor unsets it in the first case and sets it in the second.
  std::optional<std::string> mOld;
};

// The rule's three comparison symbols.
std::string Symbols(const CConversionRules::SRule& rule) {
  // The symbols are joined in the order red, green, blue, so "&X&" means a bit test on red and
  // blue with green ignored.
  std::string text;
  for (int c = 0; c < 3; ++c) text += CConversionRules::CompareName(rule.Compare(c));
  return text;
}

// Pure green (0,255,0) still gives the pattern code 1, because the built-in pattern rule does not
// look at green. The grey (100,100,100) is no rule colour and ends at code 0.
TEST(ConversionRules, BuiltInRulesSortTheFourColoursAndDefaultToBackground) {
  // Replaces a CONVERSION_RULE from the caller's environment for this test. It has to stand before
  // the rules object, which picks up the rule file without any further call.
  RuleVariable none("");
  CConversionRules rules;
  struct {
    uint8_t r, g, b;
    int code;
  } cases[] = {{255, 0, 255, 0},   {0, 0, 0, 1},      {255, 0, 0, 2}, {0, 0, 255, 3},
               {100, 100, 100, 0}, {128, 77, 200, 0}, {0, 255, 0, 1}};
  for (const auto& c : cases) {
    // The casts to int make the message show numbers; a uint8_t would be streamed as a character.
    EXPECT_EQ(rules.MatchPixel(c.r, c.g, c.b), c.code) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

// The name may be in either case or written out ("Pattern"), values and symbols may be separated
// by blanks, tabs or commas, and text after the closing bracket is ignored.
TEST(ConversionRules, RuleTextsInEverySpellingReplaceTheirRule) {
  RuleVariable none("");
  for (const char16_t* text : {u"PA(0,0,0 = = =)", u"pa ( 0 0 0 = = = )", u"Pattern\t(0, 0, 0,=,=,=) rest"}) {
    // A new object for each spelling, so that a text which changes nothing cannot pass on the rule
    // left by the one before.
    CConversionRules rules;
    ASSERT_TRUE(rules.ParseRule(text, true)) << MString(text).ToUtf8();
    const CConversionRules::SRule& rule = rules.GetRule(CConversionRules::kPattern);
    EXPECT_EQ(Symbols(rule), "===");
    // Values are single bytes and cannot be negative, so a sum of 0 means that all three are 0.
    EXPECT_EQ(rule.Value(0) + rule.Value(1) + rule.Value(2), 0);
    EXPECT_EQ(rule.code, 1);
    EXPECT_EQ(rules.MatchPixel(0, 0, 0), 1);
    EXPECT_EQ(rules.MatchPixel(0, 1, 0), 0);  // green no longer ignored
  }
  CConversionRules rules;
  ASSERT_TRUE(rules.ParseRule(u"E2 ( 300 1 2 > x X )", true));
  const CConversionRules::SRule& rule = rules.GetRule(CConversionRules::kEmphasis2);
  // 300 is 256 + 44, and the 256 is dropped.
  EXPECT_EQ(rule.Value(0), 44);  // low 8 bits
  // A lower-case x is no "X": it is the bit test.
  EXPECT_EQ(Symbols(rule), ">&X");
  // The text carries no code: parsing replaces values and comparisons, and the rule keeps the code
  // that goes with its name.
  EXPECT_EQ(rule.code, 3);
}

TEST(ConversionRules, UnknownNamesAreReportedOnlyWhenAskedAndIncompleteRulesChangeNothing) {
  RuleVariable none("");
  CConversionRules rules;
  // Collects the messages sent while it exists, so it must be declared before the calls whose
  // messages are checked.
  filetest::MessageLog log;
  // The second argument decides only whether an unknown name is reported; the result is false
  // either way.
  EXPECT_FALSE(rules.ParseRule(u"XY ( 1 2 3 = = = )", false));
  EXPECT_TRUE(log.messages.empty());
  EXPECT_FALSE(rules.ParseRule(u"XY ( 1 2 3 = = = )", true));
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], "E:Error: Unknown Pixel name. (Name: XY)\n");
  // The first text has two values and the second two symbols. Each is refused as a whole: the
  // checks below still find green at 255, not 2, and the built-in symbols.
  EXPECT_FALSE(rules.ParseRule(u"BG ( 1 2 = = = )", true));
  EXPECT_FALSE(rules.ParseRule(u"BG ( 1 2 3 = = )", true));
  EXPECT_EQ(rules.GetRule(CConversionRules::kBackground).Value(1), 255);
  EXPECT_EQ(Symbols(rules.GetRule(CConversionRules::kBackground)), "&X&");
}

TEST(ConversionRules, TheRuleFileReplacesRulesAndIgnoresUnknownNames) {
  filetest::TempFolder folder;
  const std::string path = folder.File("rules.txt");
  // Mixes both line endings, an unknown name and a comment line ahead of the one valid rule, which
  // must still be reached.
  std::ofstream(path) << "XY ( 1 2 3 = = = )\r\n# nothing\nE1 ( 10 20 30 = = = )\n";
  filetest::MessageLog log;
  {
    // The inner block ends this setting before the next one is made, so the two objects do not
    // overlap.
    RuleVariable file(path);
    CConversionRules rules;
    EXPECT_EQ(rules.MatchPixel(10, 20, 30), 2);
    EXPECT_EQ(rules.MatchPixel(255, 0, 0), 0);  // the built-in emphasis 1 is gone
  }
  // Unknown names in a rule file stay silent, unlike a ParseRule call that asks for the report.
  EXPECT_TRUE(log.messages.empty());
  // A file that does not exist leaves the built-in rules in force, so red is emphasis 1 (code 2)
  // again.
  RuleVariable missing(folder.File("none.txt"));
  CConversionRules rules;
  EXPECT_EQ(rules.MatchPixel(255, 0, 0), 2);
}

TEST(ConversionRules, ComparisonWordsReadBackAsTheyWereSet) {
  RuleVariable none("");
  CConversionRules rules;
  ASSERT_TRUE(rules.SetValues(CConversionRules::kEmphasis2, 0, 0, 128));
  ASSERT_TRUE(rules.SetCompare(CConversionRules::kEmphasis2, CConversionRules::kEqual,
                               CConversionRules::kEqual, CConversionRules::kNear));
  uint16_t words[3] = {}, compares[3] = {};
  ASSERT_TRUE(rules.GetValues(CConversionRules::kEmphasis2, words[0], words[1], words[2]));
  // Each word holds the comparison in its high byte and the value in its low byte: equal with 0 is
  // 0x0400, near with 128 is 0x4000 + 0x80 = 0x4080. GetCompare returns the same words with the
  // low byte cleared.
  EXPECT_EQ(std::vector<uint16_t>(words, words + 3), (std::vector<uint16_t>{0x0400, 0x0400, 0x4080}));
  ASSERT_TRUE(rules.GetCompare(CConversionRules::kEmphasis2, compares[0], compares[1], compares[2]));
  EXPECT_EQ(std::vector<uint16_t>(compares, compares + 3), (std::vector<uint16_t>{0x0400, 0x0400, 0x4000}));
  // Near compares as the bit test.
  EXPECT_EQ(rules.MatchPixel(0, 0, 200), 3);
  EXPECT_EQ(rules.MatchPixel(0, 1, 200), 0);

  // Values keep the comparisons and comparisons the values; a code beyond
  // the high byte is none of the comparisons and is stored as And.
  ASSERT_TRUE(rules.SetValues(CConversionRules::kEmphasis2, 0x1FF, 7, 300));
  // 0x10400 cut to 16 bits would be 0x0400, the code of "equal"; the first word below shows that
  // it is stored as And (0x0200) instead.
  ASSERT_TRUE(rules.SetCompare(CConversionRules::kEmphasis2, 0x10400, CConversionRules::kGreaterThan,
                               CConversionRules::kRedundant));
  ASSERT_TRUE(rules.GetValues(CConversionRules::kEmphasis2, words[0], words[1], words[2]));
  // 0x1FF keeps its low byte 0xFF and gets 0x0200; 7 gets 0x2000 for "greater than"; 300 keeps
  // 0x2C and gets 0x0100 for "ignored".
  EXPECT_EQ(std::vector<uint16_t>(words, words + 3), (std::vector<uint16_t>{0x02FF, 0x2007, 0x012C}));

  // Rule numbers run from 0 to 3, so these are the nearest ones outside at each end.
  for (int outside : {-1, 4}) {
    EXPECT_FALSE(rules.SetValues(outside, 1, 2, 3));
    EXPECT_FALSE(rules.SetCompare(outside, 0x400, 0x400, 0x400));
    EXPECT_FALSE(rules.GetValues(outside, words[0], words[1], words[2]));
    EXPECT_FALSE(rules.GetCompare(outside, compares[0], compares[1], compares[2]));
  }
}

TEST(ConversionRules, AParsedRuleKeepsItsComparisonsAndFormatsToTheSameText) {
  RuleVariable none("");
  CConversionRules rules;
  // Written exactly in FormatRule's layout, with three blanks between values and symbols, because
  // the formatted text is compared character by character.
  const char* text = "BG ( 16 128 235   X = > )";
  ASSERT_TRUE(rules.ParseRule(text, true));
  uint16_t words[3] = {};
  ASSERT_TRUE(rules.GetValues(CConversionRules::kBackground, words[0], words[1], words[2]));
  EXPECT_EQ(std::vector<uint16_t>(words, words + 3),
            (std::vector<uint16_t>{CConversionRules::kRedundant | 16, CConversionRules::kEqual | 128,
                                   CConversionRules::kGreaterThan | 235}));
  MString formatted;
  ASSERT_EQ(rules.FormatRule(CConversionRules::kBackground, formatted), 0);
  EXPECT_EQ(formatted.ToUtf8(), text);
  // Parsing the background rule must leave its neighbours alone, so emphasis 1 still formats as
  // built in.
  ASSERT_EQ(rules.FormatRule(CConversionRules::kEmphasis1, formatted), 0);
  EXPECT_EQ(formatted.ToUtf8(), "E1 ( 128 0 0   & X & )");

  filetest::MessageLog log;
  // FormatRule returns 0 for a known rule and -1 with a message for any other number.
  EXPECT_EQ(rules.FormatRule(7, formatted), -1);
  EXPECT_EQ(log.messages, (std::vector<std::string>{"E:Error: Unknown mapping rule. (rule_No: 7)"}));
}

TEST(ConversionRules, ComparisonNamesAndCodesAndTheNearRange) {
  const struct {
    int code;
    const char* name;
  } names[] = {{256, "X"},  {512, "&"},    {1024, "="}, {4096, "<"},
               {8192, ">"}, {0x4000, "&"}, {0, "&"},    {0x300, "&"}};
  // Names are looked up by the whole code, not by single bits: 0x300 contains the codes of both
  // "X" and "&" and, like 0 and near (0x4000), reads as "&".
  for (const auto& n : names) EXPECT_STREQ(CConversionRules::CompareName(n.code), n.name) << n.code;
  const struct {
    const char* symbol;
    uint16_t code;
  } codes[] = {{"<", 4096}, {"=", 1024}, {">", 8192}, {"X", 256},
               {"x", 512},  {"&", 512},  {"", 512},   {">=", 8192}};
  // Only the first character counts, so ">=" is "greater than". Symbols that are not known become
  // 512, the bit test, so a near comparison written as text does not come back as near.
  for (const auto& c : codes) EXPECT_EQ(CConversionRules::CompareCode(c.symbol), c.code) << c.symbol;

  RuleVariable none("");
  const struct {
    const char* value;  // null: not set
    int range;
  } ranges[] = {{nullptr, 10},
                {"25", 25},
                {"7 lines", 7},
                {"x5", 10},
                {"", 10},
                {"0", 0},
                {"99999999999999999999", 2147483647}};
  // The number at the start of the text is used and the rest ignored ("7 lines" gives 7). Text
  // without a leading number falls back to 10, 0 is accepted, and a number too large for an int
  // stops at 2147483647.
  for (const auto& r : ranges) {
    RuleVariable range("COLOR_CONV_NEAR_RANGE", r.value);
    EXPECT_EQ(CConversionRules().GetNearRange(), r.range) << (r.value ? r.value : "(not set)");
  }
}

TEST(ConversionRules, OverlappingRulesDependOnThePreviousPixelButNotOnEarlierObjects) {
  RuleVariable none("");
  // Black matches both rules; the first one found from the last match wins.
  auto encode = [](std::initializer_list<std::array<uint8_t, 3>> pixels) {
    CConversionRules rules;
    rules.ParseRule(u"BG ( 1 1 1 = = = )", true);
    // This rule ignores all three channels and so matches every pixel, while the background rule
    // above matches (1,1,1) alone. Traced: (1,1,1) meets the background rule first and gives 0,
    // (0,0,0) moves on to the pattern rule and gives 1, and the second (1,1,1) starts at the
    // pattern rule and gives 1 too.
    rules.ParseRule(u"PA ( 0 0 0 X X X )", true);
    std::vector<int> codes;
    for (const auto& p : pixels) codes.push_back(rules.MatchPixel(p[0], p[1], p[2]));
    return codes;
  };
  // Within one object the search starts where the last match was.
  EXPECT_EQ(encode({{1, 1, 1}, {0, 0, 0}, {1, 1, 1}}), (std::vector<int>{0, 1, 1}));
  // A new object (a new unit) starts at the background rule again, so the
  // same pixels give the same codes on every call.
  EXPECT_EQ(encode({{1, 1, 1}}), (std::vector<int>{0}));
  EXPECT_EQ(encode({{1, 1, 1}, {0, 0, 0}, {1, 1, 1}}), (std::vector<int>{0, 1, 1}));
}

TEST(PixelMap, EveryPixelLandsAtItsOwnLineAndColumnAt24And32Bits) {
  RuleVariable none("");
  filetest::TempFolder folder;
  std::vector<int> codes(21);
  // Neighbours differ along a line and down a column: the first line is 0,3,2,1,0,3,2 and the
  // second 2,1,0,3,2,1,0. A pixel read one column or one line off therefore shows.
  for (int i = 0; i < 21; ++i) codes[static_cast<size_t>(i)] = (i * 7 + i / 7) % 4;
  const RgbPicture picture = FromCodes(7, 3, codes);
  // BMP lines are filled up to a multiple of four bytes. Seven pixels take 21 bytes and 3 of
  // filling at 24 bits, but exactly 28 bytes at 32 bits, so both cases of the line length are
  // covered.
  for (int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    const std::string path = folder.File("p" + std::to_string(bits) + ".bmp");
    ASSERT_TRUE(WriteBmp(path, picture, bits));
    CPixelMap map;
    ASSERT_TRUE(map.Load(MString::FromUtf8(path)));
    ASSERT_EQ(map.GetWidth(), 7);
    ASSERT_EQ(map.GetHeight(), 3);
    for (int y = 0; y < 3; ++y) {
      // GetPixel takes the line first and the column second.
      for (int x = 0; x < 7; ++x)
        EXPECT_EQ(map.GetPixel(y, x), codes[static_cast<size_t>(y) * 7 + x]) << x << "," << y;
    }
  }
}

TEST(PixelMap, UnreadablePicturesAreRefused) {
  filetest::TempFolder folder;
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // Load reads it.
  std::ofstream(folder.File("junk.bmp")) << "not a picture";
  CPixelMap map;
  EXPECT_FALSE(map.Load(folder.Wide("junk.bmp")));
  EXPECT_FALSE(map.Load(folder.Wide("missing.bmp")));
}

}  // namespace
