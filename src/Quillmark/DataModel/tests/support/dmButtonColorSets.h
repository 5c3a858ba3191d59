// Reading a button colour set in tests: its four parts as levels
// (background, pattern, emphasis 1, emphasis 2), and the two sets of
// defaults a set can carry.
#pragma once

#include "OButtonColor.h"

#include "ORGBColor.h"

#include <array>
#include <cstdint>

// Background, pattern, emphasis 1, emphasis 2.
using dmLevels = std::array<int32_t, 4>;
// Selection colour, selection contrast, action colour, action contrast.
using dmColorSet = std::array<dmLevels, 4>;

inline dmLevels dmReadLevels(const OSubPictureLevels* levels) {
  if (!levels) return {-1, -1, -1, -1};
  return {levels->GetLevel(0), levels->GetLevel(1), levels->GetLevel(2), levels->GetLevel(3)};
}

inline dmColorSet dmReadColorSet(OButtonColor* set) {
  return {dmReadLevels(set->GetSelectionColor()), dmReadLevels(set->GetSelectionContrast()),
          dmReadLevels(set->GetActionColor()), dmReadLevels(set->GetActionContrast())};
}

// What InitNew of a set writes.
inline constexpr dmColorSet kdmButtonDefaults = {dmLevels{8, 7, 6, 5}, dmLevels{7, 13, 13, 13},
                                                 dmLevels{12, 11, 10, 9}, dmLevels{7, 13, 13, 13}};
// What the parts of a set never initialised carry (their classes'
// defaults).
inline constexpr dmColorSet kdmLevelClassDefaults = {dmLevels{3, 2, 1, 0}, dmLevels{0, 15, 15, 15},
                                                     dmLevels{3, 2, 1, 0}, dmLevels{0, 15, 15, 15}};
