// The text kinds of stored members.
#include "dmText.h"

#include <algorithm>
#include <cstring>
#include <string>

// Converts between text and the fixed-size fields of stored members, cutting what does not fit.
// Both setters build the whole field in a zeroed buffer and compare all of it with the stored one,
// so leftovers behind a shorter text are cleared and also count as a change.
bool dmStoreText(char16_t* field, std::u16string_view text, int32_t keep) {
  char16_t stored[kdmTextUnits] = {};
  const size_t count = size_t(std::clamp(keep, 0, kdmTextLongest));
  text.substr(0, count).copy(stored, count);
  if (std::memcmp(stored, field, sizeof(stored)) == 0) return false;
  std::memcpy(field, stored, sizeof(stored));
  return true;
}

MString dmReadText(const char16_t* field) {
  // The search stops at unit 255, so a field lacking a zero yields 255 units at most, and a copy
  // with its zero fits 256.
  const char16_t* end = std::find(field, field + kdmTextUnits - 1, u'\0');
  return MString(std::u16string_view(field, size_t(end - field)));
}

char16_t* dmCopyText(const char16_t* field, char16_t* buffer) {
  const char16_t* end = std::find(field, field + kdmTextUnits - 1, u'\0');
  std::copy(field, end, buffer);
  buffer[end - field] = u'\0';
  return buffer;
}

bool dmStoreString(char* field, std::u16string_view text) {
  char stored[kdmStringBytes] = {};
  const size_t count = std::min(text.size(), size_t(kdmStringKeep));
  for (size_t i = 0; i < count; ++i) {
    // Low byte first: U+0141 is stored as 0x41, 0x01.
    stored[2 * i] = char(text[i] & 0xFF);
    stored[2 * i + 1] = char(text[i] >> 8);
  }
  if (std::memcmp(stored, field, sizeof(stored)) == 0) return false;
  std::memcpy(field, stored, sizeof(stored));
  return true;
}

MString dmReadString(const char* field) {
  std::u16string text;
  // The last pair read starts at byte 252; bytes 254 and 255 are never read.
  for (int32_t i = 0; i + 1 < kdmStringBytes - 1; i += 2) {
    const char16_t unit = char16_t(uint8_t(field[i]) | (uint8_t(field[i + 1]) << 8));
    if (unit == u'\0') break;
    text.push_back(unit);
  }
  return MString(text);
}
