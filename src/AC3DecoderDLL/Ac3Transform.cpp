// The inverse transform of AC-3 audio blocks in its FFT form.
#include "Ac3Transform.h"

#include "lowlevel/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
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

// A butterfly whose root is 1 = (1, 0): (x, y) becomes (x + y, x - y); y
// times that root is y itself, but for the sign of a zero, which no later
// sum or product turns into another sample value.
[[gnu::always_inline]] inline void ButterflyByOne(double& xr, double& xi, double& yr, double& yi) {
  const double ar = xr;
  const double ai = xi;
  xr = ar + yr;
  xi = ai + yi;
  yr = ar - yr;
  yi = ai - yi;
}

// One butterfly: (x, y) becomes (x + y w, x - y w), the product formed as
// (ac - bd, ad + bc), the rounding of a complex product of finite values.
[[gnu::always_inline]] inline void Butterfly(double& xr, double& xi, double& yr, double& yi, double wr,
                                             double wi) {
  double pr = yr * wr - yi * wi;
  double pi = yr * wi + yi * wr;
  ButterflyByOne(xr, xi, pr, pi);
  yr = pr;
  yi = pi;
}

// The first two stages (lengths 2 and 4) on values formed where they are
// used: input(k, re, im) gives the k-th pre-twiddled input, whose place is
// the bit reversal of k (bit reversal is its own inverse, so place p
// holds input reverse[p]). Every root is 1 but that of the second
// butterfly of the second stage.
template <typename Input>
[[gnu::always_inline]] inline void FirstTwoStages(const Input& input, const uint8_t* reverse, int size,
                                                  double* re, double* im) {
  const Tables& t = T();
  const double vr = t.rootRe[2];
  const double vi = t.rootIm[2];
  for (int start = 0; start < size; start += 4) {
    double ar, ai, br, bi, cr, ci, dr, di;
    input(reverse[start], ar, ai);
    input(reverse[start + 1], br, bi);
    input(reverse[start + 2], cr, ci);
    input(reverse[start + 3], dr, di);
    ButterflyByOne(ar, ai, br, bi);
    ButterflyByOne(cr, ci, dr, di);
    ButterflyByOne(ar, ai, cr, ci);
    Butterfly(br, bi, dr, di, vr, vi);
    re[start] = ar;
    im[start] = ai;
    re[start + 1] = br;
    im[start + 1] = bi;
    re[start + 2] = cr;
    im[start + 2] = ci;
    re[start + 3] = dr;
    im[start + 3] = di;
  }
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

// The rest of a radix-2 inverse FFT (positive exponent, no scaling) of
// size 64 or 128 over separate real and imaginary parts, after
// FirstTwoStages: stages two at a time, the last odd one (128 points)
// alone.
[[gnu::always_inline]] inline void LaterStages(double* re, double* im, int size) {
  TwoStages<4>(re, im, size);
  TwoStages<16>(re, im, size);
  if (size == 128) {
    const Tables& t = T();
    const double* wr = t.rootRe + 63;
    const double* wi = t.rootIm + 63;
    for (int k = 0; k < 64; ++k) Butterfly(re[k], im[k], re[64 + k], im[64 + k], wr[k], wi[k]);
  }
}

// The pre-twiddle of input k: (a + j b) times (cos + j sin).
[[gnu::always_inline]] inline void PreTwiddle(double a, double b, double cos, double sin, double& re,
                                              double& im) {
  re = a * cos - b * sin;
  im = b * cos + a * sin;
}

}  // namespace

QM_VECTOR_CLONES void Ac3Transform::Long(const double* x, double* mixed) {
  const Tables& t = T();
  double re[128];
  double im[128];
  const auto input = [&](int k, double& r, double& i) {
    PreTwiddle(x[255 - 2 * k], x[2 * k], t.cos1[k], t.sin1[k], r, i);
  };
  FirstTwoStages(input, t.reverse128, 128, re, im);
  LaterStages(re, im, 128);
  for (int n = 0; n < 128; ++n) {
    mixed[n] = re[n] * t.cos1[n] - im[n] * t.sin1[n];
    mixed[128 + n] = im[n] * t.cos1[n] + re[n] * t.sin1[n];
  }
}

