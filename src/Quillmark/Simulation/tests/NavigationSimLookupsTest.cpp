// The simulator's lookups in the scenario: parts of title and titles of a
// title set by number (the dummy entry chain, missing parts and titles),
// system-space jumps and calls to the first play and the menus (menu
// languages missing, a title set's first language used instead, title sets
// missing, a menu without programs), and the names of the menu ids.
#include "SimProjectTest.h"

#include "dmListReads.h"

#include "MessageIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What a lookup wrote: every text with its kind, "E:" error, "I:"
// information, "W:" warning; a text on another page than "Simulation"
// fails the test.
std::vector<std::string> LookupTexts(const dmMessageCapture& capture) {
  std::vector<std::string> texts;
  for (const dmMessageCapture::Message& m : capture.messages) {
    // A non-fatal check, so a text on a wrong page is reported and the remaining texts are still
    // collected and compared.
    EXPECT_EQ(m.page, kMessageTargetSimulation) << m.text;
    // Whatever is neither an error nor a warning is written as "I:", so a further message kind
    // would show up here as information.
    const char* kind = m.kind == kMessageKindError ? "E:" : m.kind == kMessageKindWarning ? "W:" : "I:";
    texts.push_back(kind + m.text);
  }
  return texts;
}

// The numbers of a position, to compare whole.
struct Numbers {
  // The tables below fill these by position, so the order matters: {NV_DOMAIN_VTS_TITLE, 2, 2, 77,
  // pgc2, 3, 0} is title set 2, title 2, an unset title number within the set, chain pgc2, program
  // 3, cell 0.
  int32_t domain, vts, title, vtsTitle, pgc, program, cell;
  bool operator==(const Numbers&) const = default;
};

