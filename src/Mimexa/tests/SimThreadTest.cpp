// The player thread base: command posting and its message map, the plain
// settings, the button highlight logic and the stop handshake. Handlers
// are called directly where only their logic matters, and through a
// running thread where posting and ordering matter.
#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "BoundedWait.h"
#include "Clock.h"
#include "MessageCounter.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "NavigationButton.h"
#include "SimDesignView.h"
#include "SimThread.h"

namespace {

// A navigator answering from fields.
class FakeNavigator : public CNavigationButton {
 public:
  int32_t InitButton() override { return initButton; }
  int32_t ClearButtonInfo() override {
    ++cleared;
    return 0;
  }
  int32_t SetCurrentButtonNumber(int32_t key) override { return numberAnswer < 1 ? numberAnswer : key; }
  void SetCurrentButton(int32_t button) override { current = button; }
  int32_t SetHLI() override {
    ++hliTaken;
    return 0;
  }
  int32_t GetUpperButtonNumber() override { return upper; }
  int32_t GetLowerButtonNumber() override { return 0; }
  int32_t GetLeftButtonNumber() override { return 0; }
  int32_t GetRightButtonNumber() override { return 0; }
  int32_t GetCurrentButtonNumber() override { return current; }
  int32_t GetAutoActionMode(int32_t) override { return autoAction; }
  int32_t GetForcedActivateButtonNumber() override { return forced; }
  int32_t GetNumberOfButtonGroup() override { return static_cast<int32_t>(groupTypes.size()); }
  int32_t GetButtonGroupType(int32_t group) override {
    return group >= 1 && group <= static_cast<int32_t>(groupTypes.size()) ? groupTypes[group - 1] : 0;
  }
  int32_t GetButtonColorInformation(int32_t, uint8_t* selection, uint8_t* action) override {
    const uint8_t s[4] = {0x12, 0x34, 0x56, 0x78};
    const uint8_t a[4] = {0x9A, 0xBC, 0xDE, 0xF0};
    for (int i = 0; i < 4; ++i) {
      selection[i] = s[i];
      action[i] = a[i];
    }
    return 1;
  }
  int32_t GetButtonPosition(int32_t, int32_t& table, int32_t& sx, int32_t& ex, int32_t& sy,
                            int32_t& ey) override {
    table = 1;
    sx = 10;
    ex = 50;
    sy = 20;
    ey = 30;
    return 1;
  }

  std::vector<int32_t> groupTypes;
  int32_t initButton = 1;
  int32_t current = 1;
  int32_t upper = 2;
  int32_t autoAction = 0;
  int32_t forced = 0;
  int32_t numberAnswer = 1;
  int32_t cleared = 0;
  int32_t hliTaken = 0;
};

struct Position {
  uint16_t group, button, x, y, width, height;
};

class TestSimThread : public CSimThread {
 public:
  TestSimThread() {
    navigator = new FakeNavigator;
    SetButtonNavigator(navigator);
  }

  using CSimThread::mButtonEndTimer;
  using CSimThread::mButtonsActive;
  using CSimThread::mButtonStartTimer;
  using CSimThread::mLastIdleTick;
  using CSimThread::mPlayStartTick;
  using CSimThread::OnEnter;
  using CSimThread::OnIdle;
  using CSimThread::OnNumericalButton;
  using CSimThread::OnTimer;
  using CSimThread::OnUp;
  using CSimThread::SetButtonHilightInformation;

  bool SetButtonColors(unsigned long selection, unsigned long action) override {
    colors.push_back({selection, action});
    return true;
  }
  bool SetButtonPosition(uint16_t group, uint16_t button, uint16_t x, uint16_t y, uint16_t width,
                         uint16_t height) override {
    positions.push_back({group, button, x, y, width, height});
    return true;
  }
  bool SetButtonState(button_state_t state) override {
    states.push_back(state);
    return true;
  }
  bool StopSelf(bool discard, bool repaint) override {
    std::lock_guard lock(mutex);
    stops.push_back({discard, repaint});
    return true;
  }
  void OnPlay(unsigned, long) override { ++plays; }
  void OnSetVolume(unsigned, long) override { ++volumes; }
  void OnMoveWindow(unsigned, long) override { ++moves; }
  void OnPaintWindow(unsigned, long) override { ++paints; }

