// The parental editor's rules without its windows: one row per video
// space (the video manager, then the title sets in the scenario's order)
// with the level (0 to 7) it takes for the country shown, read from and
// stored into the video spaces' parental levels; the first visible row a
// scroll asks for, clamped; and the adding of a country, refused for a
// name the scenario already has.
#pragma once

#include <cstdint>
#include <vector>

#include "MString.h"
#include "ZuzSwizzler.h"
#include "ooObj.h"

class CZuzDatabaseBase;
class OParentalCountry;

struct SParentalRow {
  MString name;
  TZuzSwizzler<ooObj> space;
  uint16_t level = 0;
};

// The video manager's row, then one for each title set; none without a
// scenario.
std::vector<SParentalRow> BuildParentalRows(CZuzDatabaseBase* database);
// Each row's level for the country: its video space's level object for
// the country, less one; 0 without one.
void LoadParentalLevels(std::vector<SParentalRow>& rows, const MString& country);
// Gives every row's video space the country's level object for the row's
// level plus one; nothing when the scenario has no such country.
void StoreParentalLevels(CZuzDatabaseBase* database, const std::vector<SParentalRow>& rows,
                         const MString& country);
// The first row after a scroll request, within 0 to rows - visible.
int32_t ClampParentalFirstRow(int32_t requested, int32_t rows, int32_t visible);
// The scenario's new country of that name, the database committed; null
// when it has one already, with the text to show in refusal
// ("Country(%s) already exists.").
OParentalCountry* AddParentalCountryNamed(CZuzDatabaseBase* database, const MString& name, MString& refusal);
