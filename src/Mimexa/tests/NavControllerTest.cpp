// The player controller: the display-mode fallbacks, the navigation
// simulator's messages with and without a thread, playing in the thread's
// form, the 30 ms and 100 ms timers on the test clock, and the thread's
// reports arriving on the player thread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Clock.h"
#include "FakeSimThread.h"
#include "MessageCounter.h"
#include "NavController.h"
#include "ThreadTimers.h"

namespace {

// The fake player thread, with the engine's calls it answers too.
class FakePlayer : public CFakeSimThread {
 public:
  void NextStillShow() override { ++nextStills; }
  int64_t GetCurrentPlaybackLocation() override { return 0x123456789LL; }
  int32_t GetSpSynca(int32_t stream) override { return 1000 + stream; }
  // Notes which thread the player's code runs on, so the last test can compare it with the thread
  // each report came on. The call names CSimThread directly and so goes past CFakeSimThread.
  bool InitInstance() override {
    threadId = std::this_thread::get_id();
    return CSimThread::InitInstance();
  }
  // With endOnPlay set, the end of the video is broadcast from inside the play handler, on the
  // thread that runs it. That lets a test drive the controller's ProcessNext without real
  // playback.
  void OnPlay(unsigned, long) override {
    ++plays;
    if (endOnPlay) BroadcastMessage(kMessageSimVideoEnded, this);
  }
  // Keeps the values in order of arrival, so a test can check both the initial hand-over and a
  // later change.
  void OnSetHalfSize(unsigned, long lParam) override { halfSizes.push_back(lParam); }

  int nextStills = 0;
  int plays = 0;
  bool endOnPlay = false;
  std::vector<long> halfSizes;
  std::thread::id threadId;
};

// The controller under test, with protected members made public and its decisions (capability,
// readiness, still show) replaced by plain fields. Methods that may run on the player thread
// record their calls under the mutex; the other counters are plain ints without a lock.
class TestController : public CNavController {
 public:
  using CNavController::GetDelayedPlayTimer;
  using CNavController::mBaseStartTime;
  using CNavController::mDiscardOnStop;
  using CNavController::mEndLocation;
  using CNavController::mStartLocation;
  using CNavController::mTrack;
  using CNavController::mVobFile;
  using CNavController::mVobInfoFile;
  using CNavController::mVobOutlistFile;

  int32_t GetCapableDisplayMode() override { return capable; }
  bool ShouldPlayNow() override { return shouldPlay; }
  bool IsStillShowPlay() override { return stillShow; }
  void SwitchAngle() override { ++angleSwitches; }
  // Counts the attempt and then runs the real one, so the count equals the number of polls while
  // the polling logic stays in force.
  void PlayAttempt() override {
    ++attempts;
    CNavController::PlayAttempt();
  }
  // Replaces the real action and records only the calling thread. The lock is needed because the
  // call comes on the player thread while the vector is read by the test.
  void ButtonAction() override {
    std::lock_guard lock(mutex);
    actionThreads.push_back(std::this_thread::get_id());
  }
  bool ProcessNext() override {
    std::lock_guard lock(mutex);
    nextThreads.push_back(std::this_thread::get_id());
    return false;
  }
  // The base class handles the message first and the death is counted afterwards, so a waiter that
  // sees deaths above 0 also sees the controller already detached. Counting under the mutex keeps
  // the wake-up from slipping in between the waiter's check and its sleep.
  bool ListenToMessage(int32_t message, void* parameter) override {
    const bool handled = CNavController::ListenToMessage(message, parameter);
    if (message == kMessageBroadcasterDied) {
      std::lock_guard lock(mutex);
      ++deaths;
      changed.notify_all();
    }
    return handled;
  }

