// Private to the image library: the YCbCr to RGB conversion tables, built
// once when the library is loaded. Values carry 15 fraction bits; a result
// below 0 gives 0 and one of 256 or more gives 255. The fast tables hold
// the conversion of inputs whose low three bits are cleared, indexed by
// (Cr / 8) * 1024 + (Cb / 8) * 32 + Y / 8.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glimmet {

struct YccTables {
  int32_t luma[256];
  int32_t crToRed[256];
  int32_t cbToGreen[256];
  int32_t crToGreen[256];
  int32_t cbToBlue[256];
  int32_t crToBlue[256];
  uint8_t fastRed[32768];
  uint8_t fastGreen[32768];
  uint8_t fastBlue[32768];

  static uint8_t clamp(int32_t v) { return v < 0 ? 0 : v >= 8388608 ? 255 : static_cast<uint8_t>(v >> 15); }

  void exact(uint8_t y, uint8_t cb, uint8_t cr, uint8_t& red, uint8_t& green, uint8_t& blue) const {
    red = clamp(luma[y] + crToRed[cr]);
    green = clamp(luma[y] - cbToGreen[cb] - crToGreen[cr]);
    blue = clamp(luma[y] + cbToBlue[cb] - crToBlue[cr]);
  }
  void fast(uint8_t y, uint8_t cb, uint8_t cr, uint8_t& red, uint8_t& green, uint8_t& blue) const {
    size_t index = size_t(cr >> 3) * 1024 + size_t(cb >> 3) * 32 + size_t(y >> 3);
    red = fastRed[index];
    green = fastGreen[index];
    blue = fastBlue[index];
  }
};

const YccTables& yccTables();

}  // namespace glimmet
