// CPixelMap: a picture mapped to the four sub-picture pixel codes by the
// conversion rules, one two-bit code per pixel, line 0 the top line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ConversionRules.h"

class CPixelMap : public CConversionRules {
 public:
  CPixelMap() = default;

  // Loads the picture at the path and maps every pixel; false when it
  // cannot be loaded or gives no RGB pixel rows.
  bool Load(const char16_t* path);

  int GetWidth() const { return mWidth; }
  int GetHeight() const { return mHeight; }
  int GetPixel(int line, int column) const {
    return mCodes[static_cast<size_t>(line) * static_cast<size_t>(mWidth) + static_cast<size_t>(column)];
  }
  // The codes of one line, mWidth of them.
  const uint8_t* GetLine(int line) const { return mCodes.data() + static_cast<size_t>(line) * mWidth; }

 private:
  int mWidth = 0;
  int mHeight = 0;
  std::vector<uint8_t> mCodes;
};
