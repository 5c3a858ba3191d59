// The colour palette editor's rules, without its window: the project's
// palettes in palette-list order (the default palette made first when
// missing), which list entry the editor selects for the palette it was
// opened with, adding a palette as a copy of another's colours, deleting
// one (never the first, the default palette), and the cell of the 4 x 4
// colour grid under a point.
#pragma once

#include <cstdint>
#include <vector>

#include "MString.h"
#include "ZuzSwizzler.h"

class CZuzDatabaseBase;
class OColorPalette;

// Makes sure the project's "DefaultPalette" exists, then answers every
// palette of the palette list in order, each held.
std::vector<TZuzSwizzler<OColorPalette>> CollectColorPalettes(CZuzDatabaseBase* database);

// A palette's name.
MString ColorPaletteName(OColorPalette* palette);

// The entry that shows the palette named so: the first entry of exactly
// that name; without one, the first entry that begins with the name,
// searched from the second entry on and then the first; -1 when none does.
// An exact match comes first so that "DefaultPalette" never selects a
// palette the user named "DefaultPalette2".
int32_t FindColorPaletteEntry(const std::vector<MString>& names, const MString& name);

// A new palette of the name in the project's palette list (any name, even
// empty or taken) with the sixteen colours of `colors`; the database is
// committed. Null when the project has no root.
OColorPalette* AddColorPalette(CZuzDatabaseBase* database, const MString& name, OColorPalette* colors);

// Removes the palette from the project's palette list and commits the
// database.
void RemoveColorPalette(CZuzDatabaseBase* database, OColorPalette* palette);

// The grid's cells: a quarter of the width and of the height, less one
// pixel each (at least one pixel).
int32_t ColorCellWidth(int32_t width);
int32_t ColorCellHeight(int32_t height);
// The cell under a point of a grid of that size: its column plus four
// times its row, kept within 0 to 15 (a point in the margins right of or
// below the cells takes the nearest cell of the last column or row).
int32_t ColorCellAt(int32_t x, int32_t y, int32_t width, int32_t height);
