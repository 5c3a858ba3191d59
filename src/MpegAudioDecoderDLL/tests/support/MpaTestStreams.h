// Helpers of the Audivex tests: a bit writer, header words, and a generator
// of valid MPEG-1 audio frames of Layer I and Layer II with random bit
// allocations, scale factors and samples (no Debian encoder writes Layer I),
// plus generated inputs and the encoders that make fixtures at test time.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "MpaFrameHeader.h"
#include "MpaTables.h"

namespace mpatest {

// Builds MPEG audio frames bit by bit for use as decoder input. FrameFields becomes a header word,
// MpaFrameHeader reads that word back to give the frame size and subband limits, and BitWriter
// packs the fields behind it. A frame is filled with zeros or cut to the size its header gives, so
// frames can be joined into a stream without gaps.
class BitWriter {
 public:
  // Writes the low bits of value, highest first, and starts a new byte whenever mBit is 0. Put(5,
  // 3) on an empty writer leaves the byte 0xA0 and mBit at 3.
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (mBit == 0) mBytes.push_back(0);
      if ((value >> i) & 1u) mBytes.back() |= static_cast<char>(0x80 >> mBit);
      mBit = (mBit + 1) & 7;
    }
  }
  std::string& Bytes() { return mBytes; }

 private:
  std::string mBytes;
  // Next free bit in the last byte, counted from the top; 0 means a new byte is needed.
  int mBit = 0;
};

struct FrameFields {
  int layer = 2;  // 1 or 2
  int bitRateIndex = 10;
  int frequencyIndex = 1;  // 0 44.1, 1 48, 2 32 kHz
  int mode = 0;
  int modeExtension = 0;
  int padding = 0;
  bool crc = false;
  int id = 1;
};

// The layer is stored as 4 minus its number and the protection bit is 0 when a CRC follows. The
// defaults give 0xFFFDA400. Apart from id the fields are not masked, so a value too large spills
// into its neighbour.
inline uint32_t HeaderWord(const FrameFields& f) {
  return (0xFFFu << 20) | (uint32_t(f.id & 1) << 19) | (uint32_t(4 - f.layer) << 17) |
         (uint32_t(f.crc ? 0 : 1) << 16) | (uint32_t(f.bitRateIndex) << 12) |
         (uint32_t(f.frequencyIndex) << 10) | (uint32_t(f.padding) << 9) | (uint32_t(f.mode) << 6) |
         (uint32_t(f.modeExtension) << 4);
}

inline MpaFrameHeader HeaderOf(const FrameFields& f) {
  MpaFrameHeader header;
  header.SetHeaderWord(HeaderWord(f));
  return header;
}

// One frame of silence (every allocation 0) with the fields.
inline std::string SilentFrame(const FrameFields& f) {
  BitWriter w;
  w.Put(HeaderWord(f), 32);
  std::string bytes = w.Bytes();
  // The zero bits after the header read as allocation 0 for each subband.
  bytes.resize(static_cast<size_t>(HeaderOf(f).GetFrameSize()), '\0');
  return bytes;
}

