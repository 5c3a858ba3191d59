// The program and cell nodes over a small project, played through the real
// PGC node: the program's upload (by number, by its cell, the part of
// title of a one-sequential-chain title, single steps), the cell's upload
// with its run of seamless cells, the player's start, the cell's still,
// its cell command (an angle block's chosen by SPRM 3) and what follows
// the end of a cell, of a program and of a random chain's pass. The
// language and title nodes are stand-ins that find title set 1's chains;
// the track node is watched through its call log; the queued time-outs
// are read from the simulator's list and fired as the engine fires them.
#include "SimChainStandIns.h"
#include "SimProjectTest.h"

#include "NVCommand.h"
#include "NVCommandList.h"
#include "NavigationCmdDecoder.h"
#include "ODomain.h"
#include "PgcBuilders.h"
#include "dmListReads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

C_NVCommand AddTo(int32_t reg, int32_t value) {
  C_NVCommand command;
  command.Set_CMD_SET(SET_ADD, reg, PARAM_IMMEDIATE, value);
  return command;
}

class NavigationProgramCell : public CSimProjectTest {
 protected:
  // Seconds between the scenes this test adds to a track.
  static constexpr int32_t kSceneSeconds = 3;

  void SetUp() override {
    CSimProjectTest::SetUp();
    // The title's chain has three programs, each a part of title.
    Build(1, 3);
    simulator.reset();
    auto made = std::make_unique<CSimFindingPosition>();
    made->titleChains = [this](int32_t n) -> OPGCAbstract* {
      for (OPGC* chain : chains)
        if (chain->GetPGCNumber() == n) return chain;
      return nullptr;
    };
    position = made.get();
    simulator = std::make_unique<CSimOutputRecorder>(std::move(made));
    chains.push_back(titlePGCs[0]);
    simulator->SetStartObject(firstPlay, 0);
    simulator->GetFirstPlayInfo();
    position->answer.reset();
    pgc = position->GetCurrentPGC();
    program = position->GetProgramNode();
    cell = position->GetCellNode();
    trackNode = position->GetCurrentTrack();
    other = dmNewVideoTrack(database.Get(), u"other", [this](auto* made) { return Keep(made); });
    ASSERT_NE(other, nullptr);
    // The test's scenes lie after the fixture's on its track.
    nextSecond[track] = 100;
    simulator->Clear();
  }

  // A chain of title set 1's title shaped as dmBuildPGC shapes one (per
  // program its entries: 1 a cell, n an angle block of n cells); cell n
  // plays the next new scene of tracks[n - 1] (the fixture's track when
  // the list is shorter).
  OPGC* Chain(std::initializer_list<std::initializer_list<int32_t>> shape, std::vector<OTrack*> tracks = {}) {
    auto* title = dynamic_cast<ODomain*>(built.titles[0].Get());
    OPGC* chain = title ? dmBuildPGC(title, u"Nav", shape) : nullptr;
    EXPECT_NE(chain, nullptr);
    if (!chain) return nullptr;
    for (int32_t n = 1; n <= chain->GetCellCount(); ++n) {
      OTrack* on = size_t(n) <= tracks.size() ? tracks[size_t(n - 1)] : track;
      auto* played = dynamic_cast<OCell*>(chain->GetCellByNumber(n));
      EXPECT_NE(played, nullptr);
      if (played) played->LinkObject(NextScene(on), kOCellLinkedSceneId, 0);
    }
    chains.push_back(chain);
    return chain;
  }
  OScene* NextScene(OTrack* on) {
    const int32_t second = nextSecond[on];
    nextSecond[on] += kSceneSeconds;
    return dmAddScene(on, CTimecode(0, uint16_t(second / 60), uint16_t(second % 60), 0, kFrameType30),
                      u"scene");
  }
  // The chain's cell commands, cell n running command n + 1 of the list
  // where commandOf[n] says so (1-based).
  static void CellCommands(OPGC* chain, std::vector<C_NVCommand> commands,
                           std::map<int32_t, uint16_t> commandOf) {
    C_NVCommandList list;
    for (const C_NVCommand& command : commands) list.AddList(command);
    ASSERT_TRUE(chain->SyncCommandList(chain->GetCellCommandList(), list, true));
    for (const auto& [n, number] : commandOf) {
      auto* with = dynamic_cast<OCellAbstract*>(chain->GetCellByNumber(n));
      ASSERT_NE(with, nullptr);
      ASSERT_TRUE(with->SetCellCommand(number, false));
    }
  }

