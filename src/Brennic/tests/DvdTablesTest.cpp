// Tests of the language, country and parental tables and of the volume-name
// rule.
#include <gtest/gtest.h>

#include <string>

#include "DvdTables.h"
#include "MString.h"

namespace {

// Null shows as "(null)" so a missing row and an empty text differ.
std::u16string Text(const char16_t* t) { return t ? std::u16string(t) : u"(null)"; }

// Rows count from 0 to 136, and a look-up matches name or symbol with its exact case. A miss gives
// null from the text look-ups and -1 from the index look-up, which can't be mistaken for a row.
TEST(DvdLanguage, LookUps) {
  EXPECT_EQ(137, UDvdLanguage::GetLanguageCount());
  EXPECT_EQ(u"English", Text(UDvdLanguage::GetLanguageName(u"en")));
  EXPECT_EQ(u"en", Text(UDvdLanguage::GetLanguageSymbol(u"English")));
  EXPECT_EQ(29, UDvdLanguage::GetLanguageIndex(u"English"));
  EXPECT_EQ(u"(null)", Text(UDvdLanguage::GetLanguageName(u"EN")));
  EXPECT_EQ(u"(null)", Text(UDvdLanguage::GetLanguageSymbol(u"english")));
  EXPECT_EQ(-1, UDvdLanguage::GetLanguageIndex(u"Klingon"));
  EXPECT_EQ(u"(null)", Text(UDvdLanguage::GetLanguageName(static_cast<const char16_t*>(nullptr))));

  // The literal 0 is an int and so takes the index overload: this reads row 0, not a null symbol.
  EXPECT_EQ(u"Not Specified", Text(UDvdLanguage::GetLanguageName(0)));
  EXPECT_EQ(u"zz", Text(UDvdLanguage::GetLanguageSymbol(0)));
  // With 137 rows the last index is 136; 137 and -1 lie just outside the table at either end and
  // must give null rather than read past it.
  EXPECT_EQ(u"Zulu", Text(UDvdLanguage::GetLanguageName(136)));
  EXPECT_EQ(u"(null)", Text(UDvdLanguage::GetLanguageName(137)));
  EXPECT_EQ(u"(null)", Text(UDvdLanguage::GetLanguageSymbol(-1)));
  EXPECT_TRUE(UDvdLanguage::IsNotSpecified(u"Not Specified"));
  EXPECT_FALSE(UDvdLanguage::IsNotSpecified(u"not specified"));
  EXPECT_FALSE(UDvdLanguage::IsNotSpecified(nullptr));
  // Names kept as the stored data has them.
  EXPECT_EQ(u"Ameharic", Text(UDvdLanguage::GetLanguageName(u"am")));
  EXPECT_EQ(u"Bengali;Bangla", Text(UDvdLanguage::GetLanguageName(u"bn")));
}

// Sends each row through both look-ups. Two rows with the same name could not both get their own
// index back, so this also proves the names unique. As each symbol must lead to its own row's
// name, the symbols are then unique too.
TEST(DvdLanguage, EveryRowIsATwoLetterSymbolFoundByBothLookUps) {
  const dvd_lang_t* table = UDvdLanguage::GetLanguageTable();
  for (int n = 0; n < UDvdLanguage::GetLanguageCount(); ++n) {
    const dvd_lang_t& row = table[n];
    EXPECT_EQ(2u, std::u16string(row.symbol).size()) << n;
    EXPECT_EQ(n, UDvdLanguage::GetLanguageIndex(row.name)) << n;
    EXPECT_EQ(std::u16string(row.name), Text(UDvdLanguage::GetLanguageName(row.symbol))) << n;
  }
}

TEST(DvdCountry, LookUps) {
  EXPECT_EQ(18, UDvdCountry::GetCountryCount());
  EXPECT_EQ(u"AU", Text(UDvdCountry::GetCountryTable()[0].symbol));
  EXPECT_EQ(u"United States", Text(UDvdCountry::GetCountryTable()[17].name));
  // Symbol 00 is a row of its own with the name None, so a choice of no country differs from a
  // failed look-up, which gives null.
  EXPECT_EQ(u"None", Text(UDvdCountry::GetCountryName(u"00")));
  EXPECT_EQ(u"00", Text(UDvdCountry::GetCountrySymbol(u"None")));
  EXPECT_EQ(u"JP", Text(UDvdCountry::GetCountrySymbol(u"Japan")));
  EXPECT_EQ(u"Netherlands", Text(UDvdCountry::GetCountryName(u"NL")));
  EXPECT_EQ(u"(null)", Text(UDvdCountry::GetCountrySymbol(u"Germany")));
  EXPECT_EQ(u"(null)", Text(UDvdCountry::GetCountryName(u"jp")));
  EXPECT_EQ(u"(null)", Text(UDvdCountry::GetCountryName(nullptr)));
}

TEST(DvdParental, LevelNames) {
  EXPECT_EQ(1, UDvdParental::GetCountryCount());
  EXPECT_EQ(u"United States", Text(UDvdParental::GetCountryName(0)));
  EXPECT_EQ(u"(null)", Text(UDvdParental::GetCountryName(1)));
  EXPECT_EQ(u"(null)", Text(UDvdParental::GetCountryName(-1)));
  const char16_t* us = u"United States";
  // Indexed by the level from 0: level 0 is G and level 6 is NC-17. Levels 1, 4 and 7 carry the
  // text "reserved" instead of null.
  const char16_t* expected[8] = {u"G", u"reserved", u"PG", u"PG13", u"reserved", u"R", u"NC-17", u"reserved"};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(std::u16string(expected[k]), Text(UDvdParental::GetLevelName(us, k))) << k;
    // The reserved test must agree with the name table at each level, so a change to one has to be
    // made in the other.
    EXPECT_EQ(std::u16string(expected[k]) == u"reserved", UDvdParental::IsReservedLevel(us, k)) << k;
  }
  EXPECT_EQ(u"(null)", Text(UDvdParental::GetLevelName(us, 8)));
  EXPECT_EQ(u"(null)", Text(UDvdParental::GetLevelName(us, -1)));
  EXPECT_EQ(u"(null)", Text(UDvdParental::GetLevelName(u"Canada", 0)));
  // Where there is no name at all, for an unlisted country or a level outside 0 to 7, the level
  // counts as reserved.
  EXPECT_TRUE(UDvdParental::IsReservedLevel(u"Canada", 0));
  EXPECT_TRUE(UDvdParental::IsReservedLevel(us, 8));
  EXPECT_TRUE(UDvdParental::IsReservedLevel(us, -1));
}

