// Sub-picture decoding and overlay (see SPUDecode.h).
#include "SPUDecode.h"

#include <algorithm>
#include <new>

#include "AppBits.h"
#include "ByteFields.h"
#include "Color.h"
#include "SubPicColor.h"
#include "SubPictureUnit.h"

namespace {

// Runs a unit's display control commands and draws its run-length coded pixels over a picture.
// DoDecodeDCCCMD executes the sequence at mCurrent, which sets the colours, contrasts, area and
// field offsets, then moves to the next one. DrawArea rewinds both fields and decodes lines in
// pairs; UnrollLine turns codes into runs, GetColorSegment splits a run where the colours change,
// and UnrollSegment blends the pieces. Colours are looked up in the button first, then in the
// change areas, then in mBase, so commands must have run before drawing shows their settings.
const _S_SPUPalette kDefaultPalette[CSPUDecode::kPaletteSize] = {
    {0, 0, 255, 15},     {255, 0, 0, 15},     {0, 0, 0, 15},     {255, 255, 255, 0},
    {0, 255, 0, 15},     {255, 0, 255, 15},   {255, 255, 0, 15}, {0, 125, 125, 15},
    {125, 125, 125, 15}, {225, 225, 225, 15}, {125, 0, 0, 15},   {0, 125, 0, 15},
    {0, 0, 125, 15},     {222, 0, 255, 15},   {222, 125, 0, 15}, {125, 0, 125, 15}};

// Field lengths of the display area command: 2 ignored bits, then 10.
constexpr int kMaxColumn = 719;
constexpr int kMaxLine = 575;

}  // namespace

CSPUDecode::CSPUDecode() { SetDefaults(); }

CSPUDecode::~CSPUDecode() {
  ClearButtonColor();
  DeletePXCD();
  delete[] mPalette;
}

// Allocates a palette without freeing an earlier one, so ResetAll has to delete it before calling
// this. The button and the list of change areas are not touched here either.
void CSPUDecode::SetDefaults() {
  mDisplayStatus = 0;
  const int indices[4] = {1, 2, 3, 4};
  const uint8_t contrasts[4] = {15, 15, 15, 0};
  std::copy(indices, indices + 4, mColorIndex);
  std::copy(contrasts, contrasts + 4, mContrast);
  std::fill(mArea, mArea + 4, 0);
  // Offsets count from the start of the unit.
  mPXDAddress[0] = mPXDAddress[1] = 4;
  mPalette = new _S_SPUPalette[kPaletteSize];
  std::copy(kDefaultPalette, kDefaultPalette + kPaletteSize, mPalette);
  mBase.Set(MRect(0, 0, 800, 600), kDefaultBaseColors);
  mCurrent = nullptr;
  mReadOffset[0] = mReadOffset[1] = 0;
  mFieldStopped[0] = mFieldStopped[1] = false;
  mDecodeStatus = 0;
  std::fill(mButtonBounds, mButtonBounds + 4, 0);
  mBytesPerPixel = 3;
  mHalfSize = false;
  const int components[4] = {0, 1, 2, 3};
  std::copy(components, components + 4, mComponent);
}

void CSPUDecode::ResetAll() {
  ClearButtonColor();
  DeletePXCD();
  delete[] mPalette;
  // Cleared so that the destructor does not delete the old palette twice if the allocation in
  // SetDefaults throws.
  mPalette = nullptr;
  SetDefaults();
  // Has to follow SetDefaults, which sets full size.
  mHalfSize = true;
}

// Entries beyond the given array keep their colours. mBase holds copies, not indices, so a new
// palette shows in the base colours only after the next DoSetColor.
void CSPUDecode::SetPGCColorPalette(const CColorArray& palette) {
  const int n = std::min(kPaletteSize, palette.GetSize());
  for (int i = 0; i < n; ++i) {
    const CColor& color = palette.GetAtConst(i);
    mPalette[i].red = static_cast<uint8_t>(color.GetRed());
    mPalette[i].green = static_cast<uint8_t>(color.GetGreen());
    mPalette[i].blue = static_cast<uint8_t>(color.GetBlue());
    mPalette[i].contrast = 15;
  }
}

