// The navigation engine against libdvdnav on discs "Create DVD Video"
// writes from projects (NavigationTraceProjectDisc.h): each disc is played
// by libdvdnav's tracer and by the engine under the tests' own PGC runner
// with the same key script, and the traces must be equal step by step
// except where the shared list of differences names a step; an entry no
// run shows fails as well.
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <set>

#include "MuxTestSupport.h"
#include "NavigationTraceModel.h"
#include "NavigationTraceProjectDisc.h"
#include "NavigationTracer.h"
#include "OutsideJudge.h"

namespace {

using navtest::STraceStep;

// A scenario: the disc and the key script.
struct TraceScenario {
  const char* name;
  navtest::SDiscPlan disc;
  navtest::TraceKeys keys;
};

using Chain = navtest::SDiscChain;

const TraceScenario kScenarios[] = {
    {"plain", {{"JumpTT 1"}, {{"movie", {{"movie", 3}}}}}, {}},
    // General-parameter arithmetic and a compare deciding the link.
    {"arithmetic",
     {{"JumpTT 1"},
      {{"movie",
        {{"movie",
          3,
          {"Mov GPRM0, 7", "Add GPRM0, 3", "Mul GPRM0, 3", "Sub GPRM0, 2",
           "if ( GPRM0 == 28 ) LinkPGN 2, button=0", "LinkPGN 3, button=0"}}}}}},
     {}},
    {"program skips", {{"JumpTT 1"}, {{"movie", {{"movie", 3}}}}}, {{1, "next"}, {2, "prev"}}},
    // LinkCN, the next and previous PGC links, and a count in a general
    // parameter deciding how often the chains play.
    {"pgc links",
     {{"JumpTT 1"},
      {{"linked",
        {{"a", 2, {"Add GPRM0, 1"}, {"LinkNextPGC, button=0"}, "b"},
         {"b",
          2,
          {"if ( GPRM0 == 1 ) LinkCN 2, button=0"},
          {"if ( GPRM0 < 2 ) LinkPrevPGC, button=0", "Exit"},
          "",
          "a"}}}}},
     {}},
    // LinkTailPGC, LinkPGCN and the go-up PGC link.
    {"tail and go-up",
     {{"JumpTT 1"},
      {{"linked",
        {{"a", 2, {"LinkTailPGC, button=0"}, {"LinkPGCN 2"}},
         {"b", 1, {}, {"LinkGoUpPGC, button=0"}, "", "", "c"},
         {"c", 1, {}, {"Exit"}}}}}},
     {}},
    // LinkPTT into the third part, then the chain again from its top.
    {"parts",
     {{"JumpTT 1"},
      {{"movie",
        {{"movie",
          3,
          {"Add GPRM0, 1", "if ( GPRM0 == 1 ) LinkPTT 3, button=0"},
          {"if ( GPRM0 == 1 ) LinkPGCN 1"}}}}}},
     {}},
    // JumpVTS_TT and JumpVTS_PTT between the title set's titles.
    {"title jumps",
     {{"JumpTT 1"},
      {{"one", {{"one", 1, {}, {"JumpVTS_TT 2"}}}},
       {"two",
        {{"two",
          2,
          {"Add GPRM1, 1"},
          {"if ( GPRM1 != 1 ) GoTo 3", "JumpVTS_PTT ptt_2 @ vts_ttn_2", "Exit"}}}}}},
     {}},
    // JumpSS from the video manager's title menu to the title set's root
    // menu, the title from there, the Title key calling the title menu
    // back and RSM resuming the title.
    {"menus",
     {{"JumpSS TitleMenu"},
      {{"movie", {{"movie", 2}}}},
      {{"vmgtitle",
        1,
        {"Add GPRM0, 1"},
        {"if ( GPRM0 != 1 ) GoTo 3", "JumpSS vts_1, vts_ttn_1 : RootMenu", "RSM, button=0"},
        "",
        "",
        "",
        2}},
      {{"root", 1, {}, {"JumpVTS_TT 1"}, "", "", "", 3}}},
     {{3, "title"}}},
    // The Menu key calls the title set's root menu, whose RSM resumes.
    {"menu key",
     {{"JumpTT 1"}, {{"movie", {{"movie", 2}}}}, {}, {{"root", 1, {}, {"RSM, button=0"}, "", "", "", 3}}},
     {{1, "menu"}}},
    // SetNVTMR with 0: the timer's PGC falls due at once.
    {"navigation timer",
     {{"JumpTT 1"}, {{"linked", {{"a", 2, {"SetNVTMR NV_TMR=0, TT_PGCN=2"}}, {"b", 1}}}}},
     {}},
    // SetSTN in a pre-command over a title of two audio streams and a
    // sub-picture: the streams each side then shows.
    {"streams",
     {{"JumpTT 1"},
      {{"movie",
        {{.name = "movie",
          .scenes = 2,
          .pre = {"SetSTN audio=2, subpicture=1:ON"},
          .audioStreams = 2,
          .subPicture = true}}}}},
     {}},
    // A menu with buttons: moves, activation, a numeric key, auto action,
    // forced select and forced activate. The video manager's title menu
    // counts its visits in GPRM0 and is left by a different key each time;
    // the Title key calls it back from the title.
    {"buttons",
     {{"JumpSS TitleMenu"},
      {{"movie", {{"movie", 1}}}},
      {{"vmgtitle",
        1,
        {"Add GPRM0, 1"},
        {"Exit"},
        "",
        "",
        "",
        2,
        {},
        {{"JumpTT 1", 0, 0, 3, 2}, {"Mov GPRM1, 2", 0, 0, 1, 3}, {"JumpTT 1", 0, 0, 2, 1, true}}}}},
     {{1, "right"},
      {1, "enter"},
      {1, "left"},
      {1, "enter"},
      {2, "title"},
      {3, "right"},
      {3, "right"},
      {4, "title"},
      {5, "button 1"},
      {6, "title"},
      {7, "button 2"}}},
    // Forced select and forced activate: button 2 is highlighted and
    // activated as the menu starts.
    {"forced buttons",
     {{"JumpSS TitleMenu"},
      {{"movie", {{"movie", 1}}}},
      {{"vmgtitle", 1, {}, {"Exit"}, "", "", "", 2, {}, {{"Mov GPRM1, 1"}, {"JumpTT 1"}}, 2, 2}}},
     {}},
    // GoTo 0 and a GoTo past the list's end.
    {"goto",
     {{"JumpTT 1"},
      {{"movie",
        {{"movie", 3, {"GoTo 0", "Add GPRM0, 1", "if ( GPRM0 == 1 ) GoTo 200", "LinkPGN 3, button=0"}}}}}},
     {}},
    // A cell command: LinkCN 3 after the first cell skips the second.
    {"cell command",
     {{"JumpTT 1"}, {{"movie", {{"movie", 3, {}, {}, "", "", "", 0, {"LinkCN 3, button=0"}}}}}},
     {}},
    // CallSS from the title's cell commands into the title set's root menu
    // and the video manager's title menu, each resumed by RSM.
    {"calls",
     {{"JumpTT 1"},
      {{"movie",
        {{"movie", 3, {}, {}, "", "", "", 0, {"CallSS RSM=2, RootMenu", "CallSS RSM=3, TitleMenu"}}}}},
      {{"vmgtitle", 1, {}, {"RSM, button=0"}, "", "", "", 2}},
      {{"root", 1, {}, {"RSM, button=0"}, "", "", "", 3}}},
     {}},
    // The Go Up key plays the go-up PGC.
    {"go-up key", {{"JumpTT 1"}, {{"linked", {{"a", 2, {}, {}, "", "", "b"}, {"b", 1}}}}}, {{1, "goup"}}},
};

struct Traces {
  std::vector<STraceStep> ours, theirs;
  std::string errors;
  std::string planFaults;  // what of the plan the disc lost
};

class NavigationTrace : public navtest::CTraceProjectTest {
 protected:
  Traces Play(const TraceScenario& s) {
    Traces t;
    const std::string dvd = PlanDisc(s.disc);
    if (dvd.empty()) return t;
    t.theirs = navtest::TraceLibdvdnav(dvd, s.keys, &t.errors);
    navtest::SModelDisc disc;
    if (!navtest::ReadModel(dvd, &disc)) {
      t.errors += "libdvdread could not read the model\n";
      return t;
    }
    t.planFaults = navtest::PlanFaults(s.disc, disc);
    navtest::CModelRunner runner(disc);
    t.ours = runner.Run(s.keys, &t.errors);
    return t;
  }
};

// The tracer on the generator's plainest disc: first play jumps to the
// title, whose three chapters play through to the stop.
TEST_F(NavigationTrace, LibdvdnavTracesAGeneratedTitle) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  const Traces t = Play(kScenarios[0]);
  EXPECT_EQ(t.errors, "");
  EXPECT_EQ(navtest::TraceText(t.theirs),
            "1: TT vts1 tt1/1 pgc1 pg1 c1 b0 a0 s-1\n"
            "2: TT vts1 tt1/2 pgc1 pg2 c2 b0 a0 s-1\n"
            "3: TT vts1 tt1/3 pgc1 pg3 c3 b0 a0 s-1\n"
            "4: STOP\n");
}

