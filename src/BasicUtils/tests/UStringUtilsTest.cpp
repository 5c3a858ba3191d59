// Tests of the wide C-string functions, the path splitters, the case-blind
// comparisons and the quoted-field reader of list files.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <thread>

#include "StringExtract.h"
#include "UStringUtils.h"

namespace {

// Two families with different folding are compared here: strcasecmp and strncasecmp fold ASCII
// letters, while UStringUtils::stricmp also folds accented ones such as U+00C9 and U+00E9.
TEST(UStringUtils, CaseBlindComparisons) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int expected;
  };
  const Case casecmp[] = {
      {u"abc", u"ABC", 0},       {u"abc", u"abd", -1}, {u"", u"a", -1},
      {u"b", u"A", 1},           {u"_", u"a", 1},  // "_" sorts after the upper-cased "A"
      {u"\u00e9", u"\u00c9", 1},                   // only a..z fold
      {u"\u0141", u"A", 1},                        // equal low bytes, different characters
      {u"\u00ff", u"a", -1},                       // the low byte counts as a signed byte
  };
  for (const Case& c : casecmp) {
    // The comparison is exact, so results must be -1, 0 or 1 and not just carry the right sign.
    EXPECT_EQ(strcasecmp(c.a, c.b), c.expected) << MString(c.a).ToUtf8() << " / " << MString(c.b).ToUtf8();
  }
  EXPECT_EQ(strncasecmp(u"abX", u"ABY", 2), 0);
  // A count past the end is harmless: both strings end after two characters, and the comparison
  // ends there with them.
  EXPECT_EQ(strncasecmp(u"ab", u"ab", 10), 0);
  EXPECT_EQ(strncasecmp(u"abX", u"ABY", 3), -1);
  EXPECT_EQ(strncasecmp(u"x", u"y", 0), 0);
  // The same pair gives -1 in the table above, because strcasecmp reads 0xFF as -1 and this
  // function reads it as 255.
  EXPECT_EQ(strncasecmp(u"\u00ff", u"a", 1), 1);  // unsigned 16-bit values

  EXPECT_EQ(UStringUtils::stricmp(u"\u00c9t\u00c9", u"\u00e9T\u00e9"), 0);
  // Folding decides this result: unfolded, "a" (0x61) would sort after "B" (0x42) and give 1.
  EXPECT_EQ(UStringUtils::stricmp(u"a", u"B"), -1);
  EXPECT_EQ(UStringUtils::strnicmp(u"abcX", u"ABCY", 3), 0);
}

TEST(UStringUtils, CStringFunctions) {
  char16_t buffer[32];
  UStringUtils::strcpy(buffer, u"ab");
  UStringUtils::strcat(buffer, u"cd");
  // The count limits what is appended, not the total length: two of the four characters join
  // "abcd", and a terminator follows.
  UStringUtils::strncat(buffer, u"efgh", 2);
  EXPECT_EQ(std::u16string(buffer), u"abcdef");
  EXPECT_EQ(UStringUtils::strlen(buffer), 6u);
  EXPECT_EQ(UStringUtils::strchr(buffer, u'c'), buffer + 2);
  EXPECT_EQ(UStringUtils::strchr(buffer, u'z'), nullptr);
  // The terminator counts as part of the string, so looking for it gives the end, at index 6.
  EXPECT_EQ(UStringUtils::strchr(buffer, u'\0'), buffer + 6);
  UStringUtils::strcpy(buffer, u"a.b.c");
  EXPECT_EQ(UStringUtils::strrchr(buffer, u'.'), buffer + 3);
  EXPECT_EQ(UStringUtils::strstr(buffer, u"b.c"), buffer + 2);
  EXPECT_EQ(UStringUtils::strstr(buffer, u"x"), nullptr);

  char16_t padded[5];
  // The filler shows how far strncpy writes: two characters, zeros up to the count of 4, and the
  // fifth element untouched.
  std::fill(padded, padded + 5, u'#');
  UStringUtils::strncpy(padded, u"ab", 4);
  // Both strings are built with an explicit length, since otherwise they would end at the first
  // zero and the padding would go unchecked.
  EXPECT_EQ(std::u16string(padded, 5), std::u16string(u"ab\0\0#", 5));

  EXPECT_EQ(UStringUtils::strcmp(u"a", u"b"), -1);
  EXPECT_EQ(UStringUtils::strcmp(u"ab", u"a"), 1);
  EXPECT_EQ(UStringUtils::strncmp(u"abX", u"abY", 2), 0);

  EXPECT_EQ(UStringUtils::atoi(u"  -42x"), -42);
  EXPECT_EQ(UStringUtils::atoi(u"x"), 0);
  // Values outside the int range stop at its nearest limit instead of wrapping.
  EXPECT_EQ(UStringUtils::atoi(u"99999999999"), 2147483647);
  EXPECT_EQ(UStringUtils::atoi(u"-99999999999"), -2147483647 - 1);
  EXPECT_DOUBLE_EQ(UStringUtils::atof(u" 1.5e3kg"), 1500.0);
  EXPECT_DOUBLE_EQ(UStringUtils::atof(u"x"), 0.0);
}

