// Constant tables of MPEG-1 audio Layers I and II (ISO/IEC 11172-3),
// computed once from the standard's definitions.
#pragma once

#include <cstdint>

namespace mpa {

// A Layer II quantisation class (the standard's Table 3-B.4).
struct QuantClass {
  int steps = 0;
  int codeLength = 0;            // bits of one code, or of one grouped codeword
  const float* group = nullptr;  // 3 requantised samples per codeword, or none
  int groupEntries = 0;          // codewords the group table holds
  float factor = 0.0f;           // 2^(1 - code length) for classes without grouping
  float c = 0.0f;
  float d = 0.0f;
};

// Scale factor by index 0..63 (63 gives 0).
float ScaleFactor(int index);
// Layer I requantisation of allocation 1..14 (0 for others).
float Layer1Factor(int allocation);
float Layer1Offset(int allocation);
// Bits of a Layer II allocation for a subband at a per-channel rate index.
int Layer2AllocationBits(int channelRateIndex, int subband);
// The class of a Layer II allocation (1..15), or null when there is none.
const QuantClass* Layer2Class(int channelRateIndex, int subband, int allocation);

}  // namespace mpa
