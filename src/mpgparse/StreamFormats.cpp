// The media-type builders of the VOB splitter's outputs.
#include "StreamFormats.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace streamformats {

namespace {

// Turns the first payload of a stream into the media types its output pin offers. BuildTypes picks
// a builder by stream kind; the builders that read a payload check its header before they touch
// the type, then have the format block allocated and write fields into it by offset, low byte
// first. Fields that are not written keep what AllocFormat left there. Nothing is remembered
// between calls, so each result depends only on the arguments.
constexpr HRESULT kUnusable = VFW_E_INVALID_MEDIA_TYPE_HEADER;

// Average time per frame (100 ns) by frame_rate_code 1 to 8.
constexpr int64_t kFrameTime[9] = {0, 417083, 416666, 400000, 333667, 333333, 200000, 166833, 166666};
// 393,700 × the MPEG-1 pel aspect ratio of aspect_ratio_information.
constexpr int32_t kPelsPerMetreBasis[16] = {0,      393700, 265156, 276810, 299802, 317125, 332164, 351770,
                                            369093, 386416, 403739, 421062, 442912, 455707, 473030, 0};
// MPEG-1 audio bit rates (kbit/s) by layer I, II, III and bit-rate index.
constexpr int32_t kMpegAudioKbps[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
// AC-3 bit rates (kbit/s), indexed by half the frame size code: codes 0 to 37 come in pairs that
// share a rate, hence 19 entries.
constexpr int32_t kAc3Kbps[19] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                  192, 224, 256, 320, 384, 448, 512, 576, 640};

// Stores byte by byte, so the image is little-endian on every host. Higher bits are dropped, and
// the caller must make sure the bytes lie inside the block.
void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}
void Put32(uint8_t* at, uint32_t value) {
  Put16(at, value & 0xFFFF);
  Put16(at + 2, value >> 16);
}
void Put64(uint8_t* at, uint64_t value) {
  Put32(at, static_cast<uint32_t>(value));
  Put32(at + 4, static_cast<uint32_t>(value >> 32));
}

// The first start code prefix at or after from, searching while more than
// four bytes remain; length when there is none.
size_t FindStartCode(const uint8_t* p, size_t from, size_t length) {
  // The bound keeps p[at + 3] and p[at + 4] readable for a match, and callers read the code byte
  // without another check. With 200 bytes the last position tried is 195. A start beyond the end
  // also gives length.
  for (size_t at = from; at + 4 < length; ++at)
    if (p[at] == 0 && p[at + 1] == 0 && p[at + 2] == 1) return at;
  return length;
}

// The sequence header's length (12, 76 or 140), or 0 when its bytes do
// not all lie in the payload.
size_t SequenceHeaderLength(const uint8_t* p, size_t at, size_t length) {
  if (at + 12 > length) return 0;
  const bool intra = (p[at + 11] & 0x02) != 0;
  size_t bytes = 12;
  if (intra) {
    if (at + 76 > length) return 0;
    // A loaded intra matrix takes 64 bytes and pushes the non-intra flag from the low bit of byte
    // 11 to that of byte 75 (11 + 64). Two matrices make 12 + 128 = 140 bytes.
    bytes = (p[at + 75] & 0x01) ? 140 : 76;
  } else if (p[at + 11] & 0x01) {
    bytes = 76;
  }
  return at + bytes <= length ? bytes : 0;
}

// Sets the three GUIDs before allocating, so after E_OUTOFMEMORY the type is already partly
// changed and must not be used.
HRESULT AllocWave(CMediaType& type, const Guid& subtype, size_t bytes) {
  type.majortype = guids::kMediaTypeAudio;
  type.subtype = subtype;
  type.formattype = guids::kFormatWaveFormatEx;
  return type.AllocFormat(bytes) ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  // The product of two 32-bit values always fits in 64 bits. Rounding works on magnitudes, which
  // sends halves away from zero: -7 × 1 / 2 becomes (7 + 1) / 2 = 4, then -4.
  const int64_t product = static_cast<int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const uint64_t magnitude = static_cast<uint64_t>(std::llabs(product));
  const uint64_t divisor = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(c)));
  const uint64_t quotient = (magnitude + divisor / 2) / divisor;
  // A negative result may reach 2147483648 in magnitude, one more than a positive one. As -1 is
  // also a possible true result, callers cannot tell it from failure.
  if (quotient > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + (negative ? 1 : 0)) return -1;
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(quotient)) : static_cast<int32_t>(quotient);
}

