// The button highlight handed to the sub-picture decoder.
#include "ButtonHighlight.h"

#include "AppSPUDecoder.h"
#include "Color.h"
#include "MRect.h"
#include "SPUAreaColor.h"

// Looks up the four button colours in the decoder's current palette, replaces their contrasts, and
// hands area and entries over as one highlight. The arrays run from colour 4 at index 0 to colour
// 1 at index 3.
void PlayButtonHighlight(CAppSPUDecoder& decoder, const MRect& area, const CButtonColor& color) {
  int colors[4];
  int contrasts[4];
  color.GetColor(&colors[0], &colors[1], &colors[2], &colors[3]);
  color.GetContrast(&contrasts[0], &contrasts[1], &contrasts[2], &contrasts[3]);
  CSP_AreaColor highlight;
  highlight.SetArea(area.GetLeft(), area.GetTop(), area.GetWidth(), area.GetHeight());
  const _S_SPUPalette* palette = decoder.GetPGCColorPalette();
  _S_SPUPalette entries[4] = {};
  for (int n = 0; n < 4; ++n) {
    // The mask keeps the index within 16 entries; without a palette the entries stay zero apart
    // from contrast.
    if (palette) entries[n] = palette[colors[n] & 15];
    entries[n].contrast = static_cast<uint8_t>(contrasts[n]);
  }
  // Colour 4 (emphasis 2) first, down to colour 1 (background).
  highlight.SetColor(entries[0], entries[1], entries[2], entries[3]);
  highlight.SetContrast(contrasts[0], contrasts[1], contrasts[2], contrasts[3]);
  decoder.SetButtonColor(highlight);
}