void CSPUDecode::SetButtonColor(const CSP_AreaColor& area) {
  // The one-pixel rectangle at the origin is the signal for no button, not an area to draw.
  if (area.GetLeft() == 0 && area.GetTop() == 0 && area.GetWidth() == 1 && area.GetHeight() == 1) {
    ClearButtonColor();
    return;
  }
  // The object is reused, and its assignment keeps its own null link, so the button stays outside
  // the list of change areas and is freed separately.
  if (!mButton) mButton = new CSP_AreaColor;
  *mButton = area;
  mButtonBounds[0] = mButton->GetLeft();
  mButtonBounds[1] = mButton->GetRight();
  mButtonBounds[2] = mButton->GetTop();
  mButtonBounds[3] = mButton->GetBottom();
}

void CSPUDecode::ClearButtonColor() {
  delete mButton;
  mButton = nullptr;
}

void CSPUDecode::GetColor(int* e2, int* e1, int* pattern, int* background) const {
  if (e2) *e2 = mColorIndex[0];
  if (e1) *e1 = mColorIndex[1];
  if (pattern) *pattern = mColorIndex[2];
  if (background) *background = mColorIndex[3];
}

void CSPUDecode::GetContrast(int* e2, int* e1, int* pattern, int* background) const {
  if (e2) *e2 = mContrast[0];
  if (e1) *e1 = mContrast[1];
  if (pattern) *pattern = mContrast[2];
  if (background) *background = mContrast[3];
}

// mArea is stored as left, right, top, bottom with both ends included, hence the + 1: columns 0 to
// 719 give a width of 720, and the all-zero default gives one pixel.
void CSPUDecode::GetDisplayArea(int* left, int* top, int* width, int* height) const {
  if (left) *left = mArea[0];
  if (top) *top = mArea[2];
  if (width) *width = mArea[1] - mArea[0] + 1;
  if (height) *height = mArea[3] - mArea[2] + 1;
}

void CSPUDecode::GetPXDAddress(int* top, int* bottom) const {
  if (top) *top = mPXDAddress[0];
  if (bottom) *bottom = mPXDAddress[1];
}

int CSPUDecode::GetTime() const {
  if (!mCurrent) return -1;
  // Start times count units of 1024 / 90000 s, so 88 gives 88 x 1024 / 90 = 1001 ms. The 64-bit
  // product avoids overflow.
  return static_cast<int>(int64_t{mCurrent->GetStartTime()} * 1024 / 90);
}

int CSPUDecode::DoDecodeDCCCMD() {
  if (!mCurrent) return -1;
  // Change areas last for one sequence only; without this, those of the sequence before would stay
  // in the list and match first.
  DeletePXCD();
  const uint8_t* bytes = mCurrent->GetCommands();
  const int size = bytes ? mCurrent->GetCommandSize() : 0;
  int pos = 0;
  while (pos < size) {
    const unsigned code = bytes[pos];
    const int remaining = size - pos;
    const int length = CSP_Dcsq::GetCommandSize(code, bytes + pos + 1, remaining);
    // A command cut off by the end of the sequence is not run, so the handlers with fixed-size
    // arguments do not read past it.
    if (length > remaining) break;
    const uint8_t* args = bytes + pos + 1;
    switch (code) {
      case 0x00:
        DoForceStartDisplay();
        break;
      case 0x01:
        DoStartDisplay();
        break;
      case 0x02:
        DoStopDisplay();
        break;
      case 0x03:
        DoSetColor(args);
        break;
      case 0x04:
        DoSetContrast(args);
        break;
      case 0x05:
        DoSetDisplayArea(args);
        break;
      case 0x06:
        DoSetDisplayAddress(args);
        break;
      case 0x07:
        DoChangeColorAndContrast(args, remaining - 1);
        break;
      default:
        break;
    }
    pos += length;
  }
  // Moves on even after a cut-off command, so a damaged sequence is not run again.
  mCurrent = mCurrent->GetNext();
  return 0;
}

void CSPUDecode::DoSetColor(const uint8_t* args) {
  const int indices[4] = {args[0] >> 4, args[0] & 0x0F, args[1] >> 4, args[1] & 0x0F};
  _S_SPUPalette* base = mBase.GetSPUPalette();
  for (int i = 0; i < 4; ++i) {
    mColorIndex[i] = indices[i];
    // Commands name emphasis 2 first while pixel code 0 is the background, so the order is
    // reversed: bytes 0x12 0x34 give base[3] palette entry 1 and base[0] palette entry 4. The
    // contrast is left to DoSetContrast, so the two commands may come in either order.
    _S_SPUPalette& entry = base[3 - i];
    entry.red = mPalette[indices[i]].red;
    entry.green = mPalette[indices[i]].green;
    entry.blue = mPalette[indices[i]].blue;
  }
}

