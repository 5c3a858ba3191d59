// The bounded line functions of rule texts and subtitle lists: keys,
// tokens, words, normalised and quoted values, and lines that run past
// the 2048 characters any of them looks at.
#include "RuleLines.h"

#include <gtest/gtest.h>

#include <string>

using namespace RuleLines;

TEST(RuleLines, KeysBlanksAndTokens) {
  EXPECT_EQ(StartsWithNoCase(u"st_FORMAT 2\n", u"ST_format"), 0);
  EXPECT_EQ(StartsWithNoCase(u"Colour", u"Color"), 1);
  EXPECT_NE(StartsWithNoCase(u"Col", u"Color"), 0);
  EXPECT_EQ(*SkipBlanks(u" \t x"), u'x');

  const char16_t* line = u"Directory = C:\\subs  \r\n";
  const char16_t* value = NextToken(line);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(CopyToken(value, 0), u"C:\\subs");
  EXPECT_EQ(CopyToken(value, 1), u"C:\\subs");
  EXPECT_EQ(CopyToken(u"two words  \n", 1), u"two words");
  // A word alone: no separator, no next token; after a trailing blank the
  // position of the terminator.
  EXPECT_EQ(NextToken(u"alone\n"), nullptr);
  const char16_t* end = NextToken(u"word \n");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(*end, u'\n');
}

TEST(RuleLines, WordsNormalisedAndQuotedValues) {
  const struct {
    const char16_t* line;
    bool equals;
    const char16_t* normalised;
  } rows[] = {
      {u"Color = (1, 2, 3, 4)\r\n", true, u"Color ( 1 2 3 4 )"},
      {u"Color (1 2 3 4)\n", true, u"Color ( 1 2 3 4 )"},
      {u"\tBG(128,255,128 & X &) tail\n", false, u"BG( 128 255 128 & X & )"},
      {u"a = b\n", false, u"a = b"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(NormaliseLine(row.line, row.equals), row.normalised);
  }
  EXPECT_EQ(CountWords(u"one two=three\tfour\n"), 4);
  EXPECT_EQ(GetQuoted(u"Text \"say \"hi\" now\"\n"), u"say hi now");
  EXPECT_EQ(GetQuoted(u"Text \"open\n"), u"");
  EXPECT_TRUE(ContainsWord(u"Display_Start Forced", u"Forced"));
  EXPECT_FALSE(ContainsWord(u"Display_Start forced", u"Forced"));
  EXPECT_EQ(*FindChar(u"a(b", u'('), u'(');
  EXPECT_EQ(FindChar(u"ab", u'('), nullptr);
}

TEST(RuleLines, LinesWithoutAnEndAreNotReadPast) {
  // 2048 characters with no terminator inside the bound: nothing beyond
  // them is looked at.
  std::u16string longLine(kMaxLine, u'x');
  longLine += u" y";
  EXPECT_EQ(CountWords(longLine.c_str()), -1);
  EXPECT_EQ(NextToken(longLine.c_str()), nullptr);
  EXPECT_EQ(CopyToken(longLine.c_str(), 1).size(), size_t(kMaxLine));
  EXPECT_EQ(NormaliseLine(longLine.c_str(), true).size(), size_t(kMaxLine));
  EXPECT_EQ(FindChar(longLine.c_str(), u'y'), nullptr);
  EXPECT_FALSE(ContainsWord(longLine.c_str(), u"y"));
}
