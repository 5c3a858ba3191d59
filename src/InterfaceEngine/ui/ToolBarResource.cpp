// Tool-bar resources: the item words and the image strip.
#include "ToolBarResource.h"

#include <QByteArray>
#include <QFile>

bool SToolBarResource::ReadItems(const QString& resource) {
  ids.clear();
  imageSize = QSize();
  QFile file(resource + QStringLiteral(".toolbar"));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.read(2 * (4 + 0xFFFF));
  const auto word = [&bytes](qsizetype i) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1])
                                                                          << 8);
  };
  const qsizetype words = bytes.size() / 2;
  if (words < 4) return false;
  const int count = word(3);
  // The count is bounded by the words the resource holds.
  if (count > words - 4) return false;
  for (int i = 0; i < count; ++i) ids.push_back(word(4 + i));
  imageSize = QSize(word(1), word(2));
  return true;
}

bool SToolBarResource::ReadImages(const QString& resource) {
  images = QPixmap();
  QImage strip(resource + QStringLiteral(".bmp"));
  if (strip.isNull()) return false;
  strip = strip.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < strip.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (int x = 0; x < strip.width(); ++x)
      if ((line[x] & 0xFFFFFF) == 0xC0C0C0) line[x] = 0;
  }
  images = QPixmap::fromImage(strip);
  return true;
}

QPixmap SToolBarResource::GetImage(int index) const {
  if (images.isNull() || index < 0 || imageSize.isEmpty()) return QPixmap();
  if ((index + 1) * imageSize.width() > images.width()) return QPixmap();
  return images.copy(index * imageSize.width(), 0, imageSize.width(), imageSize.height());
}
