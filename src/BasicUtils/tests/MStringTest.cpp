// Tests of MString: construction, editing, formatting and the 8-bit and
// UTF-8 conversions.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <locale>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MString.h"

namespace {

// Comparing and streaming UTF-8 std::string values lets a failed check print readable text.
std::string Utf8(const MString& s) { return s.ToUtf8(); }

// One line per byte of a code page table: "byte code-point" in hex, or "-".
std::vector<int> ReadCodePage(const char* name) {
  // Without the variable the path becomes "/" plus the name. If that file cannot be opened, the
  // loop below reads nothing and the entries stay -2.
  const char* dir = std::getenv("QM_TEST_DATA");
  std::ifstream in(std::string(dir ? dir : "") + "/" + name);
  // Two markers share the table with real code points: -2 means the file had no line for that
  // byte, -1 that it listed the byte as "-". The Windows-1252 test tells them apart, while the Mac
  // Roman test accepts neither.
  std::vector<int> table(256, -2);
  std::string byte, cp;
  while (in >> byte >> cp) {
    // Both columns are hex, so a line "80 20ac" stores 0x20AC at index 0x80. The byte is used as
    // an index directly and must lie within 00 to ff.
    table[std::stoi(byte, nullptr, 16)] = cp == "-" ? -1 : std::stoi(cp, nullptr, 16);
  }
  return table;
}

TEST(MString, ConstructionAndAssignment) {
  EXPECT_EQ(MString().GetLength(), 0);
  EXPECT_EQ(MString(nullptr).GetLength(), 0);
  EXPECT_EQ(MString(u"abcdef", 3), u"abc");
  // The count is an upper limit: 10 stops at the terminator after two characters. A count of 0
  // does not mean an empty string but the whole text.
  EXPECT_EQ(MString(u"ab", 10), u"ab");
  EXPECT_EQ(MString(u"abc", 0), u"abc");

  MString s(u"text");
  const MString& itself = s;
  s = itself;  // self-assignment keeps the text
  EXPECT_EQ(s, u"text");
  // The source pointer lies inside the string being assigned, so the assignment must not release
  // or overwrite its buffer before reading from it.
  s = static_cast<const char16_t*>(s);  // its own buffer
  EXPECT_EQ(s, u"text");
  s = static_cast<const char16_t*>(nullptr);
  EXPECT_EQ(s, u"");
  // Even after assigning null the conversion yields a real pointer, so callers can read an empty
  // text without a null check.
  EXPECT_NE(static_cast<const char16_t*>(s), nullptr);

  MString copy(u"deep");
  MString other(copy);
  // Writing through one object must not show in the other, which proves that the copy has a buffer
  // of its own.
  other[0] = u'k';
  EXPECT_EQ(copy, u"deep");
  EXPECT_EQ(other, u"keep");

  MString moved(std::move(other));
  EXPECT_EQ(moved, u"keep");
  EXPECT_EQ(other, u"");  // NOLINT(bugprone-use-after-move): still a valid, empty string

  // The unsigned argument selects the constructor that reserves room. No terminator is written
  // here, yet the length is 2, so the room must start out zeroed and the length must follow what
  // the caller wrote.
  MString room(5u);  // room for five characters written by the caller
  char16_t* p = room;
  p[0] = u'x';
  p[1] = u'y';
  EXPECT_EQ(room.GetLength(), 2);
}

TEST(MString, ComparisonsAndConcatenation) {
  EXPECT_TRUE(MString(u"abc") == u"abc");
  EXPECT_TRUE(u"abc" != MString(u"abd"));
  EXPECT_TRUE(MString(u"ab") < MString(u"abc"));  // a prefix sorts first
  EXPECT_TRUE(MString(u"b") > u"abc");
  EXPECT_TRUE(MString(u"\u00e9") > u"z");  // by code unit, not by locale
  // CaseCmp answers 1 for equal and 0 for different, the reverse of the strcmp convention. A
  // shorter text that is only a prefix counts as different.
  EXPECT_EQ(MString(u"Abc").CaseCmp(u"aBC"), 1);
  EXPECT_EQ(MString(u"abc").CaseCmp(u"abd"), 0);
  EXPECT_EQ(MString(u"abc").CaseCmp(u"ab"), 0);
  EXPECT_EQ(MString(u"\u00c9T\u00c9").CaseCmp(u"\u00e9t\u00e9"), 1);

  MString s(u"ab");
  s += u"cd";
  s += MString(u"e");
  EXPECT_EQ(s, u"abcde");
  EXPECT_EQ(MString(u"x") + MString(u"y"), u"xy");
}

TEST(MString, Format) {
  struct Case {
    const char16_t* expected;
    MString actual;
  };
  // The string starts as "old" so that a Format which appended, or left the text alone for an
  // empty pattern, would show up in the result.
  auto format = [](const char16_t* f, auto... args) {
    MString s(u"old");
    s.Format(f, args...);
    return s;
  };
  // A percent sign before a character Format does not know is dropped and the character is kept.
  // In "%5d %d" the "%5" becomes "5", "d" is plain text and 7 is still there for the real %d,
  // giving "5d 7". A percent sign at the very end simply vanishes. In the tie row 0.0078125 lies
  // exactly between 0.007812 and 0.007813, and the even last digit wins.
  const Case cases[] = {
      {u"5%", format(u"%d%%", 5)},
      {u"5d", format(u"%5d", 7)},  // no widths: the argument stays unused
      {u"5d 7", format(u"%5d %d", 7)},
      {u"ff", format(u"%x", 255)},
      {u"ffffffff", format(u"%x", -1)},
      {u"-2147483648", format(u"%d", INT32_MIN)},
      {u"-1", format(u"%d", 0xFFFFFFFFu)},               // 32-bit arguments read as %d reads them
      {u"8589934592", format(u"%d", int64_t{1} << 33)},  // 64-bit arguments in full
      {u"1.500000", format(u"%f", 1.5)},
      {u"-0.000001", format(u"%f", -0.0000005000001)},
      {u"0.007812", format(u"%f", 0.0078125)},  // an exact tie rounds to even
      {u"123456789012.000000", format(u"%f", 123456789012.0)},
      {u"3.000000", format(u"%f", 3)},
      {u"100", format(u"100%")},
      {u"", format(u"")},
      {u"c S ld", format(u"%c %S %ld")},
      {u"[name]", format(u"[%s]", u"name")},
      {u"[]", format(u"[%s]", static_cast<const char16_t*>(nullptr))},
      {u"[copy]", format(u"[%s]", MString(u"copy"))},
      {u"a=1 b=ok c=2.250000 d=1f", format(u"a=%d b=%s c=%f d=%x", 1, u"ok", 2.25, 31)},
      {u"[]", format(u"[%d]")},  // a missing argument prints nothing
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(c.actual), Utf8(MString(c.expected)));

  // The result grows as far as it needs to.
  std::u16string longText(20000, u'w');
  // 20000 letters plus the two angle brackets make the 20002 expected below.
  MString big;
  big.Format(u"<%s>", longText.c_str());
  EXPECT_EQ(big.GetLength(), 20002);
}

TEST(MString, FormatIgnoresTheProcessLocale) {
  // The values are picked to expose a locale: German writes a decimal comma and groups thousands
  // with dots, which would alter 1234567.125 and -0.5.
  auto sample = [] {
    MString s;
    s.Format(u"%f|%d|%x|%f", 1234567.125, -1234567, 48879, -0.5);
    return s.ToUtf8();
  };
  const std::string inC = sample();
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
      << "the de_DE.UTF-8 locale is missing; scripts/bootstrap generates it";
  // The C and the C++ global locale are both switched, so formatting through either library would
  // be noticed. Both are put back before the checks because they belong to the whole process and
  // later tests rely on the plain one.
  std::locale::global(std::locale("de_DE.UTF-8"));
  const std::string inGerman = sample();
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(inC, "1234567.125000|-1234567|beef|-0.500000");
  EXPECT_EQ(inGerman, inC);
}

TEST(MString, CutAndSplit) {
  MString s(u"abcdef");
  // Cut keeps at most the given count from the start index and returns the length kept: from index
  // 2 only 4 of the 10 requested characters exist. A start past the end leaves an empty string.
  EXPECT_EQ(s.Cut(2, 10), 4);
  EXPECT_EQ(s, u"cdef");
  s = u"abc";
  EXPECT_EQ(s.Cut(9, 2), 0);
  EXPECT_EQ(s, u"");
  s = u"abc";
  // Here a count of 0 keeps nothing, unlike the constructor, where it means the whole text.
  EXPECT_EQ(s.Cut(1, 0), 0);
  EXPECT_EQ(s, u"");

  struct Case {
    const char16_t* text;
    bool fromStart;
    const char16_t* first;
    const char16_t* second;
  };
  // With fromStart the first separator divides the text, otherwise the last one. When "abc" has no
  // dot, the separator is taken to be at index 0: the first part is empty and the second begins at
  // index 1, so the "a" is lost.
  const Case cases[] = {
      {u"a.b.c", false, u"a.b", u"c"}, {u"a.b.c", true, u"a", u"b.c"},
      {u"abc", true, u"", u"bc"},  // no separator: as if it stood at 0
      {u"", true, u"", u""},           {u"abc.", true, u"abc", u""},
  };
  for (const Case& c : cases) {
    MString first, second;
    // The result is 0 for each row, with or without a separator, so callers cannot learn from it
    // whether one was found.
    EXPECT_EQ(MString(c.text).Split(u'.', first, second, c.fromStart), 0);
    EXPECT_EQ(first, c.first) << Utf8(MString(c.text));
    EXPECT_EQ(second, c.second) << Utf8(MString(c.text));
  }
  // The string may be split into itself.
  MString self(u"key=value"), value;
  // The source is also the first output. Split has to take both parts before it stores either, or
  // "value" would be gone by the time it is needed.
  self.Split(u'=', self, value, true);
  EXPECT_EQ(self, u"key");
  EXPECT_EQ(value, u"value");
}

TEST(MString, HeadAndTailRemovers) {
  MString s(u"ab   ");
  // False removes a single character and true the whole run; the result tells whether anything was
  // removed.
  EXPECT_TRUE(s.RemoveTailSpace(false));
  EXPECT_EQ(s, u"ab  ");
  EXPECT_TRUE(s.RemoveTailSpace(true));
  EXPECT_EQ(s, u"ab");

  MString lines(u"x \r\n\n");
  // Despite the name, this remover takes line feeds: both go and it stops at the carriage return.
  EXPECT_TRUE(lines.RemoveTailCR(true));
  EXPECT_EQ(lines, u"x \r");  // carriage returns stay
  MString both(u"y  \n\n");
  EXPECT_TRUE(both.RemoveTailSpaceAndCR(true));
  EXPECT_EQ(both, u"y");
  MString one(u"z\n\n");
  // StripNewline takes just one line feed, even when more follow each other at the end.
  EXPECT_TRUE(one.StripNewline());
  EXPECT_EQ(one, u"z\n");

  MString empty;
  EXPECT_FALSE(empty.RemoveTailChar(u'x'));
  EXPECT_FALSE(empty.StripNewline());
  EXPECT_FALSE(empty.RemoveTailSpace(true));
  EXPECT_FALSE(empty.RemoveTailCR(false));
  EXPECT_FALSE(empty.RemoveHeadChar(u' '));
  EXPECT_FALSE(empty.RemoveHeadSpace(true));
  EXPECT_EQ(empty, u"");

  MString head(u"   a ");
  EXPECT_TRUE(head.RemoveHeadSpace(false));
  EXPECT_EQ(head, u"  a ");
  EXPECT_TRUE(head.RemoveHeadSpace(true));
  EXPECT_EQ(head, u"a ");
  MString blanks(u"   ");
  EXPECT_TRUE(blanks.RemoveHeadSpace(true));
  EXPECT_EQ(blanks, u"");
  MString quoted(u"\"q");
  EXPECT_TRUE(quoted.RemoveHeadChar(u'"'));
  EXPECT_FALSE(quoted.RemoveHeadChar(u'"'));
  EXPECT_EQ(quoted, u"q");
}

TEST(MString, CaseMappingIsUnicodeAndLocaleFree) {
  MString s(u"Stra\u00dfe \u00e9t\u00e9 \u0434\u043e\u043c i");
  s.Change2Upper();
  EXPECT_EQ(s, u"STRA\u00dfE \u00c9T\u00c9 \u0414\u041e\u041c I");  // sharp s has no one-letter capital
  // Lowering the capitals does not bring the first text back, since the initial S becomes small
  // too.
  s.Change2Lower();
  EXPECT_EQ(s, u"stra\u00dfe \u00e9t\u00e9 \u0434\u043e\u043c i");
  MString c(u"a-b-c");
  c.ChangeChar(u'-', u'/');
  EXPECT_EQ(c, u"a/b/c");
}

TEST(MString, ImportAndExportOfEightBitText) {
  MString s;
  // A length of -1 reads up to the terminator, while a positive one limits how many bytes are
  // taken. Null gives an empty string.
  s.ImportASCII(nullptr, -1);
  EXPECT_EQ(s, u"");
  s.ImportASCII("", -1);
  EXPECT_EQ(s, u"");
  s.ImportASCII("abcdef", 3);
  EXPECT_EQ(s, u"abc");
  s.ImportASCII("caf\xe9 \x80 \x93x\x94", -1);
  EXPECT_EQ(s, u"caf\u00e9 \u20ac \u201cx\u201d");

  char buffer[8];
  // Filling the buffer first proves that the terminator was written by the call. The limit leaves
  // the terminator out: exporting 3 characters touches 4 bytes, so this 8-byte buffer can be
  // offered as 7 at most.
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_EQ(MString(u"abc").ExportASCII(buffer, 3, kWindowsCharacterSet), 3);
  EXPECT_EQ(std::string(buffer, 4), std::string("abc\0", 4));
  // A text longer than the limit is not cut short. The export returns 0 and leaves an empty
  // string.
  EXPECT_EQ(MString(u"abc").ExportASCII(buffer, 2, kWindowsCharacterSet), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(MString().ExportASCII(buffer, 5, kWindowsCharacterSet), 0);
  EXPECT_EQ(buffer[0], 0);

  // Characters a code page lacks become "?"; a pair of surrogates is one.
  EXPECT_EQ(MString(u"a\u0100\U0001F600b").ExportASCII(buffer, 7, kWindowsCharacterSet), 4);
  // The source has five code units but four characters: "a", U+0100, one surrogate pair and "b".
  // Each character gives one byte.
  EXPECT_STREQ(buffer, "a??b");
  EXPECT_EQ(MString(u"\u00e9\u2206").ExportASCII(buffer, 7, kMacintoshCharacterSet), 2);
  EXPECT_STREQ(buffer, "\x8e\xc6");
}

TEST(MString, Windows1252TableMatchesPython) {
  const std::vector<int> table = ReadCodePage("cp1252.txt");
  // Byte 0 is left out because it ends the string and would import as an empty text.
  for (int b = 1; b < 256; ++b) {
    ASSERT_NE(table[b], -2) << "fixture incomplete";
    const char byte[2] = {static_cast<char>(b), 0};
    MString s;
    s.ImportASCII(byte, -1);
    // Bytes the code page leaves undefined travel as C1 controls.
    const int expected = table[b] == -1 ? b : table[b];
    ASSERT_EQ(s.GetLength(), 1);
    EXPECT_EQ(static_cast<int>(s[0]), expected) << "byte " << b;
    char out[2] = {0, 0};
    EXPECT_EQ(s.ExportASCII(out, 1, kWindowsCharacterSet), 1) << "byte " << b;
    EXPECT_EQ(static_cast<unsigned char>(out[0]), b) << "byte " << b;
  }
}

TEST(MString, MacRomanExportMatchesPython) {
  const std::vector<int> table = ReadCodePage("macroman.txt");
  for (int b = 1; b < 256; ++b) {
    // The Mac Roman table must define each byte tested, so this rejects both a missing line and a
    // "-" entry.
    ASSERT_GE(table[b], 0) << "byte " << b;
    const char16_t text[2] = {static_cast<char16_t>(table[b]), 0};
    char out[2] = {0, 0};
    EXPECT_EQ(MString(text).ExportASCII(out, 1, kMacintoshCharacterSet), 1) << "byte " << b;
    EXPECT_EQ(static_cast<unsigned char>(out[0]), b) << "byte " << b;
  }
}

TEST(MString, WindowsToMacintoshMapAgreesWithTheCodePages) {
  // The byte map follows the two code pages except where it substitutes a
  // look-alike: capital A with circumflex and tilde take the small letters'
  // codes, a few signs take a near one, and "_" stands for the characters
  // the map leaves out.
  const std::vector<int> mac = ReadCodePage("macroman.txt");
  // Each pair holds a Windows byte and the Macintosh byte expected for it. A byte belongs in at
  // most one of the two lists: the loop over the dropped ones runs second and would override a
  // substitute.
  const std::pair<int, int> substitutes[] = {{0xA4, 0xDB}, {0xAD, 0xD1}, {0xAF, 0xD1},
                                             {0xB0, 0xBC}, {0xB6, 0xB8}, {0xB7, 0xA5},
                                             {0xC2, 0x89}, {0xC3, 0x8B}, {0xA6, 0x7C}};
  const int dropped[] = {0xAA, 0xB2, 0xB3, 0xB8, 0xB9, 0xBA, 0xBC, 0xBD,
                         0xBE, 0xD0, 0xD7, 0xDD, 0xDE, 0xF0, 0xFD, 0xFE};
  for (int b = 0xA1; b < 256; ++b) {
    char mapped[1] = {static_cast<char>(b)};
    MString::DoMapWindowsCharactersToASCII(mapped, 1);
    // Plain char may be signed, so without this cast a code such as 0x89 would compare as a
    // negative number.
    const int m = static_cast<unsigned char>(mapped[0]);
    int expected = -1;
    for (const auto& [from, to] : substitutes) {
      if (from == b) expected = to;
    }
    for (int d : dropped) {
      if (d == b) expected = 0x5F;
    }
    // A byte in neither list is derived through Unicode: import it as Windows-1252, then export it
    // as Mac Roman. For example 0xE9 becomes U+00E9 and then 0x8E.
    if (expected < 0) {
      const char byte[2] = {static_cast<char>(b), 0};
      MString s;
      s.ImportASCII(byte, -1);
      char out[2] = {0, 0};
      ASSERT_EQ(s.ExportASCII(out, 1, kMacintoshCharacterSet), 1);
      expected = static_cast<unsigned char>(out[0]);
      // The export writes "?" for a character Mac Roman lacks. Looking the byte up again catches
      // that, because the table entry for "?" would differ from the character imported.
      EXPECT_EQ(mac[expected], s[0]) << "byte " << b;
    }
    EXPECT_EQ(m, expected) << "byte " << b;
  }
  // The array has no terminator, so the length is passed. 0x80 stays as it is, while 0x81, 0x9f
  // and 0xa0 turn into spaces.
  char low[5] = {'a', '\x80', '\x81', '\x9f', '\xa0'};
  MString::DoMapWindowsCharactersToASCII(low, 5);
  EXPECT_EQ(std::string(low, 5), std::string("a\x80   "));
}

TEST(MString, ExportUnicode) {
  char16_t buffer[6];
  std::fill(buffer, buffer + 6, u'#');
  // The result is not simply the text length. A text of two units is padded with zeros and reports
  // the full size 5; four or more units report 4, as the last place is kept for the terminator; an
  // empty text reports 0.
  EXPECT_EQ(MString(u"ab").ExportUnicode(buffer, 5), 5);
  EXPECT_EQ(std::u16string(buffer, 5), std::u16string(u"ab\0\0\0", 5));
  // This unit lies beyond the size passed in, so the padding must not reach it.
  EXPECT_EQ(buffer[5], u'#');
  EXPECT_EQ(MString(u"abcd").ExportUnicode(buffer, 5), 4);
  EXPECT_EQ(std::u16string(buffer, 5), std::u16string(u"abcd\0", 5));
  EXPECT_EQ(MString(u"abcdefg").ExportUnicode(buffer, 5), 4);
  EXPECT_EQ(std::u16string(buffer, 5), std::u16string(u"abcd\0", 5));
  EXPECT_EQ(MString().ExportUnicode(buffer, 5), 0);
  EXPECT_EQ(buffer[0], 0);
}

TEST(MString, Utf8Boundary) {
  const MString s(u"Gr\u00fc\u00dfe \u20ac \U0001F3AC");
  EXPECT_EQ(s.ToUtf8(),
            "Gr\xc3\xbc\xc3\x9f"
            "e \xe2\x82\xac \xf0\x9f\x8e\xac");
  EXPECT_EQ(MString::FromUtf8(s.ToUtf8()), s);
  // Malformed UTF-8 and lone surrogates become U+FFFD.
  EXPECT_EQ(MString::FromUtf8("a\xff"
                              "b\xc3"),
            u"a\ufffdb\ufffd");
  // The number of replacements depends on the error: these three bytes collapse into one U+FFFD,
  // while the two overlong bytes below give one each.
  EXPECT_EQ(MString::FromUtf8("\xed\xa0\x80"), u"\ufffd");    // an encoded surrogate
  EXPECT_EQ(MString::FromUtf8("\xc0\xaf"), u"\ufffd\ufffd");  // overlong
  // The "y" after the lone high surrogate must survive and not be consumed as the second half of a
  // pair.
  const char16_t lone[] = {u'x', 0xD800, u'y', 0};
  EXPECT_EQ(MString::ToUtf8(lone), "x\xef\xbf\xbdy");
  EXPECT_EQ(MString::ToUtf8(nullptr), "");
}

TEST(MString, ConversionsFromEightThreadsAtOnce) {
  // Each thread converts its own texts through every code page over and
  // over; shared conversion state would mix their results.
  auto work = [](int seed, bool* ok) {
    *ok = true;
    for (int round = 0; round < 2000 && *ok; ++round) {
      // The remainder is 0 to 62, so the letters run from U+00C0 to U+00FE, each a single byte in
      // Windows-1252. The factor 7 gives the threads different letters in the same round.
      const char16_t c = static_cast<char16_t>(0xC0 + (seed * 7 + round) % 0x3F);
      MString text;
      text.Format(u"%d:%s\u20ac%x", round, MString(std::u16string(seed + 1, c)), seed);
      char eight[128];
      const int n = text.ExportASCII(eight, 127, kWindowsCharacterSet);
      MString back;
      back.ImportASCII(eight, n);
      char mac[128];
      // Mac Roman lacks some of these letters, but a "?" is also one byte, so both exports must
      // have the same length.
      const bool macOk = text.ExportASCII(mac, 127, kMacintoshCharacterSet) == n;
      if (!(back == text) || !macOk || MString::FromUtf8(text.ToUtf8()) != text) *ok = false;
    }
  };
  constexpr int kThreads = 8;
  // Each thread writes only its own element, and the main thread reads them after joining, so no
  // lock is needed.
  bool ok[kThreads];
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t, &ok[t]);
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(ok[t]) << "thread " << t;
}

}  // namespace
