// The kit's own codecs for device-independent bitmaps: packed DIBs in
// memory and BMP files, read with every header form, bit depth and RLE
// compression, written uncompressed or RLE-compressed.
#include "QimKitCodecs.h"

#include <algorithm>
#include <cstring>

namespace glimmet::kit {

namespace {

uint32_t u32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

int lowestBit(uint32_t mask) {
  int n = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++n;
  }
  return n;
}
uint8_t maskedChannel(uint32_t value, uint32_t mask) {
  if (!mask) return 0;
  int shift = lowestBit(mask);
  uint32_t max = mask >> shift;
  return static_cast<uint8_t>(((value & mask) >> shift) * 255 / max);
}

// Decodes RLE8 or RLE4 data into the image's rows (bottom-up as stored).
bool decodeRle(const uint8_t* data, size_t size, bool four, Image& image) {
  int32_t w = image.width();
  int32_t h = image.height();
  int32_t x = 0;
  int32_t y = 0;  // counted from the bottom
  size_t i = 0;
  auto put = [&](uint32_t value) {
    if (x < w && y < h) image.setPixel(x, h - 1 - y, value);
    ++x;
  };
  while (i + 1 < size) {
    uint8_t count = data[i];
    uint8_t value = data[i + 1];
    i += 2;
    if (count > 0) {
      for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
      continue;
    }                             // end of line
    if (value == 1) return true;  // end of bitmap
    if (value == 2) {             // delta
      if (i + 1 >= size) return false;
      x += data[i];
      y += data[i + 1];
      i += 2;
      continue;
    }
    // Absolute run of `value` pixels, padded to a 16-bit boundary.
    size_t bytes = four ? (value + 1u) / 2 : value;
    if (i + bytes > size) return false;
    for (int k = 0; k < value; ++k)
      put(four ? ((k & 1) ? (data[i + k / 2] & 0x0F) : (data[i + k / 2] >> 4)) : data[i + k]);
    i += (bytes + 1) & ~size_t{1};
    if (y >= h) return true;
  }
  return true;  // data ended without its end mark: keep what arrived
}

}  // namespace

bool looksLikeDib(const uint8_t* data, size_t size) {
  if (size < 16) return false;
  uint32_t hs = u32(data);
  if (hs == 12) return u16(data + 8) == 1;
  if (hs != 40 && hs != 52 && hs != 56 && hs != 64 && hs != 108 && hs != 124) return false;
  return size >= hs && u16(data + 12) == 1;
}

