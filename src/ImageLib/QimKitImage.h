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
  const SQimBitmapInfoHeader& header() const {
    return *reinterpret_cast<const SQimBitmapInfoHeader*>(dib.data());
  }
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

// The largest still picture the library reads or makes, one limit for our
// own decoders and for GraphicsMagick's: 512 MiB of pixels at 32 bits (2^27
// pixels, a picture of 11585 x 11585), within 2^20 pixels a side (long
// strips, such as 70000 x 2, stay readable). DVD stills need a few thousand
// pixels a side at most.
constexpr int64_t kMaxSide = int64_t{1} << 20;
constexpr int64_t kMaxPixelBytes = int64_t{512} << 20;
constexpr int64_t kMaxPixels = kMaxPixelBytes / 4;
// No still picture's file reaches this size: a larger file is never read
// whole to learn its kind or its dimensions.
constexpr int64_t kMaxKindTestFileBytes = int64_t{256} << 20;
// Nor is a larger one read whole to load it (a picture at the pixel limit
// with 16-bit samples).
constexpr int64_t kMaxLoadFileBytes = 2 * kMaxPixelBytes;
// How much of a file names its format: enough for every signature read
// here (a Photo CD's lies at 2048).
constexpr size_t kSignatureBytes = 8192;

// Whether an image of these dimensions and depth stays inside the limit.
bool sizeAllowed(int64_t width, int64_t height, int bits);
// The error text of an image beyond the limit.
std::string tooLarge(int64_t width, int64_t height);
// The header of a new image of these dimensions, as makeImage writes it.
SQimBitmapInfoHeader plainHeader(int32_t width, int32_t height, int bits);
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

// Start GraphicsMagick once per process: its resource limits are set to
// the picture limit above (no temporary pixel files), and the process keeps
// its own signal handlers.
void start();
// Whole decodes of image data so far (all threads); kind tests make none.
uint64_t decodeCount();
void countDecode();

// Kit format codes (as the adapter's tables number them) and kit compression codes.
enum : int32_t {
  FMT_UNKNOWN = 0,
  FMT_BMP = 2,
  FMT_DIB = 9,
  FMT_G3 = 11,
  FMT_G4 = 12,
  FMT_PSD = 36,
  FMT_TIF = 40,
  FMT_NOT_LISTED = 61,
};
enum : int32_t {
  CMP_NONE = 0,
  CMP_PACKED_BITS = 1,
  CMP_HUFFMAN = 2,
  CMP_G3 = 3,
  CMP_G4 = 4,
  CMP_G32D = 5,
  CMP_JPEG = 6,
  CMP_RLE = 7,
  CMP_LZW = 8,
  CMP_JBIG = 11,
  CMP_DEFLATE = 14,
  CMP_IBM_MMR = 15,
  CMP_PROGRESSIVE = 17,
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
// What a kind test learns without decoding pixels: the format, the
// compression, the page count and the header the decoded page would have
// (out.image stays null). GraphicsMagick's formats are pinged.
bool probe(const uint8_t* data, size_t size, uint32_t page, const std::string& hint, Decoded& out,
           std::string& why);
// Whether the first bytes of a file (kSignatureBytes or fewer) name a
// format read here, or the hint names one that has no signature.
bool recognised(const uint8_t* head, size_t size, const std::string& hint);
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
