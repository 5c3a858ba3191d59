// The tables of MPEG-1 audio Layers I and II, each computed from the
// standard's definition: scale factors 2^(1 - i/3); Layer I requantisation
// by sample length; the quantisation classes and their degrouping tables.
#include "MpaTables.h"

#include <cmath>

namespace mpa {
namespace {

// GetTables builds one object of this type, and the QuantClass entries point into the group arrays
// of that same object, so a copy would still refer to the arrays of the object it was copied from.
struct Tables {
  float scale[64];
  float layer1Factor[15];
  float layer1Offset[15];
  float group3[27 * 3];
  float group5[125 * 3];
  float group9[729 * 3];
  QuantClass classes[18];  // by steps: 3, 5, 7, 9, 15, 31, ... 65535

  // A codeword is a three-digit number in base steps, lowest digit first; digit v becomes (2v -
  // (steps - 1)) / steps. With 3 steps, code 5 splits into 2, 1, 0 and yields 2/3, 0, -2/3.
  static void FillGroup(float* table, int steps, int entries) {
    for (int code = 0; code < entries; ++code) {
      int rest = code;
      for (int k = 0; k < 3; ++k) {
        const int v = rest % steps;
        rest /= steps;
        table[3 * code + k] = static_cast<float>(2 * v - (steps - 1)) / static_cast<float>(steps);
      }
    }
  }

  Tables() {
    for (int i = 0; i < 63; ++i) scale[i] = static_cast<float>(2.0 * std::pow(2.0, -i / 3.0));
    scale[63] = 0.0f;
    layer1Factor[0] = layer1Offset[0] = 0.0f;
    for (int a = 1; a <= 14; ++a) {
      // Allocation a means samples of a + 1 bits. For a = 1 there are 3 levels, factor 2/3 and
      // offset -2/3, so the codes 0, 1, 2 become -2/3, 0, 2/3.
      const double levels = std::ldexp(1.0, a + 1) - 1.0;  // 2^nb - 1
      layer1Factor[a] = static_cast<float>(2.0 / levels);
      layer1Offset[a] = static_cast<float>((1.0 - levels) / levels);
    }
    FillGroup(group3, 3, 27);
    FillGroup(group5, 5, 125);
    FillGroup(group9, 9, 729);
    int at = 0;
    auto grouped = [&](int steps, int bits, const float* table, int entries) {
      QuantClass& q = classes[at++];
      q.steps = steps;
      q.codeLength = bits;
      q.group = table;
      q.groupEntries = entries;
      // C = 2^b / steps with b the bits of one degrouped sample; D = 1/2.
      const int sampleBits = steps == 3 ? 2 : steps == 5 ? 3 : 4;
      q.c = static_cast<float>(std::ldexp(1.0, sampleBits) / steps);
      q.d = 0.5f;
    };
    // A code is first mapped to code * factor - 1, then to (that + d) * c. With 3 bits the factor
    // and d are 1/4 and c is 8/7, so code 0 becomes -6/7 and code 6 becomes 6/7.
    auto plain = [&](int bits) {
      QuantClass& q = classes[at++];
      q.steps = (1 << bits) - 1;
      q.codeLength = bits;
      q.factor = static_cast<float>(std::ldexp(1.0, 1 - bits));
      q.c = static_cast<float>(std::ldexp(1.0, bits) / q.steps);
      q.d = static_cast<float>(std::ldexp(1.0, 1 - bits));
    };
    // The entry counts are steps cubed and do not fill the code length: 5 bits can also carry 27
    // to 31, which readers must check against groupEntries.
    grouped(3, 5, group3, 27);
    grouped(5, 7, group5, 125);
    plain(3);
    grouped(9, 10, group9, 729);
    for (int bits = 4; bits <= 16; ++bits) plain(bits);
  }

  const QuantClass* BySteps(int steps) const {
    for (const QuantClass& q : classes) {
      if (q.steps == steps) return &q;
    }
    return nullptr;
  }
};

// Built on the first call, so the tables are ready even when another file's static initialiser
// asks for them.
const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

// Class lists (steps by allocation 1..15) of the standard's allocation tables.
const int kLowRateSteps[15] = {3, 5, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767};
const int kSteps0to2[15] = {3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535};
const int kSteps3to10[15] = {3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535};
const int kSteps11to22[7] = {3, 5, 7, 9, 15, 31, 65535};
const int kSteps23up[3] = {3, 5, 65535};

}  // namespace

float ScaleFactor(int index) { return index >= 0 && index < 64 ? GetTables().scale[index] : 0.0f; }

float Layer1Factor(int allocation) {
  return allocation >= 1 && allocation <= 14 ? GetTables().layer1Factor[allocation] : 0.0f;
}

float Layer1Offset(int allocation) {
  return allocation >= 1 && allocation <= 14 ? GetTables().layer1Offset[allocation] : 0.0f;
}

// The width must suit the list Layer2Class picks: 4 bits reach 15 entries, 3 bits reach 7 and 2
// bits reach 3.
int Layer2AllocationBits(int channelRateIndex, int subband) {
  if (channelRateIndex == 1 || channelRateIndex == 2) return subband < 2 ? 4 : 3;
  if (subband <= 10) return 4;
  return subband <= 22 ? 3 : 2;
}

const QuantClass* Layer2Class(int channelRateIndex, int subband, int allocation) {
  if (allocation < 1) return nullptr;
  const int* list = nullptr;
  int length = 0;
  if (channelRateIndex == 1 || channelRateIndex == 2) {
    list = kLowRateSteps, length = 15;
  } else if (subband <= 2) {
    list = kSteps0to2, length = 15;
  } else if (subband <= 10) {
    list = kSteps3to10, length = 15;
  } else if (subband <= 22) {
    list = kSteps11to22, length = 7;
  } else {
    list = kSteps23up, length = 3;
  }
  // Allocation 0 is no entry, hence the shift by one: at rate index 1, subband 5, allocation 4
  // selects 15 steps.
  if (allocation > length) return nullptr;
  return GetTables().BySteps(list[allocation - 1]);
}

}  // namespace mpa
