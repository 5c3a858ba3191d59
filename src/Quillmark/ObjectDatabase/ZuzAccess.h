// The access words with which database files, their journals and the
// streams over them are opened.
#pragma once

#include <cstdint>

inline constexpr uint32_t kZuzAccessRead = 0x80000000;
inline constexpr uint32_t kZuzAccessWrite = 0x40000000;
inline constexpr uint32_t kZuzAccessReadWrite = kZuzAccessRead | kZuzAccessWrite;
// Bit 0 of an access word: other openers may read the file meanwhile.
inline constexpr uint32_t kZuzAccessShareRead = 0x00000001;
