// Decimal text of the engine's 64-bit values (type LongLong). Value
// conversion turns LongLong values into text and text into LongLong values
// through these two routines only; every string kind first produces or
// accepts 8-bit text.
#pragma once

#include <cstddef>
#include <cstdint>

// Room a buffer for ZuzLongLongToText needs: 20 digits and the NUL.
inline constexpr size_t kZuzLongLongTextSize = 21;

// Writes the value's decimal digits, the value taken as unsigned (no sign is
// ever written), and a NUL; answers the buffer.
char* ZuzLongLongToText(int64_t value, char* buffer);

// The value of a NUL-terminated text of decimal digits. No sign, blanks or
// other characters are recognised: every character adds its difference from
// '0' to ten times the value so far. Texts beyond 64 bits wrap modulo 2^64.
int64_t ZuzLongLongFromText(const char* text);
