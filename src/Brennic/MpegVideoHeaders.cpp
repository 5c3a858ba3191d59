// Parsing of the MPEG video headers (see MpegVideoHeaders.h).
#include "MpegVideoHeaders.h"

#include <cstring>

#include "AppBits.h"

namespace {

// A bit reader over a private copy of n header bytes.
class HeaderBits {
 public:
  // n must stay within the 16 bytes of mBytes; the Parse methods pass 8, 9 or 12.
  HeaderBits(const uint8_t* bytes, int32_t n) : mBits(mBytes, n) { std::memcpy(mBytes, bytes, n); }
  // Each call moves on by the bits it returns, so the order and widths of the calls in a Parse are
  // the header's layout; one wrong width shifts every later field.
  uint32_t Get(int bits) { return mBits.GetBits(bits, CBITS_GET); }
  template <typename T>
  void Into(T& field, int bits) {
    field = static_cast<T>(Get(bits));
  }

 private:
  uint8_t mBytes[16];
  CAppBits mBits;
};

}  // namespace

// Takes 94 of the 96 bits copied; the last two are left unread.
void MpegSequenceHeader::Parse(const uint8_t* bytes) {
  HeaderBits b(bytes, kBytes);
  b.Into(startCode, 32);
  b.Into(horizontalSizeValue, 12);
  b.Into(verticalSizeValue, 12);
  b.Into(aspectRatioInformation, 4);
  b.Into(frameRateCode, 4);
  b.Into(bitRateValue, 18);
  b.Into(markerBit, 1);
  b.Into(vbvBufferSizeValue, 10);
  b.Into(constrainedParametersFlag, 1);
}

// The fields end after 80 bits, yet all 12 bytes are copied and must be readable.
void MpegSequenceExtension::Parse(const uint8_t* bytes) {
  HeaderBits b(bytes, kBytes);
  b.Into(startCode, 32);
  b.Into(extensionStartCodeIdentifier, 4);
  b.Into(profileAndLevelIndication, 8);
  b.Into(progressiveSequence, 1);
  b.Into(chromaFormat, 2);
  // These two bits stand above the 12 of the sequence header's value: extension 1 with value 0
  // means 4096.
  b.Into(horizontalSizeExtension, 2);
  b.Into(verticalSizeExtension, 2);
  b.Into(bitRateExtension, 12);
  b.Into(markerBit, 1);
  b.Into(vbvBufferSizeExtension, 8);
  b.Into(lowDelay, 1);
  b.Into(frameRateExtensionN, 2);
  b.Into(frameRateExtensionD, 5);
}

// withColour alone picks the layout; the coded flag is only stored. With colour 93 bits are read
// (12 bytes), without it 69 (9 bytes).
void MpegSequenceDisplayExtension::Parse(const uint8_t* bytes, bool withColour) {
  HeaderBits b(bytes, BytesNeeded(withColour));
  // Skips the start code, which this structure does not keep.
  b.Get(32);
  b.Into(extensionStartCodeIdentifier, 4);
  b.Into(videoFormat, 3);
  b.Into(colourDescription, 1);
  if (withColour) {
    b.Into(colourPrimaries, 8);
    b.Into(transferCharacteristics, 8);
    b.Into(matrixCoefficients, 8);
  } else {
    // Clears what an earlier Parse with colour may have left in the same object.
    colourPrimaries = transferCharacteristics = matrixCoefficients = 0;
  }
  b.Into(displayHorizontalSize, 14);
  b.Into(markerBit, 1);
  b.Into(displayVerticalSize, 14);
}

void MpegGopHeader::Parse(const uint8_t* bytes) {
  HeaderBits b(bytes, kBytes);
  b.Into(startCode, 32);
  b.Into(dropFrameFlag, 1);
  b.Into(hours, 5);
  b.Into(minutes, 6);
  b.Into(markerBit, 1);
  b.Into(seconds, 6);
  b.Into(pictures, 6);
  b.Into(closedGop, 1);
  b.Into(brokenLink, 1);
}

void MpegPictureHeader::Parse(const uint8_t* bytes) {
  HeaderBits b(bytes, kBytes);
  b.Into(startCode, 32);
  b.Into(temporalReference, 10);
  b.Into(pictureCodingType, 3);
  b.Into(vbvDelay, 16);
}

// Reads 66 bits, ending in the ninth of the 12 bytes copied.
void MpegPictureCodingExtension::Parse(const uint8_t* bytes) {
  HeaderBits b(bytes, kBytes);
  b.Into(startCode, 32);
  b.Into(extensionStartCodeIdentifier, 4);
  // First index: forward, then backward; second: horizontal, then vertical.
  b.Into(fCode[0][0], 4);
  b.Into(fCode[0][1], 4);
  b.Into(fCode[1][0], 4);
  b.Into(fCode[1][1], 4);
  b.Into(intraDcPrecision, 2);
  b.Into(pictureStructure, 2);
  b.Into(topFieldFirst, 1);
  b.Into(framePredFrameDct, 1);
  b.Into(concealmentMotionVectors, 1);
  b.Into(qScaleType, 1);
  b.Into(intraVlcFormat, 1);
  b.Into(alternateScan, 1);
  b.Into(repeatFirstField, 1);
  b.Into(chroma420Type, 1);
  b.Into(progressiveFrame, 1);
  b.Into(compositeDisplayFlag, 1);
}
