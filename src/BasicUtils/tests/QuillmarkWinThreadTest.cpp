// Tests of threads with a message queue: messages are handled in order on
// the thread, Quit ends the loop through 0x4C3, and a quitting thread drops
// its own messages; timers fire in the loop on the test clock, idle passes
// are paced, and a self-deleting thread ends cleanly under load.
#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <latch>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "Clock.h"
#include "QuillmarkWinThread.h"

namespace {

struct Handled {
  uint32_t message;
  uintptr_t first;
  intptr_t second;
  bool onThread;
};

// Records what it handles; message 1 makes it post message 2 to itself,
// message 3 makes it quit and then try to post message 4.
class CRecordingThread : public CQuillmarkWinThread {
 public:
  static CQuillmarkWinThread* CreateObject() { return new CRecordingThread; }

  std::vector<Handled> Handled_() {
    std::lock_guard lock(mMutex);
    return mHandled;
  }
  bool selfMessageAfterQuit = true;
  // The loop starts once the test has posted its messages.
  std::latch posted{1};

 protected:
  bool InitInstance() override {
    mThread = std::this_thread::get_id();
    posted.wait();
    return true;
  }
  void OnThreadMessage(uint32_t message, uintptr_t first, intptr_t second) override {
    {
      std::lock_guard lock(mMutex);
      mHandled.push_back({message, first, second, std::this_thread::get_id() == mThread});
    }
    if (message == 1) SelfMessage(2, first + 1, second);
    if (message == 3) {
      Quit();
      selfMessageAfterQuit = SelfMessage(4, 0, 0);
    }
    CQuillmarkWinThread::OnThreadMessage(message, first, second);
  }

 private:
  std::mutex mMutex;
  std::vector<Handled> mHandled;
  std::thread::id mThread;
};

TEST(CQuillmarkWinThread, MessagesInOrderThenQuit) {
  CQuillmarkUIThread holder;
  auto* thread = static_cast<CRecordingThread*>(holder.BeginUIThread(&CRecordingThread::CreateObject));
  ASSERT_NE(thread, nullptr);
  EXPECT_FALSE(thread->CreateThread());  // begun already
  EXPECT_TRUE(thread->PostThreadMessage(1, 10, -1));
  EXPECT_TRUE(thread->PostThreadMessage(7, 0, 0));
  EXPECT_TRUE(thread->PostThreadMessage(3, 0, 0));
  thread->posted.count_down();
  EXPECT_EQ(thread->WaitForEnd(), 0);
  EXPECT_FALSE(thread->PostThreadMessage(9, 0, 0));  // the loop has ended

  const auto handled = thread->Handled_();
  // 2 was posted by 1 while 7 and 3 already waited; 4 was dropped.
  ASSERT_EQ(handled.size(), 5u);
  const uint32_t order[] = {1, 7, 3, 2, CQuillmarkWinThread::kMessageQuit};
  for (size_t i = 0; i < handled.size(); ++i) {
    EXPECT_EQ(handled[i].message, order[i]);
    EXPECT_TRUE(handled[i].onThread);
  }
  EXPECT_EQ(handled[3].first, 11u);
  EXPECT_FALSE(thread->selfMessageAfterQuit);
  EXPECT_TRUE(thread->IsQuitting());
}

TEST(CQuillmarkWinThread, QuitFromOutsideAndHolderCleanUp) {
  CQuillmarkUIThread holder;
  CQuillmarkWinThread* thread = holder.BeginUIThread(&CQuillmarkWinThread::CreateObject);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(thread->GetThreadId(), 0u);
  thread->Quit();
  EXPECT_FALSE(thread->SelfMessage(5, 0, 0));
  EXPECT_EQ(thread->WaitForEnd(), 0);
  // A second thread replaces the first; the holder ends it when it goes.
  auto* second = static_cast<CRecordingThread*>(holder.BeginUIThread(&CRecordingThread::CreateObject));
  ASSERT_NE(second, nullptr);
  second->posted.count_down();
  EXPECT_EQ(holder.BeginUIThread(nullptr), nullptr);
}

// Records timer firings and idle passes (with the test clock's time) and
// messages, so a test can wait for a number of events without sleeping.
class CEventThread : public CQuillmarkWinThread {
 public:
  struct Event {
    std::string kind;  // "timer", "idle", "message"
    uint32_t id;
    int64_t when;
  };

