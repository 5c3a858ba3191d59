// The constant tables of AC-3 decoding (ATSC A/52): frame sizes, the
// parametric bit allocation, mantissa quantiser levels, the transform
// window and the CRC table, with the engine's own level tables. Tables that
// the standard derives from a formula are computed once, on first use.
#pragma once

#include <cstdint>

namespace ac3 {

// Words (16 bits) of a sync frame by sample-rate code (0 48 kHz, 1 44.1 kHz,
// 2 32 kHz) and frame-size code (0 to 37).
int FrameWords(int fscod, int frmsizecod);
// Sampling frequency in Hz by sample-rate code (0 for the reserved 3).
int SampleRate(int fscod);

extern const int kSlowDecay[4];
extern const int kFastDecay[4];
extern const int kSlowGain[4];
extern const int kDbPerBit[4];
extern const int kFloor[8];
extern const int kFastGain[8];
extern const uint8_t kBandStart[51];  // first bin of each of the 50 bands, then 253
const uint8_t* BinBand();             // band of each of the 256 bins
extern const int kHearingThreshold[3][50];
extern const uint8_t kBapOfAddress[64];
// Log-addition table (256 entries).
const int* LogAddition();

// Mantissa bits of bap 6 to 15 (index by bap; bap 0 to 5 give 0).
constexpr int kMantissaBits[16] = {0, 0, 0, 0, 0, 0, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16};

// Transform window: 256 values of the Kaiser-Bessel derived window.
const double* Window();
// CRC table of the generator x^16 + x^15 + x^2 + 1.
const uint16_t* CrcTable();

// Engine level tables.
extern const double kCentreMix[4];
extern const double kSurroundMix[4];
extern const int kFullChannels[8];  // coded full-bandwidth channels by acmod
extern const int kFrontChannels[8];
extern const int kSurroundChannels[8];
// Channel identities (0 L, 1 C, 2 R, 3 Ls/S, 4 Rs, 5 LFE) of acmod's
// coded channels, in coded order.
extern const int kChannelIds[8][5];
// Dialogue normalisation gain of dialnorm 0 to 31 (0 is taken as 31).
double DialogueGain(int dialnorm);

constexpr double kMinusThreeDb = 0.707106781;

}  // namespace ac3
