// decoder_tv_shape_t: the display shape a picture is shown in, shared by
// the frame grabber and the player threads.
#pragma once

#include <cstdint>

enum decoder_tv_shape_t : int32_t {
  kTvShapeLetterbox = 1,
  kTvShapePanScan = 2,
  kTvShapeWide = 4,
  kTvShapeNormal = 8,
};