void CSPUDecode::DoSetContrast(const uint8_t* args) {
  const int contrasts[4] = {args[0] >> 4, args[0] & 0x0F, args[1] >> 4, args[1] & 0x0F};
  _S_SPUPalette* base = mBase.GetSPUPalette();
  for (int i = 0; i < 4; ++i) {
    mContrast[i] = static_cast<uint8_t>(contrasts[i]);
    base[3 - i].contrast = static_cast<uint8_t>(contrasts[i]);
  }
}

// Four 12-bit fields fill the 6 bytes: 0x00 0x02 0xCF gives left 0 and right 719. Values over the
// limits are counted but still stored, so drawing has to clip them itself, in LastDrawnColumn and
// targetLine.
int CSPUDecode::DoSetDisplayArea(const uint8_t* args) {
  CAppBits bits(const_cast<uint8_t*>(args), 6);
  int outside = 0;
  for (int i = 0; i < 4; ++i) {
    bits.FlushBits(2);
    mArea[i] = static_cast<int>(bits.GetBits(10, CBITS_GET));
    if (mArea[i] > (i < 2 ? kMaxColumn : kMaxLine)) ++outside;
  }
  return outside;
}

void CSPUDecode::DoSetDisplayAddress(const uint8_t* args) {
  mPXDAddress[0] = GetInt16(args);
  mPXDAddress[1] = GetInt16(args + 2);
}

void CSPUDecode::DoChangeColorAndContrast(const uint8_t* args, int available) {
  if (!args || available < 2) return;
  const int size = GetInt16(args);
  // The reader is limited by both the stated size and the bytes present, so a size that is too
  // large ends in an overrun, which stops the loops.
  CAppBits bits(const_cast<uint8_t*>(args + 2), std::min(size, available - 2));
  int taken = 0;
  while (taken < size - 8 && !bits.HasOverrun()) {
    bits.FlushBits(6);
    const int firstLine = static_cast<int>(bits.GetBits(10, CBITS_GET));
    const int count = static_cast<int>(bits.GetBits(4, CBITS_GET));
    bits.FlushBits(2);
    const int lastLine = static_cast<int>(bits.GetBits(10, CBITS_GET));
    taken += 4;
    if (count < 1 || count > 8) {
      bits.FlushBits(48);
      continue;
    }
    CSP_AreaColor* before = nullptr;
    for (int i = 0; i < count && !bits.HasOverrun(); ++i) {
      bits.FlushBits(6);
      const int column = static_cast<int>(bits.GetBits(10, CBITS_GET));
      auto* area = new CSP_AreaColor;
      // The width of 800 is provisional and reaches beyond the picture; the next area on these
      // lines cuts it, and the last one keeps it.
      area->SetPXCD(MRect(column, firstLine, 800, lastLine - firstLine + 1), bits, mPalette, kPaletteSize);
      // Neighbours meet at the start column: it belongs to the later area.
      if (before) {
        // With starts at columns 100 and 200, the first area's width becomes 100. Without the cut
        // it would hide the second, since the earlier area in the list wins.
        before->Set(
            MRect(before->GetLeft(), before->GetTop(), column - before->GetLeft(), before->GetHeight()),
            nullptr);
      }
      AddTo(area);
      before = area;
      taken += 6;
    }
  }
}

// Needed before each drawing because decoding moves the offsets; otherwise a second pass over the
// same unit would start where the first one ended.
int CSPUDecode::InitDecodePXD() {
  mReadOffset[0] = mPXDAddress[0];
  mReadOffset[1] = mPXDAddress[1];
  mFieldStopped[0] = mFieldStopped[1] = false;
  return 0;
}

void CSPUDecode::DrawArea(const uint8_t* unit, int limit, uint8_t* target, int targetLines) {
  int left = 0, top = 0, width = 0, height = 0;
  GetDisplayArea(&left, &top, &width, &height);
  InitDecodePXD();
  // Even steps from the top line belong to field 0 and the lines between to field 1, each with its
  // own data offset.
  for (int line = top; line < top + height; line += 2) {
    UnrollTwoLines(unit, line, limit, left, top, height, target, targetLines);
  }
}

