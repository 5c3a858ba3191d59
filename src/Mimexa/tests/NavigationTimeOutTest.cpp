// Time-outs, the simulator clock and the tick, on a fake clock: nothing
// here sleeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clock.h"
#include "ProfileSandbox.h"
#include "TestSimulator.h"
#include "ThreadTimers.h"

namespace {

// What Show writes.
std::string gShown;
// Text is appended, so a test clears gShown before each Show whose output it compares.
void Capture(const char* text) { gShown += text; }

// Each test gets its own fake clock, and time moves only when the test moves it, through Run or
// mClock.Advance.
class NavigationTimeOut : public ProfileSandbox {
 protected:
  void SetUp() override {
    ProfileSandbox::SetUp();
    mClock.Advance(1'000'000);  // a clock that does not start at 0
  }
  // Moves the fake clock by way of this thread's timers, so tick callbacks run inside this call.
  // Tests that only need a later time call mClock.Advance directly.
  void Run(int64_t ms) { CThreadTimers::ForThisThread().AdvanceAndFire(mClock, ms); }

  CFakeClock mClock;
  // Must stay declared after mClock: members are built in order and destroyed in reverse, so the
  // clock it refers to exists for as long as it is installed.
  CScopedClock mInstalled{mClock};
};

TEST_F(NavigationTimeOut, AddRoundsTheDelayDownToWholeSeconds) {
  CTestSim sim(mClock);
  mClock.Advance(7000);
  // The count starts at the simulator's construction: the clock stands at 1,007,000 ms here, yet
  // the result is 7.
  const int32_t now = sim.GetElapsedTotalTime();
  EXPECT_EQ(now, 7);
  struct {
    int32_t delayMs;
    int32_t dueIn;
  } const cases[] = {{0, 0}, {999, 0}, {1500, 1}, {2000, 2}};
  for (const auto& c : cases) {
    CNavigationTimeOutList list;
    list.Add(c.delayMs, NV_ACT_PLAY, NV_COND_NONE, u"x");
    EXPECT_EQ(list.ViewHeadTimeOut()->GetStartTime(), now);
    // A delay of 1500 ms becomes 1 second, so the entry is not due at 7 and is due at 8. A delay
    // of 999 ms becomes 0 and is due at 7 already.
    EXPECT_EQ(list.IsHeadDue(now + c.dueIn - 1), false) << c.delayMs;
    EXPECT_EQ(list.IsHeadDue(now + c.dueIn), true) << c.delayMs;
  }
}

// Entries due in the same second keep the order in which they were added, so "early too" follows
// "early" although both wait one second.
TEST_F(NavigationTimeOut, ListKeepsTheEarliestAtTheHead) {
  CTestSim sim(mClock);
  CNavigationTimeOutList list;
  list.Add(5000, NV_ACT_PLAY_PG, NV_COND_NONE, u"late");
  list.Add(1000, NV_ACT_PLAY_PGC, NV_COND_NONE, u"early");
  list.Add(5000, NV_ACT_PLAY_CELL, NV_COND_NONE, u"late too");
  list.Add(1000, NV_ACT_PLAY_TT, NV_COND_NONE, u"early too");
  std::vector<std::string> order;
  while (list.ViewHeadTimeOut()) {
    // The argument is read before firing, because FireHead takes the entry off the list.
    order.push_back(list.ViewHeadTimeOut()->GetArg().ToUtf8());
    list.FireHead();
  }
  EXPECT_EQ(order, (std::vector<std::string>{"early", "early too", "late", "late too"}));
  // The list belongs to the test, not to the simulator, yet its actions reach the live simulator.
  ASSERT_EQ(sim.fired.size(), 4u);
  EXPECT_EQ(sim.fired[0].action, NV_ACT_PLAY_PGC);
  // On an empty list nothing is due at any second, and firing returns 0.
  EXPECT_FALSE(list.IsHeadDue(1000));
  EXPECT_EQ(list.FireHead(), 0);
}

// The interpreter's pending action: whatever the list held, one entry due
// from the present second, its text (kept as a format and its numbers)
// written out when it is read, shown or fired; a plain text after it is
// plain again.
TEST_F(NavigationTimeOut, ReplaceLeavesOneEntryWithItsTextWrittenWhenRead) {
  CTestSim sim(mClock);
  mClock.Advance(4000);
  // Covers an empty list, a single entry and several entries to be dropped.
  for (int held = 0; held <= 2; ++held) {
    SCOPED_TRACE(held);
    CNavigationTimeOutList list;
    for (int n = 0; n < held; ++n) list.Add(9000, NV_ACT_PLAY_PG, NV_COND_NONE, u"old");
    list.ReplaceDeferred(2000, NV_ACT_PLAY_SS, NV_COND_PRE_COMMAND, u"%d %d %d %d", 2, 3, -17, 32767);
    ASSERT_EQ(list.GetCount(), 1);
    const CNavigationTimeOut* head = list.ViewHeadTimeOut();
    // The start is the simulator's present second, 4 after the advance of 4000 ms, and the delay
    // of 2000 ms is kept apart from it as 2.
    EXPECT_EQ(head->GetStartTime(), 4);
    EXPECT_EQ(head->GetRelativeTimeOut(), 2);
    EXPECT_EQ(head->GetArg().ToUtf8(), "2 3 -17 32767");
    gShown.clear();
    // The output function is set on the list before the next entry is made, and that entry then
    // writes through it.
    list.SetPutMsgf(&Capture);
    list.ReplaceDeferred(0, NV_ACT_PLAY_TT, NV_COND_PRE_COMMAND, u"%d", 12);
    list.ViewHeadTimeOut()->Show();
    EXPECT_EQ(gShown, "    0:  PLAY_TT       PRE-COMMAND   12\n");
    // Replace takes its text literally, so the percent sign survives and no number is looked for.
    list.Replace(0, NV_ACT_PLAY_CELL, NV_COND_NONE, u"TOP %d");
    EXPECT_EQ(list.ViewHeadTimeOut()->GetArg().ToUtf8(), "TOP %d");
    list.ReplaceDeferred(0, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"NEXT");
    list.FireHead();
    // Guards the back() calls below. The simulator outlives the loop, so fired grows by one entry
    // each pass and the newest is last.
    ASSERT_FALSE(sim.fired.empty());
    EXPECT_EQ(sim.fired.back().list, "NEXT");
    EXPECT_EQ(sim.fired.back().action, NV_ACT_PLAY_PGC);
  }
}

TEST_F(NavigationTimeOut, TickFiresWhatFallsDue) {
  CTestSim sim(mClock);
  ASSERT_TRUE(sim.Start());
  EXPECT_EQ(sim.infos.front(), "Starting Simulation...");
  sim.AddTimeoutList(0, NV_ACT_PLAY, NV_COND_NONE, u"now");
  sim.AddTimeoutList(1500, NV_ACT_PLAY_PG, NV_COND_NONE, u"later");  // replaces nothing
  // "now" is due at second 0, so a tick has to come within this first half second, while "later"
  // (1500 ms, cut to 1 second) still waits.
  Run(500);
  ASSERT_EQ(sim.fired.size(), 1u);
  EXPECT_EQ(sim.fired[0].list, "now");
  Run(500);  // second 1: "later" falls due
  ASSERT_EQ(sim.fired.size(), 2u);
  EXPECT_EQ(sim.fired[1].list, "later");
  EXPECT_EQ(sim.GetPlayingStatus(), NV_PLAYING);
}

TEST_F(NavigationTimeOut, GeneralHeadFiresBeforeTheNavigationTimerHead) {
  CTestSim sim(mClock);
  // Queued first on purpose: the order seen below then comes from which list is served first, not
  // from the order of adding.
  sim.AddNVTMRTimeoutList(0, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"timer");
  sim.AddTimeoutList(0, NV_ACT_PLAY_PG, NV_COND_NONE, u"general");
  // One direct call serves the heads of both lists, without moving the clock.
  sim.CallGeneralTimer();
  ASSERT_EQ(sim.fired.size(), 2u);
  EXPECT_EQ(sim.fired[0].list, "general");
  EXPECT_EQ(sim.fired[1].list, "timer");
}

TEST_F(NavigationTimeOut, PauseIsNotCounted) {
  CTestSim sim(mClock);
  ASSERT_TRUE(sim.Start());
  sim.SetSystemParam(9, 30, true);
  sim.GetCmdDecoder().SetMode(1, NV_PARAM_COUNTER);
  sim.AddTimeoutList(3000, NV_ACT_PLAY_PGC, NV_COND_NONE, u"TOP");
  // Taken from the fake clock, which runs on during a pause, unlike the simulator's seconds.
  const int64_t queued = mClock.NowMilliseconds();
  Run(1000);
  sim.PauseIntervalTimer();
  Run(10'000);
  sim.ResumeIntervalTimer();
  EXPECT_TRUE(sim.fired.empty());
  Run(5000);
  ASSERT_EQ(sim.fired.size(), 1u);
  // Due three simulator seconds after queueing: ten paused seconds later.
  EXPECT_GE(sim.fired[0].atMs - queued, 13'000);
  // One second before the pause, ten paused and two after make 13 seconds. The further second
  // leaves room for the tick that notices the entry.
  EXPECT_LE(sim.fired[0].atMs - queued, 14'000);
  // Six simulator seconds ran; the counts lag one tick behind.
  EXPECT_EQ(sim.GetElapsedTotalTime(), 6);
  // Six seconds off 30 leave 24, or 25 if the last one is not yet counted. The counter register
  // likewise shows 6 or 5.
  EXPECT_GE(sim.GetSystemParam(9), 24);
  EXPECT_LE(sim.GetSystemParam(9), 25);
  EXPECT_GE(sim.GetCmdDecoder().GetGeneralParam(1), 5);
  EXPECT_LE(sim.GetCmdDecoder().GetGeneralParam(1), 6);
}

TEST_F(NavigationTimeOut, CounterWrapsAndNavigationTimerStopsAtZero) {
  CTestSim sim(mClock);
  CNavigationParams& registers = sim.GetCmdDecoder();
  registers.SetMode(0, NV_PARAM_COUNTER);
  registers.SetGeneralParam(0, 65535);
  // One step past 65535 goes to 0, as the register holds 16 bits.
  sim.GParamforCounterMode(1);
  EXPECT_EQ(registers.GetGeneralParam(0), 0);

  // A late tick counts two seconds against a timer at one second.
  sim.SetSystemParam(9, 1, true);
  // The argument is the present second, not an amount: the step is its distance from the second
  // given last.
  sim.DecrementNVTimer(2);
  EXPECT_EQ(sim.GetSystemParam(9), 0);
  // A gap of more than two seconds counts nothing.
  sim.SetSystemParam(9, 10, true);
  // From 2 to 10 is a gap of eight, so the register stays, but 10 is remembered. The next call
  // with 11 therefore counts just one.
  sim.DecrementNVTimer(10);
  EXPECT_EQ(sim.GetSystemParam(9), 10);
  sim.DecrementNVTimer(11);
  EXPECT_EQ(sim.GetSystemParam(9), 9);
}

TEST_F(NavigationTimeOut, ChangeSpeedZeroRestartsTheStartKeepingPauses) {
  CNavigationTimer timer;
  mClock.Advance(5000);
  timer.PauseTimer();
  EXPECT_TRUE(timer.IsPaused());
  mClock.Advance(3000);
  // Eight seconds have passed since the start, but the three since PauseTimer are left out.
  EXPECT_EQ(timer.GetElapsedSecond(), 5);
  timer.ResumeTimer();
  timer.ResumeTimer();  // no pause to count
  mClock.Advance(2000);
  EXPECT_EQ(timer.GetElapsedMilliseconds(), 7);  // seconds, as named
  timer.ChangeSpeed(0);
  EXPECT_EQ(timer.GetStartTime(), mClock.NowSeconds());
  // Only the start moved. The three paused seconds stay until Reset clears them.
  EXPECT_EQ(timer.GetPausedSeconds(), 3);
  timer.ChangeSpeed(2);
  EXPECT_EQ(timer.GetSpeed(), 2);
  EXPECT_EQ(timer.GetStartTime(), mClock.NowSeconds());
  timer.Reset();
  EXPECT_EQ(timer.GetPausedSeconds(), 0);
  EXPECT_EQ(timer.GetElapsedSecond(), 0);
}

TEST_F(NavigationTimeOut, NoLiveSimulatorNoTick) {
  // Needs every simulator of earlier tests to be gone, since the pointer is global.
  ASSERT_EQ(gNavSimAbstract, nullptr);
  CNavigationTimer timer;
  timer.SetTimeoutCB(&CNavigationSimAbstract::TickCallback);
  Run(2000);  // the callback runs and finds no simulator
  timer.StopTimer();
  CNavigationTimeOutList list;
  list.Add(2500, NV_ACT_PLAY, NV_COND_NONE, nullptr);
  // With no simulator to give the present second, the start is 0.
  EXPECT_EQ(list.ViewHeadTimeOut()->GetStartTime(), 0);
  // The entry still leaves the list, though there is no simulator to carry out its action.
  EXPECT_EQ(list.FireHead(), 0);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(NavigationTimeOut, LiveSimulatorPointerAndStop) {
  {
    CTestSim sim(mClock);
    EXPECT_EQ(gNavSimAbstract, &sim);
    EXPECT_EQ(sim.GetPlayingStatus(), NV_STOPPED);
    EXPECT_TRUE(sim.GetFinishDecodeFlag());
    sim.Play();
    EXPECT_EQ(sim.GetPlayingStatus(), NV_PLAYING);
    EXPECT_EQ(sim.GetSystemParam(0), 0x656E);
    EXPECT_EQ(sim.GetSystemParam(20), 1);
    EXPECT_NE(sim.GetTimer().GetTimerId(), 0u);
    sim.AddTimeoutList(9000, NV_ACT_PLAY, NV_COND_NONE, u"");
    // Cleared first, so that the true read after Stop can only come from Stop. The entry queued
    // above serves the same end for the list.
    sim.SetFinishDecodeFlag(false);
    sim.Stop();
    EXPECT_EQ(sim.GetPlayingStatus(), NV_STOPPED);
    EXPECT_TRUE(sim.GetFinishDecodeFlag());
    EXPECT_EQ(sim.GetTimeoutList().GetCount(), 0);
    EXPECT_EQ(sim.GetTimer().GetTimerId(), 0u);
    EXPECT_EQ(sim.infos.back(), "Stopped.\r\n");
  }
  EXPECT_EQ(gNavSimAbstract, nullptr);
  // The simulator is destroyed at the end of the block above, and no timer may remain that would
  // tick after it.
  EXPECT_EQ(CThreadTimers::ForThisThread().GetCount(), 0);
}

TEST_F(NavigationTimeOut, StartCopiesThePlayerSettingAndPauseHoldsTheClock) {
  CTestSim sim(mClock);
  // Settings go in before Start, which copies them into the system parameters checked below.
  sim.GetPlayerSetting().SetParentalLevel(5);
  sim.GetPlayerSetting().SetAudioLanguageName(u"French");
  sim.GetPlayerSetting().SetRegionArea(4);
  ASSERT_TRUE(sim.Start());
  EXPECT_EQ(sim.GetSystemParam(13), 5);
  EXPECT_EQ(sim.GetSystemParam(12), 0x5553);
  EXPECT_EQ(sim.GetSystemParam(16), 0x6672);
  EXPECT_EQ(sim.GetSystemParam(20), 4);
  Run(2000);
  sim.Pause();
  EXPECT_EQ(sim.GetPlayingStatus(), NV_PAUSED);
  EXPECT_EQ(sim.infos.back(), "Paused.");
  Run(5000);
  EXPECT_EQ(sim.GetElapsedTotalTime(), 2);
  // Play after a pause carries on instead of starting over: the count goes from 2 to 3, with the
  // five paused seconds left out.
  sim.Play();
  EXPECT_EQ(sim.GetPlayingStatus(), NV_PLAYING);
  Run(1000);
  EXPECT_EQ(sim.GetElapsedTotalTime(), 3);
  sim.AddTimeoutList(60'000, NV_ACT_PLAY_PG, NV_COND_NONE, u"still");
  // The entry is a minute away, so without StillOff it would not fire in this test.
  sim.StillOff();  // carries out the head at once
  ASSERT_EQ(sim.fired.size(), 1u);
  EXPECT_EQ(sim.fired[0].list, "still");
  EXPECT_EQ(sim.infos.back(), "Still Off");
}

TEST(NavigationTimeOutShow, PrintsTheLine) {
  struct {
    int32_t relative;
    int32_t action;
    int32_t condition;
    const char16_t* text;
    const char* line;
  } const cases[] = {
      {3, 10, 1, u"TOP", "    3:  PLAY_PGC      PRE-COMMAND   TOP\n"},
      {12345, 20, 2, nullptr, "12345:  PLAY_RSM      POST-COMMAND  \n"},
      {0, 4, 4, u"", "    0:  DONE          PROGRAM-END   \n"},
      {-1, 7, 9, u"x", "   -1:      x\n"},
  };
  for (const auto& c : cases) {
    // The casts let the last row pass an action and a condition that Show has no text for. Both
    // print as nothing, without column padding, and a null argument prints like an empty one.
    CNavigationTimeOut timeOut(0, c.relative, static_cast<nvaction_t>(c.action),
                               static_cast<nvact_condition_t>(c.condition), c.text);
    timeOut.SetPutMsgf(&Capture);
    gShown.clear();
    timeOut.Show();
    EXPECT_EQ(gShown, c.line);
  }
  // A long argument is cut at 511 characters.
  CNavigationTimeOut timeOut(0, 1, NV_ACT_PLAY, NV_COND_NONE, MString(std::u16string(2000, u'a')).c_str());
  timeOut.SetPutMsgf(&Capture);
  gShown.clear();
  timeOut.Show();
  // Counts everything Show wrote, the columns before the argument included.
  EXPECT_EQ(gShown.size(), 511u);
}

}  // namespace
