// Palette entries and colour areas of sub-picture drawing (see
// SPUAreaColor.h).
#include "SPUAreaColor.h"

#include "AppBits.h"

// Holds a rectangle with four colour entries indexed by pixel code, filled either from ready
// entries or from a bit stream of palette indices and contrasts.
const _S_SPUPalette kDefaultBaseColors[4] = {
    {255, 255, 255, 0}, {0, 0, 0, 15}, {255, 0, 0, 15}, {0, 0, 255, 15}};

CSP_AreaColor::CSP_AreaColor(const MRect& rect, const _S_SPUPalette* entries) { Set(rect, entries); }

CSP_AreaColor& CSP_AreaColor::operator=(const CSP_AreaColor& other) {
  mRect = other.mRect;
  // mNext is left out on purpose: copying it would splice the target into the other object's list.
  for (int i = 0; i < 4; ++i) mColors[i] = other.mColors[i];
  return *this;
}

void CSP_AreaColor::Set(const MRect& rect, const _S_SPUPalette* entries) {
  mRect = rect;
  // Null entries change the rectangle alone, which lets a caller trim an area and keep its
  // colours.
  if (entries) {
    for (int i = 0; i < 4; ++i) mColors[i] = entries[i];
  }
}

void CSP_AreaColor::Get(MRect* rect, _S_SPUPalette* entries) const {
  if (rect) *rect = mRect;
  if (entries) {
    for (int i = 0; i < 4; ++i) entries[i] = mColors[i];
  }
}

void CSP_AreaColor::SetArea(int left, int top, int width, int height) { mRect.Set(left, top, width, height); }

void CSP_AreaColor::GetArea(int* left, int* top, int* width, int* height) const {
  if (left) *left = mRect.GetLeft();
  if (top) *top = mRect.GetTop();
  if (width) *width = mRect.GetWidth();
  if (height) *height = mRect.GetHeight();
}

void CSP_AreaColor::SetColor(const _S_SPUPalette& e2, const _S_SPUPalette& e1, const _S_SPUPalette& pattern,
                             const _S_SPUPalette& background) {
  const _S_SPUPalette* from[4] = {&background, &pattern, &e1, &e2};
  for (int i = 0; i < 4; ++i) {
    mColors[i].red = from[i]->red;
    mColors[i].green = from[i]->green;
    mColors[i].blue = from[i]->blue;
  }
}

void CSP_AreaColor::SetContrast(int e2, int e1, int pattern, int background) {
  mColors[3].contrast = static_cast<uint8_t>(e2 & 0x0F);
  mColors[2].contrast = static_cast<uint8_t>(e1 & 0x0F);
  mColors[1].contrast = static_cast<uint8_t>(pattern & 0x0F);
  mColors[0].contrast = static_cast<uint8_t>(background & 0x0F);
}

void CSP_AreaColor::SetPXCD(const MRect& rect, CAppBits& bits, const _S_SPUPalette* palette,
                            int paletteSize) {
  mRect = rect;
  for (int entry = 3; entry >= 0; --entry) {
    const int index = static_cast<int>(bits.GetBits(4, CBITS_GET));
    // The four index bits are consumed even when the default is used, so the fields after them
    // stay in step. Bytes 0x12 0x34 put palette[1] in entry 3 and palette[4] in entry 0.
    mColors[entry] = palette && index < paletteSize ? palette[index] : kDefaultBaseColors[entry];
  }
  // This pass has to come second: the assignment above copied a contrast along with the colour,
  // and the stream's own value replaces it.
  for (int entry = 3; entry >= 0; --entry) {
    mColors[entry].contrast = static_cast<uint8_t>(bits.GetBits(4, CBITS_GET));
  }
}
