// Small hostile image files, made byte by byte: headers that point far past
// their data, claim dimensions beyond the library's limit, or promise more
// pixels than the file holds. The image tests, the kind-test benchmark and
// the image fuzz target's seeds share them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostile {

using Bytes = std::vector<uint8_t>;

struct Sample {
  const char* name;  // the file name it is written under (the extension matters for TGA)
  Bytes bytes;
};

inline void putLe(Bytes& out, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
inline void putBe(Bytes& out, uint32_t v, int n) {
  for (int i = n - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

inline uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

inline void pngChunk(Bytes& out, const char* type, const Bytes& data) {
  putBe(out, uint32_t(data.size()), 4);
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  putBe(out, crc32(typed.data(), typed.size()), 4);
}

// A 14-byte TIFF whose first directory links to a next one at 0xFFFFFFFF
// (or 0xFFFFFFFE): the link wraps a 32-bit bounds check.
inline Bytes tiffWrappingLink(bool bigEndian, uint32_t link) {
  Bytes b;
  if (bigEndian) {
    b = {'M', 'M'};
    putBe(b, 42, 2);
    putBe(b, 8, 4);
    putBe(b, 0, 2);
    putBe(b, link, 4);
  } else {
    b = {'I', 'I'};
    putLe(b, 42, 2);
    putLe(b, 8, 4);
    putLe(b, 0, 2);
    putLe(b, link, 4);
  }
  return b;
}

// A TIFF whose first directory claims 65535 entries at an offset near 4 GiB.
inline Bytes tiffFarDirectory() {
  Bytes b = {'I', 'I'};
  putLe(b, 42, 2);
  putLe(b, 0xFFFFFFF0u, 4);
  putLe(b, 0xFFFF, 2);
  putLe(b, 0, 4);
  return b;
}

// A 48-byte PSD claiming 16-bit RGBA of 16384 x 16384 pixels.
inline Bytes psdHuge() {
  Bytes b = {'8', 'B', 'P', 'S'};
  putBe(b, 1, 2);
  putBe(b, 0, 4);  // reserved, six bytes
  putBe(b, 0, 2);
  putBe(b, 4, 2);
  putBe(b, 16384, 4);
  putBe(b, 16384, 4);
  putBe(b, 16, 2);
  putBe(b, 3, 2);
  putBe(b, 0, 4);  // colour mode data
  putBe(b, 0, 4);  // image resources
  putBe(b, 0, 4);  // layers
  putBe(b, 0, 2);  // raw pixels, none of them here
  b.resize(48, 0);
  return b;
}

// A PSD inside the limit (4000 x 3000 RGB) whose pixels are missing, raw or
// with row counts that promise more than the file holds.
inline Bytes psdMissingPixels(bool packed) {
  Bytes b = psdHuge();
  b.resize(26);
  b[13] = 3;  // channels
  b[14] = 0;
  b[15] = 0;
  b[16] = 0x0B;
  b[17] = 0xB8;  // height 3000
  b[18] = 0;
  b[19] = 0;
  b[20] = 0x0F;
  b[21] = 0xA0;  // width 4000
  b[23] = 8;     // 8 bits
  putBe(b, 0, 4);
  putBe(b, 0, 4);
  putBe(b, 0, 4);
  putBe(b, packed ? 1 : 0, 2);
  if (packed)
    for (int i = 0; i < 3 * 3000; ++i) putBe(b, 0x7FFF, 2);
  b.resize(b.size() + 64, 0);
  return b;
}

// A BMP file header and a 40-byte DIB header.
inline Bytes bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression, size_t total) {
  Bytes b = {'B', 'M'};
  putLe(b, uint32_t(total), 4);
  putLe(b, 0, 4);
  putLe(b, 54, 4);
  putLe(b, 40, 4);
  putLe(b, uint32_t(width), 4);
  putLe(b, uint32_t(height), 4);
  putLe(b, 1, 2);
  putLe(b, bits, 2);
  putLe(b, compression, 4);
  b.resize(total, 0);
  return b;
}

// A 460-byte RLE8 BMP of 524292 x 203 pixels, inside the pixel limit: two
// colours, then runs of 255 pixels, ends of line and the end mark. Its
// data can code 58 880 pixels at most; loaded, it takes 100 MB and more.
inline Bytes rleBomb() {
  constexpr size_t kTotal = 460;
  Bytes b = bmp(524292, 203, 8, 1, 54);
  b[2] = kTotal & 0xFF;  // the file's size
  b[3] = kTotal >> 8;
  b[10] = 62;  // the pixels follow two colours
  b[46] = 2;   // colours used
  b.insert(b.end(), {0, 0, 0, 0, 255, 255, 255, 0});
  // Two runs and an end of line, as often as they fit before the end mark.
  while (b.size() + 6 + 2 <= kTotal) b.insert(b.end(), {255, 1, 255, 0, 0, 0});
  b.resize(kTotal - 2, 0);  // more ends of line
  b.insert(b.end(), {0, 1});
  return b;
}

// A PNG header of the given size with a few bytes of (damaged) image data.
inline Bytes pngHeader(uint32_t width, uint32_t height) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  putBe(ihdr, width, 4);
  putBe(ihdr, height, 4);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  pngChunk(b, "IHDR", ihdr);
  pngChunk(b, "IDAT", Bytes{0x78, 0x9C, 0x63, 0x00, 0x00});
  pngChunk(b, "IEND", Bytes{});
  return b;
}

// The reproducers of the faults mended in the image probes and decoders.
inline std::vector<Sample> samples() {
  return {
      {"wrap-le-ffffffff.tif", tiffWrappingLink(false, 0xFFFFFFFFu)},
      {"wrap-le-fffffffe.tif", tiffWrappingLink(false, 0xFFFFFFFEu)},
      {"wrap-be-ffffffff.tif", tiffWrappingLink(true, 0xFFFFFFFFu)},
      {"wrap-be-fffffffe.tif", tiffWrappingLink(true, 0xFFFFFFFEu)},
      {"far-directory.tif", tiffFarDirectory()},
      {"huge-16bit-rgba.psd", psdHuge()},
      {"missing-raw.psd", psdMissingPixels(false)},
      {"missing-packed.psd", psdMissingPixels(true)},
      {"huge-32bit.bmp", bmp(16384, 16384, 32, 0, 74)},
      {"missing-pixels.bmp", bmp(16000, 8000, 24, 0, 74)},
      {"rle-far-offset.bmp", bmp(64, 64, 8, 1, 74)},
      {"rle-bomb.bmp", rleBomb()},
      {"huge.png", pngHeader(20000, 20000)},
      {"huge-by-name.tga", Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x4E, 0x20, 0x4E, 24, 0}},
  };
}

}  // namespace hostile
