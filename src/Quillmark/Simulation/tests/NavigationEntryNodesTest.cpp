// The video manager's and the title sets' navigation nodes: what the VMG
// node holds and finds (the first-play chain, title sets, menu languages
// with the first-language fallback), titles by their number in the held
// title set or on the disc, the parental ID of both forms from the
// player's country and level, and the uploads with their texts. Every
// text the nodes send is read from the simulator they report to.
#include "SimProjectTest.h"

#include "OParentalCountry.h"
#include "dmListReads.h"

#include "ooObjectCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A player's country as SPRM 12 holds it: two letters, the first high.
constexpr int32_t CountryCode(char first, char second) { return (first << 8) | second; }

class NavigationEntryNodes : public CSimProjectTest {
 protected:
  // Two title sets of three titles each; the nodes made and given the
  // video manager, as at a first play.
  void SetUp() override {
    CSimProjectTest::SetUp();
    Build(2, 1);
    for (int32_t s = 1; s <= 2; ++s)
      for (const char16_t* name : {u"Second", u"Third"})
        ASSERT_NE(scenario->GetVTS(s)->AddTitle(MString(name)), nullptr);
    simulator->GetFirstPlayInfo();
    vmg = position->GetVMGNode();
    vts = position->GetVTSNode();
    ASSERT_NE(vmg, nullptr);
    ASSERT_NE(vts, nullptr);
    simulator->Clear();
  }

  std::string NameOf(ooObj* object) { return dmNameOrEmpty(object).ToUtf8(); }
  // The VTS node holding title set n.
  void HoldSet(int32_t n) {
    position->SetVTSNumber(n);
    ASSERT_EQ(vts->UpdateParentalID(position), 0);
    simulator->Clear();
  }

  CNavigationVMGDB* vmg = nullptr;
  CNavigationVTSDB* vts = nullptr;
};

TEST_F(NavigationEntryNodes, TheVideoManagerNodeFindsTheFirstPlayAndTheTitleSets) {
  EXPECT_EQ(vmg->GetVideoManager(), scenario->GetVideoManager());
  EXPECT_EQ(vmg->GetScenario(), scenario);

  EXPECT_EQ(vmg->GetFirstPGC(), firstPlay);
  EXPECT_EQ(ooObjectHolder::GetHeld(), firstPlay);
  EXPECT_EQ(vmg->GetVTS(2), scenario->GetVTS(2));
  EXPECT_EQ(ooObjectHolder::GetHeld(), scenario->GetVTS(2));
  EXPECT_EQ(vmg->GetVTS(1), scenario->GetVTS(1));
  EXPECT_TRUE(simulator->texts.empty());

  EXPECT_EQ(vmg->GetVTS(0), nullptr);
  EXPECT_EQ(vmg->GetVTS(3), nullptr);
  EXPECT_EQ(vmg->GetVTS(-1), nullptr);
  scenario->RemoveFirstPGC();
  EXPECT_EQ(vmg->GetFirstPGC(), nullptr);
  EXPECT_EQ(
      simulator->texts,
      (std::vector<std::string>{"E:No Video Title Set.", "E:No Video Title Set. (VTS:3)",
                                "E:No Video Title Set. (VTS:-1)", "E:No First PGC found. Check scenario."}));

  // Without a video manager nothing is found.
  simulator->Clear();
  vmg->SetVideoManager(nullptr);
  EXPECT_EQ(vmg->GetScenario(), nullptr);
  EXPECT_EQ(vmg->GetVTS(1), nullptr);
  EXPECT_EQ(vmg->GetFirstPGC(), nullptr);
  EXPECT_EQ(simulator->texts, (std::vector<std::string>{"E:No Video Title Set. (VTS:1)",
                                                        "E:No First PGC found. Check scenario."}));
}

TEST_F(NavigationEntryNodes, AMissingMenuLanguageFallsBackToTheFirstOne) {
  HoldSet(1);
  const std::string set1 = NameOf(scenario->GetVTS(1));
  // Found by Language Name, quietly.
  EXPECT_EQ(vmg->FindMenuLanguage(u"English"), Language(0));
  EXPECT_EQ(vts->FindMenuLanguage(u"English"), Language(1));
  EXPECT_TRUE(simulator->texts.empty());
  // Missing: the first language, with a text; the lookup answers it so
  // the play can go on.
  EXPECT_EQ(vmg->FindMenuLanguage(u"French"), Language(0));
  EXPECT_EQ(ooObjectHolder::GetHeld(), Language(0));
  EXPECT_EQ(vts->FindMenuLanguage(u"French"), Language(1));
  EXPECT_EQ(ooObjectHolder::GetHeld(), Language(1));
  EXPECT_EQ(simulator->texts, (std::vector<std::string>{
                                  "I:Can't find language French in VMG. Use first one",
                                  "I:Can't find language French in VTS ( " + set1 + " ). Use first one"}));

  // A space without languages has none to give.
  simulator->Clear();
  ASSERT_TRUE(scenario->GetVideoManager()->RemoveChild(Language(0), true));
  ASSERT_TRUE(scenario->GetVTS(1)->RemoveChild(Language(1), true));
  EXPECT_EQ(vmg->FindMenuLanguage(u"French"), nullptr);
  EXPECT_EQ(vts->FindMenuLanguage(u"English"), nullptr);
  EXPECT_EQ(simulator->texts,
            (std::vector<std::string>{"I:Can't find language French in VMG.",
                                      "I:Can't find language English in VTS ( " + set1 + " )."}));
}

