// Parental management played by the engine: a disc that "Create DVD
// Video" writes from a project whose title set is allowed from level 6 in
// the United States and from level 3 in Japan, its first play jumping to
// the title, played by the engine under the tests' PGC runner with the
// player's parental level (system parameter 13) and country (system
// parameter 12) set. The runner's title lookup asks the disc's parental
// table, read by libdvdread, as a player does (NavigationTraceModel.h).
// Each country's own level decides: the title plays in the United States
// from level 6 and in Japan from level 3, and not below.
//
// libdvdnav cannot judge this: it keeps the parental level and country in
// its registers 13 and 12, but only its command evaluator reads them, so
// it plays a title at any level; and its interface sets neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MuxTestSupport.h"
#include "NavigationTraceModel.h"
#include "NavigationTraceProjectDisc.h"
#include "OutsideJudge.h"

namespace {

class NavigationTraceParental : public navtest::CTraceProjectTest {};

TEST_F(NavigationTraceParental, EachCountrysOwnLevelDecidesWhetherTheTitlePlays) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  navtest::SDiscPlan plan{{"JumpTT 1"}, {{"movie", {{"movie", 2}}}}};
  plan.parental = {{"United States", 6}, {"Japan", 3}};
  const std::string dvd = PlanDisc(plan);
  ASSERT_FALSE(dvd.empty());
  navtest::SModelDisc disc;
  ASSERT_TRUE(navtest::ReadModel(dvd, &disc));
  ASSERT_EQ(disc.parental.count('U' << 8 | 'S'), 1u);
  ASSERT_EQ(disc.parental.count('J' << 8 | 'P'), 1u);
  const struct {
    const char* country;
    int level;  // 15: none set
    bool plays;
  } players[] = {{"US", 15, true}, {"US", 5, false}, {"US", 6, true}, {"US", 8, true},
                 {"JP", 2, false}, {"JP", 3, true},  {"JP", 5, true}};
  for (const auto& player : players) {
    SCOPED_TRACE(std::string(player.country) + " level " + std::to_string(player.level));
    navtest::CModelRunner runner(disc);
    runner.SetParental(player.level, player.country);
    std::string error;
    const std::vector<navtest::STraceStep> trace = runner.Run({}, &error);
    EXPECT_EQ(error, "");
    const bool played = std::any_of(trace.begin(), trace.end(), [](const navtest::STraceStep& step) {
      return step.domain == navtest::kTraceTitle && step.title == 1;
    });
    EXPECT_EQ(played, player.plays) << navtest::TraceText(trace);
    const std::vector<std::string>& said = runner.Sim().messages;
    EXPECT_EQ(std::count(said.begin(), said.end(), "parental: title 1 refused"), player.plays ? 0 : 1);
  }
}

}  // namespace
