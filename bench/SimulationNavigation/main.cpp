// The simulation front end's navigation nodes, on the simulator's test
// project (CSimProjectTest), through the real simulator and nodes with no
// page listening (the texts go nowhere):
//
// - start: a project of 99 titles (a title set each, a program chain of
//   one cell per title) whose first play jumps to title 99; the time from
//   the simulator's start (GetFirstPlayInfo, then PlayTo of the first
//   play, its pre-command, the jump falling due on the test clock) to the
//   first scene request (57001) at title 99's cell;
// - commands: a first play whose pre-commands loop ("Add GPRM0, 1", "if
//   (GPRM0 < 499) GoTo 1") and then jump to title 1 ("Mov GPRM1, GPRM0",
//   "JumpTT 1"): 1000 commands, the most one run executes before the
//   nodes take it for an endless loop; commands per second from the start
//   to the scene request of title 1's cell, beside the engine's
//   interpreter (CNavigationCmdDecoder) alone running the same four
//   decoded commands the same 1000 times. The ratio (nodes over
//   interpreter) shows what the nodes add: each command's text and its
//   messages, the start and the jump.
//
// Each figure is the median of QM_BENCH_RUNS runs (7), the two sides of the
// ratio taking turns; the load average is printed beside them.
#include "../BenchProcess.h"
#include "SimProjectTest.h"

#include "NavigationCmdDecoder.h"
#include "NavigationSimDB.h"
#include "NVCommand.h"
#include "NVCommandList.h"

#include "Broadcaster.h"
#include "Clock.h"
#include "ThreadTimers.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kTitles = 99;
constexpr int32_t kLoopCommands = 1000;

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

int Runs() {
  const char* text = std::getenv("QM_BENCH_RUNS");
  const int runs = text ? std::atoi(text) : 7;
  return runs > 0 ? runs : 7;
}

// Notes the first scene request.
class SceneRequestSeen : public LListener {
 public:
  explicit SceneRequestSeen(LBroadcaster& simulator) { simulator.AddListener(this); }
  ~SceneRequestSeen() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void*) override {
    if (message == kMessageNavRequestScene) seen = true;
    return false;
  }
  bool seen = false;
};

std::vector<C_NVCommand> Commands(const std::vector<std::string>& texts) {
  std::vector<C_NVCommand> commands;
  for (const std::string& text : texts) {
    C_NVCommand command;
    if (command.ConvertFromStr(MString::FromUtf8(text).c_str()) != 0) ADD_FAILURE() << text;
    commands.push_back(command);
  }
  return commands;
}

const std::vector<std::string> kLoop = {"Add GPRM0, 1", "if ( GPRM0 < 499 ) Goto 1", "Mov GPRM1, GPRM0",
                                        "JumpTT 1"};

class NavigationBench : public CSimProjectTest {
 protected:
  // Starts a fresh simulator from the first play and plays until the
  // first scene request, the test clock ticking; seconds, or -1 when no
  // request came.
  double StartToFirstScene() {
    CNavigationSimDB simulator;
    simulator.SetStartObject(firstPlay, 0);
    SceneRequestSeen seen(simulator);
    const bench::Clock::time_point start = bench::Clock::now();
    simulator.Start();
    for (int tick = 0; tick < 20 && !seen.seen; ++tick)
      CThreadTimers::ForThisThread().AdvanceAndFire(clock, 500);
    const double seconds = bench::Seconds(start);
    simulator.Stop();
    return seen.seen ? seconds : -1;
  }

  void FirstPlayRuns(const std::vector<std::string>& texts) {
    C_NVCommandList list;
    for (C_NVCommand& command : Commands(texts)) list.AddList(command);
    ASSERT_TRUE(firstPlay->SetPreCommands(list, false));
    ooObj::CommitDatabase(database.Get());
  }

  CFakeClock clock;
  CScopedClock installed{clock};
};

TEST_F(NavigationBench, StartToTheFirstSceneOf99Titles) {
  Build(kTitles, 1);
  if (HasFatalFailure()) return;
  FirstPlayRuns({"JumpTT " + std::to_string(kTitles)});
  if (HasFatalFailure()) return;
  std::vector<double> times;
  for (int run = 0; run < Runs(); ++run) {
    const double seconds = StartToFirstScene();
    ASSERT_GT(seconds, 0) << "no scene request";
    times.push_back(seconds);
  }
  std::printf("start to the first scene request, %d titles: %.1f us (median of %d; load %s)\n", kTitles,
              bench::Median(times) * 1e6, Runs(), LoadAverage().c_str());
}

TEST_F(NavigationBench, APreCommandLoopThroughTheNodesBesideTheInterpreter) {
  Build(1, 1);
  if (HasFatalFailure()) return;
  FirstPlayRuns(kLoop);
  if (HasFatalFailure()) return;
  const std::vector<C_NVCommand> loop = Commands(kLoop);
  constexpr int kRounds = 50;
  std::vector<double> nodes, alone;
  int64_t sink = 0;
  for (int run = 0; run < Runs(); ++run) {
    double seconds = 0;
    for (int round = 0; round < kRounds; ++round) {
      const double one = StartToFirstScene();
      ASSERT_GT(one, 0) << "no scene request";
      seconds += one;
    }
    nodes.push_back(kRounds * kLoopCommands / seconds);

    CNavigationCmdDecoder decoder;
    const bench::Clock::time_point start = bench::Clock::now();
    for (int round = 0; round < kRounds; ++round) {
      decoder.SetGeneralParam(0, 0);
      int executed = 0;
      for (size_t line = 0; line < loop.size(); ++executed) {
        C_NVCommand command = loop[line];
        CNavigationCmdDecodeStat stat;
        sink += decoder.DoCommand(command, &stat);
        if (stat.GetAction() == NVCMD_LEAVE) break;
        line = stat.GetArg() > 0 ? size_t(stat.GetArg() - 1) : line + 1;
      }
      ++executed;
      ASSERT_EQ(executed, kLoopCommands);
    }
    alone.push_back(kRounds * kLoopCommands / bench::Seconds(start));
  }
  const double ours = bench::Median(nodes), interpreter = bench::Median(alone);
  std::printf(
      "pre-command loop of %d commands: nodes %.0f commands/s, interpreter alone %.0f commands/s, "
      "ratio %.3f (median of %d; load %s; %lld)\n",
      kLoopCommands, ours, interpreter, ours / interpreter, Runs(), LoadAverage().c_str(),
      static_cast<long long>(sink));
}

}  // namespace
