// Fixed-size numbers in a stated byte order, read from and written to
// unaligned bytes (BE = most significant byte first, LE = least significant
// first), and plain unaligned loads and stores in the machine's own order.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace lowlevel {

inline uint16_t LoadBE16(const void* at) {
  const auto* b = static_cast<const uint8_t*>(at);
  return static_cast<uint16_t>(b[0] << 8 | b[1]);
}
inline uint32_t LoadBE24(const void* at) {
  const auto* b = static_cast<const uint8_t*>(at);
  return uint32_t{b[0]} << 16 | uint32_t{b[1]} << 8 | b[2];
}
inline uint32_t LoadBE32(const void* at) {
  const auto* b = static_cast<const uint8_t*>(at);
  return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}
inline uint64_t LoadBE64(const void* at) {
  const auto* b = static_cast<const uint8_t*>(at);
  return uint64_t{LoadBE32(b)} << 32 | LoadBE32(b + 4);
}
inline uint16_t LoadLE16(const void* at) {
  const auto* b = static_cast<const uint8_t*>(at);
  return static_cast<uint16_t>(b[1] << 8 | b[0]);
}
inline uint32_t LoadLE32(const void* at) {
  const auto* b = static_cast<const uint8_t*>(at);
  return uint32_t{b[3]} << 24 | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0];
}
inline uint64_t LoadLE64(const void* at) {
  const auto* b = static_cast<const uint8_t*>(at);
  return uint64_t{LoadLE32(b + 4)} << 32 | LoadLE32(b);
}

inline void StoreBE16(void* at, uint16_t value) {
  auto* b = static_cast<uint8_t*>(at);
  b[0] = static_cast<uint8_t>(value >> 8);
  b[1] = static_cast<uint8_t>(value);
}
inline void StoreBE24(void* at, uint32_t value) {
  auto* b = static_cast<uint8_t*>(at);
  b[0] = static_cast<uint8_t>(value >> 16);
  b[1] = static_cast<uint8_t>(value >> 8);
  b[2] = static_cast<uint8_t>(value);
}
inline void StoreBE32(void* at, uint32_t value) {
  auto* b = static_cast<uint8_t*>(at);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}
inline void StoreBE64(void* at, uint64_t value) {
  auto* b = static_cast<uint8_t*>(at);
  StoreBE32(b, static_cast<uint32_t>(value >> 32));
  StoreBE32(b + 4, static_cast<uint32_t>(value));
}
inline void StoreLE16(void* at, uint16_t value) {
  auto* b = static_cast<uint8_t*>(at);
  b[0] = static_cast<uint8_t>(value);
  b[1] = static_cast<uint8_t>(value >> 8);
}
inline void StoreLE32(void* at, uint32_t value) {
  auto* b = static_cast<uint8_t*>(at);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
}
inline void StoreLE64(void* at, uint64_t value) {
  auto* b = static_cast<uint8_t*>(at);
  StoreLE32(b, static_cast<uint32_t>(value));
  StoreLE32(b + 4, static_cast<uint32_t>(value >> 32));
}

// A value of a trivially copyable type at any (unaligned) address, in the
// machine's own byte order.
template <typename T>
T LoadNative(const void* at) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
template <typename T>
void StoreNative(void* at, T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(at, &value, sizeof value);
}

}  // namespace lowlevel
