// The engine's disc scenarios (NavigationTraceScenarios.h) under the
// navigation model the program uses: each scenario's project is built and
// its disc written by "Create DVD Video"; the simulator (the scenario
// controller over CNavigationSimDB and the real navigation nodes, on the
// test clock, a stand-in player that takes each cell's length on that
// clock and moves the highlight on the arrow keys) plays the project, and
// libdvdnav's tracer the disc, with the same key script. The traces must be
// equal step by step, positions and every register, except where the
// shared list of differences names the step under the scenario's name
// prefixed "simulator: "; an entry no run shows fails as well.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD)

namespace {

TEST(NavigationSimulatorTraceInterop, JudgedByLibdvdnav) { QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav"); }

}  // namespace

#else

#include "NavigationTraceProjectDisc.h"
#include "NavigationTraceScenarios.h"
#include "NavigationTracer.h"
#include "ScriptedAnswerer.h"
#include "SimScenarioTracer.h"

#include "OPGCAbstract.h"

#include <cctype>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct SimulatorTraces {
  std::vector<navtest::STraceStep> ours, theirs;
  std::string errors;
};

class NavigationSimulatorTrace : public navtest::CTraceProjectTest,
                                 public ::testing::WithParamInterface<size_t> {
 protected:
  // The scenario's project and disc, played by the simulator and by
  // libdvdnav.
  SimulatorTraces Play(const navtest::TraceScenario& s) {
    SimulatorTraces t;
    const std::string dvd = PlanProjectAndDisc(s.disc);
    if (dvd.empty()) return t;
    t.theirs = navtest::TraceScenarioInLibdvdnav(dvd, s, &t.errors);
    // A question of a command (SetTmpPML's) is answered "OK".
    ScriptedAnswerer script;
    auto* firstPlay = OFirstPGC::GetFirstPGC(database.Get());
    if (!firstPlay) {
      t.errors += "no first play\n";
      return t;
    }
    CSimScenarioTracer tracer(1, s.parentalLevel);
    t.ours = tracer.Run(firstPlay, s.keys, &t.errors);
    return t;
  }
};

// The scenario of the name.
const navtest::TraceScenario& SimulatorScenario(const std::string& name) {
  for (const navtest::TraceScenario& s : navtest::kScenarios)
    if (name == s.name) return s;
  ADD_FAILURE() << "no scenario " << name;
  return navtest::kScenarios[0];
}

TEST_P(NavigationSimulatorTrace, AgreesWithLibdvdnavButForItsListedDifferences) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  std::string listError;
  const std::vector<navtest::SDifference> list = navtest::ReadDifferences(&listError);
  ASSERT_EQ(listError, "");
  const navtest::TraceScenario& s = navtest::kScenarios[GetParam()];
  const SimulatorTraces t = Play(s);
  EXPECT_EQ(t.errors, "");
  EXPECT_EQ(navtest::CompareTraces(std::string("simulator: ") + s.name, t.ours, t.theirs, list,
                                   "every simulator trace"),
            "")
      << "ours:\n"
      << navtest::TraceText(t.ours) << "libdvdnav:\n"
      << navtest::TraceText(t.theirs);
}

// The entries of every simulator trace are needed: without them the
// menus' scenario shows each of their registers.
TEST_F(NavigationSimulatorTrace, FailsWithoutTheEntriesOfEverySimulatorTrace) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  std::string listError;
  const std::vector<navtest::SDifference> list = navtest::ReadDifferences(&listError);
  ASSERT_EQ(listError, "");
  const SimulatorTraces t = Play(SimulatorScenario("menus"));
  ASSERT_EQ(t.errors, "");
  const std::string unaccounted = navtest::CompareTraces("simulator: menus", t.ours, t.theirs, list);
  for (const char* shown :
       {"step 1 S2 ours 126 libdvdnav 62", "step 1 S6 ours 1 libdvdnav 0", "step 3 S1 ours 0 libdvdnav 15"})
    EXPECT_NE(unaccounted.find(shown), std::string::npos) << shown << " in\n" << unaccounted;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, NavigationSimulatorTrace,
                         ::testing::Range(size_t{0}, std::size(navtest::kScenarios)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name;
                           for (const char* c = navtest::kScenarios[info.param].name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace

#endif
