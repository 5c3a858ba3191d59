// The synthesis filter bank: V buffer columns, scaling and clipping, the
// reach of one subband sample, the matrixing against the standard's direct
// formula, the window's symmetry, and the interleaving output buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "SubbandSynthesisFilter.h"

namespace {

// The tests drive the filter and the output buffer directly and compare the results with numbers
// worked out by hand or by formula. InputSample sets subband values, then this helper runs one
// calculation and drains the buffer, so each call returns only that calculation's samples. The
// filter keeps its V history between calls, which is why each test builds a fresh one and the
// order of calls matters.
std::vector<int16_t> Calculate(SubbandSynthesisFilter& filter, PcmFrameBuffer& buffer) {
  filter.CalculatePcmSamples(buffer);
  // The size is taken before CopyOut, which empties the buffer; 64 bytes make 32 samples.
  std::vector<int16_t> out(static_cast<size_t>(buffer.GetByteCount() / 2));
  buffer.CopyOut(out.data());
  return out;
}

TEST(SynthesisFilter, SilenceGivesZeros) {
  SubbandSynthesisFilter filter(0, 32768.0f);
  PcmFrameBuffer buffer(1);
  const std::vector<int16_t> out = Calculate(filter, buffer);
  ASSERT_EQ(out.size(), 32u);
  for (int16_t s : out) EXPECT_EQ(s, 0);
}

TEST(SynthesisFilter, FirstCalculationWritesColumn15ThenColumn0WithBuffersSwapped) {
  SubbandSynthesisFilter filter(0, 32768.0f);
  PcmFrameBuffer buffer(1);
  EXPECT_EQ(filter.GetWritePosition(), 15);
  EXPECT_EQ(filter.GetCurrentBuffer(), 0);
  filter.InputSample(0.5f, 3);
  Calculate(filter, buffer);
  // V[0] of subband 3 alone: cos(16 * 7 * pi / 64) * 0.5.
  EXPECT_NEAR(filter.GetV(0, 0, 15), std::cos(16.0 * 7 * M_PI / 64) * 0.5, 1e-6);
  // Entry 32 of V starts the second buffer, hence the factor 16 + 32 = 48. For subband 3 the two
  // cosines are 0.7071 and -0.7071, so the entries are 0.3536 and -0.3536.
  EXPECT_NEAR(filter.GetV(1, 0, 15), std::cos(48.0 * 7 * M_PI / 64) * 0.5, 1e-6);
  EXPECT_EQ(filter.GetWritePosition(), 0);
  EXPECT_EQ(filter.GetCurrentBuffer(), 1);
  filter.InputSample(0.25f, 3);
  Calculate(filter, buffer);
  // The buffers have swapped roles, so V[0] is now in buffer 1 and V[32] in buffer 0, while the
  // position has wrapped from 15 to 0.
  EXPECT_NEAR(filter.GetV(1, 0, 0), std::cos(16.0 * 7 * M_PI / 64) * 0.25, 1e-6);
  EXPECT_NEAR(filter.GetV(0, 0, 0), std::cos(48.0 * 7 * M_PI / 64) * 0.25, 1e-6);
  EXPECT_EQ(filter.GetWritePosition(), 1);
  EXPECT_EQ(filter.GetCurrentBuffer(), 0);
}

TEST(SynthesisFilter, MatrixingAgreesWithTheDirectFormula) {
  SubbandSynthesisFilter filter(0, 32768.0f);
  PcmFrameBuffer buffer(1);
  float s[32];
  for (int k = 0; k < 32; ++k) {
    s[k] = static_cast<float>(std::sin(k * 1.7 + 0.3) * 0.9);
    filter.InputSample(s[k], k);
  }
  Calculate(filter, buffer);
  for (int i = 0; i < 64; ++i) {
    double v = 0.0;
    for (int k = 0; k < 32; ++k) v += std::cos((16 + i) * (2 * k + 1) * M_PI / 64) * s[k];
    // The first calculation puts V[0..31] in buffer 0 and V[32..63] in buffer 1, so V[40] is read
    // as entry 8 of buffer 1.
    const float got = i < 32 ? filter.GetV(0, i, 15) : filter.GetV(1, i - 32, 15);
    EXPECT_NEAR(got, v, 2e-5) << "V[" << i << "]";
  }
}

TEST(SynthesisFilter, ScalingTruncatesAndClips) {
  struct Case {
    float sum;
    int16_t expected;
  };
  // 1.0 scales to 32768 and is clipped, while -32768 just fits. -0.7 gives -22937.6 and must
  // become -22937, so rounding would fail; -0.655 must become 0, so rounding down would fail too.
  const Case cases[] = {{1.0f, 32767},  {-1.0f, -32768}, {0.99999f, 32767},
                        {-0.00002f, 0}, {0.5f, 16384},   {-0.7f, -22937}};
  for (const Case& c : cases) {
    EXPECT_EQ(SubbandSynthesisFilter::ScaleSample(c.sum, 32768.0f), c.expected) << c.sum;
  }
}

TEST(SynthesisFilter, OneSampleReachesSixteenCalculationsAndNoMore) {
  for (int subband : {0, 5, 31}) {
    SubbandSynthesisFilter filter(0, 32768.0f);
    PcmFrameBuffer buffer(1);
    filter.InputSample(1.0f, subband);
    std::vector<int> nonZero;
    // The sample goes in once, so later calculations must run on silence. Forty calls go round the
    // 16 columns more than twice, which would expose a value left behind.
    for (int calc = 0; calc < 40; ++calc) {
      const std::vector<int16_t> out = Calculate(filter, buffer);
      bool any = false;
      for (int16_t s : out) any = any || s != 0;
      if (any) nonZero.push_back(calc);
    }
    ASSERT_FALSE(nonZero.empty());
    EXPECT_LE(nonZero.back(), 15) << "subband " << subband;
    // Fewer than 16 are accepted because output smaller than one 16-bit step truncates to zero.
    EXPECT_GE(nonZero.size(), 12u) << "subband " << subband;
  }
}

TEST(SynthesisFilter, WindowIsTheStandardsSymmetricWindow) {
  EXPECT_EQ(SynthesisWindowValue(0), 0.0);
  EXPECT_DOUBLE_EQ(SynthesisWindowValue(256), 1.144989014);
  for (int i = 1; i < 256; ++i) {
    // The sign flips except at multiples of 64: entry 447 is minus entry 65, but entry 448 equals
    // entry 64.
    const double expected = i % 64 == 0 ? SynthesisWindowValue(i) : -SynthesisWindowValue(i);
    EXPECT_DOUBLE_EQ(SynthesisWindowValue(512 - i), expected) << i;
    // Every coefficient is a whole number of 2^-16 steps.
    const double steps = SynthesisWindowValue(i) * 65536.0;
    // The decimals are rounded, so the steps are only nearly whole: 1.144989014 gives about
    // 75038.00002.
    EXPECT_NEAR(steps, std::round(steps), 0.002) << i;
  }
}

TEST(PcmFrameBuffer, InterleavesTwoChannelsAndEmptiesOnCopy) {
  PcmFrameBuffer buffer(2);
  for (int i = 0; i < 1152; ++i) {
    buffer.Append(0, static_cast<int16_t>(i));
    buffer.Append(1, static_cast<int16_t>(-i));
  }
  // 1152 samples for 2 channels at 2 bytes each.
  EXPECT_EQ(buffer.GetByteCount(), 4608);
  std::vector<int16_t> out(2304);
  EXPECT_EQ(buffer.CopyOut(out.data()), 4608);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[3], -1);
  EXPECT_EQ(buffer.CopyOut(out.data()), 0);
  // Nothing lands beyond one frame, however much is appended.
  for (int i = 0; i < 3000; ++i) buffer.Append(0, 1);
  // Only channel 0 was filled, so the count is 1152 * 2 bytes, not a full stereo frame.
  EXPECT_EQ(buffer.GetByteCount(), 2304);
  PcmFrameBuffer mono(1);
  for (int i = 0; i < 1152; ++i) mono.Append(0, static_cast<int16_t>(i));
  EXPECT_EQ(mono.CopyOut(out.data()), 2304);
  EXPECT_EQ(out[1151], 1151);
  EXPECT_EQ(mono.SaveLastBytes(100), 0);
}

}  // namespace
