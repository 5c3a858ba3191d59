// The kit's decoder and encoder: DIB, BMP and PSD through our own codecs,
// the other formats through GraphicsMagick's in-process coders (named by us,
// never guessed by it), with the kit's format and compression codes.
#include "QimKitCodecs.h"

#include <Magick++.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace glimmet::kit {

namespace {

// Turns image bytes into the kit's Image with its format, compression and page count, and turns an
// Image back into file bytes. probe and decode share read, which picks out DIB, BMP and PSD by
// their opening bytes and hands the rest to GraphicsMagick. There the signature or the caller's
// hint names a coder, a ping gives the size for the limit check, and the full read and fromMagick
// follow. encode asks hasWriter first, then uses the kit's own writers or goes through toMagick.
// Both directions call start() before GraphicsMagick works, and turn its exceptions into a false
// return with the text in why.
struct FormatName {
  const char* magick;
  int32_t code;
};
// What GraphicsMagick calls a format it read, and the kit's code for it.
const FormatName kReadFormats[] = {
    {"BMP", 2},   {"BMP2", 2},  {"BMP3", 2},  {"CALS", 4},  {"CUT", 7},  {"DCX", 8},   {"EPS", 10},
    {"EPSF", 10}, {"EPSI", 10}, {"EPT", 10},  {"PS", 10},   {"FAX", 11}, {"GIF", 14},  {"GIF87", 14},
    {"ICO", 17},  {"ICON", 17}, {"JPEG", 21}, {"JPG", 21},  {"MAC", 24}, {"PBM", 28},  {"PCD", 29},
    {"PCDS", 29}, {"PICT", 30}, {"PCT", 30},  {"PCX", 31},  {"PGM", 32}, {"PNG", 33},  {"PNM", 34},
    {"PPM", 35},  {"SUN", 37},  {"RAS", 37},  {"SGI", 38},  {"TGA", 39}, {"ICB", 39},  {"VDA", 39},
    {"VST", 39},  {"TIFF", 40}, {"TIF", 40},  {"PTIF", 40}, {"TXT", 41}, {"TEXT", 41}, {"WPG", 42},
    {"XBM", 43},  {"WMF", 44},  {"XPM", 45},  {"XWD", 47},  {"DCM", 48}, {"FPX", 50},  {"PDF", 56},
    {"JBIG", 57}, {"JBG", 57},  {"BIE", 57},
};

// The writer for a kit format code: GraphicsMagick's name, or null where
// no coder exists (BMP and PSD are our own).
const char* writerName(int32_t format) {
  // hasWriter uses the null to refuse a code before encode passes the name on, so adding a case
  // here makes that format writable at once.
  switch (format) {
    case 4:
      return "CALS";
    case 8:
      return "DCX";
    case 10:
      return "EPS";
    case 11:
      return "FAX";
    case 14:
      return "GIF";
    case 21:
      return "JPEG";
    case 28:
      return "PBM";
    case 29:
      return "PCD";
    case 30:
      return "PICT";
    case 31:
      return "PCX";
    case 33:
      return "PNG";
    case 37:
      return "SUN";
    case 38:
      return "SGI";
    case 39:
      return "TGA";
    case 40:
      return "TIFF";
    case 43:
      return "XBM";
    case 47:
      return "XWD";
    case 57:
      return "JBIG";
    default:
      return nullptr;
  }
}

// Codings that hold two levels per pixel. encode uses this to refuse deeper images; Huffman and
// IBM MMR are already turned away by hasWriter.
bool isCcitt(int32_t compression) {
  return compression == CMP_HUFFMAN || compression == CMP_G3 || compression == CMP_G4 ||
         compression == CMP_G32D || compression == CMP_IBM_MMR;
}

// The digit after 'P' tells bitmap, greymap and pixmap apart, which the coder's name may not:
// bytes starting "P6" give 35 even when the name is "PNM", for which the table alone would say 34.
// Other names must match the table exactly, letter case included.
int32_t readCode(const std::string& magick, const uint8_t* data, size_t size) {
  if ((magick == "PNM" || magick == "PBM" || magick == "PGM" || magick == "PPM") && size >= 2 &&
      data[0] == 'P') {
    if (data[1] == '1' || data[1] == '4') return 28;
    if (data[1] == '2' || data[1] == '5') return 32;
    if (data[1] == '3' || data[1] == '6') return 35;
  }
  for (const FormatName& f : kReadFormats)
    if (magick == f.magick) return f.code;
  return FMT_NOT_LISTED;
}

// An undefined compression counts as none. The result is a first answer: describe replaces it for
// JPEG, GIF and PNG, and for TIFF when the file's own value can be read.
int32_t compressionCode(Magick::CompressionType type) {
  switch (type) {
    case Magick::NoCompression:
    case Magick::UndefinedCompression:
      return CMP_NONE;
    case Magick::FaxCompression:
      return CMP_G3;
    case Magick::Group4Compression:
      return CMP_G4;
    case Magick::JPEGCompression:
      return CMP_JPEG;
    case Magick::LZWCompression:
      return CMP_LZW;
    case Magick::RLECompression:
      return CMP_RLE;
    case Magick::ZipCompression:
      return CMP_DEFLATE;
    case Magick::JBIG1Compression:
      return CMP_JBIG;
    default:
      return CMP_UNKNOWN;
  }
}

// Scales 0..MaxRGB to 0..255, where adding half of MaxRGB rounds to the nearest step. With a
// 16-bit quantum, 32768 gives (8355840 + 32767) / 65535 = 128; plain division would give 127.
uint8_t toByte(Magick::Quantum q) { return static_cast<uint8_t>((uint32_t(q) * 255u + MaxRGB / 2) / MaxRGB); }

// Units other than centimetres are taken as inches: 72 per inch is 2834.6 and becomes 2835, while
// 28 per centimetre becomes 2800. Zero stands for an unknown resolution, and results of 2e9 or
// more also become zero so that the cast stays within int32_t.
int32_t pixelsPerMetre(const Magick::Image& picture, double resolution) {
  // The negated test also catches NaN, for which a plain "resolution <= 0" would be false.
  if (!(resolution > 0) || !std::isfinite(resolution)) return 0;
  double perMetre = picture.resolutionUnits() == Magick::PixelsPerCentimeterResolution ? resolution * 100.0
                                                                                       : resolution / 0.0254;
  return perMetre < 2e9 ? static_cast<int32_t>(std::lround(perMetre)) : 0;
}

// Keeps a palette where the picture has one of up to 256 colours and no alpha; anything else
// becomes 24 or 32 bits. Returns null with why set on failure. depthOf repeats the same choice for
// probes, so the two must change together.
std::unique_ptr<Image> fromMagick(const Magick::Image& picture, std::string& why) {
  int64_t w = picture.columns(), h = picture.rows();
  // Tested at 32 bits per pixel whatever the final depth, as in pingFor, so both places apply the
  // same limit.
  if (!sizeAllowed(w, h, 32)) {
    why = "image too large or empty";
    return nullptr;
  }
  bool alpha = picture.matte();
  std::unique_ptr<Image> image;
  unsigned colors = picture.classType() == Magick::PseudoClass ? picture.colorMapSize() : 0;
  if (!alpha && colors >= 1 && colors <= 256) {
    // The smallest depth that holds the colours: 2 give 1 bit, 3 to 16 give 4 bits, 17 to 256 give
    // 8.
    int bits = colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
    image = makeImage(int32_t(w), int32_t(h), bits, false);
    if (!image) {
      why = "out of memory";
      return nullptr;
    }
    // The palette may have more slots than the picture has colours. The surplus is set to black,
    // and colorMap is not asked for an entry past its end.
    for (unsigned i = 0; i < image->paletteCount(); ++i) {
      Magick::Color c = i < colors ? picture.colorMap(i) : Magick::Color("black");
      image->palette()[i] = {toByte(c.blueQuantum()), toByte(c.greenQuantum()), toByte(c.redQuantum()), 0};
    }
    for (int64_t y = 0; y < h; ++y) {
      // This has to come before getConstIndexes, which returns the indexes belonging to the pixels
      // fetched last. It is repeated for each row.
      picture.getConstPixels(0, int(y), unsigned(w), 1);
      const Magick::IndexPacket* indexes = picture.getConstIndexes();
      if (!indexes) {
        why = "no colour indexes";
        return nullptr;
      }
      // Limits an index from a damaged file to the last real colour. colors is at least 1 in this
      // branch, so the subtraction cannot wrap.
      for (int64_t x = 0; x < w; ++x)
        image->setPixel(int32_t(x), int32_t(y), std::min<unsigned>(indexes[x], colors - 1));
    }
  } else {
    image = makeImage(int32_t(w), int32_t(h), alpha ? 32 : 24, false);
    if (!image) {
      why = "out of memory";
      return nullptr;
    }
    // Rows follow each other here without padding, so they are copied one at a time to wherever
    // image->row places them. For a 24-bit picture 5 pixels wide, rowBytes is 15 and row 2 starts
    // at byte 30.
    std::vector<uint8_t> flat(size_t(w) * h * (alpha ? 4 : 3));
    // This overload of write exports pixels into memory. It is not a const method in Magick++,
    // hence the cast.
    const_cast<Magick::Image&>(picture).write(0, 0, unsigned(w), unsigned(h), alpha ? "BGRA" : "BGR",
                                              Magick::CharPixel, flat.data());
    size_t rowBytes = size_t(w) * (alpha ? 4 : 3);
    for (int64_t y = 0; y < h; ++y) std::memcpy(image->row(int32_t(y)), flat.data() + y * rowBytes, rowBytes);
  }
  image->header().biXPelsPerMeter = pixelsPerMetre(picture, picture.xResolution());
  image->header().biYPelsPerMeter = pixelsPerMetre(picture, picture.yResolution());
  return image;
}

// Flattens any depth to 8-bit BGR or BGRA, lets GraphicsMagick import that, then sets the image
// type and resolution so that the writer sees more than plain colour pixels.
Magick::Image toMagick(const Image& image) {
  int32_t w = image.width(), h = image.height();
  bool alpha = false;
  // The fourth byte of a 32-bit image is often unused and zero. It counts as alpha once a single
  // pixel has it non-zero; otherwise an ordinary picture would be written fully transparent.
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
        // An index beyond the palette takes the colour of entry 0 instead of reading past the end.
        const SQimRgbQuad& q = image.palette()[v < image.paletteCount() ? v : 0];
        p[0] = q.rgbBlue;
        p[1] = q.rgbGreen;
        p[2] = q.rgbRed;
      } else if (image.bpp() == 16) {
        // Widens 5 bits to 8 by repeating the top bits below, so that full intensity stays full:
        // 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132. Red sits in bits 10 to 14, green in
        // 5 to 9, blue in 0 to 4.
        auto expand = [](uint32_t c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
        p[0] = expand(v & 31);
        p[1] = expand((v >> 5) & 31);
        p[2] = expand((v >> 10) & 31);
      } else {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        if (alpha) p[3] = uint8_t(v >> 24);
      }
    }
  Magick::Image picture;
  // Keeps GraphicsMagick's warnings from being thrown as exceptions; errors still are.
  picture.quiet(true);
  picture.read(unsigned(w), unsigned(h), alpha ? "BGRA" : "BGR", Magick::CharPixel, flat.data());
  // Set after the import because the type applies to pixels already present. The grey tests come
  // before the palette case, which would otherwise take grey images too.
  if (image.bpp() == 1 && image.isGrayPalette())
    picture.type(Magick::BilevelType);
  else if (image.bpp() <= 8 && image.isGrayPalette())
    picture.type(Magick::GrayscaleType);
  else if (image.bpp() <= 8)
    picture.type(Magick::PaletteType);
  // Both values must be positive or the resolution is left out. The density is in whole pixels per
  // centimetre, so 2835 per metre is stored as 28.
  int32_t xppm = image.header().biXPelsPerMeter, yppm = image.header().biYPelsPerMeter;
  if (xppm > 0 && yppm > 0) {
    picture.resolutionUnits(Magick::PixelsPerCentimeterResolution);
    picture.density(
        Magick::Geometry(unsigned(std::lround(xppm / 100.0)), unsigned(std::lround(yppm / 100.0))));
  }
  return picture;
}

