// Test support for getters called from worker threads: an engine dispatch
// whose posted work waits in a queue that the test's (engine) thread
// pumps, a fixture that calls a getter on a worker while it serves that
// queue, and a way to make a stored owner lack one of its owned parts.
#pragma once

#include "dmTestProject.h"

#include "ooMemberKinds.h"

#include "BoundedWait.h"
#include "ScopeLocks.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"
#include "ZuzRefCount.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

class dmEngineQueue : public IZuzEngineDispatch {
 public:
  void Post(std::function<void()> work) override {
    {
      std::lock_guard<std::mutex> lock(mSection);
      mQueue.push_back(std::move(work));
      ++posted;
    }
    mChanged.notify_all();
  }
  // Runs posted work until the future is ready.
  template <typename Future>
  void PumpUntilReady(Future& future) {
    const auto ready = [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    while (!ready()) {
      std::unique_lock<std::mutex> lock(mSection);
      qm::test::WaitFor(
          mChanged, lock, [&] { return !mQueue.empty() || ready(); },
          "work posted to the engine thread or the worker's answer");
      RunQueued(lock);
    }
  }
  // Runs the work posted so far (and what it posts in turn).
  void RunPosted() {
    std::unique_lock<std::mutex> lock(mSection);
    RunQueued(lock);
  }
  void Wake() { mChanged.notify_all(); }
  std::atomic<int> posted{0};

 private:
  void RunQueued(std::unique_lock<std::mutex>& lock) {
    while (!mQueue.empty()) {
      std::function<void()> work = std::move(mQueue.front());
      mQueue.pop_front();
      lock.unlock();
      {
        // Workers read under the global lock: the engine thread's posted
        // work (changes, last releases) runs under it too.
        StGlobalLock global;
        work();
      }
      lock.lock();
    }
  }

  std::mutex mSection;
  std::condition_variable mChanged;
  std::deque<std::function<void()>> mQueue;
};

// A project fixture whose engine thread is the test's thread.
class dmEngineThreadTest : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    ZuzSetEngineDispatch(&engine);
  }
  void TearDown() override {
    ZuzSetEngineDispatch(nullptr);
    dmProjectTest::TearDown();
  }
  // Calls the getter on a worker while this thread serves the engine queue.
  ooObj* FromWorker(const std::function<ooObj*()>& getter) {
    std::promise<ooObj*> answer;
    std::future<ooObj*> ready = answer.get_future();
    std::thread worker([&] {
      answer.set_value(getter());
      engine.Wake();
    });
    engine.PumpUntilReady(ready);
    worker.join();
    return ready.get();
  }

  dmEngineQueue engine;
};

// Lets the owner's part of that member go (to the trash) and empties the
// field, as a file written before the part existed reads.
inline void dmForgetOwnedPart(ooObj* owner, uint32_t memberId) {
  for (const CZuzMember* member = owner->GetMetaClass()->GetMembers(); member; member = member->GetNext()) {
    if (member->GetTag() != memberId) continue;
    auto& field = *static_cast<CZuzIDSwizzlerBase*>(member->GetAddress(static_cast<CZuzPersistBase*>(owner)));
    ooHandleMember::Assign(field, nullptr, dynamic_cast<ooObj*>(field.GetTarget()), owner,
                           owner->GetDatabase());
    field.Empty();
  }
}
