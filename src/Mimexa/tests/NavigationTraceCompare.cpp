// The navigation engine against libdvdnav on discs "Create DVD Video"
// writes from projects (NavigationTraceProjectDisc.h): each disc is played
// by libdvdnav's tracer and by the engine under the tests' own PGC runner
// with the same key script, and the traces must be equal step by step,
// positions and every register, except where the shared list of
// differences names the step (and for a register, the register); an entry
// no run shows fails as well. Among the discs: a player with a parental
// level and a country, a navigation timer that runs out, a counter
// register on the test clock (libdvdnav's reads the played time), JumpSS
// to first play and to a manager chain by number.
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <set>

#include "MuxTestSupport.h"
#include "NavigationTraceModel.h"
#include "NavigationTraceProjectDisc.h"
#include "NavigationTraceScenarios.h"
#include "NavigationTracer.h"
#include "OutsideJudge.h"
#include "ScriptedAnswerer.h"

namespace {

using navtest::kScenarios;
using navtest::STraceStep;
using navtest::TraceScenario;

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
    t.theirs = navtest::TraceScenarioInLibdvdnav(dvd, s, &t.errors);
    navtest::SModelDisc disc;
    if (!navtest::ReadModel(dvd, &disc)) {
      t.errors += "libdvdread could not read the model\n";
      return t;
    }
    t.planFaults = navtest::PlanFaults(s.disc, disc);
    // A question of a command (SetTmpPML's) is answered "OK".
    ScriptedAnswerer script;
    navtest::CModelRunner runner(disc, s.parentalLevel);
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
// judge, the command table, a scenario here, or one the simulation front
// end's traces play (its own scenario, and each scenario here under the
// program's navigation nodes, "simulator: " and its name); an entry of a
// scenario no harness plays would never be checked.
TEST(NavigationTraceList, EveryEntryNamesAScenarioThatRuns) {
  std::string error;
  const std::vector<navtest::SDifference> list = navtest::ReadDifferences(&error);
  EXPECT_EQ(error, "");
  std::set<std::string> known = {"command judge", "command table", "every trace", "simulator scenario",
                                 "every simulator trace"};
  for (const TraceScenario& s : kScenarios) {
    known.insert(s.name);
    known.insert(std::string("simulator: ") + s.name);
  }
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

// The entries of every trace are needed: without them the player
// settings that differ show at each step.
TEST_F(NavigationTraceHarness, FailsWithoutTheEntriesOfEveryTrace) {
  std::vector<navtest::SDifference> list;
  for (const navtest::SDifference& d : mList)
    if (d.scenario != "every trace") list.push_back(d);
  const std::string unaccounted =
      navtest::CompareTraces(kScenarios[2].name, mTraces.ours, mTraces.theirs, list);
  EXPECT_NE(unaccounted.find("shown without an entry: step 1 S12 ours 65535 libdvdnav 21843"),
            std::string::npos);
  EXPECT_NE(unaccounted.find("shown without an entry: step 1 S14 ours 0 libdvdnav 256"), std::string::npos);
}

TEST_F(NavigationTraceHarness, FailsWithAnEntryNoStepShows) {
  std::vector<navtest::SDifference> list = mList;
  list.push_back({"the first chapter differs", kScenarios[2].name, "1", "a", "b", "for the test"});
  EXPECT_EQ(navtest::CompareTraces(kScenarios[2].name, mTraces.ours, mTraces.theirs, list),
            "listed but never shown: the first chapter differs\n");
}

}  // namespace
