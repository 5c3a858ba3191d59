// The navigation engine against libdvdnav on discs our generator writes:
// each disc is played by libdvdnav's tracer and by the engine under the
// tests' own PGC runner with the same key script, and the traces must be
// equal step by step except where the shared list of differences names a
// step; an entry no run shows fails as well.
#include <gtest/gtest.h>

#include "MuxTestSupport.h"
#include "NavigationTraceDiscs.h"
#include "NavigationTraceModel.h"
#include "NavigationTracer.h"
#include "OutsideJudge.h"
#include "ProfileSandbox.h"

namespace {

using navtest::STraceStep;

// A scenario: the title chain's commands over three one-second chapters,
// and the key script.
struct TraceScenario {
  const char* name;
  std::vector<const char*> pre;
  std::vector<const char*> post;
  navtest::TraceKeys keys;
};

const TraceScenario kScenarios[] = {
    {"plain", {}, {}, {}},
    // General-parameter arithmetic and a compare deciding the link.
    {"arithmetic",
     {"Mov GPRM0, 7", "Add GPRM0, 3", "Mul GPRM0, 3", "Sub GPRM0, 2",
      "if ( GPRM0 == 28 ) LinkPGN 2, button=0", "LinkPGN 3, button=0"},
     {},
     {}},
    {"program skips", {}, {}, {{1, "next"}, {2, "prev"}}},
};

struct Traces {
  std::vector<STraceStep> ours, theirs;
  std::string errors;
};

class NavigationTrace : public ProfileSandbox {
 protected:
  Traces Play(const TraceScenario& s) {
    Traces t;
    filetest::TempFolder folder;
    const std::string dvd = navtest::OneTitleDisc(folder, 3, s.pre, s.post);
    if (dvd.empty()) return t;
    t.theirs = navtest::TraceLibdvdnav(dvd, s.keys, &t.errors);
    navtest::SModelDisc disc;
    if (!navtest::ReadModel(dvd, &disc)) {
      t.errors += "libdvdread could not read the model\n";
      return t;
    }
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

TEST_F(NavigationTrace, EveryScenarioAgreesButForItsListedDifferences) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  std::string error;
  const std::vector<navtest::SDifference> list = navtest::ReadDifferences(&error);
  ASSERT_EQ(error, "");
  for (const TraceScenario& s : kScenarios) {
    SCOPED_TRACE(s.name);
    const Traces t = Play(s);
    EXPECT_EQ(t.errors, "");
    EXPECT_EQ(navtest::CompareTraces(s.name, t.ours, t.theirs, list), "")
        << "ours:\n"
        << navtest::TraceText(t.ours) << "libdvdnav:\n"
        << navtest::TraceText(t.theirs);
  }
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
