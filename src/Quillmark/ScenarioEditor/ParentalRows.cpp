// The parental editor's rows, their levels and the country added.
#include "ParentalRows.h"

#include "OParentalCountry.h"
#include "OScenario.h"
#include "OVTS.h"
#include "OVideoMgr.h"

namespace {

MString SpaceName(ooObj* space) {
  auto* element = dynamic_cast<OElement*>(space);
  // Zeroed, so the text is terminated even if GetName writes nothing. An object that is no element
  // gives an empty name.
  char16_t name[256] = {};
  return element ? MString(element->GetName(name)) : MString();
}

OScenario* ScenarioOf(CZuzDatabaseBase* database) {
  return database ? OScenario::GetScenario(database, false) : nullptr;
}

}  // namespace

std::vector<SParentalRow> BuildParentalRows(CZuzDatabaseBase* database) {
  std::vector<SParentalRow> rows;
  OScenario* scenario = ScenarioOf(database);
  if (!scenario) return rows;
  const auto add = [&rows](ooObj* space) {
    // A missing video manager or title set gets no row, so rows may be fewer than the count of
    // title sets plus one.
    if (space) rows.push_back({SpaceName(space), TZuzSwizzler<ooObj>(space), 0});
  };
  add(scenario->GetVideoManager());
  // Title sets are numbered from 1, hence the inclusive end.
  for (int32_t n = 1, count = scenario->CountVTS(); n <= count; ++n) add(scenario->GetVTS(n));
  return rows;
}

void LoadParentalLevels(std::vector<SParentalRow>& rows, const MString& country) {
  for (SParentalRow& row : rows) {
    auto* space = dynamic_cast<OVideoSpace*>(row.space.Get());
    OParentalLevel* level = space ? space->FindParentalLevel(country) : nullptr;
    // Stored levels start at 1 and row levels at 0: stored 8 shows as 7. The test for above 0
    // keeps a stored 0 from wrapping to 65535 in the unsigned type.
    row.level = level && level->GetLevel() > 0 ? uint16_t(level->GetLevel() - 1) : 0;
  }
}

void StoreParentalLevels(CZuzDatabaseBase* database, const std::vector<SParentalRow>& rows,
                         const MString& country) {
  OScenario* scenario = ScenarioOf(database);
  OParentalCountry* found = scenario ? scenario->FindParentalCountry(country) : nullptr;
  if (!found) return;
  // The reverse shift of LoadParentalLevels: row level 7 takes the country's level object 8. Rows
  // whose space is gone or is no video space are skipped.
  for (const SParentalRow& row : rows)
    if (auto* space = dynamic_cast<OVideoSpace*>(row.space.Get()))
      space->SetParentalLevel(found->GetLevel(uint16_t(row.level + 1)));
}

int32_t ClampParentalFirstRow(int32_t requested, int32_t rows, int32_t visible) {
  // With 20 rows and 8 visible the last first row is 12, so 15 becomes 12 and -3 becomes 0. When
  // all rows fit, the answer is 0.
  const int32_t last = rows > visible ? rows - visible : 0;
  return requested < 0 ? 0 : (requested > last ? last : requested);
}

OParentalCountry* AddParentalCountryNamed(CZuzDatabaseBase* database, const MString& name, MString& refusal) {
  OScenario* scenario = ScenarioOf(database);
  if (!scenario) return nullptr;
  if (scenario->FindParentalCountry(name)) {
    refusal = MString(u"Country(") + name + MString(u") already exists.");
    return nullptr;
  }
  OParentalCountry* country = scenario->AddParentalCountry(name);
  // Committed only when a country was made. If the adding itself fails, the answer is null and
  // refusal stays untouched, unlike the case of a duplicate name.
  if (country) ooObj::CommitDatabase(database);
  return country;
}
