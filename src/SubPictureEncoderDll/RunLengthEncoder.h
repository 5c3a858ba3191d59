// CRunLengthEncoder: the run-length coded lines of a pixel map as a
// sub-picture unit holds them: the top field (even lines) then the bottom
// field (odd lines), with the offset of each field's lines.
#pragma once

#include <cstdint>
#include <vector>

class CPixelMap;

class CRunLengthEncoder {
 public:
  // Longest coded line a unit may hold (1440 bits), and the work area a
  // line is coded into.
  static constexpr int kMaxLineBytes = 180;
  static constexpr int kWorkAreaBytes = 8192;

  CRunLengthEncoder(int width, int lines);

  // Codes every line of the map, then the field totals and line offsets;
  // prints "PXD_To_RLEPXD: total(bottom+top)" on standard output.
  void EncodeLines(const CPixelMap& map);
  // Codes one line of codes (width of them); returns the bits written
  // (before the byte is completed).
  // A line too long for the work area is kept empty and marks the coder
  // as overrun (the unit is then refused like any over-long line).
  int EncodeLine(const uint8_t* codes, std::vector<uint8_t>& out);
  bool HasOverrun() const { return mOverrun; }

  // Offsets within the pixel data of the top field's and the bottom
  // field's line n/2 (the bottom one counted after the whole top field);
  // false when the field has no such line offset.
  bool GetFieldOffsets(int n, int& top, int& bottom) const;

  int GetTopBytes() const { return mTopBytes; }
  int GetBottomBytes() const { return mBottomBytes; }
  int GetLineCount() const { return mLines; }
  const std::vector<uint8_t>& GetLineBytes(int line) const { return mLineBytes[line]; }

  // Top field then bottom field; tooLong is set when a coded line is
  // longer than kMaxLineBytes.
  std::vector<uint8_t> AssemblePixelData(bool& tooLong) const;

 private:
  int mWidth;
  int mLines;
  std::vector<std::vector<uint8_t>> mLineBytes;
  bool mOverrun = false;  // a line did not fit the work area
  int mTopBytes = 0;
  int mBottomBytes = 0;
  std::vector<int> mTopOffsets;
  std::vector<int> mBottomOffsets;
};
