// The CRCs of the stored and stream formats: CRC-32 with the reflected
// polynomial 0xEDB88320 (the zlib and PNG check), and 16-bit CRCs shifted
// most significant bit first with a given polynomial (0x8005 for AC-3
// frames, 0x1021 for UDF descriptor tags). Tables are built at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lowlevel {

namespace detail {

constexpr std::array<uint32_t, 256> MakeCrc32Table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

template <uint16_t Poly>
constexpr std::array<uint16_t, 256> MakeCrc16Table() {
  std::array<uint16_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n << 8;
    for (int k = 0; k < 8; ++k) c = (c & 0x8000) ? (c << 1) ^ Poly : c << 1;
    table[n] = static_cast<uint16_t>(c);
  }
  return table;
}

// Tables for eight bytes a step: row k holds each byte's CRC followed by
// k zero bytes, so the CRC of eight bytes is the XOR of eight look-ups
// that do not wait for one another (a byte a step waits for the last).
template <uint16_t Poly>
constexpr std::array<std::array<uint16_t, 256>, 8> MakeCrc16Slices() {
  std::array<std::array<uint16_t, 256>, 8> rows{};
  rows[0] = MakeCrc16Table<Poly>();
  for (size_t k = 1; k < rows.size(); ++k) {
    for (uint32_t n = 0; n < 256; ++n) {
      const uint16_t before = rows[k - 1][n];
      rows[k][n] = static_cast<uint16_t>((before << 8) ^ rows[0][before >> 8]);
    }
  }
  return rows;
}

inline constexpr std::array<uint32_t, 256> kCrc32Table = MakeCrc32Table();
template <uint16_t Poly>
inline constexpr std::array<uint16_t, 256> kCrc16Table = MakeCrc16Table<Poly>();
template <uint16_t Poly>
inline constexpr std::array<std::array<uint16_t, 256>, 8> kCrc16Slices = MakeCrc16Slices<Poly>();

}  // namespace detail

// Continues a CRC-32 over more bytes; start with 0.
inline uint32_t Crc32(uint32_t crc, const void* bytes, size_t count) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  crc = ~crc;
  for (size_t i = 0; i < count; ++i) crc = detail::kCrc32Table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// The 256-entry table of the 16-bit CRC with polynomial Poly.
template <uint16_t Poly>
const std::array<uint16_t, 256>& Crc16Table() {
  return detail::kCrc16Table<Poly>;
}

// Continues a 16-bit CRC (no final inversion) over more bytes from the
// register value crc (0 for UDF and AC-3).
template <uint16_t Poly>
uint16_t Crc16(uint16_t crc, const void* bytes, size_t count) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  const auto& t = detail::kCrc16Slices<Poly>;
  size_t i = 0;
  // The register's two bytes meet the next two bytes of the data.
  for (; i + 8 <= count; i += 8) {
    crc = static_cast<uint16_t>(t[7][(crc >> 8) ^ p[i]] ^ t[6][(crc & 0xFF) ^ p[i + 1]] ^ t[5][p[i + 2]] ^
                                t[4][p[i + 3]] ^ t[3][p[i + 4]] ^ t[2][p[i + 5]] ^ t[1][p[i + 6]] ^
                                t[0][p[i + 7]]);
  }
  for (; i < count; ++i) crc = static_cast<uint16_t>((crc << 8) ^ t[0][((crc >> 8) ^ p[i]) & 0xFF]);
  return crc;
}

}  // namespace lowlevel
