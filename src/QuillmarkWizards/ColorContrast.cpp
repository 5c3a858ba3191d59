// A palette index with its contrast.
#include "ColorContrast.h"

namespace {

bool IsNibble(int32_t value) { return value >= 0 && value <= 15; }

}  // namespace

CColorContrast::CColorContrast(int32_t color, int32_t contrast) {
  SetColor(color);
  SetContrast(contrast);
}

bool CColorContrast::SetColor(int32_t color) {
  if (!IsNibble(color)) return false;
  mColor = color;
  return true;
}

bool CColorContrast::SetContrast(int32_t contrast) {
  if (!IsNibble(contrast)) return false;
  mContrast = contrast;
  return true;
}

bool CColorContrast::SetColorContrast(int32_t packed) {
  // Truncating division and remainder keep a negative value's parts
  // negative, so a negative value is refused too.
  const int32_t color = packed / 16;
  const int32_t contrast = packed % 16;
  if (!IsNibble(color) || !IsNibble(contrast)) return false;
  mColor = color;
  mContrast = contrast;
  return true;
}
