// Reads fields most significant bit first from a frame held as 16-bit words
// in stream order. Reads never go past the frame's last word: bits beyond
// it read as 0 and mark the reader as overrun.
#pragma once

#include <cstdint>

namespace ac3 {

class Ac3BitReader {
 public:
  Ac3BitReader() = default;
  Ac3BitReader(const uint16_t* words, int wordCount, int64_t bitPosition = 0)
      : mWords(words), mWordCount(wordCount > 0 ? wordCount : 0), mBit(bitPosition) {}

  // bits: 0 to 32.
  uint32_t Get(int bits) {
    if (bits <= 0) return 0;
    // Fast path: the three words holding the field lie inside the frame.
    const int64_t word = mBit >> 4;
    if (mBit + bits <= Limit() && word + 2 < mWordCount) {
      const uint64_t window = (static_cast<uint64_t>(mWords[word]) << 32) |
                              (static_cast<uint64_t>(mWords[word + 1]) << 16) | mWords[word + 2];
      const int shift = 48 - static_cast<int>(mBit & 15) - bits;
      mBit += bits;
      return static_cast<uint32_t>((window >> shift) & ((uint64_t{1} << bits) - 1));
    }
    uint32_t value = 0;
    for (int i = 0; i < bits; ++i) value = (value << 1) | GetBit();
    return value;
  }
  int32_t GetSigned(int bits) {
    const uint32_t value = Get(bits);
    return static_cast<int32_t>(value << (32 - bits)) >> (32 - bits);
  }
  void Skip(int64_t bits) {
    mBit += bits;
    if (mBit > Limit()) {
      mOverrun = true;
      mBit = Limit();
    }
  }
  int64_t Position() const { return mBit; }
  bool Overrun() const { return mOverrun; }

 private:
  int64_t Limit() const { return static_cast<int64_t>(mWordCount) * 16; }
  uint32_t GetBit() {
    if (mBit >= Limit()) {
      mOverrun = true;
      return 0;
    }
    const uint32_t bit = (mWords[mBit >> 4] >> (15 - (mBit & 15))) & 1u;
    ++mBit;
    return bit;
  }

  const uint16_t* mWords = nullptr;
  int mWordCount = 0;
  int64_t mBit = 0;
  bool mOverrun = false;
};

// A reader of many short fields in a row (the mantissas): the next bits
// wait left-aligned in a 64-bit register, refilled a word at a time. Bits
// beyond the frame's last word read as 0, as with Ac3BitReader; the
// position may then pass the frame's end, and Position() stops at it.
class Ac3BitCache {
 public:
  Ac3BitCache(const uint16_t* words, int wordCount, int64_t bitPosition)
      : mWords(words), mWordCount(wordCount > 0 ? wordCount : 0) {
    mNext = bitPosition >> 4;
    const int used = static_cast<int>(bitPosition & 15);
    mCache = static_cast<uint64_t>(WordAt(mNext++)) << (48 + used);
    mCount = 16 - used;
    Refill();
  }
  // bits: 1 to 16.
  [[gnu::always_inline]] uint32_t Get(int bits) {
    if (mCount < bits) Refill();
    const auto value = static_cast<uint32_t>(mCache >> (64 - bits));
    Consume(bits);
    return value;
  }
  [[gnu::always_inline]] int32_t GetSigned(int bits) {
    if (mCount < bits) Refill();
    const auto value = static_cast<int32_t>(static_cast<int64_t>(mCache) >> (64 - bits));
    Consume(bits);
    return value;
  }
  // The bits taken: every word loaded but the bits still waiting.
  int64_t Position() const {
    const int64_t bit = mNext * 16 - mCount;
    const int64_t limit = static_cast<int64_t>(mWordCount) * 16;
    return bit < limit ? bit : limit;
  }

 private:
  uint16_t WordAt(int64_t index) const { return index < mWordCount ? mWords[index] : 0; }
  [[gnu::always_inline]] void Refill() {
    if (mNext + 4 <= mWordCount) [[likely]] {
      // The (at most four) words needed lie inside the frame.
      while (mCount <= 48) {
        mCache |= static_cast<uint64_t>(mWords[mNext++]) << (48 - mCount);
        mCount += 16;
      }
      return;
    }
    RefillAtEnd();
  }
  [[gnu::noinline]] void RefillAtEnd() {
    while (mCount <= 48) {
      mCache |= static_cast<uint64_t>(WordAt(mNext++)) << (48 - mCount);
      mCount += 16;
    }
  }
  void Consume(int bits) {
    mCache <<= bits;
    mCount -= bits;
  }

  const uint16_t* mWords;
  int mWordCount;
  int64_t mNext = 0;
  uint64_t mCache = 0;
  int mCount = 0;
};

}  // namespace ac3
