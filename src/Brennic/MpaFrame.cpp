// MPEG audio frame analysis (see MpaFrame.h): header tables and the Layer
// II walk, as ISO/IEC 11172-3 lays out a frame's audio data.
#include "MpaFrame.h"

#include <cstddef>

#include "AppBits.h"

namespace mpa {

namespace {

// Sizes the per-subband arrays of the walk; getSubbandNumber returns at most 30, so every index it
// leads to stays inside.
constexpr int kMaxSubbands = 32;

// The width must stay below 32, because shifting 1u by 32 bits is undefined; the callers here ask
// for 16 bits at most.
uint32_t Field(uint32_t word, int shift, int width) { return (word >> shift) & ((1u << width) - 1); }

// The reduced-rate tables (at most 48 kbit/s a channel): single channel at
// bitrate_index 1 or 2, two channels at 4, 5 or 6.
bool IsLowRate(const mpegAduioHeader& h) {
  if (h.mode == kModeSingleChannel) return h.bitrate_index == 1 || h.bitrate_index == 2;
  return h.bitrate_index >= 4 && h.bitrate_index <= 6;
}

// Codeword bits by allocation code 1, 2, ...; a negative entry is grouped.
constexpr int kLowRateClass[] = {-5, -7, -10, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// A grouped codeword packs three samples of 3, 5 or 9 levels: 27, 125 or 729 combinations, which
// fit in 5, 7 or 10 bits.
constexpr int kFirstClass[] = {-5, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int kSecondClass[] = {-5, -7, 3, -10, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16};
constexpr int kThirdClass[] = {-5, -7, 3, -10, 4, 5, 16};
constexpr int kFourthClass[] = {-5, -7, 16};

// Code 1 selects the first entry, so code 4 in kSecondClass finds -10 and gives 10 bits, grouped.
// A refused code leaves bits and grouped untouched, so the caller must set them beforehand.
template <size_t N>
int Lookup(const int (&table)[N], int code, int& bits, bool& grouped) {
  if (code < 1 || code > static_cast<int>(N)) return 0;
  const int entry = table[code - 1];
  grouped = entry < 0;
  bits = grouped ? -entry : entry;
  return bits;
}

}  // namespace

mpegAduioHeader ParseFrameHeader(const uint8_t* b) {
  // The bytes are widened to unsigned before the shift, since a high first byte shifted by 24
  // would overflow a signed int. The sync word is extracted but not checked here.
  const uint32_t w = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  mpegAduioHeader h;
  h.syncword = Field(w, 20, 12);
  h.ID = Field(w, 19, 1);
  h.layer = Field(w, 17, 2);
  h.protection_bit = Field(w, 16, 1);
  h.bitrate_index = Field(w, 12, 4);
  h.sampling_frequency = Field(w, 10, 2);
  h.padding_bit = Field(w, 9, 1);
  h.private_bit = Field(w, 8, 1);
  h.mode = Field(w, 6, 2);
  h.mode_extension = Field(w, 4, 2);
  h.copyright = Field(w, 3, 1);
  h.original_copy = Field(w, 2, 1);
  h.emphasis = Field(w, 0, 2);
  return h;
}

mpegExtHeader ParseExtHeader(const uint8_t* b) {
  const uint32_t first = (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
  mpegExtHeader h;
  h.ext_syncword = Field(first, 20, 12);
  h.ext_crc_check = Field(first, 4, 16);
  // The length straddles two bytes: the low 4 bits of the fourth byte go above the fifth. With 5
  // and 0x21 the 12 bits are 0x521, so ext_length is 656 and ext_bit is 1.
  const uint32_t second = (Field(first, 0, 4) << 8) | b[4];
  h.ext_length = Field(second, 1, 11);
  h.ext_bit = Field(second, 0, 1);
  return h;
}

int32_t LayerOf(uint32_t layerCode) {
  static constexpr int32_t kLayers[] = {0, 3, 2, 1};
  return layerCode < 4 ? kLayers[layerCode] : 0;
}

int32_t BitrateOf(uint32_t bitrateIndex) {
  static constexpr int32_t kRates[] = {0,      32000,  48000,  56000,  64000,  80000,  96000,  112000,
                                       128000, 160000, 192000, 224000, 256000, 320000, 384000, 0};
  return bitrateIndex < 16 ? kRates[bitrateIndex] : 0;
}

int32_t SamplingFrequencyOf(uint32_t frequencyCode) {
  static constexpr int32_t kFrequencies[] = {44100, 48000, 32000, 0};
  return frequencyCode < 4 ? kFrequencies[frequencyCode] : 0;
}

int32_t MainChannelsOf(uint32_t mode) { return mode == kModeSingleChannel ? 1 : 2; }

int32_t MainFrameSize(int32_t bitrate, int32_t samplingFrequency) {
  if (bitrate <= 0 || samplingFrequency <= 0) return 0;
  // The division truncates: 192000 bit/s gives 576 bytes at 48000 Hz, but 626 at 44100 Hz.
  return static_cast<int32_t>(int64_t{144} * bitrate / samplingFrequency);
}

int32_t ExtBitrate(int32_t extLength, int32_t samplingFrequency) {
  // The inverse of the frame size formula: 1584 bytes at 48000 Hz give 528000 bit/s.
  return static_cast<int32_t>(int64_t{extLength} * samplingFrequency / 144);
}

uint32_t get_bits(const uint8_t* buffer, int n, int64_t bitPosition) {
  if (n <= 0) return 0;
  // The window size is passed, not the frame size, so buffer must hold all 4096 bytes even for a
  // short frame.
  CAppBits bits(const_cast<uint8_t*>(buffer), kFrameBufferSize);
  return bits.GetBitsAt(bitPosition, n);
}

int getIntensityStereoBound(const mpegAduioHeader& h) {
  return h.mode == kModeJointStereo ? 4 + 4 * static_cast<int>(h.mode_extension) : 0;
}

int getSubbandNumber(const mpegAduioHeader& h) {
  if (IsLowRate(h)) return SamplingFrequencyOf(h.sampling_frequency) == 32000 ? 12 : 8;
  if (SamplingFrequencyOf(h.sampling_frequency) == 48000) return 27;
  // Subtracting 4 maps a two-channel index to the single-channel index of half the rate: index 7
  // (112000) becomes 3 (56000). So 56000 to 80000 bit/s a channel gives 27 subbands.
  const int k = static_cast<int>(h.bitrate_index) - (h.mode == kModeSingleChannel ? 0 : 4);
  return k >= 3 && k <= 5 ? 27 : 30;
}

int get_allocation(const mpegAduioHeader& h, int subband) {
  // These widths must agree with the tables get_codelength picks: 4, 3 and 2 bits reach 15, 7 and
  // 3 codes.
  if (IsLowRate(h)) return subband < 2 ? 4 : 3;
  if (subband <= 10) return 4;
  return subband <= 22 ? 3 : 2;
}

int get_codelength(const mpegAduioHeader& h, int code, int& bits, bool& grouped, int subband) {
  bits = 0;
  grouped = false;
  if (IsLowRate(h)) return Lookup(kLowRateClass, code, bits, grouped);
  if (subband <= 2) return Lookup(kFirstClass, code, bits, grouped);
  if (subband <= 10) return Lookup(kSecondClass, code, bits, grouped);
  if (subband <= 22) return Lookup(kThirdClass, code, bits, grouped);
  return Lookup(kFourthClass, code, bits, grouped);
}

// Walks the frame in its stored order: allocations, scale factor selections, scale factors, then
// samples. Each pass needs the results of the one before, and the samples are only counted, not
// read.
int64_t seekMpeg2Header(const uint8_t* buffer, const mpegAduioHeader& h) {
  const int sblimit = getSubbandNumber(h);
  const int channels = MainChannelsOf(h.mode);
  const bool joint = h.mode == kModeJointStereo;
  // Outside joint stereo the bound equals sblimit, so the shared branch below is not taken.
  const int bound = joint ? getIntensityStereoBound(h) : sblimit;
  uint32_t allocation[2][kMaxSubbands] = {};
  uint32_t selection[2][kMaxSubbands] = {};
  int64_t p = h.protection_bit == 0 ? 48 : 32;

  for (int sb = 0; sb < sblimit; ++sb) {
    const int n = get_allocation(h, sb);
    if (channels == 1) {
      allocation[0][sb] = get_bits(buffer, n, p);
      p += n;
    } else if (sb >= bound) {  // one code for both channels
      // The code is stored for both channels because each still has its own selection and scale
      // factors.
      allocation[0][sb] = allocation[1][sb] = get_bits(buffer, n, p);
      p += n;
    } else {
      allocation[0][sb] = get_bits(buffer, n, p);
      allocation[1][sb] = get_bits(buffer, n, p + n);
      p += 2 * n;
    }
  }
  for (int sb = 0; sb < sblimit; ++sb) {
    for (int ch = 0; ch < channels; ++ch) {
      // A subband with allocation 0 has no selection, scale factors or samples; reading 2 bits for
      // it would shift everything after.
      if (allocation[ch][sb] == 0) continue;
      selection[ch][sb] = get_bits(buffer, 2, p);
      p += 2;
    }
  }
  // Scale factors take 6 bits each: selection 0 sends three, 1 and 3 send two, 2 sends one.
  static constexpr int kScaleFactorBits[] = {18, 12, 6, 12};
  for (int sb = 0; sb < sblimit; ++sb) {
    for (int ch = 0; ch < channels; ++ch) {
      if (allocation[ch][sb] != 0) p += kScaleFactorBits[selection[ch][sb]];
    }
  }
  // Above the bound a joint-stereo codeword serves both channels.
  int64_t granuleBits = 0;
  for (int sb = 0; sb < sblimit; ++sb) {
    const int coded = joint && sb >= bound ? 1 : channels;
    for (int ch = 0; ch < coded; ++ch) {
      if (allocation[ch][sb] == 0) continue;
      int bits = 0;
      bool grouped = false;
      get_codelength(h, static_cast<int>(allocation[ch][sb]), bits, grouped, sb);
      // One granule is three samples of a subband: a grouped 10-bit codeword adds 10, an ungrouped
      // 3-bit one adds 9.
      granuleBits += grouped ? bits : 3 * bits;
    }
  }
  // The allocation holds for the whole frame, so all 12 granules have the same size.
  return p + 12 * granuleBits;
}

void ReadMcHeaderRest(const uint8_t* buffer, int64_t& p, mpegMcHeader& header) {
  auto take = [&](int n) {
    const uint32_t value = get_bits(buffer, n, p);
    p += n;
    return value;
  };
  // The order of these calls is the bit layout, since each take moves p; they must not be
  // rearranged.
  header.center = take(2);
  header.surround = take(2);
  header.lfe = take(1);
  header.audio_mix = take(1);
  header.dematrix_procedure = take(2);
  header.no_of_multi_lingual_ch = take(3);
  header.multi_lingual_fs = take(1);
  header.multi_lingual_layer = take(1);
  header.copyright_identification_bit = take(1);
  header.copyright_identification_start = take(1);
}

drc SetDRC(const uint8_t* buffer, int32_t byteIndex) {
  drc word;
  // Both bytes must lie in the buffer, so 4094 is the last index accepted; others give the neutral
  // word.
  if (byteIndex < 0 || byteIndex + 1 >= kFrameBufferSize) return word;
  word.present = buffer[byteIndex + 1] >> 7;
  if (word.present == 0) return word;
  // Bytes 0xA3 0x80 give X 5, Y 3 and present 1.
  word.X = buffer[byteIndex] >> 5;
  word.Y = buffer[byteIndex] & 0x1F;
  return word;
}

}  // namespace mpa
