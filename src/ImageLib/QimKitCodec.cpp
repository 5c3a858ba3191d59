// The kit's decoder and encoder: DIB, BMP and PSD through our own codecs,
// every other format through GraphicsMagick, with the kit's format and
// compression codes.
#include "QimKitCodecs.h"

#include <Magick++.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace glimmet::kit {

namespace {

struct FormatName {
  const char* magick;
  int32_t code;
};
// What GraphicsMagick calls a format it read, and the kit's code for it.
const FormatName kReadFormats[] = {
    {"BMP", 2},   {"BMP2", 2},  {"BMP3", 2},  {"CALS", 4},  {"CUT", 7},   {"DCX", 8},   {"EPS", 10},
    {"EPSF", 10}, {"EPSI", 10}, {"EPT", 10},  {"PS", 10},   {"FAX", 11},  {"GIF", 14},  {"GIF87", 14},
    {"ICO", 17},  {"ICON", 17}, {"JPEG", 21}, {"JPG", 21},  {"MAC", 24},  {"PBM", 28},  {"PCD", 29},
    {"PCDS", 29}, {"PICT", 30}, {"PCT", 30},  {"PCX", 31},  {"PGM", 32},  {"PNG", 33},  {"PNM", 34},
    {"PPM", 35},  {"SUN", 37},  {"RAS", 37},  {"SGI", 38},  {"TGA", 39},  {"ICB", 39},  {"VDA", 39},
    {"VST", 39},  {"TIFF", 40}, {"TIF", 40},  {"PTIF", 40}, {"TXT", 41},  {"TEXT", 41}, {"WPG", 42},
    {"XBM", 43},  {"WMF", 44},  {"XPM", 45},  {"XWD", 47},  {"DCM", 48},  {"FPX", 50},  {"PDF", 56},
    {"JBIG", 57}, {"JBG", 57},  {"BIE", 57},
};

// The writer for a kit format code: GraphicsMagick's name, or null where
// no coder exists (BMP and PSD are our own).
const char* writerName(int32_t format) {
  switch (format) {
    case 4: return "CALS";
    case 8: return "DCX";
    case 10: return "EPS";
    case 11: return "FAX";
    case 14: return "GIF";
    case 21: return "JPEG";
    case 28: return "PBM";
    case 29: return "PCD";
    case 30: return "PICT";
    case 31: return "PCX";
    case 33: return "PNG";
    case 37: return "SUN";
    case 38: return "SGI";
    case 39: return "TGA";
    case 40: return "TIFF";
    case 43: return "XBM";
    case 47: return "XWD";
    case 57: return "JBIG";
    default: return nullptr;
  }
}

bool isCcitt(int32_t compression) {
  return compression == CMP_HUFFMAN || compression == CMP_G3 || compression == CMP_G4 ||
         compression == CMP_G32D || compression == CMP_IBM_MMR;
}

int32_t readCode(const std::string& magick, const uint8_t* data, size_t size) {
  if ((magick == "PNM" || magick == "PBM" || magick == "PGM" || magick == "PPM") && size >= 2 && data[0] == 'P') {
    if (data[1] == '1' || data[1] == '4') return 28;
    if (data[1] == '2' || data[1] == '5') return 32;
    if (data[1] == '3' || data[1] == '6') return 35;
  }
  for (const FormatName& f : kReadFormats)
    if (magick == f.magick) return f.code;
  return FMT_NOT_LISTED;
}

int32_t compressionCode(Magick::CompressionType type) {
  switch (type) {
    case Magick::NoCompression: case Magick::UndefinedCompression: return CMP_NONE;
    case Magick::FaxCompression: return CMP_G3;
    case Magick::Group4Compression: return CMP_G4;
    case Magick::JPEGCompression: return CMP_JPEG;
    case Magick::LZWCompression: return CMP_LZW;
    case Magick::RLECompression: return CMP_RLE;
    case Magick::ZipCompression: return CMP_DEFLATE;
    case Magick::JBIG1Compression: return CMP_JBIG;
    default: return CMP_UNKNOWN;
  }
}

uint8_t toByte(Magick::Quantum q) { return static_cast<uint8_t>((uint32_t(q) * 255u + MaxRGB / 2) / MaxRGB); }

int32_t pixelsPerMetre(const Magick::Image& picture, double resolution) {
  if (!(resolution > 0) || !std::isfinite(resolution)) return 0;
  double perMetre = picture.resolutionUnits() == Magick::PixelsPerCentimeterResolution ? resolution * 100.0
                                                                                       : resolution / 0.0254;
  return perMetre < 2e9 ? static_cast<int32_t>(std::lround(perMetre)) : 0;
}

std::unique_ptr<Image> fromMagick(const Magick::Image& picture, std::string& why) {
  int64_t w = picture.columns(), h = picture.rows();
  if (!sizeAllowed(w, h, 32)) { why = "image too large or empty"; return nullptr; }
  bool alpha = picture.matte();
  std::unique_ptr<Image> image;
  unsigned colors = picture.classType() == Magick::PseudoClass ? picture.colorMapSize() : 0;
  if (!alpha && colors >= 1 && colors <= 256) {
    int bits = colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
    image = makeImage(int32_t(w), int32_t(h), bits, false);
    if (!image) { why = "out of memory"; return nullptr; }
    for (unsigned i = 0; i < image->paletteCount(); ++i) {
      Magick::Color c = i < colors ? picture.colorMap(i) : Magick::Color("black");
      image->palette()[i] = {toByte(c.blueQuantum()), toByte(c.greenQuantum()), toByte(c.redQuantum()), 0};
    }
    for (int64_t y = 0; y < h; ++y) {
      picture.getConstPixels(0, int(y), unsigned(w), 1);
      const Magick::IndexPacket* indexes = picture.getConstIndexes();
      if (!indexes) { why = "no colour indexes"; return nullptr; }
      for (int64_t x = 0; x < w; ++x)
        image->setPixel(int32_t(x), int32_t(y), std::min<unsigned>(indexes[x], colors - 1));
    }
  } else {
    image = makeImage(int32_t(w), int32_t(h), alpha ? 32 : 24, false);
    if (!image) { why = "out of memory"; return nullptr; }
    std::vector<uint8_t> flat(size_t(w) * h * (alpha ? 4 : 3));
    const_cast<Magick::Image&>(picture).write(0, 0, unsigned(w), unsigned(h), alpha ? "BGRA" : "BGR",
                                              Magick::CharPixel, flat.data());
    size_t rowBytes = size_t(w) * (alpha ? 4 : 3);
    for (int64_t y = 0; y < h; ++y) std::memcpy(image->row(int32_t(y)), flat.data() + y * rowBytes, rowBytes);
  }
  image->header().biXPelsPerMeter = pixelsPerMetre(picture, picture.xResolution());
  image->header().biYPelsPerMeter = pixelsPerMetre(picture, picture.yResolution());
  return image;
}

Magick::Image toMagick(const Image& image) {
  int32_t w = image.width(), h = image.height();
  bool alpha = false;
  if (image.bpp() == 32)
    for (int32_t y = 0; y < h && !alpha; ++y)
      for (int32_t x = 0; x < w && !alpha; ++x) alpha = (image.pixel(x, y) >> 24) != 0;
  size_t channels = alpha ? 4 : 3;
  std::vector<uint8_t> flat(size_t(w) * h * channels);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint32_t v = image.pixel(x, y);
      uint8_t* p = flat.data() + (size_t(y) * w + x) * channels;
      if (image.bpp() <= 8) {
        const SQimRgbQuad& q = image.palette()[v < image.paletteCount() ? v : 0];
        p[0] = q.rgbBlue; p[1] = q.rgbGreen; p[2] = q.rgbRed;
      } else if (image.bpp() == 16) {
        auto expand = [](uint32_t c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
        p[0] = expand(v & 31); p[1] = expand((v >> 5) & 31); p[2] = expand((v >> 10) & 31);
      } else {
        p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16);
        if (alpha) p[3] = uint8_t(v >> 24);
      }
    }
  Magick::Image picture;
  picture.quiet(true);
  picture.read(unsigned(w), unsigned(h), alpha ? "BGRA" : "BGR", Magick::CharPixel, flat.data());
  if (image.bpp() == 1 && image.isGrayPalette()) picture.type(Magick::BilevelType);
  else if (image.bpp() <= 8 && image.isGrayPalette()) picture.type(Magick::GrayscaleType);
  else if (image.bpp() <= 8) picture.type(Magick::PaletteType);
  int32_t xppm = image.header().biXPelsPerMeter, yppm = image.header().biYPelsPerMeter;
  if (xppm > 0 && yppm > 0) {
    picture.resolutionUnits(Magick::PixelsPerCentimeterResolution);
    picture.density(Magick::Geometry(unsigned(std::lround(xppm / 100.0)), unsigned(std::lround(yppm / 100.0))));
  }
  return picture;
}

