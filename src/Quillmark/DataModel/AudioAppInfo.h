// Two small records of a title set's audio streams:
// CAudioAppInfo, the one-byte audio application information (channel
// assignment, version or surround suitability, and the karaoke flags),
// whose stored form depends on the stream's application mode (1 karaoke,
// 2 surround, anything else none);
// CMultiChannelAudioAttr, the 24-byte multichannel extension, copied whole.
#pragma once

#include <array>
#include <cstdint>

class CAudioAppInfo {
 public:
  // The application modes whose byte holds fields.
  static constexpr int32_t kKaraokeMode = 1;
  static constexpr int32_t kSurroundMode = 2;

  // In memory, bit 7 first: 0, channel assignment (3 bits), version or
  // surround field (2), multichannel introduction (1), solo/duet (1).
  uint8_t GetByte() const { return mByte; }

  // The fields from the stored byte of the mode: karaoke keeps every
  // field, surround the channel assignment and bits 3-2, others none.
  void Unpack(int32_t mode, uint8_t stored);
  uint8_t Pack(int32_t mode) const;

  int32_t GetChannelAssignment() const { return (mByte >> 4) & 7; }
  int32_t GetVersion() const { return (mByte >> 2) & 3; }
  bool GetMultichannelIntro() const { return (mByte & 2) != 0; }
  bool GetSoloDuet() const { return (mByte & 1) != 0; }
  // False, and nothing stored, above 7 (3 for the version).
  bool SetChannelAssignment(int32_t value);
  bool SetVersion(int32_t value);
  // The low two bits into bits 3-2, unchecked.
  void SetSurroundField(int32_t value);
  bool SetMultichannelIntro(bool flag);
  bool SetSoloDuet(bool flag);

 private:
  uint8_t mByte = 0;
};

class CMultiChannelAudioAttr {
 public:
  static constexpr int32_t kSize = 24;
  // Bytes 0 to 4 carry the flags of audio channels 0 to 4; the rest stay 0.
  static constexpr int32_t kChannels = 5;

  void CopyTo(CMultiChannelAudioAttr& destination) const { destination.mBytes = mBytes; }
  const std::array<uint8_t, kSize>& GetBytes() const { return mBytes; }
  // The first `size` bytes (at most 24) from the buffer; the rest 0.
  void SetBytes(const uint8_t* bytes, int32_t size);
  // Channel 0 to 4; 0 for any other channel, and setting it does nothing.
  uint8_t GetChannel(int32_t channel) const;
  void SetChannel(int32_t channel, uint8_t flags);

 private:
  std::array<uint8_t, kSize> mBytes{};
};