  FakeNavigator* navigator;
  std::vector<std::pair<unsigned long, unsigned long>> colors;
  std::vector<Position> positions;
  std::vector<button_state_t> states;
  std::mutex mutex;
  std::vector<std::pair<bool, bool>> stops;
  std::atomic<int> plays{0}, volumes{0}, moves{0}, paints{0};
};

using Counter = MessageCounter;

class SimThreadDesignView : public CSimDesignView {
 public:
  MRect GetInsideRect() const override { return MRect(4, 5, 640, 480); }
  void DrawInto(CSimDrawContext*) override {}
  LBroadcaster* GetBroadcaster() override { return &broadcaster; }
  LBroadcaster broadcaster;
};

// Queues the commands before the thread runs (so that their order against
// the handling is fixed), runs the thread, quits and waits.
void RunThenQuit(TestSimThread& thread, const std::function<void()>& commands) {
  commands();
  ASSERT_TRUE(thread.CreateThread());
  thread.Quit();
  thread.WaitForEnd();
}

TEST(SimThread, HighlightMovesTheButtonIntoTheGroupOfTheDisplayMode) {
  struct Case {
    std::vector<int32_t> groupTypes;
    decoder_tv_shape_t mode;
    int32_t button;
    uint16_t group, expected;
  };
  const Case cases[] = {
      {{1, 4}, kTvShapePanScan, 3, 2, 21}, {{1, 1, 4}, kTvShapePanScan, 5, 3, 29},
      {{1}, kTvShapePanScan, 5, 1, 5},     {{}, kTvShapeLetterbox, 7, 1, 7},
      {{1, 4}, kTvShapeNormal, 3, 1, 3},   {{4, 2}, kTvShapeLetterbox, 3, 2, 21},
      {{2, 4}, kTvShapeWide, 3, 1, 3},     {{1, 2, 4}, static_cast<decoder_tv_shape_t>(3), 2, 1, 2},
  };
  for (const Case& c : cases) {
    TestSimThread thread;
    thread.navigator->groupTypes = c.groupTypes;
    thread.SetDisplayMode(c.mode);
    EXPECT_TRUE(thread.SetButtonHilightInformation(c.button, CSimThread::kButtonSelected));
    ASSERT_EQ(thread.positions.size(), 1u);
    EXPECT_EQ(thread.positions[0].group, c.group) << c.button;
    EXPECT_EQ(thread.positions[0].button, c.expected) << c.button;
    EXPECT_EQ(thread.positions[0].x, 10);
    EXPECT_EQ(thread.positions[0].y, 20);
    EXPECT_EQ(thread.positions[0].width, 40);
    EXPECT_EQ(thread.positions[0].height, 10);
    ASSERT_EQ(thread.colors.size(), 1u);
    EXPECT_EQ(thread.colors[0].first, 0x12345678u);
    EXPECT_EQ(thread.colors[0].second, 0x9ABCDEF0u);
    EXPECT_EQ(thread.states, std::vector<CSimThread::button_state_t>{CSimThread::kButtonSelected});
  }
}

TEST(SimThread, EndTimerActivatesTheForcedButton) {
  struct Case {
    int32_t forced, current, stillTime;
    int32_t activated;  // 0: nothing activated
    bool ends;          // the highlight period closes
  };
  const Case cases[] = {
      {63, 4, 0, 4, true},
      {6, 4, 0, 6, true},
      {0, 4, 0, 0, true},
      {63, 4, 255, 0, false},
  };
  for (const Case& c : cases) {
    TestSimThread thread;
    Counter counter;
    thread.AddListener(&counter);
    thread.navigator->forced = c.forced;
    thread.navigator->current = c.current;
    thread.SetCellStillTime(c.stillTime);
    thread.mButtonsActive = true;
    thread.mButtonEndTimer = 7;  // as if the end timer ran
    thread.OnTimer(7);
    EXPECT_EQ(thread.mButtonEndTimer, 0u);
    EXPECT_EQ(counter.Count(kMessageSimButtonActivated), c.activated != 0 ? 1 : 0) << c.forced;
    if (c.activated != 0) {
      ASSERT_EQ(thread.positions.size(), 1u);
      EXPECT_EQ(thread.positions[0].button, c.activated);
      EXPECT_EQ(thread.navigator->current, c.activated);
      EXPECT_EQ(thread.states.back(), CSimThread::kButtonActivated);
    } else {
      EXPECT_TRUE(thread.positions.empty());
    }
    EXPECT_EQ(thread.mButtonsActive, !c.ends);
    EXPECT_EQ(thread.navigator->cleared, c.ends ? 1 : 0);
  }
}

TEST(SimThread, StartTimerOpensTheHighlightOnlyWhileSet) {
  TestSimThread thread;
  thread.navigator->initButton = 3;
  thread.OnTimer(5);  // no start timer set
  EXPECT_FALSE(thread.mButtonsActive);
  thread.mButtonStartTimer = 5;
  thread.OnTimer(5);
  EXPECT_TRUE(thread.mButtonsActive);
  EXPECT_EQ(thread.mButtonStartTimer, 0u);
  EXPECT_EQ(thread.navigator->hliTaken, 1);
  ASSERT_EQ(thread.positions.size(), 1u);
  EXPECT_EQ(thread.positions[0].button, 3);
}

TEST(SimThread, DirectionKeySelectsAndActivatesWithAutoAction) {
  for (int32_t autoAction : {0, 1}) {
    TestSimThread thread;
    Counter counter;
    thread.AddListener(&counter);
    thread.navigator->upper = 5;
    thread.navigator->autoAction = autoAction;
    thread.OnUp(0, 0);
    ASSERT_EQ(thread.positions.size(), 1u);
    EXPECT_EQ(thread.positions[0].button, 5);
    EXPECT_EQ(counter.Count(kMessageSimButtonActivated), autoAction);
  }
}

TEST(SimThread, RefusedNumericKeyOnlyReportsTheError) {
  TestSimThread thread;
  Counter counter;
  thread.AddListener(&counter);
  Counter messages;
  CMessageAction::GetMessageAction()->AddListener(&messages);
  thread.navigator->numberAnswer = 0;
  thread.OnNumericalButton(0, 9);
  CMessageAction::GetMessageAction()->RemoveListener(&messages);
  EXPECT_EQ(messages.Count(UserMessageId(kMessageTargetSimulation, kMessageKindError)), 1);
  EXPECT_TRUE(thread.positions.empty());
  EXPECT_TRUE(thread.states.empty());
  EXPECT_EQ(counter.Count(kMessageSimButtonActivated), 0);

  thread.navigator->numberAnswer = 1;
  thread.OnNumericalButton(0, 2);
  ASSERT_EQ(thread.positions.size(), 1u);
  EXPECT_EQ(thread.positions[0].button, 2);
  EXPECT_EQ(counter.Count(kMessageSimButtonActivated), 1);
}

TEST(SimThread, SettersAnswerWhetherTheNumberChanged) {
  TestSimThread thread;
  EXPECT_EQ(thread.GetAudioId(), 1u);
  EXPECT_FALSE(thread.SetAudio(1));
  EXPECT_TRUE(thread.SetAudio(2));
  EXPECT_FALSE(thread.SetSubPic(1));
  EXPECT_TRUE(thread.SetSubPic(3));
  EXPECT_FALSE(thread.SetAngle(0));
  EXPECT_TRUE(thread.SetAngle(2));
  EXPECT_EQ(thread.GetDisplayMode(), kTvShapeNormal);
  EXPECT_EQ(thread.GetColorPalette().GetSize(), 16);
  EXPECT_EQ(thread.GetVolume(), 8);
  EXPECT_EQ(CSimThread::GetSimThread(), &thread);
}

TEST(SimThread, FrameRateFollowsTheResolution) {
  TestSimThread thread;
  const std::pair<int32_t, int32_t> cases[] = {{0, 30}, {1, 25}, {2, 25}, {-1, 30}};
  for (const auto& [resolution, rate] : cases) {
    thread.SetResolution(static_cast<resolution_t>(resolution));
    EXPECT_EQ(thread.GetFrameRate(), rate);
    EXPECT_EQ(thread.GetFrameType(), rate == 25 ? kFrameType25 : kFrameType30);
  }
}

TEST(SimThread, PassedTimeCountsFromTheStartToTheLastIdlePass) {
  TestSimThread thread;
  thread.mPlayStartTick = 1000;
  thread.mLastIdleTick = 900;
  EXPECT_EQ(thread.GetPassedTime(), 0u);
  thread.mLastIdleTick = 1500;
  EXPECT_EQ(thread.GetPassedTime(), 500u);
  thread.SetStillShow(true);
  EXPECT_EQ(thread.GetPassedTime(), 0u);
  EXPECT_TRUE(thread.OnIdle(0));
}

TEST(SimThread, VolumePostsOnlyAChangeWithinRange) {
  TestSimThread thread;
  RunThenQuit(thread, [&] {
    thread.SetVolume(11);
    thread.SetVolume(-1);
    thread.SetVolume(8);
    thread.SetVolume(10);
    thread.IncreaseVolume();
  });
  EXPECT_EQ(thread.volumes.load(), 1);
  EXPECT_EQ(thread.GetVolume(), 10);
}

TEST(SimThread, StopReachesStopSelfOnceAndBareStopIsIgnored) {
  TestSimThread thread;
  Counter counter;
  thread.AddListener(&counter);
  RunThenQuit(thread, [&] {
    thread.Stop(true, false);
    thread.Stop(true, false);
  });
  ASSERT_EQ(thread.stops.size(), 1u);
  EXPECT_EQ(thread.stops[0], std::make_pair(true, false));
  EXPECT_EQ(counter.Count(kMessageSimStopped), 1);
  EXPECT_FALSE(thread.IsPlaying());

  TestSimThread bare;
  RunThenQuit(bare, [&] { bare.PostThreadMessage(CSimThread::kMsgStop, 1, 1); });
  EXPECT_TRUE(bare.stops.empty());
}

TEST(SimThread, CommandsAfterQuitAreDropped) {
  TestSimThread thread;
  thread.Play();
  thread.Quit();
  thread.Play();
  ASSERT_TRUE(thread.CreateThread());
  thread.WaitForEnd();
  EXPECT_EQ(thread.plays.load(), 1);
  EXPECT_EQ(CSimThread::GetSimThread(), nullptr);  // cleared on exit
}

TEST(SimThread, DesignViewMessagesPostWindowCommands) {
  TestSimThread thread;
  SimThreadDesignView view;
  SimThreadDesignView other;
  MRect rect(1, 1, 1, 1);
  thread.GetDrawRect(rect);
  EXPECT_EQ(rect, MRect(1, 1, 1, 1));  // untouched without a view
  thread.SetDesignView(&view);
  thread.GetDrawRect(rect);
  EXPECT_EQ(rect, MRect(4, 5, 640, 480));
  RunThenQuit(thread, [&] {
    view.broadcaster.BroadcastMessage(7450, &view);
    view.broadcaster.BroadcastMessage(7452, &view);
    view.broadcaster.BroadcastMessage(7453, &view);
    EXPECT_TRUE(thread.ListenToMessage(7452, &other));  // another sender: nothing
    EXPECT_FALSE(thread.ListenToMessage(12345, &view));
  });
  EXPECT_EQ(thread.paints.load(), 1);
  EXPECT_EQ(thread.moves.load(), 2);
  EXPECT_EQ(thread.GetDesignView(), nullptr);  // Quit detaches it
  EXPECT_FALSE(view.broadcaster.HasListener(&thread));

  thread.SetDesignView(&view);
  EXPECT_TRUE(thread.ListenToMessage(kMessageBroadcasterDied, &view.broadcaster));
  EXPECT_EQ(thread.GetDesignView(), nullptr);
}

// Opens the highlight period 100 ms after Play and closes it 300 ms after.
class TimedSimThread : public TestSimThread {
 public:
  void OnPlay(unsigned, long) override {
    SetupButtonStartTimer(100, nullptr);
    SetupButtonEndTimer(300);
    Note("play");
  }
  void ButtonStart() override {
    TestSimThread::ButtonStart();
    Note("start");
  }
  void ButtonEnd() override {
    TestSimThread::ButtonEnd();
    Note("end");
  }
  void Note(const std::string& what) {
    std::lock_guard lock(mutex);
    events.push_back(what);
    changed.notify_all();
  }
  void WaitFor(size_t count) {
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, std::chrono::minutes(1), [&] { return events.size() >= count; }))
      ADD_FAILURE() << "the thread never reported " << count << " events";
  }
  std::condition_variable changed;
  std::vector<std::string> events;
};

