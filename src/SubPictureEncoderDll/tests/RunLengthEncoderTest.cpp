// The run-length coding of single lines as byte vectors: run lengths at
// each code size, long runs split into 255-pixel codes, the last run as
// the end-of-line code, odd widths and the completion to a whole byte.
#include <gtest/gtest.h>

#include <vector>

#include "RunLengthEncoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<uint8_t> Runs(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<uint8_t> codes;
  // Each pair is a run length followed by the pixel code it repeats.
  for (const auto& [count, code] : runs)
    codes.insert(codes.end(), static_cast<size_t>(count), static_cast<uint8_t>(code));
  return codes;
}

// bits is the coded length before the line is filled up to whole bytes: 20 bits occupy 3 bytes,
// the last four bits being 0.
struct LineCase {
  const char* what;
  std::vector<uint8_t> codes;
  Bytes expected;
  int bits;
};

TEST(RunLengthEncoder, LinesCodeAsTheirRunsWithTheEndOfLineCodeLast) {
  // A code is the run length times 4 plus the pixel code, in 4, 8, 12 or 16 bits for runs from 1,
  // 4, 16 and 64. A run of 45 pattern pixels is 45 * 4 + 1 = 0x0B5 in 12 bits. The last run has
  // length 0 in a 16-bit code, meaning "to the end of the line".
  const std::vector<LineCase> cases = {
      {"720 background", Runs({{720, 0}}), {0x00, 0x00}, 16},
      {"300 pattern, 420 background", Runs({{300, 1}, {420, 0}}), {0x03, 0xFD, 0x0B, 0x50, 0x00, 0x00}, 44},
      {"one pixel", Runs({{1, 2}}), {0x00, 0x02}, 16},
      {"1 pattern then 2 emphasis 2", Runs({{1, 1}, {2, 3}}), {0x50, 0x00, 0x30}, 20},
      {"3, 4, 15, 16, 63, 64, 255 runs",
       Runs({{3, 1}, {4, 2}, {15, 3}, {16, 1}, {63, 2}, {64, 3}, {255, 1}, {5, 0}}),
       {0xD1, 0x23, 0xF0, 0x41, 0x0F, 0xE0, 0x10, 0x30, 0x3F, 0xD0, 0x00, 0x00},
       92},
      {"510 exactly two 255 codes", Runs({{510, 2}, {1, 0}}), {0x03, 0xFE, 0x03, 0xFE, 0x00, 0x00}, 48},
      {"256: one 255 code and a single pixel", Runs({{256, 3}, {1, 0}}), {0x03, 0xFF, 0x70, 0x00, 0x00}, 36},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    CRunLengthEncoder coder(static_cast<int>(c.codes.size()), 1);
    Bytes out;
    EXPECT_EQ(coder.EncodeLine(c.codes.data(), out), c.bits);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(RunLengthEncoder, AlternatingPixelsMakeALineTooLongForAUnit) {
  std::vector<uint8_t> codes(720);
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<uint8_t>(i % 2);
  CRunLengthEncoder coder(720, 1);
  Bytes out;
  // 719 single pixels of 4 bits and the 16-bit end code make 2892 bits, or 361.5 bytes. The coder
  // delivers such a line without complaint; the 180-byte limit is applied by the encoder that
  // calls it.
  EXPECT_EQ(coder.EncodeLine(codes.data(), out), 719 * 4 + 16);
  EXPECT_EQ(out.size(), 362u);
  EXPECT_FALSE(coder.HasOverrun());
}

TEST(RunLengthEncoder, ALineBeyondTheWorkAreaIsMarkedNotWritten) {
  // 20000 alternating pixels code into about 10000 bytes.
  std::vector<uint8_t> codes(20000);
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<uint8_t>(i % 2);
  CRunLengthEncoder coder(20000, 1);
  Bytes out;
  coder.EncodeLine(codes.data(), out);
  // The overrun shows in this flag and the empty output, so a caller has to ask for it after
  // coding.
  EXPECT_TRUE(coder.HasOverrun());
  EXPECT_TRUE(out.empty());
}

}  // namespace