// One frame with random valid content.
inline std::string RandomFrame(const FrameFields& f, std::mt19937& random) {
  const MpaFrameHeader header = HeaderOf(f);
  const int frameBits = header.GetFrameSize() * 8;
  const int channels = f.mode == 3 ? 1 : 2;
  const int limit = header.GetNumberOfSubbands();
  const int bound = f.mode == 1 ? header.GetIntensityStereoBound() : limit;
  const int rateIndex = header.GetChannelBitRateIndex();
  // From bound upwards both channels share one allocation and one set of samples, kept in column
  // 0; column 1 stays 0 there.
  auto coded = [&](int sb) { return sb < bound ? channels : 1; };
  int allocation[32][2] = {};
  int scfsi[32][2] = {};
  auto allocationBits = [&](int sb) { return f.layer == 1 ? 4 : mpa::Layer2AllocationBits(rateIndex, sb); };
  // Bits of a subband's samples over the frame: 12 codes in Layer I, 12 triplets in Layer II. A
  // grouped class packs a triplet into one code, so 5 bits cost 60, while an ungrouped 3-bit class
  // costs 108.
  auto codeBits = [&](int sb, int a) {
    if (f.layer == 1) return 12 * (a + 1);
    return 12 * (mpa::Layer2Class(rateIndex, sb, a)->group
                     ? mpa::Layer2Class(rateIndex, sb, a)->codeLength
                     : 3 * mpa::Layer2Class(rateIndex, sb, a)->codeLength);
  };
  // Scale factors stay separate for each channel even where samples are shared. In Layer II the 2
  // selection bits are included: scfsi 0 costs 20 bits, 2 costs 8, and 1 or 3 costs 14.
  auto scaleBits = [&](int sb, int ch) {
    if (f.layer == 1) return 6 * (sb >= bound ? 2 : 1);
    auto per = [&](int c) { return (scfsi[sb][c] == 0 ? 3 : scfsi[sb][c] == 2 ? 1 : 2) * 6 + 2; };
    return sb >= bound ? per(0) + per(1) : per(ch);
  };
  for (int sb = 0; sb < limit; ++sb) {
    for (int ch = 0; ch < coded(sb); ++ch) {
      const int most = f.layer == 1 ? 14 : (1 << allocationBits(sb)) - 1;
      allocation[sb][ch] = static_cast<int>(random() % (most + 1));
      if (random() % 3 == 0) allocation[sb][ch] = 0;
    }
    scfsi[sb][0] = static_cast<int>(random() % 4);
    scfsi[sb][1] = static_cast<int>(random() % 4);
  }
  auto total = [&] {
    int bits = 32 + (f.crc ? 16 : 0);
    for (int sb = 0; sb < limit; ++sb) {
      bits += coded(sb) * allocationBits(sb);
      for (int ch = 0; ch < coded(sb); ++ch) {
        if (allocation[sb][ch] != 0) bits += scaleBits(sb, ch) + codeBits(sb, allocation[sb][ch]);
      }
    }
    return bits;
  };
  // Lowers allocations from the highest subband down until the frame fits. The sum must match what
  // is written below, or the final resize would cut off samples.
  for (int sb = limit - 1; total() > frameBits && sb >= 0; --sb) {
    for (int ch = 0; ch < 2; ++ch) {
      while (allocation[sb][ch] > 0 && total() > frameBits) --allocation[sb][ch];
    }
  }
  BitWriter w;
  w.Put(HeaderWord(f), 32);
  if (f.crc) w.Put(static_cast<uint32_t>(random() & 0xFFFF), 16);
  for (int sb = 0; sb < limit; ++sb) {
    for (int ch = 0; ch < coded(sb); ++ch)
      w.Put(static_cast<uint32_t>(allocation[sb][ch]), allocationBits(sb));
  }
  // Index 63 is not a valid scale factor, so the draw stops at 62.
  auto scale = [&] { return static_cast<uint32_t>(random() % 63); };
  if (f.layer == 2) {
    for (int sb = 0; sb < limit; ++sb) {
      for (int ch = 0; ch < (sb < bound ? channels : 2); ++ch) {
        if (allocation[sb][sb < bound ? ch : 0] != 0) w.Put(static_cast<uint32_t>(scfsi[sb][ch]), 2);
      }
    }
  }
  for (int sb = 0; sb < limit; ++sb) {
    for (int ch = 0; ch < (sb < bound ? channels : 2); ++ch) {
      if (allocation[sb][sb < bound ? ch : 0] == 0) continue;
      // Must agree with the counts in scaleBits.
      const int count = f.layer == 1 ? 1 : scfsi[sb][ch] == 0 ? 3 : scfsi[sb][ch] == 2 ? 1 : 2;
      for (int k = 0; k < count; ++k) w.Put(scale(), 6);
    }
  }
  for (int part = 0; part < 12; ++part) {
    for (int sb = 0; sb < limit; ++sb) {
      for (int ch = 0; ch < coded(sb); ++ch) {
        const int a = allocation[sb][ch];
        if (a == 0) continue;
        if (f.layer == 1) {
          // The code of all ones is forbidden, so for a = 3 the 4-bit values run from 0 to 14.
          w.Put(static_cast<uint32_t>(random() % ((1u << (a + 1)) - 1)), a + 1);
          continue;
        }
        const mpa::QuantClass* q = mpa::Layer2Class(rateIndex, sb, a);
        if (q->group) {
          w.Put(static_cast<uint32_t>(random() % q->groupEntries), q->codeLength);
        } else {
          for (int k = 0; k < 3; ++k) w.Put(static_cast<uint32_t>(random() % q->steps), q->codeLength);
        }
      }
    }
  }
  std::string bytes = w.Bytes();
  bytes.resize(static_cast<size_t>(header.GetFrameSize()), '\0');
  return bytes;
}

// One generator runs through all the frames, so they differ from each other, yet the same seed and
// fields give the same stream again.
inline std::string RandomStream(const FrameFields& f, int frames, uint32_t seed) {
  std::mt19937 random(seed);
  std::string stream;
  for (int i = 0; i < frames; ++i) stream += RandomFrame(f, random);
  return stream;
}

}  // namespace mpatest
