// Decimal text of 64-bit values.
#include "ZuzLongLong.h"

char* ZuzLongLongToText(int64_t value, char* buffer) {
  char digits[kZuzLongLongTextSize];
  size_t count = 0;
  uint64_t rest = uint64_t(value);
  do {
    digits[count++] = char('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  for (size_t i = 0; i < count; ++i) buffer[i] = digits[count - 1 - i];
  buffer[count] = '\0';
  return buffer;
}

int64_t ZuzLongLongFromText(const char* text) {
  // Unsigned arithmetic: long texts wrap instead of overflowing.
  uint64_t value = 0;
  for (const char* c = text; c && *c; ++c) value = value * 10 + uint64_t(int64_t(*c) - '0');
  return int64_t(value);
}
