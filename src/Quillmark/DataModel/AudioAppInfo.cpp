// The audio application information byte by mode, and the multichannel
// extension's channel bytes.
#include "AudioAppInfo.h"

#include <algorithm>
#include <cstddef>

namespace {

// Channel assignment and bits 3-2: what the surround mode keeps.
constexpr uint8_t kSurroundBits = 0x7C;
constexpr uint8_t kKaraokeBits = 0x7F;

// A mode other than karaoke and surround keeps no bits, so its byte is read and written as 0.
uint8_t KeptBits(int32_t mode) {
  if (mode == CAudioAppInfo::kKaraokeMode) return kKaraokeBits;
  if (mode == CAudioAppInfo::kSurroundMode) return kSurroundBits;
  return 0;
}

}  // namespace

void CAudioAppInfo::Unpack(int32_t mode, uint8_t stored) { mByte = stored & KeptBits(mode); }

// Masked again because the setters don't look at the mode: a solo/duet bit set earlier is dropped
// when packing for surround.
uint8_t CAudioAppInfo::Pack(int32_t mode) const { return mByte & KeptBits(mode); }

// Stored in bits 6-4, so 5 becomes 0x50. A value out of range leaves the byte as it was.
bool CAudioAppInfo::SetChannelAssignment(int32_t value) {
  if (value < 0 || value > 7) return false;
  mByte = uint8_t((mByte & ~0x70) | (value << 4));
  return true;
}

// Shares bits 3-2 with the surround field, so setting one overwrites the other.
bool CAudioAppInfo::SetVersion(int32_t value) {
  if (value < 0 || value > 3) return false;
  SetSurroundField(value);
  return true;
}

// Keeps the low two bits instead of refusing: 5 is stored as 1.
void CAudioAppInfo::SetSurroundField(int32_t value) { mByte = uint8_t((mByte & ~0x0C) | ((value & 3) << 2)); }

bool CAudioAppInfo::SetMultichannelIntro(bool flag) {
  mByte = uint8_t((mByte & ~0x02) | (flag ? 2 : 0));
  return true;
}

bool CAudioAppInfo::SetSoloDuet(bool flag) {
  mByte = uint8_t((mByte & ~0x01) | (flag ? 1 : 0));
  return true;
}

uint8_t CMultiChannelAudioAttr::GetChannel(int32_t channel) const {
  return channel >= 0 && channel < kChannels ? mBytes[std::size_t(channel)] : 0;
}

void CMultiChannelAudioAttr::SetChannel(int32_t channel, uint8_t flags) {
  if (channel >= 0 && channel < kChannels) mBytes[std::size_t(channel)] = flags;
}

void CMultiChannelAudioAttr::SetBytes(const uint8_t* bytes, int32_t size) {
  // Cleared first, so short input leaves zeros behind it and null input leaves only zeros; input
  // beyond kSize is cut off.
  mBytes.fill(0);
  if (bytes && size > 0) std::copy_n(bytes, std::min(size, kSize), mBytes.begin());
}
