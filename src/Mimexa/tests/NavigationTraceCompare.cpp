// The navigation engine against libdvdnav on discs our generator writes:
// each disc is played by libdvdnav's tracer and by the engine under the
// test's own PGC runner with the same key script, and the traces must be
// equal step by step except where the shared list of differences names a
// step; an entry no run shows fails as well.
#include <gtest/gtest.h>

#include "MuxTestSupport.h"
#include "NavigationTraceDiscs.h"
#include "NavigationTracer.h"
#include "OutsideJudge.h"

namespace {

using navtest::STraceStep;

// The tracer on the generator's plainest disc: first play jumps to the
// title, whose three chapters play through to the stop.
TEST(NavigationTrace, LibdvdnavTracesAGeneratedTitle) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  filetest::TempFolder folder;
  const std::string dvd = navtest::OneTitleDisc(folder, 3, {}, {});
  ASSERT_FALSE(dvd.empty());
  std::string error;
  const std::vector<STraceStep> trace = navtest::TraceLibdvdnav(dvd, {}, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(navtest::TraceText(trace),
            "1: TT vts1 tt1/1 pgc1 pg1 c1 b0 a0 s-1\n"
            "2: TT vts1 tt1/2 pgc1 pg2 c2 b0 a0 s-1\n"
            "3: TT vts1 tt1/3 pgc1 pg3 c3 b0 a0 s-1\n"
            "4: STOP\n");
}

}  // namespace
