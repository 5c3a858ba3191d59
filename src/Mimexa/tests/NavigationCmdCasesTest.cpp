// The interpreter's SET cases, SetTmpPML's question, the tick held while it
// is open, links without time-out lists, system parameters compared, and
// LinkNoLink in every kind that links.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "NavigationCmdTestSupport.h"
#include "ScriptedAnswerer.h"
#include "TestSimulator.h"

namespace {

using Strings = std::vector<std::string>;

C_NVCommand Command(const char* text) {
  C_NVCommand command;
  EXPECT_EQ(command.ConvertFromStr(MString::FromUtf8(text)), 0) << text;
  return command;
}

// Counts the general-parameter announcements (26200) by index.
class ChangeWatcher : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    if (message == CNavigationParams::kGeneralParamChanged)
      indexes.push_back(static_cast<SNavigationParamChange*>(parameter)->index);
    return false;
  }
  std::vector<int32_t> indexes;
};

TEST(NavigationCmdSet, ArithmeticCasesAndTheirReports) {
  struct Case {
    const char* text;
    Strings start;
    int result;
    Strings changes;
    Strings messages;
  };
  const std::vector<Case> cases = {
      {"Add GPRM1, 1", {"G1=65535"}, 0, {}, {"E:Overflow. (65535 + 1)"}},
      {"Add GPRM1, 1", {"G1=7"}, 0, {"G1=8"}, {}},
      {"Sub GPRM1, 1", {"G1=0"}, 0, {}, {"E:Underflow. (0 - 1)"}},
      {"Mul GPRM1, 300", {"G1=300"}, 0, {"G1=65535"}, {"E:Overflow. (300 * 300)"}},
      {"Mul GPRM1, 1", {"G1=65535"}, 0, {}, {}},
      {"Div GPRM1, 0", {"G1=7"}, 1, {}, {"E:Divide by 0. (immediate)"}},
      {"Div GPRM1, 2", {"G1=7"}, 0, {"G1=3"}, {}},
      {"Mod GPRM1, GPRM2", {"G1=7"}, 1, {}, {"E:Divide by 0. (GPRM2)"}},
      {"Mod GPRM1, GPRM2", {"G1=7", "G2=4"}, 0, {"G1=3"}, {}},
      {"Add GPRM1, SPRM4", {}, 1, {}, {"E:SystemParameter is not permitted. (command: ADD)"}},
      {"Sub GPRM1, SPRM4", {}, 1, {}, {"E:SystemParameter is not permitted. (command: SUB)"}},
      {"Mul GPRM1, SPRM4", {}, 1, {}, {"E:SystemParameter is not permitted. (command: MUL)"}},
      {"Div GPRM1, SPRM4", {}, 1, {}, {"E:SystemParameter is not permitted. (command: DIV)"}},
      {"Mod GPRM1, SPRM4", {}, 1, {}, {"E:SystemParameter is not permitted. (command: MOD)"}},
      {"Rnd GPRM1, SPRM4", {}, 1, {}, {"E:SystemParameter is not permitted. (command: RND)"}},
      {"Rnd GPRM1, 0", {"G1=7"}, 1, {}, {"E:Random(0). (immediate)"}},
      {"Rnd GPRM1, GPRM2", {"G1=7"}, 1, {}, {"E:Random(0). (GPRM2)"}},
      {"And GPRM1, SPRM8", {"G1=1025"}, 0, {"G1=1024"}, {}},
      {"Or GPRM1, 6", {"G1=9"}, 0, {"G1=15"}, {}},
      {"Xor GPRM1, 6", {"G1=5"}, 0, {"G1=3"}, {}},
      {"And GPRM1, 3", {"C1", "G1=7"}, 1, {}, {"W:General Parameter(1) in Counter mode"}},
      {"Mov GPRM1, 9", {"C1", "G1=7"}, 0, {"G1=9"}, {}},
      {"Swp GPRM2, 5", {}, 1, {}, {"E:Only general parameter is permitted. (command: SWAP)"}},
      {"Swp GPRM2, SPRM5", {}, 1, {}, {"E:Only general parameter is permitted. (command: SWAP)"}},
      {"Swp GPRM2, 5", {"C0"}, 1, {}, {"W:General Parameter in Counter mode"}},
      {"Swp GPRM2, GPRM5", {"C5"}, 1, {}, {"W:General Parameter in Counter mode"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + (c.start.empty() ? "" : c.start.back()));
    CNavigationCmdDecoder decoder;
    navtest::Apply(decoder, c.start);
    const navtest::Registers before = navtest::Snapshot(decoder);
    navtest::PageRecorder page;
    C_NVCommand command = Command(c.text);
    EXPECT_EQ(decoder.DoCommand(command, nullptr), c.result);
    EXPECT_EQ(navtest::Changes(before, navtest::Snapshot(decoder)), c.changes);
    EXPECT_EQ(page.messages, c.messages);
  }
}

TEST(NavigationCmdSet, SwapExchangesAndAnnouncesBoth) {
  CNavigationCmdDecoder decoder;
  navtest::Apply(decoder, {"G2=11", "G5=22"});
  ChangeWatcher watcher;
  decoder.AddListener(&watcher);
  C_NVCommand command = Command("Swp GPRM2, GPRM5");
  EXPECT_EQ(decoder.DoCommand(command, nullptr), 0);
  EXPECT_EQ(decoder.GetGeneralParam(2), 22);
  EXPECT_EQ(decoder.GetGeneralParam(5), 11);
  EXPECT_EQ(watcher.indexes, (std::vector<int32_t>{2, 5}));
}

TEST(NavigationCmdSet, RandomStaysInItsRangeAndReachesEveryValue) {
  CNavigationCmdDecoder decoder;
  C_NVCommand one = Command("Rnd GPRM1, 1");
  for (int n = 0; n < 50; ++n) {
    decoder.DoCommand(one, nullptr);
    ASSERT_EQ(decoder.GetGeneralParam(1), 1);
  }
  C_NVCommand six = Command("Rnd GPRM1, 6");
  std::set<int> seen;
  for (int n = 0; n < 600; ++n) {
    decoder.DoCommand(six, nullptr);
    const int value = decoder.GetGeneralParam(1);
    ASSERT_GE(value, 1);
    ASSERT_LE(value, 6);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 6u);

  // Each interpreter draws from its own generator: two repeat each other.
  CNavigationCmdDecoder first;
  CNavigationCmdDecoder second;
  C_NVCommand wide = Command("Rnd GPRM1, 65535");
  for (int n = 0; n < 20; ++n) {
    first.DoCommand(wide, nullptr);
    second.DoCommand(wide, nullptr);
    ASSERT_EQ(first.GetGeneralParam(1), second.GetGeneralParam(1));
  }
}

class SetTmpPML : public ::testing::Test {
 protected:
  void Run(const Strings& start) {
    navtest::Apply(decoder, start);
    before = navtest::Snapshot(decoder);
    C_NVCommand command = Command("SetTmpPML parental:3, command:9");
    result = decoder.DoCommand(command, &stat);
  }
  Strings Changes() { return navtest::Changes(before, navtest::Snapshot(decoder)); }

  CNavigationCmdDecoder decoder;
  ScriptedAnswerer script;
  navtest::Registers before{};
  CNavigationCmdDecodeStat stat;
  int result = -1;
};

TEST_F(SetTmpPML, AsksNothingWithoutACountryCode) {
  Run({});  // system parameter 12 is 0xFFFF
  EXPECT_TRUE(script.asked.empty());
  EXPECT_TRUE(Changes().empty());
  EXPECT_EQ(stat.GetArg(), 0);
}

TEST_F(SetTmpPML, ConfirmedOKSetsTheLevelAndTheLine) {
  script.Answer(u"OK");
  Run({"S12=21843"});
  ASSERT_EQ(script.asked.size(), 1u);
  const SAskUserQuestion& q = script.asked[0];
  EXPECT_EQ(q.kind, kAskChoice);
  EXPECT_EQ(q.text.ToUtf8(), "Current parental level ( 15 ) will be changed to ( 3 ) by SetTmpPML command.");
  ASSERT_EQ(q.items.size(), 2u);
  EXPECT_EQ(q.items[0].ToUtf8(), "OK");
  EXPECT_EQ(q.items[1].ToUtf8(), "Cancel");
  EXPECT_EQ(q.answer.ToUtf8(), "OK");  // the preset
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Changes(), (Strings{"S13=3"}));
  EXPECT_EQ(stat.IsStatusChanged(), 1 << 14);
  EXPECT_EQ(stat.GetArg(), 9);
  EXPECT_EQ(stat.GetAction(), NVCMD_NEXT);
}

