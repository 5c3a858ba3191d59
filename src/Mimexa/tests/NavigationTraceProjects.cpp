// The engine against libdvdnav on discs made from projects: small projects
// built with the data model's test builders over one-second clips that
// ffmpeg makes, written by "Create DVD Video" as a VIDEO_TS folder, then
// traced by libdvdnav and by the engine under the tests' PGC runner. The
// traces must agree but for the shared list's entries of each scenario.
#include <gtest/gtest.h>

#include "CreateDvdProject.h"
#include "MRect.h"
#include "MenuBuilders.h"
#include "NVCommandList.h"
#include "NavigationTraceModel.h"
#include "NavigationTracer.h"
#include "OCell.h"
#include "OHighlightPlay.h"
#include "OLanguage.h"
#include "OScenario.h"
#include "OVideoMgr.h"

namespace {

using navtest::STraceStep;

// Appends the commands of the texts to the list.
void AddCommands(C_NVCommandList& list, const std::vector<const char*>& texts) {
  for (const char* text : texts) {
    C_NVCommand command;
    EXPECT_EQ(command.ConvertFromStr(MString::FromUtf8(text)), 0) << text;
    list.AddList(command);
  }
}

// Sets a chain's pre- or post-commands from their texts.
bool SetCommands(OPGCAbstract* chain, bool pre, const std::vector<const char*>& texts) {
  C_NVCommandList list;
  AddCommands(list, texts);
  return pre ? chain->SetPreCommands(list, true) : chain->SetPostCommands(list, true);
}

class NavigationTraceProjects : public CreateDvdTest {
 protected:
  void SetUp() override {
    CreateDvdTest::SetUp();
    QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  }

  // The first-play chain with the commands.
  void FirstPlay(const std::vector<const char*>& pre) {
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    ASSERT_NE(scenario, nullptr);
    auto* chain = dynamic_cast<OPGCAbstract*>(scenario->CreateFirstPGC());
    ASSERT_NE(chain, nullptr);
    ASSERT_TRUE(SetCommands(chain, true, pre));
  }

  // One more program chain of title 1 in title set 1, over a new track of
  // `scenes` one-second scenes (a part of title each).
  OPGCAbstract* MoreChain(const std::string& track, int scenes) {
    return dynamic_cast<OPGCAbstract*>(TitleFromTrack(TitleSet(1), 1, MovieTrack(track, 30 * scenes, 30)));
  }

  // A menu chain of the video space's English menu language with the menu
  // id, over a new track of one one-second scene.
  OPGCAbstract* MenuChain(OVideoSpace* space, const std::string& track, int32_t menuId) {
    OVideoTrack* scene = MovieTrack(track, 30, 30);
    EXPECT_TRUE(space->AddMenuTrack(scene, false));
    OLanguage* language = EnglishMenus(space);
    if (!language) return nullptr;
    auto* chain = dynamic_cast<OPGCAbstract*>(language->CreatePGCFromTrack(scene, nullptr));
    EXPECT_NE(chain, nullptr);
    if (chain) {
      chain->SetMenuID(menuId, false);
      EXPECT_EQ(chain->GetMenuID(), menuId);
    }
    return chain;
  }

