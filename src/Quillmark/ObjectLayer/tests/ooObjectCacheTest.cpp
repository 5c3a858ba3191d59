// The global lock, the object cache and the holders: what a thread is
// handed stays alive for it, a removed object is let go by every
// holder, null inputs answer null at once, engine errors
// leave the lock free, and workers find objects under the lock while the
// engine thread changes the database.
#include "ooTestClasses.h"

#include "BoundedWait.h"
#include "ooEngineThread.h"
#include "ooObjectCache.h"

#include "ScopeLocks.h"
#include "ZuzError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TZuzSwizzler<ooTestPart> MakePart() {
  TZuzSwizzler<CZuzPersistBase> made;
  ZuzCreateObject(made, kTestPartClassId, nullptr);
  return TZuzSwizzler<ooTestPart>(dynamic_cast<ooTestPart*>(made.Get()));
}

bool LockIsFree() {
  bool free = false;
  std::thread([&] {
    std::unique_lock lock(StGlobalLock::sSafe, std::try_to_lock);
    free = lock.owns_lock();
  }).join();
  return free;
}

class Holders : public ooDatabaseTest {};

TEST_F(Holders, AThreadHoldsTheLastObjectItWasHandedAndHoldersComeBackAfterClear) {
  ASSERT_EQ(ooObjectCache::Get(), nullptr);  // Hold works without a cache
  const int32_t alive = ooTestPart::sAlive;
  TZuzSwizzler<ooTestPart> first = MakePart();
  TZuzSwizzler<ooTestPart> second = MakePart();
  ooTestPart* firstPart = first.Get();
  EXPECT_EQ(ooObjectHolder::Hold(first.Get()), first.Get());
  first.Clear();
  EXPECT_EQ(ooTestPart::sAlive, alive + 2);  // the holder keeps it
  EXPECT_EQ(ooObjectHolder::GetHeld(), firstPart);
  EXPECT_EQ(ooObjectHolder::Hold(nullptr), nullptr);
  EXPECT_EQ(ooObjectHolder::GetHeld(), firstPart);
  ooObjectHolder::Hold(second.Get());
  EXPECT_EQ(ooTestPart::sAlive, alive + 1);  // the first one is given back
  EXPECT_EQ(ooObjectHolder::GetHeld(), second.Get());

  const int32_t holders = ooObjectHolder::GetHolderCount();
  EXPECT_GE(holders, 1);
  ooObjectHolder::Clear();
  EXPECT_EQ(ooObjectHolder::GetHolderCount(), 0);
  EXPECT_EQ(ooObjectHolder::GetHeld(), nullptr);
  ooObjectHolder::Hold(second.Get());
  EXPECT_EQ(ooObjectHolder::GetHolderCount(), 1);
}

TEST_F(Holders, TwoThreadsKeepOneObjectAliveUntilBothMoveOn) {
  const int32_t alive = ooTestPart::sAlive;
  TZuzSwizzler<ooTestPart> shared = MakePart();
  TZuzSwizzler<ooTestPart> otherA = MakePart();
  TZuzSwizzler<ooTestPart> otherB = MakePart();
  ooTestPart* object = shared.Get();
  // Two live threads hold the object; each moves on when told.
  std::promise<void> moveOnA, moveOnB;
  std::promise<void> heldA, heldB;
  std::thread a([&] {
    ooObjectHolder::Hold(object);
    heldA.set_value();
    moveOnA.get_future().wait();
    ooObjectHolder::Hold(otherA.Get());
  });
  std::thread b([&] {
    ooObjectHolder::Hold(object);
    heldB.set_value();
    moveOnB.get_future().wait();
    ooObjectHolder::Hold(otherB.Get());
  });
  qm::test::WaitReady(heldA.get_future(), "thread a to hold the object");
  qm::test::WaitReady(heldB.get_future(), "thread b to hold the object");
  shared.Clear();
  EXPECT_EQ(ooTestPart::sAlive, alive + 3);
  moveOnA.set_value();
  a.join();
  EXPECT_EQ(ooTestPart::sAlive, alive + 3);
  moveOnB.set_value();
  b.join();
  EXPECT_EQ(ooTestPart::sAlive, alive + 2);
}

