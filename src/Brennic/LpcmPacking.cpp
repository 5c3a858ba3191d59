// DVD-Video LPCM sample packing (see LpcmPacking.h).
#include "LpcmPacking.h"

#include <cstring>
#include <utility>
#include <vector>

#include "AppBits.h"

namespace {

// A copy of one pair of sample frames, so that a pair can be rewritten in
// place (on the stack for up to 8 channels).
class PairCopy {
 public:
  PairCopy(const uint8_t* pair, int32_t bytes) {
    if (bytes > static_cast<int32_t>(sizeof mSmall)) mLarge.resize(static_cast<size_t>(bytes));
    mBytes = mLarge.empty() ? mSmall : mLarge.data();
    std::memcpy(mBytes, pair, static_cast<size_t>(bytes));
  }
  uint8_t* Bytes() { return mBytes; }

 private:
  // Two sample frames of 8 channels at 3 bytes a sample are 48 bytes; longer pairs go to mLarge.
  uint8_t mSmall[48];
  std::vector<uint8_t> mLarge;
  // May point into this object's own mSmall, so a PairCopy has to stay where it was built: a
  // member-wise copy would still point into the old object.
  uint8_t* mBytes = nullptr;
};

// The 20-bit packing of one pair: sample i's upper 16 bits at bit 16 x i,
// its low nibble at bit 32n + 4 x i.
void PutPacked20(CAppBits& out, int32_t channels, int32_t i, uint32_t sample) {
  // For 2 channels, sample 1 of value 0xABCDE puts 0xABCD at bit 16 and 0xE at bit 68, the low
  // nibble of byte 8.
  out.PutBitsAt(int64_t{16} * i, sample >> 4, 16);
  out.PutBitsAt(int64_t{32} * channels + int64_t{4} * i, sample & 0xF, 4);
}

uint32_t GetPacked20(CAppBits& in, int32_t channels, int32_t i) {
  const uint32_t upper = in.GetBitsAt(int64_t{16} * i, 16);
  return upper << 4 | in.GetBitsAt(int64_t{32} * channels + int64_t{4} * i, 4);
}

// Calls convert (pair start, pair bytes) for every whole pair.
template <typename Convert>
void ForEachPair(uint8_t* frame, int32_t frameBytes, int32_t pairBytes, Convert convert) {
  // Zero channels make pairBytes 0, and the loop below would then never advance.
  if (!frame || pairBytes <= 0) return;
  for (int32_t at = 0; at + pairBytes <= frameBytes; at += pairBytes) convert(frame + at, pairBytes);
}

}  // namespace

