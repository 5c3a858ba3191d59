// Run-length coding of sub-picture lines: runs in the shortest of the four
// code lengths, the line's last run as the end-of-line code, each line
// completed to a whole byte.
#include "RunLengthEncoder.h"

#include <cstdio>

#include "AppBits.h"
#include "PixelMap.h"

namespace {

// One run of 1 to 255 pixels in the shortest code that holds it.
void PutRun(CAppBits& bits, int& count, int run, int code) {
  // The value is the run followed by the two-bit code, and its leading zeros tell a reader the
  // length: a 4-bit code starts with 01, 10 or 11, an 8-bit one with 00 and a non-zero pair, and
  // so on. A run of 20 with code 2 is 82, written in 12 bits as 0x052.
  if (run < 4) {
    bits.PutBits(static_cast<uint32_t>(run << 2 | code), 4);
    count += 4;
  } else if (run < 16) {
    bits.PutBits(static_cast<uint32_t>(run << 2 | code), 8);
    count += 8;
  } else if (run < 64) {
    bits.PutBits(static_cast<uint32_t>(run << 2 | code), 12);
    count += 12;
  } else {
    bits.PutBits(static_cast<uint32_t>(run << 2 | code), 16);
    count += 16;
  }
}

}  // namespace

// Each offset table has one entry more than its field has lines: entry 0 stays 0 and the last is
// the field's total. Five lines give four top and three bottom entries.
CRunLengthEncoder::CRunLengthEncoder(int width, int lines)
    : mWidth(width < 0 ? 0 : width),
      mLines(lines < 0 ? 0 : lines),
      mLineBytes(static_cast<size_t>(mLines)),
      mTopOffsets(static_cast<size_t>((mLines + 1) / 2 + 1), 0),
      mBottomOffsets(static_cast<size_t>(mLines / 2 + 1), 0) {}

int CRunLengthEncoder::EncodeLine(const uint8_t* codes, std::vector<uint8_t>& out) {
  uint8_t work[kWorkAreaBytes];
  CAppBits bits(work, kWorkAreaBytes);
  int count = 0;
  int x = 0;
  while (x < mWidth) {
    const int code = codes[x] & 3;
    int end = x + 1;
    while (end < mWidth && (codes[end] & 3) == code) ++end;
    // The last run needs no length, as it reaches to the line's end: a line of one colour takes 2
    // bytes whatever its width.
    if (end == mWidth) {
      bits.PutBits(static_cast<uint32_t>(code), 16);  // end of line: 14 zero bits and the code
      count += 16;
    } else {
      int run = end - x;
      // Ten bits would hold more, but runs are cut at 255: 300 pixels become 255 in 16 bits and 45
      // in 12.
      for (; run >= 255; run -= 255) PutRun(bits, count, 255, code);
      if (run > 0) PutRun(bits, count, run, code);
    }
    x = end;
  }
  const int written = count;
  // Codes are multiples of 4 bits, so half a byte is the most that can be missing.
  if (count % 8) {
    bits.PutBits(0, 4);
    count += 4;
  }
  if (bits.HasOverrun()) {
    mOverrun = true;
    out.clear();
  } else {
    out.assign(work, work + count / 8);
  }
  return written;
}

// The map must have at least the width and line count given to the constructor.
void CRunLengthEncoder::EncodeLines(const CPixelMap& map) {
  for (int line = 0; line < mLines; ++line) EncodeLine(map.GetLine(line), mLineBytes[line]);
  mTopBytes = mBottomBytes = 0;
  for (int line = 0; line < mLines; ++line) {
    const int size = static_cast<int>(mLineBytes[line].size());
    if (line % 2 == 0) {
      mTopBytes += size;
      // The end of this line is stored as the start of the field's next one.
      mTopOffsets[line / 2 + 1] = mTopBytes;
    } else {
      mBottomBytes += size;
      mBottomOffsets[line / 2 + 1] = mBottomBytes;
    }
  }
  std::printf("PXD_To_RLEPXD: %d(%d+%d)\n", mTopBytes + mBottomBytes, mBottomBytes, mTopBytes);
  std::fflush(stdout);
}

bool CRunLengthEncoder::GetFieldOffsets(int n, int& top, int& bottom) const {
  if (n < 0 || n / 2 >= static_cast<int>(mTopOffsets.size()) ||
      n / 2 >= static_cast<int>(mBottomOffsets.size())) {
    return false;
  }
  top = mTopOffsets[n / 2];
  bottom = mTopBytes + mBottomOffsets[n / 2];
  return true;
}

std::vector<uint8_t> CRunLengthEncoder::AssemblePixelData(bool& tooLong) const {
  tooLong = false;
  std::vector<uint8_t> data;
  data.reserve(static_cast<size_t>(mTopBytes + mBottomBytes));
  for (int field = 0; field < 2; ++field) {
    for (int line = field; line < mLines; line += 2) {
      const std::vector<uint8_t>& bytes = mLineBytes[line];
      // An over-long line is still copied; the caller decides from the flag.
      if (static_cast<int>(bytes.size()) > kMaxLineBytes) tooLong = true;
      data.insert(data.end(), bytes.begin(), bytes.end());
    }
  }
  return data;
}