  // A play of the chain from its start (pre-commands first) at the cell
  // given, as a link to it plays it.
  CNavigationPlayNumberInfo Start(OPGCAbstract* chain, int32_t program = 1, int32_t cellNumber = 1) {
    return SimChainStart(*simulator, *position, chain, NV_DOMAIN_VTS_TITLE, program, cellNumber);
  }
  int32_t Play(OPGCAbstract* chain, int32_t program = 1, int32_t cellNumber = 1) {
    CNavigationPlayNumberInfo target = Start(chain, program, cellNumber);
    return position->PlayTo(&target);
  }
  // The end of the cell (run) playing, as its timer or the player reports
  // it.
  int32_t EndCell() { return simulator->DoTimeoutCallback(NV_ACT_DONE, NV_COND_NONE, nullptr); }

  // The calls the track node was given since the last look.
  std::vector<std::string> NewTrackCalls() {
    std::vector<std::string> names = trackNode->GetCallNames();
    std::vector<std::string> fresh(names.begin() + long(std::min(seenTrackCalls, names.size())), names.end());
    seenTrackCalls = names.size();
    return fresh;
  }
  std::vector<SimQueued> QueuedNow() { return SimQueuedNow(*simulator); }
  int32_t GPRM(int32_t n) { return simulator->GetCmdDecoder().GetGeneralParam(n); }
  std::string Number(OPGC* chain) { return std::to_string(chain->GetPGCNumber()); }
  // The reports of a play of the chain's cell n: its program, the cell.
  static std::vector<std::string> Reports(OPGC* chain, int32_t n) {
    OCellAbstract* played = chain->GetCellByNumber(n);
    return {"I:Program(" + dmNameOrEmpty(played->GetProgram()).ToUtf8() + ")",
            "I:Cell(" + dmNameOrEmpty(played).ToUtf8() + ")"};
  }

  std::vector<OPGC*> chains;  // title set 1's title's
  std::map<OTrack*, int32_t> nextSecond;
  OVideoTrack* other = nullptr;
  CNavigationPGCDB* pgc = nullptr;
  CNavigationProgramDB* program = nullptr;
  CNavigationCellDB* cell = nullptr;
  CNavigationTrackDB* trackNode = nullptr;
  size_t seenTrackCalls = 0;
};

// ---- cell runs, stills, angle blocks and the end of a pass ------------------------------------

