// The shared byte-order, UTF and CRC helpers: round trips, malformed text
// and the CRCs against zlib and the published check values.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "lowlevel/ByteOrder.h"
#include "lowlevel/Crc.h"
#include "lowlevel/Utf.h"

namespace {

TEST(LowLevelByteOrder, FieldsLandInTheStatedOrder) {
  uint8_t b[8] = {};
  lowlevel::StoreBE32(b, 0x01020304);
  EXPECT_EQ(std::vector<uint8_t>(b, b + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  lowlevel::StoreLE32(b, 0x01020304);
  EXPECT_EQ(std::vector<uint8_t>(b, b + 4), (std::vector<uint8_t>{4, 3, 2, 1}));
  lowlevel::StoreBE24(b, 0xABCDEF);
  EXPECT_EQ(lowlevel::LoadBE24(b), 0xABCDEFu);
  lowlevel::StoreBE16(b + 1, 0xFEDC);  // unaligned
  EXPECT_EQ(lowlevel::LoadBE16(b + 1), 0xFEDC);
  EXPECT_EQ(lowlevel::LoadLE16(b + 1), 0xDCFE);
  lowlevel::StoreBE64(b, 0x0102030405060708ull);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[7], 8);
  EXPECT_EQ(lowlevel::LoadBE64(b), 0x0102030405060708ull);
  EXPECT_EQ(lowlevel::LoadLE64(b), 0x0807060504030201ull);
  lowlevel::StoreLE64(b, 0x0102030405060708ull);
  EXPECT_EQ(lowlevel::LoadLE64(b), 0x0102030405060708ull);
  lowlevel::StoreLE16(b, 0x1234);
  EXPECT_EQ(b[0], 0x34);
  lowlevel::StoreNative<double>(b + 0, 2.5);
  EXPECT_EQ(lowlevel::LoadNative<double>(b), 2.5);
}

TEST(LowLevelUtf, RoundTripsAndReplacesWhatIsMalformed) {
  const std::u16string text = u"A\u00e9\u20ac\U0001F600z";
  EXPECT_EQ(lowlevel::Utf16ToUtf8(text), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
  EXPECT_EQ(lowlevel::Utf8ToUtf16(lowlevel::Utf16ToUtf8(text)), text);
  EXPECT_EQ(lowlevel::Utf16ToUtf8(static_cast<const char16_t*>(nullptr)), "");

  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"\x80", u"\uFFFD"},              // stray continuation byte
      {"\xC3", u"\uFFFD"},              // truncated at the end
      {"\xC0\xAF", u"\uFFFD\uFFFD"},    // overlong form
      {"\xED\xA0\x80", u"\uFFFD"},      // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},  // beyond U+10FFFF
      {"a\xE2\x82z", u"a\uFFFDz"},      // cut short before an ASCII byte
  };
  for (const Case& c : cases) EXPECT_EQ(lowlevel::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8.size();

  const char16_t lone[] = {0xD800, u'x', 0xDC00, 0};
  EXPECT_EQ(lowlevel::Utf16ToUtf8(lone), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

TEST(LowLevelCrc, MatchesZlibAndTheCheckValues) {
  const char* check = "123456789";
  EXPECT_EQ(lowlevel::Crc32(0, check, 9), 0xCBF43926u);
  EXPECT_EQ(lowlevel::Crc16<0x1021>(0, check, 9), 0x31C3);  // CRC-16/XMODEM, the UDF tag CRC
  EXPECT_EQ(lowlevel::Crc16<0x8005>(0, check, 9), 0xFEE8);  // CRC-16/UMTS, the AC-3 check
  EXPECT_EQ(lowlevel::Crc16Table<0x8005>()[1], 0x8005);

  std::mt19937 random(7);
  std::vector<uint8_t> data(100000);
  for (auto& byte : data) byte = static_cast<uint8_t>(random());
  // Continued in pieces, the CRC-32 equals zlib's over the whole.
  uint32_t ours = lowlevel::Crc32(0, data.data(), 12345);
  ours = lowlevel::Crc32(ours, data.data() + 12345, data.size() - 12345);
  EXPECT_EQ(ours, crc32(0, data.data(), static_cast<uInt>(data.size())));
  EXPECT_EQ(lowlevel::Crc32(0, nullptr, 0), 0u);
}

// The 16-bit CRCs by their definition, a bit at a time.
template <uint16_t Poly>
uint16_t BitwiseCrc16(uint16_t crc, const uint8_t* data, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    crc = static_cast<uint16_t>(crc ^ (data[i] << 8));
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ Poly : crc << 1);
  }
  return crc;
}

TEST(LowLevelCrc, SixteenBitCrcsEqualTheirDefinitionAtEveryLengthAndStart) {
  std::mt19937 random(11);
  std::vector<uint8_t> data(300);
  for (auto& byte : data) byte = static_cast<uint8_t>(random());
  // Every length and register start around the eight-byte steps, and
  // continued in pieces that split a step.
  for (size_t length = 0; length <= 40; ++length) {
    for (uint16_t start : {0x0000, 0xFFFF, 0x1D0F}) {
      EXPECT_EQ(lowlevel::Crc16<0x1021>(start, data.data(), length),
                BitwiseCrc16<0x1021>(start, data.data(), length))
          << length;
      EXPECT_EQ(lowlevel::Crc16<0x8005>(start, data.data(), length),
                BitwiseCrc16<0x8005>(start, data.data(), length))
          << length;
    }
  }
  const uint16_t whole = BitwiseCrc16<0x1021>(0, data.data(), data.size());
  EXPECT_EQ(lowlevel::Crc16<0x1021>(lowlevel::Crc16<0x1021>(0, data.data(), 13), data.data() + 13,
                                    data.size() - 13),
            whole);
}

}  // namespace
