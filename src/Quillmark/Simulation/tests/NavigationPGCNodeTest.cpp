// The PGC node over a small project: the engine's questions on the held
// chain, the upload with its parental and command-count checks, the pre-
// and post-command runs through the simulator's real command decoder,
// the program choice (in order, at random and shuffled from a seeded
// source) and the end of a chain (repeats, the chain's still, the
// post-commands, the next chain or a halt). The queued time-outs are read
// from the simulator's list and fired as the engine fires them.
//
// The language, title, program and cell nodes are stand-ins: the language
// and title nodes find the chains of title set 1's menu language and of
// its title, the language node plays a chain as its own play will (an
// upload when the chain changes, then the PGC node's play), the program
// node records the programs it is asked to play and ends each one as the
// last program to play, the cell node takes any cell.
#include "SimChainStandIns.h"
#include "SimProjectTest.h"

#include "NVCommand.h"
#include "NVCommandList.h"
#include "NavigationCmdDecoder.h"
#include "OParentalCountry.h"
#include "OPGCAttr.h"
#include "dmListReads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Queued = SimQueued;

class RecordingProgram : public CNavigationProgramDB {
 public:
  using CNavigationProgramDB::CNavigationProgramDB;
  int32_t UploadPG(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target,
                   int32_t changed) override {
    LogCall("UploadPG", changed);
    current->SetPGNumber(target->GetPGNumber());
    return 0;
  }
  int32_t PlayPG(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target,
                 int32_t changed) override {
    LogCall("PlayPG", changed);
    played.push_back(target->GetPGNumber());
    current->SetPGNumber(target->GetPGNumber());
    return 0;
  }
  // The end of the program's last cell: the programs are done.
  int32_t CellDone(CNavigationPlayInfoDB* position, int32_t) override {
    LogCall("CellDone");
    position->SetPlayCondition(NV_COND_PROGRAMS_DONE);
    return GetPGCNode()->ConditionChanged(position, true);
  }
  std::vector<int32_t> played;
};

class TakingCell : public CNavigationCellDB {
 public:
  using CNavigationCellDB::CNavigationCellDB;
  int32_t UploadCell(CNavigationPlayInfoDB*, CNavigationPlayNumberInfo*) override { return 0; }
};

// The language and title nodes find their chains; the program and cell
// nodes are stand-ins.
class StandInPosition : public CSimFindingPosition {
 protected:
  std::unique_ptr<CNavigationProgramDB> NewProgramNode() override {
    return std::make_unique<RecordingProgram>(this);
  }
  std::unique_ptr<CNavigationCellDB> NewCellNode() override { return std::make_unique<TakingCell>(this); }
};

C_NVCommand GoTo(uint16_t line) {
  C_NVCommand command;
  command.Set_CMD_GOTO(GOTO_GOTO, line);
  return command;
}
C_NVCommand Add(int32_t reg, int32_t value) {
  C_NVCommand command;
  command.Set_CMD_SET(SET_ADD, reg, PARAM_IMMEDIATE, value);
  return command;
}
C_NVCommand NoKind() {
  C_NVCommand command;
  command.Set_CMD_NONE();
  return command;
}
C_NVCommand LinkPGC(int32_t n) {
  C_NVCommand command;
  command.Set_CMD_LINK(LinkPGCN, n, 0);
  return command;
}

class NavigationPGCNode : public CSimProjectTest {
 protected:
  static constexpr int32_t kSeed = 20260101;

