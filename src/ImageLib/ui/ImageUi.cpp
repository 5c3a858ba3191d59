// The window side of images on Qt: bitmaps (QImage) made from images and
// images made from bitmaps, framed bitmaps for list views, and drawing
// through a QPainter.
#include "Image.h"
#include "QimBufferImage.h"
#include "QimDib.h"
#include "QimImageQt.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

using CS = CQimColorSpace;

namespace glimmetui {

QImage::Format formatForDepth(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
      return QImage::Format_Mono;
    case 4:
    case 8:
      return QImage::Format_Indexed8;
    case 16:
      return QImage::Format_RGB555;
    case 24:
      return QImage::Format_BGR888;
    case 32:
      return QImage::Format_RGB32;
    default:
      return QImage::Format_Invalid;
  }
}

namespace {

QList<QRgb> colorTable(const CQimBufferImage& buffer) {
  QList<QRgb> table;
  uint32_t count = 0;
  const SQimRgbQuad* palette = buffer.getDibPtrPalette(count);
  for (uint32_t i = 0; palette && i < count; ++i)
    table.push_back(qRgb(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue));
  return table;
}

}  // namespace

QImage qimageOf(const CQimBufferImage& buffer) {
  const SQimBitmapInfoHeader* h = buffer.getDibPtrBih();
  const uint8_t* bits = buffer.getDibPtrBits();
  if (!h || !bits || h->biWidth <= 0 || h->biHeight <= 0) return QImage();
  QImage::Format format = formatForDepth(h->biBitCount);
  if (format == QImage::Format_Invalid) return QImage();
  QImage image(h->biWidth, h->biHeight, format);
  if (image.isNull()) return QImage();
  if (h->biBitCount <= 8) image.setColorTable(colorTable(buffer));
  uint32_t stride = CQimDib::widthBytes(*h);
  for (int32_t y = 0; y < h->biHeight; ++y) {
    const uint8_t* row = bits + size_t(h->biHeight - 1 - y) * stride;
    uint8_t* out = image.scanLine(y);
    if (h->biBitCount == 4) {
      for (int32_t x = 0; x < h->biWidth; ++x) out[x] = (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
    } else {
      std::memcpy(out, row, std::min<size_t>(stride, size_t(image.bytesPerLine())));
      // The fourth byte of a 32-bit DIB is not alpha to the window system.
      if (h->biBitCount == 32)
        for (int32_t x = 0; x < h->biWidth; ++x) out[4 * x + 3] = 0xFF;
    }
  }
  return image;
}

bool qimageFromPackedDib(const uint8_t* packedDib, size_t size, QImage& image) {
  if (!packedDib || size < 40) return false;
  SQimBitmapInfoHeader header;
  std::memcpy(&header, packedDib, sizeof header);
  if (header.biSize != 40) return false;
  size_t needed = size_t(CQimDib::sizeDib(header)) + (header.biCompression == QIM_BI_BITFIELDS ? 12 : 0);
  if (needed > size) return false;
  CQimBufferImage buffer(*reinterpret_cast<const SQimBitmapInfoHeader*>(packedDib), true);
  if (!buffer.isValid()) return false;
  image = qimageOf(buffer);
  return !image.isNull();
}

bool packedDibFromQImage(const QImage& image, std::vector<uint8_t>& packedDib) {
  CQimBufferImage buffer;
  if (!buffer.create(image)) return false;
  const SQimBitmapInfo* info = buffer.getDibPtrBi();
  if (!info) return false;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(info);
  packedDib.assign(bytes, bytes + CQimDib::sizeDib(info->bmiHeader));
  return true;
}

}  // namespace glimmetui

// ---- buffer images ----

bool CQimBufferImage::create(const QImage& bitmap) {
  if (bitmap.isNull()) return false;
  // Qt's formats without a DIB counterpart take the nearest one.
  QImage source = bitmap;
  switch (bitmap.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
    case QImage::Format_RGB555:
    case QImage::Format_BGR888:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
      break;
    case QImage::Format_RGB888:
      source = bitmap.convertToFormat(QImage::Format_BGR888);
      break;
    default:
      source =
          bitmap.convertToFormat(bitmap.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
      break;
  }
  int bits = source.depth() == 15 ? 16 : source.depth();
  SQimBitmap description{0, source.width(), source.height(), int32_t(source.bytesPerLine()),
                         1, uint16_t(bits), nullptr};
  if (!create(description)) return false;
  const SQimBitmapInfoHeader* h = getDibPtrBih();
  uint8_t* out = getDibPtrBits();
  if (!h || !out || h->biWidth != source.width() || h->biHeight != source.height() || h->biBitCount != bits ||
      h->biPlanes != 1)
    return false;
  if (bits <= 8) {
    std::vector<SQimPaletteEntry> entries;
    for (QRgb c : source.colorTable())
      entries.push_back({uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)), 0});
    if (!entries.empty() && !paletteWrite(entries.data(), uint32_t(entries.size()))) return false;
  }
  // The bitmap's rows run from the top: copied in order, then turned over.
  uint32_t stride = CQimDib::widthBytes(*h);
  size_t run = std::min<size_t>(stride, size_t(source.bytesPerLine()));
  for (int32_t y = 0; y < h->biHeight; ++y)
    std::memcpy(out + size_t(y) * stride, source.constScanLine(y), run);
  return mirrorVertical();
}