bool isPhotoCd(const uint8_t* data, size_t size) {
  return size > 2048 + 7 && std::memcmp(data + 2048, "PCD_IPI", 7) == 0;
}

// The length is passed explicitly because several signatures contain zero bytes, where a string
// comparison would stop early. The size test runs first, so short data simply does not match.
bool hasBytes(const uint8_t* data, size_t size, size_t at, const char* bytes, size_t length) {
  return size >= at + length && std::memcmp(data + at, bytes, length) == 0;
}

// The GraphicsMagick coder for a file's signature, chosen among the formats
// it decodes in-process; empty when the bytes name none of them. Formats it
// would hand to an outside program (PostScript, PDF, MPEG, camera raw,
// vector and text formats) are never named here.
std::string coderBySignature(const uint8_t* data, size_t size) {
  // The first match wins. The looser tests at inner offsets, PICT at 522 and XWD at 4, come after
  // the common opening signatures, so a PNG or TIFF has returned before its inner bytes are looked
  // at.
  auto at = [&](size_t offset, const char* bytes, size_t length) {
    return hasBytes(data, size, offset, bytes, length);
  };
  if (at(0, "\x89PNG\r\n\x1a\n", 8)) return "PNG";
  if (at(0, "\xFF\xD8\xFF", 3)) return "JPEG";
  if (at(0, "GIF87a", 6) || at(0, "GIF89a", 6)) return "GIF";
  // Both byte orders of classic TIFF (42, '*') and of BigTIFF (43, '+').
  if (at(0, "II*\0", 4) || at(0, "MM\0*", 4) || at(0, "II+\0", 4) || at(0, "MM\0+", 4)) return "TIFF";
  if (at(0, "\xB1\x68\xDE\x3A", 4)) return "DCX";
  // PCX: maker 10, version, encoding (none or run lengths), bits per sample.
  if (size > 3 && data[0] == 0x0A && data[1] <= 5 && data[2] <= 1 &&
      (data[3] == 1 || data[3] == 2 || data[3] == 4 || data[3] == 8))
    return "PCX";
  if (isPhotoCd(data, size)) return "PCD";
  if (at(0, "\x01\xDA", 2)) return "SGI";
  if (at(0, "\x59\xA6\x6A\x95", 4)) return "SUN";
  // The separator after the digit is required, so "P5" followed by a line feed matches but text
  // such as "P5x" does not. All six variants go to one coder; readCode tells them apart later.
  if (size > 2 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6' &&
      (data[2] == ' ' || data[2] == '\t' || data[2] == '\r' || data[2] == '\n' || data[2] == '#'))
    return "PNM";
  if (at(0, "/* XPM */", 9)) return "XPM";
  if (at(0, "#define", 7)) return "XBM";
  if (at(0, "\xD7\xCD\xC6\x9A", 4) || at(0, "\x01\x00\x09\x00\x00\x03", 6)) return "WMF";
  // A DICOM file opens with a 128-byte preamble of free content, so its mark can only be looked
  // for after it.
  if (at(128, "DICM", 4)) return "DCM";
  if (at(0, "\0\0\1\0", 4)) return "ICO";
  // PICT: the version opcode after the 512-byte header, the size and the frame.
  if (at(522, "\x00\x11\x02\xFF", 4) || at(522, "\x11\x01", 2)) return "PICT";
  // XWD: file version 7 after the header size, in either byte order.
  if (at(4, "\0\0\0\x07", 4) || at(4, "\x07\0\0\0", 4)) return "XWD";
  if (at(0, "id=ImageMagick", 14)) return "MIFF";
  if (at(0, "version: MIL-STD-1840", 21) || at(0, "srcdocid:", 9) || at(0, "rorient:", 8)) return "CALS";
  return "";
}

