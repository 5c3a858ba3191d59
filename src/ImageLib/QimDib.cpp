// Packed-DIB arithmetic.
#include "QimDib.h"

#include "QimPlatform.h"

#include <cstdlib>
#include <cstring>

namespace {
const SQimBitmapCoreHeader& core(const SQimBitmapInfoHeader& h) {
  return reinterpret_cast<const SQimBitmapCoreHeader&>(h);
}
}  // namespace

bool CQimDib::getBitsPerPixelFromDisplay(uint16_t& bits) {
  bits = CQimPlatform::get().displayBitsPerPixel();
  return bits != 0;
}

void CQimDib::clear(SQimBitmapInfoHeader& h) {
  h = SQimBitmapInfoHeader{};
  h.biSize = 40;
}

bool CQimDib::init(SQimBitmapInfoHeader& h, int32_t width, int32_t height, uint16_t planes, uint16_t bitCount,
                   uint32_t compression, uint32_t sizeImageValue, int32_t xPelsPerMeter,
                   int32_t yPelsPerMeter, uint32_t clrUsed, uint32_t clrImportant) {
  if (bitCount == 0 && !getBitsPerPixelFromDisplay(bitCount)) return false;
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = planes;
  h.biBitCount = bitCount;
  h.biCompression = compression;
  h.biSizeImage = sizeImageValue != 0 ? sizeImageValue : sizeImage(width, height, bitCount, compression);
  h.biXPelsPerMeter = xPelsPerMeter;
  h.biYPelsPerMeter = yPelsPerMeter;
  h.biClrUsed = clrUsed;
  h.biClrImportant = clrImportant;
  return true;
}

int32_t CQimDib::width(const SQimBitmapInfoHeader& h) { return isWin30(h) ? h.biWidth : core(h).bcWidth; }
int32_t CQimDib::height(const SQimBitmapInfoHeader& h) { return isWin30(h) ? h.biHeight : core(h).bcHeight; }
uint16_t CQimDib::bitCount(const SQimBitmapInfoHeader& h) {
  return isWin30(h) ? h.biBitCount : core(h).bcBitCount;
}

uint8_t* CQimDib::findBits(SQimBitmapInfoHeader* h) {
  return reinterpret_cast<uint8_t*>(h) + h->biSize + sizePalette(*h);
}
const uint8_t* CQimDib::findBits(const SQimBitmapInfoHeader* h) {
  return reinterpret_cast<const uint8_t*>(h) + h->biSize + sizePalette(*h);
}

uint32_t CQimDib::widthBytes(int32_t width, uint32_t bitsPerPixel) {
  int64_t w = width < 0 ? -int64_t{width} : int64_t{width};
  return widthBytes(static_cast<uint64_t>(w) * bitsPerPixel);
}

uint32_t CQimDib::sizeImage(int32_t width, int32_t height, uint32_t bits, uint32_t compression) {
  if (compression == QIM_BI_RLE8 || compression == QIM_BI_RLE4) return 0;
  int64_t rows = height < 0 ? -int64_t{height} : int64_t{height};
  return static_cast<uint32_t>(rows * widthBytes(width, bits));
}

uint32_t CQimDib::sizeImage(const SQimBitmapInfoHeader& h) {
  if (isWin30(h) && (h.biCompression == QIM_BI_RLE8 || h.biCompression == QIM_BI_RLE4)) return h.biSizeImage;
  return sizeImageMax(h);
}

uint32_t CQimDib::sizeImageMax(const SQimBitmapInfoHeader& h) {
  int64_t rows = height(h) < 0 ? -int64_t{height(h)} : int64_t{height(h)};
  return static_cast<uint32_t>(rows * widthBytes(h));
}

uint32_t CQimDib::numColors(const SQimBitmapInfoHeader& h) {
  if (isWin30(h) && h.biClrUsed != 0) return h.biClrUsed;
  switch (bitCount(h)) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

uint32_t CQimDib::sizePalette(const SQimBitmapInfoHeader& h) { return numColors(h) * (isWin30(h) ? 4u : 3u); }

uint32_t CQimDib::sizeDib(int32_t width, int32_t height, uint32_t bits) {
  uint32_t entries = 0;
  switch (bits) {
    case 1:
      entries = 2;
      break;
    case 2:
      entries = 4;
      break;
    case 4:
      entries = 16;
      break;
    case 8:
      entries = 256;
      break;
    default:
      break;
  }
  return sizeImage(width, height, bits, QIM_BI_RGB) + 4 * entries + 40;
}

bool CQimDib::copy(const SQimBitmapInfo& source, size_t capacity, SQimBitmapInfo* destination) {
  size_t size = sizeBi(source);
  if (!destination || size > capacity) return false;
  std::memcpy(destination, &source, size);
  return true;
}

void* CQimDib::createHglobal(const void* source, size_t length) {
  if (!source) return nullptr;
  void* block = std::calloc(length ? length : 1, 1);
  if (block) std::memcpy(block, source, length);
  return block;
}

SQimLogPalette* CQimDib::paletteCreateLOGPALETTE(uint32_t count) {
  if (count == 0 || count > 0xFFFF) return nullptr;
  auto* palette = static_cast<SQimLogPalette*>(std::calloc(size_t(count) * 4 + 4, 1));
  if (!palette) return nullptr;
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<uint16_t>(count);
  return palette;
}

SQimLogPalette* CQimDib::paletteCreateLOGPALETTE(const SQimBitmapInfo& info) {
  uint32_t count = numColors(info.bmiHeader);
  SQimLogPalette* palette = paletteCreateLOGPALETTE(count);
  if (!palette) return nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    const SQimRgbQuad& q = info.bmiColors[i];
    palette->palPalEntry[i] = {q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
  }
  return palette;
}

bool CQimDib::paletteWrite(const SQimPaletteEntry* entries, uint32_t count, SQimBitmapInfo* info) {
  if (!entries || !info || numColors(info->bmiHeader) < count) return false;
  auto* table = reinterpret_cast<SQimRgbQuad*>(reinterpret_cast<uint8_t*>(info) + 40);
  for (uint32_t i = 0; i < count; ++i)
    table[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  return true;
}

bool CQimDib::paletteWrite(const SQimLogPalette* palette, SQimBitmapInfo* info) {
  return palette && paletteWrite(palette->palPalEntry, palette->palNumEntries, info);
}
