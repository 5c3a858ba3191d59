// The simulator's moves, resume, playing status, button commands and
// remote-control keys, against a scripted model on the test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Clock.h"
#include "ProfileSandbox.h"
#include "ScriptedNavigation.h"
#include "ThreadTimers.h"

namespace {

C_NVCommand SimCommand(const char* text) {
  C_NVCommand command;
  EXPECT_EQ(command.ConvertFromStr(MString::FromUtf8(text)), 0) << text;
  return command;
}

int Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class NavigationSimulator : public ProfileSandbox {
 protected:
  void SetUp() override {
    ProfileSandbox::SetUp();
    mClock.Advance(1'000'000);
    mSim = std::make_unique<CScriptSim>();
  }
  void TearDown() override {
    mSim.reset();
    ProfileSandbox::TearDown();
  }
  void Run(int64_t ms) { CThreadTimers::ForThisThread().AdvanceAndFire(mClock, ms); }
  // Puts the current position somewhere and starts playing.
  CScriptPosition& At(nvinfo_domain_t domain, int32_t pgc, int32_t pg, int32_t cell) {
    CScriptPosition& p = mSim->position;
    p.SetDomain(domain);
    p.SetVTSNumber(domain == NV_DOMAIN_VMG ? 0 : 1);
    p.SetTitleNumber(domain == NV_DOMAIN_VTS_TITLE ? 1 : 0);
    p.SetVTSTTNumber(domain == NV_DOMAIN_VTS_TITLE ? 1 : 0);
    p.SetPGCNumber(pgc);
    p.SetPGNumber(pg);
    p.SetCellNumber(cell);
    if (mSim->GetPlayingStatus() != NV_PLAYING) mSim->Play();
    mSim->infos.clear();
    return p;
  }

  CFakeClock mClock;
  CScopedClock mInstalled{mClock};
  std::unique_ptr<CScriptSim> mSim;
};

TEST_F(NavigationSimulator, PGCMoves) {
  struct {
    const char16_t* text;
    int32_t next, prev, goUp;
    int32_t result;
    int32_t pgc;  // of the target; 0: no move
    nvact_condition_t condition;
    const char* warning;
  } const cases[] = {
      {u"TOP", 0, 0, 0, 0, 3, NV_COND_PRE_COMMAND, nullptr},
      {u"NEXT", 5, 0, 0, 0, 5, NV_COND_POST_COMMAND, nullptr},
      {u"NEXT", 0, 0, 0, -1, 0, NV_COND_NONE, "No NextPGC"},
      {u"PREV", 0, 2, 0, 0, 2, NV_COND_POST_COMMAND, nullptr},
      {u"PREV", 0, 0, 0, -1, 0, NV_COND_NONE, "No PrevPGC"},
      {u"GOUP", 0, 0, 9, 0, 9, NV_COND_POST_COMMAND, nullptr},
      {u"GOUP", 0, 0, 0, -1, 0, NV_COND_NONE, "No GoupPGC"},
      {u"TAIL", 0, 0, 0, 0, 3, NV_COND_TAIL, nullptr},
      {u"7", 0, 0, 0, 0, 7, NV_COND_POST_COMMAND, nullptr},
      {u"Top", 0, 0, 0, 0, 0 /* read as number 0 */, NV_COND_POST_COMMAND, nullptr},
  };
  for (const auto& c : cases) {
    const std::string label = MString::ToUtf8(c.text);
    CScriptPosition& p = At(NV_DOMAIN_VTS_TITLE, 3, 2, 4);
    p.targets.clear();
    mSim->warnings.clear();
    p.pgc.next = c.next;
    p.pgc.prev = c.prev;
    p.pgc.goUp = c.goUp;
    EXPECT_EQ(mSim->DoPlayPGC(NV_COND_POST_COMMAND, c.text), c.result) << label;
    if (c.warning) {
      EXPECT_EQ(mSim->warnings, std::vector<std::string>{c.warning}) << label;
      EXPECT_TRUE(p.targets.empty()) << label;
      continue;
    }
    ASSERT_EQ(p.targets.size(), 1u) << label;
    const CNavigationPlayNumberInfo& t = p.targets[0];
    EXPECT_EQ(t.GetPGCNumber(), c.pgc) << label;
    EXPECT_EQ(t.GetPlayCondition(), c.condition) << label;
    EXPECT_EQ(t.GetPGNumber(), 1) << label;
    EXPECT_EQ(t.GetCellNumber(), 1) << label;
    EXPECT_EQ(t.GetMsgType(), 0) << label;
    EXPECT_EQ(t.GetParentNavSim(), mSim.get()) << label;
  }
}

TEST_F(NavigationSimulator, GoUpToResumeWithoutAResumePoint) {
  CScriptPosition& p = At(NV_DOMAIN_VTS_MENU, 3, 1, 1);
  p.pgc.goUp = 0xFFFF;
  EXPECT_EQ(mSim->DoPlayPGC(NV_COND_PRE_COMMAND, u"GOUP"), 0);
  EXPECT_EQ(mSim->infos,
            (std::vector<std::string>{"Resume(GoupPGC Number = 0xffff)", "No Resume information"}));
  EXPECT_TRUE(p.targets.empty());
}

TEST_F(NavigationSimulator, FailedMoveFromATimeOutStops) {
  struct {
    nvaction_t action;
    const char16_t* text;
  } const cases[] = {
      {NV_ACT_PLAY_PGC, u"PREV"},   {NV_ACT_PLAY_CELL, u"PREV"},    {NV_ACT_PLAY_TT, u"9"},
      {NV_ACT_PLAY_PTT, u"9"},      {NV_ACT_PLAY_VTS_TT, u"4"},     {NV_ACT_PLAY_VTS_PTT, u"1 4"},
      {NV_ACT_PLAY_SS, u"3 9 0 0"}, {NV_ACT_PLAY_CALL, u"3 9 0 0"},
  };
  for (const auto& c : cases) {
    CScriptPosition& p = At(NV_DOMAIN_VTS_TITLE, 1, 1, 1);
    const int32_t stops = p.stopCalls;
    EXPECT_EQ(mSim->DoTimeoutCallback(c.action, NV_COND_NONE, c.text), -1) << c.action;
    EXPECT_EQ(mSim->GetPlayingStatus(), NV_STOPPED) << c.action;
    EXPECT_EQ(Count(mSim->infos, "Stopped.\r\n"), 1) << c.action;
    EXPECT_EQ(p.stopCalls, stops + 1) << c.action;
  }
  // A PlayTo that fails stops as well; called directly, a move does not.
  CScriptPosition& p = At(NV_DOMAIN_VTS_TITLE, 1, 1, 2);
  p.playResult = -1;
  EXPECT_EQ(mSim->DoPlayCELL(NV_COND_NONE, u"PREV"), -1);
  EXPECT_EQ(mSim->GetPlayingStatus(), NV_PLAYING);
  EXPECT_EQ(mSim->DoTimeoutCallback(NV_ACT_PLAY_CELL, NV_COND_NONE, u"TOP"), -1);
  EXPECT_EQ(mSim->GetPlayingStatus(), NV_STOPPED);
}

TEST_F(NavigationSimulator, ProgramMoves) {
  struct {
    const char* label;
    pg_playbackmode_t mode;
    int32_t pg, next, prev, loop;
    const char16_t* text;
    int32_t targetPgc, targetPg;  // targetPgc 0: no move
    nvact_condition_t condition;
    const char* info;
  } const cases[] = {
      {"next", NV_PB_SEQUENTIAL, 1, 0, 0, 0, u"NEXT", 3, 2, NV_COND_SKIP, nullptr},
      {"next after last, next PGC", NV_PB_SEQUENTIAL, 3, 5, 0, 0, u"NEXT", 3, 3, NV_COND_PROGRAMS_DONE,
       nullptr},
      {"next after last", NV_PB_SEQUENTIAL, 3, 0, 0, 0, u"NEXT", 0, 0, NV_COND_NONE,
       "Current PG is the last PG in this PGC. Next PGC does not exist"},
      {"random, passes left", NV_PB_RANDOM, 2, 0, 0, 2, u"NEXT", 3, 2, NV_COND_PROGRAMS_DONE, nullptr},
      {"shuffle, next PGC", NV_PB_SHUFFLE, 2, 4, 0, 0, u"NEXT", 3, 2, NV_COND_PROGRAMS_DONE, nullptr},
      {"random, last pass", NV_PB_RANDOM, 2, 0, 0, 1, u"NEXT", 0, 0, NV_COND_NONE,
       "Current PG is the first PG in this PGC. Next PGC does not exist"},
      {"prev", NV_PB_SEQUENTIAL, 2, 0, 0, 0, u"PREV", 3, 1, NV_COND_SKIP, nullptr},
      {"prev at 1", NV_PB_SEQUENTIAL, 1, 0, 8, 0, u"PREV", 8, 1, NV_COND_PRE_COMMAND, nullptr},
      {"prev at 1, none", NV_PB_SEQUENTIAL, 1, 0, 0, 0, u"PREV", 0, 0, NV_COND_NONE,
       "Prev PGC does not exist"},
      {"top", NV_PB_SEQUENTIAL, 2, 0, 0, 0, u"TOP", 3, 2, NV_COND_SKIP, nullptr},
      {"number", NV_PB_SEQUENTIAL, 1, 0, 0, 0, u"3", 3, 3, NV_COND_SKIP, nullptr},
  };
  for (const auto& c : cases) {
    CScriptPosition& p = At(NV_DOMAIN_VTS_TITLE, 3, c.pg, 5);
    p.targets.clear();
    p.pgc.mode = c.mode;
    p.pgc.next = c.next;
    p.pgc.prev = c.prev;
    p.SetLoopCount(static_cast<uint8_t>(c.loop));
    p.SetCellSeamlessFlag(NV_SEAMLESS_ON);
    EXPECT_EQ(mSim->DoPlayPG(NV_COND_SKIP, c.text), 0) << c.label;
    if (c.info) {
      EXPECT_EQ(mSim->infos, std::vector<std::string>{c.info}) << c.label;
      EXPECT_TRUE(p.targets.empty()) << c.label;
      continue;
    }
    ASSERT_EQ(p.targets.size(), 1u) << c.label;
    const CNavigationPlayNumberInfo& t = p.targets[0];
    EXPECT_EQ(t.GetPGCNumber(), c.targetPgc) << c.label;
    EXPECT_EQ(t.GetPGNumber(), c.targetPg) << c.label;
    EXPECT_EQ(t.GetPlayCondition(), c.condition) << c.label;
    if (c.condition == NV_COND_PRE_COMMAND) continue;  // a PGC move
    EXPECT_EQ(t.GetCellNumber(), 0) << c.label;
    EXPECT_EQ(t.GetMsgType(), 3) << c.label;
    EXPECT_EQ(t.GetCellSeamlessFlag(), NV_SEAMLESS_UNKNOWN) << c.label;
  }
}

TEST_F(NavigationSimulator, CellMoves) {
  struct {
    const char16_t* text;
    int32_t cell;
    int32_t result;
    int32_t targetCell;  // 0: no move
  } const cases[] = {
      {u"TOP", 2, 0, 2}, {u"NEXT", 2, 0, 3}, {u"PREV", 2, 0, 1}, {u"PREV", 1, -1, 0}, {u"6", 1, 0, 6},
  };
  for (const auto& c : cases) {
    CScriptPosition& p = At(NV_DOMAIN_VTS_TITLE, 1, 2, c.cell);
    p.targets.clear();
    EXPECT_EQ(mSim->DoPlayCELL(NV_COND_NONE, c.text), c.result);
    if (!c.targetCell) {
      EXPECT_TRUE(p.targets.empty());
      continue;
    }
    ASSERT_EQ(p.targets.size(), 1u);
    EXPECT_EQ(p.targets[0].GetCellNumber(), c.targetCell);
    EXPECT_EQ(p.targets[0].GetPGNumber(), 0);
    EXPECT_EQ(p.targets[0].GetMsgType(), 4);
  }
}

TEST_F(NavigationSimulator, TitleMovesClearTheNavigationTimerButPartOfTitleDoesNot) {
  struct {
    const char* label;
    int32_t (CNavigationSimAbstract::*move)(nvact_condition_t, const char16_t*);
    const char16_t* text;
    int32_t pg;
    bool clearsTimer;
  } const cases[] = {
      {"TT", &CNavigationSimAbstract::DoPlayTT, u"1", 1, true},
      {"VTS_TT", &CNavigationSimAbstract::DoPlayVTS_TT, u"1", 1, true},
      {"VTS_PTT", &CNavigationSimAbstract::DoPlayVTS_PTT, u"2 1", 2, true},
      {"PTT", &CNavigationSimAbstract::DoPlayPTT, u"3", 3, false},
  };
  for (const auto& c : cases) {
    CScriptPosition& p = At(NV_DOMAIN_VTS_TITLE, 1, 1, 1);
    p.targets.clear();
    p.SetCellSeamlessFlag(NV_SEAMLESS_ON);
    mSim->SetSystemParam(9, 30, true);
    mSim->AddNVTMRTimeoutList(30000, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"2");
    EXPECT_EQ((mSim.get()->*c.move)(NV_COND_PRE_COMMAND, c.text), 0) << c.label;
    ASSERT_EQ(p.targets.size(), 1u) << c.label;
    EXPECT_EQ(p.targets[0].GetDomain(), NV_DOMAIN_VTS_TITLE) << c.label;
    EXPECT_EQ(p.targets[0].GetPGNumber(), c.pg) << c.label;
    EXPECT_EQ(p.targets[0].GetPlayCondition(), NV_COND_PRE_COMMAND) << c.label;
    EXPECT_EQ(mSim->GetSystemParam(9), c.clearsTimer ? 0 : 30) << c.label;
    EXPECT_EQ(mSim->GetNVTMRTimeoutList().ViewHeadTimeOut() == nullptr, c.clearsTimer) << c.label;
    if (c.move == &CNavigationSimAbstract::DoPlayTT) {
      EXPECT_EQ(p.targets[0].GetCellSeamlessFlag(), NV_SEAMLESS_UNKNOWN);
    }
    mSim->ClearNVTMRTimeoutList();
  }
}

TEST_F(NavigationSimulator, SystemSpaceMovesTurnGeneralParametersToRegisters) {
  for (auto move : {&CNavigationSimAbstract::DoPlayJumpSS, &CNavigationSimAbstract::DoPlayCallSS}) {
    At(NV_DOMAIN_VTS_TITLE, 1, 1, 1);
    for (int32_t n = 0; n < CNavigationParams::kGeneralParamCount; ++n) {
      mSim->GetCmdDecoder().SetGeneralParam(n, n + 100);
      mSim->GetCmdDecoder().SetMode(n, NV_PARAM_COUNTER);
    }
    mSim->AddNVTMRTimeoutList(30000, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"2");
    EXPECT_EQ((mSim.get()->*move)(NV_COND_PRE_COMMAND, u"1 2 0 1"), 0);
    EXPECT_EQ(mSim->position.GetDomain(), NV_DOMAIN_VMG);
    EXPECT_EQ(mSim->GetNVTMRTimeoutList().ViewHeadTimeOut(), nullptr);
    for (int32_t n = 0; n < CNavigationParams::kGeneralParamCount; ++n) {
      EXPECT_FALSE(mSim->GetCmdDecoder().IsCounterMode(n)) << n;
      EXPECT_EQ(mSim->GetCmdDecoder().GetGeneralParam(n), n + 100) << n;
    }
  }
}

TEST_F(NavigationSimulator, CallThenResumePlaysTheResumeCellFromItsStart) {
  CScriptPosition& p = At(NV_DOMAIN_VTS_TITLE, 1, 2, 2);
  mSim->location = 100000;
  mSim->synca = 0x80000003u;  // the sub-picture unit in effect began 3 sectors back
  EXPECT_EQ(mSim->DoPlayCallSS(NV_COND_PRE_COMMAND, u"1 2 0 2"), 0);
  EXPECT_EQ(mSim->GetResumeInfo().GetDomain(), NV_DOMAIN_VTS_TITLE);
  EXPECT_EQ(mSim->GetResumeInfo().GetCellNumber(), 2);
  EXPECT_EQ(mSim->GetResumeInfo().GetResumeOffset(), 100000 - 3 * 2048);
  EXPECT_EQ(p.targets.back().GetResumeOffset(), 0);  // the menu starts at its start
  EXPECT_EQ(p.GetDomain(), NV_DOMAIN_VMG);

  EXPECT_EQ(mSim->DoTimeoutCallback(NV_ACT_PLAY_RSM, NV_COND_NONE, nullptr), 0);
  const CNavigationPlayNumberInfo& t = p.targets.back();
  EXPECT_EQ(t.GetDomain(), NV_DOMAIN_VTS_TITLE);
  EXPECT_EQ(t.GetCellNumber(), 2);
  EXPECT_EQ(t.GetPGNumber(), 0);
  EXPECT_EQ(t.GetMsgType(), 1);
  EXPECT_EQ(t.GetResumeOffset(), 0);
  EXPECT_EQ(t.GetPlayCondition(), NV_COND_NONE);
  EXPECT_EQ(mSim->GetResumeInfo().GetDomain(), NV_DOMAIN_HALT);  // used up

  const size_t moves = p.targets.size();
  mSim->DoPlayRSM(NV_COND_NONE, nullptr);
  EXPECT_EQ(mSim->infos.back(), "No Resume information");
  EXPECT_EQ(p.targets.size(), moves);
}

// The resume cell of a call: the one it names, or with 0 the cell the call
// was made in. A call among the pre-commands (the position's condition 1)
// comes before any cell: whatever cell the position still names, the
// resume starts the first program.
TEST_F(NavigationSimulator, CallResumesTheNamedCellOrWithZeroTheCurrentOne) {
  const struct {
    const char16_t* call;
    int32_t cell;
    nvact_condition_t condition;
    int32_t resumedCell, resumedProgram;
  } cases[] = {{u"2 3 0 2", 3, NV_COND_NONE, 2, 0},
               {u"2 3 0 0", 3, NV_COND_NONE, 3, 0},
               {u"2 3 0 2", 3, NV_COND_PRE_COMMAND, 2, 0},
               {u"2 3 0 0", 3, NV_COND_PRE_COMMAND, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(MString::ToUtf8(c.call) + " from cell " + std::to_string(c.cell) + " condition " +
                 std::to_string(c.condition));
    CScriptPosition& p = At(NV_DOMAIN_VTS_TITLE, 1, 1, c.cell);
    p.SetPlayCondition(c.condition);
    EXPECT_EQ(mSim->DoPlayCallSS(NV_COND_PRE_COMMAND, c.call), 0);
    EXPECT_EQ(mSim->GetResumeInfo().GetCellNumber(), c.resumedCell);
    mSim->DoPlayRSM(NV_COND_NONE, nullptr);
    const CNavigationPlayNumberInfo& t = p.targets.back();
    EXPECT_EQ(t.GetDomain(), NV_DOMAIN_VTS_TITLE);
    EXPECT_EQ(t.GetCellNumber(), c.resumedCell);
    EXPECT_EQ(t.GetPGNumber(), c.resumedProgram);
  }
}

TEST_F(NavigationSimulator, TitleKeyCallsTheTitleMenuAndComesBackWhereItLeft) {
  CScriptPosition& p = At(NV_DOMAIN_VTS_TITLE, 1, 3, 3);
  mSim->location = 50000;
  mSim->synca = 5;  // bit 31 clear: the location as it is
  mSim->OnTitleButton();
  EXPECT_EQ(mSim->calls, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}}));
  EXPECT_EQ(p.GetDomain(), NV_DOMAIN_VMG);
  EXPECT_FALSE(mSim->GetTimer().IsPaused());
  mSim->location = 0;
  mSim->OnTitleButton();
  const CNavigationPlayNumberInfo& t = p.targets.back();
  EXPECT_EQ(t.GetDomain(), NV_DOMAIN_VTS_TITLE);
  EXPECT_EQ(t.GetCellNumber(), 3);
  EXPECT_EQ(t.GetResumeOffset(), 50000);
  EXPECT_EQ(t.GetMsgType(), 1);
  EXPECT_EQ(t.GetCellSeamlessFlag(), NV_SEAMLESS_UNKNOWN);
  EXPECT_EQ(t.GetPlayCondition(), NV_COND_NONE);
  EXPECT_TRUE(mSim->jumps.empty());
}

