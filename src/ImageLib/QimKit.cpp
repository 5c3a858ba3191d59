// The kit adapter: lock, status check, code tables, loading, media
// information, saving, colour conversion and the pixel operations.
#include "QimKit.h"

#include "GlimmetPrivate.h"
#include "Lut.h"
#include "QimDib.h"
#include "QimKitCodecs.h"
#include "QimKitImage.h"
#include "QimMediaInfo.h"
#include "QimPlatform.h"
#include "QimStoreInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kit = glimmet::kit;
using CS = CQimColorSpace;
using CT = CQimCompressionInfo;
using AF = CQimAssetFormat;

namespace {

// ---- the kit's calls, by role ----

// Every kit call is counted and answers the number of errors on the stack.
template <typename F>
int kitCall(F&& body) {
  kit::countCall();
  kit::start();
  return body() ? 0 : kit::errorCount() ? kit::errorCount() : kit::fail(1, "kit operation failed");
}

// The text of the last failed kit call on this thread.
thread_local std::string t_lastError;

// The status check: a non-zero count fetches the first error record, keeps
// its text as the thread's last error, clears the stack and fails.
bool statusOk(int count) {
  if (count == 0) return true;
  std::string text;
  int32_t numbers[4];
  kit::countCall();
  kit::errorGet(0, text, numbers);
  kit::countCall();
  kit::errorClear();
  t_lastError = text.empty() ? "the imaging kit failed" : text;
  return false;
}

// What the kit keeps between calls: the part of the image the next load
// reads, and the JPEG quality of the next save.
struct KitSettings {
  int32_t left = 0, top = 0, width = 0, height = 0;
  uint32_t jpegQuality = 75;
};
KitSettings& settings() {
  static KitSettings s;
  return s;
}

kit::Image* imageOf(const CQfoId& handle) {
  return handle.isValid() ? kit::lookup(handle.ulGetId()) : nullptr;
}

// Takes a new kit image into the handle, keeping the handle's marker.
bool adopt(CQfoId& handle, std::unique_ptr<kit::Image> image) {
  uintptr_t id = kit::registerImage(std::move(image));
  if (id == 0 || id == handle.ulGetInvalid()) {
    kit::release(id);
    handle.invalidate();
    return false;
  }
  handle.setId(id);
  return true;
}

struct SaveCodeRow {
  int32_t format;
  int32_t compression;
  uint32_t code;
};
const SaveCodeRow kSaveCodes[] = {
    {AF::EAFI_BMP, CT::ECT_NONE, 0x2},
    {AF::EAFI_BMP, CT::ECT_DIB_RLE4, 0x70002},
    {AF::EAFI_BMP, CT::ECT_DIB_RLE8, 0x70002},
    {AF::EAFI_BMP, CT::ECT_RLE, 0x70002},
    {AF::EAFI_DIB, CT::ECT_NONE, 0x2},
    {AF::EAFI_DIB, CT::ECT_DIB_RLE4, 0x70002},
    {AF::EAFI_DIB, CT::ECT_DIB_RLE8, 0x70002},
    {AF::EAFI_DIB, CT::ECT_RLE, 0x70002},
    {AF::EAFI_BRK, CT::ECT_NONE, 0x30003},
    {AF::EAFI_BRK, CT::ECT_CCITT_G3, 0x30003},
    {AF::EAFI_BRK, CT::ECT_CCITT_G32D, 0x50003},
    {AF::EAFI_CAL, CT::ECT_NONE, 0x4},
    {AF::EAFI_CLP, CT::ECT_NONE, 0x5},
    {AF::EAFI_DCM, CT::ECT_NONE, 0x30},
    {AF::EAFI_DCX, CT::ECT_NONE, 0x8},
    {AF::EAFI_EPS, CT::ECT_NONE, 0xA},
    {AF::EAFI_FPX, CT::ECT_NONE, 0x32},
    {AF::EAFI_FPX, CT::ECT_JPEG, 0x60032},
    {AF::EAFI_GIF, CT::ECT_NONE, 0xE},
    {AF::EAFI_ICA, CT::ECT_NONE, 0x30010},
    {AF::EAFI_ICA, CT::ECT_CCITT_G3, 0x30010},
    {AF::EAFI_ICA, CT::ECT_CCITT_G4, 0x40010},
    {AF::EAFI_ICA, CT::ECT_IBM_MMR, 0xF0010},
    {AF::EAFI_ICO, CT::ECT_NONE, 0x11},
    {AF::EAFI_IFF, CT::ECT_NONE, 0x12},
    {AF::EAFI_IMT, CT::ECT_NONE, 0x14},
    {AF::EAFI_JBIG, CT::ECT_NONE, 0x39},
    {AF::EAFI_JPG, CT::ECT_NONE, 0x15},
    {AF::EAFI_MOD, CT::ECT_NONE, 0x3001A},
    {AF::EAFI_MOD, CT::ECT_CCITT_G3, 0x3001A},
    {AF::EAFI_MOD, CT::ECT_CCITT_G4, 0x4001A},
    {AF::EAFI_MOD, CT::ECT_IBM_MMR, 0xF001A},
    {AF::EAFI_NCR, CT::ECT_NONE, 0x1B},
    {AF::EAFI_NCR, CT::ECT_CCITT_G4, 0x4001B},
    {AF::EAFI_PBM, CT::ECT_NONE, 0x1C},
    {AF::EAFI_PBM, CT::ECT_PACKED_BITS, 0x1001C},
    {AF::EAFI_PCT, CT::ECT_NONE, 0x1E},
    {AF::EAFI_PCX, CT::ECT_NONE, 0x1F},
    {AF::EAFI_PJPEG, CT::ECT_NONE, 0x110015},
    {AF::EAFI_PNG, CT::ECT_NONE, 0x21},
    {AF::EAFI_PSD, CT::ECT_NONE, 0x24},
    {AF::EAFI_RAS, CT::ECT_NONE, 0x25},
    {AF::EAFI_RAW, CT::ECT_NONE, 0x70000},
    {AF::EAFI_RAW, CT::ECT_RLE, 0x70000},
    {AF::EAFI_RAW, CT::ECT_CCITT_G3, 0x3000B},
    {AF::EAFI_RAW, CT::ECT_CCITT_G32D, 0x5000B},
    {AF::EAFI_RAW, CT::ECT_CCITT_G4, 0x4000C},
    {AF::EAFI_RAW, CT::ECT_LZW, 0x80000},
    {AF::EAFI_SGI, CT::ECT_NONE, 0x26},
    {AF::EAFI_TGA, CT::ECT_NONE, 0x27},
    {AF::EAFI_TIF, CT::ECT_NONE, 0x28},
    {AF::EAFI_TIF, CT::ECT_CCITT_G3, 0x30028},
    {AF::EAFI_TIF, CT::ECT_CCITT_G32D, 0x50028},
    {AF::EAFI_TIF, CT::ECT_CCITT_G4, 0x40028},
    {AF::EAFI_TIF, CT::ECT_HUFFMAN, 0x20028},
    {AF::EAFI_TIF, CT::ECT_JPEG, 0x60028},
    {AF::EAFI_TIF, CT::ECT_PACKED_BITS, 0x10028},
    {AF::EAFI_TIF, CT::ECT_LZW, 0x80028},
    {AF::EAFI_WMF, CT::ECT_NONE, 0x2C},
    {AF::EAFI_XBM, CT::ECT_NONE, 0x2B},
    {AF::EAFI_XPM, CT::ECT_NONE, 0x2B},
    {AF::EAFI_XWD, CT::ECT_NONE, 0x2F},
};

const int32_t kKitFormats[] = {
    AF::EAFI_UNKNOWN,     AF::EAFI_ATT, AF::EAFI_BMP,  AF::EAFI_BRK,  AF::EAFI_CAL,
    AF::EAFI_CLP,         AF::EAFI_CIF, AF::EAFI_CUT,  AF::EAFI_DCX,  AF::EAFI_DIB,
    AF::EAFI_EPS,         AF::EAFI_G3,  AF::EAFI_G4,   AF::EAFI_IMG,  AF::EAFI_GIF,
    AF::EAFI_GX2,         AF::EAFI_ICA, AF::EAFI_ICO,  AF::EAFI_IFF,  AF::EAFI_IGF,
    AF::EAFI_IMT,         AF::EAFI_JPG, AF::EAFI_KFX,  AF::EAFI_LV,   AF::EAFI_MAC,
    AF::EAFI_MSP,         AF::EAFI_MOD, AF::EAFI_NCR,  AF::EAFI_PBM,  AF::EAFI_PCD,
    AF::EAFI_PCT,         AF::EAFI_PCX, AF::EAFI_PGM,  AF::EAFI_PNG,  AF::EAFI_PNM,
    AF::EAFI_PPM,         AF::EAFI_PSD, AF::EAFI_RAS,  AF::EAFI_SGI,  AF::EAFI_TGA,
    AF::EAFI_TIF,         AF::EAFI_TXT, AF::EAFI_WPG,  AF::EAFI_XBM,  AF::EAFI_WMF,
    AF::EAFI_XPM,         AF::EAFI_XRX, AF::EAFI_XWD,  AF::EAFI_DCM,  AF::EAFI_AFX,
    AF::EAFI_FPX,         -1,           AF::EAFI_AVI,  AF::EAFI_G32D, AF::EAFI_ABIC_BILEVEL,
    AF::EAFI_ABIC_CONCAT, AF::EAFI_PDF, AF::EAFI_JBIG, AF::EAFI_RAW,  AF::EAFI_IMR,
    AF::EAFI_STX,
};
static_assert(sizeof(kKitFormats) / sizeof(kKitFormats[0]) == 61);

// Names a format for files without a signature.
std::string hintFor(const CQimStoreInfo& storeInfo) {
  if (auto* file = dynamic_cast<const CQimStoreInfoFile*>(&storeInfo)) {
    if (const char16_t* name = file->getFileName()) {
      switch (AF::getAssetFormat(name)) {
        case AF::EAFI_TGA:
          return "TGA";
        case AF::EAFI_PCD:
          return "PCD";
        case AF::EAFI_PCT:
          return "PCT";
        case AF::EAFI_SGI:
          return "SGI";
        default:
          break;
      }
    }
  }
  switch (storeInfo.getAssetFormat().getAssetFormat()) {
    case AF::EAFI_TGA:
      return "TGA";
    case AF::EAFI_PCD:
      return "PCD";
    case AF::EAFI_PCT:
      return "PCT";
    case AF::EAFI_SGI:
      return "SGI";
    default:
      return "";
  }
}

// What a kind test or a load reads of a file, from an offset: the head
// that holds the signatures first; the rest only when the head names a
// format read here (or the caller's name does) and the file is no larger
// than a still picture's file gets (`limit`).
bool readImageFile(int fd, int64_t offset, const std::string& hint, int64_t limit, std::vector<uint8_t>& out,
                   std::string& why) {
  out.clear();
  struct stat info {};
  if (fd < 0 || offset < 0 || ::fstat(fd, &info) != 0) {
    why = "cannot read the file";
    return false;
  }
  auto readAt = [&](int64_t from, size_t count) {
    size_t done = out.size();
    out.resize(done + count);
    while (count > 0) {
      ssize_t n = ::pread(fd, out.data() + done, count, from);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) break;
      done += size_t(n);
      from += n;
      count -= size_t(n);
    }
    out.resize(done);
    return true;
  };
  if (!readAt(offset, kit::kSignatureBytes)) {
    why = "cannot read the file";
    return false;
  }
  if (!kit::recognised(out.data(), out.size(), hint)) {
    why = "not an image format read here";
    return false;
  }
  if (out.size() < kit::kSignatureBytes) return true;  // the whole file
  int64_t length = S_ISREG(info.st_mode) ? int64_t(info.st_size) - offset : -1;
  if (length > limit) {
    why = "a file of " + std::to_string(length) + " bytes is too large for a still picture";
    return false;
  }
  // The rest, in blocks, up to the limit whatever the file claims.
  for (int64_t at = offset + int64_t(out.size());;) {
    size_t before = out.size();
    if (int64_t(before) >= limit) {
      why = "the file is too large for a still picture";
      return false;
    }
    if (!readAt(at, size_t(std::min<int64_t>(int64_t{1} << 20, limit - int64_t(before))))) {
      why = "cannot read the file";
      return false;
    }
    if (out.size() == before) return true;
    at += int64_t(out.size() - before);
  }
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Where a memory-kind description's data starts and how many bytes follow.
bool memorySpan(const CQimStoreInfo& storeInfo, uint8_t*& address, size_t& size) {
  auto* memory = dynamic_cast<const CQimStoreInfoMemory*>(&storeInfo);
  if (!memory || !(storeInfo.isStoreInfoTypeMemory() || storeInfo.isStoreInfoTypeClipboard() ||
                   storeInfo.isStoreInfoTypeResource()))
    return false;
  int32_t offset = storeInfo.getDataOffset().getDataOffset();
  if (!memory->getData() || offset < 0 || uint32_t(offset) > memory->getMemorySize()) return false;
  address = memory->getData() + offset;
  size = memory->getMemorySize() - uint32_t(offset);
  return true;
}

// The file a store description names, for messages; empty for memory.
std::string fileNameOf(const CQimStoreInfo& storeInfo) {
  auto* file = dynamic_cast<const CQimStoreInfoFile*>(&storeInfo);
  return file && file->getFileName() ? glimmet::toUtf8(file->getFileName()) : std::string();
}

// The kit's reading of a store: file bytes from the data offset, or the
// memory block. Loading decodes the page; information queries (probe)
// learn its format and header without decoding pixels. A failure's text
// names the file.
int kitReadStore(const CQimStoreInfo& storeInfo, uint8_t* address, size_t size, uint32_t page, bool probe,
                 kit::Decoded& decoded) {
  return kitCall([&] {
    std::string why;
    std::vector<uint8_t> bytes;
    std::string hint = hintFor(storeInfo);
    bool done = false;
    if (!address) {
      done = readImageFile(storeInfo.getHandle().nGetId(), storeInfo.getDataOffset().getDataOffset(), hint,
                           probe ? kit::kMaxKindTestFileBytes : kit::kMaxLoadFileBytes, bytes, why);
      address = bytes.data();
      size = bytes.size();
    } else {
      done = true;
    }
    done = done && (probe ? kit::probe(address, size, page, hint, decoded, why)
                          : kit::decode(address, size, page, hint, decoded, why));
    if (done) return true;
    std::string name = fileNameOf(storeInfo);
    return kit::fail(3, name.empty() ? why : name + ": " + why) == 0;
  });
}

bool isMemoryKind(const CQimStoreInfo& s) {
  return s.isStoreInfoTypeMemory() || s.isStoreInfoTypeClipboard() || s.isStoreInfoTypeResource();
}

}  // namespace

