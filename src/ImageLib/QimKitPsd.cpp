// The kit's own Photoshop codec (flat composite image: bitmap, gray,
// indexed, RGB with or without alpha, CMYK; 8 bits per channel, raw or
// PackBits), and the structure probes of TIFF and DCX files.
#include "QimKitCodecs.h"

#include "lowlevel/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace glimmet::kit {

namespace {

using lowlevel::LoadBE16;
using lowlevel::LoadBE32;
// Appends the most significant byte first: i runs from 3 down to 0, so 768 (0x300) goes out as 00
// 00 03 00.
void putBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putBe16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// Unpacks one PackBits row of `length` bytes; false on damaged data.
bool unpackBits(const uint8_t*& src, const uint8_t* end, uint8_t* dst, size_t length) {
  // n counts the bytes written to dst. src is the caller's pointer and moves on past each packet,
  // so the next call starts at the following row.
  size_t n = 0;
  while (n < length) {
    if (src >= end) return false;
    // Read as a signed byte, the header says what follows: 0 to 127 announces header + 1 literal
    // bytes, -1 to -127 one byte to be repeated 1 - header times. For 0xFD, which is -3, the next
    // byte is written four times.
    int8_t header = static_cast<int8_t>(*src++);
    if (header >= 0) {
      size_t count = size_t(header) + 1;
      // Both ends are checked before copying. A packet that would run past the row counts as
      // damage, because rows are packed separately and never share one.
      if (src + count > end || n + count > length) return false;
      std::memcpy(dst + n, src, count);
      src += count;
      n += count;
    } else if (header != -128) {
      size_t count = size_t(1 - header);
      if (src >= end || n + count > length) return false;
      std::memset(dst + n, *src++, count);
      n += count;
    }
  }
  // The header -128 matches neither branch: it is skipped without output, and the loop goes on
  // with the next byte.
  return true;
}

}  // namespace