// Formats without a signature, by the upper-case extension or asset format
// the caller knows.
std::string hintFor(const std::string& extension) {
  // The comparison is exact: "tga" yields nothing. A name returned here is enough for recognised
  // to say yes, and pingFor falls back on it when the signature gives no readable picture.
  if (extension == "TGA") return "TGA";
  if (extension == "PCD") return "PCD";
  if (extension == "PCT" || extension == "PICT") return "PICT";
  if (extension == "SGI") return "SGI";
  return "";
}

// Lets a unique_ptr own the ImageInfo, so each return from readWith frees it.
struct ImageInfoFree {
  void operator()(MagickLib::ImageInfo* info) const { MagickLib::DestroyImageInfo(info); }
};

// Reads the bytes with the named coder and no other: the coder is given
// explicitly, so GraphicsMagick neither guesses the format from the bytes
// nor looks for a delegate. subImage < 0 reads the first image.
bool readWith(const std::string& coder, const uint8_t* data, size_t size, long subImage,
              Magick::Image& picture, std::string& why, bool ping = false) {
  std::unique_ptr<MagickLib::ImageInfo, ImageInfoFree> info(MagickLib::CloneImageInfo(nullptr));
  if (!info) {
    why = "out of memory";
    return false;
  }
  // Prefix and magick carry the same name, "PNG:" and "PNG" for instance, so they cannot
  // contradict each other. snprintf keeps both within their fixed-size fields.
  std::snprintf(info->filename, sizeof info->filename, "%s:", coder.c_str());
  std::snprintf(info->magick, sizeof info->magick, "%s", coder.c_str());
  info->affirm = MagickTrue;
  // GraphicsMagick counts images from zero, so page 3 arrives here as 2. A range of 1 stops it
  // from reading the images that follow.
  if (subImage >= 0) {
    info->subimage = static_cast<unsigned long>(subImage);
    info->subrange = 1;
  }
  MagickLib::ExceptionInfo exception;
  MagickLib::GetExceptionInfo(&exception);
  MagickLib::Image* image = ping ? MagickLib::PingBlob(info.get(), data, size, &exception)
                                 : MagickLib::BlobToImage(info.get(), data, size, &exception);
  // An image may come back together with an error, and that counts as failure too. Warnings rank
  // below ErrorException and let the picture through.
  bool failed = !image || exception.severity >= MagickLib::ErrorException;
  // The text is copied into why before DestroyExceptionInfo releases the memory behind reason.
  if (failed) why = exception.reason ? exception.reason : "cannot read the image";
  MagickLib::DestroyExceptionInfo(&exception);
  if (failed) {
    if (image) MagickLib::DestroyImageList(image);
    return false;
  }
  if (MagickLib::Image* rest = image->next) {  // one picture only
    // Both links are cut before the remainder is destroyed, because DestroyImageList frees
    // whatever it can reach through them, including the image being kept.
    image->next = nullptr;
    rest->previous = nullptr;
    MagickLib::DestroyImageList(rest);
  }
  // The Magick++ object takes ownership of the raw image, so it must not be destroyed here as
  // well.
  picture = Magick::Image(image);
  return true;
}

