// IlvPack: the tests the interleaver applies to one 2048-byte pack of a
// multiplexed VOB: its kind and stream number, its SCR and the VOBU_S_PTM
// of a navigation pack's PCI.
#pragma once

#include <cstdint>

namespace weftwise {

namespace ilvpack {

constexpr int kPackSize = 2048;
constexpr int kMaxBufferPacks = 2000;

enum PackKind : int { kVideo = 1, kAudio = 2, kSubPicture = 3, kNavigation = 4 };

// Result codes of Classify.
constexpr int kNoPackHeader = 30;
constexpr int kUnknownPack = 31;

inline bool IsPackHeader(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0xBA; }

inline bool IsNavPack(const uint8_t* p) {
  return IsPackHeader(p) && p[14] == 0 && p[15] == 0 && p[16] == 1 && p[17] == 0xBB;
}

// The pack's system clock reference in 90 kHz units: base + extension / 300.
inline double ScrOf(const uint8_t* p) {
  const uint64_t base = (static_cast<uint64_t>((p[4] >> 3) & 7) << 30) |
                        (static_cast<uint64_t>(p[4] & 3) << 28) | (static_cast<uint64_t>(p[5]) << 20) |
                        (static_cast<uint64_t>(p[6] >> 3) << 15) | (static_cast<uint64_t>(p[6] & 3) << 13) |
                        (static_cast<uint64_t>(p[7]) << 5) | static_cast<uint64_t>(p[8] >> 3);
  const uint32_t extension = (static_cast<uint32_t>(p[8] & 3) << 7) | (p[9] >> 1);
  return static_cast<double>(base) + extension / 300.0;
}

// VOBU_S_PTM of a navigation pack (the PCI image starts at byte 45).
inline uint32_t VobuSPtmOf(const uint8_t* p) {
  return (static_cast<uint32_t>(p[57]) << 24) | (static_cast<uint32_t>(p[58]) << 16) |
         (static_cast<uint32_t>(p[59]) << 8) | p[60];
}

// 0 with the kind and stream number, or kNoPackHeader / kUnknownPack.
inline int Classify(const uint8_t* p, int& kind, int& stream) {
  kind = 0;
  stream = 0;
  if (!IsPackHeader(p)) return kNoPackHeader;
  if (p[14] == 0 && p[15] == 0 && p[16] == 1 && p[17] == 0xBB) {
    kind = kNavigation;
    return 0;
  }
  const uint8_t id = p[17];
  if (id == 0xE0) {
    kind = kVideo;
    stream = 1;
    return 0;
  }
  if ((id & 0xC0) == 0xC0) {
    kind = kAudio;
    stream = (id & 7) + 1;
    return 0;
  }
  if (id == 0xBD) {
    const uint8_t sub = p[23 + p[22]];
    const uint8_t audioBits = sub & 0xF8;
    if (audioBits == 0x80 || audioBits == 0xA0 || audioBits == 0x88 || audioBits == 0x90) {
      kind = kAudio;
      stream = 1;
      return 0;
    }
    if ((sub & 0xE0) == 0x20) {
      kind = kSubPicture;
      stream = (sub & 7) + 1;
      return 0;
    }
  }
  return kUnknownPack;
}

}  // namespace ilvpack

}  // namespace weftwise