TEST(VolumeName, DCharacters) {
  for (char16_t c : std::u16string(u"AZ09_")) EXPECT_TRUE(IsDChar(c)) << int{c};
  // These sit at the edges of the allowed ranges: @ is just before A, [ just after Z, and ` just
  // after the underscore. The last one is a letter outside ASCII.
  for (char16_t c : std::u16string(u"az-. @[`\u00C4")) EXPECT_FALSE(IsDChar(c)) << int{c};
  EXPECT_FALSE(IsDChar(0));
}

// Runs each text through the raw buffer overload and the MString overload, which must agree.
// Letters become capitals and other characters one underscore each. The fourth input has 40
// characters and is cut to 32: 26 letters and the digits 0 to 5. The fifth has exactly 32 and
// stays uncut.
TEST(VolumeName, Cases) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  const Case cases[] = {
      {u"my disc-1", u"MY_DISC_1"},
      {u"", u""},
      {u"Ärger.Über", u"_RGER__BER"},
      {u"abcdefghijklmnopqrstuvwxyz0123456789ABCD", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
      {u"exactly_thirty_two_characters_32", u"EXACTLY_THIRTY_TWO_CHARACTERS_32"},
  };
  for (const Case& c : cases) {
    std::u16string buffer(c.in);
    ModifyForVolumeName(buffer.data());
    // The function writes in place and can't change the size of the string, so the result is read
    // up to its terminator.
    EXPECT_EQ(std::u16string(c.out), std::u16string(buffer.c_str())) << MString(c.in).ToUtf8();

    MString text(c.in);
    ModifyForVolumeName(text);
    EXPECT_EQ(std::u16string(c.out), std::u16string(text.view())) << MString(c.in).ToUtf8();
    // The stored length must follow the cut: 32, not 40, for the fourth input.
    EXPECT_EQ(static_cast<int>(std::u16string(c.out).size()), text.GetLength());
  }
  ModifyForVolumeName(static_cast<char16_t*>(nullptr));  // nothing to do
}

}  // namespace
