// The synthesis filter bank: matrixing by the fast factorisation of the
// 32-point cosine transform, windowing of the 16 latest V vectors held in
// two buffers of 16 columns, truncation and clipping to 16-bit samples.
#include "SubbandSynthesisFilter.h"

#include "lowlevel/VectorClones.h"

#include <cmath>
#include <cstring>

namespace {

#include "SynthesisWindow.inc"

// The 31 factors 1 / (2 cos(k pi / N)) of the fast transform, in the order
// N = 64 (k = 1, 3, .. 31), 32, 16, 8, 4.
struct TransformCoefficients {
  float values[31];
  TransformCoefficients() {
    int at = 0;
    for (int n = 64; n >= 4; n /= 2) {
      for (int k = 1; k < n / 2; k += 2) {
        values[at++] = static_cast<float>(1.0 / (2.0 * std::cos(k * M_PI / n)));
      }
    }
  }
};
const TransformCoefficients kTransform;

// The first coefficient of the transform of size n within kTransform.
constexpr int CoefficientBase(int n) { return n == 32 ? 0 : n == 16 ? 16 : n == 8 ? 24 : n == 4 ? 28 : 30; }

// Lee's factorisation of the n-point cosine transform
// X[m] = sum x[k] cos(m (2k + 1) pi / 2n), computed in place.
template <int N>
[[gnu::always_inline]] inline void FastCosineTransform(float* x) {
  if constexpr (N == 1) {
    (void)x;
  } else {
    float even[N / 2];
    float odd[N / 2];
    const float* factor = kTransform.values + CoefficientBase(N);
    // Unrolled whole, so that the compiler can pair the lanes of each step.
#pragma GCC unroll 16
    for (int k = 0; k < N / 2; ++k) {
      even[k] = x[k] + x[N - 1 - k];
      odd[k] = (x[k] - x[N - 1 - k]) * factor[k];
    }
    FastCosineTransform<N / 2>(even);
    FastCosineTransform<N / 2>(odd);
#pragma GCC unroll 16
    for (int m = 0; m < N / 2; ++m) {
      x[2 * m] = even[m];
      x[2 * m + 1] = m + 1 < N / 2 ? odd[m] + odd[m + 1] : odd[m];
    }
  }
}

// The window stored by tap: entry 32 i + j holds D[j + 32 i], the factor of
// tap i of output sample j.
struct WindowTable {
  float values[512];
  WindowTable() {
    for (int i = 0; i < 16; ++i) {
      for (int j = 0; j < 32; ++j) values[32 * i + j] = static_cast<float>(SynthesisWindowValue(j + 32 * i));
    }
  }
};
const WindowTable kWindow;

// The windowing for write position p: output sample j sums, tap i = 0 to
// 15 in turn, column (p - i) mod 16 of row j times D[j + 32 i]. The 32
// sums run side by side, each in its own order, and become 16-bit samples.
QM_VECTOR_CLONES void WindowSamples(const float (*columns)[32], int p, float scale, int16_t* out) {
  float sums[32];
  for (int j = 0; j < 32; ++j) sums[j] = 0.0f;
  for (int i = 0; i < 16; ++i) {
    const float* column = columns[(p - i) & 15];
    const float* window = kWindow.values + 32 * i;
    for (int j = 0; j < 32; ++j) sums[j] += column[j] * window[j];
  }
  for (int j = 0; j < 32; ++j) out[j] = SubbandSynthesisFilter::ScaleSample(sums[j], scale);
}

}  // namespace

double SynthesisWindowValue(int index) {
  if (index < 0 || index > 511) return 0.0;
  if (index <= 256) return kWindowFirstHalf[index];
  const int mirror = 512 - index;
  return mirror % 64 == 0 ? kWindowFirstHalf[mirror] : -kWindowFirstHalf[mirror];
}

SubbandSynthesisFilter::SubbandSynthesisFilter(int channel, float outputScale)
    : mChannel(channel), mOutputScale(outputScale) {
  std::memset(mV, 0, sizeof mV);
  std::memset(mSamples, 0, sizeof mSamples);
}

QM_VECTOR_CLONES void SubbandSynthesisFilter::Matrixing() {
  float x[32];
  std::memcpy(x, mSamples, sizeof x);
  FastCosineTransform<32>(x);
  // V[i] = X[16 + i] for i = 0..15, V[16] = 0, V[32 - i] = -V[i],
  // V[48 + i] = V[48 - i] = -X[i].
  float v[64];
  for (int i = 0; i < 16; ++i) v[i] = x[16 + i];
  v[16] = 0.0f;
  for (int i = 1; i <= 16; ++i) v[16 + i] = -v[16 - i];
  for (int i = 0; i < 16; ++i) v[48 - i] = -x[i];
  for (int i = 1; i < 16; ++i) v[48 + i] = v[48 - i];
  std::memcpy(mV[mCurrent][mWritePosition], v, 32 * sizeof(float));
  std::memcpy(mV[1 - mCurrent][mWritePosition], v + 32, 32 * sizeof(float));
}

void SubbandSynthesisFilter::Windowing(PcmFrameBuffer& buffer) {
  int16_t out[32];
  WindowSamples(mV[mCurrent], mWritePosition, mOutputScale, out);
  buffer.Append(mChannel, out, 32);
}

void SubbandSynthesisFilter::CalculatePcmSamples(PcmFrameBuffer& buffer) {
  Matrixing();
  Windowing(buffer);
  mWritePosition = (mWritePosition + 1) & 15;
  mCurrent = 1 - mCurrent;
  std::memset(mSamples, 0, sizeof mSamples);
}

PcmFrameBuffer::PcmFrameBuffer(int channels) : mChannels(channels == 1 ? 1 : 2) {
  std::memset(mSamples, 0, sizeof mSamples);
}

int PcmFrameBuffer::CopyOut(void* destination) {
  const int count = mByteCount;
  if (count > 0) std::memcpy(destination, mSamples, static_cast<std::size_t>(count));
  mPosition[0] = 0;
  mPosition[1] = 1;
  mByteCount = 0;
  return count;
}

int PcmFrameBuffer::SaveLastBytes(int) const { return 0; }
