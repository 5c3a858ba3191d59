// The entries of the Default Settings dialog's lists and how a list
// position turns into a stored value and back: resolution, drop type,
// still encode type, size and aspect ratio, and the subtitle text's font
// sizes, alignment, location and render choices. Also how a stored font
// name or size finds its entry. Kept apart from the windows so the rules
// are tested without a display.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// One list: its entry texts in list order and the value each stands for.
struct SDefaultSettingsList {
  std::span<const std::u16string_view> texts;
  std::span<const int32_t> values;

  int32_t Count() const { return int32_t(texts.size()); }
  // The value of the list position; -1 outside the list.
  int32_t ValueAt(int32_t position) const;
  // The list position of the value; -1 when no entry has it.
  int32_t PositionOf(int32_t value) const;
};

enum class EDefaultSettingsList {
  kResolution,
  kDropType,
  kEncodeType,
  kStillSize,
  kAspectRatio,
  kFontSize,
  kAlignment,
  kLocation,
  kRender,
};

const SDefaultSettingsList& GetDefaultSettingsList(EDefaultSettingsList list);

// The font size's list position: only an entry that is exactly the size
// in decimal; -1 when there is none (the selection stays as it was).
int32_t FindFontSizePosition(int32_t size);

// The position of the entry equal to the name; failing that, of the
// first entry that begins with it; -1 when neither (or the name is
// empty).
int32_t FindFontNamePosition(std::span<const std::u16string_view> entries, std::u16string_view name);
