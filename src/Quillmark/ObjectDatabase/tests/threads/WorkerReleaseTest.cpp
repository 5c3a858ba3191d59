// A last release on a worker thread is carried out on the engine's thread:
// worker tasks drop the only references to persistent objects and keys, the
// releases are posted through the task dispatcher, and the objects are
// destroyed (and key blocks go back to their pool) when the test's main
// thread, which stands for the user-interface thread, pumps the dispatcher.
#include "BoundedWait.h"
#include "QuillmarkThread.h"
#include "ThreadDispatcher.h"
#include "ZuzTypeKey.h"
#include "ZuzPersist.h"
#include "ZuzRefCount.h"
#include "ZuzTestObjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The program's binding of the engine to the dispatcher.
class CDispatcherBinding : public IZuzEngineDispatch {
 public:
  void Post(std::function<void()> work) override {
    if (!CThreadDispatcher::PostCall(work)) work();
  }
};

// A worker task that drops what it was given.
class CReleaseTask : public CQuillmarkThread {
 public:
  CReleaseTask(std::function<void()> work, std::atomic<int>& deleted)
      : CQuillmarkThread(true), m_work(std::move(work)), m_deleted(deleted) {
    mWorker = true;
  }
  ~CReleaseTask() override { ++m_deleted; }
  void RunSelf() override {
    ranOn = std::this_thread::get_id();
    m_work();
    m_work = nullptr;
  }

  std::thread::id ranOn;

 private:
  std::function<void()> m_work;
  std::atomic<int>& m_deleted;
};

// A key that tells where it was destroyed.
class CProbeKey : public CZuzIDKey {
 public:
  CProbeKey(std::thread::id& destroyedOn, std::atomic<int>& destroyed)
      : CZuzIDKey(7), m_destroyedOn(destroyedOn), m_destroyed(destroyed) {}
  ~CProbeKey() override {
    m_destroyedOn = std::this_thread::get_id();
    ++m_destroyed;
  }

 private:
  std::thread::id& m_destroyedOn;
  std::atomic<int>& m_destroyed;
};

class WorkerRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    CThreadDispatcher::GetThreadDispatcher();
    ZuzRegisterTestClasses();
    ZuzSetEngineDispatch(&binding);
    ZuzTakeDestructions();
  }
  void TearDown() override {
    ZuzSetEngineDispatch(nullptr);
    CThreadDispatcher::DeleteAll();
  }
  void PumpUntil(const std::function<bool()>& done, const std::string& what) {
    qm::test::PumpUntil(CThreadDispatcher::GetThreadDispatcher()->GetQueue(), done, what);
  }

  CDispatcherBinding binding;
  const std::thread::id engine = std::this_thread::get_id();
};

TEST_F(WorkerRelease, TheLastReleaseOfAnObjectChainRunsOnTheEngineThread) {
  // Each object holds the next: the chain is released from its head.
  TZuzSwizzler<CZuzTestObject> head = CZuzTestObject::Make(0);
  CZuzTestObject* last = head.Get();
  for (int32_t i = 1; i < 8; ++i) {
    last->next = CZuzTestObject::Make(i).Get();
    last = last->next.Get();
  }
  std::atomic<int> deleted{0};
  auto* task = new CReleaseTask([held = std::move(head)]() mutable { held.Clear(); }, deleted);
  ASSERT_TRUE(head.IsNull());  // NOLINT(bugprone-use-after-move): the task holds the list now
  task->Execute();
  PumpUntil([&] { return deleted.load() == 1; }, "the worker task's deletion");
  const std::vector<SZuzDestruction> destroyed = ZuzTakeDestructions();
  ASSERT_EQ(destroyed.size(), 8u);
  for (const SZuzDestruction& d : destroyed) {
    EXPECT_EQ(d.thread, engine) << "object " << d.number;
    EXPECT_GE(d.depth, 1);
    EXPECT_LE(d.depth, 5);
  }
  EXPECT_EQ(CZuzRefCntBase::GetPendingDestructs(), 0);
}

