// The colour palette editor's rules (see ColorPaletteList.h).
#include "ColorPaletteList.h"

#include <algorithm>
#include <memory>

#include "ODVD.h"
#include "OColorPalette.h"
#include "ooIterator.h"
#include "ooObj.h"

// Holds the data side of the palette editor: listing, naming, finding, adding and removing
// palettes, and mapping a point to a colour cell. Adding and removing commit the database
// themselves, so a caller needs no commit of its own. The grid functions are plain arithmetic that
// share the two cell size functions.
std::vector<TZuzSwizzler<OColorPalette>> CollectColorPalettes(CZuzDatabaseBase* database) {
  std::vector<TZuzSwizzler<OColorPalette>> palettes;
  if (!database || !OColorPalette::GetDefaultPalette(database)) return palettes;
  std::unique_ptr<ooIterator> walk(OColorPalette::NewIterator(database, nullptr, true, 0));
  for (ooObj* item = ooIterator::SafeCurrent(walk.get()); item; item = ooIterator::SafeNext(walk.get()))
    if (auto* palette = dynamic_cast<OColorPalette*>(item)) palettes.emplace_back(palette);
  return palettes;
}

MString ColorPaletteName(OColorPalette* palette) {
  if (!palette) return MString();
  char16_t buffer[256] = {};
  return MString(palette->GetName(buffer));
}

int32_t FindColorPaletteEntry(const std::vector<MString>& names, const MString& name) {
  const int32_t count = int32_t(names.size());
  for (int32_t i = 0; i < count; ++i)
    if (names[size_t(i)] == name) return i;
  const std::u16string_view wanted(name.c_str());
  // Starting at step 1 and wrapping by the remainder leaves the first entry for last: with three
  // names the order is 1, 2, 0. An empty name is a prefix of everything, so without an exact match
  // it selects entry 1 when there are two or more.
  for (int32_t step = 1; step <= count; ++step) {
    const int32_t i = step % count;
    const std::u16string_view entry(names[size_t(i)].c_str());
    if (entry.substr(0, wanted.size()) == wanted) return i;
  }
  return -1;
}

OColorPalette* AddColorPalette(CZuzDatabaseBase* database, const MString& name, OColorPalette* colors) {
  OColorPalette* palette = OColorPalette::Create(database, std::u16string_view(name.c_str()));
  if (!palette) return nullptr;
  if (colors) palette->CopyColors(*colors);
  ooObj::CommitDatabase(database);
  return palette;
}

void RemoveColorPalette(CZuzDatabaseBase* database, OColorPalette* palette) {
  ODVD* root = ODVD::GetDVD(database);
  if (!root || !palette) return;
  root->DeleteColorPalette(palette);
  ooObj::CommitDatabase(database);
}

int32_t ColorCellWidth(int32_t width) { return std::max(width / 4 - 1, 1); }

int32_t ColorCellHeight(int32_t height) { return std::max(height / 4 - 1, 1); }

int32_t ColorCellAt(int32_t x, int32_t y, int32_t width, int32_t height) {
  // For a width of 100 the cells are 24 wide, so x = 99 gives 99 / 24 = 4, which is clamped to
  // column 3.
  const int32_t column = std::clamp(x / ColorCellWidth(width), 0, 3);
  const int32_t row = std::clamp(y / ColorCellHeight(height), 0, 3);
  return column + 4 * row;
}