// Checks the layout and the amount of data first, and fills the header, compression and page count
// of out before any pixel is decoded. With pixels false it stops there, which serves a kind test;
// otherwise it reads the planes and interleaves them into a DIB. On failure why holds the reason
// and out.image is left untouched.
bool readPsd(const uint8_t* data, size_t size, Decoded& out, std::string& why, bool pixels) {
  if (size < 26 || std::memcmp(data, "8BPS", 4) != 0 || LoadBE16(data + 4) != 1) {
    why = "not a PSD file";
    return false;
  }
  uint16_t channels = LoadBE16(data + 12);
  uint32_t height = LoadBE32(data + 14);
  uint32_t width = LoadBE32(data + 18);
  uint16_t depth = LoadBE16(data + 22);
  uint16_t mode = LoadBE16(data + 24);
  // The modes are 0 bitmap, 1 gray, 2 indexed, 3 RGB and 4 CMYK. Bitmap mode goes only with 1-bit
  // samples, and an indexed image has no 16-bit form, since its samples are palette indices that
  // must not be scaled.
  bool supported = (mode == 0 && depth == 1) ||
                   (depth == 8 && (mode == 1 || mode == 2 || mode == 3 || mode == 4)) ||
                   (depth == 16 && (mode == 1 || mode == 3 || mode == 4));
  uint16_t needed = mode == 3 ? 3 : mode == 4 ? 4 : 1;
  if (!supported || channels < needed || channels > 56) {
    why = "unsupported PSD layout";
    return false;
  }
  // Only RGB takes a fourth channel as alpha. Extra channels of the other modes are accepted but
  // not decoded.
  bool alpha = mode == 3 && channels >= 4;
  int bits = mode == 0 ? 1 : (mode == 1 || mode == 2) ? 8 : alpha ? 32 : 24;
  // This has to precede the casts to int32_t and the size products below, which rely on width and
  // height being within the picture limit.
  if (!sizeAllowed(width, height, bits)) {
    why = tooLarge(width, height);
    return false;
  }
  uint64_t pos = 26;
  // Steps over one section made of a 4-byte length and its data, and hands out where the data lies
  // if asked. The length is compared with what remains after pos, so pos never passes size.
  auto skipSection = [&](const uint8_t** start, uint32_t* length) {
    if (pos + 4 > size) return false;
    uint32_t len = LoadBE32(data + pos);
    pos += 4;
    if (len > size - pos) return false;
    if (start) *start = data + pos;
    if (length) *length = len;
    pos += len;
    return true;
  };
  const uint8_t* colorData = nullptr;
  uint32_t colorLength = 0;
  // The three sections follow each other in the file: colour table, image resources, layers and
  // masks. Only the first is kept; the other two must still be walked to find the composite image
  // behind them.
  if (!skipSection(&colorData, &colorLength) || !skipSection(nullptr, nullptr) ||
      !skipSection(nullptr, nullptr) || pos + 2 > size) {
    why = "truncated PSD sections";
    return false;
  }
  // 256 entries of three bytes each. The palette code below reads up to index 767 without checking
  // again.
  if (mode == 2 && colorLength < 768) {
    why = "indexed PSD without colour table";
    return false;
  }
  uint16_t compression = LoadBE16(data + pos);
  pos += 2;
  if (compression > 1) {
    why = "unsupported PSD compression";
    return false;
  }

  // The channels that are decoded, at most four. They come first in the file, so later ones can be
  // left unread.
  uint16_t used = static_cast<uint16_t>(needed + (alpha ? 1 : 0));
  uint64_t sampleBytes = depth == 16 ? 2 : 1;  // 16-bit samples are scaled to 8 bits
  // Bitmap rows are rounded up to whole bytes: a width of 10 gives (10 + 7) / 8 = 2 bytes.
  uint64_t rowBytes = depth == 1 ? (uint64_t(width) + 7) / 8 : uint64_t(width) * sampleBytes;
  // The data must be there before anything is allocated: every raw row, or
  // the row counts and the packed rows they announce (a packed byte pair
  // gives at most 128 bytes).
  uint64_t available = size - pos;
  if (compression == 0) {
    if (available < rowBytes * height * used) {
      why = "truncated PSD pixels";
      return false;
    }
  } else {
    // The table has a 2-byte count for every row of every channel, including those that are not
    // decoded, and lies in front of all the packed data.
    uint64_t counts = uint64_t(channels) * height * 2;
    if (available < counts) {
      why = "truncated PSD row counts";
      return false;
    }
    uint64_t packed = 0;
    for (uint64_t row = 0; row < uint64_t(used) * height; ++row) {
      uint32_t count = LoadBE16(data + pos + 2 * row);
      // Two packed bytes yield at most 128, so one yields at most 64 on average. A row of 200
      // bytes needs a count of 4 or more, as 3 * 64 = 192 falls short. A tiny file thus cannot
      // announce a huge picture.
      if (uint64_t(count) * 64 < rowBytes) {
        why = "damaged PSD row counts";
        return false;
      }
      packed += count;
    }
    if (available - counts < packed) {
      why = "truncated PSD pixels";
      return false;
    }
  }
  out.header = plainHeader(static_cast<int32_t>(width), static_cast<int32_t>(height), bits);
  out.compression = compression == 1 ? CMP_PACKED_BITS : CMP_NONE;
  out.pages = 1;
  if (!pixels) return true;

  // Channels are stored one whole plane after another, while a DIB wants them side by side in each
  // pixel, so all the planes are unpacked before any pixel is built.
  std::vector<std::vector<uint8_t>> planes(used, std::vector<uint8_t>(rowBytes * height));
  const uint8_t* end = data + size;
  const uint8_t* src = data + pos;
  // Skips the count table of all channels, not just the used ones. The counts are not needed
  // again, since unpackBits finds the end of each row by its unpacked length.
  if (compression == 1) src += size_t(channels) * height * 2;
  for (uint16_t c = 0; c < used; ++c) {
    for (uint32_t y = 0; y < height; ++y) {
      uint8_t* dst = planes[c].data() + y * rowBytes;
      if (compression == 0) {
        std::memcpy(dst, src, rowBytes);
        src += rowBytes;
      } else if (!unpackBits(src, end, dst, rowBytes)) {
        why = "damaged PSD pixels";
        return false;
      }
    }
  }

  auto image = makeImage(static_cast<int32_t>(width), static_cast<int32_t>(height), bits, mode == 1);
  if (!image) {
    why = "image too large";
    return false;
  }
  if (mode == 0) {
    image->palette()[0] = {255, 255, 255, 0};  // bitmap mode: a set bit is black
    image->palette()[1] = {0, 0, 0, 0};
  } else if (mode == 2) {
    // The table holds 256 reds, then 256 greens, then 256 blues, whereas a palette entry starts
    // with blue; hence the offsets 512, 256 and 0.
    for (int i = 0; i < 256; ++i)
      image->palette()[i] = {colorData[512 + i], colorData[256 + i], colorData[i], 0};
  }
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = image->row(static_cast<int32_t>(y));
    // Samples of one byte or less already have the DIB's layout, so the row is copied whole. The
    // DIB row may be longer because of its padding, which keeps the zeros from makeImage.
    if (bits <= 8 && sampleBytes == 1) {
      std::memcpy(row, planes[0].data() + y * rowBytes, rowBytes);
      continue;
    }
    for (uint32_t x = 0; x < width; ++x) {
      size_t at = y * rowBytes + x * sampleBytes;
      auto sample = [&](int k) -> uint8_t {
        if (sampleBytes == 1) return planes[k][at];
        uint32_t wide = (uint32_t(planes[k][at]) << 8) | planes[k][at + 1];
        // Scales with rounding: 65535 becomes 255 and 32896 becomes 128. The largest product,
        // 65535 * 255 + 32767, still fits in 32 bits.
        return static_cast<uint8_t>((wide * 255 + 32767) / 65535);
      };
      if (bits == 8) {
        row[x] = sample(0);
        continue;
      }
      uint8_t r, g, b;
      if (mode == 4) {  // stored inverted: 255 is no ink
        // k is the amount of black ink, taken off each colour and stopped at 0. With a stored
        // black of 205, k is 50, and a stored cyan of 200 gives a red of 150.
        int k = 255 - sample(3);
        r = static_cast<uint8_t>(std::max(0, sample(0) - k));
        g = static_cast<uint8_t>(std::max(0, sample(1) - k));
        b = static_cast<uint8_t>(std::max(0, sample(2) - k));
      } else {
        r = sample(0);
        g = sample(1);
        b = sample(2);
      }
      uint8_t* p = row + x * (bits / 8);
      p[0] = b;
      p[1] = g;
      p[2] = r;
      if (bits == 32) p[3] = sample(3);
    }
  }
  out.image = std::move(image);
  return true;
}