bool isPhotoCd(const uint8_t* data, size_t size) {
  return size > 2048 + 7 && std::memcmp(data + 2048, "PCD_IPI", 7) == 0;
}

std::string hintFor(const std::string& extension) {
  if (extension == "TGA") return "TGA";
  if (extension == "PCD") return "PCD";
  if (extension == "PCT" || extension == "PICT") return "PICT";
  if (extension == "SGI") return "SGI";
  return "";
}

}  // namespace

bool decode(const uint8_t* data, size_t size, uint32_t page, const std::string& hint, Decoded& out,
            std::string& why) {
  if (!data || size == 0) { why = "no data"; return false; }
  if (page == 0) page = 1;
  if (looksLikeDib(data, size)) {
    if (page != 1) { why = "a DIB has one page"; return false; }
    if (!readDib(data, size, 0, out, why)) return false;
    out.format = FMT_DIB;
    return true;
  }
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    if (page != 1) { why = "a BMP file has one page"; return false; }
    if (!readBmp(data, size, out, why)) return false;
    out.format = FMT_BMP;
    return true;
  }
  if (size >= 4 && std::memcmp(data, "8BPS", 4) == 0) {
    if (page != 1) { why = "a PSD file has one page here"; return false; }
    if (!readPsd(data, size, out, why)) return false;
    out.format = FMT_PSD;
    return true;
  }
  uint32_t pages = 1;
  pageCount(data, size, pages);
  if (page > pages) { why = "no such page"; return false; }
  try {
    start();
    Magick::Blob blob(data, size);
    Magick::Image picture;
    picture.quiet(true);
    if (isPhotoCd(data, size)) {
      // A Photo CD image pac holds one picture at several resolutions; the
      // base resolution (768 x 512) is the picture.
      picture.subImage(3);
      picture.subRange(1);
    } else if (page > 1) {
      picture.subImage(page - 1);
      picture.subRange(1);
    }
    std::string magick = hintFor(hint);
    try {
      picture.read(blob);
    } catch (const Magick::Exception&) {
      // Formats without a signature are read by the name the caller knows.
      if (magick.empty()) throw;
      picture.read(blob, Magick::Geometry(), magick);
    }
    if (picture.columns() == 0 || picture.rows() == 0) { why = "empty image"; return false; }
    out.image = fromMagick(picture, why);
    if (!out.image) return false;
    out.format = readCode(picture.magick(), data, size);
    out.compression = compressionCode(picture.compressType());
    // Formats whose coding is implied by the format itself.
    if (out.format == 21) out.compression = picture.interlaceType() == Magick::NoInterlace ? CMP_JPEG : CMP_PROGRESSIVE;
    if (out.format == 14) out.compression = CMP_LZW;
    if (out.format == 33) out.compression = CMP_DEFLATE;
    if (out.format == FMT_TIF) {
      uint32_t tiffPages = 0;
      int32_t tiffCompression = CMP_UNKNOWN;
      if (probeTiff(data, size, page, tiffPages, tiffCompression)) out.compression = tiffCompression;
    }
    out.header = out.image->header();
    out.pages = pages;
    return true;
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
}