TEST_F(NavigationSimulator, TitleAndMenuKeysByDomain) {
  using Key = void (CNavigationSimAbstract::*)();
  struct {
    const char* label;
    Key key;
    nvinfo_domain_t domain;
    std::vector<std::pair<int32_t, int32_t>> jumps, calls;
    const char* info;
  } const cases[] = {
      {"title in title", &CNavigationSimAbstract::OnTitleButton, NV_DOMAIN_VTS_TITLE, {}, {{1, 2}}, nullptr},
      {"title in VTS menu",
       &CNavigationSimAbstract::OnTitleButton,
       NV_DOMAIN_VTS_MENU,
       {{1, 2}},
       {},
       nullptr},
      {"title in VMG menu", &CNavigationSimAbstract::OnTitleButton, NV_DOMAIN_VMG, {{1, 2}}, {}, nullptr},
      {"title in first play", &CNavigationSimAbstract::OnTitleButton, NV_DOMAIN_FIRST_PGC, {}, {}, nullptr},
      {"menu in title", &CNavigationSimAbstract::OnMenuButton, NV_DOMAIN_VTS_TITLE, {}, {{2, 3}}, nullptr},
      {"menu in VMG menu", &CNavigationSimAbstract::OnMenuButton, NV_DOMAIN_VMG, {{2, 3}}, {}, nullptr},
      {"menu in VTS menu",
       &CNavigationSimAbstract::OnMenuButton,
       NV_DOMAIN_VTS_MENU,
       {},
       {},
       "No Resume information"},
      {"menu in first play", &CNavigationSimAbstract::OnMenuButton, NV_DOMAIN_FIRST_PGC, {}, {}, nullptr},
  };
  for (const auto& c : cases) {
    mSim = std::make_unique<CScriptSim>();
    CScriptPosition& p = At(c.domain, 1, 1, 4);
    (mSim.get()->*c.key)();
    EXPECT_EQ(mSim->jumps, c.jumps) << c.label;
    EXPECT_EQ(mSim->calls, c.calls) << c.label;
    if (c.info) {
      EXPECT_EQ(mSim->infos, std::vector<std::string>{c.info}) << c.label;
      EXPECT_TRUE(p.targets.empty()) << c.label;
    }
    if (!c.calls.empty()) {
      EXPECT_EQ(mSim->GetResumeInfo().GetCellNumber(), 4) << c.label;
    }
    EXPECT_FALSE(mSim->GetTimer().IsPaused()) << c.label;
  }
}

