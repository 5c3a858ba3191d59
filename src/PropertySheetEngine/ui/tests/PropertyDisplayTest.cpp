// The general row: the entry's permissions are asked once until reset; a
// row that may not be shown has height 0 and is never hit; widths keep the
// total when the tag width moves; the rectangle follows the widths and the
// row's own height.
#include <gtest/gtest.h>

#include "PropertyDisplay.h"
#include "PropertyEntry.h"

namespace {

// An entry whose permissions the test sets, counting the questions.
class GateEntry : public CPropertyEntry {
 public:
  bool CanShow() override {
    ++mAsked;
    return mShow;
  }
  bool CanModify() override { return mModify; }
  bool mShow = true;
  bool mModify = true;
  int mAsked = 0;
};

TEST(PropertyDisplay, PermissionsAreCachedUntilReset) {
  CPropertyDisplay row;
  EXPECT_EQ(row.GetHeight(), 0);  // no entry
  EXPECT_EQ(row.Click(0, 0), nullptr);
  GateEntry entry;
  row.SetPropertyEntry(&entry);
  EXPECT_EQ(row.GetHeight(), 20);
  EXPECT_EQ(row.Click(5, 20), &row);
  EXPECT_EQ(row.Click(5, 21), nullptr);
  entry.mShow = false;
  entry.mModify = false;
  EXPECT_TRUE(row.CanShow());  // still the cached answer
  EXPECT_TRUE(row.CanModify());
  EXPECT_EQ(entry.mAsked, 1);
  row.ResetShowProperties();
  EXPECT_FALSE(row.CanShow());
  EXPECT_FALSE(row.CanModify());
  EXPECT_EQ(row.GetHeight(), 0);
  EXPECT_EQ(row.Click(0, 0), nullptr);
  EXPECT_EQ(row.GetHitDisplay(0, 0), nullptr);
  EXPECT_EQ(entry.mAsked, 2);
}

TEST(PropertyDisplay, TagWidthKeepsTheTotalAndTheRectFollows) {
  CPropertyDisplay row;
  GateEntry entry;
  row.SetPropertyEntry(&entry);
  EXPECT_EQ(row.GetWidth(), 220);
  const struct {
    int16_t tag;
    int16_t value;
  } steps[] = {{80, 140}, {200, 20}, {120, 100}};
  for (const auto& step : steps) {
    row.SetTagWidth(step.tag);
    EXPECT_EQ(row.GetTagWidth(), step.tag);
    EXPECT_EQ(row.GetValueWidth(), step.value);
    EXPECT_EQ(row.GetWidth(), 220);
  }
  row.SetWidthValues(90, 300);
  EXPECT_EQ(row.GetTagWidth(), 90);
  EXPECT_EQ(row.GetValueWidth(), 210);
  row.SetHeight(18);
  row.CalculateRect(4, 40);
  int16_t left, top, right, bottom;
  row.GetPosition(left, top, right, bottom);
  EXPECT_EQ(left, 4);
  EXPECT_EQ(top, 40);
  EXPECT_EQ(right, 304);
  EXPECT_EQ(bottom, 58);
  entry.mShow = false;
  row.ResetShowProperties();
  row.CalculateRect(0, 10);
  row.GetPosition(left, top, right, bottom);
  EXPECT_EQ(bottom, 10);  // a hidden row takes no height
}

}  // namespace
