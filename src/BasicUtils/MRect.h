// MRect: a rectangle held as origin and size (areas of pictures and
// buttons). GetRight and GetBottom are the last column and row inside.
#pragma once

#include <cstdint>

class MRect {
 public:
  MRect() = default;
  MRect(int32_t x, int32_t y, int32_t width, int32_t height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

  // A negative width or height moves the origin left or up by its
  // magnitude and stores the magnitude.
  void Set(int32_t x, int32_t y, int32_t width, int32_t height);
  void Move(int32_t x, int32_t y) {
    mX = x;
    mY = y;
  }

  int32_t GetX() const { return mX; }
  int32_t GetLeft() const { return mX; }
  int32_t GetY() const { return mY; }
  int32_t GetTop() const { return mY; }
  int32_t GetWidth() const { return mWidth; }
  int32_t GetHeight() const { return mHeight; }
  int32_t GetRight() const { return mX + mWidth - 1; }
  int32_t GetBottom() const { return mY + mHeight - 1; }
  // True when x <= px <= x + width and y <= py <= y + height: the far
  // edges one beyond GetRight and GetBottom count as inside.
  bool IsPointed(int32_t px, int32_t py) const;

  bool operator==(const MRect& other) const = default;

 private:
  int32_t mX = 0;
  int32_t mY = 0;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
};
