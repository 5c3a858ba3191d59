// mpegVideoInfo: one field of an analysed MPEG video stream, as stored in
// the stream's video information file (".vif").
//
// The file holds a 40-byte header record and then one 40-byte record per
// field, field k at byte 40 x k; every number is big-endian.
//   header: "QuillmarkVIF_V4" and a zero byte; "ENDC" and the number of
//           sequence end codes (32 bits); "MXPC", the length of the longest
//           GOP unit in fields (16 bits: for MPEG-1 its pictures x 2, for
//           MPEG-2 its displayed fields) and that unit's number (16 bits,
//           the earliest of equally long units); 8 zero bytes. While the
//           file is being written the header is all zeros.
//   field: field number, picture number, unit number (32 bits each);
//          field number in unit (16); one byte of field index in picture
//          (bits 7-4), picture type (3-2) and picture structure (1-0); one
//          byte of repeat_first_field (bit 7), top_field_first (6),
//          progressive_sequence (5), progressive_frame (4) and closed_gop
//          (3) of the picture's own GOP; sequence header offset and GOP
//          header offset (64 bits each, byte positions in the video file);
//          picture distance (picture start code minus sequence header
//          offset) and picture size (32 bits each).
// A GOP unit starts at a GOP header that directly follows a sequence
// header; numbers count from 1.
#pragma once

#include <cstdint>

struct mpegVideoInfo {
  uint32_t fieldNumber = 0;
  uint32_t pictureNumber = 0;
  uint32_t unitNumber = 0;
  uint16_t fieldNumberInUnit = 0;
  uint8_t fieldIndexInPicture = 0;  // 1 to 6
  uint8_t pictureType = 0;          // 1 I, 2 P, 3 B
  uint8_t pictureStructure = 0;     // 1 top field, 2 bottom field, 3 frame
  uint8_t repeatFirstField = 0;
  uint8_t topFieldFirst = 0;
  uint8_t progressiveSequence = 0;
  uint8_t progressiveFrame = 0;
  uint8_t closedGop = 0;
  int64_t sequenceHeaderOffset = 0;
  int64_t gopHeaderOffset = 0;
  uint32_t pictureDistance = 0;
  uint32_t pictureSize = 0;

  // The byte position of the picture's start code.
  int64_t PictureOffset() const { return sequenceHeaderOffset + pictureDistance; }
  bool operator==(const mpegVideoInfo& other) const = default;
};

namespace mpeg_video_info {
inline constexpr int32_t kRecordBytes = 40;
// The magic with its zero byte.
inline constexpr char kMagic[16] = "QuillmarkVIF_V4";
inline constexpr int32_t kMagicBytes = 16;
// A picture size that does not fit the 32-bit field is stored as this
// value: the picture reaches to the next picture, or to the end of the data.
inline constexpr uint32_t kSizeBeyondField = 0xFFFFFFFFu;
}  // namespace mpeg_video_info