namespace {

// What a DIB header says, checked against the bytes that follow it.
struct DibLayout {
  int32_t width = 0;
  int64_t rows = 0;
  bool topDown = false;
  uint16_t bits = 0;
  int outBits = 0;
  uint32_t compression = QIM_BI_RGB;
  bool marked = false;
  int32_t xppm = 0, yppm = 0;
  uint32_t masks[4] = {0, 0, 0, 0};
  size_t colorsAt = 0;
  uint32_t colors = 0;
  size_t colorSize = 4;
  size_t bitsAt = 0;
  uint32_t srcStride = 0;
};

// The most pixels one byte of RLE8 or RLE4 data codes: a run of at most
// 255 pixels takes two bytes.
constexpr uint64_t kRlePixelsPerByte = 128;

// Whether a DIB of size bytes can hold the pixels its header claims: a
// run-length picture larger than its longest runs can code is a bomb (a
// few hundred bytes claiming a hundred million pixels), refused before its
// pixels are allocated and cleared.
bool runsCanCode(const DibLayout& d, size_t size) {
  if (d.compression != QIM_BI_RLE8 && d.compression != QIM_BI_RLE4) return true;
  return uint64_t(d.width) * uint64_t(d.rows) <= kRlePixelsPerByte * uint64_t(size);
}

// Every offset and length is checked in 64 bits against the data before
// anything is allocated: the colour table and, for uncompressed pixels,
// every row must be there.
bool parseDib(const uint8_t* data, size_t size, size_t bitsOffset, DibLayout& d, std::string& why) {
  if (!looksLikeDib(data, size)) {
    why = "not a DIB header";
    return false;
  }
  uint32_t hs = u32(data);
  uint32_t clrUsed = 0;
  int32_t height;
  if (hs == 12) {
    d.width = u16(data + 4);
    height = u16(data + 6);
    d.bits = u16(data + 10);
    d.colorSize = 3;
  } else {
    if (size < 40) {
      why = "truncated DIB header";
      return false;
    }
    d.width = static_cast<int32_t>(u32(data + 4));
    height = static_cast<int32_t>(u32(data + 8));
    d.bits = u16(data + 14);
    d.compression = u32(data + 16);
    d.xppm = static_cast<int32_t>(u32(data + 24));
    d.yppm = static_cast<int32_t>(u32(data + 28));
    clrUsed = u32(data + 32);
  }
  uint64_t pos = hs;
  d.marked = d.compression == kDib32Marker && d.bits == 32;
  if (d.marked) d.compression = QIM_BI_RGB;
  if (d.compression == QIM_BI_BITFIELDS) {
    if (hs >= 52) {
      for (int k = 0; k < (hs >= 56 ? 4 : 3); ++k) d.masks[k] = u32(data + 40 + 4 * k);
    } else {
      if (size < pos + 12) {
        why = "truncated masks";
        return false;
      }
      for (int k = 0; k < 3; ++k) d.masks[k] = u32(data + pos + 4 * k);
      pos += 12;
    }
  }
  d.topDown = height < 0;
  d.rows = d.topDown ? -int64_t{height} : height;
  uint16_t bits = d.bits;
  bool depthOk = (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool compressionOk = d.compression == QIM_BI_RGB || (d.compression == QIM_BI_RLE8 && bits == 8) ||
                       (d.compression == QIM_BI_RLE4 && bits == 4) ||
                       (d.compression == QIM_BI_BITFIELDS && (bits == 16 || bits == 32));
  if (!depthOk || !compressionOk ||
      (d.topDown && d.compression != QIM_BI_RGB && d.compression != QIM_BI_BITFIELDS)) {
    why = "unsupported DIB layout";
    return false;
  }
  d.outBits = bits;
  if (d.compression == QIM_BI_BITFIELDS) d.outBits = bits == 16 ? 24 : 32;
  if (!sizeAllowed(d.width, d.rows, d.outBits) || !runsCanCode(d, size)) {
    why = tooLarge(d.width, d.rows);
    return false;
  }
  d.colors = 0;
  if (bits <= 8) d.colors = (clrUsed != 0 && clrUsed < (1u << bits)) ? clrUsed : (1u << bits);
  d.colorsAt = size_t(pos);
  if (size < pos + uint64_t(d.colors) * d.colorSize) {
    why = "truncated colour table";
    return false;
  }
  uint64_t bitsAt = bitsOffset ? bitsOffset : pos + uint64_t(d.colors) * d.colorSize;
  if (bitsAt > size) {
    why = "pixel data missing";
    return false;
  }
  d.bitsAt = size_t(bitsAt);
  d.srcStride = static_cast<uint32_t>((uint64_t(uint32_t(d.width)) * bits + 31) / 32 * 4);
  bool rle = d.compression == QIM_BI_RLE8 || d.compression == QIM_BI_RLE4;
  if (!rle && size - d.bitsAt < uint64_t(d.srcStride) * uint64_t(d.rows)) {
    why = "truncated pixel data";
    return false;
  }
  return true;
}

// The header the decoded image has, as the file describes it.
void describe(const DibLayout& d, Decoded& out) {
  out.header = plainHeader(d.width, static_cast<int32_t>(d.rows), d.outBits);
  out.header.biXPelsPerMeter = d.xppm;
  out.header.biYPelsPerMeter = d.yppm;
  bool rle = d.compression == QIM_BI_RLE8 || d.compression == QIM_BI_RLE4;
  if (rle) out.header.biCompression = d.compression;
  out.compression = rle ? CMP_RLE : CMP_NONE;
  if (d.marked) out.header.biCompression = kDib32Marker;
  out.pages = 1;
}

}  // namespace

bool probeDib(const uint8_t* data, size_t size, size_t bitsOffset, Decoded& out, std::string& why) {
  DibLayout d;
  if (!parseDib(data, size, bitsOffset, d, why)) return false;
  describe(d, out);
  return true;
}

bool readDib(const uint8_t* data, size_t size, size_t bitsOffset, Decoded& out, std::string& why) {
  DibLayout d;
  if (!parseDib(data, size, bitsOffset, d, why)) return false;
  auto image = makeImage(d.width, static_cast<int32_t>(d.rows), d.outBits, false);
  if (!image) {
    why = "out of memory";
    return false;
  }
  if (d.bits <= 8) {
    std::fill(image->palette(), image->palette() + image->paletteCount(), SQimRgbQuad{});
    for (uint32_t i = 0; i < d.colors; ++i) {
      const uint8_t* c = data + d.colorsAt + i * d.colorSize;
      image->palette()[i] = {c[0], c[1], c[2], 0};
    }
  }
  const uint8_t* src = data + d.bitsAt;
  size_t available = size - d.bitsAt;
  if (d.compression == QIM_BI_RLE8 || d.compression == QIM_BI_RLE4) {
    if (!decodeRle(src, available, d.compression == QIM_BI_RLE4, *image)) {
      why = "damaged RLE data";
      return false;
    }
  } else {
    for (int64_t r = 0; r < d.rows; ++r) {
      // Stored rows run bottom-up unless the height is negative.
      int32_t y = static_cast<int32_t>(d.topDown ? r : d.rows - 1 - r);
      const uint8_t* s = src + r * d.srcStride;
      if (d.compression != QIM_BI_BITFIELDS) {
        std::memcpy(image->row(y), s, d.srcStride);
        continue;
      }
      for (int32_t x = 0; x < d.width; ++x) {
        uint32_t v = d.bits == 16 ? u16(s + 2 * x) : u32(s + 4 * x);
        uint32_t pixel = maskedChannel(v, d.masks[2]) | (maskedChannel(v, d.masks[1]) << 8) |
                         (uint32_t(maskedChannel(v, d.masks[0])) << 16);
        if (d.outBits == 32 && d.masks[3]) pixel |= uint32_t(maskedChannel(v, d.masks[3])) << 24;
        image->setPixel(x, y, pixel);
      }
    }
  }
  image->header().biXPelsPerMeter = d.xppm;
  image->header().biYPelsPerMeter = d.yppm;
  describe(d, out);
  out.image = std::move(image);
  return true;
}

bool readBmp(const uint8_t* data, size_t size, Decoded& out, std::string& why, bool pixels) {
  if (size < 14 + 16 || data[0] != 'B' || data[1] != 'M') {
    why = "not a BMP file";
    return false;
  }
  uint32_t offBits = u32(data + 10);
  if (offBits < 14 || offBits > size) offBits = 0;
  size_t bitsOffset = offBits ? offBits - 14 : 0;
  return pixels ? readDib(data + 14, size - 14, bitsOffset, out, why)
                : probeDib(data + 14, size - 14, bitsOffset, out, why);
}

namespace {

// Runs of equal pixels only (no absolute runs): simple and valid for every
// reader of RLE bitmaps.
void encodeRle(const Image& image, bool four, std::vector<uint8_t>& out) {
  for (int32_t y = image.height() - 1; y >= 0; --y) {
    int32_t x = 0;
    while (x < image.width()) {
      uint32_t v = image.pixel(x, y);
      int32_t run = 1;
      while (x + run < image.width() && run < 255 && image.pixel(x + run, y) == v) ++run;
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(static_cast<uint8_t>(four ? ((v << 4) | v) : v));
      x += run;
    }
    out.push_back(0);
    out.push_back(y == 0 ? 1 : 0);  // end of line, or end of bitmap after the top row
  }
}

}  // namespace

bool writeDib(const Image& image, bool rle, bool fileHeader, std::vector<uint8_t>& out, std::string& why) {
  int bits = image.bpp();
  if (rle && bits != 4 && bits != 8) {
    why = "RLE needs 4 or 8 bits per pixel";
    return false;
  }
  std::vector<uint8_t> pixels;
  if (rle)
    encodeRle(image, bits == 4, pixels);
  else
    pixels.assign(image.bits(), image.bits() + size_t(image.stride()) * image.height());
  SQimBitmapInfoHeader h = image.header();
  h.biCompression = rle ? (bits == 4 ? QIM_BI_RLE4 : QIM_BI_RLE8) : QIM_BI_RGB;
  h.biSizeImage = static_cast<uint32_t>(pixels.size());
  uint32_t colors = image.paletteCount();
  uint32_t offBits = 14 + 40 + 4 * colors;
  out.clear();
  if (fileHeader) {
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<uint32_t>(offBits + pixels.size()));
    put32(out, 0);
    put32(out, offBits);
  }
  put32(out, 40);
  put32(out, static_cast<uint32_t>(h.biWidth));
  put32(out, static_cast<uint32_t>(h.biHeight));
  put16(out, 1);
  put16(out, h.biBitCount);
  put32(out, h.biCompression);
  put32(out, h.biSizeImage);
  put32(out, static_cast<uint32_t>(h.biXPelsPerMeter));
  put32(out, static_cast<uint32_t>(h.biYPelsPerMeter));
  put32(out, colors);
  put32(out, 0);
  const uint8_t* pal = reinterpret_cast<const uint8_t*>(image.palette());
  out.insert(out.end(), pal, pal + 4 * colors);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return true;
}

}  // namespace glimmet::kit