// The first start code in the payload must be a sequence header and the next one after it a
// sequence extension, so a stream without the extension is refused. Every check comes before the
// first write to type.
HRESULT BuildVideoType(const uint8_t* p, size_t length, const VideoSettings& settings, CMediaType& type) {
  if (!p || length < kVideoPayloadMinimum) return kUnusable;
  const size_t at = FindStartCode(p, 0, length);
  if (at == length || p[at + 3] != 0xB3) return kUnusable;
  const size_t headerBytes = SequenceHeaderLength(p, at, length);
  // Bit 0x20 of byte 10 is the marker bit that follows the 18-bit rate; a clear one means the
  // bytes are not a proper header.
  if (headerBytes == 0 || !(p[at + 10] & 0x20)) return kUnusable;
  const uint8_t* h = p + at;
  // Width and height are 12 bits each and share byte 5: 2D 02 40 gives 0x2D0 = 720 and 0x240 =
  // 576.
  uint32_t width = static_cast<uint32_t>(h[4]) << 4 | h[5] >> 4;
  uint32_t height = static_cast<uint32_t>(h[5] & 0x0F) << 8 | h[6];
  const int aspect = h[7] >> 4;
  int rateCode = h[7] & 0x0F;
  // Codes 9 to 15 fold onto 1 to 7, which keeps the index inside kFrameTime; 8 stays as it is.
  if (rateCode > 8) rateCode &= 7;
  if (aspect == 0 || rateCode == 0) return kUnusable;
  const uint32_t rateValue =
      static_cast<uint32_t>(h[8]) << 10 | static_cast<uint32_t>(h[9]) << 2 | h[10] >> 6;
  // The rate counts units of 400 bit/s, so 24500 means 9,800,000. All ones stands for a variable
  // rate and is stored as 0.
  uint32_t bitRate = rateValue == 0x3FFFF ? 0 : rateValue * 400;

  // Starts behind the header, matrices included, so that matrix bytes are not searched.
  const size_t ext = FindStartCode(p, at + headerBytes, length);
  if (ext == length || p[ext + 3] != 0xB5 || ext + 14 > length || (p[ext + 4] & 0xF0) != 0x10)
    return kUnusable;
  const uint32_t word = static_cast<uint32_t>(p[ext + 4]) << 24 | static_cast<uint32_t>(p[ext + 5]) << 16 |
                        static_cast<uint32_t>(p[ext + 6]) << 8 | p[ext + 7];
  // The extension carries the two top bits of each size, worth 4096 a step, and the upper 12 bits
  // of the rate, which stand above the header's 18.
  width += (word >> 15 & 3) * 4096;
  height += (word >> 13 & 3) * 4096;
  bitRate += (word >> 1 & 0xFFF) * (1U << 18) * 400U;

  type.majortype = guids::kMediaTypeDvdEncryptedPack;
  type.subtype = guids::kSubtypeMpeg2Video;
  type.formattype = guids::kFormatMpeg2Video;
  // The block is exactly the fixed part and the header: 144 bytes without matrices, 272 with both.
  if (!type.AllocFormat(kMpeg2VideoInfoFixed + headerBytes)) return E_OUTOFMEMORY;
  uint8_t* f = type.FormatData();
  using namespace mpeg2info;
  Put32(f + kRcSource + 8, width);
  Put32(f + kRcSource + 12, height);
  Put32(f + kBitRate, bitRate);
  Put64(f + kAvgTimePerFrame, static_cast<uint64_t>(kFrameTime[rateCode]));
  // The picture aspect comes from the filter's settings, not from the stream; the stream's own
  // code only sets the vertical pel density below.
  Put32(f + kPictAspectX, settings.videoFormat == 0 ? 16 : 4);
  Put32(f + kPictAspectY, settings.videoFormat == 0 ? 9 : 3);
  Put32(f + kBmiHeader, 40);
  Put32(f + kBiWidth, width);
  Put32(f + kBiHeight, height);
  Put32(f + kBiXPelsPerMeter, 2000);
  // Code 1, square pels, gives 2000 × 393700 / 10000 = 78740.
  Put32(f + kBiYPelsPerMeter, static_cast<uint32_t>(MulDiv(2000, kPelsPerMetreBasis[aspect], 10000)));
  Put32(f + kCbSequenceHeader, static_cast<uint32_t>(headerBytes));
  Put32(f + kFlags, settings.videoFlagsMode == 1 ? 0x01 : 0x20);  // pan-scan, letterbox analogue out
  // The header is copied, so the type does not depend on the payload afterwards.
  std::memcpy(f + kSequenceHeader, h, headerBytes);
  return S_OK;
}

