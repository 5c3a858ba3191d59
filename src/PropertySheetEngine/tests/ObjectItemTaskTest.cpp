// Item tasks on real worker threads: the item's work runs under the task's
// lock, clearing the item waits for that work, an item gone before its task
// starts aborts the task, and the end of the task (58900) reaches the item
// on the user-interface thread (this test's main thread).
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "ObjectInterface.h"
#include "ObjectViewTestObjects.h"
#include "TaskTestFixture.h"

namespace {

// What happened, in order; "@w" marks what a worker thread did.
class ThreadLog {
 public:
  void Add(const std::string& event) {
    std::lock_guard lock(mMutex);
    mEvents.push_back(std::this_thread::get_id() == mMain ? event : event + "@w");
  }
  bool Has(const std::string& event) { return Index(event) >= 0; }
  int Index(const std::string& event) {
    std::lock_guard lock(mMutex);
    auto it = std::find(mEvents.begin(), mEvents.end(), event);
    return it == mEvents.end() ? -1 : static_cast<int>(it - mEvents.begin());
  }

 private:
  std::mutex mMutex;
  std::vector<std::string> mEvents;
  const std::thread::id mMain = std::this_thread::get_id();
};

// An item whose work logs and may wait at a gate; it clears its task in its
// own destructor, as displays do.
class WorkingItem : public CObjectInterfaceReference {
 public:
  WorkingItem(CObjectInterface* view, ThreadLog& log, std::string name)
      : CObjectInterfaceReference(view), mLog(log), mName(std::move(name)) {}
  ~WorkingItem() override {
    if (auto* task = dynamic_cast<CObjectInterfaceReferenceThread*>(GetWorkerTask())) {
      SetWorkerTask(nullptr);
      task->SetObjectRef(nullptr);
    }
    mLog.Add(mName + ":cleared");
  }
  void Start() {
    auto* task = new CObjectInterfaceReferenceThread(this);
    SetWorkerTask(task);
    task->Execute();
  }
  void RunFromThread() override {
    mLog.Add(mName + ":run");
    if (entered) entered->Open();
    if (gate) gate->Wait();
    ++work;
    mLog.Add(mName + ":ran");
  }
  void RefreshAfterImage() override {
    mLog.Add(mName + ":refresh");
    CObjectInterfaceReference::RefreshAfterImage();
  }
  Gate* entered = nullptr;
  Gate* gate = nullptr;
  int work = 0;  // written by the worker, read after it is done

 private:
  ThreadLog& mLog;
  std::string mName;
};

class RefreshView : public CDirectObjectInterface {
 public:
  void RefreshObjectReference(CObjectInterfaceReference*) override { ++refreshes; }
  int refreshes = 0;
};

class ObjectItemTaskTest : public TaskTestFixture {
 protected:
  ThreadLog log;
  RefreshView view;
};

TEST_F(ObjectItemTaskTest, TaskEndReachesTheItemOnTheInterfaceThread) {
  WorkingItem item(&view, log, "item");
  item.Start();
  EXPECT_TRUE(item.RanWorkerThread());
  PumpUntil([&] { return item.GetWorkerTask() == nullptr; }, "the item's task to end");
  EXPECT_EQ(item.work, 1);
  EXPECT_TRUE(log.Has("item:run@w"));    // on the worker
  EXPECT_TRUE(log.Has("item:refresh"));  // on this thread
  EXPECT_EQ(view.refreshes, 1);
}

TEST_F(ObjectItemTaskTest, ClearingTheItemWaitsForItsWork) {
  Gate entered;
  Gate gate;
  auto* item = new WorkingItem(&view, log, "item");
  item->entered = &entered;
  item->gate = &gate;
  item->Start();
  entered.Wait();
  std::thread opener([&] { gate.Open(); });
  delete item;  // waits for the work under the task's lock
  opener.join();
  EXPECT_LT(log.Index("item:ran@w"), log.Index("item:cleared"));
  PumpUntil([] { return CThreadAction::GetThreadAction()->GetThreadCount() == 0; }, "every task to end");
  EXPECT_FALSE(log.Has("item:refresh"));  // the gone item heard nothing
}

TEST_F(ObjectItemTaskTest, ItemGoneBeforeItsTaskStartsAbortsTheTask) {
  Gate entered;
  Gate gate;
  WorkingItem first(&view, log, "first");
  first.entered = &entered;
  first.gate = &gate;
  first.Start();
  entered.Wait();
  // Single-run: the second task waits for the first.
  auto* second = new WorkingItem(&view, log, "second");
  second->Start();
  EXPECT_EQ(CThreadAction::GetThreadAction()->GetWaitingCount(), 1);
  delete second;
  EXPECT_EQ(CThreadAction::GetThreadAction()->GetWaitingCount(), 0);
  gate.Open();
  PumpUntil([&] { return first.GetWorkerTask() == nullptr; }, "the first item's task to end");
  PumpUntil([] { return CThreadAction::GetThreadAction()->GetThreadCount() == 0; }, "every task to end");
  EXPECT_FALSE(log.Has("second:run@w"));
  EXPECT_EQ(first.work, 1);
}

TEST_F(ObjectItemTaskTest, ManyItemsWorkAndAreCollected) {
  std::vector<std::unique_ptr<WorkingItem>> items;
  for (int i = 0; i < 24; ++i) {
    items.push_back(std::make_unique<WorkingItem>(&view, log, "item" + std::to_string(i)));
    items.back()->Start();
  }
  // Some go while their work is queued or running.
  for (int i = 0; i < 24; i += 3) items[static_cast<size_t>(i)].reset();
  PumpUntil(
      [&] {
        for (const auto& item : items) {
          if (item && item->GetWorkerTask()) return false;
        }
        return true;
      },
      "the kept items' tasks to end");
  for (const auto& item : items) {
    if (item) {
      EXPECT_EQ(item->work, 1);
    }
  }
  EXPECT_EQ(view.refreshes, 16);
}

}  // namespace
