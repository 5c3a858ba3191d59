// Tests of the bit and byte cursors, checked against a plain bit-by-bit
// model of the same rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "AppBits.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The model numbers the bits of the buffer from 0, the top bit of byte 0
// first, and knows nothing of cursors or masks.
bool ModelBit(const Bytes& b, int64_t p) { return (b[p / 8] >> (7 - p % 8)) & 1; }

struct ModelRead {
  uint32_t value;
  bool overrun;
};

ModelRead ModelGet(const Bytes& b, int64_t offset, int n) {
  uint64_t v = 0;
  const int64_t bits = static_cast<int64_t>(b.size()) * 8;
  for (int k = 0; k < n; ++k) {
    const int64_t p = offset + k;
    v = (v << 1) | (p < bits && ModelBit(b, p) ? 1 : 0);
  }
  return {static_cast<uint32_t>(v), offset + n > bits};
}

// Writing n bits ending at bit offset + n: every byte the field enters at
// its first bit is cleared; then every one-bit of the whole 32-bit value,
// aligned so that its lowest bit is the field's last bit, is set where it
// falls inside the bytes the field touches (so bits of the value above the
// field land in the bits before it). Bytes beyond the buffer are dropped.
bool ModelPut(Bytes& b, int64_t offset, uint32_t value, int n) {
  const int64_t end = offset + n;
  const int64_t firstByte = offset / 8, lastByte = (end - 1) / 8;
  const int64_t size = static_cast<int64_t>(b.size());
  for (int64_t j = firstByte; j <= lastByte && j < size; ++j) {
    if (j * 8 >= offset) b[j] = 0;
  }
  for (int k = 0; k < 32; ++k) {
    if (!((value >> k) & 1)) continue;
    const int64_t p = end - 1 - k;
    if (p < firstByte * 8 || p / 8 >= size) continue;
    b[p / 8] |= static_cast<uint8_t>(0x80 >> (p % 8));
  }
  return lastByte >= size;
}

