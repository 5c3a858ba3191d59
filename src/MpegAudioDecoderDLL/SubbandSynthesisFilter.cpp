// The synthesis filter bank: matrixing by the fast factorisation of the
// 32-point cosine transform, windowing of the 16 latest V vectors held in
// two buffers of 16 columns, truncation and clipping to 16-bit samples.
#include "SubbandSynthesisFilter.h"

#include <cmath>
#include <cstring>
#include <array>
#include <utility>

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
void FastCosineTransform(float* x) {
  if constexpr (N == 1) {
    (void)x;
  } else {
    float even[N / 2];
    float odd[N / 2];
    const float* factor = kTransform.values + CoefficientBase(N);
    for (int k = 0; k < N / 2; ++k) {
      even[k] = x[k] + x[N - 1 - k];
      odd[k] = (x[k] - x[N - 1 - k]) * factor[k];
    }
    FastCosineTransform<N / 2>(even);
    FastCosineTransform<N / 2>(odd);
    for (int m = 0; m < N / 2; ++m) {
      x[2 * m] = even[m];
      x[2 * m + 1] = m + 1 < N / 2 ? odd[m] + odd[m + 1] : odd[m];
    }
  }
}

// The window stored by output sample: entry 16 j + i holds D[j + 32 i].
struct WindowTable {
  float values[512];
  WindowTable() {
    for (int j = 0; j < 32; ++j) {
      for (int i = 0; i < 16; ++i) {
        values[16 * j + i] = static_cast<float>(SynthesisWindowValue(j + 32 * i));
      }
    }
  }
};
const WindowTable kWindow;

int16_t ToSample(float sum, float scale) { return SubbandSynthesisFilter::ScaleSample(sum, scale); }

}  // namespace

int16_t SubbandSynthesisFilter::ScaleSample(float sum, float scale) {
  const float scaled = sum * scale;
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  return static_cast<int16_t>(scaled);  // truncation toward zero
}

namespace {

// The windowing for one write position P: tap i reads column (P - i) mod 16,
// fixed at compile time.
template <int P, std::size_t... I>
float WindowSum(const float* row, const float* window, std::index_sequence<I...>) {
  float sum = 0.0f;
  ((sum += row[(P - static_cast<int>(I)) & 15] * window[I]), ...);
  return sum;
}

template <int P>
void WindowAt(const float (*rows)[16], float scale, int16_t* out) {
  for (int j = 0; j < 32; ++j) {
    out[j] = ToSample(WindowSum<P>(rows[j], kWindow.values + 16 * j, std::make_index_sequence<16>{}), scale);
  }
}

using WindowFunction = void (*)(const float (*)[16], float, int16_t*);

template <std::size_t... P>
constexpr auto MakeWindowFunctions(std::index_sequence<P...>) {
  return std::array<WindowFunction, 16>{&WindowAt<static_cast<int>(P)>...};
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

void SubbandSynthesisFilter::InputSample(float value, int subband) {
  if (subband >= 0 && subband < 32) mSamples[subband] = value;
}

void SubbandSynthesisFilter::Matrixing() {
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
  float(*current)[16] = mV[mCurrent];
  float(*other)[16] = mV[1 - mCurrent];
  for (int m = 0; m < 32; ++m) {
    current[m][mWritePosition] = v[m];
    other[m][mWritePosition] = v[32 + m];
  }
}

void SubbandSynthesisFilter::Windowing(PcmFrameBuffer& buffer) {
  static constexpr auto kFunctions = MakeWindowFunctions(std::make_index_sequence<16>{});
  int16_t out[32];
  kFunctions[mWritePosition](mV[mCurrent], mOutputScale, out);
  for (int j = 0; j < 32; ++j) buffer.Append(mChannel, out[j]);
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

void PcmFrameBuffer::Append(int channel, int16_t sample) {
  if (channel < 0 || channel >= mChannels) return;
  int& position = mPosition[channel];
  if (position >= 2304) return;  // a frame never holds more; never write past it
  mSamples[position] = sample;
  position += mChannels;
  mByteCount += 2;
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