  // A menu chain of the video space's English menu language with the menu
  // id, playing a one-second scene under a highlight of the buttons (button
  // k's area 200 x 40 at (100, 100 + 60 k), linked in order, the forced
  // selection as given), whose commands are the texts.
  OPGCAbstract* ButtonMenu(OVideoSpace* space, const std::string& track, int32_t menuId,
                           const std::vector<const char*>& commands, uint16_t forcedSelect = 1) {
    OVideoTrack* scene = MovieTrack(track, 30, 30);
    const auto buttons = static_cast<int32_t>(commands.size());
    OHighlightPlay* highlight = menubuild::Highlight(scene, At(0), At(30), buttons, uint16_t(buttons),
                                                     [this](ooObj* made) { Keep(made); });
    EXPECT_NE(highlight, nullptr);
    if (!highlight) return nullptr;
    highlight->LinkButtons(uint16_t(buttons));
    highlight->SetForcedSelectedButton(forcedSelect, false);
    for (int32_t k = 0; k < buttons; ++k)
      EXPECT_TRUE(highlight->GetButton(k)->SetHighlightAreaRect(0, MRect(100, 100 + 60 * k, 200, 40), true));
    EXPECT_TRUE(space->AddMenuTrack(scene, false));
    OLanguage* language = EnglishMenus(space);
    if (!language) return nullptr;
    OPGC* chain = dmBuildPGC(language, Wide(track), {{1}});
    EXPECT_NE(chain, nullptr);
    if (!chain) return nullptr;
    chain->SetMenuID(menuId, false);
    EXPECT_EQ(chain->GetMenuID(), menuId);
    C_NVCommandList list;
    AddCommands(list, commands);
    EXPECT_NE(menubuild::MenuOf(chain, scene->GetScene(1), highlight, list, Wide(track)), nullptr);
    return chain;
  }

  // The video space's English menu language, made when missing.
  static OLanguage* EnglishMenus(OVideoSpace* space) {
    OLanguage* language = space->FindLanguage(MString(u"English"));
    if (!language) {
      language = space->CreateLanguage(MString(u"English"));
      EXPECT_NE(language, nullptr);
      if (language) language->SetLanguageName(MString(u"English"), false, false);
    }
    return language;
  }

  // Gives cell n of the chain the command of that text as its only cell
  // command.
  static bool CellCommand(OPGCAbstract* chain, int32_t n, const char* text) {
    C_NVCommandList list;
    AddCommands(list, {text});
    OCellAbstract* cell = chain->GetCellByNumber(n);
    return cell && chain->SetCellCommands(list, true) && cell->SetCellCommand(1, false);
  }

