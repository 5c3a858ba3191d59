// The image facade: creation and loading, sizes, raw pixels, whole-image
// operations and the static file queries.
#include "Image.h"

#include "GlimmetPrivate.h"
#include "QimBufferImage.h"
#include "QimDib.h"
#include "QimKit.h"
#include "QimMediaInfo.h"
#include "QimStoreInfo.h"

#include <algorithm>
#include <new>

using CS = CQimColorSpace;

// ---- construction ----

CImage::CImage() = default;
// A constructor cannot report failure, so the result of CreateImage is found in m_valid, which
// each create or load sets from its outcome. GetBMI and the pixel methods test it before they
// touch the buffer. Callers check with IsLoaded, or use newImage, which gives null instead of an
// unloaded image.
CImage::CImage(int32_t width, int32_t height, uint16_t bitsPerPixel) {
  CreateImage(width, height, bitsPerPixel);
}
CImage::CImage(uint32_t resourceId, const SQimModule* module) { LoadImageW(resourceId, module); }
CImage::CImage(const char16_t* path) { LoadImageW(path); }
CImage::CImage(int32_t width, int32_t height, const uint8_t* pixels, ePixelColorOrder order,
               uint32_t bytesPerPixel) {
  LoadImageW(width, height, pixels, order, bytesPerPixel);
}
CImage::CImage(const CQimBufferImage& buffer) { LoadImageW(buffer); }
// A copy counts as valid when its own m_image is valid and the source was valid too; a copy of a
// failed image stays failed.
CImage::CImage(const CImage& other) : m_image(other.m_image) { m_valid = m_image.isValid() && other.m_valid; }

CImage::~CImage() { UnloadImage(); }

CImage& CImage::operator=(const CImage& other) {
  if (this != &other) {
    m_image.copy(other.m_image);
    m_valid = other.m_valid;
  }
  return *this;
}

namespace {
// Takes the pointer by value, so a temporary from new can be passed. destroyIfBad then resets just
// this local copy, and its return value carries the result.
CImage* keepIfLoaded(CImage* image) { return CImage::destroyIfBad(image); }
}  // namespace

// Deletes an image that did not load and clears the caller's pointer through the reference, so no
// dangling pointer is left. Null passes through unchanged.
CImage* CImage::destroyIfBad(CImage*& image) {
  if (image && !image->IsLoaded()) {
    delete image;
    image = nullptr;
  }
  return image;
}

CImage* CImage::newImage() { return keepIfLoaded(new (std::nothrow) CImage()); }
// Lack of memory gives null from the nothrow new and a failed creation gives null from
// keepIfLoaded, so the caller has one failure to test. A returned image belongs to the caller, who
// must delete it.
CImage* CImage::newImage(int32_t width, int32_t height, uint16_t bitsPerPixel) {
  return keepIfLoaded(new (std::nothrow) CImage(width, height, bitsPerPixel));
}
CImage* CImage::newImage(uint32_t resourceId, const SQimModule* module) {
  return keepIfLoaded(new (std::nothrow) CImage(resourceId, module));
}
CImage* CImage::newImage(const char16_t* path) { return keepIfLoaded(new (std::nothrow) CImage(path)); }
CImage* CImage::newImage(int32_t width, int32_t height, const uint8_t* pixels, ePixelColorOrder order,
                         uint32_t bytesPerPixel) {
  return keepIfLoaded(new (std::nothrow) CImage(width, height, pixels, order, bytesPerPixel));
}
CImage* CImage::newImage(const CQimBufferImage& buffer) {
  return keepIfLoaded(new (std::nothrow) CImage(buffer));
}
CImage* CImage::newImage(const CImage& other) { return keepIfLoaded(new (std::nothrow) CImage(other)); }

// ---- loading ----

bool CImage::create() { return m_image.isValid() && m_image.open() && m_image.readImage(); }

bool CImage::CreateImage(int32_t width, int32_t height, uint16_t bitsPerPixel) {
  // The previous picture is closed first, so it is gone even when the new one cannot be created.
  // The steps then depend on each other from left to right, and the first failure ends the chain.
  // Unlike create(), which reads a stored picture, this ends by making a buffer.
  m_image.close();
  m_valid = m_image.create(width, height, bitsPerPixel, false) && m_image.isValid() && m_image.open() &&
            m_image.bufferCreate();
  return m_valid;
}

bool CImage::LoadImageW(uint32_t resourceId, const SQimModule* module) {
  m_image.close();
  // The create with arguments names the source; the one without opens it and reads the picture. If
  // either fails, m_valid is false and the earlier picture is already closed.
  m_valid = m_image.create(resourceId, CQimResourceFormat::ERF_BITMAP, module) && create();
  return m_valid;
}