  // A bit mask: 15 sets the four low bits, so no display mode has to fall back unless a test
  // narrows it.
  int32_t capable = 15;
  bool shouldPlay = false;
  bool stillShow = false;
  int angleSwitches = 0;
  int attempts = 0;
  std::mutex mutex;
  std::condition_variable changed;
  int deaths = 0;
  std::vector<std::thread::id> actionThreads;
  std::vector<std::thread::id> nextThreads;
};

using Counter = MessageCounter;

TEST(NavController, ResetDisplayModeFallsBackInOrder) {
  struct Case {
    int32_t capable;
    decoder_tv_shape_t wanted;
    decoder_tv_shape_t result;
  };
  // With wide wanted, bit 4 keeps it, 1 | 2 gives pan-scan, and 1 alone or 0 ends at normal. Bit 2
  // without bit 1 does not yield pan-scan, as 2 | 8 shows. Pan-scan with only bit 1 becomes
  // letterbox, and letterbox with only bit 4 becomes wide.
  const Case cases[] = {
      {1 | 2, kTvShapeWide, kTvShapePanScan},     {1 | 4, kTvShapeWide, kTvShapeWide},
      {1, kTvShapeWide, kTvShapeNormal},          {0, kTvShapeWide, kTvShapeNormal},
      {1, kTvShapePanScan, kTvShapeLetterbox},    {4, kTvShapeLetterbox, kTvShapeWide},
      {15, kTvShapeLetterbox, kTvShapeLetterbox}, {2 | 8, kTvShapeWide, kTvShapeNormal},
  };
  for (const Case& c : cases) {
    TestController controller;
    FakePlayer player;
    controller.SetThread(&player);
    controller.capable = c.capable;
    controller.SetCurrentDisplayMode(c.wanted);
    controller.ResetDisplayMode();
    EXPECT_EQ(controller.GetDisplayMode(), c.result) << c.capable << " " << c.wanted;
    // A change reaches the thread; normal stays the thread's own default.
    EXPECT_EQ(player.GetDisplayMode(), c.result);
  }
}

TEST(NavController, NavigationMessagesWithoutAThreadAreHandledAndDoNothing) {
  TestController controller;
  uint32_t stream = 3;
  bool flag = false;
  // The first member is the answer slot, preset to 77 so that an unwanted write would show; the
  // second is the stream asked for.
  SSpSyncaRequest request{77, 2};
  uint32_t shape = 8;
  int64_t location = -1;
  // True means the message was recognised, not that it had an effect: the presets checked below
  // must survive.
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavStopPlayer, &controller));
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavPlaybackLocation, &location));
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavNothing, nullptr));
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavAudioStream, &stream));
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavSubPicStream, &stream));
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavSubPicDisplay, &flag));
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavAngle, &stream));
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavSpSynca, &request));
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavDisplayShape, &shape));
  EXPECT_EQ(location, -1);
  EXPECT_EQ(request.result, 77u);
  EXPECT_EQ(shape, 8u);
  // Ids the controller does not know return false, even when the parameter is the controller
  // itself.
  EXPECT_FALSE(controller.ListenToMessage(12345, nullptr));
  EXPECT_FALSE(controller.ListenToMessage(93452, &controller));

  // The location travels as two 32-bit words, low word first: 0x12 shifted up by 32 bits plus
  // 0x89ABCDEF gives 0x1289ABCDEF. The cast is there only because the message parameter is a
  // non-const void pointer.
  const uint32_t words[2] = {0x89ABCDEFu, 0x12u};
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavStartLocation, const_cast<uint32_t*>(words)));
  EXPECT_EQ(controller.mStartLocation, 0x1289ABCDEFLL);
  EXPECT_FALSE(controller.Stop());
  EXPECT_FALSE(controller.IsPlaying());
  EXPECT_EQ(controller.GetAudioId(), 1u);
  EXPECT_EQ(controller.GetSubPicId(), 1u);
  EXPECT_FALSE(controller.IsSubPicEnabled());
}