// Pings with the coder for the signature, then with the one the caller's
// name gives (formats without a signature); the chosen coder is kept.
bool pingFor(const uint8_t* data, size_t size, long subImage, const std::string& hint, std::string& coder,
             Magick::Image& picture, std::string& why) {
  // The signature outranks the caller's name, since a file may carry the wrong extension. If both
  // attempts fail, why holds the message of the second.
  std::string bySignature = coderBySignature(data, size);
  std::string named = hintFor(hint);
  if (bySignature.empty() && named.empty()) {
    why = "not an image format read here";
    return false;
  }
  // PNG's header names its size at a fixed place: refused here with our
  // own words before the coder refuses it with its own.
  if (bySignature == "PNG" && size >= 24) {
    // Big-endian: bytes 00 00 03 20 give 800. The first byte is widened to unsigned before its
    // shift, so a high bit gives a large positive size, which the limit can refuse, and not a
    // negative one.
    int64_t w = (uint32_t(data[16]) << 24) | (data[17] << 16) | (data[18] << 8) | data[19];
    int64_t h = (uint32_t(data[20]) << 24) | (data[21] << 16) | (data[22] << 8) | data[23];
    if (!sizeAllowed(w, h, 32)) {
      why = tooLarge(w, h);
      return false;
    }
  }
  coder = bySignature;
  bool read = !coder.empty() && readWith(coder, data, size, subImage, picture, why, true);
  // The second attempt is skipped when the hint names the coder that has just failed. Without a
  // signature, the hint's coder is the first and sole attempt.
  if (!read && !named.empty() && named != coder) {
    coder = named;
    read = readWith(coder, data, size, subImage, picture, why, true);
  }
  if (!read) return false;
  // The check that covers the other formats, and PNG again, using the size the coder itself
  // reports. read asks for pixels after this has passed.
  int64_t w = picture.columns(), h = picture.rows();
  if (!sizeAllowed(w, h, 32)) {
    why = tooLarge(w, h);
    return false;
  }
  return true;
}