bool CImage::LoadImageW(const char16_t* path) {
  m_image.close();
  m_valid = m_image.create(path) && create();
  return m_valid;
}

bool CImage::LoadImageW(int32_t width, int32_t height, const uint8_t* pixels, ePixelColorOrder order,
                        uint32_t bytesPerPixel) {
  // The limit is tested before anything is closed, so a refused depth leaves the present picture
  // alone. It also keeps the narrowing harmless: 8193 bytes would be 65544 bits, which a uint16_t
  // would turn into 8.
  if (bytesPerPixel > 4 || !CreateImage(width, height, static_cast<uint16_t>(8 * bytesPerPixel)))
    return false;
  // Without pixels the newly created image is the result, and nothing is written to the store.
  if (!pixels) return true;
  // The pixels are saved into the image's own memory store, so that later
  // reads from the store give them back.
  m_valid = SetRGBData(pixels, order, bytesPerPixel) &&
            m_image.bufferSave(nullptr, 0, CQimCompressionInfo(CQimCompressionInfo::ECT_NONE));
  return m_valid;
}

bool CImage::LoadImageW(const CQimBufferImage& buffer) {
  m_image.close();
  // The image may already be open once it is created from a buffer, so open is called just when
  // needed.
  m_valid = m_image.create(buffer) && m_image.isValid() && (m_image.isOpen() || m_image.open());
  return m_valid;
}

// Both tests are needed: UnloadImage deletes the buffer but leaves m_valid as it was.
bool CImage::IsLoaded() const { return m_valid && m_image.bufferGet() != nullptr; }

bool CImage::UnloadImage() {
  // The buffer goes before the image is closed, and the return value speaks of that deletion
  // alone.
  bool deleted = m_image.bufferDelete();
  m_image.close();
  return deleted;
}

CQimBufferImage* CImage::bufferGet() const { return m_image.bufferGet(); }
CQimBufferImage* CImage::bufferDetach() { return m_image.bufferDetach(); }

bool CImage::bufferSave(const char16_t* path, int32_t assetFormat, const CQimCompressionInfo& compression) {
  return m_image.bufferSave(path, assetFormat, compression);
}

// ---- dimensions ----

const SQimBitmapInfoHeader* CImage::GetBMI() const {
  // Null stands for an image that failed to load or has no buffer, and the size getters turn it
  // into 0. The header comes from the buffer, so fetch it again after a call that scales or
  // reloads the picture.
  CQimBufferImage* buffer = m_valid ? m_image.bufferGet() : nullptr;
  return buffer ? buffer->getDibPtrBih() : nullptr;
}

uint32_t CImage::GetImageWidth() const {
  const SQimBitmapInfoHeader* h = GetBMI();
  return h ? static_cast<uint32_t>(h->biWidth) : 0;
}

uint32_t CImage::GetImageHeight() const {
  const SQimBitmapInfoHeader* h = GetBMI();
  return h ? static_cast<uint32_t>(h->biHeight) : 0;
}

uint32_t CImage::GetImageDepth() const {
  const SQimBitmapInfoHeader* h = GetBMI();
  return h ? h->biBitCount : 0;
}

bool CImage::getDimensions(uint32_t& width, uint32_t& height) const {
  const SQimBitmapInfoHeader* h = GetBMI();
  // On failure width and height keep the caller's values.
  if (!h) return false;
  width = static_cast<uint32_t>(h->biWidth);
  height = static_cast<uint32_t>(h->biHeight);
  return true;
}

uint8_t* CImage::GetBits() const {
  CQimBufferImage* buffer = m_valid ? m_image.bufferGet() : nullptr;
  return buffer ? buffer->getDibPtrBits() : nullptr;
}

int32_t CImage::GetImageFileType() const {
  CQimStoreInfo* storeInfo = m_valid ? m_image.getStoreInfo() : nullptr;
  return storeInfo ? storeInfo->getAssetFormat().getAssetFormat() : CQimAssetFormat::EAFI_UNKNOWN;
}

uint32_t CImage::GetBMIMemNeeded(uint32_t width, uint32_t height) const {
  const SQimBitmapInfoHeader* h = GetBMI();
  if (!h) return 0;
  // One zero is enough to replace both sizes: for a 640 x 480 picture, (0, 50) is computed as 640
  // x 480, not 640 x 50. GetRGBBufferSize makes no such replacement.
  if (width == 0 || height == 0) {
    width = static_cast<uint32_t>(h->biWidth);
    height = static_cast<uint32_t>(h->biHeight);
  }
  return CQimDib::sizeDib(static_cast<int32_t>(width), static_cast<int32_t>(height), h->biBitCount);
}

