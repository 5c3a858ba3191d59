// MPEG audio frames at the bit level: the frame header of an MPEG-1 audio
// frame, the extension frame header and the multichannel header of the
// MPEG-2 multichannel extension, the dynamic range word kept in a frame's
// last two bytes, the header tables, and the walk over the Layer II
// syntax that finds where a frame's audio data ends (the multichannel
// header starts there).
//
// Bits are numbered from the most significant bit of the frame's first
// byte (bit 0); every field is read most significant bit first. The walk
// reads the frame through a 4096-byte window, the size of the reader's
// frame buffers: bits beyond the window read as 0.
#pragma once

#include <cstdint>

// The frame header, from the 4 header bytes (field widths in bits).
struct mpegAduioHeader {
  uint32_t syncword = 0;            // 12, 0xFFF
  uint32_t ID = 0;                  // 1
  uint32_t layer = 0;               // 2: code 2 is Layer II
  uint32_t protection_bit = 0;      // 1: 0 when a 16-bit CRC follows the header
  uint32_t bitrate_index = 0;       // 4
  uint32_t sampling_frequency = 0;  // 2
  uint32_t padding_bit = 0;         // 1
  uint32_t private_bit = 0;         // 1
  uint32_t mode = 0;                // 2: stereo, joint stereo, dual channel, single channel
  uint32_t mode_extension = 0;      // 2
  uint32_t copyright = 0;           // 1
  uint32_t original_copy = 0;       // 1
  uint32_t emphasis = 0;            // 2
};

// The first 5 bytes of an extension frame.
struct mpegExtHeader {
  uint32_t ext_syncword = 0;   // 12, 0x7FF
  uint32_t ext_crc_check = 0;  // 16
  uint32_t ext_length = 0;     // 11: bytes of the whole extension frame, header included
  uint32_t ext_bit = 0;        // 1
};

// The multichannel header, read where a base frame's audio data ends.
struct mpegMcHeader {
  uint32_t ext_bit_stream_present = 0;          // 1
  uint32_t n_ad_bytes = 0;                      // 8, only when ext_bit_stream_present is 1
  uint32_t center = 0;                          // 2
  uint32_t surround = 0;                        // 2
  uint32_t lfe = 0;                             // 1
  uint32_t audio_mix = 0;                       // 1
  uint32_t dematrix_procedure = 0;              // 2
  uint32_t no_of_multi_lingual_ch = 0;          // 3
  uint32_t multi_lingual_fs = 0;                // 1
  uint32_t multi_lingual_layer = 0;             // 1
  uint32_t copyright_identification_bit = 0;    // 1
  uint32_t copyright_identification_start = 0;  // 1
};

// The dynamic range word; X = 4, Y = 0, present = 0 is the neutral value,
// used when a frame carries none.
struct drc {
  int32_t X = 4;        // 3 bits
  int32_t Y = 0;        // 5 bits
  int32_t present = 0;  // 1 bit
};

namespace mpa {

// Bytes of the reader's frame buffers, and of the window the walk reads.
constexpr int32_t kFrameBufferSize = 4096;
constexpr uint32_t kSyncWord = 0xFFF;
constexpr uint32_t kExtSyncWord = 0x7FF;
constexpr uint32_t kLayerTwoCode = 2;
constexpr uint32_t kModeJointStereo = 1;
constexpr uint32_t kModeDualChannel = 2;
constexpr uint32_t kModeSingleChannel = 3;

mpegAduioHeader ParseFrameHeader(const uint8_t* bytes);
mpegExtHeader ParseExtHeader(const uint8_t* bytes);

// The header tables. Layer: 0 (reserved), 3, 2, 1 by layer code. Bit rate
// in bit/s by bitrate_index (the MPEG-1 Layer II column for every frame;
// 0 for the free and the forbidden index). Sampling frequency in Hz by
// its code (0 for the reserved code). Main channels by mode: 2, 2, 2, 1.
int32_t LayerOf(uint32_t layerCode);
int32_t BitrateOf(uint32_t bitrateIndex);
int32_t SamplingFrequencyOf(uint32_t frequencyCode);
int32_t MainChannelsOf(uint32_t mode);

// A frame's size in bytes: 144 x bit rate / sampling frequency (the
// padding bit is not used); 0 when either is 0.
int32_t MainFrameSize(int32_t bitrate, int32_t samplingFrequency);
// The extension bit rate of an extension frame of ext_length bytes.
int32_t ExtBitrate(int32_t extLength, int32_t samplingFrequency);

// The n-bit unsigned value at the bit position of the 4096-byte window that
// starts at buffer.
uint32_t get_bits(const uint8_t* buffer, int n, int64_t bitPosition);

// 4 + 4 x mode_extension in joint stereo, else 0.
int getIntensityStereoBound(const mpegAduioHeader& header);
// sblimit: the number of coded subbands.
int getSubbandNumber(const mpegAduioHeader& header);
// Bits of the allocation field of a subband.
int get_allocation(const mpegAduioHeader& header, int subband);
// Bits of one codeword for the allocation code (0 for code 0 or a code the
// subband's class does not have); grouped tells whether three samples
// share that codeword.
int get_codelength(const mpegAduioHeader& header, int code, int& bits, bool& grouped, int subband);
// The bit position just past the audio data of the frame in buffer (a
// 4096-byte window). A damaged frame may give a position beyond its end.
int64_t seekMpeg2Header(const uint8_t* buffer, const mpegAduioHeader& header);
// The 16 bits of the multichannel header that follow ext_bit_stream_present
// and n_ad_bytes, from the bit position, which moves past them.
void ReadMcHeaderRest(const uint8_t* buffer, int64_t& bitPosition, mpegMcHeader& header);
// The dynamic range word in bytes byteIndex and byteIndex + 1 of buffer:
// X the 3 high bits and Y the 5 low bits of the first, present the high
// bit of the second; the neutral word when present is 0.
drc SetDRC(const uint8_t* buffer, int32_t byteIndex);

}  // namespace mpa
