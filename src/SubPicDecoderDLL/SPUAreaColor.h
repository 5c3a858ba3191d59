// Sub-picture colours: _S_SPUPalette (one palette entry: red, green, blue
// and a contrast) and CSP_AreaColor (a rectangle with the four entries of
// the 2-bit pixel codes: the decoder's base colours, one colour and
// contrast change area, or the highlighted button).
#pragma once

#include <cstdint>

#include "MRect.h"

class CAppBits;

struct _S_SPUPalette {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t contrast;  // 0 transparent to 15 opaque
};

// Pixel codes 0 to 3 of the base colours and of the fall-back entries of
// CSP_AreaColor::SetPXCD.
extern const _S_SPUPalette kDefaultBaseColors[4];

class CSP_AreaColor {
 public:
  // Empty rectangle, next null, colours unset.
  CSP_AreaColor() = default;
  CSP_AreaColor(const MRect& rect, const _S_SPUPalette* entries);
  // Copies every field, the link included.
  CSP_AreaColor(const CSP_AreaColor& other) = default;
  // Copies rectangle and colours; keeps its own link.
  CSP_AreaColor& operator=(const CSP_AreaColor& other);
  ~CSP_AreaColor() = default;

  // Rectangle and the four entries in pixel-code order (0 background,
  // 1 pattern, 2 emphasis 1, 3 emphasis 2); null pointers are skipped.
  void Set(const MRect& rect, const _S_SPUPalette* entries);
  void Get(MRect* rect, _S_SPUPalette* entries) const;
  // Through MRect::Set: a negative width or height moves the origin back.
  void SetArea(int left, int top, int width, int height);
  void GetArea(int* left, int* top, int* width, int* height) const;
  // Red, green and blue of emphasis 2, emphasis 1, pattern and background
  // into entries 3, 2, 1, 0; the contrasts stay.
  void SetColor(const _S_SPUPalette& e2, const _S_SPUPalette& e1, const _S_SPUPalette& pattern,
                const _S_SPUPalette& background);
  // The contrast bytes of entries 3, 2, 1, 0 (low 4 bits of each).
  void SetContrast(int e2, int e1, int pattern, int background);
  // Takes the rectangle, then reads four 4-bit palette indices (emphasis 2
  // first) into entries 3 to 0 (an index not below paletteSize, or no
  // palette, gives that entry's default base colour), then four 4-bit
  // contrasts in the same order.
  void SetPXCD(const MRect& rect, CAppBits& bits, const _S_SPUPalette* palette, int paletteSize);

  CSP_AreaColor* GetNext() const { return mNext; }
  void SetNext(CSP_AreaColor* next) { mNext = next; }
  _S_SPUPalette* GetSPUPalette() { return mColors; }
  const _S_SPUPalette* GetSPUPalette() const { return mColors; }
  const _S_SPUPalette& GetEntry(int code) const { return mColors[code & 3]; }
  int GetLeft() const { return mRect.GetLeft(); }
  int GetTop() const { return mRect.GetTop(); }
  int GetWidth() const { return mRect.GetWidth(); }
  int GetHeight() const { return mRect.GetHeight(); }
  int GetRight() const { return mRect.GetRight(); }
  int GetBottom() const { return mRect.GetBottom(); }
  // The rectangle's own test (MRect::IsPointed: the far edges one beyond
  // the right column and bottom line count), for callers.
  bool IsPointed(int x, int y) const { return mRect.IsPointed(x, y); }
  // The drawing's test: the pixel lies from the left column through the
  // right column and from the top line through the bottom line, both
  // included, as DVD button coordinates are.
  bool Holds(int x, int y) const {
    return x >= GetLeft() && x <= GetRight() && y >= GetTop() && y <= GetBottom();
  }
  bool HoldsLine(int y) const { return y >= GetTop() && y <= GetBottom(); }

 private:
  CSP_AreaColor* mNext = nullptr;
  MRect mRect;
  _S_SPUPalette mColors[4] = {};
};
