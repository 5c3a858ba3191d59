// See PaletteColors.h.
#include "PaletteColors.h"

#include "OColorPalette.h"
#include "ORGBColor.h"

#include <cstdint>

CColorArray PaletteColors(OColorPalette* palette) {
  CColorArray colors(16);
  // A null palette ends the loop before its first pass, and the 16 entries go back as constructed.
  for (int32_t i = 0; palette && i < 16; ++i)
    if (ORGBColor* color = palette->GetColor(i))
      colors.SetAtRGB(i, color->GetRed(), color->GetGreen(), color->GetBlue());
  return colors;
}
