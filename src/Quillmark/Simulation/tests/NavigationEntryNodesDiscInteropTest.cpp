// The video manager's and the title sets' navigation nodes against the
// disc "Create DVD Video" writes from the same project, as libdvdread
// reads it: the title sets the VMG node finds are the disc's; every title
// of the disc's title search table is the title the VTS node finds by its
// disc number and by its number in its title set; the menu language each
// node falls back to is the disc's first language unit; and the parental
// ID a player set to each country on the disc gets at each level is the
// disc's parental field of that space, country and level wherever the
// space was given a level there, while a country code the disc does not
// carry leaves the player unrestricted.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD)

namespace {

TEST(NavigationEntryNodesDiscInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "CreateDvdProject.h"
#include "SimOutputRecorder.h"

#include "DvdTables.h"
#include "OLanguage.h"
#include "OParentalCountry.h"
#include "OTitle.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct EntryIfoCloser {
  void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};
struct EntryDvdCloser {
  void operator()(dvd_reader_t* dvd) const { DVDClose(dvd); }
};
using EntryIfo = std::unique_ptr<ifo_handle_t, EntryIfoCloser>;

// The two letters of a language unit's or a country's code.
std::u16string CodeLetters(uint16_t code) { return {char16_t(code >> 8), char16_t(code & 0xFF)}; }

// A space's level in a country: the space (0 the video manager, n title
// set n) and the level given it.
struct GivenLevel {
  int32_t space;
  uint16_t level;
};

class NavigationEntryNodesDiscInterop : public CreateDvdTest {
 protected:
  void Menus(OVideoSpace* space, const char16_t* name, OVideoTrack* track, int32_t menuId) {
    ASSERT_TRUE(space->AddMenuTrack(track, false));
    OLanguage* language = space->CreateLanguage(MString(name));
    ASSERT_NE(language, nullptr);
    language->SetLanguageName(MString(name), false, false);
    auto* chain = dynamic_cast<OPGCAbstract*>(language->CreatePGCFromTrack(track, nullptr));
    ASSERT_NE(chain, nullptr);
    chain->SetMenuID(menuId, false);
  }

  // Title set 1: two titles; title set 2: one. English menus in the video
  // manager and title set 1, French in title set 2. Parental levels:
  // France 2 for the video manager and 3 for title set 1, the United
  // States 5 for title set 2, Germany 4 for title set 1.
  void BuildDisc() {
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    auto* second = dynamic_cast<OVTS*>(dmAppendNamed(scenario->GetVTSList(), kOVTSClassId, u"VTS"));
    ASSERT_NE(second, nullptr);
    dmAppendNamed(second->GetTitleList(), kOTitleClassId, u"Title");
    AddTitleRecords();
    ASSERT_NE(TitleSet(1)->AddTitle(MString(u"Second")), nullptr);
    ASSERT_NE(TitleFromTrack(TitleSet(1), 1, MovieTrack("one", 60, 30)), nullptr);
    ASSERT_NE(TitleFromTrack(TitleSet(1), 2, MovieTrack("two", 30, 30)), nullptr);
    ASSERT_NE(TitleFromTrack(TitleSet(2), 1, MovieTrack("three", 30, 30)), nullptr);
    FirstPlayJumpsTo(1);
    OVideoTrack* chooser = MovieTrack("chooser", 30, 30, {});
    Menus(OVideoMgr::GetVideoManagerOf(database.Get()), u"English", chooser, 2);
    Menus(TitleSet(1), u"English", chooser, 3);
    Menus(TitleSet(2), u"French", chooser, 3);

    // Countries the project may hold already take the first names.
    std::vector<OParentalCountry*> countries;
    {
      std::unique_ptr<ooIterator> walk(scenario->NewParentalCountryIterator(nullptr, true, 0));
      for (ooObj* c = ooIterator::SafeCurrent(walk.get()); c; c = ooIterator::SafeNext(walk.get()))
        countries.push_back(dynamic_cast<OParentalCountry*>(c));
    }
    for (const auto& [name, given] : levels) {
      OParentalCountry* country = nullptr;
      if (!countries.empty()) {
        country = countries.front();
        countries.erase(countries.begin());
        country->SetCountryName(name);
        if (!country->GetLevel(1)) country->CreateLevels();
      } else {
        country = Keep(scenario->AddParentalCountry(MString(name)));
      }
      ASSERT_NE(country, nullptr);
      for (const GivenLevel& g : given) {
        OVideoSpace* space = g.space == 0
                                 ? static_cast<OVideoSpace*>(OVideoMgr::GetVideoManagerOf(database.Get()))
                                 : TitleSet(g.space);
        ASSERT_TRUE(space->SetParentalLevel(country->GetLevel(g.level)));
      }
    }
    ASSERT_TRUE(countries.empty());
  }

