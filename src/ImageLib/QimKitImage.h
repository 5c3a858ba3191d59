// Private to the image library: the imaging kit behind the kit adapter. A
// kit image is an uncompressed packed DIB (40-byte header, colour table,
// bottom-up rows) named by a numeric handle; the codecs read and write
// image files (BMP, DIB and PSD of our own, every other format through
// GraphicsMagick); every kit call answers the number of errors on the
// calling thread's error stack (0 is success).
#pragma once

#include "QimDibTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace glimmet::kit {

struct Image {
  std::vector<uint8_t> dib;

  SQimBitmapInfoHeader& header() { return *reinterpret_cast<SQimBitmapInfoHeader*>(dib.data()); }
  const SQimBitmapInfoHeader& header() const { return *reinterpret_cast<const SQimBitmapInfoHeader*>(dib.data()); }
  int32_t width() const { return header().biWidth; }
  int32_t height() const { return header().biHeight; }
  int bpp() const { return header().biBitCount; }
  uint32_t paletteCount() const { return header().biClrUsed; }
  SQimRgbQuad* palette() { return reinterpret_cast<SQimRgbQuad*>(dib.data() + 40); }
  const SQimRgbQuad* palette() const { return reinterpret_cast<const SQimRgbQuad*>(dib.data() + 40); }
  uint32_t stride() const;
  uint8_t* bits() { return dib.data() + 40 + 4 * paletteCount(); }
  const uint8_t* bits() const { return dib.data() + 40 + 4 * paletteCount(); }
  // Row y counted from the top.
  uint8_t* row(int32_t y) { return bits() + size_t(height() - 1 - y) * stride(); }
  const uint8_t* row(int32_t y) const { return bits() + size_t(height() - 1 - y) * stride(); }
  uint32_t pixel(int32_t x, int32_t y) const;
  void setPixel(int32_t x, int32_t y, uint32_t value);
  bool isGrayPalette() const;
};

// Largest image the kit makes: 2^28 pixels and 2 GB of bits.
bool sizeAllowed(int64_t width, int64_t height, int bits);
// A zeroed image; images of 8 bits or less get a gray ramp or a colour palette.
std::unique_ptr<Image> makeImage(int32_t width, int32_t height, int bits, bool gray);

// Handles: 0 is never a handle.
uintptr_t registerImage(std::unique_ptr<Image> image);
Image* lookup(uintptr_t handle);
bool release(uintptr_t handle);

// The error stack of the calling thread.
int fail(int code, const std::string& text);
int errorCount();
bool errorGet(int index, std::string& text, int32_t numbers[4]);
void errorClear();
// Calls into the kit so far (all threads); lets tests see that a call failed early.
uint64_t callCount();
void countCall();

// Start GraphicsMagick once per process.
void start();

// Kit format codes (as the adapter's tables number them) and kit compression codes.
enum : int32_t {
  FMT_UNKNOWN = 0, FMT_BMP = 2, FMT_DIB = 9, FMT_G3 = 11, FMT_G4 = 12, FMT_PSD = 36, FMT_TIF = 40,
  FMT_NOT_LISTED = 61,
};
enum : int32_t {
  CMP_NONE = 0, CMP_PACKED_BITS = 1, CMP_HUFFMAN = 2, CMP_G3 = 3, CMP_G4 = 4, CMP_G32D = 5, CMP_JPEG = 6,
  CMP_RLE = 7, CMP_LZW = 8, CMP_JBIG = 11, CMP_DEFLATE = 14, CMP_IBM_MMR = 15, CMP_PROGRESSIVE = 17,
  CMP_UNKNOWN = 99,
};

struct Decoded {
  std::unique_ptr<Image> image;
  int32_t format = FMT_UNKNOWN;
  int32_t compression = CMP_NONE;
  SQimBitmapInfoHeader header{};  // as the file describes the image
  uint32_t pages = 1;
};

// Reads one page (1-based) of an image file held in memory. The hint names
// a format for files without a signature (TGA), as an upper-case extension.
// GraphicsMagick gets only formats it decodes in-process, always with the
// coder chosen here; anything else fails before reaching it.
bool decode(const uint8_t* data, size_t size, uint32_t page, const std::string& hint, Decoded& out,
            std::string& why);
bool pageCount(const uint8_t* data, size_t size, uint32_t& pages);
// Whether a writer exists for the save code (compression << 16 | format).
bool hasWriter(uint32_t saveCode);
// Writes the image in the save code's format; BMP into memory is a packed
// DIB without the file header.
bool encode(const Image& image, uint32_t saveCode, uint32_t jpegQuality, bool packedDib,
            std::vector<uint8_t>& out, std::string& why);

// Whole-image operations.
bool crop(Image& image, int32_t left, int32_t top, int32_t right, int32_t bottom);
void mirror(Image& image, bool vertical);
bool resize(Image& image, int32_t width, int32_t height, int32_t interpolation);
bool promote(Image& image, int bits);

}  // namespace glimmet::kit
