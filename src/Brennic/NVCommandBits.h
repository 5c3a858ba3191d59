// Bit-field helpers of the navigation command record (internal to Brennic):
// fields are addressed by their lowest bit and width within a word.
#pragma once

#include <cstdint>

namespace nvbits {

// The n-bit field of word that starts at bit lo (n from 1 to 31).
inline uint32_t Field(uint32_t word, int lo, int n) { return (word >> lo) & ((uint32_t{1} << n) - 1); }

// word with its n-bit field at bit lo replaced by the low n bits of value.
inline uint32_t WithField(uint32_t word, int lo, int n, int64_t value) {
  const uint32_t mask = ((uint32_t{1} << n) - 1) << lo;
  return (word & ~mask) | ((static_cast<uint32_t>(value) << lo) & mask);
}

}  // namespace nvbits
