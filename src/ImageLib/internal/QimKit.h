// The kit adapter: the one layer that calls the imaging kit. Every kit
// image handle, load, save, query and pixel operation of the library passes
// through it, one call at a time under one re-entrant process-wide lock; a
// kit failure is consumed here and answered as false or null. Also holds
// the code tables between the kit and the library's value types, and the
// pixel conversion between the four 8-bit interleaved layouts.
#pragma once

#include "QfoObject.h"
#include "QimColor.h"
#include "QimDibTypes.h"
#include "QimFormats.h"
#include "QimGeometry.h"

#include <cstdint>
#include <string>

class CLut;
class CQimMediaInfoImage;
class CQimStoreInfo;

class CQimKit {
 public:
  // Operation codes of kitArithmetic.
  enum tagEQIM_ARITHMETIC : int32_t {
    EAR_ADD = 0,
    EAR_SUBTRACT,
    EAR_MULTIPLY,
    EAR_DIFFERENCE,
    EAR_AND,
    EAR_OR,
    EAR_XOR,
    EAR_AVERAGE,
    EAR_MINIMUM,
    EAR_MAXIMUM
  };

  static bool kitImageIsValid(const CQfoId& handle);
  static bool kitImageFree(CQfoId& handle);
  static bool kitImageCreate(CQfoId& handle, int32_t width, int32_t height, uint16_t bitsPerPixel, bool gray);
  static bool kitImageImportDib(CQfoId& handle, const SQimBitmapInfo* packedDib);
  static bool kitImageImportDibIndirect(CQfoId& handle, const CQimStoreInfo& storeInfo);
  static bool kitImageCopy(const CQfoId& source, CQfoId& destination);
  // The kit's DIB of the image (header, colour table, bits in one block);
  // valid until the image is re-created, resized, converted, cropped or freed.
  static SQimBitmapInfo* kitImageDibInfo(const CQfoId& handle);
  static SQimRgbQuad* kitImagePalette(const CQfoId& handle, uint32_t& count);
  static uint8_t* kitImageBits(const CQfoId& handle);
  // A copy of the whole DIB that the caller releases with std::free.
  static void* kitImageDibHglobal(const CQfoId& handle);

  // The raw pixel at (x, y), counted from the top: blue, green, red, alpha
  // bytes for 24 and 32 bits, the colour index in the first byte for
  // indexed images.
  static bool kitPixelWrite(const CQfoId& handle, const CQimPoint& point, const CQimColor& color);
  static bool kitPixelRead(const CQfoId& handle, const CQimPoint& point, CQimColor& color);
  static bool kitCrop(const CQfoId& handle, const CQimRect& rect);
  static bool kitMirror(const CQfoId& handle, bool vertical);
  static bool kitResize(const CQfoId& handle, int32_t width, int32_t height, int32_t interpolation);
  // Separates the image's channels into up to four 8-bit gray images by the
  // image's colour space; unwanted outputs (null) are freed at once.
  static bool kitColorSeparate(const CQfoId& handle, const CQimColorSpace& space, CQfoId* out1, CQfoId* out2,
                               CQfoId* out3, CQfoId* out4);
  static bool kitLoadSection(CQimStoreInfo& storeInfo, const CQimMediaInfoImage* openInfo,
                             const CQimRect& source, CQfoId& handle, CQimRect* loaded);
  static bool kitReadMediaInfo(CQimStoreInfo& storeInfo, SQimBitmapInfoHeader& header,
                               CQimCompressionInfo* compression);
  static bool kitSave(const CQfoId& handle, CQimStoreInfo& storeInfo, const CQimCompressionInfo& compression);
  static bool kitSaveSize(const CQfoId& handle, const CQimAssetFormat& format,
                          const CQimCompressionInfo& compression, uint32_t& size);
  static bool kitColorConvert(CQfoId& handle, const CQimColorInfo& target);

  // Direct operations of buffer images: no lock, no status check.
  static bool kitBlend(const CQfoId& handle, const CQfoId& other, double percent);
  static bool kitArithmetic(const CQfoId& handle, const CQfoId& other, int32_t operation);
  static bool kitLut(const CQfoId& handle, const CLut& lut);
  static bool kitPromoteColor(const CQfoId& handle, uint16_t bitsPerPixel);

  // Code tables.
  static bool getSaveCode(int32_t assetFormat, int32_t compression, uint32_t& saveCode);
  static bool assetFormatFromKit(int32_t kitFormat, int32_t& assetFormat);
  static CQimCompressionInfo::tagEQIM_COMPRESSIONTYPE compressionFromKit(int32_t kitCompression);

  // Converts width x height pixels between two buffers of rows padded to 32
  // bits; ECS_8_BGRA, ECS_8_BGR, ECS_8_RGBA and ECS_8_RGB only.
  static bool convertPixels(const uint8_t* source, int32_t sourceSpace, uint8_t* destination,
                            int32_t destinationSpace, int32_t width, int32_t height);
  // The same between buffers of their own row sizes (each at least the
  // width's pixels).
  static bool convertPixels(const uint8_t* source, int32_t sourceSpace, uint32_t sourceStride,
                            uint8_t* destination, int32_t destinationSpace, uint32_t destinationStride,
                            int32_t width, int32_t height);

  // The number of calls made into the kit so far (all threads).
  static uint64_t kitCallCount();
  // The number of whole decodes of image data so far (all threads): kind
  // tests and information queries make none, a load one.
  static uint64_t kitDecodeCount();
  // The text of the last failed kit operation on the calling thread (the
  // file and the reason where there was a file); empty when none failed.
  static std::string GetLastError();
};