TEST_F(WorkerRelease, AKeyGoesBackToItsPoolOnTheEngineThread) {
  std::thread::id destroyedOn;
  std::atomic<int> destroyedKeys{0};
  std::atomic<int> deleted{0};
  TZuzSwizzler<CZuzKeyBase> key(new CProbeKey(destroyedOn, destroyedKeys));
  std::thread::id workerID;
  auto* task = new CReleaseTask(
      [held = std::move(key), &workerID]() mutable {
        workerID = std::this_thread::get_id();
        held.Clear();
      },
      deleted);
  task->Execute();
  PumpUntil([&] { return deleted.load() == 1; }, "the worker task's deletion");
  EXPECT_EQ(destroyedKeys.load(), 1);
  EXPECT_EQ(destroyedOn, engine);
  EXPECT_NE(workerID, engine);
  EXPECT_GE(CZuzIDKey::GetPoolKeptCount(), 1);
}

// A key that tells whether another thread could take the lock while it
// was destroyed.
class CLockProbeKey : public CZuzIDKey {
 public:
  CLockProbeKey(std::recursive_mutex& lock, std::atomic<int>& heldWhenDestroyed)
      : CZuzIDKey(8), m_lock(lock), m_held(heldWhenDestroyed) {}
  ~CLockProbeKey() override {
    bool taken = false;
    std::thread([&] {
      taken = m_lock.try_lock();
      if (taken) m_lock.unlock();
    }).join();
    m_held = taken ? 0 : 1;
  }

 private:
  std::recursive_mutex& m_lock;
  std::atomic<int>& m_held;
};

// Workers read the database under a lock of the layer above; the engine's
// thread destroys what they let go under that lock, so that a reading
// worker never meets a half-destroyed object, iterator or key pool.
TEST_F(WorkerRelease, AWorkersLastReleaseRunsUnderTheReaderLock) {
  std::recursive_mutex readers;
  ZuzSetReaderLock(&readers);
  std::atomic<int> held{-1};
  std::atomic<int> deleted{0};
  TZuzSwizzler<CZuzKeyBase> key(new CLockProbeKey(readers, held));
  auto* task = new CReleaseTask([kept = std::move(key)]() mutable { kept.Clear(); }, deleted);
  task->Execute();
  PumpUntil([&] { return deleted.load() == 1; }, "the worker task's deletion");
  ZuzSetReaderLock(nullptr);
  EXPECT_EQ(held.load(), 1);
}

// Several workers copy and drop references to shared objects at once; the
// objects go when the last worker lets go, always on the engine's thread.
TEST_F(WorkerRelease, ManyWorkersShareAndDropReferences) {
  constexpr int kObjects = 40;
  constexpr int kTasks = 4;
  std::vector<TZuzSwizzler<CZuzTestObject>> objects;
  for (int i = 0; i < kObjects; ++i) objects.push_back(CZuzTestObject::Make(i));
  std::atomic<int> deleted{0};
  for (int t = 0; t < kTasks; ++t) {
    auto* task = new CReleaseTask(
        [held = objects]() mutable {
          for (int round = 0; round < 100; ++round) {
            std::vector<TZuzSwizzler<CZuzTestObject>> copies = held;
            copies.clear();
          }
          held.clear();
        },
        deleted);
    task->Execute();
  }
  objects.clear();
  PumpUntil([&] { return deleted.load() == kTasks; }, "every worker task's deletion");
  const std::vector<SZuzDestruction> destroyed = ZuzTakeDestructions();
  ASSERT_EQ(destroyed.size(), size_t(kObjects));
  for (const SZuzDestruction& d : destroyed) EXPECT_EQ(d.thread, engine);
  EXPECT_TRUE(ZuzIsEngineThread());
}

TEST(WorkerReleaseWithoutDispatch, ReleasesWhereTheyHappen) {
  ZuzRegisterTestClasses();
  ZuzTakeDestructions();
  TZuzSwizzler<CZuzTestObject> object = CZuzTestObject::Make(1);
  std::thread::id worker;
  std::thread([&, held = std::move(object)]() mutable {
    worker = std::this_thread::get_id();
    EXPECT_TRUE(ZuzIsEngineThread());
    held.Clear();
  }).join();
  const std::vector<SZuzDestruction> destroyed = ZuzTakeDestructions();
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0].thread, worker);
}

}  // namespace