bool CQimBufferImage::paint(QPainter* painter, int32_t x, int32_t y, int32_t width, int32_t height,
                            bool flag) const {
  (void)flag;
  const SQimBitmapInfoHeader* h = getDibPtrBih();
  if (!h || !painter || !painter->isActive() || width <= 0 || height <= 0) return false;
  const CQimBufferImage* drawn = this;
  std::unique_ptr<CQimBufferImage> copy;
  // A copy is made only when the device's depth or the size asks for one.
  int deviceBits = painter->device() ? painter->device()->depth() : 32;
  bool noQtFormat = glimmetui::formatForDepth(h->biBitCount) == QImage::Format_Invalid || h->biBitCount == 4;
  if ((deviceBits != 32 && deviceBits != h->biBitCount) || noQtFormat) {
    copy.reset(new (std::nothrow) CQimBufferImage(*this));
    if (!copy || !copy->isValid() || !copy->colorConvert(CQimColorInfo::getDefault())) return false;
    drawn = copy.get();
  }
  if (width != h->biWidth || height != h->biHeight) {
    if (!copy) {
      copy.reset(new (std::nothrow) CQimBufferImage(*this));
      if (!copy || !copy->isValid()) return false;
    }
    if (!copy->scale(width, height, CQimInterpolationInfo::EIT_NONE)) return false;
    drawn = copy.get();
  }
  const SQimBitmapInfoHeader* dh = drawn->getDibPtrBih();
  uint8_t* bits = drawn->getDibPtrBits();
  QImage::Format format = dh ? glimmetui::formatForDepth(dh->biBitCount) : QImage::Format_Invalid;
  if (!bits || format == QImage::Format_Invalid) return false;
  // The DIB's own rows, bottom row first, drawn upside down.
  QImage view(bits, dh->biWidth, dh->biHeight, qsizetype(CQimDib::widthBytes(*dh)), format);
  if (dh->biBitCount <= 8) view.setColorTable(glimmetui::colorTable(*drawn));
  painter->save();
  painter->setCompositionMode(QPainter::CompositionMode_Source);
  painter->translate(x, y + height);
  painter->scale(1, -1);
  painter->drawImage(QPoint(0, 0), view);
  painter->restore();
  return true;
}

bool CQimBufferImage::paint(QPainter* painter, int32_t x, int32_t y, double zoomX, double zoomY) const {
  const SQimBitmapInfoHeader* h = getDibPtrBih();
  if (!h) return false;
  double w = std::round(h->biWidth * zoomX), hh = std::round(h->biHeight * zoomY);
  if (!(w >= 1 && hh >= 1 && w <= INT32_MAX && hh <= INT32_MAX)) return false;
  return paint(painter, x, y, int32_t(w), int32_t(hh), true);
}

// ---- the facade ----

QImage* CImage::GetBitmap() const {
  CQimBufferImage* buffer = IsLoaded() ? bufferGet() : nullptr;
  SQimBitmap description;
  if (!buffer || !buffer->getBITMAP(description)) return nullptr;
  QImage image = glimmetui::qimageOf(*buffer);
  if (image.isNull()) return nullptr;
  return new (std::nothrow) QImage(image);
}

QImage* CImage::GetBitmap(const QPaintDevice* device, uint8_t red, uint8_t green, uint8_t blue,
                          uint32_t width, uint32_t height) const {
  if (!m_valid || !device) return nullptr;
  if (width == 0 || height == 0) {
    width = GetImageWidth();
    height = GetImageHeight();
  }
  if (width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF) return nullptr;
  // A bitmap the device can take: one plane of 24 or 32 bits per pixel.
  int bits = device->depth();
  if (bits != 24 && bits != 32) return nullptr;
  auto bitmap = std::make_unique<QImage>(int(width), int(height), glimmetui::formatForDepth(bits));
  if (bitmap->isNull()) return nullptr;
  // The pixels come with rows padded to 4 bytes, which need not be the
  // bitmap's own row length: room for the padded rows, copied row by row.
  uint32_t padded = CQimDib::widthBytes(int32_t(width), uint32_t(bits));
  std::vector<uint8_t> pixels;
  try {
    pixels.assign(size_t(padded) * height, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (!GetRGBData(width, height, pixels.data(), uint32_t(bits / 8), ePixelColorOrderBGR)) return nullptr;
  CQimColorSpace space(bits == 32 ? CS::ECS_8_BGRA : CS::ECS_8_BGR);
  CQimBufferImage::drawFrame(space, pixels.data(), CQimSize(int32_t(width), int32_t(height)),
                             CQimColor(red, green, blue, CQimColorSpace(CS::ECS_8_BGR)));
  size_t run = std::min<size_t>(padded, size_t(bitmap->bytesPerLine()));
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = bitmap->scanLine(int(y));
    std::memcpy(row, pixels.data() + size_t(y) * padded, run);
    if (bits == 32)
      for (uint32_t x = 0; x < width; ++x) row[4 * x + 3] = 0xFF;
  }
  return bitmap.release();
}

bool CImage::Draw(QPainter* painter, int32_t x, int32_t y, double zoom) const {
  CQimBufferImage* buffer = m_valid ? bufferGet() : nullptr;
  return buffer && painter && buffer->paint(painter, x, y, zoom, zoom);
}

bool CImage::Draw(QPainter* painter, int32_t x, int32_t y, int32_t width, int32_t height, bool flag) const {
  CQimBufferImage* buffer = m_valid ? bufferGet() : nullptr;
  return buffer && painter && buffer->paint(painter, x, y, width, height, flag);
}