bool pageCount(const uint8_t* data, size_t size, uint32_t& pages) {
  int32_t compression = 0;
  if (probeTiff(data, size, 1, pages, compression)) return true;
  if (probeDcx(data, size, pages)) return true;
  pages = 1;
  return data && size > 0;
}

bool hasWriter(uint32_t saveCode) {
  int32_t format = int32_t(saveCode & 0xFFFF);
  int32_t compression = int32_t(saveCode >> 16);
  if (format == FMT_BMP) return compression == CMP_NONE || compression == CMP_RLE;
  if (format == FMT_PSD) return compression == CMP_NONE;
  if (!writerName(format)) return false;
  switch (compression) {
    case CMP_NONE: case CMP_PACKED_BITS: case CMP_G3: case CMP_G4: case CMP_G32D: case CMP_JPEG: case CMP_RLE:
    case CMP_LZW: case CMP_PROGRESSIVE:
      return true;
    default:
      return false;  // Huffman, IBM MMR, FlashPix: no coder
  }
}

bool encode(const Image& image, uint32_t saveCode, uint32_t jpegQuality, bool packedDib, std::vector<uint8_t>& out,
            std::string& why) {
  int32_t format = int32_t(saveCode & 0xFFFF);
  int32_t compression = int32_t(saveCode >> 16);
  if (!hasWriter(saveCode)) { why = "no coder for this format and compression"; return false; }
  if (format == FMT_BMP) return writeDib(image, compression == CMP_RLE, !packedDib, out, why);
  if (format == FMT_PSD) {
    if (image.bpp() == 16) {
      Image copy = image;
      if (!promote(copy, 24)) { why = "out of memory"; return false; }
      return writePsd(copy, out, why);
    }
    return writePsd(image, out, why);
  }
  if (isCcitt(compression) && !(image.bpp() == 1)) { why = "CCITT compression needs a 1-bit image"; return false; }
  try {
    start();
    Magick::Image picture = toMagick(image);
    picture.magick(writerName(format));
    switch (compression) {
      case CMP_NONE: picture.compressType(Magick::NoCompression); break;
      case CMP_PACKED_BITS: picture.compressType(Magick::RLECompression); break;
      case CMP_G3: picture.compressType(Magick::FaxCompression); break;
      case CMP_G32D:
        picture.compressType(Magick::FaxCompression);
        picture.defineValue("tiff", "group-three-options", "5");  // 2-D coding, padded end-of-line codes
        break;
      case CMP_G4: picture.compressType(Magick::Group4Compression); break;
      case CMP_JPEG: picture.compressType(Magick::JPEGCompression); break;
      case CMP_RLE: picture.compressType(Magick::RLECompression); break;
      case CMP_LZW: picture.compressType(Magick::LZWCompression); break;
      case CMP_PROGRESSIVE: picture.interlaceType(Magick::LineInterlace); break;
      default: break;
    }
    if (format == 21 || compression == CMP_JPEG) picture.quality(std::clamp<uint32_t>(jpegQuality, 1, 100));
    Magick::Blob blob;
    picture.write(&blob);
    const uint8_t* bytes = static_cast<const uint8_t*>(blob.data());
    out.assign(bytes, bytes + blob.length());
    return !out.empty();
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
}

}  // namespace glimmet::kit
