// The simulator's view of a project against the disc "Create DVD Video"
// writes from it, as libdvdread reads the disc: for every title and part
// of title the title set, title set title, program chain and program the
// lookups give are the disc's (part-of-title search tables); for every
// menu of every language unit the program chain and its programs; a title
// set whose menus are in another language starts its first unit's menus,
// as a player whose language the disc lacks does; menus the disc lacks are
// missing to the simulator too; and a start from each title's entry chain
// begins at the title's numbers.
//
// The video manager's and the title sets' navigation nodes against the
// same disc: the title sets the VMG node finds are the disc's; every title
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

TEST(NavigationSimDiscInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "CreateDvdProject.h"
#include "NavigationSimDB.h"
#include "SimOutputRecorder.h"
#include "SimPositionRecorder.h"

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

// One menu of a language unit: its menu id and 1-based PGC number, and
// whether its PGC has programs.
struct DiscMenu {
  int32_t menuId;
  int32_t pgc;
  bool hasPrograms;
};

struct DiscLanguage {
  std::u16string symbol;
  std::vector<DiscMenu> menus;
};

// The menus of a space's language units, as libdvdread reads them.
std::vector<DiscLanguage> MenusOf(const pgci_ut_t* units) {
  std::vector<DiscLanguage> languages;
  for (int u = 0; units && u < units->nr_of_lus; ++u) {
    const pgci_lu_t& unit = units->lu[u];
    DiscLanguage language;
    language.symbol = {char16_t(unit.lang_code >> 8), char16_t(unit.lang_code & 0xFF)};
    for (int n = 0; unit.pgcit && n < unit.pgcit->nr_of_pgci_srp; ++n) {
      const pgci_srp_t& entry = unit.pgcit->pgci_srp[n];
      if (entry.entry_id & 0x80)
        language.menus.push_back({entry.entry_id & 0x0F, n + 1, entry.pgc && entry.pgc->nr_of_programs > 0});
    }
    languages.push_back(language);
  }
  return languages;
}

struct IfoCloser {
  void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};
struct DvdCloser {
  void operator()(dvd_reader_t* dvd) const { DVDClose(dvd); }
};
using Ifo = std::unique_ptr<ifo_handle_t, IfoCloser>;

// The two letters of a language unit's or a country's code.
std::u16string CodeLetters(uint16_t code) { return {char16_t(code >> 8), char16_t(code & 0xFF)}; }

// A level given a space (0 the video manager, n title set n).
struct GivenLevel {
  int32_t space;
  uint16_t level;
};

class NavigationSimDiscInterop : public CreateDvdTest {
 protected:
  // A menu language of the space with a chain over the track for each
  // menu id.
  void Menus(OVideoSpace* space, const char16_t* name, OVideoTrack* track,
             const std::vector<int32_t>& menuIds) {
    ASSERT_TRUE(space->AddMenuTrack(track, false));
    OLanguage* language = space->CreateLanguage(MString(name));
    ASSERT_NE(language, nullptr);
    language->SetLanguageName(MString(name), false, false);
    for (const int32_t id : menuIds) {
      auto* chain = dynamic_cast<OPGCAbstract*>(language->CreatePGCFromTrack(track, nullptr));
      ASSERT_NE(chain, nullptr);
      chain->SetMenuID(id, false);
    }
  }

  // Title set 1: title 1 of three parts, title 2 of two; title set 2: one
  // title of one part. The video manager's English title menu; title set
  // 1's English root and audio menus; title set 2's French root menu. The
  // parental levels of `levels`.
  void BuildDisc() {
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    auto* second = dynamic_cast<OVTS*>(dmAppendNamed(scenario->GetVTSList(), kOVTSClassId, u"VTS"));
    ASSERT_NE(second, nullptr);
    dmAppendNamed(second->GetTitleList(), kOTitleClassId, u"Title");
    AddTitleRecords();
    ASSERT_NE(TitleSet(1)->AddTitle(MString(u"Second")), nullptr);
    ASSERT_NE(TitleFromTrack(TitleSet(1), 1, MovieTrack("one", 90, 30)), nullptr);
    ASSERT_NE(TitleFromTrack(TitleSet(1), 2, MovieTrack("two", 60, 30)), nullptr);
    ASSERT_NE(TitleFromTrack(TitleSet(2), 1, MovieTrack("three", 30, 30)), nullptr);
    FirstPlayJumpsTo(1);
    OVideoTrack* chooser = MovieTrack("chooser", 30, 30, {});
    Menus(OVideoMgr::GetVideoManagerOf(database.Get()), u"English", chooser, {2});
    Menus(TitleSet(1), u"English", chooser, {3, 5});
    Menus(TitleSet(2), u"French", chooser, {3});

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

  // The level a space was given in the country with that code (0: none).
  uint16_t GivenIn(const std::u16string& code, int32_t space) {
    for (const auto& [name, given] : levels) {
      const char16_t* symbol = UDvdCountry::GetCountrySymbol(name.c_str());
      if (!symbol || code != symbol) continue;
      for (const GivenLevel& g : given)
        if (g.space == space) return g.level;
    }
    return 0;
  }

  // Builds the project, writes its disc and reads the disc back: the video
  // manager and the two title sets.
  void MakeAndReadDisc() {
    BuildDisc();
    if (HasFatalFailure()) return;
    const createdvd::Run run = Create(false);
    ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
    dvd.reset(DVDOpen(Dvd().c_str()));
    ASSERT_NE(dvd, nullptr) << Dvd();
    vmg.reset(ifoOpen(dvd.get(), 0));
    ASSERT_NE(vmg, nullptr);
    ASSERT_NE(vmg->tt_srpt, nullptr);
    ASSERT_NE(vmg->first_play_pgc, nullptr);
    ASSERT_NE(vmg->pgci_ut, nullptr);
    ASSERT_NE(vmg->ptl_mait, nullptr);
    ASSERT_EQ(vmg->vmgi_mat->vmg_nr_of_title_sets, kTitleSets);
    for (int32_t s = 1; s <= kTitleSets; ++s) {
      sets.emplace_back(ifoOpen(dvd.get(), s));
      ASSERT_NE(sets.back(), nullptr) << s;
      ASSERT_NE(sets.back()->vts_ptt_srpt, nullptr) << s;
      ASSERT_NE(sets.back()->pgci_ut, nullptr) << s;
    }
  }

  static constexpr int32_t kTitleSets = 2;
  // France 2 for the video manager and 3 for title set 1, the United
  // States 5 for title set 2, Germany 4 for title set 1.
  const std::map<std::u16string, std::vector<GivenLevel>> levels = {
      {u"France", {{0, 2}, {1, 3}}}, {u"United States", {{2, 5}}}, {u"Germany", {{1, 4}}}};
  std::unique_ptr<dvd_reader_t, DvdCloser> dvd;
  Ifo vmg;
  std::vector<Ifo> sets;
};

TEST_F(NavigationSimDiscInterop, TheSimulatorsNumbersAreTheDiscs) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  MakeAndReadDisc();
  if (HasFatalFailure()) return;
  const int32_t titleSets = kTitleSets;

  // The project as it was opened again, started from its first play.
  auto* firstPlay = OFirstPGC::GetFirstPGC(database.Get());
  ASSERT_NE(firstPlay, nullptr);
  auto recorder = std::make_unique<CSimPositionRecorder>();
  const std::vector<CNavigationPlayNumberInfo>& targets = recorder->targets;
  CNavigationSimDB simulator(std::move(recorder));
  simulator.SetStartObject(firstPlay, 0);
  ASSERT_TRUE(simulator.Start());
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].GetDomain(), NV_DOMAIN_FIRST_PGC);

  // Titles and parts of title.
  const int32_t titles = vmg->tt_srpt->nr_of_srpts;
  ASSERT_EQ(titles, 3);
  for (int32_t t = 1; t <= titles; ++t) {
    const title_info_t& entry = vmg->tt_srpt->title[t - 1];
    const int32_t set = entry.title_set_nr, vtsTitle = entry.vts_ttn;
    SCOPED_TRACE("title " + std::to_string(t));
    ASSERT_GE(set, 1);
    ASSERT_LE(set, titleSets);
    const vts_ptt_srpt_t* parts = sets[size_t(set - 1)]->vts_ptt_srpt;
    ASSERT_LE(vtsTitle, parts->nr_of_srpts);
    const ttu_t& unit = parts->title[vtsTitle - 1];
    ASSERT_EQ(unit.nr_of_ptts, entry.nr_of_ptts);
    for (int32_t p = 1; p <= unit.nr_of_ptts; ++p) {
      SCOPED_TRACE("part " + std::to_string(p));
      CNavigationPlayNumberInfo info(&simulator);
      ASSERT_EQ(simulator.GetPlayPTTInfo(t, p, &info), 0);
      EXPECT_EQ(info.GetDomain(), NV_DOMAIN_VTS_TITLE);
      EXPECT_EQ(info.GetVTSNumber(), set);
      EXPECT_EQ(info.GetTitleNumber(), t);
      EXPECT_EQ(info.GetPGCNumber(), unit.ptt[p - 1].pgcn);
      EXPECT_EQ(info.GetPGNumber(), unit.ptt[p - 1].pgn);
      EXPECT_EQ(info.GetCellNumber(), 0);
      CNavigationPlayNumberInfo byTitleSet(&simulator);
      ASSERT_EQ(simulator.GetPlayVTS_PTTInfo(set, vtsTitle, p, &byTitleSet), 0);
      EXPECT_EQ(byTitleSet.GetVTSTTNumber(), vtsTitle);
      EXPECT_EQ(byTitleSet.GetTitleNumber(), t);
      EXPECT_EQ(byTitleSet.GetPGCNumber(), unit.ptt[p - 1].pgcn);
      EXPECT_EQ(byTitleSet.GetPGNumber(), unit.ptt[p - 1].pgn);
    }
    CNavigationPlayNumberInfo beyond(&simulator);
    EXPECT_EQ(simulator.GetPlayPTTInfo(t, unit.nr_of_ptts + 1, &beyond), -1);

    // A start from the title's entry chain.
    OTitle* title = OTitle::GetTitleByNumber(database.Get(), t);
    ASSERT_NE(title, nullptr);
    auto* entryChain = dynamic_cast<OPGCAbstract*>(title->FindPGCByMenuID(1));
    ASSERT_NE(entryChain, nullptr);
    CNavigationSimDB fromTitle;
    fromTitle.SetStartObject(entryChain, 0);
    ASSERT_EQ(fromTitle.GetFirstPlayInfo(), NV_DOMAIN_VTS_TITLE);
    EXPECT_EQ(fromTitle.GetCurrentPosition().GetVTSNumber(), set);
    EXPECT_EQ(fromTitle.GetCurrentPosition().GetTitleNumber(), t);
    EXPECT_EQ(fromTitle.GetCurrentPosition().GetVTSTTNumber(), vtsTitle);
    EXPECT_EQ(fromTitle.GetCurrentPosition().GetPGCNumber(), unit.ptt[0].pgcn);
  }
  CNavigationPlayNumberInfo none(&simulator);
  EXPECT_EQ(simulator.GetPlayPTTInfo(titles + 1, 1, &none), -1);

  // The menus of every language unit, jumped to by menu id with the
  // unit's language; the ids a space's first unit lacks are missing.
  const auto judgeMenus = [&](int32_t kind, int32_t set, const std::vector<DiscLanguage>& languages) {
    ASSERT_FALSE(languages.empty());
    for (const DiscLanguage& language : languages) {
      for (int32_t id = 2; id <= 7; ++id) {
        SCOPED_TRACE("space " + std::to_string(set) + " menu id " + std::to_string(id));
        const DiscMenu* onDisc = nullptr;
        for (const DiscMenu& menu : language.menus)
          if (menu.menuId == id) onDisc = &menu;
        CNavigationPlayNumberInfo info(&simulator);
        info.SetMenuLanguageSymbol(language.symbol.c_str());
        info.SetVTSNumber(set);
        const int32_t result = simulator.GetPlayJumpSSInfo(kind, id, 0, set, &info);
        ASSERT_EQ(result, onDisc ? 0 : -1);
        if (!onDisc) continue;
        EXPECT_EQ(info.GetDomain(), kind == 1 ? NV_DOMAIN_VMG : NV_DOMAIN_VTS_MENU);
        EXPECT_EQ(info.GetVTSNumber(), set);
        EXPECT_EQ(info.GetPGCNumber(), onDisc->pgc);
        EXPECT_EQ(info.GetPGNumber(), onDisc->hasPrograms ? 1 : -1);
        EXPECT_EQ(info.GetCellNumber(), onDisc->hasPrograms ? 0 : -1);
      }
    }
  };
  const std::vector<DiscLanguage> managerMenus = MenusOf(vmg->pgci_ut);
  judgeMenus(1, 0, managerMenus);
  for (int32_t s = 1; s <= titleSets; ++s) judgeMenus(2, s, MenusOf(sets[size_t(s - 1)]->pgci_ut));

  // Title set 2's menus are French only: a jump in English reaches the
  // first unit's root menu.
  const std::vector<DiscLanguage> french = MenusOf(sets[1]->pgci_ut);
  ASSERT_EQ(french.size(), 1u);
  EXPECT_EQ(french[0].symbol, u"fr");
  CNavigationPlayNumberInfo english(&simulator);
  english.SetMenuLanguageSymbol(u"en");
  ASSERT_EQ(simulator.GetPlayJumpSSInfo(2, 3, 0, 2, &english), 0);
  ASSERT_EQ(french[0].menus.size(), 1u);
  EXPECT_EQ(english.GetPGCNumber(), french[0].menus[0].pgc);
}