TEST_F(NavigationEntryNodes, TitlesByTheirNumberInTheHeldTitleSetOrOnTheDisc) {
  // Before the VTS node holds a title set it finds no title of one, and
  // none of the disc either (the disc is reached through the held set).
  EXPECT_EQ(vts->GetTitle(1, 1), nullptr);
  EXPECT_EQ(vts->GetTitle(1, 0), nullptr);
  EXPECT_EQ(simulator->texts, (std::vector<std::string>{"E:No Title in . (Step: Get Title1)",
                                                        "E:No Title in . (Step: Get Title1)"}));
  HoldSet(1);
  const std::string set1 = NameOf(scenario->GetVTS(1));
  const std::string bad = "E:Bad Number. (1 <= TitleNumber, VTS_TTNumber <= 99)";
  struct Row {
    int32_t title, vtsTitle;
    OTitle* found;
    std::string text;
  };
  const Row rows[] = {
      {0, 3, scenario->GetVTS(1)->GetTitle(3), ""},
      {5, 0, scenario->GetVTS(2)->GetTitle(2), ""},
      {1, 0, scenario->GetVTS(1)->GetTitle(1), ""},
      // The title set's own number wins over the disc's.
      {5, 2, scenario->GetVTS(1)->GetTitle(2), ""},
      {0, 0, nullptr, bad},
      {-3, 0, nullptr, bad},
      {100, 1, nullptr, bad},
      {1, 100, nullptr, bad},
      {99, 0, nullptr, "E:No Title in " + set1 + ". (Step: Get Title99)"},
      {7, 0, nullptr, "E:No Title in " + set1 + ". (Step: Get Title7)"},
      {0, 4, nullptr, "E:No Title in " + set1 + ". (Step: Get Title0)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "GetTitle(" << row.title << ", " << row.vtsTitle << ")");
    simulator->Clear();
    ASSERT_TRUE(row.found || !row.text.empty());
    EXPECT_EQ(vts->GetTitle(row.title, row.vtsTitle), row.found);
    if (row.found) {
      EXPECT_EQ(ooObjectHolder::GetHeld(), row.found);
    }
    EXPECT_EQ(simulator->texts,
              row.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.text});
  }
}

