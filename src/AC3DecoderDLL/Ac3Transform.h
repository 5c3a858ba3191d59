// The inverse transform of AC-3 audio blocks in its FFT form: a 512-sample
// block as one 128-point complex inverse FFT between pre- and post-twiddles,
// a pair of 256-sample blocks as two 64-point ones, then windowing and
// overlap-add. The transforms leave 128 complex values (256 doubles) in one
// layout for both block lengths, so that channels can be mixed before the
// window runs once per output channel.
#pragma once

#include <cstdint>

namespace ac3 {

class Ac3Transform {
 public:
  // coefficients: 256 transform coefficients; mixed: 256 doubles out.
  static void Long(const double* coefficients, double* mixed);
  static void ShortPair(const double* coefficients, double* mixed);
  // Windows the mixed values, adds the 256 remembered samples (times 2) and
  // writes 256 output samples; remembers the second half for the next block.
  static void WindowOverlap(const double* mixed, double* memory, double* out);
  // The same, with the samples limited to [-1, 1) and written as 16-bit
  // values (ToPcm16 of each) in one pass.
  static void WindowOverlapPcm(const double* mixed, double* memory, int16_t* out);
};

}  // namespace ac3
