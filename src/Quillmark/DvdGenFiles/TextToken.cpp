// The text data file's tokenizer and keyword table (see TextToken.h).
#include "TextToken.h"

#include "GenFormat.h"

namespace {

// Splits a line of the text data file into keyword, operator and value, and looks keywords up in a
// fixed table that gives each a class and a code. A C_ByteToken keeps one line, set with SetBuf;
// its getters each parse that line again from the start, as far as they need, so they can be
// called in any order. The TextToken functions pass these calls on as plain status results. The
// keyword tests work on a word already cut out, while the line tests run a tokenizer of their own
// over a whole line.
constexpr int kNoCode = -10;

// The vendor rows "Vendor_unique_Provider_defined_E0" … "_EF".
#define QM_VENDOR_ROW(x) \
  { "Vendor_unique_Provider_defined_E" #x, 5, 0xE##x }

// A word in the file must have its row's spelling, apart from case. Structure items (class 4) use
// codes 0x01 to 0x20 and application items (class 5) 0x30 to 0xF0, so the code ranges do not
// overlap. The vendor macro builds name and code from one digit: QM_VENDOR_ROW(A) gives the name
// ending in "_EA" and the code 0xEA.
const STextKeyword kKeywords[] = {
    {"TextID", 1, kNoCode},
    {"Lang", 2, kNoCode},
    {"CHRS", 3, kNoCode},
    {"Volume", 4, 0x01},
    {"Title", 4, 0x02},
    {"ParentalID", 4, 0x03},
    {"Part_of_Title", 4, 0x04},
    {"Cell", 4, 0x05},
    {"Audio_stream", 4, 0x10},
    {"Sub-picture_stream", 4, 0x11},
    {"Angle", 4, 0x12},
    {"Audio_channel", 4, 0x20},
    {"General_name", 5, 0x30},
    {"General_comments", 5, 0x31},
    {"Title_name_series", 5, 0x38},
    {"Title_name_movie", 5, 0x39},
    {"Title_name_video", 5, 0x3A},
    {"Title_name_music_album", 5, 0x3B},
    {"Title_name_song", 5, 0x3C},
    {"Title_name_others", 5, 0x3F},
    {"Title_name_sub_series", 5, 0x40},
    {"Title_name_sub_movie", 5, 0x41},
    {"Title_name_sub_video", 5, 0x42},
    {"Title_name_sub_music_album", 5, 0x43},
    {"Title_name_sub_song", 5, 0x44},
    {"Title_name_sub_others", 5, 0x47},
    {"Title_name_original_series", 5, 0x48},
    {"Title_name_original_movie", 5, 0x49},
    {"Title_name_original_video", 5, 0x4A},
    {"Title_name_original_music_album", 5, 0x4B},
    {"Title_name_original_song", 5, 0x4C},
    {"Title_name_original_others", 5, 0x4F},
    {"Other_name_scene", 5, 0x50},
    {"Other_name_cut", 5, 0x51},
    {"Other_name_take", 5, 0x52},
    {"Other_name_label", 5, 0x53},
    {"Language_language", 5, 0x58},
    {"Language_original_language", 5, 0x59},
    {"Work_picture_size", 5, 0x5C},
    {"Work_picture_color", 5, 0x5D},
    {"Work_picture_feature", 5, 0x5E},
    {"Work_audio_feature", 5, 0x5F},
    {"Work_other_feature", 5, 0x60},
    {"Work_shooting_location", 5, 0x61},
    {"Work_country_of_production", 5, 0x62},
    {"Work_production_company", 5, 0x63},
    {"Work_production_studio", 5, 0x64},
    {"Work_awarded_prize", 5, 0x65},
    {"Work_original_writing", 5, 0x66},
    {"Work_suggested_age", 5, 0x67},
    {"Character_leading_actor", 5, 0x6C},
    {"Character_leading_actress", 5, 0x6D},
    {"Character_supporting_actor", 5, 0x6E},
    {"Character_supporting_actress", 5, 0x6F},
    {"Character_other_actor_actress", 5, 0x70},
    {"Character_producer", 5, 0x71},
    {"Character_director", 5, 0x72},
    {"Character_scenario_writer", 5, 0x73},
    {"Character_original_writer", 5, 0x74},
    {"Character_camera_man", 5, 0x75},
    {"Character_special_effect_director", 5, 0x76},
    {"Character_voice_act_leading_actor", 5, 0x77},
    {"Character_voice_act_leading_actress", 5, 0x78},
    {"Character_voice_act_support_actor", 5, 0x79},
    {"Character_voice_act_support_actress", 5, 0x7A},
    {"Character_leading_musician", 5, 0x7C},
    {"Character_musician", 5, 0x7D},
    {"Character_vocalist", 5, 0x7E},
    {"Character_conductor", 5, 0x7F},
    {"Character_orchestra", 5, 0x80},
    {"Character_song_writer", 5, 0x81},
    {"Character_music_composer", 5, 0x82},
    {"Character_music_arranger", 5, 0x83},
    {"Character_music_producer", 5, 0x84},
    {"Character_master_of_ceremonies", 5, 0x85},
    {"Character_vocal_trainer", 5, 0x86},
    {"Character_picture_creator", 5, 0x88},
    {"Character_animator", 5, 0x89},
    {"Character_charactor_designer", 5, 0x8A},
    {"Character_mechanism_designer", 5, 0x8B},
    {"Character_leading_artist", 5, 0x8C},
    {"Character_artist", 5, 0x8D},
    {"Data_Production", 5, 0x90},
    {"Data_award", 5, 0x91},
    {"Data_historical_background", 5, 0x92},
    {"Karaoke_male_melody_org_vocal", 5, 0x94},
    {"Karaoke_male_harmony_org_vocal", 5, 0x95},
    {"Karaoke_other_male_org_vocal", 5, 0x96},
    {"Karaoke_female_melody_org_vocal", 5, 0x97},
    {"Karaoke_female_harmony_org_vocal", 5, 0x98},
    {"Karaoke_other_female_org_vocal", 5, 0x99},
    {"Category_general", 5, 0x9C},
    {"Category_video", 5, 0x9D},
    {"Category_music_karaoke", 5, 0x9E},
    {"Category_sub", 5, 0x9F},
    {"Lyrics_lyrics", 5, 0xA0},
    {"Lyrics_beginning", 5, 0xA1},
    {"Lyrics_famous", 5, 0xA2},
    {"Document_liner_notes", 5, 0xA4},
    {"Document_scenario", 5, 0xA5},
    {"Others_others", 5, 0xA8},
    {"Admin_product_number", 5, 0xB0},
    {"Admin_POS_Code", 5, 0xB1},
    {"Admin_ISRC", 5, 0xB2},
    {"Admin_copyright", 5, 0xB3},
    {"Admin_supplier", 5, 0xB4},
    {"Admin_others", 5, 0xB5},
    {"Add_admin_release_data", 5, 0xB8},
    {"Add_admin_rental_ban_info", 5, 0xB9},
    {"Add_admin_resale_ban_info", 5, 0xBA},
    {"Add_admin_printing_company", 5, 0xBB},
    {"Add_admin_original_products_number", 5, 0xBC},
    {"Add_admin_original_release_data", 5, 0xBD},
    {"Add_admin_original_supplier", 5, 0xBE},
    {"Add_admin_original_copyright", 5, 0xBF},
    {"Add_admin_recording_info", 5, 0xC4},
    {"Add_admin_premastering_info", 5, 0xC5},
    {"Add_admin_encoring_info", 5, 0xC6},
    {"Add_admin_authoring_info", 5, 0xC7},
    {"Add_admin_master_tape_info", 5, 0xC8},
    {"Add_admin_other_info", 5, 0xC9},
    QM_VENDOR_ROW(0),
    QM_VENDOR_ROW(1),
    QM_VENDOR_ROW(2),
    QM_VENDOR_ROW(3),
    QM_VENDOR_ROW(4),
    QM_VENDOR_ROW(5),
    QM_VENDOR_ROW(6),
    QM_VENDOR_ROW(7),
    QM_VENDOR_ROW(8),
    QM_VENDOR_ROW(9),
    QM_VENDOR_ROW(A),
    QM_VENDOR_ROW(B),
    QM_VENDOR_ROW(C),
    QM_VENDOR_ROW(D),
    QM_VENDOR_ROW(E),
    QM_VENDOR_ROW(F),
    {"Extension_sorting", 5, 0xF0},
};

#undef QM_VENDOR_ROW

// Scans the rows from the top and returns the first match. The pointer leads into the static
// table, so it stays valid and must not be freed; an unknown or empty keyword gives nullptr.
const STextKeyword* FindKeyword(const std::string& keyword) {
  for (const STextKeyword& row : kKeywords) {
    if (TextSameKeyword(keyword, row.keyword)) return &row;
  }
  return nullptr;
}

// Folds only the letters A to Z, independent of the locale; other bytes, such as those of
// multi-byte text, compare unchanged.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The class of an 8-bit line's keyword (0 when it has none).
int LineClass(const char* line) {
  // A new tokenizer has the delimiter "=", whatever a caller has set on its own. A null line fails
  // in SetBuf, and a blank line yields an empty keyword that is not in the table, so both give
  // class 0.
  C_ByteToken token;
  std::string keyword;
  if (token.SetBuf(line) < 0 || token.GetKeyword(keyword) < 0) return 0;
  return GetTextKeywordClass(keyword);
}

}  // namespace

bool TextSameKeyword(const std::string& a, const std::string& b) {
  // Equal lengths let one index serve both strings, and keep "Title" from matching the start of
  // "Title_name_movie".
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

int C_ByteToken::SetDelimiter(const std::string& delimiter) {
  // Parse uses just the first character. With an empty delimiter, only a space, a newline or the
  // end of the line ends a keyword.
  mDelimiter = delimiter;
  return 0;
}

int C_ByteToken::SetBuf(const char* line) {
  if (!line) return -1;
  // The line is copied, so the caller may reuse its buffer. A null line leaves the previous one in
  // place.
  mBuf = line;
  return 0;
}

int C_ByteToken::GetKeyword(std::string& out) {
  const int status = Parse(kKeyword);
  // As in the other two getters, out is overwritten on failure too, so it cannot keep text from an
  // earlier line. Keyword mode itself returns 0 even for an empty line, with an empty keyword.
  out = status == 0 ? mKeyword : std::string();
  return status;
}

int C_ByteToken::GetOperator(std::string& out) {
  const int status = Parse(kOperator);
  out = status == 0 ? mOperator : std::string();
  return status;
}

int C_ByteToken::GetValue(std::string& out) {
  const int status = Parse(kValue);
  out = status == 0 ? mValue : std::string();
  return status;
}

int C_ByteToken::SkipSpace(size_t at) const {
  int skipped = 0;
  while (at < mBuf.size() && mBuf[at] == ' ') {
    ++at;
    ++skipped;
  }
  return skipped;
}

// Moves one index through the line and stops once the part asked for is read. For Title = "My
// film" the keyword ends at index 5, the operator is at 6, the opening quote at 8, and the value
// runs from 9 to the closing quote.
int C_ByteToken::Parse(int mode) {
  // All three parts are cleared first, so a parse that stops early leaves nothing from the one
  // before.
  mKeyword.clear();
  mOperator.clear();
  mValue.clear();
  const char delimiter = mDelimiter.empty() ? '\0' : mDelimiter[0];
  size_t at = static_cast<size_t>(SkipSpace(0));
  const size_t start = at;
  // The delimiter ends the keyword as well as a space does, so Lang=en gives "Lang" without any
  // blanks. A tab ends nothing and stays in the keyword.
  while (at < mBuf.size() && mBuf[at] != ' ' && mBuf[at] != '\n' && (!delimiter || mBuf[at] != delimiter))
    ++at;
  mKeyword = mBuf.substr(start, at - start);
  const bool lineEnds = at >= mBuf.size() || mBuf[at] == '\n';
  if (mode == kKeyword) return 0;
  // A keyword on its own satisfies mode 1, which has returned by now; the other modes need an
  // operator.
  if (lineEnds) return -1;
  at += static_cast<size_t>(SkipSpace(at));
  // Catches a keyword followed by nothing but spaces, which passes the check above because the
  // keyword ended at a space.
  if (at >= mBuf.size() || mBuf[at] == '\n') return -1;
  // One character is taken, whatever it is; it is not compared with the delimiter here.
  mOperator = mBuf.substr(at, 1);
  ++at;
  if (mode == kOperator) return 0;
  at += static_cast<size_t>(SkipSpace(at));
  if (at < mBuf.size() && mBuf[at] == '"') {
    // Steps over the opening quote. Spaces inside the quotes belong to the value, and anything
    // after the closing quote is ignored.
    const size_t from = ++at;
    while (at < mBuf.size() && mBuf[at] != '"' && mBuf[at] != '\n') ++at;
    // The closing quote must come before the newline or the end of the line. An empty pair of
    // quotes is no error: it gives an empty value and 0.
    if (at >= mBuf.size() || mBuf[at] != '"') {
      GenError(GenFormat("EOL<0x%x> detected, buf-><%s> \n", 0xa, mBuf.c_str()));
      return -1;
    }
    mValue = mBuf.substr(from, at - from);
    return 0;
  }
  // Without quotes the value ends at the first space, so Title = My film gives "My". Nothing
  // behind the operator gives an empty value and still 0.
  const size_t from = at;
  while (at < mBuf.size() && mBuf[at] != ' ' && mBuf[at] != '\n') ++at;
  mValue = mBuf.substr(from, at - from);
  return 0;
}

int TextTokenSetDelimiter(C_ByteToken& token, const std::string& delimiter) {
  const int status = token.SetDelimiter(delimiter);
  return status < 0 ? status : 0;
}

int TextTokenSetBuf(C_ByteToken& token, const char* line) {
  const int status = token.SetBuf(line);
  return status < 0 ? status : 0;
}

int TextTokenGetKeyword(C_ByteToken& token, std::string& out) {
  const int status = token.GetKeyword(out);
  return status < 0 ? status : 0;
}

int TextTokenGetOperator(C_ByteToken& token, std::string& out) {
  const int status = token.GetOperator(out);
  return status < 0 ? status : 0;
}

int TextTokenGetValue(C_ByteToken& token, std::string& out) {
  // The status is dropped, so a failed parse shows only as an empty out, just as an empty value
  // does.
  token.GetValue(out);
  return 0;
}

const STextKeyword* GetTextKeywordTable(int* count) {
  // The count comes from the array itself, so it follows when rows are added; callers that do not
  // need it may pass null.
  if (count) *count = static_cast<int>(sizeof kKeywords / sizeof kKeywords[0]);
  return kKeywords;
}

int GetTextKeywordClass(const std::string& keyword) {
  const STextKeyword* row = FindKeyword(keyword);
  // The table's classes start at 1, which leaves 0 free for a word that is not in it.
  return row ? row->keywordClass : 0;
}

int GetTextKeywordCode(const std::string& keyword) {
  const STextKeyword* row = FindKeyword(keyword);
  // An unknown word gives -1, while TextID, Lang and CHRS are known but have no item code and give
  // -10. Both are negative, so a caller can test for a real code with >= 0.
  return row ? row->code : -1;
}

bool IsTextIDKeyword(const std::string& keyword) { return GetTextKeywordClass(keyword) == 1; }
bool IsLangKeyword(const std::string& keyword) { return GetTextKeywordClass(keyword) == 2; }
bool IsCHRSKeyword(const std::string& keyword) { return GetTextKeywordClass(keyword) == 3; }
bool IsTextStructKeyword(const std::string& keyword) { return GetTextKeywordClass(keyword) == 4; }
bool IsTextAppKeyword(const std::string& keyword) { return GetTextKeywordClass(keyword) == 5; }

// Each of these line tests parses the line afresh, so testing one line for several classes repeats
// the work.
bool IsTextIDLine(const char* line) { return LineClass(line) == 1; }
bool IsLangLine(const char* line) { return LineClass(line) == 2; }
bool IsCHRSLine(const char* line) { return LineClass(line) == 3; }
bool IsTextStructLine(const char* line) { return LineClass(line) == 4; }
bool IsTextAppLine(const char* line) { return LineClass(line) == 5; }

bool IsTextKeywordLine(const char* line) {
  const int keywordClass = LineClass(line);
  return keywordClass >= 1 && keywordClass <= 5;
}