// The payload must begin at the frame header; its first byte is not examined.
HRESULT BuildMpegAudioType(const uint8_t* p, size_t length, CMediaType& type) {
  if (!p || length < 4) return kUnusable;
  const int id = p[1] >> 3 & 1;
  const int layerBits = p[1] >> 1 & 3;
  const int rateIndex = p[2] >> 4;
  const int sampling = p[2] >> 2 & 3;
  // Besides refusing anything but MPEG-1, this keeps the table lookups in range: rate index 15 and
  // sampling code 3 have no entry, and layer bits of 0 would give a layer 4.
  if (id != 1 || layerBits == 0 || rateIndex == 15 || sampling == 3) return kUnusable;
  const int layer = 4 - layerBits;  // 1, 2 or 3
  constexpr uint32_t kRates[3] = {44100, 48000, 32000};
  const uint32_t samplesPerSec = kRates[sampling];
  const uint32_t bitRate = static_cast<uint32_t>(kMpegAudioKbps[layer - 1][rateIndex]) * 1000;
  const int mode = p[3] >> 6;
  // At 44.1 kHz padding makes frame sizes vary, so the block is one byte. Otherwise it is the
  // frame size: layer II at 192 kbit/s and 48 kHz gives 192000 × 144 / 48000 = 576.
  uint32_t blockAlign = 1;
  if (samplesPerSec != 44100) {
    if (layer == 3)
      blockAlign = rateIndex == 0 ? 1 : bitRate * 144 / samplesPerSec;
    else if (layer == 1)
      blockAlign = bitRate * 12 / samplesPerSec * 4;
    else
      blockAlign = bitRate * 144 / samplesPerSec;
  }
  uint32_t flags = 0;
  if (p[2] & 0x01) flags |= 1;  // private bit
  if (p[3] & 0x08) flags |= 2;  // copyright
  if (p[3] & 0x04) flags |= 4;  // original or home
  if (p[1] & 0x01) flags |= 8;  // protection bit
  flags |= 16;                  // ID bit (checked above)

  const HRESULT hr = AllocWave(type, guids::kSubtypeMpeg1AudioWave, kMpeg1WaveFormatBytes);
  if (Failed(hr)) return hr;
  uint8_t* f = type.FormatData();
  using namespace wave;
  Put16(f + kFormatTag, 0x50);
  Put16(f + kChannels, mode == 3 ? 1 : 2);
  Put32(f + kSamplesPerSec, samplesPerSec);
  Put32(f + kAvgBytesPerSec, bitRate / 8);
  Put16(f + kBlockAlign, blockAlign);
  // The bytes after WAVEFORMATEX: 40 - 18.
  Put16(f + kCbSize, 22);
  // The layer, mode and mode extension fields are bit flags, so layer III is 4 and mode 3 (mono)
  // is 1 << 3 = 8. Emphasis is the header's value plus one.
  Put16(f + kHeadLayer, layer == 3 ? 4 : static_cast<uint32_t>(layer));
  Put32(f + kHeadBitrate, bitRate);
  Put16(f + kHeadMode, 1U << mode);
  Put16(f + kHeadModeExt, 1U << (p[3] >> 4 & 3));
  Put16(f + kHeadEmphasis, (p[3] & 3U) + 1);
  Put16(f + kHeadFlags, flags);
  return S_OK;
}