TEST(NavController, NavigationMessagesReachTheThread) {
  TestController controller;
  FakePlayer player;
  controller.SetThread(&player);
  controller.mDiscardOnStop = true;

  int64_t location = 0;
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavPlaybackLocation, &location));
  // The value needs 33 bits, so a path that cut it to 32 would return 0x23456789 and fail here.
  EXPECT_EQ(location, 0x123456789LL);
  SSpSyncaRequest request{0, 5};
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavSpSynca, &request));
  // The fake answers 1000 plus the stream, so 1005 proves that stream 5 reached the thread and the
  // answer came back in the request.
  EXPECT_EQ(request.result, 1005u);
  uint32_t audio = 4, subPic = 6, angle = 2;
  bool display = false;
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavAudioStream, &audio));
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavSubPicStream, &subPic));
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavSubPicDisplay, &display));
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavAngle, &angle));
  EXPECT_EQ(player.GetAudioId(), 4u);
  EXPECT_EQ(player.GetSubPicId(), 6u);
  EXPECT_FALSE(player.IsSubPicEnabled());
  EXPECT_EQ(player.GetAngleId(), 2u);

  struct Case {
    int32_t mode;
    uint32_t answer;
  };
  // Modes 1, 2 and 4 are answered with their own value. For 3 and 16 the result is 8, equal to the
  // preset, which is why the preset is renewed on each pass.
  for (const Case& c : {Case{3, 8}, Case{2, 2}, Case{1, 1}, Case{4, 4}, Case{16, 8}}) {
    player.SetDisplayMode(static_cast<decoder_tv_shape_t>(c.mode));
    uint32_t shape = 8;  // the simulator's preset
    EXPECT_TRUE(controller.ListenToMessage(kMessageNavDisplayShape, &shape));
    EXPECT_EQ(shape, c.answer) << c.mode;
  }

  // The recorded pair is discard, then repaint. The single entry expected below carries the flags
  // of this first stop, so the later one neither adds an entry nor changes it.
  EXPECT_TRUE(controller.ListenToMessage(kMessageNavStopPlayer, &controller));  // discard, no repaint
  EXPECT_TRUE(controller.Stop());                                               // discard, repaint
  player.RunThenQuit();
  // Two stops before the thread ran lead to one.
  EXPECT_EQ(player.stops, (std::vector<std::pair<bool, bool>>{{true, false}}));
}

TEST(NavController, SetThreadListensAndPassesHalfSize) {
  TestController controller;
  FakePlayer first;
  FakePlayer second;
  // Set before there is a thread, so the value has to be kept and passed on by SetThread: that is
  // the 1 in the expected list, and the later change is the 0.
  controller.SetHalfSize(true);
  controller.SetThread(&first);
  EXPECT_TRUE(first.HasListener(&controller));
  controller.SetThread(&second);
  EXPECT_FALSE(first.HasListener(&controller));
  EXPECT_TRUE(second.HasListener(&controller));
  controller.SetHalfSize(false);
  second.RunThenQuit();
  EXPECT_EQ(second.halfSizes, (std::vector<long>{1, 0}));
  // 202 from someone else's broadcaster changes nothing.
  LBroadcaster stranger;
  // The death message counts as handled, but the controller detaches only if the dead broadcaster
  // is its own thread.
  EXPECT_TRUE(controller.ListenToMessage(kMessageBroadcasterDied, &stranger));
  EXPECT_EQ(controller.GetThread(), &second);
}

TEST(NavController, ASelfDeletingThreadDetachesTheController) {
  TestController controller;
  // Allocated with new because the object deletes itself when its thread ends; the test must not
  // touch or delete it after Quit.
  auto* player = new FakePlayer;
  player->SetAutoDelete(true);
  controller.SetThread(player);
  ASSERT_TRUE(player->CreateThread());
  player->Quit();  // from here on the object belongs to the ending thread
  std::unique_lock lock(controller.mutex);
  // The predicate covers a death that came before the wait began. The minute is only an upper
  // limit for failure, not a delay.
  ASSERT_TRUE(
      controller.changed.wait_for(lock, std::chrono::minutes(1), [&] { return controller.deaths > 0; }));
  EXPECT_EQ(controller.GetThread(), nullptr);
}