TEST(SimThread, ButtonTimersFireInTheThreadsLoopOnTheClock) {
  CFakeClock clock;
  CScopedClock installed(clock);
  TimedSimThread thread;
  Counter counter;
  thread.AddListener(&counter);
  thread.navigator->initButton = 2;
  thread.navigator->current = 2;
  thread.navigator->forced = 63;
  thread.Play();
  ASSERT_TRUE(thread.CreateThread());
  thread.WaitFor(1);
  qm::test::WaitForWaiters(clock, 1, "a wait on the test clock");
  clock.Advance(100);
  thread.WaitFor(2);
  qm::test::WaitForWaiters(clock, 1, "a wait on the test clock");
  clock.Advance(200);
  thread.WaitFor(3);
  thread.Quit();
  thread.WaitForEnd();

  EXPECT_EQ(thread.events, (std::vector<std::string>{"play", "start", "end"}));
  EXPECT_EQ(thread.mButtonStartTimer, 0u);
  EXPECT_EQ(thread.mButtonEndTimer, 0u);
  EXPECT_FALSE(thread.mButtonsActive);
  EXPECT_EQ(thread.navigator->hliTaken, 1);
  EXPECT_EQ(counter.Count(kMessageSimButtonActivated), 1);  // the forced current button
  ASSERT_EQ(thread.positions.size(), 2u);
  EXPECT_EQ(thread.positions[1].button, 2);
}

}  // namespace