// ---- handles and DIB access ----

bool CQimKit::kitImageIsValid(const CQfoId& handle) {
  glimmet::KitLockGuard lock;
  kit::countCall();
  return imageOf(handle) != nullptr;
}

bool CQimKit::kitImageFree(CQfoId& handle) {
  glimmet::KitLockGuard lock;
  if (!handle.isValid()) return true;
  uintptr_t id = handle.ulGetId();
  int status = kitCall([&] { return kit::release(id); });
  handle.invalidate();
  return statusOk(status);
}

bool CQimKit::kitImageCreate(CQfoId& handle, int32_t width, int32_t height, uint16_t bitsPerPixel,
                             bool gray) {
  glimmet::KitLockGuard lock;
  std::unique_ptr<kit::Image> image;
  int status = kitCall([&] {
    image = kit::makeImage(width, height, bitsPerPixel, false);
    return image != nullptr;
  });
  if (!statusOk(status) || !adopt(handle, std::move(image))) {
    handle.invalidate();
    return false;
  }
  if (!gray) return true;
  // The kit's gray treatment of the new image: a gray colour table.
  kit::Image* made = imageOf(handle);
  return statusOk(kitCall([&] {
    uint32_t n = made->paletteCount();
    for (uint32_t i = 0; i < n; ++i) {
      uint8_t v = static_cast<uint8_t>(n > 1 ? i * 255 / (n - 1) : 0);
      made->palette()[i] = {v, v, v, 0};
    }
    return true;
  }));
}