// The getters follow the field order of Numbers. The fields share one type, so two numbers swapped
// here would still compile and only show as failing rows.
Numbers NumbersOf(const CNavigationPlayNumberInfo& info) {
  return {info.GetDomain(),    info.GetVTSNumber(), info.GetTitleNumber(), info.GetVTSTTNumber(),
          info.GetPGCNumber(), info.GetPGNumber(),  info.GetCellNumber()};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Numbers. Without it a failed comparison would print raw bytes.
void PrintTo(const Numbers& n, std::ostream* out) {
  *out << "{domain " << n.domain << ", vts " << n.vts << ", title " << n.title << ", vts title " << n.vtsTitle
       << ", pgc " << n.pgc << ", program " << n.program << ", cell " << n.cell << "}";
}

// A position to fill: every number 77 so that what a lookup leaves is
// seen, the menu language English.
CNavigationPlayNumberInfo Untouched(CNavigationSimAbstract* sim, int32_t vts = 77) {
  // The title set can be chosen by the caller because some lookups read it from the position: 1 or
  // 2 names a real title set, 0 stands for being in none.
  CNavigationPlayNumberInfo info(sim);
  info.SetDomain(NV_DOMAIN_DUMMY);
  info.SetVTSNumber(vts);
  info.SetTitleNumber(77);
  info.SetVTSTTNumber(77);
  info.SetPGCNumber(77);
  info.SetPGNumber(77);
  info.SetCellNumber(77);
  // The menu lookups search for this language, and it comes back in their texts, as in "Lang
  // English".
  info.SetMenuLanguageName(u"English");
  return info;
}

class NavigationSimLookups : public CSimProjectTest {
 protected:
  // Builds the project and lets the VMG node take the video manager, as
  // the first play does.
  void Prepare(int32_t sets, int32_t parts) {
    Build(sets, parts);
    // Called for its effect on the nodes; the domain it returns is not needed. The lookups below
    // rely on the video manager it hands over.
    simulator->GetFirstPlayInfo();
  }
};

TEST_F(NavigationSimLookups, PartsOfTitleAndTitlesOfTitleSets) {
  Prepare(2, 3);
  // Chain numbers are read from the built project rather than written as constants. The list
  // counts from 0, so index 1 is the chain of title 2.
  const int32_t pgc2 = titlePGCs[1]->GetPGCNumber();
  using Lookup = std::function<int32_t(CNavigationSimDB&, CNavigationPlayNumberInfo*)>;
  struct Row {
    const char* what;
    Lookup lookup;
    int32_t result;
    Numbers numbers;
    std::vector<std::string> texts;
  };
  // Has to match what Untouched() sets by default, since a failed lookup is expected to leave the
  // position exactly so.
  const Numbers untouched = {NV_DOMAIN_DUMMY, 77, 77, 77, 77, 77, 77};
  // The part number becomes the program and the cell starts at 0: part 3 gives program 3, cell 0.
  // GetPlayPTTInfo leaves the title number within the set at 77, while the two title set lookups
  // fill it and also work out the title on the disc: title 1 of title set 2 is title 2. A failed
  // lookup changes no number, and just the title beyond the disc's fails without a text.
  const Row rows[] = {
      {"title 2 part 3",
       [](auto& s, auto* i) { return s.GetPlayPTTInfo(2, 3, i); },
       0,
       {NV_DOMAIN_VTS_TITLE, 2, 2, 77, pgc2, 3, 0},
       {}},
      {"a title beyond the disc's, quietly",
       [](auto& s, auto* i) { return s.GetPlayPTTInfo(3, 1, i); },
       -1,
       untouched,
       {}},
      {"a part of title beyond the title's",
       [](auto& s, auto* i) { return s.GetPlayPTTInfo(1, 4, i); },
       -1,
       untouched,
       {"E:No PTT 4 in Title 1."}},
      {"title 1 of title set 2",
       [](auto& s, auto* i) { return s.GetPlayVTS_TTInfo(2, 1, i); },
       0,
       {NV_DOMAIN_VTS_TITLE, 2, 2, 1, pgc2, 1, 0},
       {}},
      {"title 2 of title set 2",
       [](auto& s, auto* i) { return s.GetPlayVTS_TTInfo(2, 2, i); },
       -1,
       untouched,
       {"E:No Title. (JumpVTS_TT: 2, 2)"}},
      {"part 2 of title 1 of title set 1",
       [](auto& s, auto* i) { return s.GetPlayVTS_PTTInfo(1, 1, 2, i); },
       0,
       {NV_DOMAIN_VTS_TITLE, 1, 1, 1, titlePGCs[0]->GetPGCNumber(), 2, 0},
       {}},
      {"a title set beyond the disc's",
       [](auto& s, auto* i) { return s.GetPlayVTS_PTTInfo(3, 1, 2, i); },
       -1,
       untouched,
       {"E:No VideoTitle. (JumpVTS_PTT: 3, 1, 2)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A fresh position for each row, so numbers written by one lookup cannot pass for the result
    // of the next.
    CNavigationPlayNumberInfo info = Untouched(simulator.get());
    dmMessageCapture capture;
    EXPECT_EQ(row.lookup(*simulator, &info), row.result);
    EXPECT_EQ(NumbersOf(info), row.numbers);
    // The seamless flag is checked after a successful lookup alone; the failing rows make no claim
    // about it.
    if (row.result == 0) {
      EXPECT_EQ(info.GetCellSeamlessFlag(), NV_SEAMLESS_UNKNOWN);
    }
    EXPECT_EQ(LookupTexts(capture), row.texts);
  }
}

// The entry chain is the one holding menu id 1. Giving that id to a chain that cannot play makes
// part 1 unreachable, although the title's first chain is still there.
TEST_F(NavigationSimLookups, APartOfTitleJumpToATitleWithADummyEntryChainFails) {
  Prepare(2, 1);
  auto* title = dynamic_cast<OTitle*>(built.titles[0].Get());
  // A second chain becomes the title's entry; it has no cells.
  OPGC* empty = dmAppendPGC(title->GetPGCList(), u"Empty");
  ASSERT_TRUE(empty->SetMenuID(1, true));
  // Makes sure the new chain has really replaced the old entry; otherwise the failure below could
  // have another cause.
  ASSERT_EQ(title->FindPGCByMenuID(1), empty);
  CNavigationPlayNumberInfo info = Untouched(simulator.get());
  dmMessageCapture capture;
  EXPECT_EQ(simulator->GetPlayPTTInfo(1, 1, &info), -1);
  EXPECT_EQ(LookupTexts(capture), std::vector<std::string>{"E:Entry PGC is Dummy PGC"});

  // An entry chain whose first cell plays no scene is a dummy too; the
  // other title is not affected.
  dmAppendCell(dmAppendProgram(empty, u"Empty-pg")->GetCellList(), u"Empty-cell");
  // The capture lives through the whole test, so the first text has to go before the second lookup
  // is compared.
  capture.messages.clear();
  EXPECT_EQ(simulator->GetPlayPTTInfo(1, 1, &info), -1);
  EXPECT_EQ(LookupTexts(capture), std::vector<std::string>{"E:Entry PGC is Dummy PGC"});
  EXPECT_EQ(simulator->GetPlayPTTInfo(2, 1, &info), 0);
}

TEST_F(NavigationSimLookups, JumpsToTheFirstPlayAndTheMenus) {
  Prepare(2, 1);
  const Numbers untouched = {NV_DOMAIN_DUMMY, 77, 77, 77, 77, 77, 77};
  struct Row {
    const char* what;
    // The kind selects the target: 0 the first play, 1 a video manager menu, 2 a title set menu, 3
    // a video manager chain by number. The field vts is the argument of the jump, positionVts the
    // title set the position is in before it. With kind 2 a vts of 0 means the position's own: vts
    // 0 and positionVts 1 lead to root menu 1.
    int32_t kind, menuId, pgc, vts, positionVts;
    int32_t result;
    Numbers numbers;
    std::vector<std::string> texts;
  };
  // The title menu sets the title set to 0, whereas the first play and a chain by number leave it
  // at 77. The first play has no program or cell and gets -1 for both; the menus start at program
  // 1, cell 0. An unknown kind returns 0 like a success but changes nothing and writes no text.
  const Row rows[] = {
      {"the first play", 0, 0, 0, 0, 77, 0, {NV_DOMAIN_FIRST_PGC, 77, 77, 77, 1, -1, -1}, {}},
      {"the title menu",
       1,
       kTitleMenuId,
       0,
       0,
       77,
       0,
       {NV_DOMAIN_VMG, 0, 77, 77, titleMenu->GetPGCNumber(), 1, 0},
       {}},
      {"a root menu of the video manager",
       1,
       kRootMenuId,
       0,
       0,
       77,
       -1,
       untouched,
       {"E:No RootMenu PGC in VMG. (lang=English)"}},
      {"title set 2's root menu",
       2,
       kRootMenuId,
       0,
       2,
       1,
       0,
       {NV_DOMAIN_VTS_MENU, 2, 77, 77, rootMenus[1]->GetPGCNumber(), 1, 0},
       {}},
      {"the position's title set's root menu",
       2,
       kRootMenuId,
       0,
       0,
       1,
       0,
       {NV_DOMAIN_VTS_MENU, 1, 77, 77, rootMenus[0]->GetPGCNumber(), 1, 0},
       {}},
      {"an audio menu the title set lacks",
       2,
       kAudioMenuId,
       0,
       1,
       77,
       -1,
       untouched,
       {"E:No AudioMenu PGC in VTS 1: Lang English."}},
      {"a title set menu from the video manager",
       2,
       kRootMenuId,
       0,
       0,
       0,
       -1,
       untouched,
       {"E:No VTS found.", "E:No Information. jump from VMG to VTS Menu"}},
      {"a chain of the video manager by number", 3, 0, 5, 0, 77, 0, {NV_DOMAIN_VMG, 77, 77, 77, 5, 1, 0}, {}},
      {"another kind", 4, kRootMenuId, 5, 1, 77, 0, untouched, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CNavigationPlayNumberInfo info = Untouched(simulator.get(), row.positionVts);
    // The rows write "untouched" with title set 77, but the position may have started elsewhere.
    // For the jump from the video manager positionVts is 0, so the expected numbers are the dummy
    // domain, title set 0 and 77 for the rest.
    const Numbers expected = row.numbers == untouched
                                 ? Numbers{NV_DOMAIN_DUMMY, row.positionVts, 77, 77, 77, 77, 77}
                                 : row.numbers;
    dmMessageCapture capture;
    EXPECT_EQ(simulator->GetPlayJumpSSInfo(row.kind, row.menuId, row.pgc, row.vts, &info), row.result);
    EXPECT_EQ(NumbersOf(info), expected);
    EXPECT_EQ(LookupTexts(capture), row.texts);
  }
}

// A call takes no title set argument, so a title set menu is looked up in the position's own.
// Where the position is in no title set, a jump writes two errors and a call fails silently; both
// return -1. The text for a menu the video manager lacks also differs: "VMGM. (Lang=English)"
// here, "VMG. (lang=English)" for a jump.
TEST_F(NavigationSimLookups, CallsDifferFromJumpsInTheirTextsAndTheirTitleSet) {
  Prepare(2, 1);
  const Numbers untouched = {NV_DOMAIN_DUMMY, 77, 77, 77, 77, 77, 77};
  struct Row {
    const char* what;
    int32_t kind, menuId, pgc, positionVts;
    int32_t result;
    Numbers numbers;
    std::vector<std::string> texts;
  };
  // The title menu row starts in title set 2 to show that the call moves the position to title set
  // 0.
  const Row rows[] = {
      {"the first play", 0, 0, 0, 77, 0, {NV_DOMAIN_FIRST_PGC, 77, 77, 77, 1, -1, -1}, {}},
      {"the title menu",
       1,
       kTitleMenuId,
       0,
       2,
       0,
       {NV_DOMAIN_VMG, 0, 77, 77, titleMenu->GetPGCNumber(), 1, 0},
       {}},
      {"a menu id the video manager lacks",
       1,
       kAudioMenuId,
       0,
       77,
       -1,
       untouched,
       {"E:No AudioMenu PGC in VMGM. (Lang=English)"}},
      {"the position's title set's root menu",
       2,
       kRootMenuId,
       0,
       2,
       0,
       {NV_DOMAIN_VTS_MENU, 2, 77, 77, rootMenus[1]->GetPGCNumber(), 1, 0},
       {}},
      {"a menu id the title set lacks",
       2,
       kAudioMenuId,
       0,
       2,
       -1,
       untouched,
       {"E:No AudioMenu PGC in VTS 2: Lang English."}},
      {"without a title set, quietly", 2, kRootMenuId, 0, 0, -1, untouched, {}},
      {"a chain of the video manager by number", 3, 0, 4, 77, 0, {NV_DOMAIN_VMG, 77, 77, 77, 4, 1, 0}, {}},
      {"another kind", 7, 0, 4, 77, 0, untouched, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CNavigationPlayNumberInfo info = Untouched(simulator.get(), row.positionVts);
    // As with the jumps, an unchanged position keeps the title set it started in: 0 for the quiet
    // failure, 2 for the missing audio menu.
    const Numbers expected = row.numbers == untouched
                                 ? Numbers{NV_DOMAIN_DUMMY, row.positionVts, 77, 77, 77, 77, 77}
                                 : row.numbers;
    dmMessageCapture capture;
    EXPECT_EQ(simulator->GetPlayCallSSInfo(row.kind, row.menuId, row.pgc, &info), row.result);
    EXPECT_EQ(NumbersOf(info), expected);
    EXPECT_EQ(LookupTexts(capture), row.texts);
  }
}

// Unlike a title's dummy entry chain, an empty menu chain is no failure: the lookup returns 0 with
// the chain's number, and program and cell are -1 instead of 1 and 0.
TEST_F(NavigationSimLookups, AVideoManagerMenuWithoutProgramsStartsAtNoProgram) {
  Prepare(1, 1);
  OPGC* empty = dmAppendPGC(Language(0)->GetPGCList(), u"Empty");
  // The old title menu gives up its id first, so that the empty chain is the one holding
  // kTitleMenuId when the jump looks for it.
  ASSERT_TRUE(titleMenu->SetMenuID(0, false));
  ASSERT_TRUE(empty->SetMenuID(kTitleMenuId, true));
  CNavigationPlayNumberInfo info = Untouched(simulator.get());
  EXPECT_EQ(simulator->GetPlayJumpSSInfo(1, kTitleMenuId, 0, 0, &info), 0);
  EXPECT_EQ(NumbersOf(info), (Numbers{NV_DOMAIN_VMG, 0, 77, 77, empty->GetPGCNumber(), -1, -1}));
}

// A title set whose menus are in another language: its first language
// stands in; without languages, both the language and the menu are
// missing; a title set beyond the scenario's is missing itself.
TEST_F(NavigationSimLookups, TitleSetMenuLanguagesFallBackToTheFirst) {
  // Five title sets, so that 3 has a language to change and 7 lies beyond the last. Language(0) is
  // the video manager's, so Language(3) belongs to title set 3.
  Prepare(5, 1);
  OLanguage* german = Language(3);
  // Renaming the set's language makes the search for English miss while a first language remains
  // to stand in.
  ASSERT_TRUE(german->SetLanguageName(MString(u"German"), false, false));
  OPGC* audio = MenuPGC(german, u"Audio3", kAudioMenuId);
  OVTS* third = OVTS::GetVTSByNumber(database.Get(), 3);
  // The texts quote the title set by its name, so the expected strings are put together from it.
  const std::string name = dmNameOrEmpty(third).ToUtf8();

  CNavigationPlayNumberInfo info = Untouched(simulator.get());
  dmMessageCapture capture;
  EXPECT_EQ(simulator->GetPlayJumpSSInfo(2, kAudioMenuId, 0, 3, &info), 0);
  EXPECT_EQ(NumbersOf(info), (Numbers{NV_DOMAIN_VTS_MENU, 3, 77, 77, audio->GetPGCNumber(), 1, 0}));
  EXPECT_EQ(LookupTexts(capture),
            std::vector<std::string>{"I:Can't find language English in VTS ( " + name + " ). Use first one"});

  ASSERT_TRUE(third->RemoveChild(german, true));
  // With no language left there is nothing to fall back on, and the text below ends without "Use
  // first one".
  ASSERT_EQ(third->GetLanguageCount(), 0);
  capture.messages.clear();
  // The successful jump has filled the position, so it is reset. It is not reset again before
  // title set 7, so the final comparison shows that neither failed jump wrote a number.
  info = Untouched(simulator.get());
  EXPECT_EQ(simulator->GetPlayJumpSSInfo(2, kAudioMenuId, 0, 3, &info), -1);
  EXPECT_EQ(LookupTexts(capture),
            (std::vector<std::string>{"I:Can't find language English in VTS ( " + name + " ).",
                                      "E:No AudioMenu PGC in VTS 3: Lang English."}));

  capture.messages.clear();
  EXPECT_EQ(simulator->GetPlayJumpSSInfo(2, kAudioMenuId, 0, 7, &info), -1);
  EXPECT_EQ(LookupTexts(capture),
            (std::vector<std::string>{"E:No VTS_7 found.", "E:No AudioMenu PGC in VTS 7: Lang English."}));
  EXPECT_EQ(NumbersOf(info), (Numbers{NV_DOMAIN_DUMMY, 77, 77, 77, 77, 77, 77}));
}

TEST_F(NavigationSimLookups, MenuLanguagesAndTheirChains) {
  Prepare(1, 1);
  dmMessageCapture capture;
  // The video manager's language of the symbol, quietly none for another.
  OLanguage* english = simulator->FindMenuLanguage(kMenuLanguageOfManager, 0, u"en");
  EXPECT_EQ(english, Language(0));
  EXPECT_EQ(simulator->FindMenuLanguage(kMenuLanguageOfManager, 0, u"fr"), nullptr);
  // "fr" is an ISO 639-1 code and "qq" is not; both give null in the same way.
  EXPECT_EQ(simulator->FindMenuLanguage(kMenuLanguageOfManager, 0, u"qq"), nullptr);
  EXPECT_EQ(simulator->FindMenuLanguage(kMenuLanguageOfTitleSet, 1, u"en"), Language(1));
  // Title set 1 does have "en", as the line above shows, so the null comes from the kind 3 alone.
  EXPECT_EQ(simulator->FindMenuLanguage(3, 1, u"en"), nullptr);
  // The searches by symbol, failed ones included, write nothing, whereas a jump reports a language
  // missing from a title set.
  EXPECT_TRUE(capture.messages.empty());

  // A video manager's language answers the title menu only, a title set's
  // the root menu and the sub-menus only.
  EXPECT_EQ(simulator->FindMenuPGC(english, kTitleMenuId), titleMenu);
  EXPECT_EQ(simulator->FindMenuPGC(english, kRootMenuId), nullptr);
  EXPECT_EQ(simulator->FindMenuPGC(Language(1), kRootMenuId), rootMenus[0]);
  EXPECT_EQ(simulator->FindMenuPGC(Language(1), kTitleMenuId), nullptr);
  // A null language gives a null chain, so the answer of FindMenuLanguage can be passed on
  // unchecked.
  EXPECT_EQ(simulator->FindMenuPGC(nullptr, kRootMenuId), nullptr);
}

TEST(NavigationSimMenuNames, MenuIdsAreNamedForTheTexts) {
  const char16_t* expected[] = {u"No_Menu",         u"Title_Entry", u"TitleMenu", u"RootMenu",
                                u"Sub-pictureMenu", u"AudioMenu",   u"AngleMenu", u"PTT_Menu"};
  // The id is the index into the names: 5 gives "AudioMenu", the word seen in "No AudioMenu PGC in
  // VTS 1".
  for (int32_t id = 0; id < 8; ++id)
    EXPECT_EQ(std::u16string(CNavigationSimDB::GetMenuIdName(id)), expected[id]) << id;
  // One past either end of the range 0 to 7 gives an empty name.
  EXPECT_EQ(std::u16string(CNavigationSimDB::GetMenuIdName(8)), u"");
  EXPECT_EQ(std::u16string(CNavigationSimDB::GetMenuIdName(-1)), u"");
}

}  // namespace