int CSPUDecode::UnrollTwoLines(const uint8_t* unit, int line, int limit, int /*left*/, int top, int height,
                               uint8_t* target, int targetLines) {
  const int stride = (mHalfSize ? kPictureWidth / 2 : kPictureWidth) * mBytesPerPixel;
  auto targetLine = [&](int pictureLine) -> uint8_t* {
    // A line outside the picture gets a null target but is still decoded, because the next line's
    // data can only be found by walking through this one.
    if (!target || pictureLine < 0 || pictureLine >= targetLines) return nullptr;
    return target + static_cast<int64_t>(pictureLine) * stride;
  };
  auto decodeField = [&](int field, int y, uint8_t* lineTarget) {
    const int offset = mReadOffset[field];
    if (mFieldStopped[field] || !unit || offset < 0 || offset >= limit) {
      // A stopped field stays stopped until InitDecodePXD, while the other field goes on. After a
      // bad code the start of the next line is unknown.
      mFieldStopped[field] = true;
      return;
    }
    CAppBits bits(const_cast<uint8_t*>(unit + offset), limit - offset);
    const int used = UnrollLine(bits, y, lineTarget);
    if (used < 0) {
      mFieldStopped[field] = true;
      return;
    }
    mReadOffset[field] += used;
  };

  decodeField(0, line, targetLine(mHalfSize ? line / 2 : line));
  if (line + 1 < top + height) {
    if (!mHalfSize) decodeField(1, line + 1, targetLine(line + 1));
    mDecodeStatus = 0;
    return 0;
  }
  mDecodeStatus = 1;
  return 1;
}

int CSPUDecode::LastDrawnColumn() const { return std::min(mArea[1], kPictureWidth - 1); }

int CSPUDecode::UnrollLine(CAppBits& bits, int y, uint8_t* lineTarget) {
  const int last = mArea[1];
  const int lastDrawn = LastDrawnColumn();
  auto draw = [&](int x, int run, int code) {
    // Runs may pass the right column, so they are clipped here and not in the decoding loop.
    if (!lineTarget || x > lastDrawn) return;
    GetColorSegment(lineTarget, x, y, std::min(run, lastDrawn - x + 1), code);
  };
  auto align = [&](int& count) {
    // Lines start on byte boundaries. At bit position 4 this skips 4 bits, and at 0 the mask turns
    // 8 into 0.
    const int pad = (8 - bits.GetBitPosition()) & 7;
    bits.FlushBits(pad);
    count += pad;
  };

  int x = mArea[0];
  int count = 0;
  // Runs to the area's own right column, not the last drawn one: stopping early would return too
  // few bytes and misplace the field's next line.
  while (x <= last) {
    // The next 16 bits hold the whole code: 4 bits for runs 1-3 (the first
    // two bits not 0), 8 for runs 4-15, 12 for 16-63, 16 for 64-255, and
    // the end of the line (14 zero bits, then the pixel code).
    const uint32_t v = bits.ShowBits(16);
    int run = 0, code = 0, length = 0;
    // The position of the first set bit tells the code's length. For example 0x16 followed by
    // anything falls in the 8-bit case: v >> 10 is a run of 5 and the next two bits are pixel code
    // 2.
    if (v >= 0x4000) {
      run = static_cast<int>(v >> 14);
      code = static_cast<int>(v >> 12) & 3;
      length = 4;
    } else if (v >= 0x1000) {
      run = static_cast<int>(v >> 10);
      code = static_cast<int>(v >> 8) & 3;
      length = 8;
    } else if (v >= 0x0400) {
      run = static_cast<int>(v >> 6);
      code = static_cast<int>(v >> 4) & 3;
      length = 12;
    } else if (v >= 0x0100) {
      run = static_cast<int>(v >> 2);
      code = static_cast<int>(v) & 3;
      length = 16;
    } else {
      // The end of the line: the rest of it in one pixel code.
      if (v >= 4) return -1;
      bits.FlushBits(16);
      count += 16;
      align(count);
      draw(x, last - x + 1, static_cast<int>(v));
      return count / 8;
    }
    bits.FlushBits(length);
    count += length;
    draw(x, run, code);
    x += run;
  }
  align(count);
  return count / 8;
}

// Finds the colours at x and shortens n to the stretch where they hold.
const CSP_AreaColor* CSPUDecode::GetColorSegment(int x, int y, int& n) const {
  // An area that holds (x, y) keeps the segment up to its right column; one
  // tried before the match that starts inside the segment ends it before
  // its left column.
  auto tryArea = [&](const CSP_AreaColor* area) {
    if (!area->HoldsLine(y)) return false;
    if (area->GetLeft() <= x && x <= area->GetRight()) {
      n = std::min(n, area->GetRight() - x + 1);
      return true;
    }
    // With x 100 and n 50, an area starting at column 120 cuts n to 20, so the caller asks again
    // at 120 and finds it.
    if (area->GetLeft() > x && x + n - 1 >= area->GetLeft()) n = area->GetLeft() - x;
    return false;
  };
  // Tried first so that the highlight overrides the change areas beneath it.
  if (mButton && tryArea(mButton)) return mButton;
  for (const CSP_AreaColor* area = mFirstArea; area; area = area->GetNext()) {
    if (tryArea(area)) return area;
  }
  return &mBase;
}