TEST(UStringUtils, NumbersIgnoreTheProcessLocale) {
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  // The German locale uses a decimal comma, so a conversion that followed it would stop at the
  // point and return 1.
  const double value = UStringUtils::atof(u"1.25");
  // The locale belongs to the whole process, so it is put back before the later tests run.
  std::setlocale(LC_ALL, "C");
  EXPECT_DOUBLE_EQ(value, 1.25);
}

TEST(UStringUtils, TokensKeepTheirPositionPerThread) {
  // Delimiters at the start, at the end and in a row yield no empty tokens, so this text holds
  // just a, b and c.
  char16_t text[] = u" a,b ,,c ";
  const char16_t* first = UStringUtils::strtok(text, u" ,");
  // Another thread's tokenizing does not move this thread's position.
  std::thread other([] {
    char16_t mine[] = u"x y";
    UStringUtils::strtok(mine, u" ");
  });
  // Joining here places the other thread's call between the first and second token; with a shared
  // position the next call would go on in "x y" instead of returning "b".
  other.join();
  const char16_t* second = UStringUtils::strtok(nullptr, u" ,");
  const char16_t* third = UStringUtils::strtok(nullptr, u" ,");
  EXPECT_EQ(std::u16string(first), u"a");
  EXPECT_EQ(std::u16string(second), u"b");
  EXPECT_EQ(std::u16string(third), u"c");
  EXPECT_EQ(UStringUtils::strtok(nullptr, u" ,"), nullptr);
  // An exhausted text stays exhausted: asking again still gives null.
  EXPECT_EQ(UStringUtils::strtok(nullptr, u" ,"), nullptr);
}

TEST(UStringUtils, EightBitConversionsAreValues) {
  const std::string a = UStringUtils::TtoA(u"caf\u00e9");
  const std::string b = UStringUtils::TtoA(u"other");
  // Each character up to U+00FF becomes the one byte of the same value, so U+00E9 turns into 0xE9
  // and not a UTF-8 pair.
  EXPECT_EQ(a, "caf\xe9");  // the first result survives the second call
  EXPECT_EQ(b, "other");
  const std::u16string longText(5000, u'\u00e9');
  EXPECT_EQ(UStringUtils::TtoA(longText.c_str()).size(), 5000u);  // no fixed buffer
  const MString t = UStringUtils::AtoT("na\xefve");
  EXPECT_EQ(t, u"na\u00efve");
  EXPECT_EQ(UStringUtils::AtoT(std::string(3000, 'x').c_str()).GetLength(), 3000);
  EXPECT_EQ(UStringUtils::TtoA(nullptr), "");
}

