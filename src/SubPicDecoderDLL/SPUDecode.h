// CSPUDecode: runs the display-control sequences of a DVD-Video
// sub-picture unit and draws its run-length coded pixel lines over a video
// picture of 720 pixels a line (360 at half size), blending each pixel code's
// colour by its contrast. The picture's line count is passed to the drawing,
// which never writes outside the picture and never reads outside the unit.
#pragma once

#include <cstdint>

#include "SPUAreaColor.h"

class CAppBits;
class CColorArray;
class CSP_Dcsq;

class CSPUDecode {
 public:
  static constexpr int kPaletteSize = 16;
  static constexpr int kPictureWidth = 720;

  CSPUDecode();
  CSPUDecode(const CSPUDecode&) = delete;
  CSPUDecode& operator=(const CSPUDecode&) = delete;
  virtual ~CSPUDecode();

  // Frees the button area, the colour-change areas and the palette and
  // restores every default of construction with a fresh default palette,
  // except that half size ends on.
  virtual void ResetAll();

  // Up to 16 colours of the array, in order, with contrast 15; entries
  // beyond the array's size keep their values.
  void SetPGCColorPalette(const CColorArray& palette);
  // The 16 palette entries.
  _S_SPUPalette* GetPGCColorPalette() { return mPalette; }
  // Copies the area's rectangle and colours into the button area (made
  // when missing). An area of width 1 and height 1 at the origin is how
  // a highlight is taken away: it clears the button area.
  void SetButtonColor(const CSP_AreaColor& area);
  void ClearButtonColor();
  const CSP_AreaColor* GetButtonArea() const { return mButton; }

  // Null pointers are skipped. Colour indices and contrasts in the order
  // emphasis 2, emphasis 1, pattern, background.
  void GetColor(int* e2, int* e1, int* pattern, int* background) const;
  void GetContrast(int* e2, int* e1, int* pattern, int* background) const;
  // Left, top, width (last - first column + 1), height (last - first
  // line + 1).
  void GetDisplayArea(int* left, int* top, int* width, int* height) const;
  void GetPXDAddress(int* top, int* bottom) const;
  const CSP_AreaColor& GetBaseColors() const { return mBase; }
  const CSP_AreaColor* GetFirstColorArea() const { return mFirstArea; }

  // Start time of the current sequence in milliseconds (start x 1024 / 90,
  // toward zero); -1 when no sequence is left.
  int GetTime() const;
  void SetDCCCMD(CSP_Dcsq* sequence) { mCurrent = sequence; }
  CSP_Dcsq* GetDCCCMD() const { return mCurrent; }
  // Runs the current sequence's commands and moves to the next sequence;
  // -1 when no sequence is left. The colour-change areas of the sequence
  // run before are dropped first. A command that would run past the end of
  // its sequence is not run and ends the walk.
  int DoDecodeDCCCMD();

  void DoForceStartDisplay() { mDisplayStatus = 2; }
  void DoStartDisplay() { mDisplayStatus = 1; }
  void DoStopDisplay() { mDisplayStatus = 0; }
  // Each takes the bytes after the command code (2, 2, 6 and 4 of them).
  void DoSetColor(const uint8_t* args);
  void DoSetContrast(const uint8_t* args);
  // The number of fields outside 0-719 (columns) or 0-575 (lines); the
  // values stand as read.
  int DoSetDisplayArea(const uint8_t* args);
  void DoSetDisplayAddress(const uint8_t* args);
  // args: the bytes after the code, available: how many of them belong to
  // the sequence. Reads never go beyond them.
  void DoChangeColorAndContrast(const uint8_t* args, int available);

  // Read offsets := the pixel data addresses; 0.
  int InitDecodePXD();
  // Draws the unit's display area over the target picture (targetLines
  // lines of 720 pixels, 360 at half size). The pixel data is read from
  // unit[0] up to unit[limit - 1]; a field whose line ends in a malformed
  // code stops there. Lines outside the picture are decoded, not drawn.
  void DrawArea(const uint8_t* unit, int limit, uint8_t* target, int targetLines);
  // One top-field line and its bottom-field partner (line i and i + 1 of
  // the area); 1 when the pair had no bottom line, else 0.
  int UnrollTwoLines(const uint8_t* unit, int line, int limit, int left, int top, int height, uint8_t* target,
                     int targetLines);

  void AddTo(CSP_AreaColor* area);
  void DeletePXCD();
  // count bytes from buffer + offset set to the low byte of value; nothing
  // for count <= 0.
  static void DoFillPattern(uint8_t* buffer, int offset, int value, int count);

  // Bytes per pixel (1 to 4) and the byte offsets of red, green, blue and
  // a fourth component (stored, not used). A format whose red, green or
  // blue offset lies outside the pixel is refused and changes nothing.
  void SetPixelFormat(int bytesPerPixel, const int* offsets);
  int GetBytesPerPixel() const { return mBytesPerPixel; }
  void SetHalfSize(bool half) { mHalfSize = half; }
  bool GetHalfSize() const { return mHalfSize; }

  void ResetDecodeStatus() { mDecodeStatus = 0; }
  int GetDecodeStatus() const { return mDecodeStatus; }
  int GetDisplayStatus() const { return mDisplayStatus; }

 protected:
  // One line from the reader, drawn at line y into lineTarget (the first
  // byte of the picture's line; null draws nothing). The bytes used, or
  // -1 for a malformed end-of-line code.
  int UnrollLine(CAppBits& bits, int y, uint8_t* lineTarget);
  // A run of n pixels of one code at column x, split by the areas.
  void GetColorSegment(uint8_t* lineTarget, int x, int y, int n, int code);
  // The colours that hold at (x, y) and how many of the n pixels from x
  // keep them.
  const CSP_AreaColor* GetColorSegment(int x, int y, int& n) const;
  void UnrollSegment(uint8_t* lineTarget, int x, int n, const _S_SPUPalette& entry);

 private:
  void SetDefaults();
  int LastDrawnColumn() const;

  int mDisplayStatus = 0;
  int mColorIndex[4] = {1, 2, 3, 4};
  uint8_t mContrast[4] = {15, 15, 15, 0};
  int mArea[4] = {0, 0, 0, 0};  // first column, last column, first line, last line
  int mPXDAddress[2] = {4, 4};
  _S_SPUPalette* mPalette = nullptr;
  CSP_AreaColor* mButton = nullptr;
  CSP_AreaColor* mFirstArea = nullptr;
  CSP_AreaColor* mLastArea = nullptr;
  CSP_AreaColor mBase;
  CSP_Dcsq* mCurrent = nullptr;
  int mReadOffset[2] = {0, 0};
  bool mFieldStopped[2] = {false, false};
  int mDecodeStatus = 0;
  int mButtonBounds[4] = {0, 0, 0, 0};  // left, right, top, bottom
  int mBytesPerPixel = 3;
  bool mHalfSize = false;
  int mComponent[4] = {0, 1, 2, 3};
};