TEST(NavController, SetAngleIdSwitchesOnlyANewAngleWhilePlaying) {
  TestController controller;
  FakePlayer player;
  controller.SetThread(&player);
  controller.SetAngleId(0);  // the current angle
  EXPECT_EQ(controller.angleSwitches, 0);
  controller.SetAngleId(2);  // stopped: stored only
  EXPECT_EQ(controller.GetAngleId(), 2u);
  EXPECT_EQ(controller.angleSwitches, 0);
  // Sets the playing state directly, without running the thread. Angle 2 is already stored, so
  // asking for it again switches nothing, while 3 does.
  player.mPlaying = true;
  controller.SetAngleId(2);
  EXPECT_EQ(controller.angleSwitches, 0);
  controller.SetAngleId(3);
  EXPECT_EQ(controller.angleSwitches, 1);
  player.mPlaying = false;
}

TEST(NavController, ReallyPlayHandsOverWhatTheThreadSupports) {
  const MFileSpecWin vob(u"/nonexistent/preview.vob");
  const MFileSpecWin info(u"/nonexistent/preview.ifo");
  const MFileSpecWin outlist(u"/nonexistent/preview.lst");
  struct Case {
    int supported;
    bool vobHanded;
    bool trackHanded;
    int plays;
  };
  // Support 0 hands over the files and their range, 1 hands over the track instead, and -1 hands
  // over neither and never plays. The start message is still sent once in each case.
  for (const Case& c : {Case{0, true, false, 1}, Case{1, false, true, 1}, Case{-1, false, false, 0}}) {
    TestController controller;
    Counter counter;
    controller.AddListener(&counter);
    FakePlayer player;
    player.supported = c.supported;
    controller.SetThread(&player);
    controller.mVobFile = vob;
    controller.mVobInfoFile = info;
    controller.mVobOutlistFile = outlist;
    controller.mStartLocation = 100;
    controller.mEndLocation = 200;
    controller.mBaseStartTime = CTimecode(0, 0, 10, 0, kFrameType25);
    controller.mTrack.AddVideo(new SVideoStruct);
    controller.ReallyPlay();
    EXPECT_EQ(counter.Count(kMessageNavPlayStarts), 1);
    EXPECT_EQ(player.mVobFile == vob, c.vobHanded);
    EXPECT_EQ(player.mVobInfoFile == info, c.vobHanded);
    EXPECT_EQ(player.mVobOutlistFile == outlist, c.vobHanded);
    EXPECT_EQ(player.mVobStart == 100 && player.mVobEnd == 200, c.vobHanded);
    EXPECT_EQ(player.mTrack.mVideos.GetCount() == 1, c.trackHanded);
    // The play request is handled only when the thread runs, so plays can be checked only after
    // this.
    player.RunThenQuit();
    EXPECT_EQ(player.plays, c.plays) << c.supported;
  }
}

TEST(NavController, StillShowWhilePlayingOnlyAdvances) {
  TestController controller;
  Counter counter;
  controller.AddListener(&counter);
  FakePlayer player;
  controller.SetThread(&player);
  controller.stillShow = true;
  player.mPlaying = true;
  // ReallyPlay and Enter each advance the show by one still, which makes 2, and neither announces
  // a new start.
  controller.ReallyPlay();
  controller.Enter();
  EXPECT_EQ(player.nextStills, 2);
  EXPECT_EQ(counter.Count(kMessageNavPlayStarts), 0);
  player.mPlaying = false;
}

// Installs a fake clock so that timers fire only when a test moves time. The clock is declared
// before the object that installs it, so it is built first and destroyed last.
class NavControllerClockTest : public ::testing::Test {
 protected:
  void Run(int64_t ms) { CThreadTimers::ForThisThread().AdvanceAndFire(mClock, ms); }
  CFakeClock mClock;
  CScopedClock mInstalled{mClock};
};

