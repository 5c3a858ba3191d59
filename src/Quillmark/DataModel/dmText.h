// The two text kinds of the data model's stored members:
//   0xB4C0  a field of 256 UTF-16 units (255 stored); setters keep the
//           first 254 characters and the terminating zero, those of the
//           data files' paths and comments all 255;
//   0x94C0  a field of 256 bytes (255 stored) that holds UTF-16 text as
//           little-endian byte pairs: at most 126 characters and the
//           terminating zero.
#pragma once

#include "MString.h"

#include <cstdint>
#include <string_view>

inline constexpr int32_t kdmTextUnits = 256;
inline constexpr int32_t kdmTextKeep = 254;
inline constexpr int32_t kdmTextLongest = 255;
inline constexpr int32_t kdmStringBytes = 256;
inline constexpr int32_t kdmStringKeep = 126;

// Stores the first `keep` characters (at most 255); true when the field
// changed.
bool dmStoreText(char16_t* field, std::u16string_view text, int32_t keep = kdmTextKeep);
MString dmReadText(const char16_t* field);
// Copies the field's text and its terminating zero into a caller's buffer
// of 256 units; answers the buffer.
char16_t* dmCopyText(const char16_t* field, char16_t* buffer);
// Stores the first 126 characters as little-endian pairs; true when the
// field changed.
bool dmStoreString(char* field, std::u16string_view text);
MString dmReadString(const char* field);
