// The constant tables of DvdTables.h and the volume-name rule.
#include "DvdTables.h"

#include "MString.h"

namespace {

// Exact comparison of two terminated texts; a null text equals nothing.
bool SameText(const char16_t* a, const char16_t* b) {
  // Two null texts do not match either, so a lookup with a null key finds no row.
  if (!a || !b) return false;
  while (*a && *a == *b) ++a, ++b;
  // The loop stops at the first difference or at the end of a; the texts are equal only if both
  // stand at their terminator. "PG" against "PG13" compares 0 with '1' and fails. Case counts:
  // "EN" is not "en".
  return *a == *b;
}

// The row order matters: GetLanguageIndex hands out positions, and IsNotSpecified relies on row 0.
// Names are lookup keys as well as display text, so editing a spelling changes which texts are
// found. Hebrew, Indonesian and Yiddish stand under the older ISO 639 codes iw, in and ji; a
// lookup by he, id or yi finds nothing.
constexpr dvd_lang_t kLanguages[] = {
    {u"zz", u"Not Specified"},  {u"ab", u"Abkhazian"},
    {u"aa", u"Afar"},           {u"af", u"Afrikaans"},
    {u"sq", u"Albanian"},       {u"am", u"Ameharic"},
    {u"ar", u"Arabic"},         {u"hy", u"Armenian"},
    {u"as", u"Assamese"},       {u"ay", u"Aymara"},
    {u"az", u"Azerbaijani"},    {u"ba", u"Bashkir"},
    {u"eu", u"Basque"},         {u"bn", u"Bengali;Bangla"},
    {u"dz", u"Bhutani"},        {u"bh", u"Bihari"},
    {u"bi", u"Bislama"},        {u"br", u"Breton"},
    {u"bg", u"Bulgarian"},      {u"my", u"Burmese"},
    {u"be", u"Byelorussian"},   {u"km", u"Cambodian"},
    {u"ca", u"Catalan"},        {u"zh", u"Chinese"},
    {u"co", u"Corsican"},       {u"hr", u"Croatian"},
    {u"cs", u"Czech"},          {u"da", u"Danish"},
    {u"nl", u"Dutch"},          {u"en", u"English"},
    {u"eo", u"Esperanto"},      {u"et", u"Estonian"},
    {u"fo", u"Faroese"},        {u"fj", u"Fiji"},
    {u"fi", u"Finnish"},        {u"fr", u"French"},
    {u"fy", u"Frisian"},        {u"gl", u"Galician"},
    {u"ka", u"Georgian"},       {u"de", u"German"},
    {u"el", u"Greek"},          {u"kl", u"Greenlandic"},
    {u"gn", u"Guarani"},        {u"gu", u"Gujarati"},
    {u"ha", u"Hausa"},          {u"iw", u"Hebrew"},
    {u"hi", u"Hindi"},          {u"hu", u"Hungarian"},
    {u"is", u"Icelandic"},      {u"in", u"Indonesian"},
    {u"ia", u"Interlingua"},    {u"ie", u"Interlingue"},
    {u"ik", u"Inupiak"},        {u"ga", u"Irish"},
    {u"it", u"Italian"},        {u"ja", u"Japanese"},
    {u"jw", u"Javanese"},       {u"kn", u"Kannada"},
    {u"ks", u"Kashmiri"},       {u"kk", u"Kazakh"},
    {u"rw", u"Kinyarwanda"},    {u"ky", u"Kirghiz"},
    {u"rn", u"Kirundi"},        {u"ko", u"Korean"},
    {u"ku", u"Kurdish"},        {u"lo", u"Laothian"},
    {u"la", u"Latin"},          {u"lv", u"Latvian,Lettish"},
    {u"ln", u"Lingala"},        {u"lt", u"Lithuanian"},
    {u"mk", u"Macedonian"},     {u"mg", u"Malagasy"},
    {u"ms", u"Malay"},          {u"ml", u"Malayalam"},
    {u"mt", u"Maltese"},        {u"mi", u"Maori"},
    {u"mr", u"Marathi"},        {u"mo", u"Moldavian"},
    {u"mn", u"Mongolian"},      {u"na", u"Nauru"},
    {u"ne", u"Nepali"},         {u"no", u"Norwegian"},
    {u"oc", u"Occitan"},        {u"or", u"Oriya"},
    {u"om", u"(Afan)Oromo"},    {u"pa", u"Panjabi"},
    {u"ps", u"Pashto,Pushto"},  {u"fa", u"Persian"},
    {u"pl", u"Polish"},         {u"pt", u"Portuguese"},
    {u"qu", u"Quechua"},        {u"rm", u"Rhaeto-Romance"},
    {u"ro", u"Romanian"},       {u"ru", u"Russian"},
    {u"sm", u"Samoan"},         {u"sg", u"Sangho"},
    {u"sa", u"Sanskrit"},       {u"gd", u"Scots Gaelic"},
    {u"sh", u"Sebro-Croatian"}, {u"st", u"Sesotho"},
    {u"sr", u"Serbian"},        {u"tn", u"Setwana"},
    {u"sn", u"Shona"},          {u"sd", u"Sindhi"},
    {u"si", u"Singhalese"},     {u"ss", u"Siswati"},
    {u"sk", u"Slovak"},         {u"sl", u"Slovenian"},
    {u"so", u"Somali"},         {u"es", u"Spanish"},
    {u"su", u"Sundanese"},      {u"sw", u"Swahili"},
    {u"sv", u"Swedish"},        {u"tl", u"Tagalog"},
    {u"tg", u"Tajik"},          {u"tt", u"Tatar"},
    {u"ta", u"Tamil"},          {u"te", u"Telugu"},
    {u"th", u"Thai"},           {u"bo", u"Tibetan"},
    {u"ti", u"Tigrinya"},       {u"to", u"Tonga"},
    {u"ts", u"Tsonga"},         {u"tr", u"Turkish"},
    {u"tk", u"Turkmen"},        {u"tw", u"Twi"},
    {u"uk", u"Ukranian"},       {u"ur", u"Urdu"},
    {u"uz", u"Uzbek"},          {u"vi", u"Vietnamese"},
    {u"vo", u"Volapuk"},        {u"cy", u"Welsh"},
    {u"wo", u"Wolof"},          {u"ji", u"Yiddish"},
    {u"yo", u"Yoruba"},         {u"xh", u"Xhosa"},
    {u"zu", u"Zulu"},
};
constexpr int kLanguageCount = sizeof kLanguages / sizeof kLanguages[0];
// Stops the build when a row is added or lost without this number being changed too.
static_assert(kLanguageCount == 137);

// The choice of no country is not a row here; the two country lookups handle it separately, and
// neither the table nor its count includes it.
constexpr dvd_country_t kCountries[] = {
    {u"AU", u"Australia"},   {u"BE", u"Belgium"},       {u"CA", u"Canada"},    {u"CN", u"China"},
    {u"DK", u"Denmark"},     {u"FR", u"France"},        {u"IN", u"India"},     {u"IL", u"Israel"},
    {u"IT", u"Italy"},       {u"JP", u"Japan"},         {u"KR", u"Korea"},     {u"MY", u"Malaysia"},
    {u"NL", u"Netherlands"}, {u"SE", u"Sweden"},        {u"SG", u"Singapore"}, {u"ES", u"Spain"},
    {u"TW", u"Taiwan"},      {u"US", u"United States"},
};
constexpr int kCountryCount = sizeof kCountries / sizeof kCountries[0];
constexpr char16_t kNoCountrySymbol[] = u"00";
constexpr char16_t kNoCountryName[] = u"None";

// An empty level name marks a reserved entry, here 1, 4 and 7 counted from 0. The empty texts must
// stay, as they keep the later names at their positions: "R" is entry 5.
constexpr dvd_parental_t kParental[] = {
    {u"United States", u"US", {u"G", u"", u"PG", u"PG13", u"", u"R", u"NC-17", u""}},
};
constexpr int kParentalCount = sizeof kParental / sizeof kParental[0];
constexpr char16_t kReservedLevel[] = u"reserved";
// Bounds the entry before levelNames is indexed, so it must agree with the length of that array.
constexpr int kLevels = 8;

// Matches the full country name, not the symbol: "United States" finds the row, "US" gives null.
const dvd_parental_t* ParentalRow(const char16_t* countryName) {
  for (const dvd_parental_t& row : kParental)
    if (SameText(row.countryName, countryName)) return &row;
  return nullptr;
}

// ISO 9660 gives the volume identifier 32 characters.
constexpr int kVolumeNameLength = 32;

}  // namespace