namespace {

// The channels an AC-3 frame carries: its coding mode's full-bandwidth
// channels and the low-frequency channel when it is on (A/52's bit stream
// information, after the five bytes of sync information). Swapped data
// holds each pair of bytes the other way round. Six, the most a frame can
// carry, when the information lies beyond the payload.
uint32_t Ac3Channels(const uint8_t* frame, size_t length, bool swapped) {
  if (length < 8) return 6;
  // Flipping the lowest bit of the index swaps within a pair, so bytes 6 and 7 trade places and
  // eight bytes are enough either way.
  const auto byte = [frame, swapped](size_t at) { return frame[swapped ? at ^ 1 : at]; };
  constexpr uint32_t kFullBandwidth[8] = {2, 1, 2, 3, 3, 4, 4, 5};
  // acmod is the top three bits of byte 6; the mixing levels it calls for
  // (two bits each) stand between it and lfeon.
  const uint32_t bits = static_cast<uint32_t>(byte(6)) << 8 | byte(7);
  const uint32_t acmod = bits >> 13;
  // Bit 12 follows acmod directly. For acmod 7 both mix levels come between, so the flag is at bit
  // 8, and 5 + 1 channels give 6.
  int lfeBit = 12;
  if ((acmod & 1) && acmod != 1) lfeBit -= 2;  // centre mix level
  if (acmod & 4) lfeBit -= 2;                  // surround mix level
  if (acmod == 2) lfeBit -= 2;                 // Dolby Surround mode
  return kFullBandwidth[acmod] + (bits >> lfeBit & 1);
}

}  // namespace

HRESULT BuildAc3Type(const uint8_t* p, size_t length, CMediaType& type) {
  if (!p || length < 1) return kUnusable;
  // A first byte of 0x80 to 0x87 is a DVD substream number; it and the three bytes after it come
  // before the frame data.
  if (p[0] >= 0x80 && p[0] <= 0x87) {
    if (length < 4) return kUnusable;
    p += 4;
    length -= 4;
  }
  if (length < 6) return kUnusable;
  // The sync word's byte order shows where the rate byte is: at 4 normally, at 5 when pairs are
  // swapped.
  size_t rateByte = 0;
  if (p[0] == 0x0B && p[1] == 0x77)
    rateByte = 4;
  else if (p[0] == 0x77 && p[1] == 0x0B)
    rateByte = 5;
  else
    return kUnusable;
  const int fscod = p[rateByte] >> 6;
  const int frmsizecod = p[rateByte] & 0x3F;
  // A larger code would index past the end of kAc3Kbps.
  if (frmsizecod > 37) return kUnusable;
  constexpr int32_t kRates[4] = {48000, 44100, 32000, 48000};
  const int32_t samplesPerSec = kRates[fscod];
  // 125 is 1000 bits over 8, turning kbit/s into bytes per second.
  const int32_t avgBytes = kAc3Kbps[frmsizecod / 2] * 125;

  const HRESULT hr = AllocWave(type, guids::kSubtypeDolbyAc3, kAc3FormatBytes);
  if (Failed(hr)) return hr;
  uint8_t* f = type.FormatData();
  using namespace wave;
  Put16(f + kFormatTag, 0x2000);
  Put16(f + kChannels, Ac3Channels(p, length, rateByte == 5));
  Put32(f + kSamplesPerSec, static_cast<uint32_t>(samplesPerSec));
  Put32(f + kAvgBytesPerSec, static_cast<uint32_t>(avgBytes));
  // A frame holds 1536 samples: 448 kbit/s at 48 kHz is 56000 bytes per second, so 1792 bytes a
  // frame.
  Put16(f + kBlockAlign, static_cast<uint32_t>(MulDiv(1536, avgBytes, samplesPerSec)));
  Put16(f + kCbSize, 5);
  return S_OK;
}

