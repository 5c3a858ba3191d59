// The media types of the VOB splitter's outputs, built from each stream's
// first PES payload: MPEG-2 video (MPEG2VIDEOINFO from the sequence header
// and extension), MPEG-1 audio (MPEG1WAVEFORMAT), AC-3, DVD linear PCM and
// DTS (WAVEFORMATEX) and sub-pictures (no format block). Format blocks are
// byte images of the framework's little-endian structures.
//
// Each builder answers S_OK, VFW_E_INVALID_MEDIA_TYPE_HEADER (0x80040240)
// when the header cannot be used, or E_OUTOFMEMORY.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FilterResults.h"
#include "MediaType.h"

namespace streamformats {

// Byte sizes and field offsets of the structures filled in.
inline constexpr size_t kMpeg2VideoInfoFixed = 132;  // up to dwSequenceHeader
inline constexpr size_t kMpeg1WaveFormatBytes = 40;
inline constexpr size_t kAc3FormatBytes = 23;   // WAVEFORMATEX and 5 zero bytes
inline constexpr size_t kLpcmFormatBytes = 16;  // WAVEFORMATEX without cbSize
inline constexpr size_t kDtsFormatBytes = 18;
inline constexpr size_t kVideoPayloadMinimum = 200;

// The process-wide settings of the filter that the video type reads.
struct VideoSettings {
  int videoFormat = 0;     // 0: 16:9, else 4:3
  int videoFlagsMode = 0;  // 1: pan-scan, else letterbox analogue output
};

enum class StreamKind { kVideo, kMpegAudio, kAc3, kLpcm, kDts, kSubPicture };

HRESULT BuildVideoType(const uint8_t* payload, size_t length, const VideoSettings& settings,
                       CMediaType& type);
HRESULT BuildMpegAudioType(const uint8_t* payload, size_t length, CMediaType& type);
HRESULT BuildAc3Type(const uint8_t* payload, size_t length, CMediaType& type);
HRESULT BuildLpcmType(const uint8_t* payload, size_t length, CMediaType& type);
HRESULT BuildDtsType(CMediaType& type);
HRESULT BuildSubPictureType(CMediaType& type);

// Every type a pin of the kind offers, in order: the built one and, for all
// kinds but MPEG audio, the same with the major type MPEG2_PES.
HRESULT BuildTypes(StreamKind kind, const uint8_t* payload, size_t length, const VideoSettings& settings,
                   std::vector<CMediaType>& types);

// a × b / c rounded to the nearest, halves away from zero, as the Windows
// function does; -1 when c is 0 or the result does not fit.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// Little-endian field readers of a format block, for its users and tests.
inline uint16_t Field16(const std::vector<uint8_t>& block, size_t at) {
  return static_cast<uint16_t>(block[at] | block[at + 1] << 8);
}
inline uint32_t Field32(const std::vector<uint8_t>& block, size_t at) {
  return static_cast<uint32_t>(block[at]) | static_cast<uint32_t>(block[at + 1]) << 8 |
         static_cast<uint32_t>(block[at + 2]) << 16 | static_cast<uint32_t>(block[at + 3]) << 24;
}
inline uint64_t Field64(const std::vector<uint8_t>& block, size_t at) {
  return Field32(block, at) | static_cast<uint64_t>(Field32(block, at + 4)) << 32;
}

// MPEG2VIDEOINFO (VIDEOINFOHEADER2, then the MPEG-2 fields) offsets.
namespace mpeg2info {
inline constexpr size_t kRcSource = 0;
inline constexpr size_t kRcTarget = 16;
inline constexpr size_t kBitRate = 32;
inline constexpr size_t kAvgTimePerFrame = 40;
inline constexpr size_t kPictAspectX = 56;
inline constexpr size_t kPictAspectY = 60;
inline constexpr size_t kBmiHeader = 72;
inline constexpr size_t kBiWidth = kBmiHeader + 4;
inline constexpr size_t kBiHeight = kBmiHeader + 8;
inline constexpr size_t kBiXPelsPerMeter = kBmiHeader + 24;
inline constexpr size_t kBiYPelsPerMeter = kBmiHeader + 28;
inline constexpr size_t kCbSequenceHeader = 116;
inline constexpr size_t kFlags = 128;
inline constexpr size_t kSequenceHeader = 132;
}  // namespace mpeg2info

// WAVEFORMATEX offsets, and MPEG1WAVEFORMAT's after it.
namespace wave {
inline constexpr size_t kFormatTag = 0;
inline constexpr size_t kChannels = 2;
inline constexpr size_t kSamplesPerSec = 4;
inline constexpr size_t kAvgBytesPerSec = 8;
inline constexpr size_t kBlockAlign = 12;
inline constexpr size_t kBitsPerSample = 14;
inline constexpr size_t kCbSize = 16;
inline constexpr size_t kHeadLayer = 18;
inline constexpr size_t kHeadBitrate = 20;
inline constexpr size_t kHeadMode = 24;
inline constexpr size_t kHeadModeExt = 26;
inline constexpr size_t kHeadEmphasis = 28;
inline constexpr size_t kHeadFlags = 30;
}  // namespace wave

}  // namespace streamformats
