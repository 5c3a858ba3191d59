// Colours, palettes, named palettes and button colours (see Color.h).
#include "Color.h"

#include <new>

// ---- CColor ----

CColor::CColor(const int* p) {
  // A null pointer leaves the black set by the member initialiser.
  if (p) SetRGB(p[0], p[1], p[2]);
}

// Stores the components as given, without clamping them to 0-255.
void CColor::SetRGB(int r, int g, int b) {
  mRGB[0] = r;
  mRGB[1] = g;
  mRGB[2] = b;
}

void CColor::GetRGB(int& r, int& g, int& b) const {
  r = mRGB[0];
  g = mRGB[1];
  b = mRGB[2];
}

void CColor::SetMixedRGB(unsigned int value) {
  SetRGB(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
         static_cast<int>(value & 0xFF));
}

unsigned int CColor::GetMixedRGB() const {
  // Packs by multiplication: 255, 128, 0 gives (255 * 256 + 128) * 256 + 0 = 0xFF8000. The
  // components must lie in 0-255, since a larger one would carry into its neighbour's bits.
  return (static_cast<unsigned int>(mRGB[0]) * 256 + static_cast<unsigned int>(mRGB[1])) * 256 +
         static_cast<unsigned int>(mRGB[2]);
}

// ITU-R BT.601 weights on components scaled to 0-1, luma spread over 219
// steps from 16, chroma over 224 steps around 128. The operand order and
// the truncation are part of the result: white comes out at 234 because the
// luma sum lands just below 235.
void CColor::GetYC(int& y, int& cr, int& cb) const {
  const double kScale = 0.00392156862745098;  // 1 / 255
  const double r = mRGB[0] * kScale;
  const double g = mRGB[1] * kScale;
  const double b = mRGB[2] * kScale;
  // Pure red gives 0.299 * 219 + 16 = 81.48, stored as 81, and a Cb of -0.169 * 224 + 128 = 90.14,
  // stored as 90. Black gives 16, 128, 128. Note that Cr comes before Cb in the parameters.
  y = static_cast<int>(((0.587 * g + 0.299 * r) + 0.114 * b) * 219.0 + 16.0);
  cr = static_cast<int>(((0.5 * r - 0.419 * g) - 0.081 * b) * 224.0 + 128.0);
  cb = static_cast<int>((0.5 * b - (0.169 * r + 0.331 * g)) * 224.0 + 128.0);
}

// ---- CColorArray ----

CColorArray::CColorArray(int n) { SetSize(n); }

CColorArray::CColorArray(int n, const int* rgb) {
  SetSize(n);
  *this = rgb;
}

CColorArray& CColorArray::operator=(const CColorArray& other) {
  if (this != &other) mEntries = other.mEntries;
  return *this;
}

