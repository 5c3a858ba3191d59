// The conversion editor's comparison choices: index, text and stored code
// both ways, with unknown codes and indices falling to "n/a" (0x100).
#include "ConversionChoices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConversionChoices, IndexTextAndCodeCorrespondAndUnknownsAreNotApplicable) {
  const struct {
    int32_t index;
    const char* text;
    int32_t value;
  } rows[] = {{0, "and", 0x200}, {1, "=", 0x400}, {2, "<", 0x1000}, {3, ">", 0x2000}, {4, "n/a", 0x100}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ConversionChoiceText(row.index).ToUtf8(), row.text);
    EXPECT_EQ(ConversionValueOfIndex(row.index), row.value);
    EXPECT_EQ(ConversionIndexOfValue(row.value), row.index);
  }
  for (int32_t value : {0x800, 0, -1, 0x300}) EXPECT_EQ(ConversionIndexOfValue(value), 4) << value;
  for (int32_t index : {-1, 5, 99}) EXPECT_EQ(ConversionValueOfIndex(index), 0x100) << index;
  EXPECT_TRUE(ConversionChoiceText(5).IsEmpty());
}

}  // namespace