namespace {
bool importDib(CQfoId& handle, const uint8_t* address, size_t size) {
  kit::Decoded decoded;
  int status = kitCall([&] {
    std::string why;
    return kit::readDib(address, size, 0, decoded, why) || kit::fail(4, why) == 0;
  });
  return statusOk(status) && adopt(handle, std::move(decoded.image));
}
}  // namespace

bool CQimKit::kitImageImportDib(CQfoId& handle, const SQimBitmapInfo* packedDib) {
  glimmet::KitLockGuard lock;
  if (!packedDib) return false;
  const SQimBitmapInfoHeader& h = packedDib->bmiHeader;
  if (h.biSize != 40 && h.biSize != 12) return false;
  size_t size = CQimDib::sizeDib(h) + (h.biSize == 40 && h.biCompression == QIM_BI_BITFIELDS ? 12 : 0);
  return importDib(handle, reinterpret_cast<const uint8_t*>(packedDib), size);
}

bool CQimKit::kitImageImportDibIndirect(CQfoId& handle, const CQimStoreInfo& storeInfo) {
  glimmet::KitLockGuard lock;
  uint8_t* address = nullptr;
  size_t size = 0;
  if (!memorySpan(storeInfo, address, size)) return false;
  return importDib(handle, address, size);
}

bool CQimKit::kitImageCopy(const CQfoId& source, CQfoId& destination) {
  glimmet::KitLockGuard lock;
  std::unique_ptr<kit::Image> copy;
  int status = kitCall([&] {
    kit::Image* image = imageOf(source);
    if (!image) return false;
    copy = std::make_unique<kit::Image>(*image);
    return true;
  });
  if (!statusOk(status)) return false;
  destination.setInvalid(source);
  return adopt(destination, std::move(copy));
}

