// BitWriter: see BitWriter.h.
#include "BitWriter.h"

namespace {

// The low n bits of a value (n within 0..32).
uint32_t LowBits(uint32_t value, int n) { return n >= 32 ? value : value & ((uint32_t{1} << n) - 1); }

}  // namespace

void BitWriter::PutBits(uint32_t value, int width) {
  if (!cursor || width < 1 || width > 32) return;
  int n = width;
  uint32_t v = LowBits(value, n);
  while (n >= bitsFree) {
    if (bitsFree == 8) *cursor = 0;
    n -= bitsFree;
    *cursor = static_cast<uint8_t>(*cursor | (v >> n));
    v = LowBits(v, n);
    ++cursor;
    bitsFree = 8;
  }
  if (n > 0) {
    if (bitsFree == 8) *cursor = 0;
    bitsFree -= n;
    *cursor = static_cast<uint8_t>(*cursor | (v << bitsFree));
  }
}
