// Colours of sub-pictures and highlights: CColor (one RGB colour and its
// studio-range Y, Cr, Cb as a DVD palette holds them), CColorArray (a
// palette: a counted array of colours), CColorPaletteList (palettes under
// names) and CButtonColor (the four palette indexes and four contrasts of
// one button state, one of each per sub-picture pixel type: background,
// pattern, first emphasis, second emphasis).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MString.h"

class CColor {
 public:
  CColor() = default;
  CColor(int r, int g, int b) : mRGB{r, g, b} {}
  // p[0], p[1], p[2]; black for a null pointer.
  explicit CColor(const int* p);
  CColor(const CColor& other) = default;
  CColor& operator=(const CColor& other) = default;

  // Red, followed by green and blue.
  operator int*() { return mRGB; }
  operator const int*() const { return mRGB; }

  int GetRed() const { return mRGB[0]; }
  int GetGreen() const { return mRGB[1]; }
  int GetBlue() const { return mRGB[2]; }
  void SetRGB(int r, int g, int b);
  void GetRGB(int& r, int& g, int& b) const;
  // Packed 0xRRGGBB: red in bits 23-16, green 15-8, blue 7-0.
  void SetMixedRGB(unsigned int value);
  unsigned int GetMixedRGB() const;
  // Studio-range Y (16-235), Cr and Cb (16-240), each truncated.
  void GetYC(int& y, int& cr, int& cb) const;

 private:
  int32_t mRGB[3] = {0, 0, 0};
};

class CColorArray {
 public:
  CColorArray() = default;
  // n black entries (none for n <= 0).
  explicit CColorArray(int n);
  // n entries, entry i from rgb[3i], rgb[3i+1], rgb[3i+2] (black when rgb
  // is null).
  CColorArray(int n, const int* rgb);
  CColorArray(const CColorArray& other) = default;
  ~CColorArray() = default;

  // Resizes to the source's size and copies every entry.
  CColorArray& operator=(const CColorArray& other);
  // Sets each existing entry i from rgb[3i..3i+2]; the size stays.
  CColorArray& operator=(const int* rgb);

  void RemoveAll() { mEntries.clear(); }
  // Frees all entries, then makes n black ones (none when memory runs out).
  void SetSize(int n);
  int GetSize() const { return static_cast<int>(mEntries.size()); }

  // Setters ignore an index outside 0 to size - 1.
  void SetAt(int i, const CColor& color);
  void SetAtRGB(int i, int r, int g, int b);
  void SetAtMixedRGB(int i, unsigned int value);
  // Null out of range.
  CColor* GetAt(int i);
  // A shared black colour out of range.
  const CColor& GetAtConst(int i) const;
  // 0, 0, 0 out of range.
  void GetAtRGB(int i, int& r, int& g, int& b) const;
  // The outputs stay out of range.
  void GetAtYC(int i, int& y, int& cr, int& cb) const;
  // 0 out of range.
  unsigned int GetAtMixedRGB(int i) const;

 private:
  bool InRange(int i) const { return i >= 0 && i < GetSize(); }

  std::vector<CColor> mEntries;
};

// Palettes under names; a walk (GetHead, then GetNext until null) uses the
// list's one cursor, which the look-up by name leaves alone. Add moves the
// cursor to the new entry; DeleteAt and DeleteAll clear it (GetNext then
// answers null).
class CColorPaletteList {
 public:
  CColorPaletteList() = default;
  CColorPaletteList(const CColorPaletteList&) = delete;
  ~CColorPaletteList();

  // Appends the name and a copy of the palette (an empty palette for null).
  void Add(MString name, const CColorArray* palette);
  int GetSize() const { return static_cast<int>(mEntries.size()); }
  // The first name and its palette through out; null (and a null palette)
  // when empty.
  MString* GetHead(CColorArray** out);
  // The next name and palette; null at the end.
  MString* GetNext(CColorArray** out);
  // out := the palette of the first entry named name (case-sensitive), or
  // null.
  void GetColorArray(const char16_t* name, CColorArray** out);
  // Removes entry i when 0 <= i <= size - 1.
  void DeleteAt(int i);
  void DeleteAll();
  CColorPaletteList& operator=(const CColorPaletteList& other);

 private:
  struct SEntry {
    MString name;
    std::unique_ptr<CColorArray> palette;
  };
  MString* Current(CColorArray** out);

  // Entries stay where they are while others are added or removed.
  std::vector<std::unique_ptr<SEntry>> mEntries;
  static constexpr size_t kNoCursor = static_cast<size_t>(-1);
  size_t mCursor = kNoCursor;
};

class CButtonColor {
 public:
  CButtonColor() = default;
  CButtonColor(const CButtonColor& other) = default;
  CButtonColor& operator=(const CButtonColor& other) = default;
  virtual ~CButtonColor() = default;

  // Store the low 8 bits of each value.
  void SetColor(int c0, int c1, int c2, int c3);
  void SetContrast(int k0, int k1, int k2, int k3);
  // Null pointers are skipped.
  void GetColor(int* c0, int* c1, int* c2, int* c3) const;
  void GetContrast(int* k0, int* k1, int* k2, int* k3) const;

 private:
  uint8_t mColor[4] = {5, 6, 7, 8};
  uint8_t mContrast[4] = {13, 13, 13, 7};
};