Bytes RandomBytes(std::mt19937& rng, size_t n) {
  Bytes b(n);
  for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

TEST(CAppBits, ExamplesOfTheFormat) {
  uint8_t two[2] = {0xA5, 0x3C};
  CAppBits bits(two, 2);
  EXPECT_EQ(bits.GetBits(4, CBITS_GET), 0xAu);
  EXPECT_EQ(bits.GetBits(8, CBITS_GET), 0x53u);
  EXPECT_FALSE(bits.IsByteAlligned());
  EXPECT_EQ(bits.GetBytePosition(), 1);
  EXPECT_EQ(bits.ShowBits(4), 0xCu);
  EXPECT_EQ(bits.GetBytePosition(), 1);
  EXPECT_EQ(bits.GetBitPosition(), 4);
  EXPECT_FALSE(bits.HasOverrun());

  EXPECT_EQ(bits.GetBitsAt(12, 4), 0xCu);
  EXPECT_EQ(bits.GetBytePosition(), 2);
  EXPECT_TRUE(bits.IsByteAlligned());
  EXPECT_TRUE(bits.IsEOB());

  uint8_t ff[1] = {0xFF};
  CAppBits writer(ff, 1);
  writer.PutBits(0x5, 3);  // the byte is entered at bit 0: cleared first
  writer.PutBits(0x1F, 5);
  EXPECT_EQ(ff[0], 0xBF);

  uint8_t f0[1] = {0xF0};
  CAppBits half(f0, 1);
  half.PutBitsAt(4, 0x3, 2);  // entered mid-byte: the earlier bits stay
  EXPECT_EQ(f0[0], 0xFC);

  EXPECT_EQ(CAppBits::sFirstByteMasks[1][0], 0x80);
  EXPECT_EQ(CAppBits::sSecondByteMasks[1][0], 0x00);
  EXPECT_EQ(CAppBits::sFirstByteMasks[8][3], 0x1F);
  EXPECT_EQ(CAppBits::sSecondByteMasks[8][3], 0xE0);
  EXPECT_EQ(CAppBits::sFirstByteMasks[0][5], 0x00);
  EXPECT_TRUE(CAppBits::sByteMasksInitialized);
}

TEST(CAppBits, ReadsMatchTheModelAtEveryWidthAndOffset) {
  std::mt19937 rng(12345);
  const Bytes data = RandomBytes(rng, 9);
  const int64_t bits = static_cast<int64_t>(data.size()) * 8;
  Bytes buffer = data;
  for (int n = 1; n <= 32; ++n) {
    for (int64_t offset = 0; offset <= bits; ++offset) {
      const ModelRead expected = ModelGet(data, offset, n);
      CAppBits at(buffer.data(), static_cast<int32_t>(buffer.size()));
      ASSERT_EQ(at.GetBitsAt(offset, n), expected.value) << "n " << n << " offset " << offset;
      EXPECT_EQ(at.HasOverrun(), expected.overrun) << "n " << n << " offset " << offset;
      EXPECT_EQ(at.GetBytePosition(), (offset + n) / 8);
      EXPECT_EQ(at.GetBitPosition(), (offset + n) % 8);

      CAppBits walked(buffer.data(), static_cast<int32_t>(buffer.size()));
      walked.FlushBits(static_cast<int>(offset));
      ASSERT_EQ(walked.ShowBits(n), expected.value) << "n " << n << " offset " << offset;
      EXPECT_EQ(walked.GetBytePosition(), offset / 8);
      ASSERT_EQ(walked.GetBits(n, CBITS_SHOW), expected.value);
      ASSERT_EQ(walked.GetBits(n, CBITS_GET), expected.value);
      EXPECT_EQ(walked.GetBytePosition() * 8 + walked.GetBitPosition(), offset + n);
    }
  }
  EXPECT_EQ(buffer, data);  // reading never writes
}

TEST(CAppBits, WritesMatchTheModelAtEveryWidthAndOffset) {
  std::mt19937 rng(777);
  const Bytes data = RandomBytes(rng, 9);
  const int64_t bits = static_cast<int64_t>(data.size()) * 8;
  for (int n = 1; n <= 32; ++n) {
    const uint32_t mask = n == 32 ? 0xFFFFFFFFu : (1u << n) - 1;
    for (int64_t offset = 0; offset <= bits; ++offset) {
      const uint32_t r = static_cast<uint32_t>(rng());
      // A fitting value, all ones, and one with bits above the field.
      for (uint32_t value : {r & mask, mask, r | ~mask}) {
        Bytes expected = data, actual = data;
        const bool overrun = ModelPut(expected, offset, value, n);
        CAppBits writer(actual.data(), static_cast<int32_t>(actual.size()));
        EXPECT_EQ(writer.PutBitsAt(offset, value, n), 0);
        ASSERT_EQ(actual, expected) << "n " << n << " offset " << offset << " value " << value;
        EXPECT_EQ(writer.HasOverrun(), overrun) << "n " << n << " offset " << offset;
        EXPECT_EQ(writer.GetBytePosition() * 8 + writer.GetBitPosition(), offset + n);
        // Writing only sets bits inside a byte it entered mid-way, so a field
        // reads back as written when it starts on a byte boundary.
        if (!overrun && value == (value & mask) && offset % 8 == 0) {
          CAppBits reader(actual.data(), static_cast<int32_t>(actual.size()));
          EXPECT_EQ(reader.GetBitsAt(offset, n), value);
        }
      }
    }
  }
}

TEST(CAppBits, SequentialWritesReadBack) {
  // A record written field after field, as the wire images are, then read
  // back field after field.
  std::mt19937 rng(99);
  Bytes buffer(64, 0xEE), model(64, 0xEE);
  std::vector<std::pair<int, uint32_t>> fields;
  CAppBits writer(buffer.data(), static_cast<int32_t>(buffer.size()));
  int64_t offset = 0;
  while (offset < 64 * 8 - 32) {
    const int n = 1 + static_cast<int>(rng() % 32);
    const uint32_t value = static_cast<uint32_t>(rng()) & (n == 32 ? 0xFFFFFFFFu : (1u << n) - 1);
    writer.PutBits(value, n);
    ModelPut(model, offset, value, n);
    fields.emplace_back(n, value);
    offset += n;
  }
  EXPECT_EQ(buffer, model);
  CAppBits reader(buffer.data(), static_cast<int32_t>(buffer.size()));
  for (const auto& [n, value] : fields) ASSERT_EQ(reader.GetBits(n, CBITS_GET), value);
  EXPECT_FALSE(reader.HasOverrun());
}

TEST(CAppBits, CursorOutsideTheBuffer) {
  uint8_t one[1] = {0x81};
  CAppBits bits(one, 1);
  EXPECT_EQ(bits.GetBits(4, CBITS_GET), 0x8u);
  EXPECT_EQ(bits.GetBits(8, CBITS_GET), 0x10u);  // the low nibble, then zeros
  EXPECT_TRUE(bits.HasOverrun());
  EXPECT_TRUE(bits.IsEOB());
  bits.SetBuf(one, 1);
  EXPECT_FALSE(bits.HasOverrun());
  EXPECT_EQ(bits.GetBitsAt(-1, 4), 0u);
  EXPECT_TRUE(bits.HasOverrun());
  bits.ClearOverrun();
  bits.PutBitsAt(8, 0xFF, 8);  // beyond the end: dropped
  EXPECT_EQ(one[0], 0x81);
  EXPECT_TRUE(bits.HasOverrun());
  EXPECT_EQ(bits.GetBits(0, CBITS_GET), 0u);
  EXPECT_EQ(bits.PutBits(0x1, 0), 0);

  CAppBits none(nullptr, 100);
  EXPECT_EQ(none.GetBits(32, CBITS_GET), 0u);
  none.PutBits(1, 1);
  EXPECT_TRUE(none.HasOverrun());

  // A field wider than 32 bits gives its last 32 bits.
  uint8_t five[5] = {0x0F, 0x12, 0x34, 0x56, 0x78};
  CAppBits wide(five, 5);
  EXPECT_EQ(wide.GetBitsAt(4, 36), 0xF12345678u & 0xFFFFFFFFu);
  EXPECT_EQ(wide.GetBytePosition(), 5);
}

TEST(CAppBytes, ReadsBigEndianAndNeverPastTheEnd) {
  uint8_t data[5] = {0x12, 0x34, 0x56, 0x78, 0x9A};
  CAppBytes bytes(data, 5);
  EXPECT_EQ(bytes.ShowBytes(2), 0x1234u);
  EXPECT_EQ(bytes.GetBytes(1, CBYTES_GET), 0x12u);
  EXPECT_EQ(bytes.GetBytes(4, CBYTES_GET), 0x3456789Au);
  EXPECT_TRUE(bytes.IsEOB());
  EXPECT_FALSE(bytes.HasOverrun());
  EXPECT_EQ(bytes.GetBytes(2, CBYTES_SHOW), 0u);
  EXPECT_TRUE(bytes.HasOverrun());
  bytes.SetBuf(data, 5);
  EXPECT_EQ(bytes.GetBytes(5, CBYTES_GET), 5u);  // not a byte count it reads
  EXPECT_EQ(bytes.GetBytes(0, CBYTES_GET), 0u);
  bytes.FlushBytes(3);
  EXPECT_EQ(bytes.GetBytes(2, CBYTES_GET), 0x789Au);
  EXPECT_EQ(bytes.PutBytes(0xFFFF, 2), 0);
  EXPECT_EQ(data[3], 0x78);
}

}  // namespace
