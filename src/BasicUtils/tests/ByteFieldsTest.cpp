// Tests of the byte-order fields, the byte swapper, block comparison and
// 64-bit decimal text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "ByteFields.h"

namespace {

// Writes two uppercase digits per byte in memory order, so the expected strings show the stored
// layout whatever the machine's own byte order: {0x01, 0xAB} gives "01AB".
std::string Hex(const uint8_t* p, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    static const char kDigits[] = "0123456789ABCDEF";
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}

TEST(ByteFields, StatedByteOrders) {
  uint8_t b[4];
  SetMB32(b, 0x01020304);
  EXPECT_EQ(Hex(b, 4), "01020304");
  EXPECT_EQ(GetMB32(b), 0x01020304);
  SetLB32(b, 0x01020304);
  EXPECT_EQ(Hex(b, 4), "04030201");
  EXPECT_EQ(GetLB32(b), 0x01020304);
  // 0xFFFFFFFE is 2^32 - 2, so the same 32 bits read back as signed give -2.
  SetInt32(b, 0xFFFFFFFE);
  EXPECT_EQ(GetInt32(b), -2);
  SetLong(b, -3);
  EXPECT_EQ(Hex(b, 4), "FFFFFFFD");
  EXPECT_EQ(GetLong(b), -3);

  const uint8_t le[2] = {0x34, 0x12};
  EXPECT_EQ(GetLB16(le), 0x1234);
  // One byte pair under two readings: the unsigned one gives 0xFFFE = 65534, and the signed one
  // subtracts 65536 and gives -2.
  const uint8_t fe[2] = {0xFF, 0xFE};
  EXPECT_EQ(GetShort(fe), -2);
  EXPECT_EQ(GetInt16(fe), 65534);
  EXPECT_EQ(GetMB16(fe), 65534);
  const char signedBytes[2] = {'\xFF', '\xFE'};
  EXPECT_EQ(GetShort(signedBytes), -2);

  SetMB16(b, 0xABCD1234);  // the low 16 bits
  EXPECT_EQ(Hex(b, 2), "1234");
  SetLB16(b, 0x1234);
  EXPECT_EQ(Hex(b, 2), "3412");
  SetShort(b, -2);
  EXPECT_EQ(Hex(b, 2), "FFFE");
  SetInt16(b, 7);
  EXPECT_EQ(Hex(b, 2), "0007");

  // A null field reads as 0, so a caller cannot tell it from a stored zero.
  EXPECT_EQ(GetShort(nullptr), 0);
  EXPECT_EQ(GetMB32(nullptr), 0);
  EXPECT_EQ(GetLB16(nullptr), 0);
  SetMB32(nullptr, 1);  // does nothing
  SetLB16(nullptr, 1);
}

TEST(UByteSwapper, Reversals) {
  EXPECT_EQ(UByteSwapper::SwapShort(uint16_t{0x1234}), 0x3412);
  EXPECT_EQ(UByteSwapper::SwapLong(0x12345678u), 0x78563412u);
  EXPECT_EQ(UByteSwapper::SwapLongLong(0x0102030405060708ull), 0x0807060504030201ull);

  uint32_t u = 0x11223344;
  // Both the pointer and the reference form swap in place, and the second swap undoes the first.
  UByteSwapper::Swap(&u);
  EXPECT_EQ(u, 0x44332211u);
  UByteSwapper::Swap(u);
  EXPECT_EQ(u, 0x11223344u);
  int16_t s = 0x0102;
  UByteSwapper::Swap(&s);
  EXPECT_EQ(s, 0x0201);

  float f = 1.0f;
  UByteSwapper::Swap(&f);
  uint8_t fb[4];
  // The swapped bits are no longer a meaningful float, so they are checked as raw bytes; memcpy
  // reads them without breaking the aliasing rules.
  std::memcpy(fb, &f, 4);
  EXPECT_EQ(Hex(fb, 4), "3F800000");  // the big-endian bytes of 1.0f
  double d = 1.0;
  UByteSwapper::Swap(&d);
  uint8_t db[8];
  std::memcpy(db, &d, 8);
  EXPECT_EQ(Hex(db, 8), "3FF0000000000000");

  uint8_t buffer[6] = {1, 2, 3, 4, 5, 6};
  // The count is in bytes: the first four are reversed as one block, and 05 06 beyond it stay.
  UByteSwapper::Swap(buffer, 4);
  EXPECT_EQ(Hex(buffer, 6), "040302010506");
  UByteSwapper::Swap(buffer, 1);
  EXPECT_EQ(Hex(buffer, 6), "040302010506");
  // Works on what the calls above left: 04 03 | 02 01 | 05 becomes 03 04 | 01 02 | 05.
  UByteSwapper::SwapShort(buffer, 5);  // two pairs; the odd byte stays
  EXPECT_EQ(Hex(buffer, 6), "030401020506");

  const uint8_t be[4] = {0x80, 0x00, 0x00, 0x01};
  // Stored bytes read reversed: the big-endian value on this machine.
  EXPECT_EQ(UByteSwapper::SwapUL(be), 0x80000001u);
  EXPECT_EQ(UByteSwapper::SwapSL(be), INT32_MIN + 1);
  EXPECT_EQ(UByteSwapper::SwapUS(be), 0x8000);
  EXPECT_EQ(UByteSwapper::SwapSS(be + 2), 0x0001);
  uint8_t out[4];
  UByteSwapper::SwapToBuf(0x01020304u, out);
  EXPECT_EQ(Hex(out, 4), "01020304");
  // The argument's type sets the width: an int16_t fills two bytes, hence the shorter check.
  UByteSwapper::SwapToBuf(int16_t{-2}, out);
  EXPECT_EQ(Hex(out, 2), "FFFE");
}

TEST(ByteFields, BlockComparison) {
  // The common three bytes are equal, so the length decides and the shorter block comes first.
  EXPECT_EQ(BlockCompare("abc", "abcd", 3, 4), -1);
  EXPECT_EQ(BlockCompare("abcd", "abc", 4, 3), 1);
  EXPECT_EQ(BlockCompare("abd", "abc", 3), 1);
  // The result is the difference of the first unequal bytes, 240 - 16 = 224; as signed chars it
  // would be -32 and the order would turn round.
  EXPECT_EQ(BlockCompare("\xF0", "\x10", 1), 0xE0);  // bytes are unsigned
  EXPECT_EQ(BlockCompare("x", "y", 0), 0);
  EXPECT_TRUE(BlocksAreEqual("a", "b", 0));
  EXPECT_TRUE(BlocksAreEqual("ab", "ab", 2));
  EXPECT_FALSE(BlocksAreEqual("ab", "ac", 2));
}

TEST(ByteFields, DecimalText) {
  // Characters that are not digits are skipped and do not end the number, so the 3 after the
  // letter still counts.
  EXPECT_EQ(ToCLongLong("12a3"), 123);
  EXPECT_EQ(ToCLongLong("1,234 KB"), 1234);
  EXPECT_EQ(ToCLongLong(""), 0);
  EXPECT_EQ(ToCLongLong(nullptr), 0);
  EXPECT_EQ(ToCLongLong("18446744073709551617"), 1);  // wraps at 64 bits

  // The text is that of the unsigned 64-bit value: -1 prints as 2^64 - 1 and INT64_MIN as 2^63,
  // both without a sign.
  const int64_t values[] = {-1, 0, 7, 1234567890123LL, INT64_MIN};
  const char* texts[] = {"18446744073709551615", "0", "7", "1234567890123", "9223372036854775808"};
  for (int i = 0; i < 5; ++i) {
    // The caller owns the returned array and must release it with delete[], which this unique_ptr
    // form does.
    std::unique_ptr<char[]> text(ToString10(values[i]));
    EXPECT_STREQ(text.get(), texts[i]);
    // The longest text has 20 digits, so index 20 is its terminator; it must be zero after shorter
    // texts too.
    EXPECT_EQ(text[20], 0);
  }
}

}  // namespace