SQimBitmapInfo* CQimKit::kitImageDibInfo(const CQfoId& handle) {
  glimmet::KitLockGuard lock;
  kit::Image* image = nullptr;
  if (!statusOk(kitCall([&] { return (image = imageOf(handle)) != nullptr; }))) return nullptr;
  return reinterpret_cast<SQimBitmapInfo*>(image->dib.data());
}

SQimRgbQuad* CQimKit::kitImagePalette(const CQfoId& handle, uint32_t& count) {
  glimmet::KitLockGuard lock;
  kit::Image* image = nullptr;
  if (!statusOk(kitCall([&] { return (image = imageOf(handle)) != nullptr; }))) return nullptr;
  count = image->paletteCount();
  return image->palette();
}

uint8_t* CQimKit::kitImageBits(const CQfoId& handle) {
  glimmet::KitLockGuard lock;
  kit::Image* image = nullptr;
  if (!statusOk(kitCall([&] { return (image = imageOf(handle)) != nullptr; }))) return nullptr;
  return image->bits();
}

void* CQimKit::kitImageDibHglobal(const CQfoId& handle) {
  glimmet::KitLockGuard lock;
  SQimBitmapInfo* info = kitImageDibInfo(handle);
  if (!info) return nullptr;
  return CQimDib::createHglobal(info, CQimDib::sizeDib(info->bmiHeader));
}

// ---- pixels and geometry ----

bool CQimKit::kitPixelWrite(const CQfoId& handle, const CQimPoint& point, const CQimColor& color) {
  glimmet::KitLockGuard lock;
  return statusOk(kitCall([&] {
    kit::Image* image = imageOf(handle);
    int32_t x = point.getX(), y = point.getY();
    if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height()) return false;
    uint32_t value = color.getBlue() | (color.getGreen() << 8) | (uint32_t(color.getRed()) << 16) |
                     (uint32_t(color.getAlpha()) << 24);
    image->setPixel(x, y, value);
    return true;
  }));
}

bool CQimKit::kitPixelRead(const CQfoId& handle, const CQimPoint& point, CQimColor& color) {
  glimmet::KitLockGuard lock;
  uint32_t value = 0;
  bool ok = statusOk(kitCall([&] {
    kit::Image* image = imageOf(handle);
    int32_t x = point.getX(), y = point.getY();
    if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height()) return false;
    value = image->pixel(x, y);
    return true;
  }));
  if (ok) color.setColor(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), CS::ECS_8_BGR);
  return ok;
}

bool CQimKit::kitCrop(const CQfoId& handle, const CQimRect& rect) {
  glimmet::KitLockGuard lock;
  return statusOk(kitCall([&] {
    kit::Image* image = imageOf(handle);
    return image && kit::crop(*image, rect.getLeft(), rect.getTop(), rect.getRight(), rect.getBottom());
  }));
}

bool CQimKit::kitMirror(const CQfoId& handle, bool vertical) {
  glimmet::KitLockGuard lock;
  return statusOk(kitCall([&] {
    kit::Image* image = imageOf(handle);
    if (image) kit::mirror(*image, vertical);
    return image != nullptr;
  }));
}

bool CQimKit::kitResize(const CQfoId& handle, int32_t width, int32_t height, int32_t interpolation) {
  glimmet::KitLockGuard lock;
  if (interpolation < CQimInterpolationInfo::EIT_NONE || interpolation > CQimInterpolationInfo::EIT_GRAYSCALE)
    return false;
  return statusOk(kitCall([&] {
    kit::Image* image = imageOf(handle);
    return image && kit::resize(*image, width, height, interpolation);
  }));
}

namespace {

// Channel separation modes: 0 RGB, 1 gray, 2 IHS, 3 HSL, 4 LAB, 5 YIQ,
// 6 CMY, 7 CMYK, 8 YCC, 9 YUV. Each output is an 8-bit gray image.
bool separate(const kit::Image& image, int mode, std::unique_ptr<kit::Image> out[4]) {
  int channels = mode == 1 ? 1 : mode == 7 ? 4 : 3;
  if (mode == 2 || mode == 4) return true;  // no separation of these spaces: nothing made
  for (int c = 0; c < channels; ++c) {
    out[c] = kit::makeImage(image.width(), image.height(), 8, true);
    if (!out[c]) return false;
  }
  for (int32_t y = 0; y < image.height(); ++y)
    for (int32_t x = 0; x < image.width(); ++x) {
      uint32_t v = image.pixel(x, y);
      double r, g, b;
      if (image.bpp() <= 8) {
        const SQimRgbQuad& q = image.palette()[v < image.paletteCount() ? v : 0];
        r = q.rgbRed;
        g = q.rgbGreen;
        b = q.rgbBlue;
      } else {
        r = (v >> 16) & 255;
        g = (v >> 8) & 255;
        b = v & 255;
      }
      double value[4] = {r, g, b, 0};
      switch (mode) {
        case 1:
          value[0] = 0.299 * r + 0.587 * g + 0.114 * b;
          break;
        case 3: {
          double mx = std::max({r, g, b}), mn = std::min({r, g, b});
          double l = (mx + mn) / 2, d = mx - mn, h = 0, s = 0;
          if (d > 0) {
            s = l < 127.5 ? d / (mx + mn) : d / (510 - mx - mn);
            h = mx == r ? (g - b) / d : mx == g ? 2 + (b - r) / d : 4 + (r - g) / d;
            h = (h < 0 ? h + 6 : h) / 6;
          }
          value[0] = h * 255;
          value[1] = s * 255;
          value[2] = l;
          break;
        }
        case 5:
          value[0] = 0.299 * r + 0.587 * g + 0.114 * b;
          value[1] = 127.5 + (0.596 * r - 0.274 * g - 0.322 * b) / 1.192;
          value[2] = 127.5 + (0.211 * r - 0.523 * g + 0.312 * b) / 1.046;
          break;
        case 6:
          value[0] = 255 - r;
          value[1] = 255 - g;
          value[2] = 255 - b;
          break;
        case 7: {
          double c = 255 - r, m = 255 - g, ye = 255 - b, k = std::min({c, m, ye});
          value[0] = c - k;
          value[1] = m - k;
          value[2] = ye - k;
          value[3] = k;
          break;
        }
        case 8:
        case 9:
          value[0] = 0.299 * r + 0.587 * g + 0.114 * b;
          value[1] = 128 - 0.168736 * r - 0.331264 * g + 0.5 * b;
          value[2] = 128 + 0.5 * r - 0.418688 * g - 0.081312 * b;
          break;
        default:
          break;
      }
      for (int c = 0; c < channels; ++c)
        out[c]->setPixel(x, y, static_cast<uint32_t>(std::clamp(value[c] + 0.5, 0.0, 255.0)));
    }
  return true;
}

int separationMode(int32_t space) {
  switch (space) {
    case CS::ECS_8_GRAY:
      return 1;
    case CS::ECS_8_BGR:
    case CS::ECS_8_RGB:
      return 0;
    case CS::ECS_8_IHS:
      return 2;
    case CS::ECS_8_HSL:
      return 3;
    case CS::ECS_8_LAB:
      return 4;
    case CS::ECS_8_YIQ:
      return 5;
    case CS::ECS_8_CMY:
      return 6;
    case CS::ECS_8_CMYK:
      return 7;
    case CS::ECS_8_YCC:
    case CS::ECS_8_YCRCB:
      return 8;
    case CS::ECS_8_YUV:
      return 9;
    default:
      return -1;
  }
}

}  // namespace

