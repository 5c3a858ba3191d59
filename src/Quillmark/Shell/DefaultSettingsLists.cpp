// The Default Settings dialog's list tables.
#include "DefaultSettingsLists.h"

#include <array>
#include <string>

namespace {

using std::u16string_view;

// Keeps each list's entry texts and stored values in parallel constant arrays, joined row by row
// in one table that the list enum indexes. A dialog position becomes a stored value by indexing
// its row, and a stored value is turned back by a linear search of the same row. Font names are
// matched apart from the table, against entries the caller supplies.
constexpr std::array<u16string_view, 2> kResolutionTexts = {u"NTSC", u"PAL"};
constexpr std::array<int32_t, 2> kResolutionValues = {0, 1};
constexpr std::array<u16string_view, 2> kDropTypeTexts = {u"Non-drop Frame", u"Drop Frame"};
constexpr std::array<u16string_view, 2> kEncodeTypeTexts = {u"MPEG 2", u"MPEG 1"};
constexpr std::array<u16string_view, 8> kStillSizeTexts = {u"720 x 480", u"704 x 480", u"352 x 480",
                                                           u"352 x 240", u"720 x 576", u"704 x 576",
                                                           u"352 x 576", u"352 x 288"};
constexpr std::array<int32_t, 8> kStillSizeValues = {0, 1, 2, 3, 4, 5, 6, 7};
// The pan-scan entry sits between its neighbours though its value is 2.
constexpr std::array<u16string_view, 3> kAspectTexts = {u"4 : 3", u"4 : 3 (Pan-scan)", u"16 : 9"};
constexpr std::array<int32_t, 3> kAspectValues = {0, 2, 1};
constexpr std::array<u16string_view, 18> kFontSizeTexts = {u"8",  u"9",  u"10", u"11", u"12", u"14",
                                                           u"16", u"18", u"20", u"22", u"24", u"26",
                                                           u"28", u"36", u"48", u"72", u"96", u"120"};
constexpr std::array<int32_t, 18> kFontSizeValues = {8,  9,  10, 11, 12, 14, 16, 18, 20,
                                                     22, 24, 26, 28, 36, 48, 72, 96, 120};
// The subtitle text's stored values start at 1.
constexpr std::array<u16string_view, 3> kAlignmentTexts = {u"Left", u"Right", u"Center"};
constexpr std::array<u16string_view, 3> kLocationTexts = {u"Top", u"Bottom", u"Middle"};
constexpr std::array<u16string_view, 2> kRenderTexts = {u"Text Area", u"Full Screen"};
constexpr std::array<int32_t, 3> kFromOneValues = {1, 2, 3};

// Row order must follow EDefaultSettingsList, whose value is the index. A row needs as many values
// as texts, because Count() measures the texts but also bounds the reads of the values; hence the
// render row takes just the first two of the shared three.
const SDefaultSettingsList kLists[] = {
    {kResolutionTexts, kResolutionValues},
    {kDropTypeTexts, kResolutionValues},
    {kEncodeTypeTexts, kResolutionValues},
    {kStillSizeTexts, kStillSizeValues},
    {kAspectTexts, kAspectValues},
    {kFontSizeTexts, kFontSizeValues},
    {kAlignmentTexts, kFromOneValues},
    {kLocationTexts, kFromOneValues},
    {kRenderTexts, std::span<const int32_t>(kFromOneValues).first(2)},
};

}  // namespace

int32_t SDefaultSettingsList::ValueAt(int32_t position) const {
  return position >= 0 && position < Count() ? values[size_t(position)] : -1;
}

// Position and value can differ: in the aspect ratio list value 2 is found at position 1, and
// value 1 at position 2.
int32_t SDefaultSettingsList::PositionOf(int32_t value) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (values[size_t(i)] == value) return i;
  return -1;
}

const SDefaultSettingsList& GetDefaultSettingsList(EDefaultSettingsList list) { return kLists[int(list)]; }

int32_t FindFontSizePosition(int32_t size) {
  return GetDefaultSettingsList(EDefaultSettingsList::kFontSize).PositionOf(size);
}

int32_t FindFontNamePosition(std::span<const std::u16string_view> entries, std::u16string_view name) {
  // Any string begins with the empty string, so without this test an empty name would match entry
  // 0.
  if (name.empty()) return -1;
  // Exact matches get a full pass of their own: with the entries Arial Black and Arial, the name
  // Arial gives 1, not the prefix match at 0.
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i] == name) return int32_t(i);
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].starts_with(name)) return int32_t(i);
  return -1;
}