HRESULT BuildLpcmType(const uint8_t* p, size_t length, CMediaType& type) {
  if (!p || length < 6) return kUnusable;
  constexpr uint32_t kBits[4] = {16, 20, 24, 16};
  // Byte 5 packs the sample size, rate and channel count. 0x01 means 16 bits, 48000 Hz and two
  // channels: 4 bytes a block, 192000 a second.
  const uint32_t bits = kBits[p[5] >> 6];
  const uint32_t samplesPerSec = (p[5] >> 4 & 3) == 1 ? 96000 : 48000;
  const uint32_t channels = (p[5] & 7U) + 1;
  const uint32_t blockAlign = channels * bits / 8;
  const HRESULT hr = AllocWave(type, guids::kSubtypeDvdLpcmAudio, kLpcmFormatBytes);
  if (Failed(hr)) return hr;
  uint8_t* f = type.FormatData();
  using namespace wave;
  Put16(f + kFormatTag, 1);
  Put16(f + kChannels, channels);
  Put32(f + kSamplesPerSec, samplesPerSec);
  Put32(f + kAvgBytesPerSec, samplesPerSec * blockAlign);
  Put16(f + kBlockAlign, blockAlign);
  // The last field of this 16-byte block; writing kCbSize would run past its end.
  Put16(f + kBitsPerSample, bits);
  return S_OK;
}

// The values are fixed and no payload is read, so running out of memory is the only failure.
HRESULT BuildDtsType(CMediaType& type) {
  const HRESULT hr = AllocWave(type, guids::kSubtypeDvdLpcmAudio, kDtsFormatBytes);
  if (Failed(hr)) return hr;
  uint8_t* f = type.FormatData();
  using namespace wave;
  Put16(f + kFormatTag, 0);
  Put16(f + kChannels, 5);
  Put32(f + kSamplesPerSec, 1500);
  Put32(f + kAvgBytesPerSec, 4000);
  Put16(f + kBlockAlign, 4096);
  Put16(f + kBitsPerSample, 16);
  Put16(f + kCbSize, 0);
  return S_OK;
}

HRESULT BuildSubPictureType(CMediaType& type) {
  type.majortype = guids::kMediaTypeDvdEncryptedPack;
  type.subtype = guids::kSubtypeDvdSubpicture;
  type.formattype = guids::kFormatMpegVideo;
  type.ResetFormat();
  return S_OK;
}

HRESULT BuildTypes(StreamKind kind, const uint8_t* payload, size_t length, const VideoSettings& settings,
                   std::vector<CMediaType>& types) {
  // Cleared first, so a failed build leaves an empty list and not the types of an earlier call.
  types.clear();
  CMediaType type;
  HRESULT hr = S_OK;
  // A new StreamKind needs its own case: without one hr stays S_OK and a blank type is offered.
  switch (kind) {
    case StreamKind::kVideo:
      hr = BuildVideoType(payload, length, settings, type);
      break;
    case StreamKind::kMpegAudio:
      hr = BuildMpegAudioType(payload, length, type);
      break;
    case StreamKind::kAc3:
      hr = BuildAc3Type(payload, length, type);
      break;
    case StreamKind::kLpcm:
      hr = BuildLpcmType(payload, length, type);
      break;
    case StreamKind::kDts:
      hr = BuildDtsType(type);
      break;
    case StreamKind::kSubPicture:
      hr = BuildSubPictureType(type);
      break;
  }
  if (Failed(hr)) return hr;
  types.push_back(type);
  if (kind != StreamKind::kMpegAudio) {
    // The list already holds its own copy, so changing the major type here leaves the first entry
    // as built.
    type.majortype = guids::kMediaTypeMpeg2Pes;
    types.push_back(type);
  }
  return S_OK;
}

}  // namespace streamformats