TEST(UStringUtils, PathSplitters) {
  struct Case {
    const char16_t* path;
    const char16_t* dir;
    const char16_t* base;
  };
  // These functions cut at the last separator of either kind. Without one, both return the whole
  // name, and a trailing separator leaves an empty base.
  const Case whole[] = {
      {u"C:\\dir\\file.txt", u"C:\\dir", u"file.txt"},
      {u"/home/user/file.txt", u"/home/user", u"file.txt"},
      {u"a/b\\c", u"a/b", u"c"},
      {u"file", u"file", u"file"},
      {u"", u".", u"."},
      {u"dir/", u"dir", u""},
  };
  for (const Case& c : whole) {
    EXPECT_EQ(DirName(MString(c.path)), c.dir) << MString(c.path).ToUtf8();
    EXPECT_EQ(BaseName(MString(c.path)), c.base) << MString(c.path).ToUtf8();
  }

  // Unlike the table above, trailing separators are dropped before the split, so "a\" has base "a"
  // and directory ".", while a path of separators alone stays a single one.
  const Case inPlace[] = {
      {u"a\\b", u"a", u"b"},   {u"\\a", u"\\", u"a"},     {u"a\\\\\\b\\", u"a", u"b"},
      {u"a", u".", u"a"},      {u"a\\", u".", u"a"},      {u"\\", u"\\", u"\\"},
      {u"\\\\", u"\\", u"\\"}, {u"a\\b\\\\", u"a", u"b"}, {u"/usr/lib/", u"/usr", u"lib"},
      {u"/", u"/", u"/"},      {u"", u".", u"."},
  };
  for (const Case& c : inPlace) {
    // Each call gets its own writable copy, so whatever one does to its buffer cannot change the
    // other's input.
    std::u16string d(c.path), b(c.path);
    EXPECT_EQ(std::u16string(dirname(d.data())), c.dir) << MString(c.path).ToUtf8();
    EXPECT_EQ(std::u16string(basename(b.data())), c.base) << MString(c.path).ToUtf8();
  }
  // A null path counts as an empty one. The cast picks the wide-character type, which a bare
  // nullptr would leave open.
  EXPECT_EQ(std::u16string(dirname(static_cast<char16_t*>(nullptr))), u".");
  EXPECT_EQ(std::u16string(basename(static_cast<char16_t*>(nullptr))), u".");

  char narrow[] = "dir\\sub/name.vob//";
  EXPECT_STREQ(UStringUtils::basename(narrow), "name.vob");
  char slashes[] = "//";
  EXPECT_STREQ(UStringUtils::basename(slashes), "/");
}

TEST(CStringExtract, QuotedFieldsOfAListLine) {
  const char16_t* line = u"FILE \"movie.m2v\" \"\" \"audio";
  // The result is the offset just past the opening quote: the quote is at index 5, so the field
  // starts at 6.
  int at = CStringExtract::SeekLeftDoubleQuat(line);
  EXPECT_EQ(at, 6);
  char16_t field[64];
  int used = CStringExtract::GetString(line + at, field);
  // The count includes the closing quote, nine characters plus one, so adding it to the offset
  // moves past the field, to 16.
  EXPECT_EQ(used, 10);
  EXPECT_EQ(std::u16string(field), u"movie.m2v");
  at += used;
  at += CStringExtract::SeekLeftDoubleQuat(line + at);
  used = CStringExtract::GetString(line + at, field);
  EXPECT_EQ(used, 1);  // an empty field
  EXPECT_EQ(std::u16string(field), u"");
  at += used;
  at += CStringExtract::SeekLeftDoubleQuat(line + at);
  // Zero is unambiguous as a failure, because even an empty field consumes its closing quote and
  // returns 1.
  EXPECT_EQ(CStringExtract::GetString(line + at, field), 0);  // no closing quote
  EXPECT_EQ(std::u16string(field), u"");
  EXPECT_EQ(CStringExtract::SeekLeftDoubleQuat(u"none"), 0);
  EXPECT_EQ(CStringExtract::SeekLeftDoubleQuat(nullptr), 0);

  EXPECT_EQ(CStringExtract::GetString(u"name\"rest", field), 5);
  EXPECT_EQ(CStringExtract::SeekLeftDoubleQuat(u"ab\"c"), 3);

  // Bounded forms cut a long field and still say how much was consumed.
  char16_t small[4];
  // The capacity of 4 includes the terminator, leaving three characters, yet the result covers all
  // eight and the quote, so a caller can still step to the next field.
  EXPECT_EQ(CStringExtract::GetString(u"abcdefgh\"", small, 4), 9);
  EXPECT_EQ(std::u16string(small), u"abc");
  MString whole;
  EXPECT_EQ(CStringExtract::GetString(u"abcdefgh\" x", whole), 9);
  EXPECT_EQ(whole, u"abcdefgh");

  char narrow[8];
  EXPECT_EQ(CStringExtract::SeekLeftDoubleQuatChar("x \"y\""), 3);
  EXPECT_EQ(CStringExtract::GetStringChar("y\"", narrow), 2);
  EXPECT_STREQ(narrow, "y");
  // Ten characters and the quote are consumed, while the 8-byte buffer keeps seven and a
  // terminator.
  EXPECT_EQ(CStringExtract::GetStringChar("long field\"", narrow, sizeof narrow), 11);
  EXPECT_STREQ(narrow, "long fi");
}

}  // namespace
