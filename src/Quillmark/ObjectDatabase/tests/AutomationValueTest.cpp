// Automation values: variants to engine values and back, the automation
// string, and blob strings made from 8-bit text.
#include "ZuzBlobValue.h"
#include "ZuzTypedValue.h"
#include "ZuzTypes.h"
#include "ZuzVariant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One row of the variant-to-value table. A type of 0 means that no typed value may come out.
// Otherwise a non-null text selects the string comparison, and a null one compares number through
// NumberAt.
struct SToValue {
  const char* name;
  CZuzVariant variant;
  uint8_t type;
  // The value the record points at, as a Double (numbers) or text.
  double number;
  const char* text;
};

// Reads the raw value at the width its type has, so a Boolean is read as four bytes and a Char as
// one unsigned byte. An unlisted type gives -999, which no row expects, so it shows up as a failed
// comparison.
double NumberAt(uint8_t type, const void* value) {
  switch (type) {
    case kZuzBooleanType:
      return *static_cast<const int32_t*>(value);
    case kZuzCharType:
      return *static_cast<const uint8_t*>(value);
    case kZuzShortType:
      return *static_cast<const int16_t*>(value);
    case kZuzLongType:
      return *static_cast<const int32_t*>(value);
    case kZuzFloatType:
      return *static_cast<const float*>(value);
    case kZuzDoubleType:
      return *static_cast<const double*>(value);
    default:
      return -999;
  }
}

TEST(AutomationValue, VariantsBecomeTypedValues) {
  // The rows fix the edges of the conversion. Only -1 of the three Boolean inputs comes out as 1,
  // while 0 and 1 both give 0. A date passes as its number of days, 36526.5. The euro sign becomes
  // the single byte 0x80, a character with no 8-bit form becomes a question mark, and a null
  // string becomes an empty one.
  const SToValue cases[] = {
      {"short", CZuzVariant::Short(-7), kZuzShortType, -7, nullptr},
      {"long", CZuzVariant::Long(-100000), kZuzLongType, -100000, nullptr},
      {"float", CZuzVariant::Float(1.5f), kZuzFloatType, 1.5, nullptr},
      {"double", CZuzVariant::Double(-2.25), kZuzDoubleType, -2.25, nullptr},
      {"date gives its days", CZuzVariant::Date(36526.5), kZuzDoubleType, 36526.5, nullptr},
      {"true", CZuzVariant::RawBool(-1), kZuzBooleanType, 1, nullptr},
      {"false", CZuzVariant::RawBool(0), kZuzBooleanType, 0, nullptr},
      {"Boolean 1 is not true", CZuzVariant::RawBool(1), kZuzBooleanType, 0, nullptr},
      {"unsigned byte", CZuzVariant::Byte(200), kZuzCharType, 200, nullptr},
      {"string", CZuzVariant::String(u"Caf\u00e9 \u20ac"), kZuzStringType, 0, "Caf\xe9 \x80"},
      {"null string", CZuzVariant::String(static_cast<const char16_t*>(nullptr)), kZuzStringType, 0, ""},
      {"a character outside the code page", CZuzVariant::String(u"\u4e00"), kZuzStringType, 0, "?"},
      {"empty", CZuzVariant(), 0, 0, nullptr},
      {"error", CZuzVariant::Error(5), 0, 0, nullptr},
  };
  for (const SToValue& c : cases) {
    SCOPED_TRACE(c.name);
    ZuzTypedValue value;
    ZuzVariantToValue(value, c.variant);
    EXPECT_EQ(value.GetType(), c.type);
    // Type 0 has to be tested first, because those rows also have a null text and would otherwise
    // fall through to the number comparison.
    if (c.type == 0)
      EXPECT_EQ(value.GetValue(), nullptr);
    else if (c.text)
      EXPECT_STREQ(static_cast<const char*>(value.GetValue()), c.text);
    else
      EXPECT_EQ(NumberAt(c.type, value.GetValue()), c.number);
  }
}

TEST(AutomationValue, LongTextKeepsTheEngineStringsLength) {
  CZuzVariant variant = CZuzVariant::String(std::u16string(300, u'x'));
  ZuzTypedValue value;
  ZuzVariantToValue(value, variant);
  // The 300 characters are cut to 254, and strlen finds that length only if a NUL follows the last
  // character kept.
  EXPECT_EQ(std::strlen(static_cast<const char*>(value.GetValue())), 254u);
}