bool CQimKit::kitColorSeparate(const CQfoId& handle, const CQimColorSpace& space, CQfoId* out1, CQfoId* out2,
                               CQfoId* out3, CQfoId* out4) {
  glimmet::KitLockGuard lock;
  int mode = separationMode(space.getColorSpace());
  if (mode < 0) return false;
  std::unique_ptr<kit::Image> made[4];
  int status = kitCall([&] {
    kit::Image* image = imageOf(handle);
    return image && separate(*image, mode, made);
  });
  if (!statusOk(status)) return true;  // a known mode answers true whatever the kit made
  CQfoId* outs[4] = {out1, out2, out3, out4};
  for (int i = 0; i < 4; ++i) {
    if (!made[i] || !outs[i]) continue;  // unwanted channel images are freed here
    outs[i]->setInvalid(handle);
    outs[i]->invalidate();
    adopt(*outs[i], std::move(made[i]));
  }
  return true;
}

// ---- loading, information, saving ----

bool CQimKit::kitLoadSection(CQimStoreInfo& storeInfo, const CQimMediaInfoImage* openInfo,
                             const CQimRect& source, CQfoId& handle, CQimRect* loaded) {
  glimmet::KitLockGuard lock;
  // Which part of the image the load reads.
  if (!statusOk(kitCall([&] {
        KitSettings& s = settings();
        s.left = source.getLeft();
        s.top = source.getTop();
        s.width = source.getWidth();
        s.height = source.getHeight();
        return true;
      })))
    return false;
  uint32_t page = storeInfo.getPageInfo().getPageNumber();
  if (page == 0) page = 1;
  uint8_t* address = nullptr;
  size_t size = 0;
  if (isMemoryKind(storeInfo)) {
    if (!memorySpan(storeInfo, address, size)) return false;
  } else if (!storeInfo.isStoreInfoTypeFile()) {
    return false;
  }
  kit::Decoded decoded;
  int status = kitReadStore(storeInfo, address, size, page, false, decoded);
  if (status == 0) {
    status = kitCall([&] {
      const KitSettings& s = settings();
      if (s.width > 0 && s.height > 0 &&
          !kit::crop(*decoded.image, s.left, s.top, s.left + s.width, s.top + s.height))
        return kit::fail(5, "the load rectangle lies outside the image") == 0;
      return true;
    });
  }
  if (!statusOk(status) || !adopt(handle, std::move(decoded.image))) return false;
  kit::Image* image = imageOf(handle);
  if (!image) return false;
  if (loaded)
    *loaded = CQimRect(source.getLeft(), source.getTop(), source.getLeft() + image->width(),
                       source.getTop() + image->height());
  // A bilevel image gets the kit's bilevel treatment (nothing to change here).
  if (image->bpp() == 1 && !statusOk(kitCall([] { return true; }))) return false;
  if (openInfo) return kitColorConvert(handle, openInfo->getColorInfo());
  return true;
}

bool CQimKit::kitReadMediaInfo(CQimStoreInfo& storeInfo, SQimBitmapInfoHeader& header,
                               CQimCompressionInfo* compression) {
  glimmet::KitLockGuard lock;
  CQimPageInfo& pages = storeInfo.getPageInfo();
  if (pages.getPageNumber() == 0) pages.setPageNumber(1);
  uint32_t page = pages.getPageNumber();
  uint8_t* address = nullptr;
  size_t size = 0;
  if (isMemoryKind(storeInfo)) {
    if (!memorySpan(storeInfo, address, size)) return false;
  } else if (!storeInfo.isStoreInfoTypeFile()) {
    return false;
  }

  // A 32-bit uncompressed DIB in memory is marked for the kit's reading and
  // restored afterwards, whatever the outcome.
  SQimBitmapInfoHeader* dibHeader = nullptr;
  if (address && size >= sizeof(SQimBitmapInfoHeader)) {
    auto* candidate = reinterpret_cast<SQimBitmapInfoHeader*>(address);
    if (candidate->biSize == 40 && candidate->biBitCount == 32 && candidate->biCompression == QIM_BI_RGB) {
      dibHeader = candidate;
      dibHeader->biCompression = kit::kDib32MarkerValue;
    }
  }
  kit::Decoded decoded;
  int status = kitReadStore(storeInfo, address, size, page, true, decoded);
  bool markerKept = dibHeader && dibHeader->biCompression == kit::kDib32MarkerValue;
  if (dibHeader) dibHeader->biCompression = QIM_BI_RGB;
  if (!statusOk(status)) return false;

  SQimBitmapInfoHeader read = decoded.header;
  int32_t kitCompression = decoded.compression;
  if (markerKept) {
    read.biBitCount = 32;
    read.biCompression = QIM_BI_RGB;
    kitCompression = kit::CMP_NONE;
  }
  // The page count; a failure leaves one page.
  uint32_t pageCount = 1;
  if (!statusOk(kitCall([&] {
        pageCount = decoded.pages;
        return pageCount > 0;
      })))
    pageCount = 1;

  int32_t assetFormat = 0;
  if (!assetFormatFromKit(decoded.format, assetFormat) || !storeInfo.setAssetFormat(assetFormat))
    return false;
  if (compression) {
    compression->setCompressionType(compressionFromKit(kitCompression));
    if (compression->getCompressionType() == CT::ECT_JPEG) {
      uint32_t quality = 100;
      if (statusOk(kitCall([&] {
            quality = settings().jpegQuality;
            return true;
          })))
        compression->setCompressionData(quality);
    }
  }
  pages.setNumPages(pageCount);
  header = read;
  return true;
}

