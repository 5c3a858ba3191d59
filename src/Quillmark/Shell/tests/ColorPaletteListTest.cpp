// The colour palette editor's rules without its window: which entry it
// selects for a palette's name, and the grid cell under a point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ColorPaletteList.h"

namespace {

std::vector<MString> CplNames(const std::vector<const char16_t*>& texts) {
  std::vector<MString> names;
  for (const char16_t* text : texts) names.emplace_back(text);
  return names;
}

// The exact name comes first (so "DefaultPalette" is not taken for
// "DefaultPalette2"); without it the first entry beginning with the name,
// from the second entry on and then the first.
TEST(ColorPaletteList, TheExactNameFirstThenThePrefixFromTheSecondEntry) {
  const struct {
    const char* what;
    std::vector<const char16_t*> names;
    const char16_t* wanted;
    int32_t entry;
  } rows[] = {
      {"exact before prefix", {u"DefaultPalette2", u"DefaultPalette"}, u"DefaultPalette", 1},
      {"default palette first", {u"DefaultPalette", u"DefaultPalette2"}, u"DefaultPalette", 0},
      {"prefix from the second", {u"Blue", u"Red", u"Bluer"}, u"Blu", 2},
      {"prefix wraps to the first", {u"Blue", u"Red"}, u"Bl", 0},
      {"no such entry", {u"DefaultPalette", u"Red"}, u"Green", -1},
      {"empty list", {}, u"DefaultPalette", -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(FindColorPaletteEntry(CplNames(row.names), MString(row.wanted)), row.entry);
  }
}

// Cells are a quarter of the grid less one pixel; points in the margins
// right of and below them take the last column or row, so every index
// stays within 0 to 15.
TEST(ColorPaletteList, TheCellUnderAPointStaysWithinTheSixteen) {
  const struct {
    int32_t x, y, width, height, cell;
  } rows[] = {{0, 0, 400, 200, 0},    {98, 48, 400, 200, 0},    {99, 0, 400, 200, 1},
              {0, 49, 400, 200, 4},   {300, 150, 400, 200, 15}, {399, 0, 400, 200, 3},
              {0, 199, 400, 200, 12}, {399, 199, 400, 200, 15}, {-5, -5, 400, 200, 0},
              {2, 2, 3, 3, 10}};
  for (const auto& row : rows)
    EXPECT_EQ(ColorCellAt(row.x, row.y, row.width, row.height), row.cell)
        << row.x << "," << row.y << " in " << row.width << "x" << row.height;
}

}  // namespace
