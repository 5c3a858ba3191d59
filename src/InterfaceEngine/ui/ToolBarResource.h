// SToolBarResource: a tool-bar resource read in. The resource is a pair of
// files, NAME.toolbar holding 16-bit little-endian words (version, image
// width, image height, item count, one command id per item, 0 for a
// separator) and NAME.bmp holding the images side by side, one per item
// that is not a separator; NAME is a path or a Qt resource path.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

struct SToolBarResource {
  std::vector<uint32_t> ids;
  QSize imageSize;
  QPixmap images;

  // Reads the ids and the image size; false when the words are missing or
  // the count asks for more words than the resource holds (nothing read).
  bool ReadItems(const QString& resource);
  // Reads the image strip, light grey (C0C0C0) made transparent; false
  // when there is no picture.
  bool ReadImages(const QString& resource);
  // The image of the i-th cell, null when out of range.
  QPixmap GetImage(int index) const;
};