TEST(AutomationValue, TypedValuesBecomeVariants) {
  // In this direction any non-zero Boolean counts as true: 5 must come out as -1.
  const int32_t boolTrue = 5, boolFalse = 0;
  const uint8_t byte = 0xFE;
  const int16_t shortValue = -3;
  const int32_t longValue = 0x7FFFFFFF;
  const float floatValue = -0.5f;
  const double doubleValue = 1e300;
  const uint32_t ulong = 7;
  const int64_t longLong = 1;
  // The value pointers refer to the locals above, so those must live as long as the table.
  struct {
    const char* name;
    uint8_t type;
    const void* value;
    CZuzVariant expected;
  } cases[] = {
      {"Boolean non-zero", kZuzBooleanType, &boolTrue, CZuzVariant::RawBool(-1)},
      {"Boolean zero", kZuzBooleanType, &boolFalse, CZuzVariant::RawBool(0)},
      {"Char", kZuzCharType, &byte, CZuzVariant::Byte(0xFE)},
      {"Short", kZuzShortType, &shortValue, CZuzVariant::Short(-3)},
      {"Long", kZuzLongType, &longValue, CZuzVariant::Long(0x7FFFFFFF)},
      {"Float", kZuzFloatType, &floatValue, CZuzVariant::Float(-0.5f)},
      {"Double", kZuzDoubleType, &doubleValue, CZuzVariant::Double(1e300)},
      {"String", kZuzStringType, "na\xefve", CZuzVariant::String(u"na\u00efve")},
      {"empty String", kZuzStringType, "", CZuzVariant::String(u"")},
      {"ULong is no variant type", kZuzULongType, &ulong, CZuzVariant()},
      {"LongLong is no variant type", kZuzLongLongType, &longLong, CZuzVariant()},
      {"no value", kZuzLongType, nullptr, CZuzVariant()},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The variant starts as Long 99, so a conversion that leaves it untouched fails in the rows
    // that expect an empty variant.
    CZuzVariant variant = CZuzVariant::Long(99);
    ZuzValueToVariant(c.type, c.value, variant);
    EXPECT_EQ(variant, c.expected);
  }
}

TEST(AutomationValue, AutomationStringsKeepTheirLengthAndNul) {
  // The NUL in the middle means the length has to be passed and stored. A scan for the terminator
  // would stop at 1 instead of 3.
  const char16_t text[] = {u'a', u'\0', u'b'};
  char16_t* string = ZuzAllocString(text, 3);
  EXPECT_EQ(ZuzStringLength(string), 3u);
  EXPECT_EQ(string[3], u'\0');
  EXPECT_EQ(ZuzStringView(string), std::u16string_view(text, 3));
  ZuzFreeString(string);
  // Null text gives a null string even with a length of 4, and a null string has length 0.
  EXPECT_EQ(ZuzAllocString(nullptr, 4), nullptr);
  EXPECT_EQ(ZuzStringLength(nullptr), 0u);

  // Copies of a variant own copies of the string.
  CZuzVariant a = CZuzVariant::String(u"abc");
  CZuzVariant b = a;
  // This compares the two pointers, not the text. Equal pointers would leave b dangling once a is
  // cleared.
  EXPECT_NE(a.GetString(), b.GetString());
  EXPECT_EQ(a, b);
  a.Clear();
  EXPECT_EQ(ZuzStringView(b.GetString()), u"abc");
}

TEST(AutomationValue, BlobStringsFromEightBitText) {
  CZuzBlobString text("abc");
  // The length counts the terminating NUL, so three characters give 4. Empty and null text give 0,
  // without a lone terminator.
  EXPECT_EQ(text.GetLength(), 4u);
  EXPECT_EQ(std::memcmp(text.Data(), "abc", 4), 0);
  EXPECT_EQ(CZuzBlobString("").GetLength(), 0u);
  EXPECT_EQ(CZuzBlobString(nullptr).GetLength(), 0u);
  EXPECT_EQ(CZuzBlobString(nullptr).Data(), nullptr);
}

}  // namespace