QM_VECTOR_CLONES void Ac3Transform::ShortPair(const double* x, double* mixed) {
  const Tables& t = T();
  double re1[64], im1[64], re2[64], im2[64];
  const auto first = [&](int k, double& r, double& i) {
    PreTwiddle(x[2 * (127 - 2 * k)], x[2 * (2 * k)], t.cos2[k], t.sin2[k], r, i);
  };
  const auto second = [&](int k, double& r, double& i) {
    PreTwiddle(x[2 * (127 - 2 * k) + 1], x[2 * (2 * k) + 1], t.cos2[k], t.sin2[k], r, i);
  };
  FirstTwoStages(first, t.reverse64, 64, re1, im1);
  LaterStages(re1, im1, 64);
  FirstTwoStages(second, t.reverse64, 64, re2, im2);
  LaterStages(re2, im2, 64);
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

namespace {

using Doubles = double __attribute__((vector_size(32)));
using Lanes = int64_t __attribute__((vector_size(32)));

// The window with the signs of the samples folded in (a sign moved from a
// value to its factor leaves the product as it was): first[i] = v w1[i],
// second[i] = v w2[i].
struct SignedWindow {
  double w1[256];
  double w2[256];
  SignedWindow() {
    const double* w = Window();
    for (int i = 0; i < 256; ++i) {
      const bool odd = (i & 1) != 0;
      w1[i] = odd ? w[i] : -w[i];
      w2[i] = (i < 128) == odd ? w[255 - i] : -w[255 - i];
    }
  }
};

const SignedWindow& Signed() {
  static const SignedWindow table;
  return table;
}

// 128 windowed samples: out[2n] = f[n] w[2n] and out[2n + 1] =
// r[63 - n] w[2n + 1], four n at a time.
[[gnu::always_inline]] inline void WindowQuarter(const double* f, const double* r, const double* w,
                                                 double* out) {
  for (int n = 0; n < 64; n += 4) {
    Doubles forward, reversed, w0, w4;
    std::memcpy(&forward, f + n, sizeof forward);
    std::memcpy(&reversed, r + 60 - n, sizeof reversed);
    std::memcpy(&w0, w + 2 * n, sizeof w0);
    std::memcpy(&w4, w + 2 * n + 4, sizeof w4);
    reversed = __builtin_shufflevector(reversed, reversed, 3, 2, 1, 0);
    const Doubles low = __builtin_shufflevector(forward, reversed, 0, 4, 1, 5) * w0;
    const Doubles high = __builtin_shufflevector(forward, reversed, 2, 6, 3, 7) * w4;
    std::memcpy(out + 2 * n, &low, sizeof low);
    std::memcpy(out + 2 * n + 4, &high, sizeof high);
  }
}

// Half of a block's 512 windowed samples (mixed: the transform's real
// parts, then its imaginary parts): the first half from the imaginary
// parts' second half and the real parts' first, the second half from the
// other two quarters.
[[gnu::always_inline]] inline void WindowedHalf(const double* mixed, bool second, double* out) {
  const double* yr = mixed;
  const double* yi = mixed + 128;
  const double* p = second ? yr + 64 : yi + 64;
  const double* q = second ? yi : yr;
  const double* w = second ? Signed().w2 : Signed().w1;
  WindowQuarter(p, q, w, out);
  WindowQuarter(q, p, w + 128, out + 128);
}

}  // namespace

QM_VECTOR_CLONES void Ac3Transform::WindowOverlap(const double* mixed, double* memory, double* out) {
  double first[256];
  WindowedHalf(mixed, false, first);
  for (int n = 0; n < 256; ++n) out[n] = 2.0 * (first[n] + memory[n]);
  WindowedHalf(mixed, true, memory);
}

// ToPcm16 of min(max(2 (x + m), -1), 0.999999999) is the same as
// floor(min(max((x + m) 65536 + 0.5, -32768), 32767)): doubling and
// scaling by 32768 are exact, and every value the limits change lies
// beyond 32767 or below -32767 either way. Four samples at a time.
QM_VECTOR_CLONES void Ac3Transform::WindowOverlapPcm(const double* mixed, double* memory, int16_t* out) {
  using Shorts = int16_t __attribute__((vector_size(32)));
  constexpr double kRoundingShift = 6755399441055744.0;  // 1.5 2^52
  double first[256];
  WindowedHalf(mixed, false, first);
  for (int n = 0; n < 256; n += 4) {
    Doubles x, m;
    std::memcpy(&x, first + n, sizeof x);
    std::memcpy(&m, memory + n, sizeof m);
    Doubles y = (x + m) * 65536.0 + 0.5;
    y = y < -32768.0 ? Doubles{} - 32768.0 : y;
    y = y > 32767.0 ? Doubles{} + 32767.0 : y;
    // y + 1.5 2^52 rounds y to a whole number r in its low bits (exactly:
    // at that size the doubles are the whole numbers); r less 1 where r
    // lies above y is the floor.
    const Doubles rounded = y + kRoundingShift;
    Lanes bits;
    std::memcpy(&bits, &rounded, sizeof bits);
    bits += rounded - kRoundingShift > y;
    // The low 16 bits of each lane, in the first four places.
    Shorts shorts;
    std::memcpy(&shorts, &bits, sizeof shorts);
    shorts = __builtin_shufflevector(shorts, shorts, 0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12, 0, 4, 8, 12);
    std::memcpy(out + n, &shorts, 4 * sizeof(int16_t));
  }
  WindowedHalf(mixed, true, memory);
}

}  // namespace ac3
