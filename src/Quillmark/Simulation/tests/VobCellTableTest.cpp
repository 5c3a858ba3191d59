// The cell lines of a VOB information file: which lines are read, and the
// sector range of a run of cells, clipped where the table ends.
#include <gtest/gtest.h>

#include "VobCellTable.h"

#include "MString.h"

#include <string>
#include <vector>

namespace {

// Lines "CEL <angle> <n> <10n> <10n + 9>" for cells 1 to count.
CVobCellTable VctCells(int32_t count, int32_t angle = 1) {
  CVobCellTable table;
  for (int32_t n = 1; n <= count; ++n) {
    const std::string line = "CEL\t" + std::to_string(angle) + "\t" + std::to_string(n) + "\t" +
                             std::to_string(10 * n) + "\t" + std::to_string(10 * n + 9) + "\n";
    EXPECT_TRUE(table.AddLine(MString::FromUtf8(line).view()));
  }
  return table;
}

TEST(VobCellTable, OnlyWholeCellLinesAreKept) {
  struct Case {
    const char* line;
    bool kept;
    SVobCellRecord record;
  };
  const Case cases[] = {
      {"CEL\t1\t2\t30\t40\n", true, {1, 2, 30, 40}},
      {"CEL 2 7 -5 +12\r\n", true, {2, 7, -5, 12}},
      {"CELL 1 1 0 9", true, {1, 1, 0, 9}},
      {"CEL 1 2 2147483647 -2147483648", true, {1, 2, 2147483647, -2147483648}},
      {"Quillmark VOB info file V1.0\n", false, {}},
      {"# type\tvob_no\tcell_no\tstart_lbn\tend_lbn\n", false, {}},
      {"HLI\t1\t2\t33\n", false, {}},
      {" CEL 1 1 0 9", false, {}},
      {"cel 1 1 0 9", false, {}},
      {"CEL 1 2 30", false, {}},
      {"CEL 1 2 x 40", false, {}},
      {"CEL 1 2 30 2147483648", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    CVobCellTable table;
    EXPECT_EQ(table.AddLine(MString::FromUtf8(c.line).view()), c.kept) << c.line;
    ASSERT_EQ(table.GetCount(), c.kept ? 1 : 0) << c.line;
    if (!c.kept) continue;
    const SVobCellRecord& r = table.GetLines()[0];
    EXPECT_EQ(r.angle, c.record.angle) << c.line;
    EXPECT_EQ(r.cell, c.record.cell) << c.line;
    EXPECT_EQ(r.firstSector, c.record.firstSector) << c.line;
    EXPECT_EQ(r.lastSector, c.record.lastSector) << c.line;
  }
}

TEST(VobCellTable, ARunEndsAtItsLastCellOrIsClippedToTheTable) {
  struct Case {
    int32_t lines;
    int32_t angle;
    int32_t cell;
    int32_t count;
    int32_t first, last, countAfter;
  };
  const Case cases[] = {
      // Three cells from cell 5 of six: clipped to two, ending at line 6.
      {6, 1, 5, 3, 50, 69, 2},
      // One cell without a line: the first line's range.
      {6, 1, 9, 1, 10, 19, 1},
      {6, 1, 2, 2, 20, 39, 2},
      {6, 1, 6, 1, 60, 69, 1},
      // An angle the table lacks: the first line's start, the last line's end.
      {6, 2, 1, 3, 10, 69, 6},
      // More lines than a fixed table of a hundred would hold.
      {150, 1, 140, 20, 1400, 1509, 11},
      {150, 1, 120, 5, 1200, 1249, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.lines << " lines, angle " << c.angle << ", " << c.count << " from cell " << c.cell);
    CVobCellTable table = VctCells(c.lines);
    int32_t count = c.count, first = -1, last = -1;
    ASSERT_TRUE(table.FindSectors(c.angle, c.cell, count, first, last));
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(count, c.countAfter);
  }
}

TEST(VobCellTable, AnEmptyTableFindsNothingAndChangesNothing) {
  CVobCellTable table = VctCells(3);
  table.Clear();
  EXPECT_EQ(table.GetCount(), 0);
  int32_t count = 2, first = -1, last = -1;
  EXPECT_FALSE(table.FindSectors(1, 1, count, first, last));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);
}

}  // namespace