namespace lpcm {

void PackBig24(uint8_t* frame, int32_t frameBytes, int32_t channels) {
  ForEachPair(frame, frameBytes, 6 * channels, [channels](uint8_t* pair, int32_t bytes) {
    PairCopy in(pair, bytes);
    const uint8_t* s = in.Bytes();
    // The copy is needed because low bytes land on samples not yet read: for 2 channels, sample 0
    // writes byte 8, where sample 2 keeps its low byte. Sample 1 moves from bytes 3 to 5 to bytes
    // 2, 3 and 9.
    for (int32_t i = 0; i < 2 * channels; ++i) {
      pair[2 * i] = s[3 * i];
      pair[2 * i + 1] = s[3 * i + 1];
      pair[4 * channels + i] = s[3 * i + 2];
    }
  });
}

int32_t PackBigPadded20(uint8_t* frame, int32_t frameBytes, int32_t channels) {
  const int32_t inBytes = 6 * channels;
  const int32_t outBytes = 5 * channels;
  if (!frame || inBytes <= 0) return 0;
  int32_t delivered = 0;
  // Output advances 5n bytes a pair and input 6n, so writing never reaches a pair still to be
  // read; the copy covers the current one. With 2 channels, 24 bytes are read at 0 and 12, written
  // at 0 and 10, and 20 is returned.
  for (int32_t at = 0; at + inBytes <= frameBytes; at += inBytes) {
    PairCopy in(frame + at, inBytes);
    const uint8_t* s = in.Bytes();
    CAppBits out(frame + delivered, outBytes);
    for (int32_t i = 0; i < 2 * channels; ++i) {
      // Bytes AB CD E0 give 0xAB000 | 0xCD0 | 0xE = 0xABCDE.
      const uint32_t sample =
          (uint32_t{s[3 * i]} << 12) | (uint32_t{s[3 * i + 1]} << 4) | (uint32_t{s[3 * i + 2]} >> 4);
      PutPacked20(out, channels, i, sample);
    }
    delivered += outBytes;
  }
  return delivered;
}

void PackBig20(uint8_t* frame, int32_t frameBytes, int32_t channels) {
  // 2n samples of 20 bits fill exactly 5n bytes, so every pair starts on a byte boundary and keeps
  // its size.
  ForEachPair(frame, frameBytes, 5 * channels, [channels](uint8_t* pair, int32_t bytes) {
    PairCopy copy(pair, bytes);
    CAppBits in(copy.Bytes(), bytes);
    CAppBits out(pair, bytes);
    for (int32_t i = 0; i < 2 * channels; ++i) {
      PutPacked20(out, channels, i, in.GetBitsAt(int64_t{20} * i, 20));
    }
  });
}

void UnpackBig24(uint8_t* frame, int32_t frameBytes, int32_t channels) {
  ForEachPair(frame, frameBytes, 6 * channels, [channels](uint8_t* pair, int32_t bytes) {
    PairCopy in(pair, bytes);
    const uint8_t* s = in.Bytes();
    for (int32_t i = 0; i < 2 * channels; ++i) {
      pair[3 * i] = s[2 * i];
      pair[3 * i + 1] = s[2 * i + 1];
      pair[3 * i + 2] = s[4 * channels + i];
    }
  });
}

void UnpackBig20(uint8_t* frame, int32_t frameBytes, int32_t channels) {
  ForEachPair(frame, frameBytes, 5 * channels, [channels](uint8_t* pair, int32_t bytes) {
    PairCopy copy(pair, bytes);
    CAppBits in(copy.Bytes(), bytes);
    CAppBits out(pair, bytes);
    // PutBits takes no position, so the samples have to be written in rising i; GetPacked20
    // gathers each one from its two places.
    for (int32_t i = 0; i < 2 * channels; ++i) out.PutBits(GetPacked20(in, channels, i), 20);
  });
}

void PackLittle16(uint8_t* frame, int32_t frameBytes) {
  if (!frame) return;
  // Needs no channel count, as each sample is swapped alone; an odd last byte stays as it is.
  for (int32_t at = 0; at + 1 < frameBytes; at += 2) std::swap(frame[at], frame[at + 1]);
}

void PackLittle24(uint8_t* frame, int32_t frameBytes, int32_t channels) {
  ForEachPair(frame, frameBytes, 6 * channels, [channels](uint8_t* pair, int32_t bytes) {
    PairCopy in(pair, bytes);
    const uint8_t* s = in.Bytes();
    for (int32_t i = 0; i < 2 * channels; ++i) {
      // Stored low byte first: 56 34 12 puts 12 34 among the upper parts and 56 among the low
      // bytes.
      pair[2 * i] = s[3 * i + 2];
      pair[2 * i + 1] = s[3 * i + 1];
      pair[4 * channels + i] = s[3 * i];
    }
  });
}

void PackLittle20(uint8_t* frame, int32_t frameBytes, int32_t channels) {
  ForEachPair(frame, frameBytes, 5 * channels, [channels](uint8_t* pair, int32_t bytes) {
    PairCopy copy(pair, bytes);
    CAppBits in(copy.Bytes(), bytes);
    CAppBits out(pair, bytes);
    for (int32_t i = 0; i < 2 * channels; ++i) {
      // The three reads depend on their order, so they stay separate statements: in a single
      // expression the compiler could reorder the calls. Bits E, CD, AB in turn give 0xABCDE.
      const uint32_t low = in.GetBits(4, CBITS_GET);
      const uint32_t middle = in.GetBits(8, CBITS_GET);
      const uint32_t high = in.GetBits(8, CBITS_GET);
      PutPacked20(out, channels, i, high << 12 | middle << 4 | low);
    }
  });
}

}  // namespace lpcm
