// The user-interface thread's window-less timers delivered by the Qt event
// loop: a timer started after the driver falls due from the loop alone, a
// one-shot started by a callback comes too, and with no timer left running
// the loop has nothing to wake for.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <vector>

#include "BoundedWait.h"
#include "ThreadTimers.h"
#include "UiThreadTimers.h"

namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "GroundelUiTimersTest";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

TEST(UiThreadTimers, TheEventLoopDeliversTheThreadsTimersAndRestsWithoutOne) {
  App();
  CUiThreadTimers driver;
  EXPECT_FALSE(driver.IsArmed());
  CThreadTimers& timers = CThreadTimers::ForThisThread();
  std::vector<int> calls;
  uint32_t periodic = 0;
  periodic = timers.SetTimer(2, [&](uint32_t) {
    calls.push_back(1);
    // The third call ends it and starts a one-shot in its place.
    if (calls.size() == 3) {
      timers.KillTimer(periodic);
      timers.SetTimer(
          1, [&](uint32_t) { calls.push_back(2); }, false);
    }
  });
  EXPECT_TRUE(driver.IsArmed());
  qm::test::PollUntil(
      [&] {
        QCoreApplication::processEvents();
        return calls.size() >= 4;
      },
      "the timers delivered");
  EXPECT_EQ(calls, (std::vector<int>{1, 1, 1, 2}));
  EXPECT_EQ(timers.GetCount(), 0);
  EXPECT_FALSE(driver.IsArmed());
}

}  // namespace