TEST_F(NavigationSimDiscInterop, TheEntryNodesNumbersAreTheDiscs) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  MakeAndReadDisc();
  if (HasFatalFailure()) return;
  const int32_t titleSets = kTitleSets;

  // The project as it was opened again, its nodes made and given the
  // video manager as at a first play.
  auto* firstPlay = OFirstPGC::GetFirstPGC(database.Get());
  ASSERT_NE(firstPlay, nullptr);
  CSimOutputRecorder simulator;
  simulator.SetStartObject(firstPlay, 0);
  simulator.GetFirstPlayInfo();
  CNavigationPlayInfoDB& position = simulator.GetCurrentPosition();
  CNavigationVMGDB* vmgNode = position.GetVMGNode();
  CNavigationVTSDB* vtsNode = position.GetVTSNode();
  ASSERT_NE(vmgNode, nullptr);
  ASSERT_NE(vtsNode, nullptr);
  simulator.Clear();

  // Title sets.
  for (int32_t s = 1; s <= titleSets; ++s) EXPECT_EQ(vmgNode->GetVTS(s), TitleSet(s)) << s;
  EXPECT_EQ(vmgNode->GetVTS(titleSets + 1), nullptr);

  // Titles: by the disc's number, and by the number in their title set.
  const int32_t titles = vmg->tt_srpt->nr_of_srpts;
  ASSERT_EQ(titles, 3);
  for (int32_t t = 1; t <= titles; ++t) {
    SCOPED_TRACE("title " + std::to_string(t));
    const title_info_t& entry = vmg->tt_srpt->title[t - 1];
    position.SetVTSNumber(entry.title_set_nr);
    ASSERT_EQ(vtsNode->UpdateParentalID(&position), 0);
    OTitle* byDisc = vtsNode->GetTitle(t, 0);
    ASSERT_NE(byDisc, nullptr);
    EXPECT_EQ(byDisc->GetTitleNumber(), t);
    auto* holder = dynamic_cast<OVTS*>(byDisc->GetParentAction());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetVTSIndex() + 1, entry.title_set_nr);
    EXPECT_EQ(holder->IndexOfChild(byDisc) + 1, entry.vts_ttn);
    EXPECT_EQ(vtsNode->GetTitle(0, entry.vts_ttn), byDisc);
  }
  EXPECT_EQ(vtsNode->GetTitle(titles + 1, 0), nullptr);

  // Menu languages: a language the space has, and one it lacks, which
  // falls back to the space's first unit.
  const auto symbolOf = [](OLanguage* language) {
    return language ? std::u16string(language->GetLanguageSymbol().view()) : std::u16string();
  };
  EXPECT_EQ(symbolOf(vmgNode->FindMenuLanguage(u"English")), CodeLetters(vmg->pgci_ut->lu[0].lang_code));
  EXPECT_EQ(symbolOf(vmgNode->FindMenuLanguage(u"Japanese")), CodeLetters(vmg->pgci_ut->lu[0].lang_code));
  for (int32_t s = 1; s <= titleSets; ++s) {
    SCOPED_TRACE("title set " + std::to_string(s));
    position.SetVTSNumber(s);
    ASSERT_EQ(vtsNode->UpdateParentalID(&position), 0);
    const pgci_ut_t* units = sets[size_t(s - 1)]->pgci_ut;
    ASSERT_GE(units->nr_of_lus, 1);
    EXPECT_EQ(symbolOf(vtsNode->FindMenuLanguage(u"English")), CodeLetters(units->lu[0].lang_code));
  }

  // Parental IDs, country by country of the disc's table, level by level.
  const ptl_mait_t* table = vmg->ptl_mait;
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
          vmgNode->ApplyParentalID(&position, 0);
        } else {
          position.SetVTSNumber(space);
          ASSERT_EQ(vtsNode->UpdateParentalID(&position), 0);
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
  vmgNode->ApplyParentalID(&position, 0);
  EXPECT_EQ(position.GetParentalID(), 0xFFFF);
}

}  // namespace

#endif