bool CQimKit::kitSave(const CQfoId& handle, CQimStoreInfo& storeInfo,
                      const CQimCompressionInfo& compression) {
  glimmet::KitLockGuard lock;
  if (!storeInfo.getAccessMode().isAccessModeWriteEnabled() || !storeInfo.open()) return false;
  bool saved = [&] {
    uint32_t saveCode = 0;
    if (!getSaveCode(storeInfo.getAssetFormat().getAssetFormat(), compression.getCompressionType(), saveCode))
      return false;
    if (!kit::hasWriter(saveCode)) return false;  // no coder: fails before any kit call
    if (compression.getCompressionType() == CT::ECT_JPEG && !statusOk(kitCall([&] {
          if (compression.getCompressionData() > 100) return kit::fail(6, "JPEG quality above 100") == 0;
          settings().jpegQuality = compression.getCompressionData();
          return true;
        })))
      return false;
    uint32_t page = storeInfo.getPageInfo().getPageNumber();
    (void)page;  // one page per file: the kit writes the image as the file's only page
    if (storeInfo.isStoreInfoTypeFile()) {
      int fd = storeInfo.getHandle().nGetId();
      if (::lseek(fd, storeInfo.getDataOffset().getDataOffset(), SEEK_SET) < 0) return false;
      return statusOk(kitCall([&] {
        kit::Image* image = imageOf(handle);
        std::vector<uint8_t> bytes;
        std::string why;
        if (!image || !kit::encode(*image, saveCode, settings().jpegQuality, false, bytes, why))
          return kit::fail(7, why) == 0;
        return writeAll(fd, bytes) || kit::fail(8, "cannot write the file") == 0;
      }));
    }
    if (storeInfo.isStoreInfoTypeMemory()) {
      auto& memory = static_cast<CQimStoreInfoMemory&>(storeInfo);
      std::vector<uint8_t> bytes;
      if (!statusOk(kitCall([&] {
            kit::Image* image = imageOf(handle);
            std::string why;
            return (image && kit::encode(*image, saveCode, settings().jpegQuality, true, bytes, why)) ||
                   kit::fail(7, why) == 0;
          })))
        return false;
      int32_t offset = storeInfo.getDataOffset().getDataOffset();
      if (offset < 0 || bytes.size() > UINT32_MAX - uint64_t(offset)) return false;
      uint32_t needed = uint32_t(offset) + uint32_t(bytes.size());
      if (!memory.isIndirect() && storeInfo.getPageInfo().getNumPages() < 2) {
        if (!memory.memoryCreate(needed)) return false;
      } else if (memory.getMemorySize() < needed || !memory.getData()) {
        return false;
      }
      return statusOk(kitCall([&] {
        std::memcpy(memory.getData() + offset, bytes.data(), bytes.size());
        return true;
      }));
    }
    if (storeInfo.isStoreInfoTypeClipboard()) {
      // The window system takes a copy of the DIB as its clipboard bitmap.
      int32_t format = storeInfo.getAssetFormat().getAssetFormat();
      auto* clipboard = dynamic_cast<CQimStoreInfoClipboard*>(&storeInfo);
      if ((format != AF::EAFI_BMP && format != AF::EAFI_DIB) || !clipboard ||
          !clipboard->getClipboardHandle().pvGetId())
        return false;
      SQimBitmapInfo* info = kitImageDibInfo(handle);
      void* copy = kitImageDibHglobal(handle);
      if (!info || !copy) {
        std::free(copy);
        return false;
      }
      bool handed = CQimPlatform::get().clipboardSetDib(copy, CQimDib::sizeDib(info->bmiHeader));
      std::free(copy);
      return handed;
    }
    return false;
  }();
  bool closed = storeInfo.close();
  return saved && closed;
}

bool CQimKit::kitSaveSize(const CQfoId& handle, const CQimAssetFormat& format,
                          const CQimCompressionInfo& compression, uint32_t& size) {
  glimmet::KitLockGuard lock;
  uint32_t saveCode = 0;
  if (!getSaveCode(format.getAssetFormat(), compression.getCompressionType(), saveCode)) return false;
  if (!kit::hasWriter(saveCode)) return false;
  uint32_t result = 0;
  if (!statusOk(kitCall([&] {
        kit::Image* image = imageOf(handle);
        std::vector<uint8_t> bytes;
        std::string why;
        if (!image || !kit::encode(*image, saveCode, settings().jpegQuality, false, bytes, why) ||
            bytes.size() > UINT32_MAX)
          return kit::fail(7, why) == 0;
        result = static_cast<uint32_t>(bytes.size());
        return true;
      })))
    return false;
  size = result;
  return true;
}

// ---- colour conversion ----