TEST_F(SetTmpPML, CancelOrAnotherAnswerChangesNothing) {
  for (const auto& reply : {ScriptedAnswerer::Reply{false, MString(u"OK"), true, false},
                            ScriptedAnswerer::Reply{true, MString(u"Cancel"), true, false},
                            ScriptedAnswerer::Reply{true, MString(), true, false}}) {
    script.Push(reply);
    Run({"S12=21843"});
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(stat.IsStatusChanged(), 0);
    EXPECT_EQ(stat.GetArg(), 0);
  }
  EXPECT_EQ(script.asked.size(), 3u);
}

// Answers after letting the simulator's tick come by, as a dialog's event
// loop would.
class TickingAnswerer : public IAskUserAnswerer {
 public:
  explicit TickingAnswerer(std::function<void()> tick) : mTick(std::move(tick)) {
    mPrevious = CAskUser::SetAnswerer(this);
  }
  ~TickingAnswerer() override { CAskUser::SetAnswerer(mPrevious); }
  bool Answer(SAskUserQuestion& question) override {
    mTick();
    question.answer = u"OK";
    return true;
  }

 private:
  std::function<void()> mTick;
  IAskUserAnswerer* mPrevious;
};

TEST(NavigationCmdQuestion, TheTickWaitsWhileTheQuestionIsOpen) {
  CFakeClock clock;
  CScopedClock installed(clock);
  CTestSim sim(clock);
  sim.SetSystemParam(12, 0x5553, true);
  sim.AddTimeoutList(0, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"due");
  bool openDuringTick = false;
  size_t firedDuringQuestion = 99;
  TickingAnswerer answerer([&] {
    openDuringTick = sim.GetCmdDecoder().IsQuestionOpen();
    sim.CallGeneralTimer();
    firedDuringQuestion = sim.fired.size();
  });
  C_NVCommand command = Command("SetTmpPML parental:3, command:9");
  EXPECT_EQ(sim.GetCmdDecoder().DoCommand(command, nullptr), 0);
  EXPECT_TRUE(openDuringTick);
  EXPECT_EQ(firedDuringQuestion, 0u);
  EXPECT_FALSE(sim.GetCmdDecoder().IsQuestionOpen());
  sim.CallGeneralTimer();
  ASSERT_EQ(sim.fired.size(), 1u);
  EXPECT_EQ(sim.fired[0].list, "due");
}