// Writes raw planes of 8 bits per sample, whatever the depth of the image: 1-bit and 4-bit images
// become indexed files with one byte per pixel.
bool writePsd(const Image& image, std::vector<uint8_t>& out, std::string& why) {
  int bits = image.bpp();
  bool indexed = bits <= 8;
  bool gray = indexed && image.isGrayPalette() && bits == 8;
  bool alpha = false;
  // A 32-bit image is saved with an alpha channel only if some pixel has a nonzero top byte; the
  // search ends at the first one. If all are zero, three channels are written.
  if (bits == 32)
    for (int32_t y = 0; y < image.height() && !alpha; ++y)
      for (int32_t x = 0; x < image.width() && !alpha; ++x) alpha = (image.pixel(x, y) >> 24) != 0;
  if (bits == 16) {
    why = "16-bit images are promoted before saving as PSD";
    return false;
  }
  uint16_t mode = gray ? 1 : indexed ? 2 : 3;
  uint16_t channels = indexed ? 1 : alpha ? 4 : 3;
  out.clear();
  for (char c : {'8', 'B', 'P', 'S'}) out.push_back(static_cast<uint8_t>(c));
  putBe16(out, 1);
  out.insert(out.end(), 6, 0);
  putBe16(out, channels);
  putBe32(out, static_cast<uint32_t>(image.height()));
  putBe32(out, static_cast<uint32_t>(image.width()));
  putBe16(out, 8);
  putBe16(out, mode);
  if (mode == 2) {
    putBe32(out, 768);
    for (int c = 0; c < 3; ++c)
      for (uint32_t i = 0; i < 256; ++i) {
        // The file needs 256 entries even if the image has fewer, so the missing ones are written
        // as black.
        const SQimRgbQuad q = i < image.paletteCount() ? image.palette()[i] : SQimRgbQuad{};
        out.push_back(c == 0 ? q.rgbRed : c == 1 ? q.rgbGreen : q.rgbBlue);
      }
  } else {
    putBe32(out, 0);
  }
  putBe32(out, 0);  // image resources
  putBe32(out, 0);  // layer and mask information
  putBe16(out, 0);  // raw image data, one plane after the other
  for (uint16_t c = 0; c < channels; ++c)
    for (int32_t y = 0; y < image.height(); ++y)
      for (int32_t x = 0; x < image.width(); ++x) {
        // For indexed images the value is the palette index; otherwise red, green, blue and alpha
        // are shifted out of bits 16, 8, 0 and 24.
        uint32_t v = image.pixel(x, y);
        if (indexed)
          out.push_back(static_cast<uint8_t>(v));
        else
          out.push_back(static_cast<uint8_t>(c == 0 ? v >> 16 : c == 1 ? v >> 8 : c == 2 ? v : v >> 24));
      }
  return true;
}

