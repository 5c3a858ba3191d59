// The DVD-Video vocabularies that the editors, the data model, the file
// generator and the simulator show and store: languages (UDvdLanguage, as
// two-letter symbols with English names), countries of the parental
// management (UDvdCountry), the names of the eight parental levels per
// country (UDvdParental), and the character rule of disc volume names
// (IsDChar, ModifyForVolumeName).
//
// The tables are constant data; every text returned points into them.
// Look-ups compare exactly (case matters) and give null (or -1) when nothing
// matches; a null text argument matches nothing.
#pragma once

class MString;

// One language: a two-letter lower-case symbol and its English name.
struct dvd_lang_t {
  char16_t symbol[3];
  char16_t name[32];
};

// One country: a two-letter upper-case symbol and its name.
struct dvd_country_t {
  char16_t symbol[3];
  char16_t name[64];
};

// One country's parental level names; levelNames[k] names DVD parental
// level k + 1, and an empty name marks a level without a name there.
struct dvd_parental_t {
  char16_t countryName[32];
  char16_t countrySymbol[8];
  char16_t levelNames[8][32];
};

class UDvdLanguage {
 public:
  // 137 rows; row 0 ("zz", "Not Specified") stands for no language.
  static int GetLanguageCount();
  static const dvd_lang_t* GetLanguageTable();
  static const char16_t* GetLanguageName(const char16_t* symbol);
  static const char16_t* GetLanguageSymbol(const char16_t* name);
  static const char16_t* GetLanguageName(int index);
  static const char16_t* GetLanguageSymbol(int index);
  static int GetLanguageIndex(const char16_t* name);
  static bool IsNotSpecified(const char16_t* name);
};

class UDvdCountry {
 public:
  static int GetCountryCount();
  static const dvd_country_t* GetCountryTable();
  // Besides the rows, the symbol "00" stands for "None" (no country).
  static const char16_t* GetCountryName(const char16_t* symbol);
  static const char16_t* GetCountrySymbol(const char16_t* name);
};

class UDvdParental {
 public:
  static int GetCountryCount();
  static const dvd_parental_t* GetParentalTable();
  static const char16_t* GetCountryName(int index);
  // Entry k names level k + 1: null for an entry outside 0-7 or an unknown
  // country, "reserved" for a level without a name, else the name.
  static const char16_t* GetLevelName(const char16_t* countryName, int entry);
  static bool IsReservedLevel(const char16_t* countryName, int entry);
};

// "A"-"Z", "0"-"9" and "_".
bool IsDChar(char16_t c);
// In place: a-z become upper case, every other character that IsDChar
// refuses becomes "_", and the text is cut after 32 characters.
void ModifyForVolumeName(char16_t* text);
void ModifyForVolumeName(MString& text);
