// The settings file reads back what it wrote: stray CRs at line ends and
// repeated byte-order marks, and a property over random files: whatever
// loads, saved and loaded again, gives the same keys and values, and a
// second save gives the same bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "IniFile.h"

namespace {

const std::u16string kSections[] = {u"s", u"S", u"t", u"caf\u00e9", u"x y"};
const std::u16string kKeys[] = {u"k", u"K", u"v", u"a b", u"\u00e9"};

std::u16string ValueOf(const CIniFile& file, const std::u16string& section, const std::u16string& key) {
  MString value;
  if (!file.Find(section.c_str(), key.c_str(), value)) return u"<none>";
  return std::u16string(value.c_str());
}

// Every value the names of the generator can reach.
std::vector<std::u16string> Values(const CIniFile& file) {
  std::vector<std::u16string> values;
  for (const std::u16string& section : kSections)
    for (const std::u16string& key : kKeys) values.push_back(ValueOf(file, section, key));
  return values;
}

TEST(IniFile, StrayCarriageReturnsAreNotPartOfValuesAndSurviveSaving) {
  struct Case {
    std::string bytes;
    const char16_t* value;
  };
  const Case cases[] = {
      {"[s]\r\nk=v\r\r\n", u"v"}, {"[s]\nk=v\r\r\r\n", u"v"}, {"[s]\r\r\nk=\"v\"\r\r\n", u"v"},
      {"[s]\nk=a\rb\n", u"a\rb"}, {"[s]\nk=v\r", u"v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    CIniFile file;
    file.Parse(c.bytes);
    EXPECT_EQ(ValueOf(file, u"s", u"k"), c.value);
    std::string saved = file.Format();
    for (int round = 0; round < 3; ++round) {
      CIniFile again;
      again.Parse(saved);
      EXPECT_EQ(ValueOf(again, u"s", u"k"), c.value);
      EXPECT_EQ(again.Format(), saved);
    }
  }
}

TEST(IniFile, RepeatedByteOrderMarksKeepTheFirstSection) {
  for (int marks = 0; marks <= 3; ++marks) {
    SCOPED_TRACE(marks);
    std::string bytes;
    for (int i = 0; i < marks; ++i) bytes += "\xEF\xBB\xBF";
    bytes += "[s]\nk=1\n[t]\nk=2\n";
    CIniFile file;
    file.Parse(bytes);
    EXPECT_EQ(ValueOf(file, u"s", u"k"), u"1");
    EXPECT_EQ(ValueOf(file, u"t", u"k"), u"2");
    CIniFile again;
    again.Parse(file.Format());
    EXPECT_EQ(ValueOf(again, u"s", u"k"), u"1");
    EXPECT_EQ(again.Format(), file.Format());
  }
}

// Random files made of the pieces a settings file has, with every line end
// (LF, CR LF, CR CR LF, a lone CR, none), leading marks, blanks, quotes,
// comments and bytes that are not UTF-8.
std::string RandomFile(std::mt19937& random) {
  auto pick = [&](size_t n) { return size_t(random() % n); };
  auto utf8 = [](const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
      if (c < 0x80)
        out += char(c);
      else {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
      }
    }
    return out;
  };
  const char* ends[] = {"\n", "\r\n", "\r\r\n", "\r", "", "\r\r"};
  const char* blanks[] = {"", " ", "\t", "\r", " \r"};
  const char* values[] = {"v", "\"q\"", "\" spaced \"", "", "a=b", "\xE9", "\"", "x\ry", "\xEF\xBB\xBF"};
  std::string bytes;
  for (size_t i = pick(3); i > 0; --i) bytes += "\xEF\xBB\xBF";
  for (size_t lines = pick(12); lines > 0; --lines) {
    std::string blank = blanks[pick(5)];
    switch (pick(6)) {
      case 0:
        bytes += blank + "[" + utf8(kSections[pick(5)]) + "]" + blanks[pick(5)];
        break;
      case 1:
      case 2:
        bytes += blank + utf8(kKeys[pick(5)]) + blanks[pick(5)] + "=" + blanks[pick(5)] + values[pick(9)] +
                 blanks[pick(5)];
        break;
      case 3:
        bytes += blank + (pick(2) ? ";" : "#") + std::string("c=1");
        break;
      case 4:
        bytes += blank;
        break;
      default:
        for (size_t n = pick(6); n > 0; --n) bytes += char("[]=\"\r ;k\xEF\xBB\xBF\x80"[pick(13)]);
        break;
    }
    bytes += ends[pick(6)];
  }
  return bytes;
}

TEST(IniFile, LoadThenSaveOfAnyFileKeepsItsKeysAndValues) {
  std::mt19937 random(20261214);
  for (int round = 0; round < 5000; ++round) {
    const std::string bytes = RandomFile(random);
    CIniFile loaded;
    loaded.Parse(bytes);
    const std::string saved = loaded.Format();
    CIniFile reloaded;
    reloaded.Parse(saved);
    ASSERT_EQ(Values(reloaded), Values(loaded)) << testing::PrintToString(bytes);
    ASSERT_EQ(reloaded.Format(), saved) << testing::PrintToString(bytes);
  }
}

}  // namespace
