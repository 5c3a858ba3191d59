// The rules of the simulation's player views that need no window: register
// values as the parameter views show and read them ("0x%x" or "%d", in the
// C locale), the labels of the registers and of the settings, the parental
// level and region lists' items, and the remote control's keys.
//
// Threads: any (plain functions over constant tables).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int32_t kGeneralParamViewCount = 16;
inline constexpr int32_t kSystemParamViewCount = 21;
// The parental level that stands for no parental control.
inline constexpr int32_t kParentalLevelNone = 15;
inline constexpr int32_t kParentalLevelItemCount = 8;
inline constexpr int32_t kRegionItemCount = 7;

// "0x%x" (hexadecimal) or "%d"; hexadecimal shows the value's 32 bits.
std::u16string FormatValue(int32_t value, bool hexadecimal);
// The text read in the same format: optional blanks around "0x" and hex
// digits (hexadecimal) or an optional sign and decimal digits; none when
// the text does not match the format or leaves the 32-bit range.
std::optional<int32_t> ParseValue(std::u16string_view text, bool hexadecimal);

// "0" to "15".
std::u16string GeneralParamLabel(int32_t index);
// "Menu Disc Lang (0)" to "Player Region Code (20)"; empty outside 0 to 20.
const char16_t* SystemParamLabel(int32_t index);
// "Menu Language", "Subtitle Language", "Audio Language" for 0 to 2.
const char16_t* SettingsLanguageLabel(int32_t index);
// The region list's items "1" to "6" and "8".
const char16_t* RegionItemText(int32_t item);

// Whether a parental level shows "Parental" checked: every level but 15.
bool IsParentalChecked(int32_t level);
// The level list's item of a level 1 to 8; none for any other.
std::optional<int32_t> ParentalItemOfLevel(int32_t level);
// The level the author's choice sets: item + 1 when checked, else 15.
int32_t ParentalLevelOfItem(int32_t item, bool checked);
// The region list's item of a region bit (1, 2, 4, 8, 16, 32, 128); none
// for any other value, 64 (region 7) among them.
std::optional<int32_t> RegionItemOfValue(int32_t value);
// The region bit of an item; 0 outside the list.
int32_t RegionValueOfItem(int32_t item);

// The remote control's keys.
enum class ERemoteKey { Left, Enter, Right, Up, Down, Title, Menu, Return, Jump };

// One bitmap button of the remote control: control id, top-left corner,
// size, picture resource, key and tool tip.
struct SRemoteButton {
  int32_t id;
  int32_t x, y, width, height;
  int32_t bitmap;
  ERemoteKey key;
  const char16_t* toolTip;
};

inline constexpr int32_t kRemoteButtonCount = 9;
// The nine buttons in creation order.
const SRemoteButton* GetRemoteButtons();