// The depth fromMagick gives the decoded picture.
int depthOf(const Magick::Image& picture) {
  // Mirrors the branches of fromMagick, so that a probe reports the depth a decode would produce.
  unsigned colors = picture.classType() == Magick::PseudoClass ? picture.colorMapSize() : 0;
  if (!picture.matte() && colors >= 1 && colors <= 256) return colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
  return picture.matte() ? 32 : 24;
}

// Format, compression and pages of a picture GraphicsMagick read or pinged.
void describe(const Magick::Image& picture, const uint8_t* data, size_t size, uint32_t page, uint32_t pages,
              Decoded& out) {
  out.format = readCode(picture.magick(), data, size);
  out.compression = compressionCode(picture.compressType());
  // Formats whose coding is implied by the format itself.
  if (out.format == 21)
    out.compression = picture.interlaceType() == Magick::NoInterlace ? CMP_JPEG : CMP_PROGRESSIVE;
  if (out.format == 14) out.compression = CMP_LZW;
  if (out.format == 33) out.compression = CMP_DEFLATE;
  // The TIFF's own compression value for this page is finer than GraphicsMagick's type. If
  // probeTiff fails, the general code set above stays. The page count it returns is dropped in
  // favour of the caller's.
  if (out.format == FMT_TIF) {
    uint32_t tiffPages = 0;
    int32_t tiffCompression = CMP_UNKNOWN;
    if (probeTiff(data, size, page, tiffPages, tiffCompression)) out.compression = tiffCompression;
  }
  out.pages = pages;
}

}  // namespace

