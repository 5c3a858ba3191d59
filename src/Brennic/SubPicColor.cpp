// Sub-picture mixing tables and the colour seeker (see SubPicColor.h).
#include "SubPicColor.h"

#include <limits>
#include <memory>
#include <new>

#include "Image.h"

// Two independent halves: tables of weighted component values that are filled during static
// initialisation, and a scan that gathers up to four distinct colours. Seek has CImage deliver RGB
// pixels and passes them one by one through CheckOnePixel, SeekColor and AddColorUse, which share
// mColors and mUsed.
uint8_t CFastSubPicDecoder::sSubPicTable[256][16];
uint8_t CFastSubPicDecoder::sVideoTable[256][16];
bool CFastSubPicDecoder::sColorTableInitialized = CFastSubPicDecoder::InitializeColorTable();

bool CFastSubPicDecoder::InitializeColorTable() {
  for (int v = 0; v < 256; ++v) {
    for (int k = 0; k < 16; ++k) {
      // Each share is rounded down by itself, so a mix never exceeds 255 but may lose 1: 255 over
      // 255 at k = 8 gives 127 + 127 = 254.
      sSubPicTable[v][k] = static_cast<uint8_t>((k * v) / 16);
      sVideoTable[v][k] = static_cast<uint8_t>(((16 - k) * v) / 16);
    }
  }
  return true;
}

bool CSubPicColorSeeker::Seek(CImage* image) {
  for (SColorUse& entry : mColors) entry.used = 0;
  mUsed = 0;
  if (!image || !image->IsLoaded()) return false;

  // The picture as rows of 3-byte pixels, red first, each row padded to a
  // multiple of 4 bytes, top row first.
  const uint64_t width = image->GetImageWidth();
  const uint64_t height = image->GetImageHeight();
  if (width == 0 || height == 0) return false;
  // For example, 5 pixels take 15 bytes and the stride is 16.
  const uint64_t stride = (width * 24 + 31) / 32 * 4;
  if (height > std::numeric_limits<size_t>::max() / stride) return false;
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[stride * height]);
  if (!pixels) return false;
  if (!image->GetRGBData(static_cast<uint32_t>(width), static_cast<uint32_t>(height), pixels.get(), 3,
                         ePixelColorOrderRGB)) {
    return false;
  }
  // The limit is tested between rows only; within a row AddColorUse refuses a fifth colour.
  // Restarting p from the stride skips the row padding.
  for (uint64_t row = 0; row < height && mUsed < 4; ++row) {
    uint8_t* p = pixels.get() + row * stride;
    for (uint64_t x = 0; x < width; ++x) CheckOnePixel(p);
  }
  return true;
}

void CSubPicColorSeeker::CheckOnePixel(uint8_t*& p) {
  const uint8_t r = p[0], g = p[1], b = p[2];
  p += 3;
  if (!SeekColor(r, g, b)) AddColorUse(r, g, b);
}

bool CSubPicColorSeeker::SeekColor(uint8_t r, uint8_t g, uint8_t b) const {
  for (int i = 0; i < mUsed && i < 4; ++i) {
    const SColorUse& c = mColors[i];
    if (c.used && c.red == r && c.green == g && c.blue == b) return true;
  }
  return false;
}

void CSubPicColorSeeker::AddColorUse(uint8_t r, uint8_t g, uint8_t b) {
  if (mUsed < 0 || mUsed >= 4) return;
  SColorUse& c = mColors[mUsed];
  c.red = r;
  c.green = g;
  c.blue = b;
  c.used = 1;
  ++mUsed;
}

// Never null; before anything is recorded, entry 0 has used = 0.
SColorUse* CSubPicColorSeeker::GetColorUse(int16_t i) {
  return (i >= 0 && i < mUsed && i < 4) ? &mColors[i] : &mColors[0];
}
