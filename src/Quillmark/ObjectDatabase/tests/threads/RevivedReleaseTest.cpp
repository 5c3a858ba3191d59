// A worker's last release waits on the engine's thread for its run; in the
// meantime the worker may reach the object again through a pointer that
// does not count (here a child's parent) and take it up once more. The
// engine's dispatch in these tests queues the posted work, so each test
// decides when it runs: the run must leave a revived object alive, and an
// object released twice before the run is destroyed once.
#include "ZuzRefCount.h"
#include "ZuzSwizzler.h"
#include "ZuzTestObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The engine's dispatch: posted work waits until the test runs the queue.
class CQueuedDispatch : public IZuzEngineDispatch {
 public:
  void Post(std::function<void()> work) override {
    std::lock_guard<std::mutex> held(m_lock);
    m_queue.push_back(std::move(work));
  }
  // Runs what is queued, in order, on the calling thread.
  void RunQueue() {
    std::vector<std::function<void()>> queue;
    {
      std::lock_guard<std::mutex> held(m_lock);
      queue.swap(m_queue);
    }
    for (std::function<void()>& work : queue) work();
  }
  // Forgets what is queued without running it (a failed test's leftovers).
  void Discard() {
    std::lock_guard<std::mutex> held(m_lock);
    m_queue.clear();
  }

 private:
  std::mutex m_lock;
  std::vector<std::function<void()>> m_queue;
};

class RevivedRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    ZuzRegisterTestClasses();
    ZuzSetEngineDispatch(&dispatch);
    ZuzSetReaderLock(&readers);
    Fresh();
  }
  // The parent is held by the test only; the child names it through its
  // parent pointer, which does not count.
  void Fresh() {
    parent = CZuzTestObject::Make(1);
    parent->onDestroy = [this] { ++destroyed; };
    child = CZuzTestObject::Make(2);
    child->SetParent(parent.Get());
    destroyed = 0;
    ZuzTakeDestructions();
  }
  void TearDown() override {
    dispatch.Discard();
    child.Clear();
    ZuzSetReaderLock(nullptr);
    ZuzSetEngineDispatch(nullptr);
    ZuzTakeDestructions();
  }
  // Runs the work on a worker thread, to its end.
  static void OnWorker(const std::function<void()>& work) { std::thread(work).join(); }
  // What a walk on a worker does when it climbs from the child: it holds
  // the parent again.
  void TakeUpParent(TZuzSwizzler<CZuzParent>& holder) { holder = child->GetParent(); }

  CQueuedDispatch dispatch;
  std::recursive_mutex readers;
  TZuzSwizzler<CZuzTestObject> parent;
  TZuzSwizzler<CZuzTestObject> child;
  int destroyed = 0;
};

TEST_F(RevivedRelease, ARevivedObjectOutlivesThePostedRun) {
  TZuzSwizzler<CZuzParent> again;
  OnWorker([&] {
    parent.Clear();
    TakeUpParent(again);
  });
  dispatch.RunQueue();
  ASSERT_EQ(destroyed, 0) << "the posted run destroyed an object a worker holds";
  EXPECT_EQ(again->GetCount(), 1);
  EXPECT_FALSE(again->IsReleasePosted());
  // The worker's next last release is posted afresh and carried out.
  OnWorker([&] { again.Clear(); });
  EXPECT_EQ(destroyed, 0);
  dispatch.RunQueue();
  EXPECT_EQ(destroyed, 1);
  const std::vector<SZuzDestruction> gone = ZuzTakeDestructions();
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].thread, std::this_thread::get_id());
  EXPECT_EQ(gone[0].number, 1);
}

// Released, taken up and released again before the run, on the worker or
// (the last release) on the engine's thread: one destruction, on the
// engine's thread, when the queue runs.
TEST_F(RevivedRelease, AnObjectReleasedTwiceBeforeTheRunIsDestroyedOnce) {
  for (const bool lastOnEngine : {false, true}) {
    SCOPED_TRACE(lastOnEngine ? "last release on the engine's thread" : "both releases on the worker");
    Fresh();
    TZuzSwizzler<CZuzParent> again;
    OnWorker([&] {
      parent.Clear();
      TakeUpParent(again);
      if (!lastOnEngine) again.Clear();
    });
    if (lastOnEngine) again.Clear();
    ASSERT_EQ(destroyed, 0) << "destroyed while its posted release waits";
    dispatch.RunQueue();
    EXPECT_EQ(destroyed, 1);
    dispatch.RunQueue();
    EXPECT_EQ(destroyed, 1);
    const std::vector<SZuzDestruction> gone = ZuzTakeDestructions();
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].thread, std::this_thread::get_id());
  }
}

// Without revival nothing changes: one post, one destruction at its run,
// and the count the cache sees is the references alone.
TEST_F(RevivedRelease, APlainWorkerReleaseIsDestroyedAtItsRun) {
  CZuzTestObject* raw = parent.Get();
  TZuzSwizzler<CZuzTestObject> second = parent;
  OnWorker([&] { second.Clear(); });
  EXPECT_EQ(raw->GetCount(), 1);
  OnWorker([&] { parent.Clear(); });
  EXPECT_EQ(destroyed, 0);
  dispatch.RunQueue();
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