// UDvdLanguage

int UDvdLanguage::GetLanguageCount() { return kLanguageCount; }
// The table has no closing row, so a caller walking it must stop after GetLanguageCount rows.
const dvd_lang_t* UDvdLanguage::GetLanguageTable() { return kLanguages; }

// Gives null for an unknown or null symbol. The text returned belongs to the constant table and
// must not be freed.
const char16_t* UDvdLanguage::GetLanguageName(const char16_t* symbol) {
  for (const dvd_lang_t& row : kLanguages)
    if (SameText(row.symbol, symbol)) return row.name;
  return nullptr;
}

const char16_t* UDvdLanguage::GetLanguageSymbol(const char16_t* name) {
  const int index = GetLanguageIndex(name);
  // The index is -1 for an unknown name and has to be tested before it is used on the table.
  return index < 0 ? nullptr : kLanguages[index].symbol;
}

const char16_t* UDvdLanguage::GetLanguageName(int index) {
  return index >= 0 && index < kLanguageCount ? kLanguages[index].name : nullptr;
}

const char16_t* UDvdLanguage::GetLanguageSymbol(int index) {
  return index >= 0 && index < kLanguageCount ? kLanguages[index].symbol : nullptr;
}

int UDvdLanguage::GetLanguageIndex(const char16_t* name) {
  for (int index = 0; index < kLanguageCount; ++index)
    if (SameText(kLanguages[index].name, name)) return index;
  return -1;
}

