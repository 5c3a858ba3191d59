// Buffer image: the library's own pixel loops (fill, colour replacement,
// bounding box, frame, outline, paste) over 8-bit colour-table images,
// 24-bit blue-green-red and 32-bit blue-green-red-alpha images.
#include "QimBufferImage.h"

#include "QimDib.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The DIB of a buffer image as the loops see it; rows counted from the top.
struct Pixels {
  uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t stride = 0;
  int bpp = 0;
  const SQimRgbQuad* palette = nullptr;
  uint32_t colors = 0;

  uint8_t* row(int32_t y) const { return bits + size_t(height - 1 - y) * stride; }
  int bytes() const { return bpp / 8; }
};

bool pixelsOf(const CQimBufferImage& image, Pixels& p) {
  const SQimBitmapInfoHeader* h = image.getDibPtrBih();
  p.bits = image.getDibPtrBits();
  if (!h || !p.bits || h->biWidth <= 0 || h->biHeight <= 0) return false;
  p.width = h->biWidth;
  p.height = h->biHeight;
  p.stride = CQimDib::widthBytes(*h);
  p.bpp = h->biBitCount;
  p.colors = 0;
  p.palette = p.bpp <= 8 ? image.getDibPtrPalette(p.colors) : nullptr;
  if (!p.palette) p.colors = 0;
  return true;
}

// Blue, green and red of a pixel (by its colour-table entry for 8 bits)
// equal to the colour's.
bool sameBgr(const Pixels& p, const uint8_t* pixel, const CQimColor& c) {
  if (p.bpp == 8) {
    if (*pixel >= p.colors) return false;
    const SQimRgbQuad& q = p.palette[*pixel];
    return q.rgbBlue == c.getBlue() && q.rgbGreen == c.getGreen() && q.rgbRed == c.getRed();
  }
  return pixel[0] == c.getBlue() && pixel[1] == c.getGreen() && pixel[2] == c.getRed();
}

// An 8-bit pixel's colour-table entry (blue, green, red, reserved) against
// the colour's blue, green, red and alpha.
bool sameEntry(const Pixels& p, uint8_t index, const CQimColor& c) {
  if (index >= p.colors) return false;
  const SQimRgbQuad& q = p.palette[index];
  return q.rgbBlue == c.getBlue() && q.rgbGreen == c.getGreen() && q.rgbRed == c.getRed() &&
         q.rgbReserved == c.getAlpha();
}

void putColor(uint8_t* pixel, int bytes, const CQimColor& c) {
  pixel[0] = c.getBlue();
  pixel[1] = c.getGreen();
  pixel[2] = c.getRed();
  if (bytes == 4) pixel[3] = c.getAlpha();
}

}  // namespace