// Each scenario on its own disc: the traces agree but for the entries of
// the scenario's name.
class NavigationTraceScenario : public NavigationTrace, public ::testing::WithParamInterface<size_t> {};

TEST_P(NavigationTraceScenario, AgreesButForItsListedDifferences) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  std::string error;
  const std::vector<navtest::SDifference> list = navtest::ReadDifferences(&error);
  ASSERT_EQ(error, "");
  const TraceScenario& s = kScenarios[GetParam()];
  const Traces t = Play(s);
  EXPECT_EQ(t.errors, "");
  EXPECT_EQ(t.planFaults, "");
  std::printf("%s:\n%s", s.name, navtest::TraceText(t.theirs).c_str());
  EXPECT_EQ(navtest::CompareTraces(s.name, t.ours, t.theirs, list), "")
      << "ours:\n"
      << navtest::TraceText(t.ours) << "libdvdnav:\n"
      << navtest::TraceText(t.theirs);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, NavigationTraceScenario,
                         ::testing::Range<size_t>(0, std::size(kScenarios)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name;
                           for (const char* c = kScenarios[info.param].name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// Every entry of the list belongs to a harness that runs it: the command
// judge, the command table, the project discs, or a scenario here (an
// entry of a scenario no harness plays would never be checked).
TEST(NavigationTraceList, EveryEntryNamesAScenarioThatRuns) {
  std::string error;
  const std::vector<navtest::SDifference> list = navtest::ReadDifferences(&error);
  EXPECT_EQ(error, "");
  std::set<std::string> known = {"command judge", "command table", "program chain links",
                                 "project title jumps"};
  for (const TraceScenario& s : kScenarios) known.insert(s.name);
  for (const navtest::SDifference& d : list)
    EXPECT_TRUE(known.count(d.scenario)) << d.entry << ": " << d.scenario;
}

// The harness can fail: the program skips' traces against the list
// without the entry their difference shows under, and against the list
// with an entry that no step of theirs shows.
class NavigationTraceHarness : public NavigationTrace {
 protected:
  void SetUp() override {
    NavigationTrace::SetUp();
    QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
    std::string error;
    mList = navtest::ReadDifferences(&error);
    ASSERT_EQ(error, "");
    mTraces = Play(kScenarios[2]);
    ASSERT_EQ(mTraces.errors, "");
    ASSERT_EQ(navtest::CompareTraces(kScenarios[2].name, mTraces.ours, mTraces.theirs, mList), "");
  }
  std::vector<navtest::SDifference> mList;
  Traces mTraces;
};

TEST_F(NavigationTraceHarness, FailsWithoutTheEntryOfAShownDifference) {
  std::vector<navtest::SDifference> list;
  for (const navtest::SDifference& d : mList)
    if (d.scenario != kScenarios[2].name) list.push_back(d);
  EXPECT_NE(navtest::CompareTraces(kScenarios[2].name, mTraces.ours, mTraces.theirs, list)
                .find("shown without an entry: step 3"),
            std::string::npos);
}

TEST_F(NavigationTraceHarness, FailsWithAnEntryNoStepShows) {
  std::vector<navtest::SDifference> list = mList;
  list.push_back({"the first chapter differs", kScenarios[2].name, "1", "a", "b", "for the test"});
  EXPECT_EQ(navtest::CompareTraces(kScenarios[2].name, mTraces.ours, mTraces.theirs, list),
            "listed but never shown: the first chapter differs\n");
}

}  // namespace
