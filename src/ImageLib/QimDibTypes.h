// Device-independent bitmap records as the image library stores and exchanges
// them: the 40-byte info header, colour-table entries, the packed-DIB layout
// (header, colour table, bits) and the plain bitmap description. The field
// names and widths are those of the BMP file format; all numbers are
// little-endian in memory as on disk.
#pragma once

#include <cstdint>

// biCompression values of an info header.
enum : uint32_t {
  QIM_BI_RGB = 0,
  QIM_BI_RLE8 = 1,
  QIM_BI_RLE4 = 2,
  QIM_BI_BITFIELDS = 3,
};

struct SQimBitmapInfoHeader {
  uint32_t biSize = 0;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  uint16_t biPlanes = 0;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
static_assert(sizeof(SQimBitmapInfoHeader) == 40);

// The 12-byte core header of older DIBs (16-bit dimensions).
struct SQimBitmapCoreHeader {
  uint32_t bcSize = 0;
  uint16_t bcWidth = 0;
  uint16_t bcHeight = 0;
  uint16_t bcPlanes = 0;
  uint16_t bcBitCount = 0;
};
static_assert(sizeof(SQimBitmapCoreHeader) == 12);

struct SQimRgbQuad {
  uint8_t rgbBlue = 0;
  uint8_t rgbGreen = 0;
  uint8_t rgbRed = 0;
  uint8_t rgbReserved = 0;
};
static_assert(sizeof(SQimRgbQuad) == 4);

// A packed DIB starts with this record: the header, then the colour table
// (as many entries as the header implies), then the pixel rows bottom-up.
struct SQimBitmapInfo {
  SQimBitmapInfoHeader bmiHeader;
  SQimRgbQuad bmiColors[1];
};

// A plain bitmap description (type, size, row bytes, planes, depth, bits).
struct SQimBitmap {
  int32_t bmType = 0;
  int32_t bmWidth = 0;
  int32_t bmHeight = 0;
  int32_t bmWidthBytes = 0;
  uint16_t bmPlanes = 0;
  uint16_t bmBitsPixel = 0;
  void* bmBits = nullptr;
};

// A logical palette entry (red, green, blue, flags) and a logical palette:
// a version word (0x300), the entry count, then the entries.
struct SQimPaletteEntry {
  uint8_t peRed = 0;
  uint8_t peGreen = 0;
  uint8_t peBlue = 0;
  uint8_t peFlags = 0;
};
static_assert(sizeof(SQimPaletteEntry) == 4);

struct SQimLogPalette {
  uint16_t palVersion = 0x300;
  uint16_t palNumEntries = 0;
  SQimPaletteEntry palPalEntry[1];
};

// A colour as one 32-bit value: red in the low byte, then green, then blue.
using QimColorRef = uint32_t;