uint32_t CImage::GetRGBBufferSize() const { return GetRGBBufferSize(GetImageWidth(), GetImageHeight()); }

uint32_t CImage::GetRGBBufferSize(uint32_t width, uint32_t height) const {
  const SQimBitmapInfoHeader* h = GetBMI();
  if (!h) return 0;
  // The depth is the picture's own: a 24-bit picture is sized for three bytes a pixel, a 32-bit
  // one for four.
  return CQimDib::sizeImage(static_cast<int32_t>(width), static_cast<int32_t>(height), h->biBitCount,
                            QIM_BI_RGB);
}

// ---- pixels ----

CQimColorSpace::tagEQIM_COLORSPACE CImage::getColorSpaceFromBytesPerPixel(uint32_t bytesPerPixel,
                                                                          int32_t order) {
  // One byte means a palette whatever the order is; two bytes are unknown. For three and four the
  // two facade orders are tried first, so BGR with four bytes gives ECS_8_BGRA.
  switch (bytesPerPixel) {
    case 1:
      return CS::ECS_8_PALETTE;
    case 3:
    case 4: {
      bool four = bytesPerPixel == 4;
      if (order == ePixelColorOrderRGB) return four ? CS::ECS_8_RGBA : CS::ECS_8_RGB;
      if (order == ePixelColorOrderBGR) return four ? CS::ECS_8_BGRA : CS::ECS_8_BGR;
      // Another order is taken as a colour space number itself. The range test has to come before
      // the cast, so that no value outside the enum gets through.
      if (order < CS::getEnumFirst() || order > CS::getEnumLast()) return CS::ECS_UNKNOWN;
      return static_cast<CS::tagEQIM_COLORSPACE>(order);
    }
    default:
      return CS::ECS_UNKNOWN;
  }
}

namespace {
CQimColorInfo interleaved(uint32_t bytesPerPixel, int32_t order) {
  return CQimColorInfo(CQimColorSpace(CImage::getColorSpaceFromBytesPerPixel(bytesPerPixel, order)),
                       CQimChannelSpace(CQimChannelSpace::ECS_INTERLEAVED));
}
}  // namespace

bool CImage::SetRGBData(const uint8_t* pixels, ePixelColorOrder order, uint32_t bytesPerPixel) {
  CQimBufferImage* buffer = m_valid ? m_image.bufferGet() : nullptr;
  const SQimBitmapInfoHeader* h = buffer ? buffer->getDibPtrBih() : nullptr;
  // The pixels must cover the picture's full width and height at bytesPerPixel each. If the write
  // succeeds and the mirroring fails, the result is false although the buffer has already changed.
  if (!h) return false;
  // The caller's rows run from the top, the DIB's from the bottom.
  return buffer->bitsWrite(h->biWidth, h->biHeight, pixels, interleaved(bytesPerPixel, order)) &&
         buffer->mirrorVertical();
}

