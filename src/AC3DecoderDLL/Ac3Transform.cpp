// The inverse transform of AC-3 audio blocks in its FFT form.
#include "Ac3Transform.h"

#include "lowlevel/VectorClones.h"

#include <cmath>
#include <complex>
#include <cstdint>

#include "Ac3Tables.h"

namespace ac3 {

namespace {

struct Tables {
  double cos1[128], sin1[128];  // long-block twiddles
  double cos2[64], sin2[64];    // short-block twiddles
  // The roots e^(j 2 pi k / 128) each butterfly stage uses, stage by stage:
  // the stage of length L at offset L / 2 - 1, its L / 2 roots in order.
  double rootRe[127], rootIm[127];
  uint8_t reverse128[128];
  uint8_t reverse64[64];
  Tables() {
    const double n = 512.0;
    for (int k = 0; k < 128; ++k) {
      cos1[k] = -std::cos(2.0 * M_PI * (8 * k + 1) / (8.0 * n));
      sin1[k] = -std::sin(2.0 * M_PI * (8 * k + 1) / (8.0 * n));
    }
    std::complex<double> root128[64];
    for (int k = 0; k < 64; ++k) {
      cos2[k] = -std::cos(2.0 * M_PI * (8 * k + 1) / (4.0 * n));
      sin2[k] = -std::sin(2.0 * M_PI * (8 * k + 1) / (4.0 * n));
      root128[k] = std::polar(1.0, 2.0 * M_PI * k / 128.0);
    }
    for (int length = 2; length <= 128; length <<= 1) {
      for (int k = 0; k < length / 2; ++k) {
        rootRe[length / 2 - 1 + k] = root128[k * (128 / length)].real();
        rootIm[length / 2 - 1 + k] = root128[k * (128 / length)].imag();
      }
    }
    for (int i = 0; i < 128; ++i) {
      int r = 0;
      for (int b = 0; b < 7; ++b) r |= ((i >> b) & 1) << (6 - b);
      reverse128[i] = static_cast<uint8_t>(r);
    }
    for (int i = 0; i < 64; ++i) {
      int r = 0;
      for (int b = 0; b < 6; ++b) r |= ((i >> b) & 1) << (5 - b);
      reverse64[i] = static_cast<uint8_t>(r);
    }
  }
};

const Tables& T() {
  static const Tables tables;
  return tables;
}

// One butterfly: (x, y) becomes (x + y w, x - y w), the product formed as
// (ac - bd, ad + bc), the rounding of a complex product of finite values.
[[gnu::always_inline]] inline void Butterfly(double& xr, double& xi, double& yr, double& yi, double wr,
                                             double wi) {
  const double pr = yr * wr - yi * wi;
  const double pi = yr * wi + yi * wr;
  const double ar = xr;
  const double ai = xi;
  xr = ar + pr;
  xi = ai + pi;
  yr = ar - pr;
  yi = ai - pi;
}

// Two stages of lengths L = 2 kHalf and 2 L in one pass: four values of a
// block of 2 L stay in registers between the stages, with the same
// products and sums as one stage after the other.
template <int kHalf>
[[gnu::always_inline]] inline void TwoStages(double* re, double* im, int size) {
  const Tables& t = T();
  constexpr int kLength = 2 * kHalf;
  const double* wr = t.rootRe + kHalf - 1;
  const double* wi = t.rootIm + kHalf - 1;
  const double* vr = t.rootRe + kLength - 1;
  const double* vi = t.rootIm + kLength - 1;
  for (int start = 0; start < size; start += 2 * kLength) {
    double* r0 = re + start;
    double* i0 = im + start;
    double* r1 = r0 + kHalf;
    double* i1 = i0 + kHalf;
    double* r2 = r0 + kLength;
    double* i2 = i0 + kLength;
    double* r3 = r2 + kHalf;
    double* i3 = i2 + kHalf;
    for (int k = 0; k < kHalf; ++k) {
      double ar = r0[k], ai = i0[k], br = r1[k], bi = i1[k];
      double cr = r2[k], ci = i2[k], dr = r3[k], di = i3[k];
      Butterfly(ar, ai, br, bi, wr[k], wi[k]);
      Butterfly(cr, ci, dr, di, wr[k], wi[k]);
      Butterfly(ar, ai, cr, ci, vr[k], vi[k]);
      Butterfly(br, bi, dr, di, vr[k + kHalf], vi[k + kHalf]);
      r0[k] = ar;
      i0[k] = ai;
      r1[k] = br;
      i1[k] = bi;
      r2[k] = cr;
      i2[k] = ci;
      r3[k] = dr;
      i3[k] = di;
    }
  }
}

// In-place radix-2 inverse FFT (positive exponent, no scaling) of size 64
// or 128 over separate real and imaginary parts whose inputs the caller
// stored in bit-reversed order: stages two at a time, the last odd one
// (128 points) alone.
[[gnu::always_inline]] inline void InverseFft(double* re, double* im, int size) {
  TwoStages<1>(re, im, size);
  TwoStages<4>(re, im, size);
  TwoStages<16>(re, im, size);
  if (size == 128) {
    const Tables& t = T();
    const double* wr = t.rootRe + 63;
    const double* wi = t.rootIm + 63;
    for (int k = 0; k < 64; ++k) Butterfly(re[k], im[k], re[64 + k], im[64 + k], wr[k], wi[k]);
  }
}

}  // namespace

QM_VECTOR_CLONES void Ac3Transform::Long(const double* x, double* mixed) {
  const Tables& t = T();
  double re[128];
  double im[128];
  for (int k = 0; k < 128; ++k) {
    const double a = x[255 - 2 * k];
    const double b = x[2 * k];
    const int i = t.reverse128[k];
    re[i] = a * t.cos1[k] - b * t.sin1[k];
    im[i] = b * t.cos1[k] + a * t.sin1[k];
  }
  InverseFft(re, im, 128);
  for (int n = 0; n < 128; ++n) {
    mixed[n] = re[n] * t.cos1[n] - im[n] * t.sin1[n];
    mixed[128 + n] = im[n] * t.cos1[n] + re[n] * t.sin1[n];
  }
}

QM_VECTOR_CLONES void Ac3Transform::ShortPair(const double* x, double* mixed) {
  const Tables& t = T();
  double re1[64], im1[64], re2[64], im2[64];
  for (int k = 0; k < 64; ++k) {
    const double a1 = x[2 * (127 - 2 * k)];
    const double b1 = x[2 * (2 * k)];
    const double a2 = x[2 * (127 - 2 * k) + 1];
    const double b2 = x[2 * (2 * k) + 1];
    const int i = t.reverse64[k];
    re1[i] = a1 * t.cos2[k] - b1 * t.sin2[k];
    im1[i] = b1 * t.cos2[k] + a1 * t.sin2[k];
    re2[i] = a2 * t.cos2[k] - b2 * t.sin2[k];
    im2[i] = b2 * t.cos2[k] + a2 * t.sin2[k];
  }
  InverseFft(re1, im1, 64);
  InverseFft(re2, im2, 64);
  // Layout shared with the long block: real parts in mixed[0..127],
  // imaginary parts in mixed[128..255]; the first half of the real parts and
  // the second half of the imaginary parts come from the first transform.
  for (int n = 0; n < 64; ++n) {
    mixed[n] = re1[n] * t.cos2[n] - im1[n] * t.sin2[n];
    mixed[128 + 64 + n] = im1[n] * t.cos2[n] + re1[n] * t.sin2[n];
    mixed[64 + n] = re2[n] * t.cos2[n] - im2[n] * t.sin2[n];
    mixed[128 + n] = im2[n] * t.cos2[n] + re2[n] * t.sin2[n];
  }
}

QM_VECTOR_CLONES void Ac3Transform::WindowOverlap(const double* mixed, double* memory, double* out) {
  const double* w = Window();
  const double* yr = mixed;
  const double* yi = mixed + 128;
  double x[512];
  for (int n = 0; n < 64; ++n) {
    x[2 * n] = -yi[64 + n] * w[2 * n];
    x[2 * n + 1] = yr[63 - n] * w[2 * n + 1];
    x[128 + 2 * n] = -yr[n] * w[128 + 2 * n];
    x[128 + 2 * n + 1] = yi[127 - n] * w[128 + 2 * n + 1];
    x[256 + 2 * n] = -yr[64 + n] * w[255 - 2 * n];
    x[256 + 2 * n + 1] = yi[63 - n] * w[254 - 2 * n];
    x[384 + 2 * n] = yi[n] * w[127 - 2 * n];
    x[384 + 2 * n + 1] = -yr[127 - n] * w[126 - 2 * n];
  }
  for (int n = 0; n < 256; ++n) {
    out[n] = 2.0 * (x[n] + memory[n]);
    memory[n] = x[256 + n];
  }
}

}  // namespace ac3
