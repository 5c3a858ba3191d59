// What the still encoder (StillEncode) is called with, made from a still
// asset's attributes: the picture and the MPEG still to write, the input
// kind (a raw YUV picture or an image file), the encode type, the picture
// size, the MPEG-2 codes of the aspect ratio, frame rate and video format,
// the coded size of the size type and the bit rate. The still task and the
// track module's encoder both make their calls here, so the codes have one
// table.
#pragma once

#include "MString.h"

#include <cstdint>

// The asset's own values, read where the asset may be read.
struct SStillAttributes {
  MString input;   // the picture, or the stock picture of a place holder without its file
  MString output;  // the encoded still
  bool yuv = false;
  int32_t resolution = 0;  // 0 NTSC, else PAL
  int32_t encodeType = 0;
  int32_t aspectRatio = 0;  // 0 4:3, 1 16:9, 2 2.21:1
  int32_t sizeType = 0;     // 0 to 7
  int32_t width = 0;
  int32_t height = 0;
  uint32_t bitRate = 0;
};

struct SStillEncodeArguments {
  MString input;
  MString output;
  int32_t inputKind = 0;
  int32_t encodeType = 0;
  int32_t pictureWidth = 0;
  int32_t pictureHeight = 0;
  int32_t aspectCode = 0;
  int32_t frameRateCode = 0;
  int32_t videoFormat = 0;
  int32_t codedWidth = 0;
  int32_t codedHeight = 0;
  double bitRate = 0;
};

// The longest picture or output path the encoder is given.
inline constexpr int32_t kMaxStillPathLength = 255;

// The call's values; false with the fault's text when the aspect ratio or
// the size type has no code or a path is longer than kMaxStillPathLength
// (never cut). Where the stock picture of a place holder stands in, it is
// read as an image of the screen's size (even for a YUV still).
bool MakeStillEncodeArguments(const SStillAttributes& still, SStillEncodeArguments& arguments,
                              MString& fault);

// Calls the still encoder: its answer, below 0 for a failure.
int32_t CallStillEncoder(const SStillEncodeArguments& arguments);
