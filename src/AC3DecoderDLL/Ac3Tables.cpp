// The constant tables of AC-3 decoding (ATSC A/52) and the engine's own
// level tables.
#include "Ac3Tables.h"

#include "lowlevel/Crc.h"

#include <cmath>

namespace ac3 {

namespace {

// Nominal bit rates (kbit/s) of frame-size codes 0, 2, 4, ... 36.
const int kBitRates[19] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                           192, 224, 256, 320, 384, 448, 512, 576, 640};

}  // namespace

// A frame always carries 1536 samples, so its words are rate x 1000 x 1536 / sampling frequency /
// 16, which reduces to rate x 2 at 48 kHz and rate x 3 at 32 kHz. Codes outside the ranges give 0,
// so callers must treat 0 as a refusal, not a length.
int FrameWords(int fscod, int frmsizecod) {
  if (fscod < 0 || fscod > 2 || frmsizecod < 0 || frmsizecod > 37) return 0;
  // Codes come in pairs that share a bit rate; the low bit matters only at 44.1 kHz.
  const int rate = kBitRates[frmsizecod >> 1];
  switch (fscod) {
    case 0:
      return rate * 2;
    case 1:
      // The division leaves a fraction at 44.1 kHz, so the odd code of a pair is one word longer:
      // at 32 kbit/s code 0 gives 69 and code 1 gives 70. Multiplying first keeps the precision,
      // and the largest product, 640 x 1536000, still fits in 32 bits.
      return rate * 1536 * 1000 / 44100 / 16 + (frmsizecod & 1);
    default:
      return rate * 3;
  }
}

int SampleRate(int fscod) {
  static const int kRates[4] = {48000, 44100, 32000, 0};
  return fscod >= 0 && fscod < 4 ? kRates[fscod] : 0;
}

const int kSlowDecay[4] = {0x0f, 0x11, 0x13, 0x15};
const int kFastDecay[4] = {0x3f, 0x53, 0x67, 0x7b};
const int kSlowGain[4] = {0x540, 0x4d8, 0x478, 0x410};
const int kDbPerBit[4] = {0x000, 0x700, 0x900, 0xb00};
const int kFloor[8] = {0x2f0, 0x2b0, 0x270, 0x230, 0x1f0, 0x170, 0x0f0, -2048};
const int kFastGain[8] = {0x080, 0x100, 0x180, 0x200, 0x280, 0x300, 0x380, 0x400};

// Bands are 1 bin wide up to bin 27, then 3, 6, 12 and finally 24 bins wide.
const uint8_t kBandStart[51] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,   10,  11,  12,  13,  14,  15,  16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26,  27,  28,  31,  34,  37,  40,  43,
                                46, 49, 55, 61, 67, 73, 79, 85, 97, 109, 121, 133, 157, 181, 205, 229, 253};

// Inverts kBandStart. Bins 253 to 255 lie past the last band and keep the initial 0, so their
// entries name no real band.
const uint8_t* BinBand() {
  static const struct Table {
    uint8_t band[256] = {};
    Table() {
      for (int b = 0; b < 50; ++b) {
        for (int bin = kBandStart[b]; bin < kBandStart[b + 1]; ++bin) band[bin] = static_cast<uint8_t>(b);
      }
    }
  } table;
  return table.band;
}

// Indexed by sample-rate code, then band. The reserved code 3 has no row and must be refused
// before the lookup.
const int kHearingThreshold[3][50] = {
    {0x4d0, 0x4d0, 0x440, 0x400, 0x3e0, 0x3c0, 0x3b0, 0x3b0, 0x3a0, 0x3a0, 0x3a0, 0x3a0, 0x3a0,
     0x390, 0x390, 0x390, 0x380, 0x380, 0x370, 0x370, 0x360, 0x360, 0x350, 0x350, 0x340, 0x340,
     0x330, 0x320, 0x310, 0x300, 0x2f0, 0x2f0, 0x2f0, 0x2f0, 0x300, 0x310, 0x340, 0x390, 0x3e0,
     0x420, 0x460, 0x490, 0x4a0, 0x460, 0x440, 0x440, 0x520, 0x800, 0x840, 0x840},
    {0x4f0, 0x4f0, 0x460, 0x410, 0x3e0, 0x3d0, 0x3c0, 0x3b0, 0x3b0, 0x3a0, 0x3a0, 0x3a0, 0x3a0,
     0x3a0, 0x390, 0x390, 0x390, 0x380, 0x380, 0x380, 0x370, 0x370, 0x360, 0x360, 0x350, 0x350,
     0x340, 0x340, 0x320, 0x310, 0x300, 0x2f0, 0x2f0, 0x2f0, 0x2f0, 0x300, 0x320, 0x350, 0x390,
     0x3e0, 0x420, 0x450, 0x4a0, 0x490, 0x460, 0x440, 0x480, 0x630, 0x840, 0x840},
    {0x580, 0x580, 0x4b0, 0x450, 0x420, 0x3f0, 0x3e0, 0x3d0, 0x3c0, 0x3b0, 0x3b0, 0x3b0, 0x3a0,
     0x3a0, 0x3a0, 0x3a0, 0x3a0, 0x3a0, 0x3a0, 0x3a0, 0x390, 0x390, 0x390, 0x390, 0x380, 0x380,
     0x380, 0x370, 0x360, 0x350, 0x340, 0x330, 0x320, 0x310, 0x300, 0x2f0, 0x2f0, 0x2f0, 0x300,
     0x310, 0x330, 0x350, 0x3c0, 0x410, 0x470, 0x4a0, 0x460, 0x440, 0x450, 0x4e0}};