TEST(NavigationCmdQuestion, TheSimulatorInterpretsOnItsOwnLists) {
  CFakeClock clock;
  CScopedClock installed(clock);
  CTestSim sim(clock);
  C_NVCommand command = Command("{ SetNVTMR NV_TMR=1500, TT_PGCN=3 ; LinkPGCN 2 }");
  EXPECT_EQ(sim.GetCmdDecoder().DoCommand(command, nullptr), 0);
  EXPECT_EQ(navtest::Lines(sim.GetTimeoutList()), (Strings{"10 1 2 +0"}));
  EXPECT_EQ(navtest::Lines(sim.GetNVTMRTimeoutList()), (Strings{"10 1 3 +1500"}));
  // The link falls due at the next tick; the timer's PGC stays queued.
  sim.CallGeneralTimer();
  ASSERT_EQ(sim.fired.size(), 1u);
  EXPECT_EQ(sim.fired[0].list, "2");
  EXPECT_EQ(navtest::Lines(sim.GetNVTMRTimeoutList()), (Strings{"10 1 3 +1500"}));
}

TEST(NavigationCmdLists, WithoutListsLinksChangeStatusAndRegistersButQueueNothing) {
  CNavigationCmdDecoder decoder;
  for (const char* text : {"LinkTopC, button=2", "JumpTT 3", "SetNVTMR NV_TMR=30, TT_PGCN=4", "Exit",
                           "{ SetNVTMR NV_TMR=1500, TT_PGCN=3 ; LinkPGCN 2 }"}) {
    SCOPED_TRACE(text);
    C_NVCommand command = Command(text);
    CNavigationCmdDecodeStat stat;
    EXPECT_EQ(decoder.DoCommand(command, &stat), 0);
  }
  EXPECT_EQ(decoder.GetSystemParam(8), 2048);
  EXPECT_EQ(decoder.GetSystemParam(9), 1500);
  EXPECT_EQ(decoder.GetSystemParam(10), 3);
  C_NVCommand link = Command("LinkPGN 4, button=1");
  CNavigationCmdDecodeStat stat;
  decoder.DoCommand(link, &stat);
  EXPECT_EQ(stat.GetAction(), NVCMD_LEAVE);
}

