// The letterbox, pan-scan and plain picture shapes of the players.
#include "TvShapeConvert.h"

#include <algorithm>
#include <cstring>

// Rows go in groups of four and the fourth of each group is dropped, with no blending. For a
// height of 480 the top bar has 60 rows, 120 groups give 360 picture rows, and the bottom bar
// starts at row 420. The two buffers must not overlap, because memcpy does not allow it.
void ConvertToLetterBox(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                        int32_t pixelSize) {
  const size_t row = static_cast<size_t>(width) * static_cast<size_t>(pixelSize);
  const int32_t band = height / 8;
  std::memset(destination, 0, row * static_cast<size_t>(band));
  for (int32_t group = 0; group < height / 4; ++group)
    for (int32_t line = 0; line < 3; ++line)
      std::memcpy(destination + row * static_cast<size_t>(band + 3 * group + line),
                  source + row * static_cast<size_t>(4 * group + line), row);
  const int32_t bottom = band + 3 * (height / 4);
  // The bottom bar also takes up the rounding: a height of 486 gives 60 black rows, 363 picture
  // rows and 63 black rows, so the whole destination is written.
  std::memset(destination + row * static_cast<size_t>(bottom), 0, row * static_cast<size_t>(height - bottom));
}

void ConvertToPanScan(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                      int32_t pixelSize) {
  const size_t row = static_cast<size_t>(width) * static_cast<size_t>(pixelSize);
  const size_t pixel = static_cast<size_t>(pixelSize);
  // A row of 720 pixels uses 540 of them from pixel 90 on, in 180 groups: the first reads 90, 91,
  // 92, 92 and the last 627, 628, 629, 629.
  const int32_t first = (width - 3 * width / 4) / 2;
  const int32_t groups = (3 * width / 4 + 2) / 3;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = source + row * static_cast<size_t>(y);
    uint8_t* out = destination + row * static_cast<size_t>(y);
    // The second test keeps a group of four from being written past the row's end.
    for (int32_t g = 0; g < groups && 4 * g + 3 < width; ++g) {
      const int32_t from[4] = {first + 3 * g, first + 3 * g + 1, first + 3 * g + 2, first + 3 * g + 2};
      for (int32_t k = 0; k < 4; ++k)
        std::memcpy(out + static_cast<size_t>(4 * g + k) * pixel,
                    in + static_cast<size_t>(std::min(from[k], width - 1)) * pixel, pixel);
    }
  }
}

bool ConvertTvShape(decoder_tv_shape_t shape, uint8_t* destination, const uint8_t* source, int32_t width,
                    int32_t height, int32_t pixelSize) {
  switch (shape) {
    case kTvShapeLetterbox:
      ConvertToLetterBox(destination, source, width, height, pixelSize);
      return true;
    case kTvShapePanScan:
      ConvertToPanScan(destination, source, width, height, pixelSize);
      return true;
    case kTvShapeWide:
    case kTvShapeNormal:
      std::memcpy(destination, source,
                  static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(pixelSize));
      return true;
    default:
      return false;
  }
}
