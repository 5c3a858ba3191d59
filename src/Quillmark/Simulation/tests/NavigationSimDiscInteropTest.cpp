// The simulator's view of a project against the disc "Create DVD Video"
// writes from it, as libdvdread reads the disc: for every title and part
// of title the title set, title set title, program chain and program the
// lookups give are the disc's (part-of-title search tables); for every
// menu of every language unit the program chain and its programs; a title
// set whose menus are in another language starts its first unit's menus,
// as a player whose language the disc lacks does; menus the disc lacks are
// missing to the simulator too; and a start from each title's entry chain
// begins at the title's numbers.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD)

namespace {

TEST(NavigationSimDiscInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "CreateDvdProject.h"
#include "NavigationSimDB.h"
#include "SimPositionRecorder.h"

#include "OLanguage.h"
#include "OTitle.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>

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
  // 1's English root and audio menus; title set 2's French root menu.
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
  }
};

TEST_F(NavigationSimDiscInterop, TheSimulatorsNumbersAreTheDiscs) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  BuildDisc();
  if (HasFatalFailure()) return;
  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);

  std::unique_ptr<dvd_reader_t, DvdCloser> dvd(DVDOpen(Dvd().c_str()));
  ASSERT_NE(dvd, nullptr) << Dvd();
  Ifo vmg(ifoOpen(dvd.get(), 0));
  ASSERT_NE(vmg, nullptr);
  ASSERT_NE(vmg->tt_srpt, nullptr);
  ASSERT_NE(vmg->first_play_pgc, nullptr);
  const int32_t titleSets = vmg->vmgi_mat->vmg_nr_of_title_sets;
  ASSERT_EQ(titleSets, 2);
  std::vector<Ifo> sets;
  for (int32_t s = 1; s <= titleSets; ++s) {
    sets.emplace_back(ifoOpen(dvd.get(), s));
    ASSERT_NE(sets.back(), nullptr) << s;
    ASSERT_NE(sets.back()->vts_ptt_srpt, nullptr) << s;
  }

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

}  // namespace

#endif