// Counts the pages by walking the chain of directories and notes the compression of the requested
// one. If the walk never reaches that page, compression stays CMP_UNKNOWN, yet the result is true
// as long as one page was found.
bool probeTiff(const uint8_t* data, size_t size, uint32_t page, uint32_t& pages, int32_t& compression) {
  if (size < 8) return false;
  bool little = data[0] == 'I' && data[1] == 'I';
  bool big = data[0] == 'M' && data[1] == 'M';
  if (!little && !big) return false;
  // Every offset read from the file is checked in 64 bits against its size.
  auto r16 = [&](uint64_t at) -> uint32_t {
    return little ? (data[at] | (data[at + 1] << 8)) : ((data[at] << 8) | data[at + 1]);
  };
  auto r32 = [&](uint64_t at) -> uint32_t {
    return little ? (data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (uint32_t(data[at + 3]) << 24))
                  : ((uint32_t(data[at]) << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3]);
  };
  if (r16(2) != 42) return false;
  uint64_t ifd = r32(4);
  pages = 0;
  compression = CMP_UNKNOWN;
  while (ifd != 0 && ifd + 2 <= size && pages < 10000) {
    uint32_t entries = r16(ifd);
    // A directory is a 2-byte count, 12 bytes per entry and a 4-byte link. With 10 entries at
    // offset 8 it ends at 8 + 2 + 120 + 4 = 134, and a shorter file ends the walk before the page
    // is counted.
    if (ifd + 2 + uint64_t(entries) * 12 + 4 > size) break;
    ++pages;
    if (pages == page) {
      // Scheme 1, uncompressed, holds if the directory has no compression tag. The choice waits
      // until all entries are read, because scheme 3 also depends on the options in tag 292.
      uint32_t scheme = 1, t4 = 0;
      for (uint32_t e = 0; e < entries; ++e) {
        uint64_t at = ifd + 2 + uint64_t(e) * 12;
        uint32_t tag = r16(at), type = r16(at + 2);
        // A 16-bit value fills the first two bytes of the 4-byte field. Read as 32 bits in a
        // big-endian file, 5 would come out as 5 << 16.
        uint32_t value = type == 3 ? r16(at + 8) : r32(at + 8);
        if (tag == 259) scheme = value;
        if (tag == 292) t4 = value;
      }
      switch (scheme) {
        case 1:
          compression = CMP_NONE;
          break;
        case 2:
          compression = CMP_HUFFMAN;
          break;
        case 3:
          compression = (t4 & 1) ? CMP_G32D : CMP_G3;
          break;
        case 4:
          compression = CMP_G4;
          break;
        case 5:
          compression = CMP_LZW;
          break;
        case 6:
        case 7:
          compression = CMP_JPEG;
          break;
        case 8:
        case 32946:
          compression = CMP_DEFLATE;
          break;
        case 32773:
          compression = CMP_PACKED_BITS;
          break;
        case 34661:
          compression = CMP_JBIG;
          break;
        default:
          compression = CMP_UNKNOWN;
          break;
      }
    }
    uint64_t next = r32(ifd + 2 + uint64_t(entries) * 12);
    if (next <= ifd) break;  // a loop or a backward link ends the walk
    ifd = next;
  }
  return pages > 0;
}

bool probeDcx(const uint8_t* data, size_t size, uint32_t& pages) {
  if (size < 8 || !(data[0] == 0xB1 && data[1] == 0x68 && data[2] == 0xDE && data[3] == 0x3A)) return false;
  pages = 0;
  // The page offsets follow the 4-byte signature and end with a zero, with the end of the data or
  // after 1023 entries. They are counted, not followed.
  for (size_t at = 4; at + 4 <= size && pages < 1023; at += 4) {
    uint32_t offset = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (uint32_t(data[at + 3]) << 24);
    if (offset == 0) break;
    ++pages;
  }
  return pages > 0;
}

}  // namespace glimmet::kit