CColorArray& CColorArray::operator=(const int* rgb) {
  if (!rgb) return *this;
  // The loop is bounded by the entry count alone, so the caller's array must hold at least three
  // ints for each entry.
  for (size_t i = 0; i < mEntries.size(); ++i) mEntries[i].SetRGB(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  return *this;
}

void CColorArray::SetSize(int n) {
  // Clearing first makes each entry of the new size black; a bare resize would keep the old
  // colours in the entries that remain.
  mEntries.clear();
  if (n <= 0) return;
  try {
    mEntries.resize(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    mEntries.clear();  // no memory for that many: empty
  }
}

void CColorArray::SetAt(int i, const CColor& color) {
  if (InRange(i)) mEntries[static_cast<size_t>(i)] = color;
}

void CColorArray::SetAtRGB(int i, int r, int g, int b) {
  if (InRange(i)) mEntries[static_cast<size_t>(i)].SetRGB(r, g, b);
}

void CColorArray::SetAtMixedRGB(int i, unsigned int value) {
  if (InRange(i)) mEntries[static_cast<size_t>(i)].SetMixedRGB(value);
}

// The pointer leads into the vector's storage, so it must not be used after SetSize, RemoveAll or
// an assignment from another array.
CColor* CColorArray::GetAt(int i) { return InRange(i) ? &mEntries[static_cast<size_t>(i)] : nullptr; }

const CColor& CColorArray::GetAtConst(int i) const {
  // Static, so the reference returned for a bad index stays valid after the call.
  static const CColor kBlack;
  return InRange(i) ? mEntries[static_cast<size_t>(i)] : kBlack;
}

void CColorArray::GetAtRGB(int i, int& r, int& g, int& b) const {
  if (InRange(i)) {
    mEntries[static_cast<size_t>(i)].GetRGB(r, g, b);
  } else {
    r = g = b = 0;
  }
}

void CColorArray::GetAtYC(int i, int& y, int& cr, int& cb) const {
  if (InRange(i)) mEntries[static_cast<size_t>(i)].GetYC(y, cr, cb);
}

unsigned int CColorArray::GetAtMixedRGB(int i) const {
  return InRange(i) ? mEntries[static_cast<size_t>(i)].GetMixedRGB() : 0;
}

// ---- CColorPaletteList ----

CColorPaletteList::~CColorPaletteList() { DeleteAll(); }

void CColorPaletteList::Add(MString name, const CColorArray* palette) {
  // Each entry has its own allocation, so the name and palette pointers handed out earlier survive
  // when the vector grows.
  auto entry = std::make_unique<SEntry>();
  entry->name = std::move(name);
  entry->palette = palette ? std::make_unique<CColorArray>(*palette) : std::make_unique<CColorArray>();
  mEntries.push_back(std::move(entry));
  // With the cursor on the last entry, a GetNext straight after Add answers null; a walk has to
  // begin with GetHead.
  mCursor = mEntries.size() - 1;
}

MString* CColorPaletteList::Current(CColorArray** out) {
  // This one test covers an empty list and a cleared cursor, because kNoCursor is the largest
  // size_t and so never below the size.
  SEntry* entry = mCursor < mEntries.size() ? mEntries[mCursor].get() : nullptr;
  if (out) *out = entry ? entry->palette.get() : nullptr;
  return entry ? &entry->name : nullptr;
}

MString* CColorPaletteList::GetHead(CColorArray** out) {
  mCursor = 0;
  return Current(out);
}

MString* CColorPaletteList::GetNext(CColorArray** out) {
  // kNoCursor is tested before the addition because kNoCursor + 1 wraps to 0 and would start the
  // walk over. Once past the last entry the cursor is cleared, so further calls keep answering
  // null.
  mCursor = mCursor != kNoCursor && mCursor + 1 < mEntries.size() ? mCursor + 1 : kNoCursor;
  return Current(out);
}

void CColorPaletteList::GetColorArray(const char16_t* name, CColorArray** out) {
  // The palette given out still belongs to the list, and lives until its entry is deleted.
  if (!out) return;
  *out = nullptr;
  if (!name) return;
  for (const auto& entry : mEntries) {
    if (entry->name == name) {
      *out = entry->palette.get();
      return;
    }
  }
}

void CColorPaletteList::DeleteAt(int i) {
  if (i < 0 || i >= GetSize()) return;
  mEntries.erase(mEntries.begin() + i);
  // After the erase the same index would mean a different entry, so a walk that deletes must start
  // again at GetHead.
  mCursor = kNoCursor;
}

void CColorPaletteList::DeleteAll() {
  mEntries.clear();
  mCursor = kNoCursor;
}

CColorPaletteList& CColorPaletteList::operator=(const CColorPaletteList& other) {
  // Without this check DeleteAll would empty the source before it is copied.
  if (this == &other) return *this;
  DeleteAll();
  // Add copies each palette, so the two lists share none. It also leaves the cursor on the last
  // entry copied.
  for (const auto& entry : other.mEntries) Add(entry->name, entry->palette.get());
  return *this;
}

// ---- CButtonColor ----

void CButtonColor::SetColor(int c0, int c1, int c2, int c3) {
  // The cast keeps the low 8 bits: 256 is stored as 0 and -1 as 255.
  mColor[0] = static_cast<uint8_t>(c0);
  mColor[1] = static_cast<uint8_t>(c1);
  mColor[2] = static_cast<uint8_t>(c2);
  mColor[3] = static_cast<uint8_t>(c3);
}

void CButtonColor::SetContrast(int k0, int k1, int k2, int k3) {
  mContrast[0] = static_cast<uint8_t>(k0);
  mContrast[1] = static_cast<uint8_t>(k1);
  mContrast[2] = static_cast<uint8_t>(k2);
  mContrast[3] = static_cast<uint8_t>(k3);
}

namespace {

// Shared by both getters. The array reference accepts exactly four values, which matches the four
// output pointers.
void Give(const uint8_t (&values)[4], int* v0, int* v1, int* v2, int* v3) {
  int* out[4] = {v0, v1, v2, v3};
  for (int i = 0; i < 4; ++i) {
    if (out[i]) *out[i] = values[i];
  }
}

}  // namespace

void CButtonColor::GetColor(int* c0, int* c1, int* c2, int* c3) const { Give(mColor, c0, c1, c2, c3); }

void CButtonColor::GetContrast(int* k0, int* k1, int* k2, int* k3) const { Give(mContrast, k0, k1, k2, k3); }