TEST_F(NavigationSimulator, KeysLeaveAPausedClockPaused) {
  At(NV_DOMAIN_VTS_TITLE, 1, 1, 1);
  mSim->Pause();
  mSim->OnTitleButton();
  EXPECT_TRUE(mSim->GetTimer().IsPaused());
  mSim->OnGoupButton();
  EXPECT_TRUE(mSim->GetTimer().IsPaused());
}

TEST_F(NavigationSimulator, GoUpKeyOnResumeResumes) {
  CScriptPosition& p = At(NV_DOMAIN_VTS_TITLE, 1, 2, 2);
  mSim->OnMenuButton();
  EXPECT_EQ(p.GetDomain(), NV_DOMAIN_VTS_MENU);
  p.pgc.goUp = 0xFFFF;
  mSim->OnGoupButton();
  EXPECT_EQ(p.GetDomain(), NV_DOMAIN_VTS_TITLE);
  EXPECT_EQ(p.targets.back().GetMsgType(), 1);
  EXPECT_EQ(p.targets.back().GetCellNumber(), 2);
}

TEST_F(NavigationSimulator, SkipPrevRestartsThenGoesBackWithinASecond) {
  CScriptPosition& p = At(NV_DOMAIN_VTS_TITLE, 1, 3, 3);
  mSim->SkipPrev();  // restart program 3
  mSim->SkipPrev();  // same second: program 2
  mClock.Advance(1000);
  mSim->SkipPrev();  // the next second: program 1
  mClock.Advance(2000);
  mSim->SkipPrev();  // more than a second later: restart program 1
  std::vector<int32_t> programs;
  for (const auto& t : p.targets) {
    programs.push_back(t.GetPGNumber());
    EXPECT_EQ(t.GetPlayCondition(), NV_COND_SKIP);
  }
  EXPECT_EQ(programs, (std::vector<int32_t>{3, 2, 1, 1}));
}