const uint8_t kBapOfAddress[64] = {0,  1,  1,  1,  1,  1,  2,  2,  3,  3,  3,  4,  4,  5,  5,  6,
                                   6,  6,  6,  7,  7,  7,  7,  8,  8,  8,  8,  9,  9,  9,  9,  10,
                                   10, 10, 10, 11, 11, 11, 11, 12, 12, 12, 12, 13, 13, 13, 13, 14,
                                   14, 14, 14, 14, 14, 14, 14, 15, 15, 15, 15, 15, 15, 15, 15, 15};

// The standard's table holds 64/3 x 10 log10(1 + 10^(-0.6 i / 64)), that is
// the level of the sum of two powers 6i/64 dB apart in 3/64 dB steps,
// rounded down.
const int* LogAddition() {
  // The index is the level difference and must stay within 0 to 255: equal levels (0) add 64, and
  // by 255 the addition has fallen to 0.
  static const struct Table {
    int value[256];
    Table() {
      for (int i = 0; i < 256; ++i)
        value[i] = static_cast<int>(
            std::floor(64.0 / 3.0 * 10.0 * std::log10(1.0 + std::pow(10.0, -6.0 * i / 640.0))));
    }
  } table;
  return table.value;
}

// Kaiser-Bessel derived window, alpha 5, for a 512-sample transform.
const double* Window() {
  static const struct Table {
    double value[256];
    Table() {
      auto bessel0 = [](double x) {
        double sum = 1.0;
        double term = 1.0;
        // Power series of the Bessel function I0; the largest argument is 5 pi, for which 60 terms
        // are ample.
        for (int k = 1; k < 60; ++k) {
          term *= (x / (2.0 * k)) * (x / (2.0 * k));
          sum += term;
        }
        return sum;
      };
      const double alpha = 5.0;
      double kernel[257];
      double total = 0.0;
      for (int j = 0; j <= 256; ++j) {
        const double r = 2.0 * j / 256.0 - 1.0;
        kernel[j] = bessel0(M_PI * alpha * std::sqrt(1.0 - r * r));
        total += kernel[j];
      }
      double running = 0.0;
      // The sum stops short of kernel[256]. As the kernel is symmetric, value[n] squared plus
      // value[255 - n] squared is 1, which overlap-add needs to restore the level.
      for (int n = 0; n < 256; ++n) {
        running += kernel[n];
        value[n] = std::sqrt(running / total);
      }
    }
  } table;
  return table.value;
}

const uint16_t* CrcTable() { return lowlevel::Crc16Table<0x8005>().data(); }

const double kCentreMix[4] = {0.707106781, 0.594603557, 0.5, 0.594603557};
const double kSurroundMix[4] = {0.707106781, 0.5, 0.0, 0.5};
const int kFullChannels[8] = {2, 1, 2, 3, 3, 4, 4, 5};
const int kFrontChannels[8] = {2, 1, 2, 3, 2, 3, 2, 3};
const int kSurroundChannels[8] = {0, 0, 0, 0, 1, 1, 2, 2};
// Shorter rows are filled with 0, which is also the identity of L, so read only the first
// kFullChannels[acmod] entries.
const int kChannelIds[8][5] = {{0, 2},    {1},          {0, 2},       {0, 1, 2},
                               {0, 2, 3}, {0, 1, 2, 3}, {0, 2, 3, 4}, {0, 1, 2, 3, 4}};

double DialogueGain(int dialnorm) {
  static const double kSixth[6] = {1.0,
                                   0.890898718140339,  // 2^(-1/6)
                                   0.793700525984100,
                                   0.707106781186548,
                                   0.629960524947437,
                                   0.561231024154687};
  if (dialnorm <= 0 || dialnorm > 31) return 1.0;
  // Each step below 31 lowers the gain by a sixth of a factor of two. For dialnorm 20, k is 11:
  // kSixth[5] halved once, about 0.281.
  const int k = 31 - dialnorm;
  return std::ldexp(kSixth[k % 6], -(k / 6));
}

}  // namespace ac3
