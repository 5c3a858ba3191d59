// Mapping a picture to sub-picture pixel codes: the picture's rows come
// from the image library bottom-up, 3 or 4 bytes a pixel.
#include "PixelMap.h"

#include "Image.h"
#include "QimBufferImage.h"

bool CPixelMap::Load(const char16_t* path) {
  CImage image(path);
  uint32_t width = 0, height = 0;
  if (!image.IsLoaded() || !image.getDimensions(width, height) || width == 0 || height == 0) return false;
  CQimBufferImage* buffer = image.bufferGet();
  if (!buffer) return false;
  uint8_t *red = nullptr, *green = nullptr, *blue = nullptr, *alpha = nullptr;
  uint32_t rowBytes = 0;
  uint16_t bitsPerPixel = 0;
  if (!buffer->getDibPtrBitsRGBA(&red, &green, &blue, &alpha) || !red || !green || !blue ||
      !buffer->getDibBytesPerRowPadded(rowBytes) || !buffer->getDibBpp(bitsPerPixel)) {
    return false;
  }
  // Pixels are as far apart as the buffer's pixel size: 3 bytes, or 4 with
  // an alpha byte (which the rules do not look at).
  const size_t stride = bitsPerPixel / 8;
  if (stride < 3 || static_cast<uint64_t>(stride) * width > rowBytes) return false;
  mWidth = static_cast<int>(width);
  mHeight = static_cast<int>(height);
  mCodes.assign(static_cast<size_t>(width) * height, 0);
  for (uint32_t line = 0; line < height; ++line) {
    const size_t row = static_cast<size_t>(height - 1 - line) * rowBytes;  // bottom-up rows
    uint8_t* codes = mCodes.data() + static_cast<size_t>(line) * width;
    for (uint32_t column = 0; column < width; ++column) {
      const size_t at = row + column * stride;
      codes[column] = static_cast<uint8_t>(MatchPixel(red[at], green[at], blue[at]));
    }
  }
  return true;
}