  // Idle passes answer true while their count is below idleMore.
  long idleMore = 0;
  qm::test::CTestLatch started{1};

  void WaitForEvents(size_t count) {
    std::unique_lock lock(mMutex);
    if (!mChanged.wait_for(lock, std::chrono::minutes(1), [&] { return mEvents.size() >= count; }))
      ADD_FAILURE() << "the thread never reported " << count << " events";
  }
  std::vector<Event> Events() {
    std::lock_guard lock(mMutex);
    return mEvents;
  }
  uint32_t periodicId = 0, oneShotId = 0, killedId = 0;

 protected:
  bool InitInstance() override {
    periodicId = SetTimer(30, true);
    oneShotId = SetTimer(100, false);
    killedId = SetTimer(50, false);
    killResult = KillTimer(killedId);
    started.CountDown();
    return true;
  }
  void OnTimer(uint32_t timerId) override { Record("timer", timerId); }
  bool OnIdle(long count) override {
    Record("idle", static_cast<uint32_t>(count));
    return count < idleMore;
  }
  void OnThreadMessage(uint32_t message, uintptr_t first, intptr_t second) override {
    if (message != kMessageQuit) Record("message", message);
    if (message == 2) KillTimer(periodicId);
    CQuillmarkWinThread::OnThreadMessage(message, first, second);
  }

 public:
  bool killResult = false;