TEST_F(NavigationSimulator, SkipAndJumpKeys) {
  CScriptPosition& p = At(NV_DOMAIN_VTS_TITLE, 1, 2, 2);
  mSim->AddTimeoutList(5000, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"4");
  mSim->SkipNext();
  EXPECT_EQ(mSim->GetTimeoutList().ViewHeadTimeOut(), nullptr);
  ASSERT_EQ(p.targets.size(), 1u);
  EXPECT_EQ(p.targets[0].GetPGNumber(), 3);
  mSim->OnJump();
  EXPECT_EQ(p.GetPGNumber(), 0);
  const CNavigationTimeOut* head = mSim->GetTimeoutList().ViewHeadTimeOut();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->GetAct(), NV_ACT_DONE);
  EXPECT_EQ(head->GetCondition(), NV_COND_TAIL);

  // Paused or stopped, they do nothing.
  for (bool stop : {false, true}) {
    CScriptPosition& q = At(NV_DOMAIN_VTS_TITLE, 1, 2, 2);
    q.targets.clear();
    mSim->ClearTimeoutList();
    mSim->AddTimeoutList(5000, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"4");
    if (stop) {
      mSim->Stop();
    } else {
      mSim->Pause();
    }
    mSim->SkipPrev();
    mSim->SkipNext();
    mSim->OnJump();
    EXPECT_TRUE(q.targets.empty());
    EXPECT_EQ(q.GetPGNumber(), 2);
    if (!stop) {
      EXPECT_EQ(mSim->GetTimeoutList().ViewHeadTimeOut()->GetAct(), NV_ACT_PLAY_PGC);
    }
    mSim->Play();
  }
}