TEST_F(NavigationEntryNodes, TheParentalIDComesFromThePlayersCountryAndLevel) {
  // The scenario holds France's and Germany's levels, not the United
  // States'.
  ASSERT_NE(scenario->AddParentalCountry(MString(u"France")), nullptr);
  ASSERT_NE(scenario->AddParentalCountry(MString(u"Germany")), nullptr);
  struct Row {
    const char* what;
    int32_t country, level;
    int32_t vts;  // 0: the video manager's form
    int32_t id;
    std::string text;
  };
  const std::vector<Row> rows = {
      {"no country, any level", 0xFFFF, 1, 0, 0xFFFF, ""},
      {"no country, any level (title set)", 0xFFFF, 8, 1, 0xFFFF, ""},
      {"no country, no level", 0xFFFF, 15, 2, 0xFFFF, ""},
      {"level 1", CountryCode('F', 'R'), 1, 0, 0x100, "I:Parental: level=1 ---> ID_FLD=0x100 (VMG)\n"},
      {"level 8", CountryCode('F', 'R'), 8, 0, 0x8000, "I:Parental: level=8 ---> ID_FLD=0x8000 (VMG)\n"},
      {"level 4 of title set 2", CountryCode('F', 'R'), 4, 2, 0x800,
       "I:Parental: level=4 ---> ID_FLD=0x800 (VTS_2)"},
      {"level 8 of title set 1", CountryCode('F', 'R'), 8, 1, 0x8000,
       "I:Parental: level=8 ---> ID_FLD=0x8000 (VTS_1)"},
      {"a title set at level 0", CountryCode('F', 'R'), 0, 1, 0xFFFF, ""},
      {"a title set at level 9", CountryCode('F', 'R'), 9, 1, 0xFFFF, ""},
      {"the video manager at a level the country lacks", CountryCode('F', 'R'), 9, 0, 0xFFFF, ""},
      {"the video manager with no level", CountryCode('F', 'R'), 15, 0, 0xFFFF, ""},
      // The player's own country is looked up: the scenario lacks the
      // United States.
      {"a country the scenario lacks", CountryCode('U', 'S'), 3, 0, 0xFFFF, ""},
      {"a country the scenario lacks (title set)", CountryCode('U', 'S'), 3, 1, 0xFFFF, ""},
      // The DVD country table has no "DE", so no player country names the
      // scenario's Germany (whose levels the disc writes without a
      // country code).
      {"a code the country table lacks", CountryCode('D', 'E'), 3, 0, 0xFFFF, ""},
  };
  const auto check = [&](const Row& row) {
    SCOPED_TRACE(row.what);
    simulator->SetSystemParam(12, row.country, false);
    simulator->SetSystemParam(13, row.level, false);
    ASSERT_EQ(simulator->GetSystemParam(13), row.level);
    position->SetParentalID(0x1234);
    simulator->Clear();
    if (row.vts == 0) {
      vmg->ApplyParentalID(position, 0);
    } else {
      position->SetVTSNumber(row.vts);
      EXPECT_EQ(vts->UpdateParentalID(position), 0);
      EXPECT_EQ(vts->GetHeldVTS(), scenario->GetVTS(row.vts));
    }
    EXPECT_EQ(position->GetParentalID(), row.id);
    EXPECT_EQ(simulator->texts,
              row.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.text});
    // The registers are only read.
    EXPECT_TRUE(simulator->sprmWrites.empty());
  };
  for (const Row& row : rows) check(row);

  // A player set to the United States behaves as it always did once the
  // scenario holds its levels.
  ASSERT_NE(scenario->AddParentalCountry(MString(u"United States")), nullptr);
  check({"the United States, level 1", CountryCode('U', 'S'), 1, 0, 0x100,
         "I:Parental: level=1 ---> ID_FLD=0x100 (VMG)\n"});
  check({"the United States, level 8 of title set 2", CountryCode('U', 'S'), 8, 2, 0x8000,
         "I:Parental: level=8 ---> ID_FLD=0x8000 (VTS_2)"});
}

TEST_F(NavigationEntryNodes, UploadsSetThePositionAndReportTheNames) {
  ASSERT_NE(scenario->AddParentalCountry(MString(u"United States")), nullptr);
  simulator->SetSystemParam(12, CountryCode('U', 'S'), false);
  simulator->SetSystemParam(13, 2, false);
  simulator->Clear();

  // The video manager: parental ID, domain, then its name.
  CNavigationPlayNumberInfo target(simulator.get());
  target.SetDomain(NV_DOMAIN_VMG);
  EXPECT_EQ(vmg->UploadVMG(position, &target), 0);
  EXPECT_EQ(position->GetDomain(), NV_DOMAIN_VMG);
  EXPECT_EQ(vmg->GetDomain(), NV_DOMAIN_VMG);
  EXPECT_EQ(position->GetParentalID(), 0x200);
  EXPECT_EQ(simulator->texts,
            (std::vector<std::string>{"I:Parental: level=2 ---> ID_FLD=0x200 (VMG)\n",
                                      "I:VMG-VTS(" + NameOf(scenario->GetVideoManager()) + ")"}));

  // A title set: its number, the target's language and domain, the
  // parental ID, then its name; the title number stays.
  simulator->Clear();
  position->SetTitleNumber(3);
  target.SetDomain(NV_DOMAIN_VTS_TITLE);
  target.SetVTSNumber(2);
  target.SetTitleNumber(1);
  target.SetMenuLanguageSymbol(u"de");
  EXPECT_EQ(vts->UploadVTS(position, &target), 0);
  EXPECT_EQ(position->GetDomain(), NV_DOMAIN_VTS_TITLE);
  EXPECT_EQ(position->GetVTSNumber(), 2);
  EXPECT_EQ(position->GetTitleNumber(), 3);
  EXPECT_EQ(std::u16string(position->GetMenuLanguageSymbol()), u"de");
  EXPECT_EQ(vts->GetDomain(), NV_DOMAIN_VTS_TITLE);
  EXPECT_EQ(vts->GetHeldVTS(), scenario->GetVTS(2));
  EXPECT_EQ(simulator->texts, (std::vector<std::string>{"I:Parental: level=2 ---> ID_FLD=0x200 (VTS_2)",
                                                        "I:VMG-VTS(" + NameOf(scenario->GetVTS(2)) + ")"}));

  // A title set the disc lacks: nothing of the position changes, and the
  // node holds none.
  simulator->Clear();
  target.SetVTSNumber(5);
  target.SetDomain(NV_DOMAIN_VTS_MENU);
  EXPECT_EQ(vts->UploadVTS(position, &target), -1);
  EXPECT_EQ(position->GetDomain(), NV_DOMAIN_VTS_TITLE);
  EXPECT_EQ(position->GetVTSNumber(), 2);
  EXPECT_EQ(vts->GetDomain(), NV_DOMAIN_VTS_TITLE);
  EXPECT_EQ(vts->GetHeldVTS(), nullptr);
  EXPECT_EQ(simulator->texts,
            (std::vector<std::string>{"E:No Video Title Set. (VTS:5)", "E:VTS not found. (vtsnum=5)"}));
  simulator->Clear();
  position->SetVTSNumber(0);
  EXPECT_EQ(vts->UpdateParentalID(position), -1);
  EXPECT_EQ(simulator->texts,
            (std::vector<std::string>{"E:No Video Title Set.", "E:VTS not found. (vtsnum=0)"}));
}

