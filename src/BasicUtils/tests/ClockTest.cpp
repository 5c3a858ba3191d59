// Tests of the injectable clock: the fake clock's time and the waits it
// ends, and a transfer wait that gives up on the fake clock's time.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "BoundedWait.h"
#include "Clock.h"
#include "File.h"
#include "TransferEvent.h"

namespace {

TEST(Clock, SystemClockIsInUseUnlessAnotherIsInstalled) {
  CClock& before = CClock::Get();
  EXPECT_NE(dynamic_cast<CSystemClock*>(&before), nullptr);
  CFakeClock fake;
  {
    CScopedClock scoped(fake);
    EXPECT_EQ(&CClock::Get(), &fake);
  }
  EXPECT_EQ(&CClock::Get(), &before);
}

TEST(Clock, FakeClockMovesOnlyWhenAdvanced) {
  CFakeClock fake;
  EXPECT_EQ(fake.NowMilliseconds(), 0);
  fake.Advance(1500);
  fake.Advance(-20);  // never back
  EXPECT_EQ(fake.NowMilliseconds(), 1500);
}

// A wait whose deadline has not come stays; Advance to the deadline ends it.
TEST(Clock, AdvanceWakesOnlyTheWaitsWhoseTimeHasCome) {
  CFakeClock fake;
  CScopedClock scoped(fake);
  CTransferEvent event;
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = event.Wait(10000) ? 1 : 0; });
  qm::test::WaitForWaiters(fake, 1, "a wait on the test clock");
  fake.Advance(9999);
  EXPECT_EQ(fake.GetWaiterCount(), 1);  // still waiting: Advance returns after waking it
  EXPECT_EQ(result.load(), -1);
  fake.Advance(1);
  waiter.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(fake.GetWaiterCount(), 0);
}

TEST(Clock, SetEventEndsTheWaitBeforeItsTime) {
  CFakeClock fake;
  CScopedClock scoped(fake);
  CTransferEvent event;
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = event.Wait(120000) ? 1 : 0; });
  qm::test::WaitForWaiters(fake, 1, "a wait on the test clock");
  event.Set();
  waiter.join();
  EXPECT_EQ(result.load(), 1);
  EXPECT_EQ(fake.NowMilliseconds(), 0);
}

// A transfer that never completes: the 120-second wait gives up when the
// fake clock has moved 120 seconds, and the event is left reset.
TEST(Clock, NeverCompletingTransferTimesOutOnTheFakeClock) {
  CFakeClock fake;
  CScopedClock scoped(fake);
  CTransferEvent never;
  std::atomic<uint32_t> result{1};
  std::thread waiter([&] { result = MFileUniv::FWaitOverlappedCompletion(&never, 120); });
  qm::test::WaitForWaiters(fake, 1, "a wait on the test clock");
  fake.Advance(119999);
  fake.Advance(1);
  waiter.join();
  EXPECT_EQ(result.load(), MFileUniv::kWaitTimeout);
  EXPECT_FALSE(never.IsSet());
}

}  // namespace