TEST_F(NavigationSimulator, PlayingStatus) {
  CScriptPosition& p = mSim->position;
  mSim->Play();
  EXPECT_EQ(Count(mSim->infos, "Starting Simulation..."), 1);
  EXPECT_EQ(mSim->GetPlayingStatus(), NV_PLAYING);
  mSim->Play();
  EXPECT_EQ(Count(mSim->infos, "Starting Simulation..."), 1);
  mSim->Pause();
  mSim->Pause();
  EXPECT_EQ(Count(mSim->infos, "Paused."), 1);
  EXPECT_EQ(p.pauseCalls, 1);
  EXPECT_TRUE(mSim->GetTimer().IsPaused());
  mSim->Play();
  EXPECT_EQ(Count(mSim->infos, "Starting Simulation..."), 1);
  EXPECT_EQ(mSim->GetPlayingStatus(), NV_PLAYING);
  EXPECT_FALSE(mSim->GetTimer().IsPaused());

  mSim->infos.clear();
  mSim->StillOff();
  EXPECT_EQ(mSim->infos, std::vector<std::string>{"Still Off"});
  mSim->AddTimeoutList(60000, NV_ACT_PLAY_CELL, NV_COND_NONE, u"4");
  mSim->StillOff();  // fires the head at once
  ASSERT_EQ(p.targets.size(), 1u);
  EXPECT_EQ(p.targets[0].GetCellNumber(), 4);

  mSim->Stop();
  mSim->Stop();
  EXPECT_EQ(Count(mSim->infos, "Stopped.\r\n"), 1);
  EXPECT_EQ(p.stopCalls, 1);
  mSim->infos.clear();
  mSim->StillOff();
  EXPECT_TRUE(mSim->infos.empty());
}