  // The level a space was given in the country with that code (0 none).
  uint16_t GivenIn(const std::u16string& code, int32_t space) {
    for (const auto& [name, given] : levels) {
      const char16_t* symbol = UDvdCountry::GetCountrySymbol(name.c_str());
      if (!symbol || code != symbol) continue;
      for (const GivenLevel& g : given)
        if (g.space == space) return g.level;
    }
    return 0;
  }

  const std::map<std::u16string, std::vector<GivenLevel>> levels = {
      {u"France", {{0, 2}, {1, 3}}}, {u"United States", {{2, 5}}}, {u"Germany", {{1, 4}}}};
};

TEST_F(NavigationEntryNodesDiscInterop, TheNodesNumbersAreTheDiscs) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  BuildDisc();
  if (HasFatalFailure()) return;
  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);

  std::unique_ptr<dvd_reader_t, EntryDvdCloser> dvd(DVDOpen(Dvd().c_str()));
  ASSERT_NE(dvd, nullptr) << Dvd();
  EntryIfo vmgIfo(ifoOpen(dvd.get(), 0));
  ASSERT_NE(vmgIfo, nullptr);
  ASSERT_NE(vmgIfo->tt_srpt, nullptr);
  ASSERT_NE(vmgIfo->pgci_ut, nullptr);
  ASSERT_NE(vmgIfo->ptl_mait, nullptr);
  const int32_t titleSets = vmgIfo->vmgi_mat->vmg_nr_of_title_sets;
  ASSERT_EQ(titleSets, 2);
  std::vector<EntryIfo> setIfos;
  for (int32_t s = 1; s <= titleSets; ++s) {
    setIfos.emplace_back(ifoOpen(dvd.get(), s));
    ASSERT_NE(setIfos.back(), nullptr) << s;
    ASSERT_NE(setIfos.back()->pgci_ut, nullptr) << s;
  }

  // The project as it was opened again, its nodes made and given the
  // video manager as at a first play.
  auto* firstPlay = OFirstPGC::GetFirstPGC(database.Get());
  ASSERT_NE(firstPlay, nullptr);
  CSimOutputRecorder simulator;
  simulator.SetStartObject(firstPlay, 0);
  simulator.GetFirstPlayInfo();
  CNavigationPlayInfoDB& position = simulator.GetCurrentPosition();
  CNavigationVMGDB* vmg = position.GetVMGNode();
  CNavigationVTSDB* vts = position.GetVTSNode();
  ASSERT_NE(vmg, nullptr);
  ASSERT_NE(vts, nullptr);
  simulator.Clear();

  // Title sets.
  for (int32_t s = 1; s <= titleSets; ++s) EXPECT_EQ(vmg->GetVTS(s), TitleSet(s)) << s;
  EXPECT_EQ(vmg->GetVTS(titleSets + 1), nullptr);

  // Titles: by the disc's number, and by the number in their title set.
  const int32_t titles = vmgIfo->tt_srpt->nr_of_srpts;
  ASSERT_EQ(titles, 3);
  for (int32_t t = 1; t <= titles; ++t) {
    SCOPED_TRACE("title " + std::to_string(t));
    const title_info_t& entry = vmgIfo->tt_srpt->title[t - 1];
    position.SetVTSNumber(entry.title_set_nr);
    ASSERT_EQ(vts->UpdateParentalID(&position), 0);
    OTitle* byDisc = vts->GetTitle(t, 0);
    ASSERT_NE(byDisc, nullptr);
    EXPECT_EQ(byDisc->GetTitleNumber(), t);
    auto* holder = dynamic_cast<OVTS*>(byDisc->GetParentAction());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetVTSIndex() + 1, entry.title_set_nr);
    EXPECT_EQ(holder->IndexOfChild(byDisc) + 1, entry.vts_ttn);
    EXPECT_EQ(vts->GetTitle(0, entry.vts_ttn), byDisc);
  }
  EXPECT_EQ(vts->GetTitle(titles + 1, 0), nullptr);

  // Menu languages: a language the space has, and one it lacks, which
  // falls back to the space's first unit.
  const auto symbolOf = [](OLanguage* language) {
    return language ? std::u16string(language->GetLanguageSymbol().view()) : std::u16string();
  };
  EXPECT_EQ(symbolOf(vmg->FindMenuLanguage(u"English")), CodeLetters(vmgIfo->pgci_ut->lu[0].lang_code));
  EXPECT_EQ(symbolOf(vmg->FindMenuLanguage(u"Japanese")), CodeLetters(vmgIfo->pgci_ut->lu[0].lang_code));
  for (int32_t s = 1; s <= titleSets; ++s) {
    SCOPED_TRACE("title set " + std::to_string(s));
    position.SetVTSNumber(s);
    ASSERT_EQ(vts->UpdateParentalID(&position), 0);
    const pgci_ut_t* units = setIfos[size_t(s - 1)]->pgci_ut;
    ASSERT_GE(units->nr_of_lus, 1);
    EXPECT_EQ(symbolOf(vts->FindMenuLanguage(u"English")), CodeLetters(units->lu[0].lang_code));
  }

  // Parental IDs, country by country of the disc's table, level by level.
  const ptl_mait_t* table = vmgIfo->ptl_mait;
  ASSERT_EQ(table->nr_of_vtss, titleSets);
  std::vector<std::u16string> codes;
  int32_t judged = 0;
  for (int32_t c = 0; c < table->nr_of_countries; ++c) {
    const ptl_mait_country_t& country = table->countries[c];
    const std::u16string code = CodeLetters(country.country_code);
    codes.push_back(code);
    SCOPED_TRACE(MString(code).ToUtf8());
    if (country.country_code == 0) continue;  // a country without a code reaches no player
    simulator.SetSystemParam(12, country.country_code, false);
    for (int32_t level = 1; level <= 8; ++level) {
      simulator.SetSystemParam(13, level, false);
      for (int32_t space = 0; space <= titleSets; ++space) {
        const uint16_t given = GivenIn(code, space);
        if (given == 0 || level < given) continue;
        SCOPED_TRACE("level " + std::to_string(level) + " space " + std::to_string(space));
        position.SetParentalID(0x1234);
        if (space == 0) {
          vmg->ApplyParentalID(&position, 0);
        } else {
          position.SetVTSNumber(space);
          ASSERT_EQ(vts->UpdateParentalID(&position), 0);
        }
        EXPECT_EQ(position.GetParentalID(), country.pf_ptl_mai[space][level - 1]);
        ++judged;
      }
    }
  }
  // France's video manager and title set 1 (levels 2 to 8 and 3 to 8),
  // the United States' title set 2 (5 to 8).
  EXPECT_EQ(judged, 7 + 6 + 4);
  // Germany's levels are on the disc but under no code a player can be
  // set to: a player set to "DE" is unrestricted, as on the disc.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), u"DE"), 0);
  EXPECT_EQ(table->nr_of_countries, 3);
  simulator.SetSystemParam(12, ('D' << 8) | 'E', false);
  simulator.SetSystemParam(13, 5, false);
  vmg->ApplyParentalID(&position, 0);
  EXPECT_EQ(position.GetParentalID(), 0xFFFF);
}

}  // namespace

#endif
