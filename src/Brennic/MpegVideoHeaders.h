// The headers of an MPEG-1 or MPEG-2 video elementary stream that the
// analyser reads (ISO/IEC 11172-2, ISO/IEC 13818-2), as plain structures
// parsed most significant bit first from the bytes that start at their
// start code (00 00 01 xx). Each Parse reads exactly kBytes bytes; fields
// keep their coded widths.
#pragma once

#include <cstdint>

struct MpegSequenceHeader {
  static constexpr int32_t kBytes = 12;
  uint32_t startCode = 0;
  uint16_t horizontalSizeValue = 0;  // 12 bits
  uint16_t verticalSizeValue = 0;    // 12 bits
  uint8_t aspectRatioInformation = 0;
  uint8_t frameRateCode = 0;
  uint32_t bitRateValue = 0;  // 18 bits
  uint8_t markerBit = 0;
  uint16_t vbvBufferSizeValue = 0;  // 10 bits
  uint8_t constrainedParametersFlag = 0;
  void Parse(const uint8_t* bytes);
};

struct MpegSequenceExtension {
  static constexpr int32_t kBytes = 12;
  uint32_t startCode = 0;
  uint8_t extensionStartCodeIdentifier = 0;
  uint8_t profileAndLevelIndication = 0;
  uint8_t progressiveSequence = 0;
  uint8_t chromaFormat = 0;
  uint8_t horizontalSizeExtension = 0;
  uint8_t verticalSizeExtension = 0;
  uint16_t bitRateExtension = 0;  // 12 bits
  uint8_t markerBit = 0;
  uint8_t vbvBufferSizeExtension = 0;
  uint8_t lowDelay = 0;
  uint8_t frameRateExtensionN = 0;
  uint8_t frameRateExtensionD = 0;
  void Parse(const uint8_t* bytes);
};

// One reading of a sequence display extension: with colourDescription
// taken as 1 the three colour bytes come before the display sizes, with 0
// they are absent.
struct MpegSequenceDisplayExtension {
  static constexpr int32_t kBytes = 12;
  uint8_t extensionStartCodeIdentifier = 0;
  uint8_t videoFormat = 0;
  uint8_t colourDescription = 0;
  uint8_t colourPrimaries = 0;
  uint8_t transferCharacteristics = 0;
  uint8_t matrixCoefficients = 0;
  uint16_t displayHorizontalSize = 0;  // 14 bits
  uint8_t markerBit = 0;
  uint16_t displayVerticalSize = 0;  // 14 bits
  // bytes start at the start code; withColour picks the reading.
  void Parse(const uint8_t* bytes, bool withColour);
  // The bytes the reading needs from the start code: 12 with colour, 9
  // without.
  static int32_t BytesNeeded(bool withColour) { return withColour ? 12 : 9; }
};

struct MpegGopHeader {
  static constexpr int32_t kBytes = 8;
  uint32_t startCode = 0;
  uint8_t dropFrameFlag = 0;
  uint8_t hours = 0;    // 5 bits
  uint8_t minutes = 0;  // 6 bits
  uint8_t markerBit = 0;
  uint8_t seconds = 0;   // 6 bits
  uint8_t pictures = 0;  // 6 bits
  uint8_t closedGop = 0;
  uint8_t brokenLink = 0;
  void Parse(const uint8_t* bytes);
};

struct MpegPictureHeader {
  static constexpr int32_t kBytes = 8;
  uint32_t startCode = 0;
  uint16_t temporalReference = 0;  // 10 bits
  uint8_t pictureCodingType = 0;   // 1 I, 2 P, 3 B
  uint16_t vbvDelay = 0;
  void Parse(const uint8_t* bytes);
};

struct MpegPictureCodingExtension {
  static constexpr int32_t kBytes = 12;
  uint32_t startCode = 0;
  uint8_t extensionStartCodeIdentifier = 0;
  uint8_t fCode[2][2] = {{0, 0}, {0, 0}};
  uint8_t intraDcPrecision = 0;
  uint8_t pictureStructure = 0;  // 1 top field, 2 bottom field, 3 frame
  uint8_t topFieldFirst = 0;
  uint8_t framePredFrameDct = 0;
  uint8_t concealmentMotionVectors = 0;
  uint8_t qScaleType = 0;
  uint8_t intraVlcFormat = 0;
  uint8_t alternateScan = 0;
  uint8_t repeatFirstField = 0;
  uint8_t chroma420Type = 0;
  uint8_t progressiveFrame = 0;
  uint8_t compositeDisplayFlag = 0;
  void Parse(const uint8_t* bytes);
};