  void SetUp() override {
    CSimProjectTest::SetUp();
    Build(1, 3);
    simulator.reset();
    auto made = std::make_unique<StandInPosition>();
    stand = made.get();
    position = made.get();
    simulator = std::make_unique<CSimOutputRecorder>(std::move(made));
    stand->menuChains = [this](int32_t n) { return dmAt<OPGCAbstract>(Language(1)->GetPGCList(), n - 1); };
    stand->titleChains = [this](int32_t n) -> OPGCAbstract* {
      for (OPGC* chain : chains)
        if (chain->GetPGCNumber() == n) return chain;
      return nullptr;
    };
    chains.push_back(titlePGCs[0]);
    simulator->SetStartObject(firstPlay, 0);
    simulator->GetFirstPlayInfo();
    position->answer.reset();
    simulator->GetRandomSource().Seed(kSeed);
    pgc = position->GetCurrentPGC();
    program = dynamic_cast<RecordingProgram*>(position->GetProgramNode());
    ASSERT_NE(program, nullptr);
    simulator->Clear();
  }

  // A new chain of title set 1's title with `programs` programs of one
  // cell each.
  OPGC* Chain(const std::u16string& name, int32_t programs) {
    auto* title = dynamic_cast<OTitle*>(built.titles[0].Get());
    OPGC* chain = title ? TitleChain(title, name, programs) : nullptr;
    EXPECT_NE(chain, nullptr);
    if (chain) chains.push_back(chain);
    return chain;
  }
  // A new chain of title set 1's menu language with one program.
  OPGC* MenuChain(const std::u16string& name) {
    OPGC* chain = dmAppendPGC(Language(1)->GetPGCList(), name);
    FillChain(chain, name, 1);
    EXPECT_EQ(dmAt<OPGCAbstract>(Language(1)->GetPGCList(), chain->GetPGCNumber() - 1), chain);
    return chain;
  }
  // The chain's pre- and post-commands; a command without kind stays an
  // empty command object.
  static void SetCommands(OPGC* chain, std::vector<C_NVCommand> pre, std::vector<C_NVCommand> post = {}) {
    const auto store = [chain](ooOrderedList* into, const std::vector<C_NVCommand>& commands) {
      C_NVCommandList list;
      for (const C_NVCommand& command : commands) list.AddList(command);
      if (std::none_of(commands.begin(), commands.end(),
                       [](const C_NVCommand& c) { return c.GetCommandType(nullptr, nullptr) == CMD_NONE; })) {
        chain->SyncCommandList(into, list, true);
        return;
      }
      for (const C_NVCommand& command : commands) {
        OCommand* made = dmAppendCommand(into, u"cmd");
        if (command.GetCommandType(nullptr, nullptr) != CMD_NONE) made->StoreCommand(command);
      }
    };
    store(chain->GetPreCommandList(), pre);
    store(chain->GetPostCommandList(), post);
  }

  // A play of the chain of title set 1's title (or its menus) from its
  // start (its pre-commands first), as a link to it plays it.
  CNavigationPlayNumberInfo Start(OPGCAbstract* chain, nvinfo_domain_t domain = NV_DOMAIN_VTS_TITLE) {
    return SimChainStart(*simulator, *position, chain, domain);
  }
  int32_t Play(OPGCAbstract* chain) {
    CNavigationPlayNumberInfo target = Start(chain);
    return position->PlayTo(&target);
  }

  std::vector<Queued> QueuedNow() { return SimQueuedNow(*simulator); }
  int32_t Fire() { return SimFireHead(*simulator); }
  // The end of the program playing, as the cell's timer reports it.
  int32_t EndProgram() { return simulator->DoTimeoutCallback(NV_ACT_DONE, NV_COND_NONE, nullptr); }

  int32_t GPRM(int32_t n) { return simulator->GetCmdDecoder().GetGeneralParam(n); }
  size_t CountText(const std::string& text) {
    return size_t(std::count(simulator->texts.begin(), simulator->texts.end(), text));
  }

  std::vector<OPGC*> chains;  // title set 1's title's
  StandInPosition* stand = nullptr;
  CNavigationPGCDB* pgc = nullptr;
  RecordingProgram* program = nullptr;
};

// ---- the engine's questions --------------------------------------------------------------------