// True for the exact text of row 0 only. An unknown or null name gives false, so this does not
// replace a test for a failed lookup.
bool UDvdLanguage::IsNotSpecified(const char16_t* name) { return SameText(kLanguages[0].name, name); }

// UDvdCountry

int UDvdCountry::GetCountryCount() { return kCountryCount; }
const dvd_country_t* UDvdCountry::GetCountryTable() { return kCountries; }

const char16_t* UDvdCountry::GetCountryName(const char16_t* symbol) {
  // Answered before the table is searched, since no row has the symbol "00".
  if (SameText(kNoCountrySymbol, symbol)) return kNoCountryName;
  for (const dvd_country_t& row : kCountries)
    if (SameText(row.symbol, symbol)) return row.name;
  return nullptr;
}

const char16_t* UDvdCountry::GetCountrySymbol(const char16_t* name) {
  // The reverse of GetCountryName: "None" gives "00", so the choice of no country survives a round
  // trip through both lookups.
  if (SameText(kNoCountryName, name)) return kNoCountrySymbol;
  for (const dvd_country_t& row : kCountries)
    if (SameText(row.name, name)) return row.symbol;
  return nullptr;
}

// UDvdParental

int UDvdParental::GetCountryCount() { return kParentalCount; }
const dvd_parental_t* UDvdParental::GetParentalTable() { return kParental; }

const char16_t* UDvdParental::GetCountryName(int index) {
  return index >= 0 && index < kParentalCount ? kParental[index].countryName : nullptr;
}

// Tells an invalid request from a reserved level. For "United States", entry 3 gives "PG13", entry
// 1 gives "reserved", and entry 8 gives null, as it does for an unknown country.
const char16_t* UDvdParental::GetLevelName(const char16_t* countryName, int entry) {
  const dvd_parental_t* row = ParentalRow(countryName);
  if (!row || entry < 0 || entry >= kLevels) return nullptr;
  const char16_t* name = row->levelNames[entry];
  return name[0] == 0 ? kReservedLevel : name;
}

bool UDvdParental::IsReservedLevel(const char16_t* countryName, int entry) {
  const dvd_parental_t* row = ParentalRow(countryName);
  // Also true for an unknown country or an entry outside 0 to 7, where GetLevelName gives null and
  // not "reserved". The earlier tests must come first, because they guard the access to the row.
  return !row || entry < 0 || entry >= kLevels || row->levelNames[entry][0] == 0;
}

// Volume names

bool IsDChar(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'; }

// Works in place and never lengthens the text: "My Disc-1" becomes "MY_DISC_1".
void ModifyForVolumeName(char16_t* text) {
  if (!text) return;
  for (int k = 0; text[k] != 0; ++k) {
    // Reached only when a 33rd character exists, so the terminator is written inside the text. A
    // name of exactly 32 characters ends the loop before this and is not cut.
    if (k == kVolumeNameLength) {
      text[k] = 0;
      break;
    }
    char16_t& c = text[k];
    // Must come before the IsDChar test, which would turn lower-case letters into underscores.
    // Only a to z are raised; an accented letter becomes an underscore, and a character stored as
    // a surrogate pair becomes two.
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if (!IsDChar(c)) c = u'_';
  }
}

void ModifyForVolumeName(MString& text) {
  if (text.IsEmpty()) return;
  // The cast selects the pointer overload; passing text itself would call this function again
  // without end.
  ModifyForVolumeName(static_cast<char16_t*>(text));
}
