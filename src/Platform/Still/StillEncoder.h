// StillEncode: the still encoder. One picture file becomes an MPEG still
// as DVD menus, stills and jacket pictures carry it: a sequence header, one
// intra-coded picture and a sequence end code, the picture scaled to the
// coded size. Written through libavcodec (MPEG-2 or MPEG-1 video) after
// libswscale scaled the picture; the picture is read through the image
// library (an image file, or a raw YCbCr still as the YUV still assets
// keep it).
//
// The call keeps the argument order of the system's callers: the picture
// and output paths, then the values by reference, then three places that
// are not used (pass null). Every call holds its own state: several may
// run at once on different threads.
#pragma once

#include <cstdint>

// Input kinds.
inline constexpr int32_t kStillInputYuv = 1;    // a raw YCbCr still (planes Y, Cb, Cr, sized by its length)
inline constexpr int32_t kStillInputImage = 4;  // an image file the image library reads

// Encode types.
inline constexpr int32_t kStillEncodeMpeg2 = 0;
inline constexpr int32_t kStillEncodeMpeg1 = 1;

// Aspect-ratio codes, as MPEG-2's aspect_ratio_information: the shape of
// the whole picture on the display.
inline constexpr int32_t kStillAspectSquarePixels = 1;
inline constexpr int32_t kStillAspect4x3 = 2;
inline constexpr int32_t kStillAspect16x9 = 3;
inline constexpr int32_t kStillAspect221x100 = 4;

// Frame-rate codes are MPEG's frame_rate_code, 1 (23.976) to 8 (60): 3 is
// 25 and 4 is 29.97 pictures a second. Video-format codes are MPEG-2's
// video_format, 0 (component) to 5 (unspecified): 1 is PAL, 2 NTSC; an
// MPEG-1 still has no place for it.

// What StillEncode answers: 0 when the still was written; below 0 when it
// was not, and then no file is left at the output path (one that was
// there before stays as it was).
enum StillEncodeResult : int32_t {
  kStillEncodeOk = 0,
  kStillEncodeBadArgument = -1,  // no path, an unknown kind or code, a size or bit rate not above 0
  kStillEncodeUnreadable = -2,   // the picture cannot be read
  kStillEncodeFailed = -3,       // the encoder refused the picture
  kStillEncodeNotWritten = -4,   // the output file cannot be written
};

// Encodes the picture at inputPath into outputPath. pictureWidth and
// pictureHeight are the caller's knowledge of the picture's size: they
// must be above 0, but the picture file's own size is what is scaled.
// bitRate (bits a second) sets the picture's share: its bits at that rate
// for one picture period, never more than the decoder's video buffer
// holds.
int32_t StillEncode(const char16_t* inputPath, const char16_t* outputPath, const int32_t& inputKind,
                    const int32_t& encodeType, const int32_t& pictureWidth, const int32_t& pictureHeight,
                    const int32_t& aspectRatio, const int32_t& frameRate, const double& bitRate,
                    const int32_t& videoFormat, const int32_t& codedWidth, const int32_t& codedHeight,
                    const void* unused1, const void* unused2, const void* unused3);