 private:
  void Record(const char* kind, uint32_t id) {
    {
      std::lock_guard lock(mMutex);
      mEvents.push_back({kind, id, CClock::Get().NowMilliseconds()});
    }
    mChanged.notify_all();
  }
  std::mutex mMutex;
  std::condition_variable mChanged;
  std::vector<Event> mEvents;
};

std::vector<CEventThread::Event> Only(const std::vector<CEventThread::Event>& events,
                                      const std::string& kind) {
  std::vector<CEventThread::Event> kept;
  for (const auto& event : events)
    if (event.kind == kind) kept.push_back(event);
  return kept;
}

TEST(CQuillmarkWinThreadTimers, OneShotPeriodicAndKilledOnTheTestClock) {
  CFakeClock clock;
  CScopedClock installed(clock);
  CEventThread thread;
  ASSERT_TRUE(thread.CreateThread());
  thread.started.Wait("the thread's loop to start");
  EXPECT_EQ(thread.SetTimer(10), 0u);  // not from another thread
  EXPECT_FALSE(thread.KillTimer(thread.periodicId));
  thread.WaitForEvents(1);  // the first idle pass
  // Each step moves the clock to the next time a timer falls due and waits
  // for the firing: 30, 60, 90 (periodic), 100 (one-shot), 120 (periodic).
  const struct {
    int64_t advance;
    size_t timers;
  } steps[] = {{30, 1}, {30, 2}, {30, 3}, {10, 4}, {20, 5}};
  size_t events = 1;
  for (const auto& step : steps) {
    clock.Advance(step.advance);
    for (;;) {
      thread.WaitForEvents(++events);
      if (Only(thread.Events(), "timer").size() >= step.timers) break;
    }
  }
  thread.WaitForEvents(11);           // five timers, each followed by an idle pass
  thread.PostThreadMessage(2, 0, 0);  // kills the periodic timer
  thread.WaitForEvents(13);
  clock.Advance(500);
  thread.Quit();
  thread.WaitForEnd();

  EXPECT_TRUE(thread.killResult);
  const auto timers = Only(thread.Events(), "timer");
  const struct {
    uint32_t id;
    int64_t when;
  } expected[] = {{thread.periodicId, 30},
                  {thread.periodicId, 60},
                  {thread.periodicId, 90},
                  {thread.oneShotId, 100},
                  {thread.periodicId, 120}};
  ASSERT_EQ(timers.size(), std::size(expected));
  for (size_t i = 0; i < timers.size(); ++i) {
    EXPECT_EQ(timers[i].id, expected[i].id) << i;
    EXPECT_EQ(timers[i].when, expected[i].when) << i;
    EXPECT_NE(timers[i].id, thread.killedId);
  }
}

TEST(CQuillmarkWinThreadTimers, IdlePassesOnlyWithAnEmptyQueueAndPaced) {
  CFakeClock clock;
  CScopedClock installed(clock);
  CEventThread thread;
  thread.idleMore = 2;  // passes 0 and 1 ask for more, 2 does not
  thread.PostThreadMessage(7, 0, 0);
  thread.PostThreadMessage(8, 0, 0);
  ASSERT_TRUE(thread.CreateThread());
  thread.WaitForEvents(3);
  // The queued messages come first; then one pass, and no second one
  // until the pace has gone by on the clock (none while it stands still).
  // The timers of InitInstance are not due in the first 29 ms.
  qm::test::WaitForWaiters(clock, 1, "a wait on the test clock");
  EXPECT_EQ(Only(thread.Events(), "idle").size(), 1u);
  clock.Advance(CQuillmarkWinThread::kIdlePaceMs);
  thread.WaitForEvents(4);
  clock.Advance(CQuillmarkWinThread::kIdlePaceMs);
  thread.WaitForEvents(5);  // pass 2 answers false: no more passes
  qm::test::WaitForWaiters(clock, 1, "a wait on the test clock");
  clock.Advance(CQuillmarkWinThread::kIdlePaceMs - 1);  // 29: still no timer
  thread.PostThreadMessage(9, 0, 0);                    // a message starts the passes again
  thread.WaitForEvents(7);
  thread.Quit();
  thread.WaitForEnd();

  const auto events = thread.Events();
  const struct {
    const char* kind;
    uint32_t id;
    int64_t when;
  } expected[] = {{"message", 7, 0}, {"message", 8, 0},  {"idle", 0, 0}, {"idle", 1, 10},
                  {"idle", 2, 20},   {"message", 9, 29}, {"idle", 0, 29}};
  ASSERT_GE(events.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(events[i].kind, expected[i].kind) << i;
    EXPECT_EQ(events[i].id, expected[i].id) << i;
    EXPECT_EQ(events[i].when, expected[i].when) << i;
  }
}

// Counts its messages and tells the test when its object is deleted.
class CSelfDeletingThread : public CQuillmarkWinThread {
 public:
  CSelfDeletingThread(std::atomic<int>& handled, qm::test::CTestLatch& deleted)
      : mHandled(handled), mDeleted(deleted) {
    SetAutoDelete(true);
  }
  ~CSelfDeletingThread() override { mDeleted.CountDown(); }

 protected:
  void OnThreadMessage(uint32_t message, uintptr_t first, intptr_t second) override {
    if (message == 100) mHandled.fetch_add(1);
    CQuillmarkWinThread::OnThreadMessage(message, first, second);
  }

 private:
  std::atomic<int>& mHandled;
  qm::test::CTestLatch& mDeleted;
};

TEST(CQuillmarkWinThread, ThousandMessagesFromThreeThreadsThenSelfDelete) {
  std::atomic<int> handled{0};
  qm::test::CTestLatch deleted{1};
  auto* thread = new CSelfDeletingThread(handled, deleted);
  ASSERT_TRUE(thread->CreateThread());
  const int perPoster[] = {334, 333, 333};
  std::vector<std::thread> posters;
  for (int count : perPoster)
    posters.emplace_back([thread, count] {
      for (int i = 0; i < count; ++i) thread->PostThreadMessage(100, static_cast<uintptr_t>(i), 0);
    });
  for (auto& poster : posters) poster.join();
  thread->Quit();  // the last touch: the thread deletes the object itself
  deleted.Wait("the thread to delete its object");
  EXPECT_EQ(handled.load(), 1000);
}

}  // namespace
