// Byte reversal routines of the engine.
#include "ZuzSwap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Works through a local copy, so the two places may overlap or be unaligned: bytes 1 2 3 4 come
// out as 4 3 2 1.
template <size_t N>
void Reverse(const void* source, void* destination) {
  uint8_t bytes[N];
  std::memcpy(bytes, source, N);
  std::reverse(bytes, bytes + N);
  std::memcpy(destination, bytes, N);
}

}  // namespace

void ZuzSwap2Array(const void* source, void* destination, size_t byteCount) {
  const auto* in = static_cast<const uint8_t*>(source);
  auto* out = static_cast<uint8_t*>(destination);
  // Testing i + 1 keeps a byteCount of 0 from wrapping round. An odd last byte is neither swapped
  // nor copied: of 5 bytes, byte 4 stays unwritten.
  for (size_t i = 0; i + 1 < byteCount; i += 2) {
    const uint8_t first = in[i];
    const uint8_t second = in[i + 1];
    out[i] = second;
    out[i + 1] = first;
  }
}

void* ZuzSwap4(const void* source, void* destination) {
  Reverse<4>(source, destination);
  return destination;
}

void ZuzSwap8(const void* source, void* destination) { Reverse<8>(source, destination); }

void ZuzSwap10(const void* source, void* destination) { Reverse<10>(source, destination); }