TEST_F(NavigationSimulator, StartSetsTheCountryCodeOnlyForLowParentalLevels) {
  for (int32_t level : {15, 8, 4}) {
    mSim = std::make_unique<CScriptSim>();
    mSim->SetSystemParam(12, 0x4445, true);
    mSim->GetPlayerSetting().SetParentalLevel(level);
    mSim->GetPlayerSetting().SetRegionArea(0x04);
    EXPECT_TRUE(mSim->Start());
    EXPECT_EQ(mSim->GetSystemParam(12), level <= 8 ? 0x5553 : 0x4445) << level;
    EXPECT_EQ(mSim->GetSystemParam(13), level) << level;
    EXPECT_EQ(mSim->GetSystemParam(20), 0x04) << level;
  }
}

TEST_F(NavigationSimulator, ButtonCommandThatLinksSkipsOneFinishDecode) {
  At(NV_DOMAIN_VTS_MENU, 1, 1, 1);
  C_NVCommand link = SimCommand("LinkPGCN 2");
  mSim->position.SetCellSeamlessFlag(NV_SEAMLESS_ON);
  mSim->DoButtonCommand(link, 3);
  EXPECT_EQ(mSim->GetSystemParam(8), 3 * 1024);
  EXPECT_EQ(mSim->infos, std::vector<std::string>{"Button-Command 3 : " + link.ConvertToStr().ToUtf8()});
  EXPECT_EQ(mSim->position.GetCellSeamlessFlag(), NV_SEAMLESS_UNKNOWN);
  EXPECT_FALSE(mSim->GetFinishDecodeFlag());
  ASSERT_NE(mSim->GetTimeoutList().ViewHeadTimeOut(), nullptr);
  EXPECT_EQ(mSim->GetTimeoutList().ViewHeadTimeOut()->GetAct(), NV_ACT_PLAY_PGC);

  mSim->FinishDecode();  // the stream that was playing: nothing queued
  EXPECT_TRUE(mSim->GetFinishDecodeFlag());
  EXPECT_EQ(mSim->GetTimeoutList().ViewHeadTimeOut()->GetAct(), NV_ACT_PLAY_PGC);
  mSim->FinishDecode();
  const CNavigationTimeOut* head = mSim->GetTimeoutList().ViewHeadTimeOut();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->GetAct(), NV_ACT_DONE);
  EXPECT_EQ(head->GetCondition(), NV_COND_PROGRAMS_DONE);

  // A command that does not link leaves the flag set.
  C_NVCommand set = SimCommand("Mov GPRM0, 5");
  mSim->DoButtonCommand(set, 1);
  EXPECT_TRUE(mSim->GetFinishDecodeFlag());

  // DONE, carried out, sets the condition and tells the application.
  mSim->DoTimeoutCallback(NV_ACT_DONE, NV_COND_PROGRAMS_DONE, nullptr);
  EXPECT_EQ(mSim->position.GetPlayCondition(), NV_COND_PROGRAMS_DONE);
  EXPECT_EQ(mSim->position.conditionChanges, 1);
}

