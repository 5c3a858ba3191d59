// CColor's studio-range Y, Cr, Cb judged by libswscale's BT.601 RGB ->
// YCbCr conversion over a sample of colours.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <random>
#include <vector>

#include "Color.h"

namespace {

// libswscale converts the same colours, full-range RGB to limited-range
// BT.601 YCbCr 4:4:4 (no chroma subsampling, accurate rounding); our
// truncated values stay within one step of its rounded ones.
TEST(ColorSwscaleTest, StudioRangeAgreesWithSwscale) {
  std::vector<uint8_t> rgb;
  const int kLevels[] = {0, 1, 16, 17, 51, 64, 100, 127, 128, 160, 200, 235, 240, 254, 255};
  for (int r : kLevels)
    for (int g : kLevels)
      for (int b : kLevels) rgb.insert(rgb.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
  std::mt19937 random(24);
  while (rgb.size() < size_t{3} * 64 * 80) rgb.push_back(static_cast<uint8_t>(random() & 0xFF));
  const int width = 64, height = static_cast<int>(rgb.size() / 3 / 64);
  rgb.resize(size_t{3} * width * height);

  SwsContext* context = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV444P,
                                       SWS_POINT | SWS_ACCURATE_RND | SWS_BITEXACT | SWS_FULL_CHR_H_INT,
                                       nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, context);
  const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
  ASSERT_GE(sws_setColorspaceDetails(context, bt601, 1, bt601, 0, 0, 1 << 16, 1 << 16), 0);
  std::vector<uint8_t> planes[3];
  for (auto& plane : planes) plane.resize(size_t(width) * height);
  const uint8_t* source[1] = {rgb.data()};
  const int sourceStride[1] = {3 * width};
  uint8_t* target[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
  const int targetStride[3] = {width, width, width};
  ASSERT_EQ(height, sws_scale(context, source, sourceStride, 0, height, target, targetStride));
  sws_freeContext(context);

  for (size_t i = 0; i < size_t(width) * height; ++i) {
    int y = 0, cr = 0, cb = 0;
    CColor(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]).GetYC(y, cr, cb);
    const auto message = [&] {
      return testing::Message() << "rgb " << int(rgb[3 * i]) << "," << int(rgb[3 * i + 1]) << ","
                                << int(rgb[3 * i + 2]);
    };
    ASSERT_NEAR(planes[0][i], y, 1) << message();
    ASSERT_NEAR(planes[1][i], cb, 1) << message();
    ASSERT_NEAR(planes[2][i], cr, 1) << message();
  }
}

}  // namespace
