// Decimal text of 64-bit values: unsigned digits out, digits in.
#include "ZuzLongLong.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>

namespace {

std::string Text(int64_t value) {
  char buffer[kZuzLongLongTextSize];
  return ZuzLongLongToText(value, buffer);
}

TEST(ZuzLongLongText, ToAndFromText) {
  EXPECT_EQ(Text(0), "0");
  EXPECT_EQ(Text(123), "123");
  EXPECT_EQ(Text(INT64_MAX), "9223372036854775807");
  // No sign is written: the value is taken as unsigned.
  EXPECT_EQ(Text(-1), "18446744073709551615");
  EXPECT_EQ(Text(INT64_MIN), "9223372036854775808");

  EXPECT_EQ(ZuzLongLongFromText("0"), 0);
  EXPECT_EQ(ZuzLongLongFromText("123"), 123);
  EXPECT_EQ(ZuzLongLongFromText(""), 0);
  EXPECT_EQ(ZuzLongLongFromText("18446744073709551615"), -1);
  // Beyond 64 bits the value wraps; every character counts as a digit.
  EXPECT_EQ(ZuzLongLongFromText("18446744073709551616"), 0);
  EXPECT_EQ(ZuzLongLongFromText("1:"), 20);  // ':' is '0' + 10
}

TEST(ZuzLongLongText, AgreesWithThePrintFormat) {
  std::mt19937_64 random(9);
  for (int i = 0; i < 2000; ++i) {
    const uint64_t value = random() >> (random() % 64);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%" PRIu64, value);
    ASSERT_EQ(Text(int64_t(value)), expected);
    ASSERT_EQ(uint64_t(ZuzLongLongFromText(expected)), value);
  }
}

}  // namespace
