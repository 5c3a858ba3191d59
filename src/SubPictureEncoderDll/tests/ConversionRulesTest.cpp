// The colour conversion rules: the built-in rules, rule texts in their
// spellings, the rule file named by CONVERSION_RULE, the search order of
// overlapping rules, and pictures mapped pixel by pixel.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "ConversionRules.h"
#include "FileTestSupport.h"
#include "OverlexTestSupport.h"
#include "PixelMap.h"

using namespace overlextest;

namespace {

// Sets CONVERSION_RULE for one test and restores what it was.
class RuleFileVariable {
 public:
  explicit RuleFileVariable(const std::string& value) {
    if (const char* old = std::getenv("CONVERSION_RULE")) mOld = old;
    ::setenv("CONVERSION_RULE", value.c_str(), 1);
  }
  ~RuleFileVariable() {
    if (mOld) {
      ::setenv("CONVERSION_RULE", mOld->c_str(), 1);
    } else {
      ::unsetenv("CONVERSION_RULE");
    }
  }

 private:
  std::optional<std::string> mOld;
};

TEST(ConversionRules, BuiltInRulesSortTheFourColoursAndDefaultToBackground) {
  RuleFileVariable none("");
  CConversionRules rules;
  struct {
    uint8_t r, g, b;
    int code;
  } cases[] = {{255, 0, 255, 0},   {0, 0, 0, 1},      {255, 0, 0, 2}, {0, 0, 255, 3},
               {100, 100, 100, 0}, {128, 77, 200, 0}, {0, 255, 0, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(rules.MatchPixel(c.r, c.g, c.b), c.code) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

TEST(ConversionRules, RuleTextsInEverySpellingReplaceTheirRule) {
  RuleFileVariable none("");
  for (const char16_t* text : {u"PA(0,0,0 = = =)", u"pa ( 0 0 0 = = = )", u"Pattern\t(0, 0, 0,=,=,=) rest"}) {
    CConversionRules rules;
    ASSERT_TRUE(rules.ParseRule(text, true)) << MString(text).ToUtf8();
    const CConversionRules::SRule& rule = rules.GetRule(CConversionRules::kPattern);
    EXPECT_EQ(std::string(rule.op, 3), "===");
    EXPECT_EQ(rule.value[0] + rule.value[1] + rule.value[2], 0);
    EXPECT_EQ(rule.code, 1);
    EXPECT_EQ(rules.MatchPixel(0, 0, 0), 1);
    EXPECT_EQ(rules.MatchPixel(0, 1, 0), 0);  // green no longer ignored
  }
  CConversionRules rules;
  ASSERT_TRUE(rules.ParseRule(u"E2 ( 300 1 2 > x X )", true));
  const CConversionRules::SRule& rule = rules.GetRule(CConversionRules::kEmphasis2);
  EXPECT_EQ(rule.value[0], 44);  // low 8 bits
  EXPECT_EQ(std::string(rule.op, 3), ">xX");
  EXPECT_EQ(rule.code, 3);
}

TEST(ConversionRules, UnknownNamesAreReportedOnlyWhenAskedAndIncompleteRulesChangeNothing) {
  RuleFileVariable none("");
  CConversionRules rules;
  filetest::MessageLog log;
  EXPECT_FALSE(rules.ParseRule(u"XY ( 1 2 3 = = = )", false));
  EXPECT_TRUE(log.messages.empty());
  EXPECT_FALSE(rules.ParseRule(u"XY ( 1 2 3 = = = )", true));
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], "E:Error: Unknown Pixel name. (Name: XY)\n");
  EXPECT_FALSE(rules.ParseRule(u"BG ( 1 2 = = = )", true));
  EXPECT_FALSE(rules.ParseRule(u"BG ( 1 2 3 = = )", true));
  EXPECT_EQ(rules.GetRule(CConversionRules::kBackground).value[1], 255);
  EXPECT_EQ(std::string(rules.GetRule(CConversionRules::kBackground).op, 3), "&X&");
}

TEST(ConversionRules, TheRuleFileReplacesRulesAndIgnoresUnknownNames) {
  filetest::TempFolder folder;
  const std::string path = folder.File("rules.txt");
  std::ofstream(path) << "XY ( 1 2 3 = = = )\r\n# nothing\nE1 ( 10 20 30 = = = )\n";
  filetest::MessageLog log;
  {
    RuleFileVariable file(path);
    CConversionRules rules;
    EXPECT_EQ(rules.MatchPixel(10, 20, 30), 2);
    EXPECT_EQ(rules.MatchPixel(255, 0, 0), 0);  // the built-in emphasis 1 is gone
  }
  EXPECT_TRUE(log.messages.empty());
  RuleFileVariable missing(folder.File("none.txt"));
  CConversionRules rules;
  EXPECT_EQ(rules.MatchPixel(255, 0, 0), 2);
}

TEST(ConversionRules, OverlappingRulesDependOnThePreviousPixelButNotOnEarlierObjects) {
  RuleFileVariable none("");
  // Black matches both rules; the first one found from the last match wins.
  auto encode = [](std::initializer_list<std::array<uint8_t, 3>> pixels) {
    CConversionRules rules;
    rules.ParseRule(u"BG ( 1 1 1 = = = )", true);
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
  RuleFileVariable none("");
  filetest::TempFolder folder;
  std::vector<int> codes(21);
  for (int i = 0; i < 21; ++i) codes[static_cast<size_t>(i)] = (i * 7 + i / 7) % 4;
  const RgbPicture picture = FromCodes(7, 3, codes);
  for (int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    const std::string path = folder.File("p" + std::to_string(bits) + ".bmp");
    ASSERT_TRUE(WriteBmp(path, picture, bits));
    CPixelMap map;
    ASSERT_TRUE(map.Load(MString::FromUtf8(path)));
    ASSERT_EQ(map.GetWidth(), 7);
    ASSERT_EQ(map.GetHeight(), 3);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 7; ++x)
        EXPECT_EQ(map.GetPixel(y, x), codes[static_cast<size_t>(y) * 7 + x]) << x << "," << y;
    }
  }
}

TEST(PixelMap, UnreadablePicturesAreRefused) {
  filetest::TempFolder folder;
  std::ofstream(folder.File("junk.bmp")) << "not a picture";
  CPixelMap map;
  EXPECT_FALSE(map.Load(folder.Wide("junk.bmp")));
  EXPECT_FALSE(map.Load(folder.Wide("missing.bmp")));
}

}  // namespace
