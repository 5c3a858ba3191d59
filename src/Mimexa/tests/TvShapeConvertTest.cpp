// The players' picture shapes on synthetic pictures of 3 and 4 bytes a
// pixel: where each row and pixel of the decoded picture lands.
#include <gtest/gtest.h>

#include <vector>

#include "TvShapeConvert.h"

namespace {

// A picture whose every pixel's first two bytes hold its row and the
// third and fourth its column (low bytes), so that each can be traced.
std::vector<uint8_t> Traced(int32_t width, int32_t height, int32_t pixelSize) {
  std::vector<uint8_t> picture(size_t(width) * size_t(height) * size_t(pixelSize));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = &picture[(size_t(y) * size_t(width) + size_t(x)) * size_t(pixelSize)];
      // The top bit marks a pixel as coming from the picture, so row 0 differs from black. Row 300
      // is stored as 0x81, 0x2C. This leaves 15 bits for the row number.
      p[0] = uint8_t(y >> 8 | 0x80);
      p[1] = uint8_t(y);
      p[2] = uint8_t(x);
      if (pixelSize == 4) p[3] = uint8_t(x >> 8);
    }
  return picture;
}

// Undoes the marking of Traced: 0x81, 0x2C gives 1 * 256 + 44 = 300. A first byte of zero means
// black and gives -1.
int32_t RowOf(const uint8_t* pixel) { return pixel[0] == 0 ? -1 : (pixel[0] & 0x7F) << 8 | pixel[1]; }

TEST(TvShapeConvert, LetterboxDropsEveryFourthRowBetweenBlackBars) {
  struct SCase {
    int32_t width, height, bar;
  };
  // The bar is an eighth of the height, which leaves three quarters for the picture: 480 rows give
  // two bars of 60 around 360 rows.
  for (const SCase& c :
       {SCase{720, 480, 60}, SCase{720, 576, 72}, SCase{360, 240, 30}, SCase{360, 288, 36}}) {
    for (int32_t pixelSize : {3, 4}) {
      SCOPED_TRACE(testing::Message() << c.height << " rows, " << pixelSize << " bytes");
      const std::vector<uint8_t> source = Traced(c.width, c.height, pixelSize);
      // The filler is neither black nor a valid row, so bytes left unwritten fail the comparison.
      std::vector<uint8_t> out(source.size(), 0xEE);
      ConvertToLetterBox(out.data(), source.data(), c.width, c.height, pixelSize);
      const size_t row = size_t(c.width) * size_t(pixelSize);
      for (int32_t y = 0; y < c.height; ++y) {
        const uint8_t* line = &out[size_t(y) * row];
        if (y < c.bar || y >= c.height - c.bar) {
          EXPECT_EQ(std::vector<uint8_t>(line, line + row), std::vector<uint8_t>(row, 0)) << y;
        } else {
          const int32_t n = y - c.bar;
          // Three of every four source rows are kept. Picture row 4 comes from source row 5, row 3
          // having been dropped, and the last one, 359, from 119 * 4 + 2 = 478.
          ASSERT_EQ(RowOf(line), n / 3 * 4 + n % 3) << y;
        }
      }
    }
  }
}

TEST(TvShapeConvert, PanScanStretchesTheMiddleThreeQuarters) {
  for (int32_t pixelSize : {3, 4}) {
    const std::vector<uint8_t> source = Traced(720, 4, pixelSize);
    std::vector<uint8_t> out(source.size(), 0);
    ConvertToPanScan(out.data(), source.data(), 720, 4, pixelSize);
    // Reads the source column back from an output pixel. With three bytes a pixel just its low
    // eight bits are there.
    const auto sourcePixel = [&](int32_t y, int32_t x) {
      const uint8_t* p = &out[(size_t(y) * 720 + size_t(x)) * size_t(pixelSize)];
      return p[2] | (pixelSize == 4 ? p[3] << 8 : 0);
    };
    for (int32_t y = 0; y < 4; ++y) {
      EXPECT_EQ(RowOf(&out[size_t(y) * 720 * size_t(pixelSize)]), y);
      // The middle 540 of 720 pixels start at 90, and groups of three become four by repeating the
      // third: 180 groups fill the 720 pixels.
      EXPECT_EQ(sourcePixel(y, 0), 90);
      EXPECT_EQ(sourcePixel(y, 1), 91);
      EXPECT_EQ(sourcePixel(y, 2), 92);
      EXPECT_EQ(sourcePixel(y, 3), 92);
      // The last pixel comes from 90 + 539 = 629, whose low byte is 117.
      EXPECT_EQ(sourcePixel(y, 719) & 0xFF, 629 & 0xFF);
      if (pixelSize == 4) {
        EXPECT_EQ(sourcePixel(y, 719), 629);
      }
    }
  }
  // At width 360: 270 pixels from pixel 45, in 90 groups.
  const std::vector<uint8_t> source = Traced(360, 1, 4);
  std::vector<uint8_t> out(source.size(), 0);
  ConvertToPanScan(out.data(), source.data(), 360, 1, 4);
  EXPECT_EQ(out[2], 45);
  EXPECT_EQ(out[359 * 4 + 2] | out[359 * 4 + 3] << 8, 45 + 269);
}

TEST(TvShapeConvert, WideAndNormalCopyAndOtherShapesWriteNothing) {
  const std::vector<uint8_t> source = Traced(8, 8, 3);
  for (decoder_tv_shape_t shape : {kTvShapeWide, kTvShapeNormal}) {
    std::vector<uint8_t> out(source.size(), 0xEE);
    EXPECT_TRUE(ConvertTvShape(shape, out.data(), source.data(), 8, 8, 3));
    EXPECT_EQ(out, source);
  }
  std::vector<uint8_t> out(source.size(), 0xEE);
  // The value 3 is none of the shapes handled, so the call answers false and the filler must
  // survive untouched.
  EXPECT_FALSE(ConvertTvShape(static_cast<decoder_tv_shape_t>(3), out.data(), source.data(), 8, 8, 3));
  EXPECT_EQ(out, std::vector<uint8_t>(source.size(), 0xEE));
}

}  // namespace
