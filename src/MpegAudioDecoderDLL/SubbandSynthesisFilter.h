// The synthesis subband filter of MPEG-1 audio for one channel (32 subband
// samples in, 32 PCM samples out) and the interleaved PCM buffer that
// collects one decoded frame of up to two channels.
#pragma once

#include <algorithm>
#include <cstdint>

class PcmFrameBuffer;

// The 512 window coefficients D[0..511] of the standard's synthesis window.
double SynthesisWindowValue(int index);

class SubbandSynthesisFilter {
 public:
  SubbandSynthesisFilter(int channel, float outputScale);

  // Stores the value as the sample of subband 0..31 (others are ignored).
  void InputSample(float value, int subband) {
    if (subband >= 0 && subband < 32) mSamples[subband] = value;
  }
  // Computes 32 output samples, appends them to the buffer for this
  // filter's channel and prepares the next calculation.
  void CalculatePcmSamples(PcmFrameBuffer& buffer);

  // The 16-bit sample of a window sum: scaled, truncated toward zero and
  // clipped to -32768..32767.
  static int16_t ScaleSample(float sum, float scale) {
    const float scaled = sum * scale;
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    return static_cast<int16_t>(scaled);  // truncation toward zero
  }

  int GetWritePosition() const { return mWritePosition; }
  int GetCurrentBuffer() const { return mCurrent; }
  // One stored V value: buffer 0 or 1, row 0..31, column 0..15.
  float GetV(int buffer, int row, int column) const { return mV[buffer][column][row]; }

 private:
  void Matrixing();
  void Windowing(PcmFrameBuffer& buffer);

  float mV[2][16][32];  // [buffer][column][row]: the 32 rows of a column side by side
  float mSamples[32];
  int mCurrent = 0;
  int mWritePosition = 15;
  int mChannel;
  float mOutputScale;
};

class PcmFrameBuffer {
 public:
  explicit PcmFrameBuffer(int channels);

  // Stores the sample at the channel's write position and moves on.
  void Append(int channel, int16_t sample) {
    if (channel < 0 || channel >= mChannels) return;
    int& position = mPosition[channel];
    if (position >= 2304) return;  // a frame never holds more; never write past it
    mSamples[position] = sample;
    position += mChannels;
    mByteCount += 2;
  }
  // Appends count samples as Append one by one would.
  void Append(int channel, const int16_t* samples, int count) {
    if (channel < 0 || channel >= mChannels) return;
    int& position = mPosition[channel];
    const int fit = std::min(count, (2304 - position + mChannels - 1) / mChannels);
    for (int k = 0; k < fit; ++k) mSamples[position + k * mChannels] = samples[k];
    if (fit > 0) {
      position += fit * mChannels;
      mByteCount += 2 * fit;
    }
  }
  // Copies the stored bytes out, empties the buffer and answers the count.
  int CopyOut(void* destination);
  // Keeps nothing; answers 0.
  int SaveLastBytes(int count) const;

  int GetByteCount() const { return mByteCount; }
  int GetChannels() const { return mChannels; }

 private:
  int16_t mSamples[2304];
  int mPosition[2] = {0, 1};
  int mChannels;
  int mByteCount = 0;
};
