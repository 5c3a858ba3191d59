// Private to GlimmetUi: conversions between buffer images (bottom-up DIBs)
// and Qt's images (top-down rows).
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

class CQimBufferImage;

namespace glimmetui {

// Qt's format for a DIB depth (Invalid for the depths Qt has none of).
QImage::Format formatForDepth(int bitsPerPixel);
// A top-down copy of the buffer image at its own depth (4 bits become
// 8-bit indexed); a null image when the buffer has none.
QImage qimageOf(const CQimBufferImage& buffer);
bool qimageFromPackedDib(const uint8_t* packedDib, size_t size, QImage& image);
bool packedDibFromQImage(const QImage& image, std::vector<uint8_t>& packedDib);

}  // namespace glimmetui
