// The inverse transform of AC-3 audio blocks in its FFT form.
#include "Ac3Transform.h"

#include "lowlevel/VectorClones.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <utility>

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

// In-place radix-2 inverse FFT (positive exponent, no scaling) of size 64
// or 128 over separate real and imaginary parts. Each product is formed as
// (ac - bd, ad + bc), the rounding of a complex product of finite values.
[[gnu::always_inline]] inline void InverseFft(double* re, double* im, int size) {
  const Tables& t = T();
  const uint8_t* reverse = size == 128 ? t.reverse128 : t.reverse64;
  for (int i = 0; i < size; ++i) {
    const int r = reverse[i];
    if (r > i) {
      std::swap(re[i], re[r]);
      std::swap(im[i], im[r]);
    }
  }
  // The first two stages together, four values at a time, with the same
  // products and sums as the general loop below.
  const double w1r = t.rootRe[0], w1i = t.rootIm[0];  // stage 1's root
  const double w2r[2] = {t.rootRe[1], t.rootRe[2]};   // stage 2's roots
  const double w2i[2] = {t.rootIm[1], t.rootIm[2]};
  for (int start = 0; start < size; start += 4) {
    double r[4], i[4];
    for (int pair = 0; pair < 4; pair += 2) {
      const double br = re[start + pair + 1], bi = im[start + pair + 1];
      const double pr = br * w1r - bi * w1i;
      const double pi = br * w1i + bi * w1r;
      const double xr = re[start + pair], xi = im[start + pair];
      r[pair] = xr + pr;
      i[pair] = xi + pi;
      r[pair + 1] = xr - pr;
      i[pair + 1] = xi - pi;
    }
    for (int k = 0; k < 2; ++k) {
      const double pr = r[k + 2] * w2r[k] - i[k + 2] * w2i[k];
      const double pi = r[k + 2] * w2i[k] + i[k + 2] * w2r[k];
      re[start + k] = r[k] + pr;
      im[start + k] = i[k] + pi;
      re[start + k + 2] = r[k] - pr;
      im[start + k + 2] = i[k] - pi;
    }
  }
  // Then two stages at a time (lengths L and 2 L): each pass keeps four
  // values of a block of 2 L in registers between the stages, with the
  // same products and sums as the single stages. A last odd stage (128
  // points) runs alone.
  int length = 8;
  for (; 2 * length <= size; length <<= 2) {
    const int half = length >> 1;
    const double* wr = t.rootRe + half - 1;
    const double* wi = t.rootIm + half - 1;
    const double* vr = t.rootRe + length - 1;
    const double* vi = t.rootIm + length - 1;
    for (int start = 0; start < size; start += 2 * length) {
      double* r0 = re + start;
      double* i0 = im + start;
      double* r1 = r0 + half;
      double* i1 = i0 + half;
      double* r2 = r0 + length;
      double* i2 = i0 + length;
      double* r3 = r2 + half;
      double* i3 = i2 + half;
      for (int k = 0; k < half; ++k) {
        const double pr = r1[k] * wr[k] - i1[k] * wi[k];
        const double pi = r1[k] * wi[k] + i1[k] * wr[k];
        const double qr = r3[k] * wr[k] - i3[k] * wi[k];
        const double qi = r3[k] * wi[k] + i3[k] * wr[k];
        const double y0r = r0[k] + pr, y0i = i0[k] + pi;
        const double y1r = r0[k] - pr, y1i = i0[k] - pi;
        const double y2r = r2[k] + qr, y2i = i2[k] + qi;
        const double y3r = r2[k] - qr, y3i = i2[k] - qi;
        const double sr = y2r * vr[k] - y2i * vi[k];
        const double si = y2r * vi[k] + y2i * vr[k];
        const double ur = y3r * vr[k + half] - y3i * vi[k + half];
        const double ui = y3r * vi[k + half] + y3i * vr[k + half];
        r0[k] = y0r + sr;
        i0[k] = y0i + si;
        r2[k] = y0r - sr;
        i2[k] = y0i - si;
        r1[k] = y1r + ur;
        i1[k] = y1i + ui;
        r3[k] = y1r - ur;
        i3[k] = y1i - ui;
      }
    }
  }
  for (; length <= size; length <<= 1) {
    const int half = length >> 1;
    const double* wr = t.rootRe + half - 1;
    const double* wi = t.rootIm + half - 1;
    for (int start = 0; start < size; start += length) {
      double* ar = re + start;
      double* ai = im + start;
      double* br = ar + half;
      double* bi = ai + half;
      for (int k = 0; k < half; ++k) {
        const double pr = br[k] * wr[k] - bi[k] * wi[k];
        const double pi = br[k] * wi[k] + bi[k] * wr[k];
        const double xr = ar[k];
        const double xi = ai[k];
        ar[k] = xr + pr;
        ai[k] = xi + pi;
        br[k] = xr - pr;
        bi[k] = xi - pi;
      }
    }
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
    re[k] = a * t.cos1[k] - b * t.sin1[k];
    im[k] = b * t.cos1[k] + a * t.sin1[k];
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
    re1[k] = a1 * t.cos2[k] - b1 * t.sin2[k];
    im1[k] = b1 * t.cos2[k] + a1 * t.sin2[k];
    re2[k] = a2 * t.cos2[k] - b2 * t.sin2[k];
    im2[k] = b2 * t.cos2[k] + a2 * t.sin2[k];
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