  // Writes the disc and compares both traces of it with the key script.
  void Compare(const std::string& scenario, const navtest::TraceKeys& keys) {
    const createdvd::Run run = Create(false);
    ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
    std::string error;
    const std::vector<navtest::SDifference> list = navtest::ReadDifferences(&error);
    ASSERT_EQ(error, "");
    navtest::SModelDisc disc;
    ASSERT_TRUE(navtest::ReadModel(Dvd(), &disc));
    std::string errors;
    const std::vector<STraceStep> theirs = navtest::TraceLibdvdnav(Dvd(), keys, &errors);
    navtest::CModelRunner runner(disc);
    const std::vector<STraceStep> ours = runner.Run(keys, &errors);
    EXPECT_EQ(errors, "");
    std::printf("%s:\n%s", scenario.c_str(), navtest::TraceText(theirs).c_str());
    EXPECT_EQ(navtest::CompareTraces(scenario, ours, theirs, list), "")
        << "ours:\n"
        << navtest::TraceText(ours) << "libdvdnav:\n"
        << navtest::TraceText(theirs) << ::testing::PrintToString(runner.Sim().messages);
  }
};

// LinkPGCN, LinkCN, the next and previous PGC links, and a counter in a
// general parameter deciding how often the chains play.
TEST_F(NavigationTraceProjects, ProgramChainLinks) {
  FirstPlay({"JumpTT 1"});
  auto* first = dynamic_cast<OPGCAbstract*>(TitleFromTrack(TitleSet(1), 1, MovieTrack("a", 60, 30)));
  ASSERT_NE(first, nullptr);
  OPGCAbstract* second = MoreChain("b", 2);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(first->SetNextPGC(second));
  ASSERT_TRUE(second->SetPrevPGC(first));
  ASSERT_TRUE(SetCommands(first, true, {"Add GPRM0, 1"}));
  ASSERT_TRUE(SetCommands(first, false, {"LinkNextPGC, button=0"}));
  ASSERT_TRUE(SetCommands(second, true, {"if ( GPRM0 == 1 ) LinkCN 2, button=0"}));
  ASSERT_TRUE(SetCommands(second, false, {"if ( GPRM0 < 2 ) LinkPrevPGC, button=0", "Exit"}));
  Compare("program chain links", {});
}

// Two titles of the title set: JumpVTS_TT and JumpVTS_PTT between them,
// arithmetic in a general parameter deciding how often.
TEST_F(NavigationTraceProjects, TitleJumps) {
  FirstPlay({"JumpTT 1"});
  OVTS* set = TitleSet(1);
  if (!set->GetTitle(2)) {
    ASSERT_NE(set->AddTitle(MString(u"Second")), nullptr);
  }
  auto* one = dynamic_cast<OPGCAbstract*>(TitleFromTrack(set, 1, MovieTrack("one", 30, 30)));
  auto* two = dynamic_cast<OPGCAbstract*>(TitleFromTrack(set, 2, MovieTrack("two", 60, 30)));
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  ASSERT_TRUE(SetCommands(one, false, {"JumpVTS_TT 2"}));
  ASSERT_TRUE(SetCommands(two, true, {"Add GPRM1, 3", "Mul GPRM1, 2"}));
  ASSERT_TRUE(SetCommands(two, false, {"if ( GPRM1 != 6 ) GoTo 3", "JumpVTS_PTT ptt_2 @ vts_ttn_2", "Exit"}));
  Compare("project title jumps", {});
}

// CallSS with resume cell 0 into the title set's root menu, whose RSM
// resumes: first from the title's pre-commands, before any cell, which
// resumes with the first cell; then from the second cell's command, which
// resumes that cell, so it plays again before the third. The root menu
// counts its visits in GPRM0, so each call is made once.
TEST_F(NavigationTraceProjects, CallWithResumeCellZero) {
  FirstPlay({"JumpTT 1"});
  auto* movie = dynamic_cast<OPGCAbstract*>(TitleFromTrack(TitleSet(1), 1, MovieTrack("movie", 90, 30)));
  ASSERT_NE(movie, nullptr);
  ASSERT_TRUE(SetCommands(movie, true, {"Mov GPRM3, 1", "if ( GPRM0 == GPRM1 ) CallSS RSM=0, RootMenu"}));
  ASSERT_TRUE(CellCommand(movie, 2, "if ( GPRM0 == GPRM3 ) CallSS RSM=0, RootMenu"));
  OPGCAbstract* root = MenuChain(TitleSet(1), "root", 3);
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(SetCommands(root, true, {"Add GPRM0, 1"}));
  ASSERT_TRUE(SetCommands(root, false, {"RSM, button=0"}));
  Compare("call with resume cell 0", {});
}

// Set-and-link commands with LinkNoLink and a button number, one of each
// kind that links, run as button commands in the video manager's title
// menu, which plays again after each (GPRM0 counts its visits): LinkNoLink
// highlights its button, or with button 0 leaves the button the set made,
// so each menu entry shows the button the command before it left. The
// sets show in the end: the title plays only when GPRM2 holds 7 and GPRM4
// 8. libdvdnav's evaluator reads the compare and the set of the last two
// kinds elsewhere (the command judge's entry), so the seventh command
// sets GPRM4, which holds 0 as GPRM1 does, where libdvdnav's reading
// holds as well, and the skipped set of the last is not looked at. Two
// links that do link follow: after SetHL_BTNN with button 0 the menu
// starts again with the set's button, after a set with button 1 with the
// link's.
TEST_F(NavigationTraceProjects, LinksAfterASet) {
  FirstPlay({"JumpSS TitleMenu"});
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, MovieTrack("movie", 30, 30)), nullptr);
  OPGCAbstract* menu = ButtonMenu(OVideoMgr::GetVideoManagerOf(database.Get()), "top", 2,
                                  {"Mov GPRM5, 1", "Mov GPRM5, 2", "Mov GPRM5, 3"}, 0);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(
      SetCommands(menu, false,
                  {"Add GPRM0, 1", "if ( GPRM0 < 9 ) LinkTopPGC, button=0", "Mov GPRM6, 8", "Mov GPRM7, 7",
                   "if ( GPRM2 != GPRM7 ) Exit", "if ( GPRM4 == GPRM6 ) JumpTT 1", "Exit"}));
  Compare("links after a set", {{1, "cmd LinkNoLink, button=2"},
                                {2, "cmd if ( GPRM1 == GPRM1 ) LinkNoLink, button=3"},
                                {3, "cmd { SetHL_BTNN HL_BTNN=1 ; LinkNoLink, button=0 }"},
                                {4, "cmd { SetHL_BTNN HL_BTNN=1 ; LinkNoLink, button=2 }"},
                                {5, "cmd { Mov GPRM2, 7 ; LinkNoLink, button=3 }"},
                                {6, "cmd { Mov GPRM2, 7 ; if ( GPRM2 == 7 ) LinkNoLink, button=1 }"},
                                {7, "cmd if ( GPRM1 == GPRM1 ) { Mov GPRM4, 8 ; LinkNoLink, button=2 }"},
                                {8, "cmd if ( GPRM1 != GPRM1 ) { Mov GPRM3, 9 ; }LinkNoLink, button=3"},
                                {9, "cmd { SetHL_BTNN HL_BTNN=2 ; LinkTopPGC, button=0 }"},
                                {10, "cmd { Mov GPRM8, 1 ; LinkTopPGC, button=1 }"}});
}

