// WStr255: helpers for wide texts of at most 255 characters held in fixed
// buffers (names of database files). A buffer holds 256 UTF-16 units: the
// characters and a terminating zero. The data model's persistent layer
// shares them with the engine.
#pragma once

#include <cstdint>

struct WStr255 {
  static constexpr int kCapacity = 256;

  // The text's first (length mod 256) characters and a zero; answers the
  // buffer. Null text gives the empty text.
  static char16_t* Assign(char16_t* buffer, const char16_t* text);
  // Puts `count` characters of text after the first `length` characters of
  // the buffer and a zero after them; answers length + count as a byte.
  // What would not fit the 255 characters is not copied.
  static uint8_t Append(char16_t* buffer, uint8_t length, const char16_t* text, uint8_t count);
  // An empty A answers -1 against a non-empty B and 0 against an empty
  // one; a non-empty A answers 1 against an empty B; otherwise the texts
  // compare unit by unit (negative, 0 or positive).
  static int Compare(const char16_t* a, uint8_t lengthA, const char16_t* b, uint8_t lengthB);
};
