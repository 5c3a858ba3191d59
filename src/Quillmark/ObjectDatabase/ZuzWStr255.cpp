// Fixed wide texts of at most 255 characters.
#include "ZuzWStr255.h"

#include <cstring>

namespace {

size_t Length(const char16_t* text) {
  size_t length = 0;
  if (text)
    while (text[length]) ++length;
  return length;
}

}  // namespace

char16_t* WStr255::Assign(char16_t* buffer, const char16_t* text) {
  const size_t count = Length(text) % 256;
  if (count) std::memmove(buffer, text, count * sizeof(char16_t));
  buffer[count] = u'\0';
  return buffer;
}

uint8_t WStr255::Append(char16_t* buffer, uint8_t length, const char16_t* text, uint8_t count) {
  // The buffer holds 255 characters and the zero: a longer result would
  // be written past it.
  const unsigned room = 255u - length;
  const unsigned copied = count < room ? count : room;
  if (copied && text) std::memmove(buffer + length, text, copied * sizeof(char16_t));
  buffer[length + copied] = u'\0';
  return uint8_t(length + copied);
}

int WStr255::Compare(const char16_t* a, uint8_t lengthA, const char16_t* b, uint8_t lengthB) {
  if (lengthA == 0) return lengthB == 0 ? 0 : -1;
  if (lengthB == 0) return 1;
  for (size_t i = 0;; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == u'\0') return 0;
  }
}