namespace {

bool convert2432(CQfoId& handle, kit::Image& image, const CQimColorInfo& working,
                 const CQimColorInfo& target) {
  if (working == target || working.getColorSpace() == target.getColorSpace()) return true;
  int from = image.bpp();
  int to = target.getColorSpace().getBitsPerPixel();
  if (from == 24 && to == 24) return true;
  if (from == 32 && to == 32) return true;
  if (!((from == 24 && to == 32) || (from == 32 && to == 24))) return false;
  CQfoId fresh(uintptr_t{0}, handle.ulGetInvalid());
  if (!CQimKit::kitImageCreate(fresh, image.width(), image.height(), uint16_t(to), false)) return false;
  kit::Image* made = imageOf(fresh);
  if (!CQimKit::convertPixels(image.bits(), working.getColorSpace().getColorSpace(), made->bits(),
                              target.getColorSpace().getColorSpace(), image.width(), image.height())) {
    CQimKit::kitImageFree(fresh);
    return false;
  }
  made->header().biXPelsPerMeter = image.header().biXPelsPerMeter;
  made->header().biYPelsPerMeter = image.header().biYPelsPerMeter;
  CQimKit::kitImageFree(handle);
  handle = fresh;
  return true;
}

}  // namespace

bool CQimKit::kitColorConvert(CQfoId& handle, const CQimColorInfo& target) {
  glimmet::KitLockGuard lock;
  kit::Image* image = imageOf(handle);
  if (!image) return false;
  int a = image->bpp();
  int b = target.getColorSpace().getBitsPerPixel();
  if (b == 0) return true;
  CQimColorInfo own(*reinterpret_cast<const SQimBitmapInfo*>(image->dib.data()));
  if (a < b) {
    bool gray = own.getColorSpace().isGray();
    CQimColorSpace space;
    int mode = 0, depth = 0;
    if (b == 4) {
      space.setColorSpace(gray ? CS::ECS_4_GRAY : CS::ECS_4_PALETTE);
      mode = 1;
      depth = 4;
    } else if (b == 8) {
      space.setColorSpace(gray ? CS::ECS_8_GRAY : CS::ECS_8_PALETTE);
      mode = 2;
      depth = 8;
    } else if (b == 24 || b == 32) {
      space.setColorSpace(CS::ECS_8_BGR);
      mode = 3;
      depth = 24;
    } else
      return false;
    CQimColorInfo working(space, own.getChannelSpace());
    if (a != depth && !statusOk(kitCall([&] { return kit::promote(*image, depth); }))) return false;
    (void)mode;
    if (b != 32) return true;
    return convert2432(handle, *image, working, target);
  }
  if (a > b) {
    if (a == 32 && b == 24) return convert2432(handle, *image, own, target);
    return false;
  }
  if (own == target) return true;
  // Same depth: red and blue change places, row by row.
  int32_t space = own.getColorSpace().getColorSpace();
  uint32_t stride = image->stride();
  for (int32_t y = 0; y < image->height(); ++y) {
    uint8_t* p = image->bits() + size_t(y) * stride;
    for (int32_t x = 0; x < image->width(); ++x) {
      if (space == CS::ECS_8_ABGR || space == CS::ECS_8_ARGB)
        std::swap(p[4 * x + 1], p[4 * x + 3]);
      else if (space == CS::ECS_8_BGRA || space == CS::ECS_8_RGBA)
        std::swap(p[4 * x], p[4 * x + 2]);
      else if (space == CS::ECS_8_BGR || space == CS::ECS_8_RGB)
        std::swap(p[3 * x], p[3 * x + 2]);
    }
  }
  return true;
}

bool CQimKit::convertPixels(const uint8_t* source, int32_t sourceSpace, uint8_t* destination,
                            int32_t destinationSpace, int32_t width, int32_t height) {
  CQimColorSpace from, to;
  if (width <= 0 || !from.setColorSpace(sourceSpace) || !to.setColorSpace(destinationSpace)) return false;
  uint32_t sb = uint32_t(from.getBitsPerPixel()), db = uint32_t(to.getBitsPerPixel());
  return convertPixels(source, sourceSpace, CQimDib::widthBytes(width, sb), destination, destinationSpace,
                       CQimDib::widthBytes(width, db), width, height);
}

bool CQimKit::convertPixels(const uint8_t* source, int32_t sourceSpace, uint32_t sourceStride,
                            uint8_t* destination, int32_t destinationSpace, uint32_t destinationStride,
                            int32_t width, int32_t height) {
  auto bytesOf = [](int32_t space) {
    switch (space) {
      case CS::ECS_8_BGRA:
      case CS::ECS_8_RGBA:
        return 4;
      case CS::ECS_8_BGR:
      case CS::ECS_8_RGB:
        return 3;
      default:
        return 0;
    }
  };
  int sb = bytesOf(sourceSpace), db = bytesOf(destinationSpace);
  if (!sb || !db || !source || !destination || width <= 0 || height <= 0) return false;
  size_t sStride = sourceStride, dStride = destinationStride;
  if (sStride < size_t(width) * sb || dStride < size_t(width) * db) return false;
  if (sourceSpace == destinationSpace) {
    size_t rowBytes = size_t(width) * sb;
    if (sStride == dStride)
      std::memcpy(destination, source, sStride * size_t(height));
    else
      for (int32_t y = 0; y < height; ++y)
        std::memcpy(destination + y * dStride, source + y * sStride, rowBytes);
    return true;
  }
  // Red first in the source or the destination: the first and third bytes swap.
  bool sourceRgb = sourceSpace == CS::ECS_8_RGBA || sourceSpace == CS::ECS_8_RGB;
  bool destinationRgb = destinationSpace == CS::ECS_8_RGBA || destinationSpace == CS::ECS_8_RGB;
  bool swap = sourceRgb != destinationRgb;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = source + size_t(y) * sStride;
    uint8_t* d = destination + size_t(y) * dStride;
    for (int32_t x = 0; x < width; ++x, s += sb, d += db) {
      d[0] = swap ? s[2] : s[0];
      d[1] = s[1];
      d[2] = swap ? s[0] : s[2];
      if (db == 4) {
        if (sb == 4)
          d[3] = s[3];
        else if (!sourceRgb)
          d[3] = 0;  // from BGR the fourth byte becomes 0; from RGB it is left alone
      }
    }
  }
  return true;
}

