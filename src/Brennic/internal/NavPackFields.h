// Helpers shared by the readers and writers of the two navigation pack
// packets (Pci.cpp, Dsi.cpp): big-endian fields read from a wire image,
// fields appended to a bit writer (each cut to its wire width first) and
// bounds-checked table entries.
#pragma once

#include <cstdint>

#include "AppBits.h"
#include "ByteFields.h"

namespace navpack {

inline uint32_t ReadMB32(const uint8_t* p) { return static_cast<uint32_t>(GetMB32(p)); }
inline uint32_t ReadMB16(const uint8_t* p) { return static_cast<uint32_t>(GetMB16(p)); }

// The low `width` bits of value (1 to 32).
inline uint32_t LowBits(uint32_t value, int width) {
  return width >= 32 ? value : value & ((uint32_t{1} << width) - 1);
}

// Appends the low `width` bits of value; the bit writer itself would let
// higher bits spill into the field before.
inline void PutField(CAppBits& bits, uint32_t value, int width) {
  bits.PutBits(LowBits(value, width), width);
}

inline void PutBytes(CAppBits& bits, const uint8_t* bytes, int n) {
  for (int k = 0; k < n; ++k) bits.PutBits(bytes[k], 8);
}

inline void PutZeroBytes(CAppBits& bits, int n) {
  for (int k = 0; k < n; ++k) bits.PutBits(0, 8);
}

// Entry n of a table; null for an index outside it.
template <typename T, int N>
T* TableEntry(T (&table)[N], int n) {
  return n >= 0 && n < N ? &table[n] : nullptr;
}

// Parses the entries of a table from consecutive images of T::kBytes each;
// returns the byte after the last one.
template <typename T, int N>
const uint8_t* ReadTable(T (&table)[N], const uint8_t* buf) {
  for (T& entry : table) {
    entry.ReadBuf(buf);
    buf += T::kBytes;
  }
  return buf;
}

template <typename T, int N>
void WriteTable(const T (&table)[N], CAppBits& bits) {
  for (const T& entry : table) entry.WriteBits(bits);
}

}  // namespace navpack
