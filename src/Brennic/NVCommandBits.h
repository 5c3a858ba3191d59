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

// The resume cell of CallSS in the jump word: its low 7 bits in bits 17-23,
// its top bit in bit 16 (bits 24-25 hold the domain), so cells 1-255 fit.
inline uint32_t ResumeCell(uint32_t w) { return Field(w, 17, 7) | (Field(w, 16, 1) << 7); }
inline uint32_t WithResumeCell(uint32_t w, int64_t cell) {
  return WithField(WithField(w, 17, 7, cell), 16, 1, cell >> 7);
}

// A first compare register byte: a general register 0-15, or 0x80 plus the
// number of a system parameter 0-23.
constexpr int kSystemRegisterFlag = 0x80;
inline bool IsSystemFirstRegister(int byte) { return (byte & kSystemRegisterFlag) != 0; }

}  // namespace nvbits