TEST_F(NavigationEntryNodes, APlayGoesToTheNodeOfItsDomain) {
  CNavigationPlayNumberInfo target(simulator.get());
  target = *position;
  struct Row {
    const char* what;
    bool manager;  // the VMG node's play, else the VTS node's
    nvinfo_domain_t domain;
    int32_t changed;
    const char16_t* language;
    int32_t title;
    // The calls it makes, on the language, title or PGC node; none for
    // "".
    std::string lang, title_, pgc;
    // The menus play the video manager's language's chain; the title set
    // held has neither languages nor the titles asked for (the VTS number
    // is 0), so those uploads fail; the first play has no programs (its
    // end is queued).
    int32_t result;
  };
  position->SetMenuLanguageSymbol(u"en");
  position->SetTitleNumber(1);
  const Row rows[] = {
      {"menus, nothing changed", true, NV_DOMAIN_VMG, 0, u"en", 1, "PlayPGC", "", "DoPlay", 0},
      {"menus, changed", true, NV_DOMAIN_VMG, 1, u"en", 1, "UploadLanguage PlayPGC GetPGC", "",
       "UploadPGC DoPlay", 0},
      {"menus, another language", true, NV_DOMAIN_VMG, 0, u"fr", 1, "UploadLanguage PlayPGC GetPGC", "",
       "UploadPGC DoPlay", 0},
      {"first play, nothing changed", true, NV_DOMAIN_FIRST_PGC, 0, u"fr", 1, "", "", "DoPlay", 0},
      {"first play, changed", true, NV_DOMAIN_FIRST_PGC, 1, u"en", 1, "", "", "UploadPGC DoPlay", 0},
      {"the video manager asked for a title set's domain", true, NV_DOMAIN_VTS_MENU, 1, u"en", 1, "", "", "",
       0},
      {"title set menus, nothing changed", false, NV_DOMAIN_VTS_MENU, 0, u"en", 2, "PlayPGC", "", "DoPlay",
       0},
      {"title set menus, another language", false, NV_DOMAIN_VTS_MENU, 0, u"fr", 1, "UploadLanguage", "", "",
       -1},
      {"a title, nothing changed", false, NV_DOMAIN_VTS_TITLE, 0, u"fr", 1, "", "PlayPGC", "DoPlay", 0},
      {"a title, changed", false, NV_DOMAIN_VTS_TITLE, 1, u"en", 1, "", "UploadTitle", "", -1},
      {"another title", false, NV_DOMAIN_VTS_TITLE, 0, u"en", 2, "", "UploadTitle", "", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    target.SetDomain(row.domain);
    target.SetMenuLanguageSymbol(row.language);
    target.SetTitleNumber(row.title);
    const size_t lang = position->GetLangNode()->GetCalls().size();
    const size_t title = position->GetTitleNode()->GetCalls().size();
    const size_t pgc = position->GetCurrentPGC()->GetCalls().size();
    const int32_t result =
        row.manager ? vmg->Play(position, &target, row.changed) : vts->Play(position, &target, row.changed);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(row.manager ? vmg->GetDomain() : vts->GetDomain(), row.domain);
    // The calls made since `before`, joined by blanks.
    const auto last = [](const CNavigationNodeLog* node, size_t before) {
      std::string calls;
      for (size_t i = before; i < node->GetCalls().size(); ++i)
        calls += (calls.empty() ? "" : " ") + std::string(node->GetCalls()[i].operation);
      return calls;
    };
    EXPECT_EQ(last(position->GetLangNode(), lang), row.lang);
    EXPECT_EQ(last(position->GetTitleNode(), title), row.title_);
    EXPECT_EQ(last(position->GetCurrentPGC(), pgc), row.pgc);
  }
}

}  // namespace