uint8_t CQimBufferImage::paletteNearestIndex(const CQimColor& color) const {
  Pixels p;
  if (!pixelsOf(*this, p) || p.colors == 0) return 0;
  // From the last entry to the first, only a strictly smaller distance
  // wins: among equals the highest index stays.
  uint32_t best = p.colors - 1;
  int64_t bestDistance = INT64_MAX;
  for (uint32_t i = p.colors; i-- > 0;) {
    const SQimRgbQuad& q = p.palette[i];
    int64_t dr = int64_t(q.rgbRed) - color.getRed(), dg = int64_t(q.rgbGreen) - color.getGreen(),
            db = int64_t(q.rgbBlue) - color.getBlue();
    int64_t distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

bool CQimBufferImage::floodFill(const CQimColor& color) {
  Pixels p;
  if (!pixelsOf(*this, p) || (p.bpp != 8 && p.bpp != 24 && p.bpp != 32)) return false;
  uint8_t* first = p.row(0);
  if (p.bpp == 8) {
    std::memset(first, paletteNearestIndex(color), size_t(p.width));
  } else {
    for (int32_t x = 0; x < p.width; ++x) putColor(first + size_t(x) * p.bytes(), p.bytes(), color);
  }
  for (int32_t y = 1; y < p.height; ++y) std::memcpy(p.row(y), first, p.stride);
  return true;
}

bool CQimBufferImage::colorReplace(const CQimColor& from, const CQimColor& to) {
  Pixels p;
  if (!pixelsOf(*this, p) || (p.bpp != 8 && p.bpp != 24 && p.bpp != 32)) return false;
  uint8_t fromIndex = 0, toIndex = 0;
  if (p.bpp == 8) {
    fromIndex = paletteNearestIndex(from);
    toIndex = paletteNearestIndex(to);
  }
  for (int32_t y = 0; y < p.height; ++y) {
    uint8_t* row = p.row(y);
    for (int32_t x = 0; x < p.width; ++x) {
      if (p.bpp == 8) {
        if (row[x] == fromIndex) row[x] = toIndex;
        continue;
      }
      uint8_t* pixel = row + size_t(x) * p.bytes();
      if (pixel[0] == from.getBlue() && pixel[1] == from.getGreen() && pixel[2] == from.getRed())
        putColor(pixel, p.bytes(), to);
    }
  }
  return true;
}

bool CQimBufferImage::getBoundingBox(const CQimColor& background, CQimRect& box) const {
  Pixels p;
  if (!pixelsOf(*this, p) || (p.bpp != 8 && p.bpp != 24 && p.bpp != 32)) return false;
  auto differs = [&](int32_t x, int32_t y) {
    const uint8_t* pixel = p.row(y) + size_t(x) * p.bytes();
    if (p.bpp == 8) return !sameEntry(p, *pixel, background);
    return pixel[0] != background.getBlue() || pixel[1] != background.getGreen() ||
           pixel[2] != background.getRed();
  };
  auto rowDiffers = [&](int32_t y) {
    for (int32_t x = 0; x < p.width; ++x)
      if (differs(x, y)) return true;
    return false;
  };
  // Rows from the bottom of the DIB, then from its top.
  int32_t bottom = p.height - 1;
  while (bottom >= 0 && !rowDiffers(bottom)) --bottom;
  if (bottom < 0) {
    box.setRect(0, 0, 0, 0);
    return true;
  }
  int32_t top = 0;
  while (!rowDiffers(top)) ++top;
  auto columnDiffers = [&](int32_t x) {
    for (int32_t y = top; y <= bottom; ++y)
      if (differs(x, y)) return true;
    return false;
  };
  int32_t left = 0;
  while (!columnDiffers(left)) ++left;
  int32_t right = p.width - 1;
  while (!columnDiffers(right)) --right;
  box.setRect(left, top, right + 1, bottom + 1);
  return true;
}

bool CQimBufferImage::drawFrame(const CQimColor& color, const CQimSize& size) {
  Pixels p;
  CQimColorSpace space;
  if (!pixelsOf(*this, p) || !getColorSpace(space)) return false;
  CQimSize area = size.isNull() ? CQimSize(p.width, p.height) : size;
  // A frame larger than the image would be painted outside it.
  if (area.getWidth() > p.width || area.getHeight() > p.height) return false;
  return drawFrame(space, p.bits, area, color);
}

bool CQimBufferImage::drawFrame(const CQimColorSpace& space, uint8_t* bits, const CQimSize& size,
                                const CQimColor& color) {
  int32_t w = size.getWidth(), h = size.getHeight();
  int bpp = space.getBitsPerPixel();
  if (w <= 0 || h <= 2 || bpp == 0 || !bits) return false;
  if (bpp != 24 && bpp != 32) return false;
  int bytes = bpp / 8;
  uint32_t stride = CQimDib::widthBytes(w, uint32_t(bpp));
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = bits + size_t(y) * stride;
    if (y == 0 || y == h - 1) {
      for (int32_t x = 0; x < w; ++x) putColor(row + size_t(x) * bytes, bytes, color);
    } else {
      putColor(row, bytes, color);
      putColor(row + size_t(w - 1) * bytes, bytes, color);
    }
  }
  return true;
}

bool CQimBufferImage::drawOutline(int32_t method, uint32_t width, const CQimColor& neighbour,
                                  const CQimColor& target, const CQimColor& outline) {
  (void)method;
  Pixels p;
  if (!pixelsOf(*this, p) || (p.bpp != 8 && p.bpp != 24) || p.width <= 2 || p.height <= 2) return false;
  // Per pass: which pixels have the neighbour colour, and how many of
  // those each pixel's row holds among it and its two side neighbours.
  const size_t area = size_t(p.width) * size_t(p.height);
  std::vector<uint8_t> isNear, across;
  try {
    isNear.resize(area);
    across.resize(area);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint8_t outlineIndex = p.bpp == 8 ? paletteNearestIndex(outline) : 0;
  int bytes = p.bytes();
  const int32_t w = p.width, h = p.height;
  CQimColor near = neighbour;
  for (uint32_t pass = 0; pass < width; ++pass) {
    // Every test of a pass reads the image as it was before the pass: the
    // counts are taken first, and a pixel changed is only ever itself tested.
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* row = p.row(y);
      uint8_t* nearRow = isNear.data() + size_t(y) * w;
      for (int32_t x = 0; x < w; ++x) nearRow[x] = sameBgr(p, row + size_t(x) * bytes, near);
      uint8_t* acrossRow = across.data() + size_t(y) * w;
      for (int32_t x = 0; x < w; ++x)
        acrossRow[x] = uint8_t(nearRow[x] + (x > 0 ? nearRow[x - 1] : 0) + (x + 1 < w ? nearRow[x + 1] : 0));
    }
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* row = p.row(y);
      const uint8_t* above = y > 0 ? across.data() + size_t(y - 1) * w : nullptr;
      const uint8_t* here = across.data() + size_t(y) * w;
      const uint8_t* below = y + 1 < h ? across.data() + size_t(y + 1) * w : nullptr;
      const uint8_t* self = isNear.data() + size_t(y) * w;
      for (int32_t x = 0; x < w; ++x) {
        int count = here[x] - self[x] + (above ? above[x] : 0) + (below ? below[x] : 0);
        if (count == 0 || !sameBgr(p, row + size_t(x) * bytes, target)) continue;
        if (p.bpp == 8)
          row[x] = outlineIndex;
        else
          putColor(row + size_t(x) * bytes, bytes, outline);
      }
    }
    near = outline;
  }
  return true;
}