// First play jumps into title 1; the Title key calls the title menu and
// the Title key again goes back into the title. Only the tick moves it.
TEST_F(NavigationSimulator, EndToEndOnTheTick) {
  CScriptPosition& p = mSim->position;
  std::vector<std::string> lines;
  mSim->GetFirstPlayInfo();
  p.SetPGCNumber(1);
  p.SetPGNumber(1);
  p.SetCellNumber(1);
  mSim->Play();
  lines.push_back(p.Line());
  C_NVCommand jump = SimCommand("JumpTT 1");
  CNavigationCmdDecodeStat stat;
  mSim->DoNVCommand(jump, &stat);
  EXPECT_EQ(p.GetDomain(), NV_DOMAIN_FIRST_PGC);  // queued, not yet carried out
  Run(500);
  lines.push_back(p.Line());
  mSim->DoPlayCELL(NV_COND_NONE, u"2");
  lines.push_back(p.Line());
  mSim->OnTitleButton();
  lines.push_back(p.Line());
  mSim->OnTitleButton();
  lines.push_back(p.Line());
  mSim->FinishDecode();
  Run(500);
  lines.push_back(p.Line());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "FIRST_PGC    PGC=1, PG=1, CELL=1, act=PRE ",
                       "VTS_1_Title,TT=1 (VTS_TT=1), PGC=1, PG=1, CELL=1, act=PRE ",
                       "VTS_1_Title,TT=1 (VTS_TT=1), PGC=1, PG=2, CELL=2, act= -  ",
                       "VMG,          Lang=Not Specified, PGC=1, PG=1, CELL=1, act=PRE ",
                       "VTS_1_Title,TT=1 (VTS_TT=1), PGC=1, PG=2, CELL=2, act= -  ",
                       "VTS_1_Title,TT=1 (VTS_TT=1), PGC=1, PG=2, CELL=2, act=DONE",
                   }));
  EXPECT_EQ(p.conditionChanges, 1);
}

}  // namespace
