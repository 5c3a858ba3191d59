// The comparison choices of a colour-conversion rule's channel as its
// editors list them (the conversion row's in-place editor, the "Color
// Conversion" dialog): "and", "=", "<", ">", "n/a" for the stored codes
// 0x200, 0x400, 0x1000, 0x2000 and 0x100. Any other stored code shows as
// "n/a"; "n/a" or no choice stores 0x100.
#pragma once

#include <cstdint>

#include "MString.h"

inline constexpr int32_t kConversionChoiceCount = 5;
// The list index of a stored code (4, "n/a", for an unknown one).
int32_t ConversionIndexOfValue(int32_t value);
// The stored code of a list index (0x100 for "n/a", -1 or out of range).
int32_t ConversionValueOfIndex(int32_t index);
// The text of a list index; empty out of range.
MString ConversionChoiceText(int32_t index);
