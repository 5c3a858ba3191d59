// Static functions on device-independent bitmaps: header set-up, row and
// image sizes, colour-table sizes and whole packed-DIB sizes. A header whose
// size field is 40 is a Windows header; any other size is read as a 12-byte
// core header (16-bit width, height and bit count).
#pragma once

#include "QimDibTypes.h"
#include "QimGeometry.h"

#include <cstddef>
#include <cstdint>

class CQimDib {
 public:
  // The display's bits per pixel (CQimPlatform); without a display 32.
  // 0 and false when the display cannot be asked.
  static bool getBitsPerPixelFromDisplay(uint16_t& bits);

  static bool isWin30(const SQimBitmapInfoHeader& h) { return h.biSize == 40; }
  static void clear(SQimBitmapInfoHeader& h);
  static bool init(SQimBitmapInfoHeader& h, int32_t width, int32_t height, uint16_t planes, uint16_t bitCount,
                   uint32_t compression = QIM_BI_RGB, uint32_t sizeImage = 0, int32_t xPelsPerMeter = 0,
                   int32_t yPelsPerMeter = 0, uint32_t clrUsed = 0, uint32_t clrImportant = 0);

  static int32_t width(const SQimBitmapInfoHeader& h);
  static int32_t height(const SQimBitmapInfoHeader& h);
  static uint16_t bitCount(const SQimBitmapInfoHeader& h);
  static CQimSize dimensions(const SQimBitmapInfoHeader& h) { return CQimSize(width(h), height(h)); }
  static uint8_t* findBits(SQimBitmapInfoHeader* h);
  static const uint8_t* findBits(const SQimBitmapInfoHeader* h);

  // Row bytes padded to 32 bits: (bits + 31) / 32 * 4.
  static uint32_t widthBytes(uint64_t bits) { return static_cast<uint32_t>((bits + 31) / 32 * 4); }
  static uint32_t widthBytes(int32_t width, uint32_t bitsPerPixel);
  static uint32_t widthBytes(const SQimBitmapInfoHeader& h) { return widthBytes(width(h), bitCount(h)); }
  static uint32_t bytesPerPixel(const SQimBitmapInfoHeader& h) { return bitCount(h) / 8u; }

  static uint32_t sizeImage(int32_t width, int32_t height, uint32_t bits, uint32_t compression);
  static uint32_t sizeImage(const SQimBitmapInfoHeader& h);
  static uint32_t sizeImageMax(const SQimBitmapInfoHeader& h);
  static uint32_t numColors(const SQimBitmapInfoHeader& h);
  static uint32_t sizePalette(const SQimBitmapInfoHeader& h);
  static uint32_t sizeBi(const SQimBitmapInfo& bi) { return bi.bmiHeader.biSize + sizePalette(bi.bmiHeader); }
  static uint32_t sizeDib(const SQimBitmapInfoHeader& h) { return sizeImage(h) + sizePalette(h) + h.biSize; }
  static uint32_t sizeDibMax(const SQimBitmapInfoHeader& h) {
    return sizeImageMax(h) + sizePalette(h) + h.biSize;
  }
  static uint32_t sizeDib(int32_t width, int32_t height, uint32_t bits);
  static uint32_t sizeBmp(const SQimBitmapInfoHeader& h) { return sizeDib(h) + 14; }
  static uint32_t sizeBmpMax(const SQimBitmapInfoHeader& h) { return sizeDibMax(h) + 14; }

  // Copies the header and colour table when they fit the capacity.
  static bool copy(const SQimBitmapInfo& source, size_t capacity, SQimBitmapInfo* destination);

  // Logical palettes, released with std::free: count entries, version
  // 0x300, zero-filled (null for count 0); or the colour table of a DIB
  // (null without colours).
  static SQimLogPalette* paletteCreateLOGPALETTE(uint32_t count);
  static SQimLogPalette* paletteCreateLOGPALETTE(const SQimBitmapInfo& info);
  // Writes count entries into the DIB's colour table (after a 40-byte
  // header): refused for null pointers or a table smaller than count.
  static bool paletteWrite(const SQimPaletteEntry* entries, uint32_t count, SQimBitmapInfo* info);
  static bool paletteWrite(const SQimLogPalette* palette, SQimBitmapInfo* info);

  // A zero-filled block holding a copy of length bytes, released with
  // std::free; null for a null source or when memory runs out.
  static void* createHglobal(const void* source, size_t length);
};