bool CImage::GetRGBData(uint32_t width, uint32_t height, uint8_t* pixels, uint32_t bytesPerPixel,
                        ePixelColorOrder order) const {
  CQimBufferImage* buffer = m_valid ? m_image.bufferGet() : nullptr;
  const SQimBitmapInfoHeader* h = buffer ? buffer->getDibPtrBih() : nullptr;
  // The buffer calls take int32_t, so larger sizes are refused before the casts could make them
  // negative.
  if (!h || width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return false;
  int32_t w = static_cast<int32_t>(width), rows = static_cast<int32_t>(height);
  if (!buffer->bitsRead(w, rows, pixels, interleaved(bytesPerPixel, order))) return false;
  // Only the rows read are turned over, so that the picture's top row
  // comes first even when more rows are asked for than it has.
  return CQimBufferImage::bitsFlipVertical(w, std::min(rows, h->biHeight),
                                           static_cast<uint16_t>(8 * bytesPerPixel), pixels);
}

bool CImage::GetRGBData(uint32_t width, uint32_t height, uint8_t* pixels, ePixelColorOrder order) {
  // This overload scales the image's own buffer to the wanted size, which is why it is not const.
  // It starts by reading the stored picture again, so changes that exist in the buffer alone are
  // lost. The output takes three bytes a pixel whatever the picture's depth.
  if (!m_valid || !m_image.readImage()) return false;
  bool ok = Shrink(width, height) && GetRGBData(width, height, pixels, 3, order);
  // Back to the stored picture whatever happened in between.
  bool reread = m_image.readImage();
  return ok && reread;
}

bool CImage::GetRGBData(uint8_t* pixels, ePixelColorOrder order) {
  // Takes the scaling overload with the picture's own size, so the stored picture is read again
  // here too.
  return GetRGBData(GetImageWidth(), GetImageHeight(), pixels, order);
}

bool CImage::GetPixelColor(int32_t x, int32_t y, uint8_t& red, uint8_t& green, uint8_t& blue) const {
  CQimColor color;
  // On failure the three colour values are left as the caller passed them.
  if (!m_valid || !m_image.pixelRead(CQimPoint(x, y), color)) return false;
  color.getColor(red, green, blue);
  return true;
}

bool CImage::SetPixelColor(int32_t x, int32_t y, uint8_t& red, uint8_t& green, uint8_t& blue) {
  return m_valid &&
         m_image.pixelWrite(CQimPoint(x, y), CQimColor(red, green, blue, CQimColorSpace(CS::ECS_8_BGR)));
}

// ---- whole-image operations ----

bool CImage::Shrink(uint32_t width, uint32_t height) {
  CQimBufferImage* buffer = m_valid ? m_image.bufferGet() : nullptr;
  if (!buffer || width > INT32_MAX || height > INT32_MAX) return false;
  return buffer->scale(static_cast<int32_t>(width), static_cast<int32_t>(height),
                       CQimInterpolationInfo::EIT_NONE);
}

// Scale and Shrink are one operation under two names; neither checks whether the picture gets
// larger or smaller.
bool CImage::Scale(uint32_t width, uint32_t height) { return Shrink(width, height); }

bool CImage::Shrink(double factor) {
  CQimBufferImage* buffer = m_valid ? m_image.bufferGet() : nullptr;
  return buffer && buffer->scale(factor, factor, CQimInterpolationInfo::EIT_NONE);
}

bool CImage::Scale(double factor) { return Shrink(factor); }

bool CImage::sameShape(const CImage& other) const {
  const SQimBitmapInfoHeader* a = GetBMI();
  const SQimBitmapInfoHeader* b = other.GetBMI();
  // Heights are compared with their sign, so 480 and -480, the same size with opposite row order,
  // do not match.
  return a && b && a->biWidth == b->biWidth && a->biHeight == b->biHeight && a->biBitCount == b->biBitCount;
}

bool CImage::Blend(const CImage& other, double amount) {
  // sameShape is true just when both headers were found, which needs both buffers, so they can be
  // used here without another null test.
  return sameShape(other) && bufferGet()->blend(*other.bufferGet(), amount);
}

bool CImage::Arithmetic(const CImage& other, image_arith_t operation) {
  return sameShape(other) && bufferGet()->arithmetic(*other.bufferGet(), operation);
}

bool CImage::SetLut(const CLut& lut) {
  CQimBufferImage* buffer = m_valid ? m_image.bufferGet() : nullptr;
  return buffer && buffer->SetLut(lut);
}

bool CImage::PromoteColor(uint16_t bitsPerPixel) {
  CQimBufferImage* buffer = m_valid ? m_image.bufferGet() : nullptr;
  return buffer && buffer->PromoteColor(bitsPerPixel);
}

// ---- static queries ----

bool CImage::getAssetFormat(const char16_t* path, CQimAssetFormat& format, CQimCompressionInfo* compression) {
  CQimStoreInfoFile storeInfo(path);
  storeInfo.setAccessMode(CQimAccessMode::AM_READ);
  return CQimImage::getAssetFormat(storeInfo, format, compression);
}

bool CImage::getDimensions(const char16_t* path, uint32_t& width, uint32_t& height) {
  CQimStoreInfoFile storeInfo(path);
  storeInfo.setAccessMode(CQimAccessMode::AM_READ);
  SQimBitmapInfoHeader header{};
  if (!CQimImage::getMediaImageInfo(storeInfo, header, nullptr)) return false;
  // A DIB height below zero marks rows stored from the top, so -480 is reported as 480. Widening
  // to 64 bits before the minus keeps the smallest int32_t from overflowing; it gives 2147483648,
  // which fits a uint32_t.
  width = static_cast<uint32_t>(header.biWidth < 0 ? -int64_t{header.biWidth} : header.biWidth);
  height = static_cast<uint32_t>(header.biHeight < 0 ? -int64_t{header.biHeight} : header.biHeight);
  return true;
}

// The text comes from the kit as a whole and is not tied to one image, so read it right after the
// call that failed.
std::string CImage::GetLastError() { return CQimKit::GetLastError(); }
