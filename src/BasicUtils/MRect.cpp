// MRect: origin-and-size rectangles.
#include "MRect.h"

// Turns negative sizes into positive ones, so Set(10, 0, -4, 5) stores x 6 and width 4, and tests
// points in 64-bit sums.
void MRect::Set(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  *this = MRect(x, y, width, height);
}

bool MRect::IsPointed(int32_t px, int32_t py) const {
  return int64_t{mX} <= px && px <= int64_t{mX} + mWidth && int64_t{mY} <= py && py <= int64_t{mY} + mHeight;
}
