// Window-less thread timers on a fake clock: one-shot and periodic timers
// fire as the clock passes them, killed ones never, and each thread has its
// own set.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Clock.h"
#include "ThreadTimers.h"

namespace {

TEST(ThreadTimers, FireAsTheFakeClockPassesThem) {
  CFakeClock clock;
  CScopedClock installed(clock);
  CThreadTimers timers;
  std::vector<std::pair<uint32_t, int64_t>> calls;
  // Notes the clock's time during the call, which shows whether a timer fired at its own due time
  // or only at the end of the advance.
  auto record = [&](uint32_t id) { calls.emplace_back(id, clock.NowMilliseconds()); };
  const uint32_t periodic = timers.SetTimer(500, record, true);
  const uint32_t once = timers.SetTimer(1200, record, false);
  ASSERT_NE(periodic, 0u);
  ASSERT_NE(once, periodic);
  EXPECT_EQ(timers.NextDue(), 500);

  // The clock stops at each due time on the way, so the calls see 500, 1000, 1200 and 1500, and it
  // ends at 1600.
  timers.AdvanceAndFire(clock, 1600);
  const std::vector<std::pair<uint32_t, int64_t>> expected = {
      {periodic, 500}, {periodic, 1000}, {once, 1200}, {periodic, 1500}};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(clock.NowMilliseconds(), 1600);
  EXPECT_FALSE(timers.IsRunning(once));
  EXPECT_EQ(timers.GetCount(), 1);

  // A late loop calls a periodic timer once, then keeps its rhythm.
  calls.clear();
  // Moves the clock without firing anything, so three due times pass before FireDue makes its
  // single call.
  clock.Advance(1400);  // 3000: due at 2000, 2500 and 3000
  EXPECT_EQ(timers.FireDue(), 1);
  EXPECT_EQ(timers.NextDue(), 3500);

  EXPECT_TRUE(timers.KillTimer(periodic));
  EXPECT_FALSE(timers.KillTimer(periodic));
  timers.AdvanceAndFire(clock, 5000);
  // Still the one late call from above: the killed timer added nothing.
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(timers.NextDue(), -1);
  EXPECT_EQ(timers.SetTimer(10, CThreadTimers::Callback()), 0u);
}

// Both timers are due at 100. The first adds 1, kills itself and the second before that can add
// 100, and starts a one-shot timer. That one fires at 200 and adds 10, which makes 11 and leaves
// no timer. The variable second is captured by reference because its id is assigned only after
// this callback is made.
TEST(ThreadTimers, CallbacksMayKillAndStartTimers) {
  CFakeClock clock;
  CScopedClock installed(clock);
  CThreadTimers timers;
  int fired = 0;
  uint32_t second = 0;
  timers.SetTimer(100, [&](uint32_t self) {
    ++fired;
    timers.KillTimer(self);
    timers.KillTimer(second);
    timers.SetTimer(
        100, [&](uint32_t) { fired += 10; }, false);
  });
  second = timers.SetTimer(100, [&](uint32_t) { fired += 100; });
  timers.AdvanceAndFire(clock, 250);
  EXPECT_EQ(fired, 11);
  EXPECT_EQ(timers.GetCount(), 0);
}

TEST(ThreadTimers, EachThreadHasItsOwnSet) {
  CThreadTimers* mine = &CThreadTimers::ForThisThread();
  CThreadTimers* theirs = nullptr;
  std::thread other([&] { theirs = &CThreadTimers::ForThisThread(); });
  other.join();
  // The other thread has ended, so its pointer is only compared, never followed.
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(mine, &CThreadTimers::ForThisThread());
}

TEST(ThreadTimers, FakeClockCountsWholeSeconds) {
  CFakeClock clock;
  EXPECT_EQ(clock.NowSeconds(), 0);
  clock.Advance(999);
  EXPECT_EQ(clock.NowSeconds(), 0);
  clock.Advance(1);
  EXPECT_EQ(clock.NowSeconds(), 1);
  CSystemClock system;
  EXPECT_GT(system.NowSeconds(), 1600000000);
}

}  // namespace