TEST_F(Holders, RemoveLetsEveryThreadGoOfTheObjectAndKeepsTheOthers) {
  const int32_t alive = ooTestPart::sAlive;
  TZuzSwizzler<ooTestPart> dropped = MakePart();
  TZuzSwizzler<ooTestPart> kept = MakePart();
  ooTestPart* object = dropped.Get();
  ooObjectHolder::Hold(object);
  std::thread([&] { ooObjectHolder::Hold(object); }).join();
  std::thread([&] { ooObjectHolder::Hold(kept.Get()); }).join();
  dropped.Clear();
  kept.Clear();
  EXPECT_EQ(ooTestPart::sAlive, alive + 2);
  ooObjectHolder::Remove(nullptr);
  ooObjectHolder::Remove(object);
  EXPECT_EQ(ooTestPart::sAlive, alive + 1) << "both holds of the dropped object are gone";
  EXPECT_EQ(ooObjectHolder::GetHeld(), nullptr);
}

TEST_F(Holders, NullInputsAnswerNullAndEngineErrorsLeaveTheLockFree) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  EXPECT_EQ(ooObj::FindObject(database.Get(), kTestThingClassId, 0, true), nullptr);

  // A null database answers at once while another thread holds the lock.
  std::promise<void> locked, release;
  std::thread holder([&] {
    StGlobalLock lock;
    locked.set_value();
    release.get_future().wait();
  });
  qm::test::WaitReady(locked.get_future(), "the other thread to take the global lock");
  EXPECT_EQ(ooObj::FindObject(nullptr, kTestThingClassId, 1, true), nullptr);
  EXPECT_EQ(ooObj::FindObjectByKey(nullptr, kTestThingClassId, nullptr, true), nullptr);
  EXPECT_FALSE(ooObj::CommitDatabase(nullptr));
  ooObj::InsertIntoDatabase(nullptr, nullptr);
  ooObjectCache::PurgeDatabase(nullptr);
  release.set_value();
  holder.join();

  // A record that cannot be read raises through FindObject; the lock is free.
  TZuzSwizzler<ooTestPart> part = MakePart();
  ooObj::InsertIntoDatabase(database.Get(), part.Get());
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  const int32_t id = part->GetObjectID();
  part.Clear();
  ooObjectCache cache;
  ooObjectCache::PurgeDatabase(database.Get());
  CloseFile(database);
  database = OpenFile();
  ooTestPart::sFailRead = true;
  EXPECT_THROW(ooObj::FindObject(database.Get(), kTestPartClassId, id, true), CZuzException);
  ooTestPart::sFailRead = false;
  EXPECT_TRUE(LockIsFree());
  ooObj* found = ooObj::FindObject(database.Get(), kTestPartClassId, id, true);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(ooObjectHolder::GetHeld(), found);
  EXPECT_EQ(ooObj::FindObjectByKey(database.Get(), kTestPartClassId, nullptr, true), found);
  EXPECT_TRUE(LockIsFree());
  ooObjectHolder::Clear();
  CloseFile(database);
}

TEST_F(Holders, TheComparatorOrdersByObjectIdThenAddressAndTheKeyByIdThenDatabase) {
  TZuzSwizzler<ooTestPart> a = MakePart();
  TZuzSwizzler<ooTestPart> b = MakePart();
  a->SetID(5);
  b->SetID(7);
  ooObjectComparator comparator;
  ooObj* pa = a.Get();
  ooObj* pb = b.Get();
  EXPECT_LT(comparator.Compare(&pa, &pb, 8, 8), 0);
  EXPECT_GT(comparator.Compare(&pb, &pa, 8, 8), 0);
  EXPECT_EQ(comparator.Compare(&pa, &pa, 8, 8), 0);
  const ooObjectKey key{7, nullptr};
  EXPECT_LT(comparator.CompareToKey(&pa, 8, &key), 0);
  EXPECT_EQ(comparator.CompareToKey(&pb, 8, &key), 0);
  a->SetID(0);
  b->SetID(0);
}