bool recognised(const uint8_t* head, size_t size, const std::string& hint) {
  // head may be just the start of a file, but the inner signatures need enough of it: 132 bytes
  // for DICOM and more than 2055 for Photo CD. A known hint gives true whatever the bytes are.
  if (!head || size == 0) return false;
  return looksLikeDib(head, size) || (size >= 2 && head[0] == 'B' && head[1] == 'M') ||
         (size >= 4 && std::memcmp(head, "8BPS", 4) == 0) || !coderBySignature(head, size).empty() ||
         !hintFor(hint).empty();
}

namespace {

// Reads one page: with pixels, decoded; without, only what a kind test
// needs (GraphicsMagick's formats pinged, our own headers checked as
// their decoders check them). Either way the dimensions are known and
// checked against the limit before any pixel is decoded.
bool read(const uint8_t* data, size_t size, uint32_t page, const std::string& hint, bool pixels, Decoded& out,
          std::string& why) {
  if (!data || size == 0) {
    why = "no data";
    return false;
  }
  if (page == 0) page = 1;
  // Drops a picture left in a reused Decoded, so a failed read or a probe of a GraphicsMagick
  // format does not return the old one.
  out.image.reset();
  // The three tests exclude each other, with DIB first, so one codec at most is chosen below.
  bool dib = looksLikeDib(data, size);
  bool bmp = !dib && size >= 2 && data[0] == 'B' && data[1] == 'M';
  bool psd = !dib && !bmp && size >= 4 && std::memcmp(data, "8BPS", 4) == 0;
  if (dib || bmp || psd) {
    if (page != 1) {
      why = dib ? "a DIB has one page" : bmp ? "a BMP file has one page" : "a PSD file has one page here";
      return false;
    }
    if (pixels) countDecode();
    bool done = dib   ? (pixels ? readDib(data, size, 0, out, why) : probeDib(data, size, 0, out, why))
                : bmp ? readBmp(data, size, out, why, pixels)
                      : readPsd(data, size, out, why, pixels);
    // Set even when the codec failed, so out.format alone does not show that the read worked.
    out.format = dib ? FMT_DIB : bmp ? FMT_BMP : FMT_PSD;
    return done;
  }
  uint32_t pages = 1;
  // The return value can be ignored: data is known to be present, and formats without page support
  // give 1.
  pageCount(data, size, pages);
  if (page > pages) {
    why = "no such page";
    return false;
  }
  try {
    start();
    // A Photo CD image pac holds one picture at several resolutions; the
    // base resolution (768 x 512) is the picture.
    long subImage = isPhotoCd(data, size) ? 3 : page > 1 ? long(page - 1) : -1;
    std::string coder;
    Magick::Image picture;
    if (!pingFor(data, size, subImage, hint, coder, picture, why)) return false;
    // A probe ends here with a header built from the ping and no image. The resolution goes
    // through the same conversion as in fromMagick, to match what a decode reports.
    if (!pixels) {
      out.header = plainHeader(int32_t(picture.columns()), int32_t(picture.rows()), depthOf(picture));
      out.header.biXPelsPerMeter = pixelsPerMetre(picture, picture.xResolution());
      out.header.biYPelsPerMeter = pixelsPerMetre(picture, picture.yResolution());
      describe(picture, data, size, page, pages, out);
      return true;
    }
    countDecode();
    // Reads again with the coder the ping settled on, replacing the pinged picture, which has no
    // usable pixels.
    if (!readWith(coder, data, size, subImage, picture, why)) return false;
    if (picture.columns() == 0 || picture.rows() == 0) {
      why = "empty image";
      return false;
    }
    out.image = fromMagick(picture, why);
    if (!out.image) return false;
    describe(picture, data, size, page, pages, out);
    // Taken from the finished image so that header and pixels agree on size and depth.
    out.header = out.image->header();
    return true;
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
}

}  // namespace

bool probe(const uint8_t* data, size_t size, uint32_t page, const std::string& hint, Decoded& out,
           std::string& why) {
  return read(data, size, page, hint, false, out, why);
}

bool decode(const uint8_t* data, size_t size, uint32_t page, const std::string& hint, Decoded& out,
            std::string& why) {
  return read(data, size, page, hint, true, out, why);
}

// TIFF and DCX are the formats counted. Anything else non-empty is reported as one page with true,
// so the result does not mean the data is a known image.
bool pageCount(const uint8_t* data, size_t size, uint32_t& pages) {
  int32_t compression = 0;
  if (probeTiff(data, size, 1, pages, compression)) return true;
  if (probeDcx(data, size, pages)) return true;
  pages = 1;
  return data && size > 0;
}

// The low 16 bits hold the format and the high 16 the compression: 0x00010015 is format 21 with
// compression 1. BMP and PSD have their own short lists; the list below applies to all
// GraphicsMagick formats alike.
bool hasWriter(uint32_t saveCode) {
  int32_t format = int32_t(saveCode & 0xFFFF);
  int32_t compression = int32_t(saveCode >> 16);
  if (format == FMT_BMP) return compression == CMP_NONE || compression == CMP_RLE;
  if (format == FMT_PSD) return compression == CMP_NONE;
  if (!writerName(format)) return false;
  switch (compression) {
    case CMP_NONE:
    case CMP_PACKED_BITS:
    case CMP_G3:
    case CMP_G4:
    case CMP_G32D:
    case CMP_JPEG:
    case CMP_RLE:
    case CMP_LZW:
    case CMP_PROGRESSIVE:
      return true;
    default:
      return false;  // Huffman, IBM MMR, FlashPix: no coder
  }
}

// packedDib matters for BMP alone, and jpegQuality for JPEG coding alone. The image is not
// modified.
bool encode(const Image& image, uint32_t saveCode, uint32_t jpegQuality, bool packedDib,
            std::vector<uint8_t>& out, std::string& why) {
  int32_t format = int32_t(saveCode & 0xFFFF);
  int32_t compression = int32_t(saveCode >> 16);
  if (!hasWriter(saveCode)) {
    why = "no coder for this format and compression";
    return false;
  }
  if (format == FMT_BMP) return writeDib(image, compression == CMP_RLE, !packedDib, out, why);
  if (format == FMT_PSD) {
    if (image.bpp() == 16) {
      // Promotion changes an image in place, so it is done on a copy and the caller keeps its
      // 16-bit original.
      Image copy = image;
      if (!promote(copy, 24)) {
        why = "out of memory";
        return false;
      }
      return writePsd(copy, out, why);
    }
    return writePsd(image, out, why);
  }
  // Refused instead of reduced to black and white, which would lose picture data without the
  // caller knowing.
  if (isCcitt(compression) && !(image.bpp() == 1)) {
    why = "CCITT compression needs a 1-bit image";
    return false;
  }
  try {
    start();
    Magick::Image picture = toMagick(image);
    // Writing to a blob gives no file name to take the format from, so it is set here. hasWriter
    // has already ruled out a null name.
    picture.magick(writerName(format));
    // Packed bits and RLE share one GraphicsMagick type. Progressive sets the interlacing and
    // leaves the compression to the writer; describe relies on that same interlacing to report a
    // progressive JPEG.
    switch (compression) {
      case CMP_NONE:
        picture.compressType(Magick::NoCompression);
        break;
      case CMP_PACKED_BITS:
        picture.compressType(Magick::RLECompression);
        break;
      case CMP_G3:
        picture.compressType(Magick::FaxCompression);
        break;
      case CMP_G32D:
        picture.compressType(Magick::FaxCompression);
        picture.defineValue("tiff", "group-three-options", "5");  // 2-D coding, padded end-of-line codes
        break;
      case CMP_G4:
        picture.compressType(Magick::Group4Compression);
        break;
      case CMP_JPEG:
        picture.compressType(Magick::JPEGCompression);
        break;
      case CMP_RLE:
        picture.compressType(Magick::RLECompression);
        break;
      case CMP_LZW:
        picture.compressType(Magick::LZWCompression);
        break;
      case CMP_PROGRESSIVE:
        picture.interlaceType(Magick::LineInterlace);
        break;
      default:
        break;
    }
    // Also applies to JPEG data inside another format such as TIFF. Out-of-range values move to
    // the nearest end: 0 becomes 1 and 250 becomes 100.
    if (format == 21 || compression == CMP_JPEG) picture.quality(std::clamp<uint32_t>(jpegQuality, 1, 100));
    Magick::Blob blob;
    picture.write(&blob);
    const uint8_t* bytes = static_cast<const uint8_t*>(blob.data());
    // The blob owns its bytes and releases them when it goes out of scope, so they are copied out
    // first.
    out.assign(bytes, bytes + blob.length());
    return !out.empty();
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
}

}  // namespace glimmet::kit