TEST_F(NavigationPGCNode, TheEngineQuestionsAnswerOnTheHeldChain) {
  OPGC* chain = Chain(u"Asked", 3);
  OPGC* next = Chain(u"Next", 1);
  OPGC* prev = Chain(u"Prev", 1);
  ASSERT_TRUE(chain->SetNextPGC(next));
  ASSERT_TRUE(chain->SetPrevPGC(prev));
  ASSERT_TRUE(chain->SetGoUpPGC(titlePGCs[0]));
  // A menu goes up to the resume chain.
  OPGC* menu = MenuChain(u"Menu");
  auto* resume = dynamic_cast<OPGCAbstract*>(scenario->CreateResumePGC());
  ASSERT_NE(resume, nullptr);
  ASSERT_TRUE(menu->SetGoUpPGC(resume));
  ASSERT_TRUE(chain->SetUOP(3, 1));
  ASSERT_TRUE(chain->GetAudioAttr(1)->SetDecodingStreamNumber(5, false));
  ASSERT_TRUE(chain->SetPGPlaybackMode(NV_PB_RANDOM, false));

  // Nothing held: every question answers 0 (sequential).
  EXPECT_EQ(pgc->GetNextPGCNumber(), 0);
  EXPECT_EQ(pgc->GetGoUpPGCNumber(), 0);
  EXPECT_EQ(pgc->GetProgramCount(), 0);
  EXPECT_EQ(pgc->GetProgramOfCell(1), 0);
  EXPECT_EQ(pgc->GetAudioStreamNumber(1), 0);
  EXPECT_EQ(pgc->GetPlaybackMode(), NV_PB_SEQUENTIAL);
  EXPECT_EQ(pgc->GetUserOperation(4), 0);
  EXPECT_EQ(pgc->GetPTTNumber(1), -1);
  int32_t last = 0;
  EXPECT_EQ(pgc->GetProgram(1, &last), nullptr);
  EXPECT_EQ(last, 0);

  CNavigationPlayNumberInfo target = Start(chain);
  ASSERT_EQ(pgc->UploadPGC(position, &target), 0);
  EXPECT_EQ(pgc->GetHeldPGC(), chain);
  EXPECT_EQ(pgc->GetNextPGCNumber(), next->GetPGCNumber());
  EXPECT_EQ(pgc->GetPrevPGCNumber(), prev->GetPGCNumber());
  EXPECT_EQ(pgc->GetGoUpPGCNumber(), titlePGCs[0]->GetPGCNumber());
  EXPECT_EQ(pgc->GetProgramCount(), 3);
  for (int32_t cell = 0; cell <= 4; ++cell)
    EXPECT_EQ(pgc->GetProgramOfCell(cell), cell <= 3 ? cell : 0) << cell;
  EXPECT_EQ(pgc->GetAudioStreamNumber(1), 5);
  EXPECT_EQ(pgc->GetPlaybackMode(), NV_PB_RANDOM);
  EXPECT_EQ(pgc->GetUserOperation(3), 1);
  EXPECT_EQ(pgc->GetUserOperation(2), 0);
  EXPECT_EQ(pgc->GetUserOperation(4), 2);
  EXPECT_EQ(pgc->GetUserOperation(25), 2);
  // A random chain: every program found is the last to play, and the part
  // of title is 1.
  EXPECT_EQ(pgc->GetProgram(2, &last), chain->GetProgramByNumber(2));
  EXPECT_EQ(last, 1);
  EXPECT_EQ(pgc->GetPTTNumber(3), 1);
  // An empty link answers 0.
  ASSERT_TRUE(chain->SetNextPGC(nullptr));
  EXPECT_EQ(pgc->GetNextPGCNumber(), 0);

  target = Start(menu, NV_DOMAIN_VTS_MENU);
  ASSERT_EQ(pgc->UploadPGC(position, &target), 0);
  EXPECT_EQ(pgc->GetGoUpPGCNumber(), 0xFFFF);
  EXPECT_EQ(pgc->GetNextPGCNumber(), 0);

  // The title's chain plays in order: its programs' parts of title.
  target = Start(titlePGCs[0], NV_DOMAIN_VTS_TITLE);
  target.SetPGCNumber(1);
  ASSERT_EQ(pgc->UploadPGC(position, &target), 0);
  for (int32_t p = 1; p <= 3; ++p) EXPECT_EQ(pgc->GetPTTNumber(p), p);
  simulator->Clear();
  last = 0;
  EXPECT_EQ(pgc->GetProgram(4, &last), nullptr);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(pgc->GetPTTNumber(4), 0);
  const std::string missing = "E:Program is NULL in " + dmNameOrEmpty(titlePGCs[0]).ToUtf8() + ". (PGnum:4)";
  EXPECT_EQ(simulator->texts, (std::vector<std::string>{missing, missing}));
}