// The program's event loop on the engine thread: work posted from any
// thread waits in a queue that the engine thread runs, under the global
// lock, since the engine's pools and caches it touches are shared with the
// workers' lookups.
class CQueueDispatch : public IZuzEngineDispatch {
 public:
  void Post(std::function<void()> work) override {
    std::lock_guard lock(mMutex);
    mQueue.push_back(std::move(work));
  }
  void Pump() {
    for (;;) {
      std::function<void()> work;
      {
        std::lock_guard lock(mMutex);
        if (mQueue.empty()) return;
        work = std::move(mQueue.front());
        mQueue.pop_front();
      }
      StGlobalLock lock;
      work();
    }
  }

 private:
  std::mutex mMutex;
  std::deque<std::function<void()>> mQueue;
};

std::atomic<int32_t> gFaults{0};
void CountFault(const char*) { ++gFaults; }

TEST_F(Holders, WorkersFindAndHoldWhileTheEngineThreadChangesTheDatabase) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  std::vector<int32_t> ids;
  std::vector<TZuzSwizzler<ooTestThing>> things;
  for (int32_t i = 0; i < 40; ++i) {
    things.push_back(ooTestThing::Make(i));
    if (i > 0) things.back()->SetParent(things[size_t(i - 1)].Get());
    ooObj::InsertIntoDatabase(database.Get(), things.back().Get());
    ids.push_back(things.back()->GetObjectID());
  }
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  {
    // The parents go back to their IDs: the workers load them again.
    ooObjectCache cache;
    ooObjectCache::PurgeDatabase(database.Get());
  }

  CQueueDispatch dispatch;
  ZuzSetEngineDispatch(&dispatch);
  const ooEngineThreadFault previous = ooSetEngineThreadFault(CountFault);
  gFaults = 0;
  std::atomic<int32_t> running{4};
  std::atomic<int32_t> found{0};
  std::vector<std::thread> workers;
  for (int32_t w = 0; w < 4; ++w)
    workers.emplace_back([&, w] {
      for (int32_t round = 0; round < 200; ++round) {
        const int32_t id = ids[size_t((round * 7 + w) % int32_t(ids.size()))];
        if (ooObj* object = ooObj::FindObject(database.Get(), kTestThingClassId, id, true)) {
          ++found;
          EXPECT_TRUE(object->IsInstanceOf(kTestThingClassId));
          if (ooObj* parent = object->GetParent()) {
            EXPECT_TRUE(parent->IsInstanceOf(kTestThingClassId));
          }
        }
      }
      --running;
    });
  // The engine thread inserts, changes and removes while the workers run.
  for (int32_t step = 0; running.load() > 0 || step < 40; ++step) {
    const size_t at = size_t(step % 40);
    TZuzSwizzler<ooTestThing> added = ooTestThing::Make(1000 + step);
    ooObj::InsertIntoDatabase(database.Get(), added.Get());
    things[at]->MakeDirty(kTestNumberId);
    if (step % 5 == 0) ooObj::RemoveFromDatabase(database.Get(), added.Get());
    if (step % 10 == 9) ooObj::CommitDatabase(database.Get());
    dispatch.Pump();
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_GT(found.load(), 0);
  EXPECT_EQ(gFaults.load(), 0);

  // A change called off the engine thread trips the check.
  std::thread([&] { things[0]->MakeDirty(kTestNumberId); }).join();
  EXPECT_EQ(gFaults.load(), 1);

  ooObjectHolder::Clear();
  dispatch.Pump();
  ooSetEngineThreadFault(previous);
  ZuzSetEngineDispatch(nullptr);
  things.clear();
  CloseFile(database);
}

}  // namespace
