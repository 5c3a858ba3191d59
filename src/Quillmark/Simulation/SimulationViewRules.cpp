// The simulation player views' plain rules. See SimulationViewRules.h.
#include "SimulationViewRules.h"

#include <charconv>
#include <string>

namespace {

// Indexed by parameter number, which each label repeats in brackets, so the order must not change.
constexpr const char16_t* kSvrSystemParamLabels[kSystemParamViewCount] = {u"Menu Disc Lang (0)",
                                                                          u"Audio (1)",
                                                                          u"Subpicture (2)",
                                                                          u"Angle (3)",
                                                                          u"Title # (4)",
                                                                          u"VTS Title # (5)",
                                                                          u"Title PGC # (6)",
                                                                          u"PTTN (7)",
                                                                          u"Highlight Btn (8)",
                                                                          u"Nav Tmr (9)",
                                                                          u"Nav Tmr PGC # (10)",
                                                                          u"Audio Mix Mode (11)",
                                                                          u"Country Code (12)",
                                                                          u"Parental Level (13)",
                                                                          u"Player Config (14)",
                                                                          u"P_CFG for Audio (15)",
                                                                          u"Initial Lang Code (16)",
                                                                          u"Initial Lang Code Ext (17)",
                                                                          u"INI_LCD for SPST (18)",
                                                                          u"INI_LCD_EXT for SPST (19)",
                                                                          u"Player Region Code (20)"};

constexpr const char16_t* kSvrLanguageLabels[3] = {u"Menu Language", u"Subtitle Language", u"Audio Language"};

constexpr const char16_t* kSvrRegionTexts[kRegionItemCount] = {u"1", u"2", u"3", u"4", u"5", u"6", u"8"};
// Runs parallel to kSvrRegionTexts, one bit per region: region n has the value 1 << (n - 1).
// Region 7 (64) has no item, so the last item, 6, pairs the text 8 with 128. Change both arrays
// together.
constexpr int32_t kSvrRegionValues[kRegionItemCount] = {1, 2, 4, 8, 16, 32, 128};

constexpr SRemoteButton kSvrRemoteButtons[kRemoteButtonCount] = {
    {4, 50, 120, 30, 30, 242, ERemoteKey::Left, u"Left"},
    {8, 80, 120, 30, 30, 234, ERemoteKey::Enter, u"Enter"},
    {5, 110, 120, 30, 30, 241, ERemoteKey::Right, u"Right"},
    {6, 80, 90, 30, 30, 240, ERemoteKey::Up, u"Up"},
    {7, 80, 150, 30, 30, 243, ERemoteKey::Down, u"Down"},
    {9, 35, 50, 40, 25, 483, ERemoteKey::Title, u"Title"},
    {10, 80, 50, 40, 25, 484, ERemoteKey::Menu, u"Menu"},
    {11, 125, 50, 40, 25, 485, ERemoteKey::Return, u"Return"},
    {12, 190, 50, 40, 25, 486, ERemoteKey::Jump, u"Jump"},
};

// Widens character by character, which is right for the ASCII digits, signs and prefix that
// FormatValue passes in.
std::u16string SvrWiden(const char* begin, const char* end) { return std::u16string(begin, end); }

// The text as 8-bit characters; none when a character is not ASCII.
std::optional<std::string> SvrNarrow(std::u16string_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (char16_t c : text) {
    // Tested before the cast, which would keep only the low byte: U+0131 would turn into 0x31, the
    // digit 1, and be parsed as a number.
    if (c > 0x7F) return std::nullopt;
    narrow.push_back(static_cast<char>(c));
  }
  return narrow;
}

bool SvrIsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::u16string FormatValue(int32_t value, bool hexadecimal) {
  // Long enough for both forms: 0x with eight digits takes 10 characters and -2147483648 takes 11.
  // No terminator is written; the end comes from result.ptr.
  char buffer[16];
  if (hexadecimal) {
    buffer[0] = '0';
    buffer[1] = 'x';
    // The cast makes negative values appear as their 32-bit pattern: -1 becomes 0xffffffff, where
    // a signed conversion would write 0x-1. Digits are lower case and not padded, so 255 gives
    // 0xff.
    const auto result = std::to_chars(buffer + 2, buffer + sizeof buffer, static_cast<uint32_t>(value), 16);
    return SvrWiden(buffer, result.ptr);
  }
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return SvrWiden(buffer, result.ptr);
}

// Reads back what FormatValue writes, with blanks and tabs allowed around it. The whole remaining
// text must be the number, so 12a gives none, as do empty text and values out of range.
std::optional<int32_t> ParseValue(std::u16string_view text, bool hexadecimal) {
  const std::optional<std::string> narrow = SvrNarrow(text);
  if (!narrow) return std::nullopt;
  const char* begin = narrow->data();
  const char* end = begin + narrow->size();
  while (begin < end && SvrIsBlank(*begin)) ++begin;
  while (end > begin && SvrIsBlank(end[-1])) --end;
  if (hexadecimal) {
    // from_chars does not take a prefix itself, so it is checked and skipped here. Three
    // characters are the least, the prefix and one digit; a capital X is refused.
    if (end - begin < 3 || begin[0] != '0' || begin[1] != 'x') return std::nullopt;
    // Read as unsigned so that the upper half of the range is accepted: 0xffffffff comes back as
    // -1. A ninth significant digit, as in 0x100000000, is out of range, and a minus sign after
    // the prefix is refused.
    uint32_t value = 0;
    const auto result = std::from_chars(begin + 2, end, value, 16);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return static_cast<int32_t>(value);
  }
  // from_chars accepts a minus but no plus, so one plus is skipped: +5 gives 5. The test of the
  // next character keeps +-5 from being read as -5, and a lone plus is left in place to fail
  // below.
  if (begin + 1 < end && begin[0] == '+' && begin[1] != '-') ++begin;
  int32_t value = 0;
  const auto result = std::from_chars(begin, end, value);
  if (begin == end || result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

std::u16string GeneralParamLabel(int32_t index) { return FormatValue(index, false); }

const char16_t* SystemParamLabel(int32_t index) {
  // An index outside the table gives an empty text, not null, so the result can be used as a
  // string without a test.
  return index >= 0 && index < kSystemParamViewCount ? kSvrSystemParamLabels[index] : u"";
}

const char16_t* SettingsLanguageLabel(int32_t index) {
  return index >= 0 && index < 3 ? kSvrLanguageLabels[index] : u"";
}

const char16_t* RegionItemText(int32_t item) {
  return item >= 0 && item < kRegionItemCount ? kSvrRegionTexts[item] : u"";
}

// Differs from ParentalItemOfLevel: a level beyond the item range has no item but still counts as
// checked unless it is kParentalLevelNone.
bool IsParentalChecked(int32_t level) { return level != kParentalLevelNone; }

// Levels count from 1 and items from 0, so level 3 is item 2.
std::optional<int32_t> ParentalItemOfLevel(int32_t level) {
  if (level < 1 || level > kParentalLevelItemCount) return std::nullopt;
  return level - 1;
}

// Unchecked, the item is ignored. Checked, it is used without a range test, so the caller must
// pass a real item.
int32_t ParentalLevelOfItem(int32_t item, bool checked) { return checked ? item + 1 : kParentalLevelNone; }

// Only an exact match counts: 64 has no item, and neither has a combination of regions such as 3.
std::optional<int32_t> RegionItemOfValue(int32_t value) {
  for (int32_t item = 0; item < kRegionItemCount; ++item)
    if (kSvrRegionValues[item] == value) return item;
  return std::nullopt;
}

int32_t RegionValueOfItem(int32_t item) {
  // No region has the value 0, so it cannot be mistaken for an item's value, and RegionItemOfValue
  // gives none for it.
  return item >= 0 && item < kRegionItemCount ? kSvrRegionValues[item] : 0;
}

// The table has no end marker; callers must stop after kRemoteButtonCount entries. The pointer
// stays valid for the whole run.
const SRemoteButton* GetRemoteButtons() { return kSvrRemoteButtons; }