// Every compare operator deciding a link, each once holding and once not,
// with an immediate or a register (GPRM1 = 5) as second operand: the
// title's pre-commands count its plays in GPRM0 and run the compare of
// that play, whose LinkPGN 2 skips the first program; the post-commands
// play the title again fourteen times.
TEST_F(NavigationTraceProjects, CompareOperators) {
  const char* const compares[] = {"GPRM0 & 1",      "GPRM0 & 1",  "GPRM0 == 3",     "GPRM0 == GPRM1",
                                  "GPRM0 != GPRM1", "GPRM0 != 5", "GPRM0 >= 7",     "GPRM0 >= 9",
                                  "GPRM0 > 8",      "GPRM0 > 10", "GPRM0 <= GPRM1", "GPRM0 <= 12",
                                  "GPRM0 < 13",     "GPRM0 < 15"};
  std::vector<std::string> lines = {"Add GPRM0, 1", "Mov GPRM1, 5"};
  for (const char* compare : compares) {
    const size_t play = lines.size() / 2;
    lines.push_back("if ( GPRM0 != " + std::to_string(play) + " ) GoTo " + std::to_string(lines.size() + 3));
    lines.push_back(std::string("if ( ") + compare + " ) LinkPGN 2, button=0");
  }
  lines.push_back("Break");
  std::vector<const char*> pre;
  for (const std::string& line : lines) pre.push_back(line.c_str());
  FirstPlay({"JumpTT 1"});
  auto* movie = dynamic_cast<OPGCAbstract*>(TitleFromTrack(TitleSet(1), 1, MovieTrack("movie", 60, 30)));
  ASSERT_NE(movie, nullptr);
  ASSERT_TRUE(SetCommands(movie, true, pre));
  ASSERT_TRUE(SetCommands(movie, false, {"if ( GPRM0 < 14 ) LinkTopPGC, button=0"}));
  Compare("compare operators", {});
}

// Numeric keys on a menu with buttons: each key selects its button and
// activates it. In the video manager's title menu (nothing selected by
// force) buttons 2 and 3 play the menu again with the other one
// highlighted, and button 1 jumps to the title; the keys go 3, 2, 1.
TEST_F(NavigationTraceProjects, NumericKeys) {
  FirstPlay({"JumpSS TitleMenu"});
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, MovieTrack("movie", 30, 30)), nullptr);
  ASSERT_NE(ButtonMenu(OVideoMgr::GetVideoManagerOf(database.Get()), "top", 2,
                       {"JumpTT 1", "LinkTopPGC, button=3", "LinkTopPGC, button=2"}, 0),
            nullptr);
  Compare("numeric keys", {{1, "button 3"}, {2, "button 2"}, {3, "button 1"}});
}

}  // namespace
