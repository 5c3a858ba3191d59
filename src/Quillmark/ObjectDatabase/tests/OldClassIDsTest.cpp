// Translation of the class identifiers of older files and the upgrade list.
#include "ZuzOldClassIDs.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

namespace {

// Each pair is checked in both directions, so a row fits here only if its old number is the one
// the reverse look-up returns; 9 also gives 0x81560080 but comes back as 0xFFFFFFDF, so it is
// checked apart.
TEST(ZuzOldClassIDs, TranslatesBothWaysTakingTheFirstRow) {
  struct Case {
    uint32_t oldID;
    uint32_t newID;
  } pairs[] = {
      {1, 0x80000000},
      {0xFFFFFFD3, 0x84980000},
      {0xFFFFFFDF, 0x81560080},
      {0xFFFFFFE6, 0x84000000},
      {0xFFFFFFFD, 0x81680080},
      {5, 0x81000095},
      {7, 0x815A0097},
      {11, 0x815A008B},
      {0xFFFFFFEA, 0x88000016},
      {0xFFFFFFD9, 0xC6000027},
      {ZuzFourCC("doub"), 0x82680000},
      {ZuzFourCC("ul~g"), 0x82580000},
  };
  for (const Case& c : pairs) {
    EXPECT_EQ(ZuzClassIDFromOld(c.oldID), c.newID) << std::hex << c.oldID;
    EXPECT_EQ(ZuzClassIDToOld(c.newID), c.oldID) << std::hex << c.newID;
  }
  // Two old numbers name the Short index node: the earlier row answers.
  EXPECT_EQ(ZuzClassIDFromOld(9), 0x81560080u);
  EXPECT_EQ(ZuzClassIDToOld(0x81560080), 0xFFFFFFDFu);
  // Numbers outside the table pass unchanged.
  EXPECT_EQ(ZuzClassIDFromOld(55), 55u);
  EXPECT_EQ(ZuzClassIDToOld(55), 55u);
  // The upgrade list below pairs this identifier with 0xFFFFFFE2, yet translation leaves it alone:
  // an upgrade entry does not imply a translation row.
  EXPECT_EQ(ZuzClassIDToOld(0x8800001E), 0x8800001Eu);
}

TEST(ZuzOldClassIDs, UpgradeList) {
  // Rows are old then new identifier, compared by index, so the order of the list matters too.
  const uint32_t expected[8][2] = {
      {1, 0x80000000},          {0xFFFFFFEA, 0x88000016}, {0xFFFFFFE9, 0x88000017}, {0xFFFFFFF7, 0x88000009},
      {0xFFFFFFD8, 0xC6000028}, {0xFFFFFFDA, 0xC6000026}, {0xFFFFFFD9, 0xC6000027}, {0xFFFFFFE2, 0x8800001E},
  };
  for (int16_t index = 0; index < 8; ++index) {
    uint32_t oldID = 0, newID = 0;
    ASSERT_TRUE(ZuzGetUpgradeClass(index, oldID, newID));
    EXPECT_EQ(oldID, expected[index][0]);
    EXPECT_EQ(newID, expected[index][1]);
  }
  // Index 8 is the first past the end, -1 lies below the start and 32767 is the largest int16_t.
  for (int16_t index : {int16_t(8), int16_t(-1), int16_t(32767)}) {
    // Non-zero starting values reveal a failed call that clears its outputs, which zeros would
    // hide.
    uint32_t oldID = 123, newID = 456;
    EXPECT_FALSE(ZuzGetUpgradeClass(index, oldID, newID));
    EXPECT_EQ(oldID, 123u);
    EXPECT_EQ(newID, 456u);
  }
}

}  // namespace