namespace {

// The part of the other image that lands inside this one when its top-left
// corner is at the point: destination columns [left, right) and rows
// [top, bottom); empty when nothing overlaps.
struct Overlap {
  int32_t left, top, right, bottom;
  bool empty() const { return right <= left || bottom <= top; }
};

Overlap overlap(const Pixels& into, const Pixels& from, const CQimPoint& at) {
  int64_t x0 = at.getX(), y0 = at.getY();
  int64_t x1 = x0 + from.width, y1 = y0 + from.height;
  Overlap o;
  o.left = static_cast<int32_t>(std::clamp<int64_t>(std::min(x0, x1), 0, into.width));
  o.right = static_cast<int32_t>(std::clamp<int64_t>(std::max(x0, x1), 0, into.width));
  o.top = static_cast<int32_t>(std::clamp<int64_t>(std::min(y0, y1), 0, into.height));
  o.bottom = static_cast<int32_t>(std::clamp<int64_t>(std::max(y0, y1), 0, into.height));
  return o;
}

}  // namespace

bool CQimBufferImage::drawImage(const CQimBufferImage& image, const CQimPoint& point) {
  Pixels into, from;
  if (!pixelsOf(*this, into) || !pixelsOf(image, from)) return true;
  if (into.bpp != from.bpp || (into.bpp != 24 && into.bpp != 32)) return true;
  Overlap o = overlap(into, from, point);
  if (o.empty()) return true;
  int bytes = into.bytes();
  size_t run = size_t(o.right - o.left) * bytes;
  for (int32_t y = o.top; y < o.bottom; ++y) {
    const uint8_t* source = from.row(y - point.getY()) + size_t(o.left - point.getX()) * bytes;
    std::memmove(into.row(y) + size_t(o.left) * bytes, source, run);
  }
  return true;
}

bool CQimBufferImage::drawImage(const CQimBufferImage& image, const CQimColor& transparent,
                                const CQimPoint& point) {
  Pixels into, from;
  if (!pixelsOf(*this, into) || !pixelsOf(image, from)) return false;
  if (into.bpp != from.bpp || (into.bpp != 8 && into.bpp != 24 && into.bpp != 32)) return false;
  Overlap o = overlap(into, from, point);
  int bytes = into.bytes();
  uint8_t key[4] = {transparent.getBlue(), transparent.getGreen(), transparent.getRed(),
                    transparent.getAlpha()};
  for (int32_t y = o.top; y < o.bottom; ++y) {
    const uint8_t* source = from.row(y - point.getY());
    uint8_t* target = into.row(y);
    for (int32_t x = o.left; x < o.right; ++x) {
      const uint8_t* s = source + size_t(x - point.getX()) * bytes;
      bool skip = into.bpp == 8 ? sameEntry(from, *s, transparent) : std::memcmp(s, key, size_t(bytes)) == 0;
      if (!skip) std::memcpy(target + size_t(x) * bytes, s, size_t(bytes));
    }
  }
  return true;
}
