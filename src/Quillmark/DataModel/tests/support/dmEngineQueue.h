// The engine dispatch of the data model's thread tests: work posted from
// any thread waits in a queue that the test's own (engine) thread pumps,
// so a worker's last releases and its requests to make parts run where
// they belong.
#pragma once

#include "BoundedWait.h"
#include "ZuzRefCount.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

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
    while (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      std::unique_lock<std::mutex> lock(mSection);
      qm::test::WaitFor(
          mChanged, lock,
          [&] {
            return !mQueue.empty() || future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
          },
          "work posted to the engine thread or the worker's answer");
      RunQueued(lock);
    }
  }
  // Runs what is queued now.
  void Pump() {
    std::unique_lock<std::mutex> lock(mSection);
    RunQueued(lock);
  }
  // Runs the work on a worker thread while this thread serves the queue;
  // returns once the worker has ended and what it posted has run.
  void RunOnWorker(const std::function<void()>& work) {
    std::promise<void> done;
    std::future<void> ready = done.get_future();
    std::thread worker([&] {
      work();
      done.set_value();
      Wake();
    });
    PumpUntilReady(ready);
    worker.join();
    Pump();
  }
  void Wake() { mChanged.notify_all(); }
  std::atomic<int> posted{0};

 private:
  void RunQueued(std::unique_lock<std::mutex>& lock) {
    while (!mQueue.empty()) {
      std::function<void()> work = std::move(mQueue.front());
      mQueue.pop_front();
      lock.unlock();
      work();
      lock.lock();
    }
  }

  std::mutex mSection;
  std::condition_variable mChanged;
  std::deque<std::function<void()>> mQueue;
};