TEST(NavigationCmdStatus, StatusWordAndCompares) {
  CNavigationCmdDecodeStat stat;
  stat.SetStatus(0);
  stat.SetStatus(13);
  EXPECT_EQ(stat.IsStatusChanged(), (1 << 1) | (1 << 14));
  EXPECT_NE(stat.GetStatus(13), 0);
  EXPECT_EQ(stat.GetStatus(12), 0);
  stat.ClearStatus(0);
  EXPECT_EQ(stat.IsStatusChanged(), 0);
  CNavigationCmdDecodeStat copy = stat;
  EXPECT_EQ(copy.GetAction(), NVCMD_NEXT);

  EXPECT_TRUE(CNavigationCmdDecoder::DoCompare(0, 1, 2));
  EXPECT_TRUE(CNavigationCmdDecoder::DoCompare(9, 1, 2));
  EXPECT_TRUE(CNavigationCmdDecoder::DoCompare(CMP_BC, 6, 4));
  EXPECT_FALSE(CNavigationCmdDecoder::DoCompare(CMP_BC, 6, 1));
  CNavigationCmdDecoder decoder;
  decoder.SetGeneralParam(3, 7);
  decoder.SetSystemParam(4, 7, false);
  EXPECT_TRUE(decoder.DoCommandCompare(CMP_EQ, 3, 0xFFFF, 7));
  EXPECT_TRUE(decoder.DoCommandCompare(CMP_EQ, 3, 1, 4));
  EXPECT_FALSE(decoder.DoCommandCompare(CMP_EQ, 3, 0, 4));
  // The byte form: bit 0 a system parameter, bits 3 to 7 its number.
  EXPECT_TRUE(decoder.DoCommandCompare(CMP_EQ, 3, static_cast<uint8_t>(4 << 3 | 1)));
  EXPECT_TRUE(decoder.DoCommandCompare(CMP_EQ, 3, static_cast<uint8_t>(3 << 3)));
}

TEST(NavigationCmdRegisters, NumbersBeyondTheRegisterFilesReadZeroAndWriteNothing) {
  CNavigationCmdDecoder decoder;
  navtest::PageRecorder page;
  decoder.SetGeneralParam(0, 5);
  // A compare register of 20 and a system operand of 30.
  EXPECT_TRUE(decoder.DoCommandCompare(CMP_EQ, 20, 0xFFFF, 0));
  EXPECT_TRUE(decoder.DoCommandCompare(CMP_EQ, 0, 1, 30) == false);
  EXPECT_EQ(page.messages, (Strings{"E:General parameter out of range. (GPRM20)",
                                    "E:System parameter out of range. (SPRM30)"}));
  // A swap with general parameter 20 (the source field's five bits).
  _S_NV_Command record = Command("Swp GPRM2, GPRM5");
  record.s[1] = _S_NVC_C2::Make(record.s[1], 0, 20);
  C_NVCommand swap(record);
  page.messages.clear();
  const navtest::Registers before = navtest::Snapshot(decoder);
  decoder.DoCommand(swap, nullptr);
  EXPECT_EQ(navtest::Changes(before, navtest::Snapshot(decoder)), Strings{});
  EXPECT_EQ(page.messages, (Strings{"E:General parameter out of range. (GPRM20)",
                                    "E:General parameter out of range. (GPRM20)"}));
}