// ---- the upload --------------------------------------------------------------------------------

TEST_F(NavigationPGCNode, TheUploadChecksTheChainBeforeItPlays) {
  OPGC* chain = Chain(u"Checked", 1);
  // 128 commands in all: 100 pre-, 27 post-commands and a cell command.
  SetCommands(chain, std::vector<C_NVCommand>(100, Add(0, 1)), std::vector<C_NVCommand>(27, Add(0, 1)));
  ASSERT_NE(dmAppendCommand(chain->GetCellCommandList(), u"cell"), nullptr);
  ASSERT_EQ(chain->GetPreCommandCount() + chain->GetPostCommandCount() + chain->GetCellCommandCount(), 128);
  // Title set 1 rated at level 8 of France: its chains' mask is 0x8000,
  // kept with its bytes swapped.
  OParentalCountry* france = scenario->AddParentalCountry(MString(u"France"));
  ASSERT_NE(france, nullptr);
  ASSERT_TRUE(scenario->GetVTS(1)->SetParentalLevel(france->GetLevel(8)));
  ASSERT_EQ(chain->GetParentalMask(), 0x0080);
  const std::string name = "I:PGC(" + dmNameOrEmpty(chain).ToUtf8() + ")";

  struct Row {
    const char* what;
    int32_t country;  // SPRM 12
    int32_t id;       // the position's parental ID
    bool firstPlay;
    int32_t pgcNumber;  // 0: the chain's
    bool extraCommand;  // a 129th command
    int32_t result;
    std::vector<std::string> texts;
  };
  const Row rows[] = {
      {"128 commands", 0xFFFF, 0x0100, false, 0, false, 0, {name}},
      {"no country: no parental check", 0xFFFF, 0x4000, false, 0, false, 0, {name}},
      {"the level's bit admitted", 'F' << 8 | 'R', 0x8000, false, 0, false, 0, {name}},
      {"another level's bit refused",
       'F' << 8 | 'R',
       0x4000,
       false,
       0,
       false,
       -1,
       {"I:Mismatch Parental ID", "I:PGC parental field ID is 8000, Current play parental ID id 4000"}},
      {"no restriction admits every chain", 'F' << 8 | 'R', 0xFFFF, false, 0, false, 0, {name}},
      {"the first play is not checked", 'F' << 8 | 'R', 0x4000, true, 0, false, 0, {"I:PGC(First PGC)"}},
      {"no chain 9", 0xFFFF, 0x0100, false, 9, false, -1, {"E:No PGC, so stopped. (Step: UploadPGC)"}},
      {"chain number 0", 0xFFFF, 0x0100, false, -1, false, -1, {}},
      {"129 commands", 0xFFFF, 0x0100, false, 0, true, -1, {"E:PGC has too many commands"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The 129th stays: its row comes last.
    if (row.extraCommand) {
      ASSERT_NE(dmAppendCommand(chain->GetCellCommandList(), u"extra"), nullptr);
    }
    simulator->SetSystemParam(12, row.country, false);
    position->SetParentalID(row.id);
    position->SetDomain(NV_DOMAIN_VTS_MENU);
    CNavigationPlayNumberInfo target =
        Start(chain, row.firstPlay ? NV_DOMAIN_FIRST_PGC : NV_DOMAIN_VTS_TITLE);
    if (row.pgcNumber) target.SetPGCNumber(std::max(row.pgcNumber, 0));
    simulator->Clear();
    EXPECT_EQ(pgc->UploadPGC(position, &target), row.result);
    EXPECT_EQ(simulator->texts, row.texts);
    // A failed upload leaves the position in no domain, except for a
    // chain number below 1.
    EXPECT_EQ(position->GetDomain(),
              row.result < 0 && row.pgcNumber >= 0 ? NV_DOMAIN_HALT : NV_DOMAIN_VTS_MENU);
    if (row.result == 0) {
      EXPECT_EQ(pgc->GetHeldPGC(), row.firstPlay ? firstPlay : chain);
    }
  }
}

TEST_F(NavigationPGCNode, AnUploadSetsThePositionFromTheChain) {
  OPGC* chain = Chain(u"Shuffled", 3);
  ASSERT_TRUE(chain->SetPGPlaybackMode(NV_PB_SHUFFLE, false));
  ASSERT_TRUE(chain->SetRepeatTimes(4, false));
  ASSERT_TRUE(chain->SetPGCStillTime(7, false));
  position->SetShufflePlayAt(2);
  position->SetPlayCondition(NV_COND_TAIL);
  CNavigationPlayNumberInfo target = Start(chain);
  target.SetCellNumber(2);
  ASSERT_EQ(pgc->UploadPGC(position, &target), 0);
  EXPECT_EQ(pgc->GetPlayCondition(), NV_COND_PRE_COMMAND);
  EXPECT_EQ(position->GetPlayCondition(), NV_COND_PRE_COMMAND);
  EXPECT_EQ(position->GetPGCNumber(), chain->GetPGCNumber());
  EXPECT_EQ(pgc->GetStillTime(), 7);
  EXPECT_EQ(pgc->GetCommandIndex(), 0);
  EXPECT_FALSE(position->IsShufflePlayAt(2));
  EXPECT_EQ(position->GetLoopCount(), 4);
  EXPECT_EQ(position->GetPlaybackMode(), NV_PB_SHUFFLE);
  EXPECT_EQ(target.GetCellNumber(), 0);
  // A title's chain sets SPRM 6 to its number.
  EXPECT_EQ(simulator->GetSystemParam(6), chain->GetPGCNumber());

  // A menu's chain leaves SPRM 6 alone; it plays in sequence.
  simulator->Clear();
  target = Start(MenuChain(u"Menu"), NV_DOMAIN_VTS_MENU);
  target.SetCellNumber(2);
  ASSERT_EQ(pgc->UploadPGC(position, &target), 0);
  EXPECT_TRUE(simulator->sprmWrites.empty());
  EXPECT_EQ(position->GetPlaybackMode(), NV_PB_SEQUENTIAL);
  EXPECT_EQ(target.GetCellNumber(), 2);

  // A resume restores the whole position it names.
  target = Start(chain);
  target.SetMsgType(1);
  target.SetPGNumber(2);
  target.SetCellNumber(3);
  target.SetLoopCount(1);
  ASSERT_EQ(pgc->UploadPGC(position, &target), 0);
  EXPECT_EQ(position->GetPGNumber(), 2);
  EXPECT_EQ(position->GetCellNumber(), 3);
  EXPECT_EQ(position->GetLoopCount(), 1);
}

// ---- command runs ------------------------------------------------------------------------------

TEST_F(NavigationPGCNode, PreCommandsRunBeforeTheFirstProgram) {
  struct Row {
    const char* what;
    std::vector<C_NVCommand> pre;
    int32_t result;
    std::vector<int32_t> played;
    int32_t gprm0;
    std::string text;  // a text the run sends `times` times
    size_t times = 1;
  };
  const Row rows[] = {
      {"no pre-commands", {}, 0, {1}, 0, ""},
      {"commands run to the end", {Add(0, 1), Add(0, 2)}, 0, {1}, 3, "I:Pre-Command 2: Add GPRM0, 2"},
      {"a GoTo past the end", {Add(0, 1), GoTo(5)}, -1, {}, 1, "E:Pre-Command: 5: Not found."},
      // The limit's worth of commands and the one that goes past it.
      {"a GoTo loop", {GoTo(1)}, -1, {}, 0, "I:Pre-Command 1: GoTo 1", 1001},
      {"a link leaves the run",
       {Add(0, 1), LinkPGC(1), Add(0, 1)},
       0,
       {},
       1,
       "I:Pre-Command 2: LinkPGCN Movie1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    OPGC* chain = Chain(u"Pre", 2);
    SetCommands(chain, row.pre);
    simulator->GetCmdDecoder().SetGeneralParam(0, 0);
    program->played.clear();
    simulator->Clear();
    simulator->ClearTimeoutList();
    EXPECT_EQ(Play(chain), row.result);
    EXPECT_EQ(program->played, row.played);
    EXPECT_EQ(GPRM(0), row.gprm0);
    if (!row.text.empty()) {
      EXPECT_EQ(CountText(row.text), row.times) << ::testing::PrintToString(simulator->texts);
    }
    if (row.times > 1) {
      EXPECT_EQ(CountText("W:Looks like an infinite loop. Please check."), 1u);
    }
  }
  // The link queued its target; the run starts afresh next time.
  EXPECT_EQ(pgc->GetCommandIndex(), 0);
  EXPECT_FALSE(QueuedNow().empty());

  // A list whose first command has no kind runs nothing.
  C_NVCommandList list;
  list.AddList(NoKind());
  list.AddList(Add(0, 1));
  CNavigationCmdDecodeStat stat;
  simulator->GetCmdDecoder().SetGeneralParam(0, 0);
  simulator->Clear();
  EXPECT_EQ(pgc->RunCommand(list, &stat, CNavigationPGCDB::kPreCommands), 0);
  EXPECT_EQ(stat.GetAction(), NVCMD_BREAK);
  EXPECT_EQ(GPRM(0), 0);
  EXPECT_TRUE(simulator->texts.empty());
}

TEST_F(NavigationPGCNode, StepByStepEachPlayRunsOneCommand) {
  OPGC* chain = Chain(u"Stepped", 1);
  SetCommands(chain, {Add(0, 1), Add(0, 2), Add(0, 4)}, {Add(1, 1), Add(1, 2)});
  position->SetDebugMode(NV_DEBUG_STEP);
  // The first play only takes the program.
  ASSERT_EQ(Play(chain), 0);
  EXPECT_EQ(program->GetCallNames(), std::vector<std::string>{"UploadPG"});
  const int32_t after[] = {1, 3, 7};
  for (int32_t step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(Play(chain), 0);
    EXPECT_EQ(GPRM(0), after[step]);
    EXPECT_EQ(pgc->GetCommandIndex(), step + 1);
    EXPECT_TRUE(program->played.empty());
  }
  // The list is run through: the program plays.
  ASSERT_EQ(Play(chain), 0);
  EXPECT_EQ(program->played, std::vector<int32_t>{1});
  EXPECT_EQ(pgc->GetCommandIndex(), 0);

  // At the chain's end the post-commands go one at a time too, the stop
  // marker standing inside them.
  ASSERT_EQ(EndProgram(), 0);
  EXPECT_EQ(GPRM(1), 1);
  EXPECT_EQ(pgc->GetCommandIndex(), 1);
  EXPECT_EQ(pgc->GetDebugStopMarker(), 5);
  position->SetPlayCondition(NV_COND_TAIL);
  ASSERT_EQ(pgc->ConditionChanged(position, true), 0);
  EXPECT_EQ(GPRM(1), 3);
  EXPECT_EQ(pgc->GetCommandIndex(), 2);
  // Then the list ends and the chain, without a next one, halts.
  ASSERT_EQ(pgc->ConditionChanged(position, true), 0);
  EXPECT_EQ(QueuedNow(), (std::vector<Queued>{{0, NV_ACT_HALT, NV_COND_NONE, "halt"}}));
}

// ---- the end of a chain ----------------------------------------------------------------------

TEST_F(NavigationPGCNode, AChainWithoutProgramsGoesToItsPostCommandsAndTheNextChain) {
  OPGC* next = Chain(u"Next", 1);
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked);
    OPGC* chain = Chain(u"Empty", 0);
    SetCommands(chain, {Add(0, 1)}, {Add(1, 1)});
    ASSERT_TRUE(chain->SetPGCStillTime(5, false));
    if (linked) {
      ASSERT_TRUE(chain->SetNextPGC(next));
    }
    simulator->GetCmdDecoder().SetGeneralParam(1, 0);
    simulator->Clear();
    ASSERT_EQ(Play(chain), 0);
    EXPECT_TRUE(program->played.empty());
    EXPECT_EQ(position->GetPGNumber(), -1);
    EXPECT_EQ(position->GetCellNumber(), -1);
    EXPECT_EQ(pgc->GetPlayCondition(), NV_COND_TAIL);
    EXPECT_EQ(QueuedNow(), (std::vector<Queued>{{0, NV_ACT_DONE, NV_COND_TAIL, ""}}));
    // The end as the engine fires it: the tail (no still there), the
    // post-commands, then the next chain from its start or a halt.
    ASSERT_EQ(Fire(), 0);
    EXPECT_EQ(GPRM(1), 1);
    EXPECT_EQ(position->GetPlaybackMode(), NV_PB_SEQUENTIAL);
    EXPECT_EQ(CountText("I:Post-Command 1: Add GPRM1, 1"), 1u);
    if (linked) {
      EXPECT_EQ(QueuedNow(), (std::vector<Queued>{{0, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND,
                                                   std::to_string(next->GetPGCNumber())}}));
      // It plays its first program.
      ASSERT_EQ(Fire(), 0);
      EXPECT_EQ(pgc->GetHeldPGC(), next);
      EXPECT_EQ(program->played, std::vector<int32_t>{1});
      program->played.clear();
    } else {
      EXPECT_EQ(QueuedNow(), (std::vector<Queued>{{0, NV_ACT_HALT, NV_COND_NONE, "halt"}}));
      EXPECT_EQ(CountText("W:Not find Next PGC, so halt."), 1u);
    }
  }
}

TEST_F(NavigationPGCNode, TheChainsStillComesOncePerUpload) {
  struct Row {
    uint16_t still;
    std::string text;
    int32_t seconds;
  };
  for (const Row& row :
       {Row{5, "I:Pause(PGC still)  5 sec.", 5}, Row{255, "I:Pause(PGC still): Infinite.", 86400}}) {
    SCOPED_TRACE(row.still);
    OPGC* chain = Chain(u"Still", 1);
    SetCommands(chain, {}, {Add(1, 1)});
    ASSERT_TRUE(chain->SetPGCStillTime(row.still, false));
    simulator->GetCmdDecoder().SetGeneralParam(1, 0);
    ASSERT_EQ(Play(chain), 0);
    const int32_t pauses = program->GetForwarded().pause;
    simulator->Clear();
    ASSERT_EQ(EndProgram(), 0);
    EXPECT_EQ(simulator->texts, std::vector<std::string>{row.text});
    EXPECT_EQ(QueuedNow(), (std::vector<Queued>{{row.seconds, NV_ACT_DONE, NV_COND_TAIL, ""}}));
    EXPECT_EQ(pgc->GetStillTime(), 0);
    EXPECT_EQ(program->GetForwarded().pause, pauses + 1);
    EXPECT_EQ(GPRM(1), 0);
    // Another end of the programs before the still is over: no second
    // still, the post-commands run.
    position->SetPGNumber(1);
    ASSERT_EQ(EndProgram(), 0);
    EXPECT_EQ(GPRM(1), 1);
    EXPECT_EQ(QueuedNow(), (std::vector<Queued>{{0, NV_ACT_HALT, NV_COND_NONE, "halt"}}));
    // Loaded again, the chain has its still again.
    CNavigationPlayNumberInfo again = Start(chain);
    ASSERT_EQ(pgc->UploadPGC(position, &again), 0);
    EXPECT_EQ(pgc->GetStillTime(), row.still);
  }
}

TEST_F(NavigationPGCNode, RandomAndShuffleChainsRepeatTheirPrograms) {
  struct Row {
    const char* what;
    pg_playbackmode_t mode;
    uint16_t repeats;
  };
  for (const Row& row : {Row{"random", NV_PB_RANDOM, 3}, Row{"shuffle", NV_PB_SHUFFLE, 6}}) {
    SCOPED_TRACE(row.what);
    OPGC* chain = Chain(u"Drawn", 3);
    ASSERT_TRUE(chain->SetPGPlaybackMode(row.mode, false));
    ASSERT_TRUE(chain->SetRepeatTimes(row.repeats, false));
    ASSERT_TRUE(chain->SetPGCStillTime(2, false));
    std::vector<std::vector<int32_t>> runs;
    for (int32_t run = 0; run < 2; ++run) {
      simulator->GetRandomSource().Seed(kSeed);
      program->played.clear();
      // Loaded afresh each run.
      position->SetPGCNumber(0);
      ASSERT_EQ(Play(chain), 0);
      EXPECT_EQ(position->GetLoopCount(), row.repeats);
      simulator->Clear();
      // Each end of a program before the last repeat plays the chain
      // again, a program drawn anew.
      for (int32_t n = 1; n < row.repeats; ++n) {
        ASSERT_EQ(EndProgram(), 0);
        EXPECT_EQ(
            QueuedNow(),
            (std::vector<Queued>{{0, NV_ACT_PLAY_PGC, NV_COND_NONE, std::to_string(chain->GetPGCNumber())}}));
        ASSERT_EQ(Fire(), 0);
      }
      EXPECT_TRUE(simulator->texts.empty()) << ::testing::PrintToString(simulator->texts);
      // After the last one, the still.
      ASSERT_EQ(EndProgram(), 0);
      EXPECT_EQ(simulator->texts, std::vector<std::string>{"I:Pause(PGC still)  2 sec."});
      ASSERT_EQ(program->played.size(), size_t(row.repeats));
      for (const int32_t p : program->played) EXPECT_TRUE(p >= 1 && p <= 3) << p;
      runs.push_back(program->played);
    }
    // The same seed draws the same programs.
    EXPECT_EQ(runs[0], runs[1]);
    if (row.mode == NV_PB_SHUFFLE) {
      // Each program once in every round of three.
      for (size_t round = 0; round < 2; ++round) {
        std::vector<int32_t> drawn(runs[0].begin() + long(round * 3), runs[0].begin() + long(round * 3 + 3));
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, (std::vector<int32_t>{1, 2, 3})) << ::testing::PrintToString(runs[0]);
      }
    } else {
      // A random chain may draw a program twice (this seed does not draw
      // the same one every time).
      EXPECT_NE(std::count(runs[0].begin(), runs[0].end(), runs[0][0]), long(row.repeats));
    }
  }
}

TEST_F(NavigationPGCNode, ARandomChainWithoutProgramsDrawsNone) {
  for (const pg_playbackmode_t mode : {NV_PB_RANDOM, NV_PB_SHUFFLE}) {
    SCOPED_TRACE(mode);
    OPGC* chain = Chain(u"Nothing", 0);
    ASSERT_TRUE(chain->SetPGPlaybackMode(mode, false));
    simulator->Clear();
    ASSERT_EQ(Play(chain), 0);
    EXPECT_EQ(position->GetPGNumber(), -1);
    EXPECT_EQ(position->GetCellNumber(), -1);
    EXPECT_EQ(QueuedNow(), (std::vector<Queued>{{0, NV_ACT_DONE, NV_COND_TAIL, ""}}));
  }
}

}  // namespace
