// Work a worker hands to the engine thread: run there and waited for, or
// posted and not waited for; and a wait begun while the worker holds the
// global lock, which the engine thread needs to run the work, aborts
// naming what was attempted instead of waiting for ever.
#include "ooEngineThread.h"
#include "ooTestClasses.h"

#include "BoundedWait.h"
#include "ScopeLocks.h"
#include "ZuzRefCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace {

class EngineThreadWork : public ::testing::Test {
 protected:
  void SetUp() override { ZuzSetEngineDispatch(&engine); }
  void TearDown() override { ZuzSetEngineDispatch(nullptr); }

  ooQueuedEngine engine;
  const std::thread::id engineThread = std::this_thread::get_id();
};

TEST_F(EngineThreadWork, AWorkerWaitsForItsRunButNotForItsPost) {
  std::thread::id ranOn;
  std::thread::id postedOn;
  std::promise<void> posted;
  std::future<void> postReturned = posted.get_future();
  std::promise<void> ran;
  std::future<void> runReturned = ran.get_future();
  std::thread worker([&] {
    {
      // Held (twice, and through a lock of its own) and let go again
      // before the wait: the worker is free to wait.
      StGlobalLock lock;
      std::unique_lock<CGlobalMutex> again(StGlobalLock::sSafe);
      again.unlock();
    }
    ooPostToEngineThread([&] { postedOn = std::this_thread::get_id(); });
    posted.set_value();
    ooRunOnEngineThread([&] { ranOn = std::this_thread::get_id(); });
    ran.set_value();
  });
  // Nothing pumped yet: the post came back at once.
  qm::test::WaitReady(postReturned, "the worker's post to return");
  EXPECT_EQ(postedOn, std::thread::id());
  qm::test::PumpUntil(
      engine.queue, [&] { return ranOn != std::thread::id(); }, "the worker's run");
  qm::test::WaitReady(runReturned, "the worker's wait to end");
  worker.join();
  EXPECT_EQ(postedOn, engineThread);
  EXPECT_EQ(ranOn, engineThread);

  // On the engine thread both run at once.
  int here = 0;
  ooRunOnEngineThread([&] { ++here; });
  ooPostToEngineThread([&] { ++here; });
  EXPECT_EQ(here, 2);
  EXPECT_EQ(engine.queue.GetPendingCount(), 0);
}

TEST_F(EngineThreadWork, AnExceptionOfTheWorkReachesTheWaitingWorker) {
  std::promise<std::string> caught;
  std::future<std::string> answer = caught.get_future();
  bool thrown = false;
  std::thread worker([&] {
    try {
      ooRunOnEngineThread([&] {
        thrown = true;
        throw std::runtime_error("refused");
      });
      caught.set_value("nothing");
    } catch (const std::runtime_error& error) {
      caught.set_value(error.what());
    }
  });
  qm::test::PumpUntil(
      engine.queue, [&] { return thrown; }, "the worker's run");
  qm::test::WaitReady(answer, "the worker's answer");
  worker.join();
  EXPECT_EQ(answer.get(), "refused");
}

// Makes the calling thread the engine's and, on a worker, waits for it
// in the given way, serving the engine's work meanwhile.
void WaitFromAWorker(const std::function<void()>& wait) {
  ooQueuedEngine engine;
  ZuzSetEngineDispatch(&engine);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    wait();
    done = true;
    engine.queue.Post([] {});
  });
  qm::test::PumpUntil(
      engine.queue, [&] { return done.load(); }, "the worker's wait");
  worker.join();
  ZuzSetEngineDispatch(nullptr);
}

TEST(EngineThreadWait, AWaitUnderTheGlobalLockAbortsNamingIt) {
  // The death test's child runs the test again from its start (no fork of
  // a process with threads).
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* operation;
    std::function<void()> wait;
  } cases[] = {
      {"held",
       [] {
         StGlobalLock lock;
         ooRunOnEngineThread([] {}, "held");
       }},
      {"heldTwiceLetGoOnce",
       [] {
         StGlobalLock outer;
         { StGlobalLock inner; }
         ooRunOnEngineThread([] {}, "heldTwiceLetGoOnce");
       }},
      {"heldByAUniqueLock",
       [] {
         std::unique_lock<CGlobalMutex> lock(StGlobalLock::sSafe);
         ooRunOnEngineThread([] {}, "heldByAUniqueLock");
       }},
      {"takenByTryLock",
       [] {
         std::unique_lock<CGlobalMutex> lock(StGlobalLock::sSafe, std::try_to_lock);
         if (lock.owns_lock()) ooRunOnEngineThread([] {}, "takenByTryLock");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    EXPECT_DEATH(WaitFromAWorker(c.wait), std::string("object layer: ") + c.operation +
                                              " waits for the engine thread under the global lock");
  }
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
