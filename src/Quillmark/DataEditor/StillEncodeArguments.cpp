// The still encoder's call made from a still asset's values.
#include "StillEncodeArguments.h"

#include "DVDLimits.h"

#include "StillEncoder.h"

#include <array>

namespace {

struct SCodedSize {
  int32_t width;
  int32_t height;
};

// The coded size of each size type.
constexpr std::array<SCodedSize, 8> kStillCodedSizes = {
    {{720, 480}, {704, 480}, {352, 480}, {352, 240}, {720, 576}, {704, 576}, {352, 576}, {352, 288}}};

// Either standard's picture counts, whatever the still's own resolution. The paths must match
// exactly.
bool IsStockStillPicture(const MString& path) {
  return path == GetPlaceHolderPath(kPlaceHolderStillNTSC) ||
         path == GetPlaceHolderPath(kPlaceHolderStillPAL);
}

bool PathTooLong(const MString& path, MString& fault) {
  // The limit is inclusive: 255 characters pass and 256 are refused.
  if (path.GetLength() <= kMaxStillPathLength) return false;
  fault.Format(u"The path %s is longer than %d characters.", path, kMaxStillPathLength);
  return true;
}

}  // namespace

bool MakeStillEncodeArguments(const SStillAttributes& still, SStillEncodeArguments& arguments,
                              MString& fault) {
  // Indexed by the asset's aspect ratio, so the order must stay 4:3, 16:9, 2.21:1. The range test
  // below guards the index.
  static constexpr int32_t kAspectCodes[] = {kStillAspect4x3, kStillAspect16x9, kStillAspect221x100};
  if (still.aspectRatio < 0 || still.aspectRatio > 2) {
    fault.Format(u"The aspect ratio %d has no code.", still.aspectRatio);
    return false;
  }
  if (still.sizeType < 0 || still.sizeType >= int32_t(kStillCodedSizes.size())) {
    fault.Format(u"The size type %d has no coded size.", still.sizeType);
    return false;
  }
  // The last of the checks: nothing has been written to the arguments yet, so a refused still
  // leaves them unchanged. With both paths too long, the fault names the input.
  if (PathTooLong(still.input, fault) || PathTooLong(still.output, fault)) return false;
  const bool ntsc = still.resolution == 0;
  const bool stock = IsStockStillPicture(still.input);
  arguments.input = still.input;
  arguments.output = still.output;
  arguments.inputKind = still.yuv && !stock ? kStillInputYuv : kStillInputImage;
  arguments.encodeType = still.encodeType;
  // The stock picture has the screen's size, whatever the place holder
  // holds.
  arguments.pictureWidth = stock ? 720 : still.width;
  // The picture size and the coded size are independent. A PAL place holder with size type 5 is
  // read as 720 by 576 and coded as 704 by 576.
  arguments.pictureHeight = stock ? (ntsc ? 480 : 576) : still.height;
  arguments.aspectCode = kAspectCodes[still.aspectRatio];
  // MPEG-2 codes: frame rate 4 is 29.97 and 3 is 25 frames a second; video format 2 is NTSC and 1
  // is PAL.
  arguments.frameRateCode = ntsc ? 4 : 3;
  arguments.videoFormat = ntsc ? 2 : 1;
  arguments.codedWidth = kStillCodedSizes[size_t(still.sizeType)].width;
  arguments.codedHeight = kStillCodedSizes[size_t(still.sizeType)].height;
  arguments.bitRate = double(still.bitRate);
  return true;
}

int32_t CallStillEncoder(const SStillEncodeArguments& arguments) {
  // The order differs from the struct's: the bit rate goes between the frame rate code and the
  // video format.
  return StillEncode(arguments.input.c_str(), arguments.output.c_str(), arguments.inputKind,
                     arguments.encodeType, arguments.pictureWidth, arguments.pictureHeight,
                     arguments.aspectCode, arguments.frameRateCode, arguments.bitRate, arguments.videoFormat,
                     arguments.codedWidth, arguments.codedHeight, nullptr, nullptr, nullptr);
}
