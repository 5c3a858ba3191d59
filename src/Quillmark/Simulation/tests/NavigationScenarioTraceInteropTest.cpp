// A whole scenario played by the simulator: the first play jumps to the
// video manager's title menu, whose button jumps to title 1; title 1 plays
// a cell block of two angles, a cell with a still and ends with a PGC
// still, then jumps to title 2, whose chain plays its programs at random
// (a fixed seed), and the disc halts. The scenario controller and the real
// navigation nodes play it on the test clock with a player that ends each
// cell at once; the requests reaching the controller are the trace. The
// trace is the table below, and the same as libdvdnav's of the disc
// "Create DVD Video" writes from the project, but for the differences the
// engine's shared list names.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD)

namespace {

TEST(NavigationScenarioTraceInterop, JudgedByLibdvdnav) { QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav"); }

}  // namespace

#else

#include "CreateDvdMenus.h"
#include "NavigationTracer.h"
#include "SimScenarioTracer.h"

#include "OCell.h"
#include "OPGCAbstract.h"
#include "OScene.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class NavigationScenarioTrace : public CreateDvdMenuTest {
 protected:
  // Seconds of the title's cell still and PGC still.
  static constexpr uint16_t kCellStill = 2;
  static constexpr uint16_t kPGCStill = 3;

  void BuildScenario() {
    ASSERT_NE(TitleSet(1)->AddTitle(MString(u"Second")), nullptr);
    AddTitleRecords();
    // Title 1: three scenes of three seconds (an angle block's cells must
    // be that long), the first with an angle of its own.
    OVideoTrack* one = MovieTrack("one", 270, 90);
    OScene* first = one->GetFirstScene();
    ASSERT_NE(first, nullptr);
    OAngle* angle = Keep(dmAddAngle(one, 1));
    OPlayReference* play =
        Play(angle, kOAnglePlayClassId, At(0), VideoAsset("angle", 90, "smptebars"), At(0), At(90));
    ASSERT_NE(play, nullptr);
    auto* angleScene = Keep(dynamic_cast<OAngleScene*>(ooObj::CreateHeld(kOAngleSceneClassId)));
    angleScene->SetName(u"one-a1", true, false);
    ooObj::InsertIntoDatabase(database.Get(), angleScene);
    angleScene->SetVideoPlay(play);
    ASSERT_EQ(first->AddAngleScene(angleScene), angleScene);
    auto* chain = dynamic_cast<OPGC*>(TitleFromTrack(TitleSet(1), 1, one));
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->GetProgramCount(), 3);
    auto* block = dynamic_cast<OCellBlock*>(chain->GetProgramByNumber(1)->GetChildAt(0));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetCellCount(), 2);
    // Program 2's cell stills, and the program plays a scene of another
    // track after it (a chain whose programs end in a still holds no PGC
    // still).
    OProgram* second = chain->GetProgramByNumber(2);
    auto* still = dynamic_cast<OCell*>(second->GetChildAt(0));
    ASSERT_NE(still, nullptr);
    ASSERT_TRUE(still->SetCellStillTime(kCellStill, true));
    OVideoTrack* after = MovieTrack("after", 30, 30);
    TitleSet(1)->AddTitleTrack(after, false);
    ASSERT_NE(dmAppendCell(second->GetCellList(), u"after", after->GetFirstScene()), nullptr);
    ASSERT_TRUE(chain->SetPGCStillTime(kPGCStill, true));
    ASSERT_EQ(chain->GetPGCStillTime(), kPGCStill);
    C_NVCommand next;
    next.Set_CMD_JUMP(JUMP_VTS_TT, 2, 0, FP_DOM, MENUID_NONE);
    dmAppendCommand(chain->GetPostCommandList(), u"next")->StoreCommand(next);

    // Title 2: three scenes played at random, twice.
    auto* random = dynamic_cast<OPGC*>(TitleFromTrack(TitleSet(1), 2, MovieTrack("two", 90, 30)));
    ASSERT_NE(random, nullptr);
    ASSERT_TRUE(random->SetPGPlaybackMode(NV_PB_RANDOM, true));
    ASSERT_EQ(random->GetRepeatTimes(), 2);

    // The menu: the first play jumps to it, its button to title 1.
    ASSERT_NE(TitleMenuPlaying(1), nullptr);
  }

  // The scenario's trace in the simulator, from the project's first play.
  std::vector<navtest::STraceStep> Simulate(std::vector<std::string>* lines) {
    auto* firstPlay = OFirstPGC::GetFirstPGC(database.Get());
    EXPECT_NE(firstPlay, nullptr);
    CSimScenarioTracer tracer(kSeed);
    std::string error;
    std::vector<navtest::STraceStep> trace = tracer.Run(firstPlay, kKeys, &error);
    EXPECT_EQ(error, "");
    if (lines) {
      for (size_t i = 0; i < trace.size(); ++i)
        lines->push_back(
            navtest::Text(trace[i]) + (i < tracer.scenes.size() ? " " + tracer.scenes[i] : "") +
            (i < tracer.milliseconds.size() ? " " + std::to_string(tracer.milliseconds[i]) : ""));
    }
    return trace;
  }

  static constexpr uint32_t kSeed = 7;
  // The menu's button at its first cell.
  const navtest::TraceKeys kKeys = {{1, "enter"}};
};

TEST_F(NavigationScenarioTrace, TheWholeScenarioPlaysThroughOnTheTestClock) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  BuildScenario();
  if (HasFatalFailure()) return;
  std::vector<std::string> lines;
  Simulate(&lines);
  // Each step: where navigation asked for a scene, the scene, and the
  // test clock's milliseconds then. A cell takes its length (title 1's
  // 90 frames 3003 ms, "after"'s 30 frames 1001 ms) and the move after it
  // comes with the next ticks of half a second; the still cell (c3) holds
  // two seconds more, the PGC still three more before the jump to title 2,
  // whose seed draws programs 1 and 2.
  const std::vector<std::string> expected = {
      "VMGM vts0 pgc1 pg1 c1 b1 a0 s0 top-s1 500",
      "TT vts1 tt1/1 pgc1 pg1 c1 b0 a0 s-1 one-s1 1000",
      "TT vts1 tt1/2 pgc1 pg2 c3 b0 a0 s-1 one-s2 5066",
      "TT vts1 tt1/2 pgc1 pg2 c4 b0 a0 s-1 after-s1 10632",
      "TT vts1 tt1/3 pgc1 pg3 c5 b0 a0 s-1 one-s3 12665",
      "TT vts1 tt2/1 pgc2 pg1 c1 b0 a0 s-1 two-s1 19631",
      "TT vts1 tt2/1 pgc2 pg2 c2 b0 a0 s-1 two-s2 21531",
      "STOP",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(NavigationScenarioTrace, LibdvdnavPlaysTheDiscOfTheProjectAlike) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  BuildScenario();
  if (HasFatalFailure()) return;
  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  const std::vector<navtest::STraceStep> ours = Simulate(nullptr);

  std::string errors;
  std::srand(kSeed);
  const std::vector<navtest::STraceStep> theirs = navtest::TraceLibdvdnav(Dvd(), kKeys, &errors);
  EXPECT_EQ(errors, "");
  std::string listError;
  const std::vector<navtest::SDifference> list = navtest::ReadDifferences(&listError);
  ASSERT_EQ(listError, "");
  EXPECT_EQ(navtest::CompareTraces("simulator scenario", ours, theirs, list, "every simulator trace"), "")
      << "ours:\n"
      << navtest::TraceText(ours) << "libdvdnav:\n"
      << navtest::TraceText(theirs);
}

}  // namespace

#endif