TEST_F(NavControllerClockTest, PlayAttemptPollsUntilTheFileExistsAndThePlayerAgrees) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("navcontroller-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "preview.vob";
  std::filesystem::remove(file);

  TestController controller;
  FakePlayer player;
  controller.SetThread(&player);
  controller.mVobFile = MFileSpecWin(MString::FromUtf8(file.string()));
  controller.DelayedPlay();
  controller.DelayedPlay();  // one poll only
  // Polls fall at 30 and 60 ms, giving 2 attempts; a second timer from the repeated DelayedPlay
  // would have made it 4.
  Run(60);
  EXPECT_EQ(controller.attempts, 2);  // no file yet
  // The temporary stream closes at the end of this statement, so the file exists with its one byte
  // before the next poll.
  std::ofstream(file) << "x";
  Run(30);
  EXPECT_EQ(controller.attempts, 3);  // the player does not agree yet
  EXPECT_NE(controller.GetDelayedPlayTimer(), 0u);
  controller.shouldPlay = true;
  Run(30);
  EXPECT_EQ(controller.attempts, 4);
  EXPECT_EQ(controller.GetDelayedPlayTimer(), 0u);
  Run(120);
  EXPECT_EQ(controller.attempts, 4);  // the poll ended
  player.RunThenQuit();
  EXPECT_EQ(player.plays, 1);
  std::filesystem::remove_all(folder);
}

TEST_F(NavControllerClockTest, AnElementaryStreamPlayerPlaysAtOnce) {
  TestController controller;
  FakePlayer player;
  // With elementary streams there is no file to wait for: none is set and shouldPlay stays false,
  // yet the first poll at 30 ms plays and ends the timer.
  player.supported = 1;
  controller.SetThread(&player);
  controller.DelayedPlay();
  Run(30);
  EXPECT_EQ(controller.attempts, 1);
  EXPECT_EQ(controller.GetDelayedPlayTimer(), 0u);
  Run(90);
  EXPECT_EQ(controller.attempts, 1);
  player.RunThenQuit();
  EXPECT_EQ(player.plays, 1);
}

TEST_F(NavControllerClockTest, TimeUpdatesComeEvery100MsWhilePlaying) {
  TestController controller;
  Counter counter;
  controller.AddListener(&counter);
  Run(300);  // no thread
  FakePlayer player;
  controller.SetThread(&player);
  Run(300);  // stopped
  EXPECT_EQ(counter.Count(kMessageNavTimeUpdate), 0);
  player.mPlaying = true;
  // 300 ms at one update per 100 ms gives 3. The earlier 600 ms, without a thread and then
  // stopped, must leave nothing behind to be caught up.
  Run(300);
  EXPECT_EQ(counter.Count(kMessageNavTimeUpdate), 3);
  player.mPlaying = false;
  Run(100);
  EXPECT_EQ(counter.Count(kMessageNavTimeUpdate), 3);
}

TEST(NavController, TheThreadsReportsRunOnThePlayerThread) {
  TestController controller;
  Counter counter;
  controller.AddListener(&counter);
  FakePlayer player;
  player.endOnPlay = true;
  controller.SetThread(&player);
  // The three requests are made before the thread runs and are carried out in RunThenQuit. Enter
  // leads to ButtonAction, Play to the end-of-video broadcast and so to ProcessNext, and Stop to
  // the stopped message.
  controller.Enter();  // 72134
  player.Play();       // 72135
  controller.Stop();   // 72136
  player.RunThenQuit();

  std::lock_guard lock(controller.mutex);
  // Comparing with a one-element vector checks two things at once: the call came exactly once, and
  // on the player's thread.
  EXPECT_EQ(controller.actionThreads, std::vector<std::thread::id>{player.threadId});
  EXPECT_EQ(controller.nextThreads, std::vector<std::thread::id>{player.threadId});
  ASSERT_EQ(counter.Count(kMessageSimStopped), 1);
  // Taken only after Count, which locks the same non-recursive mutex; the other order would
  // deadlock.
  std::lock_guard counted(counter.mutex);
  for (size_t i = 0; i < counter.heard.size(); ++i) {
    if (counter.heard[i].first != kMessageSimStopped) continue;
    // The listener gets the controller as the parameter, not the player, since the controller
    // passes the report on in its own name.
    EXPECT_EQ(counter.heard[i].second, &controller);
    EXPECT_EQ(counter.threads[i], player.threadId);
  }
}

}  // namespace