// ---- direct operations ----

bool CQimKit::kitBlend(const CQfoId& handle, const CQfoId& other, double percent) {
  kit::countCall();
  kit::Image* a = imageOf(handle);
  kit::Image* b = imageOf(other);
  if (!a || !b || a->bpp() < 24 || a->bpp() != b->bpp() || a->width() != b->width() ||
      a->height() != b->height())
    return false;
  double p = std::clamp(percent, 0.0, 100.0) / 100.0;
  int channels = a->bpp() / 8;
  for (int32_t y = 0; y < a->height(); ++y) {
    uint8_t* ra = a->row(y);
    const uint8_t* rb = b->row(y);
    for (int32_t i = 0; i < a->width() * channels; ++i)
      if (channels == 3 || i % 4 != 3) ra[i] = static_cast<uint8_t>(ra[i] * (1 - p) + rb[i] * p + 0.5);
  }
  return true;
}

bool CQimKit::kitArithmetic(const CQfoId& handle, const CQfoId& other, int32_t operation) {
  kit::countCall();
  kit::Image* a = imageOf(handle);
  kit::Image* b = imageOf(other);
  if (!a || !b || a->bpp() < 24 || a->bpp() != b->bpp() || a->width() != b->width() ||
      a->height() != b->height() || operation < EAR_ADD || operation > EAR_MAXIMUM)
    return false;
  int channels = a->bpp() / 8;
  for (int32_t y = 0; y < a->height(); ++y) {
    uint8_t* ra = a->row(y);
    const uint8_t* rb = b->row(y);
    for (int32_t i = 0; i < a->width() * channels; ++i) {
      int x = ra[i], z = rb[i], r = x;
      switch (operation) {
        case EAR_ADD:
          r = std::min(255, x + z);
          break;
        case EAR_SUBTRACT:
          r = std::max(0, x - z);
          break;
        case EAR_MULTIPLY:
          r = (x * z + 127) / 255;
          break;
        case EAR_DIFFERENCE:
          r = std::abs(x - z);
          break;
        case EAR_AND:
          r = x & z;
          break;
        case EAR_OR:
          r = x | z;
          break;
        case EAR_XOR:
          r = x ^ z;
          break;
        case EAR_AVERAGE:
          r = (x + z + 1) / 2;
          break;
        case EAR_MINIMUM:
          r = std::min(x, z);
          break;
        case EAR_MAXIMUM:
          r = std::max(x, z);
          break;
        default:
          break;
      }
      ra[i] = static_cast<uint8_t>(r);
    }
  }
  return true;
}

bool CQimKit::kitLut(const CQfoId& handle, const CLut& lut) {
  kit::countCall();
  kit::Image* image = imageOf(handle);
  if (!image) return false;
  auto apply = [&](uint8_t& b, uint8_t& g, uint8_t& r) {
    b = lut.GetBlueLut()[b];
    g = lut.GetGreenLut()[g];
    r = lut.GetRedLut()[r];
  };
  if (image->bpp() <= 8) {
    for (uint32_t i = 0; i < image->paletteCount(); ++i) {
      SQimRgbQuad& q = image->palette()[i];
      apply(q.rgbBlue, q.rgbGreen, q.rgbRed);
    }
    return true;
  }
  if (image->bpp() < 24) return false;
  int channels = image->bpp() / 8;
  for (int32_t y = 0; y < image->height(); ++y) {
    uint8_t* p = image->row(y);
    for (int32_t x = 0; x < image->width(); ++x, p += channels) apply(p[0], p[1], p[2]);
  }
  return true;
}

bool CQimKit::kitPromoteColor(const CQfoId& handle, uint16_t bitsPerPixel) {
  if (bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) return false;
  kit::countCall();
  kit::Image* image = imageOf(handle);
  return image && kit::promote(*image, bitsPerPixel);
}

// ---- code tables ----

bool CQimKit::getSaveCode(int32_t assetFormat, int32_t compression, uint32_t& saveCode) {
  for (const SaveCodeRow& row : kSaveCodes)
    if (row.format == assetFormat && row.compression == compression) {
      saveCode = row.code;
      return true;
    }
  return false;
}

bool CQimKit::assetFormatFromKit(int32_t kitFormat, int32_t& assetFormat) {
  if (kitFormat < 0 || kitFormat > 60 || kKitFormats[kitFormat] < 0) return false;
  assetFormat = kKitFormats[kitFormat];
  return true;
}

CQimCompressionInfo::tagEQIM_COMPRESSIONTYPE CQimKit::compressionFromKit(int32_t kitCompression) {
  static const CT::tagEQIM_COMPRESSIONTYPE table[] = {
      CT::ECT_NONE,       CT::ECT_PACKED_BITS, CT::ECT_HUFFMAN,      CT::ECT_CCITT_G3,     CT::ECT_CCITT_G4,
      CT::ECT_CCITT_G32D, CT::ECT_JPEG,        CT::ECT_RLE,          CT::ECT_LZW,          CT::ECT_ABIC_BW,
      CT::ECT_ABIC_GRAY,  CT::ECT_JBIG,        CT::ECT_FPX_SINCOLOR, CT::ECT_FPX_NOCHANGE, CT::ECT_DEFLATE,
      CT::ECT_IBM_MMR,    CT::ECT_ABIC,        CT::ECT_PROGRESSIVE};
  if (kitCompression < 0 || kitCompression >= int32_t(sizeof(table) / sizeof(table[0])))
    return CT::ECT_UNKNOWN;
  return table[kitCompression];
}

uint64_t CQimKit::kitCallCount() { return kit::callCount(); }

uint64_t CQimKit::kitDecodeCount() { return kit::decodeCount(); }

std::string CQimKit::GetLastError() { return t_lastError; }