// What a command did: its action and argument, the registers it changed
// and what it queued.
std::string Effect(const char* text, const Strings& start) {
  CNavigationCmdDecoder decoder;
  CNavigationTimeOutList general;
  decoder.SetNVTimeOutList(&general);
  navtest::Apply(decoder, start);
  const navtest::Registers before = navtest::Snapshot(decoder);
  navtest::PageRecorder page;
  C_NVCommand command = Command(text);
  CNavigationCmdDecodeStat stat;
  std::string out = std::to_string(decoder.DoCommand(command, &stat));
  out += " action " + std::to_string(stat.GetAction()) + " arg " + std::to_string(stat.GetArg());
  for (const std::string& c : navtest::Changes(before, navtest::Snapshot(decoder))) out += " " + c;
  for (const std::string& l : navtest::Lines(general)) out += " [" + l + "]";
  for (const std::string& m : page.messages) out += " " + m;
  return out;
}

// A system parameter as the first compare operand is read as that system
// parameter in every kind that has one (not as general parameter 128 + n).
TEST(NavigationCmdStatus, SystemParametersAreComparedInEveryKind) {
  struct Case {
    const char* text;
    const char* holds;  // the effect with SPRM8 = 2048 (and GPRM1 = 2048)
  };
  const Case cases[] = {
      {"if ( SPRM8 == 2048 ) GoTo 5", "0 action 0 arg 5"},
      {"if ( SPRM8 == 2048 ) LinkPGCN 7", "0 action 2 arg 0 [10 1 7 +0]"},
      {"if ( SPRM8 == GPRM1 ) JumpTT 40", "0 action 2 arg 0 [15 1 40 +0]"},
      {"if ( SPRM8 == GPRM1 ) SetHL_BTNN HL_BTNN=3", "0 action 0 arg 0 S8=3072"},
      {"if ( SPRM8 == 2048 ) Mov GPRM2, 9", "0 action 0 arg 0 G2=9"},
      {"if ( SPRM8 == GPRM1 ) { Mov GPRM3, 5 ; LinkTopC, button=0 }", "0 action 2 arg 0 G3=5 [13 0 TOP +0]"},
      {"if ( SPRM8 == GPRM1 ) { Mov GPRM3, 5 ; }LinkTopC, button=0", "0 action 2 arg 0 G3=5 [13 0 TOP +0]"},
  };
  const char* const kFails[] = {"0 action 0 arg 0",
                                "0 action 0 arg 0",
                                "0 action 0 arg 0",
                                "0 action 0 arg 0",
                                "0 action 0 arg 0",
                                "0 action 0 arg 0",
                                "0 action 2 arg 0 [13 0 TOP +0]"};
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].text);
    EXPECT_EQ(cases[k].holds, Effect(cases[k].text, {"S8=2048", "G1=2048"}));
    EXPECT_EQ(kFails[k], Effect(cases[k].text, {"S8=1024", "G1=2048"}));
  }
}

// LinkNoLink sets the button and leaves the action as it was, so the list
// goes on, in every kind that links; nothing is queued.
TEST(NavigationCmdLinks, LinkNoLinkSetsTheButtonAndGoesOnInEveryKind) {
  const char* const texts[] = {
      "LinkNoLink, button=3",
      "if ( GPRM1 == 1 ) LinkNoLink, button=3",
      "{ SetHL_BTNN HL_BTNN=2 ; LinkNoLink, button=3 }",
      "{ Mov GPRM2, 7 ; LinkNoLink, button=3 }",
      "{ Mov GPRM2, 7 ; if ( GPRM2 == 7 ) LinkNoLink, button=3 }",
      "if ( GPRM1 == GPRM1 ) { Mov GPRM2, 7 ; LinkNoLink, button=3 }",
      "if ( GPRM1 == GPRM1 ) { Mov GPRM2, 7 ; }LinkNoLink, button=3",
  };
  std::set<int> kinds;
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    kinds.insert(Command(text).GetCommandType(nullptr, nullptr));
    std::string effect = Effect(text, {"G1=1", "S8=1024"});
    EXPECT_EQ(0u, effect.find("0 action 0 arg 0")) << effect;
    EXPECT_NE(std::string::npos, effect.find("S8=3072")) << effect;
    EXPECT_EQ(std::string::npos, effect.find('[')) << effect;
  }
  EXPECT_EQ((std::set<int>{CMD_LINK, CMD_CMP_LINK, CMD_SETSYS_LINK, CMD_SET_LINK, CMD_SET_CMP_LINKSI,
                           CMD_CMP_SET_LINKSI, CMD_CMPSET_LINKSI}),
            kinds);
}

}  // namespace