void CSPUDecode::GetColorSegment(uint8_t* lineTarget, int x, int y, int n, int code) {
  // Without a button or change areas the whole run has one colour, so the search can be skipped.
  if (!mButton && !mFirstArea) {
    UnrollSegment(lineTarget, x, n, mBase.GetEntry(code));
    return;
  }
  while (n > 0) {
    int length = n;
    const CSP_AreaColor* colors = GetColorSegment(x, y, length);
    // At least one pixel per pass, so the loop is sure to end.
    length = std::max(length, 1);
    UnrollSegment(lineTarget, x, length, colors->GetEntry(code));
    x += length;
    n -= length;
  }
}

void CSPUDecode::UnrollSegment(uint8_t* lineTarget, int x, int n, const _S_SPUPalette& entry) {
  const int k = entry.contrast & 0x0F;
  // Contrast 0 leaves the video as it is.
  if (!lineTarget || k == 0 || n <= 0) return;
  // At half size only the even columns are drawn, column c at c / 2.
  const int first = mHalfSize ? (x + 1) / 2 : x;
  const int count = mHalfSize ? (x + n - 1) / 2 - first + 1 : n;
  const int bpp = mBytesPerPixel;
  const int r = mComponent[0], g = mComponent[1], b = mComponent[2];
  uint8_t* p = lineTarget + static_cast<int64_t>(first) * bpp;
  // Full contrast replaces the video, so the blending tables are not needed.
  if (k == 15) {
    for (int i = 0; i < count; ++i, p += bpp) {
      p[r] = entry.red;
      p[g] = entry.green;
      p[b] = entry.blue;
    }
    return;
  }
  // The sub-picture's share is the same for every pixel of the segment.
  const uint8_t red = CFastSubPicDecoder::sSubPicTable[entry.red][k];
  const uint8_t green = CFastSubPicDecoder::sSubPicTable[entry.green][k];
  const uint8_t blue = CFastSubPicDecoder::sSubPicTable[entry.blue][k];
  for (int i = 0; i < count; ++i, p += bpp) {
    // Each pixel is read before it is overwritten, so drawing twice on the same picture blends
    // twice.
    p[r] = static_cast<uint8_t>(CFastSubPicDecoder::sVideoTable[p[r]][k] + red);
    p[g] = static_cast<uint8_t>(CFastSubPicDecoder::sVideoTable[p[g]][k] + green);
    p[b] = static_cast<uint8_t>(CFastSubPicDecoder::sVideoTable[p[b]][k] + blue);
  }
}

// The list takes ownership, and DeletePXCD frees it. Appending keeps stream order, which decides
// the match where areas overlap.
void CSPUDecode::AddTo(CSP_AreaColor* area) {
  if (!area) return;
  area->SetNext(nullptr);
  if (mLastArea) {
    mLastArea->SetNext(area);
  } else {
    mFirstArea = area;
  }
  mLastArea = area;
}

void CSPUDecode::DeletePXCD() {
  while (mFirstArea) {
    CSP_AreaColor* next = mFirstArea->GetNext();
    delete mFirstArea;
    mFirstArea = next;
  }
  // Must be cleared too, or the next AddTo would write through a pointer to a freed area.
  mLastArea = nullptr;
}

void CSPUDecode::DoFillPattern(uint8_t* buffer, int offset, int value, int count) {
  if (!buffer || count <= 0) return;
  std::fill(buffer + offset, buffer + offset + count, static_cast<uint8_t>(value & 0xFF));
}

// Everything is checked before anything changes, so a refused format leaves the old one whole.
// With null offsets the present order must fit: the default 0, 1, 2 is refused at 2 bytes per
// pixel.
void CSPUDecode::SetPixelFormat(int bytesPerPixel, const int* offsets) {
  if (bytesPerPixel < 1 || bytesPerPixel > 4) return;
  const int* candidate = offsets ? offsets : mComponent;
  for (int i = 0; i < 3; ++i) {
    if (candidate[i] < 0 || candidate[i] >= bytesPerPixel) return;
  }
  mBytesPerPixel = bytesPerPixel;
  // Copies four values, so the caller's array must hold four even though three are used for
  // drawing.
  if (offsets) std::copy(offsets, offsets + 4, mComponent);
}