TEST_F(NavigationProgramCell, TheEdgeCasesOfACellsPlayAndItsEnd) {
  // Three seamless cells; two cells on two tracks; an angle block of two
  // cells between two cells, the second angle's cell with a command; a
  // cell still of 255 and one of 5 seconds, each with a command; a random
  // chain of two programs of two cells, played twice.
  OPGC* seamless = Chain({{1, 1, 1}});
  OPGC* twoTracks = Chain({{1, 1}}, {track, other});
  OPGC* block = Chain({{1, 2, 1}});
  CellCommands(block, {AddTo(0, 5)}, {{3, 1}});
  OPGC* endless = Chain({{1}});
  CellCommands(endless, {AddTo(0, 1)}, {{1, 1}});
  ASSERT_TRUE(endless->GetCellByNumber(1)->SetCellStillTime(255, false));
  OPGC* fiveSeconds = Chain({{1}});
  CellCommands(fiveSeconds, {AddTo(0, 1)}, {{1, 1}});
  ASSERT_TRUE(fiveSeconds->GetCellByNumber(1)->SetCellStillTime(5, false));
  OPGC* random = Chain({{1, 1}, {1, 1}});
  ASSERT_TRUE(random->SetPGPlaybackMode(NV_PB_RANDOM, false));
  ASSERT_TRUE(random->SetRepeatTimes(2, false));

  const SimQueued halt{0, NV_ACT_HALT, NV_COND_NONE, "halt"};
  const auto cellNext = [](int32_t n) {
    return SimQueued{0, NV_ACT_PLAY_CELL, NV_COND_NONE, std::to_string(n)};
  };
  // What one step (the end of the cell playing, or the queue's head fired)
  // leaves: the result, the texts, the queue, the track node's new calls.
  struct Step {
    bool fire;
    int32_t result;
    std::vector<std::string> texts;
    std::vector<SimQueued> queued;
    std::vector<std::string> trackCalls;
    int32_t runCount = 1;
    // The texts name a program drawn at random: not compared.
    bool drawn = false;
  };
  struct Row {
    const char* what;
    OPGC* chain;
    int32_t startCell;
    int32_t angle;
    // After the play.
    int32_t runCount;
    seamless_flag_t flag;
    std::vector<SimQueued> queued;
    std::vector<Step> steps;
    int32_t gprm0 = 0;
  };
  const std::vector<std::string> restart = {"UpdateScene", "Play"};
  const Row rows[] = {
      {"three seamless cells: one run, its end by the timer",
       seamless,
       1,
       1,
       3,
       NV_SEAMLESS_ON,
       {{kSceneSeconds + 1, NV_ACT_DONE, NV_COND_NONE, ""}},
       {{false, 0, {"I:Done"}, {cellNext(2)}, {}},
        // The second cell continues the run: no restart.
        {true,
         0,
         Reports(seamless, 2),
         {{kSceneSeconds + 1, NV_ACT_DONE, NV_COND_NONE, ""}},
         {"UpdateScene"},
         2}}},
      {"a next cell on another track: the player restarts",
       twoTracks,
       1,
       1,
       1,
       NV_SEAMLESS_UNKNOWN,
       {},
       {{false, 0, {"I:Done"}, {cellNext(2)}, {}},
        {true, 0, Reports(twoTracks, 2), {}, restart},
        // The chain's last cell: the programs are done, no chain follows.
        {false, 0, {"I:Done", "W:Not find Next PGC, so halt."}, {halt}, {}}}},
      {"a block's first cell: the angle chooses the command, play goes on after the block",
       block,
       2,
       2,
       1,
       NV_SEAMLESS_UNKNOWN,
       {},
       {{false, 0, {"I:Done", "I:Cell Command: Add GPRM0, 5"}, {cellNext(4)}, {}}},
       5},
      {"angle 1 of the block: no command",
       block,
       2,
       1,
       1,
       NV_SEAMLESS_UNKNOWN,
       {},
       {{false, 0, {"I:Done"}, {cellNext(4)}, {}}}},
      // Cell 4 follows the block, but it is no angle of it.
      {"an angle the block lacks",
       block,
       2,
       3,
       1,
       NV_SEAMLESS_UNKNOWN,
       {},
       // The failure stops the simulation.
       {{false, 0, {"I:Done", "E:Cell Done: Get Current Cell(4)", "I:Stopped.\r\n"}, {}, {}}}},
      {"a still of 255, then the command",
       endless,
       1,
       1,
       1,
       NV_SEAMLESS_UNKNOWN,
       {},
       {{false, 0, {"I:Cell still: Infinite."}, {{86400, NV_ACT_DONE, NV_COND_NONE, ""}}, {"Pause"}},
        {false, 0, {"I:Done", "I:Cell Command: Add GPRM0, 1", "W:Not find Next PGC, so halt."}, {halt}, {}}},
       1},
      {"a still of 5 seconds, then the command",
       fiveSeconds,
       1,
       1,
       1,
       NV_SEAMLESS_UNKNOWN,
       {},
       {{false, 0, {"I:Cell still  5 sec."}, {{5, NV_ACT_DONE, NV_COND_NONE, ""}}, {"Pause"}},
        {false, 0, {"I:Done", "I:Cell Command: Add GPRM0, 1", "W:Not find Next PGC, so halt."}, {halt}, {}}},
       1},
      // Each cell ends its pass: the chain plays again (its repeat), then
      // halts.
      {"a random chain",
       random,
       1,
       1,
       1,
       NV_SEAMLESS_UNKNOWN,
       {},
       {{false, 0, {"I:Done"}, {{0, NV_ACT_PLAY_PGC, NV_COND_NONE, Number(random)}}, {}},
        {true, 0, {}, {}, restart, 1, true},
        {false, 0, {"I:Done", "W:Not find Next PGC, so halt."}, {halt}, {}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    simulator->SetSystemParam(3, row.angle, false);
    simulator->GetCmdDecoder().SetGeneralParam(0, 0);
    simulator->ClearTimeoutList();
    // Each chain loaded afresh.
    position->SetPGCNumber(0);
    NewTrackCalls();
    CNavigationPlayNumberInfo target = Start(row.chain, 1, row.startCell);
    ASSERT_EQ(position->PlayTo(&target), 0);
    EXPECT_EQ(cell->GetCellRunCount(), row.runCount);
    // The cells played in one go; in a random chain the cells of the
    // program.
    EXPECT_EQ(target.GetCellPlayCount(), row.chain == random ? 2 : row.runCount);
    EXPECT_EQ(position->GetCellSeamlessFlag(), row.flag);
    EXPECT_EQ(QueuedNow(), row.queued);
    EXPECT_EQ(NewTrackCalls(), restart);
    for (size_t s = 0; s < row.steps.size(); ++s) {
      SCOPED_TRACE(s);
      const Step& step = row.steps[s];
      simulator->Clear();
      EXPECT_EQ(step.fire ? SimFireHead(*simulator) : EndCell(), step.result);
      if (!step.drawn) {
        EXPECT_EQ(simulator->texts, step.texts);
      }
      EXPECT_EQ(QueuedNow(), step.queued);
      EXPECT_EQ(NewTrackCalls(), step.trackCalls);
      if (step.fire) {
        EXPECT_EQ(cell->GetCellRunCount(), step.runCount);
      }
    }
    EXPECT_EQ(GPRM(0), row.gprm0);
  }

  // The engine's still questions on the held cell: the still-done flag
  // counts only for a cell with a still time.
  simulator->ClearTimeoutList();
  position->SetPGCNumber(0);
  ASSERT_EQ(Play(seamless), 0);
  cell->SetStillDone();
  EXPECT_EQ(simulator->GetCellStillTime(), 0);
  EXPECT_FALSE(cell->IsStillDone());
  position->SetPGCNumber(0);
  ASSERT_EQ(Play(fiveSeconds), 0);
  EXPECT_EQ(simulator->GetCellStillTime(), 5);
  EXPECT_FALSE(cell->IsStillDone());
  ASSERT_EQ(EndCell(), 0);
  EXPECT_TRUE(cell->IsStillDone());
  // The still's end clears it.
  ASSERT_EQ(EndCell(), 0);
  EXPECT_FALSE(cell->IsStillDone());
}

// A restart asked for a cell inside a seamless run (a program jump, as the
// skip keys make; a link to a cell) starts the player at that cell, though
// the cells after it continue it; the run then goes on without a restart.
TEST_F(NavigationProgramCell, ARestartAskedInsideASeamlessRunStartsThePlayer) {
  // Three programs of one cell each, all on one track, joined seamlessly.
  OPGC* seamless = Chain({{1}, {1}, {1}});
  C_NVCommand linkCell2;
  linkCell2.Set_CMD_LINK(LinkCN, 2, 0);
  struct Row {
    const char* what;
    // Reaches program 2 by the run first.
    bool inProgram2;
    std::function<int32_t()> ask;
  };
  const Row rows[] = {
      {"a jump to program 2", false,
       [this] { return simulator->DoTimeoutCallback(NV_ACT_PLAY_PG, NV_COND_NONE, u"2"); }},
      {"the current program from its top, as the first press of SkipPrev plays it", true,
       [this] { return simulator->DoPlayPG(NV_COND_SKIP, u"TOP"); }},
      {"a button's link to cell 2", false,
       [&] {
         simulator->DoButtonCommand(linkCell2, 1);
         return SimFireHead(*simulator);
       }},
  };
  const std::vector<std::string> restart = {"UpdateScene", "Play"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    simulator->ClearTimeoutList();
    position->SetPGCNumber(0);
    ASSERT_EQ(Play(seamless), 0);
    EXPECT_EQ(cell->GetCellRunCount(), 3);
    if (row.inProgram2) {
      ASSERT_EQ(EndCell(), 0);
      ASSERT_EQ(SimFireHead(*simulator), 0);
    }
    NewTrackCalls();
    simulator->ClearTimeoutList();
    ASSERT_EQ(row.ask(), 0);
    EXPECT_EQ(position->GetPGNumber(), 2);
    EXPECT_EQ(position->GetCellNumber(), 2);
    EXPECT_EQ(cell->GetCellRunCount(), 2);
    EXPECT_EQ(NewTrackCalls(), restart);
    // The rest of the run continues what the player was started on.
    EXPECT_EQ(position->GetCellSeamlessFlag(), NV_SEAMLESS_ON);
    ASSERT_EQ(EndCell(), 0);
    ASSERT_EQ(SimFireHead(*simulator), 0);
    EXPECT_EQ(position->GetCellNumber(), 3);
    EXPECT_EQ(NewTrackCalls(), std::vector<std::string>{"UpdateScene"});
  }
}

// ---- the program node --------------------------------------------------------------------------

TEST_F(NavigationProgramCell, TheProgramsUploadFindsItsProgramAndFirstCell) {
  OPGC* chain = Chain({{1}, {1, 2}});
  CNavigationPlayNumberInfo target = Start(chain);
  ASSERT_EQ(pgc->UploadPGC(position, &target), 0);
  const auto reportOf = [](OProgram* p) { return "I:Program(" + dmNameOrEmpty(p).ToUtf8() + ")"; };
  struct Row {
    const char* what;
    int32_t program, cellNumber;
    int32_t result;
    int32_t programAfter;  // the target's and the position's
    int32_t cellAfter;     // the target's
    std::vector<std::string> texts;
  };
  const Row rows[] = {
      {"program 0 without a cell fails quietly", 0, 0, -1, 0, 0, {}},
      {"program 0 of cell 3 is program 2", 0, 3, 0, 2, 3, {reportOf(chain->GetProgramByNumber(2))}},
      {"cell 0 becomes the program's first", 2, 0, 0, 2, 2, {reportOf(chain->GetProgramByNumber(2))}},
      {"a negative cell fails quietly after the report",
       1,
       -1,
       -1,
       1,
       -1,
       {reportOf(chain->GetProgramByNumber(1))}},
      {"no program 9",
       9,
       1,
       -1,
       9,
       1,
       {"E:Program is NULL in " + dmNameOrEmpty(chain).ToUtf8() + ". (PGnum:9)",
        "E:No Program. (Step: UploadPG)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    target = Start(chain, row.program, row.cellNumber);
    position->SetPGNumber(row.program == 9 ? 9 : 0);
    simulator->Clear();
    EXPECT_EQ(program->UploadPG(position, &target, 0), row.result);
    EXPECT_EQ(simulator->texts, row.texts);
    EXPECT_EQ(target.GetPGNumber(), row.programAfter);
    EXPECT_EQ(position->GetPGNumber(), row.programAfter);
    EXPECT_EQ(target.GetCellNumber(), row.cellAfter);
    // Nothing uploads the cell unless asked.
    EXPECT_EQ(cell->GetHeldCell(), nullptr);
  }
  EXPECT_TRUE(simulator->sprmWrites.empty());

  // Changed: the first cell is uploaded with the program.
  target = Start(chain, 2, 0);
  ASSERT_EQ(program->UploadPG(position, &target, 1), 0);
  EXPECT_EQ(cell->GetHeldCell(), chain->GetCellByNumber(2));
  EXPECT_EQ(position->GetCellNumber(), 2);
  // Single steps: a cell named is uploaded with the program; a missing one
  // fails the upload.
  position->SetDebugMode(NV_DEBUG_STEP);
  target = Start(chain, 2, 3);
  ASSERT_EQ(program->UploadPG(position, &target, 0), 0);
  EXPECT_EQ(cell->GetHeldCell(), chain->GetCellByNumber(3));
  target = Start(chain, 2, 7);
  simulator->Clear();
  EXPECT_EQ(program->UploadPG(position, &target, 0), -1);
  EXPECT_EQ(simulator->texts.back(), "E:No Cell. (Step: UploadCell)");
}

TEST_F(NavigationProgramCell, TheCellLookupMarksTheLastCellToPlay) {
  // Programs of cells 1-2 and 3, 4-5 (4 and 5 an angle block).
  OPGC* chain = Chain({{1, 1}, {1, 2}});
  struct Row {
    pg_playbackmode_t mode;
    int32_t heldProgram;
    std::vector<int32_t> last;  // the flag for cells 1 to 5
  };
  const Row rows[] = {
      // The chain's last cell.
      {NV_PB_SEQUENTIAL, 1, {0, 0, 0, 0, 1}},
      // Every cell.
      {NV_PB_RANDOM, 1, {1, 1, 1, 1, 1}},
      // The held program's last cell (a block standing for its first
      // cell), and the chain's last.
      {NV_PB_SHUFFLE, 1, {0, 1, 0, 0, 1}},
      {NV_PB_SHUFFLE, 2, {0, 0, 0, 1, 1}},
  };
  EXPECT_EQ(program->GetCell(1, nullptr), nullptr);
  EXPECT_EQ(program->GetFirstCellNumber(), -1);
  EXPECT_EQ(program->GetCellCount(), 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.mode << " program " << row.heldProgram);
    chain->SetPGPlaybackMode(row.mode, false);
    ASSERT_EQ(chain->GetPGPlaybackMode(), row.mode);
    CNavigationPlayNumberInfo target = Start(chain, row.heldProgram, 0);
    ASSERT_EQ(pgc->UploadPGC(position, &target), 0);
    target.SetPGNumber(row.heldProgram);
    ASSERT_EQ(program->UploadPG(position, &target, 0), 0);
    EXPECT_EQ(program->GetFirstCellNumber(), row.heldProgram == 1 ? 1 : 3);
    EXPECT_EQ(program->GetCellCount(), 5);
    std::vector<int32_t> last;
    for (int32_t n = 1; n <= 5; ++n) {
      int32_t flag = 0;
      EXPECT_EQ(program->GetCell(n, &flag), chain->GetCellByNumber(n)) << n;
      last.push_back(flag);
    }
    EXPECT_EQ(last, row.last);
    EXPECT_EQ(program->GetCell(6, nullptr), nullptr);
  }
}

TEST_F(NavigationProgramCell, AOneSequentialChainTitleWritesThePartOfTitle) {
  // The fixture's title chain: three programs, parts of title 1 to 3.
  for (const bool oneSequential : {false, true}) {
    SCOPED_TRACE(oneSequential);
    position->SetOneSequentialPGCTitle(oneSequential ? 1 : 0);
    CNavigationPlayNumberInfo target = Start(titlePGCs[0], 3, 0);
    ASSERT_EQ(pgc->UploadPGC(position, &target), 0);
    position->SetDomain(NV_DOMAIN_VTS_TITLE);
    simulator->Clear();
    ASSERT_EQ(program->UploadPG(position, &target, 0), 0);
    if (oneSequential) {
      EXPECT_EQ(simulator->sprmWrites, (std::vector<CSimOutputRecorder::SprmWrite>{{7, 3}}));
    } else {
      EXPECT_TRUE(simulator->sprmWrites.empty());
    }
    // Not in a menu.
    position->SetDomain(NV_DOMAIN_VTS_MENU);
    simulator->Clear();
    ASSERT_EQ(program->UploadPG(position, &target, 0), 0);
    EXPECT_TRUE(simulator->sprmWrites.empty());
  }
}

TEST_F(NavigationProgramCell, AProgramsEndEndsTheChainOrQueuesTheNextProgram) {
  OPGC* chain = Chain({{1}, {1}});
  ASSERT_EQ(Play(chain), 0);
  // Found by the PGC node, the program is the last to play: its end is the
  // chain's condition 4, handed to the PGC node (which halts: no chain
  // follows).
  simulator->Clear();
  ASSERT_EQ(program->CellDone(position, 1), 0);
  EXPECT_EQ(position->GetPlayCondition(), NV_COND_NONE);
  EXPECT_EQ(pgc->GetCalls().back().operation, std::string("ConditionChanged"));
  EXPECT_EQ(pgc->GetCalls().back().changed, 1);
  EXPECT_EQ(QueuedNow(), (std::vector<SimQueued>{{0, NV_ACT_HALT, NV_COND_NONE, "halt"}}));

  // A program that is not the last (here: after an upload that found
  // none) queues the next program.
  CNavigationPlayNumberInfo target = Start(chain, 9, 1);
  ASSERT_EQ(program->UploadPG(position, &target, 0), -1);
  position->SetPGNumber(2);
  ASSERT_EQ(program->CellDone(position, 1), 0);
  EXPECT_EQ(QueuedNow(), (std::vector<SimQueued>{{0, NV_ACT_PLAY_PG, NV_COND_NONE, "3"}}));
}

TEST_F(NavigationProgramCell, WithoutACellTheCellNodeAnswersNothingAndAPlayFails) {
  EXPECT_EQ(cell->GetCellStillTime(), 0);
  EXPECT_FALSE(cell->IsStillDone());
  cell->SetStillDone();
  EXPECT_FALSE(cell->IsStillDone());
  EXPECT_EQ(cell->GetLinkedScene(), nullptr);
  EXPECT_EQ(simulator->texts, std::vector<std::string>{"E:No scene found. (NULL)"});
  CNavigationPlayNumberInfo target = Start(titlePGCs[0]);
  simulator->Clear();
  EXPECT_EQ(cell->DoPlay(position, &target, 0), -1);
  EXPECT_EQ(simulator->texts, std::vector<std::string>{"E:No Cell. (Step: Cell::DoPlay)"});

  // A play whose cell is missing fails (and stops nothing it never
  // started): the track node is not asked.
  OPGC* chain = Chain({{1}});
  target = Start(chain);
  ASSERT_EQ(pgc->UploadPGC(position, &target), 0);
  ASSERT_EQ(program->UploadPG(position, &target, 0), 0);
  target.SetCellNumber(5);
  simulator->Clear();
  EXPECT_EQ(program->PlayPG(position, &target, 0), -1);
  EXPECT_EQ(simulator->texts, std::vector<std::string>{"E:No Cell. (Step: UploadCell)"});
  EXPECT_TRUE(trackNode->GetCalls().empty());
  // A held cell's scene: the cell's linked scene.
  target.SetCellNumber(1);
  ASSERT_EQ(program->PlayPG(position, &target, 0), 0);
  EXPECT_EQ(cell->GetLinkedScene(), chain->GetCellByNumber(1)->GetLinkedScene());
  EXPECT_EQ(trackNode->GetCallNames(), (std::vector<std::string>{"UpdateScene", "Play"}));
}

}  // namespace
