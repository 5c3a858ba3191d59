// A creating getter called from a worker thread: the part is made on the
// engine thread (posted through the engine dispatch and waited for), and
// a part that is already there is loaded on the worker without a post.
#include "dmTestProject.h"

#include "ODefaultInfoDE.h"
#include "ODefaultInfoTE.h"
#include "ODiscInfo.h"
#include "OEncryptionInfo.h"
#include "OJacketInfo.h"
#include "OLayoutInfo.h"
#include "OTextDataInfo.h"

#include "ooIterator.h"
#include "ooMemberKinds.h"

#include "BoundedWait.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"
#include "ZuzRefCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The engine dispatch of these tests: work posted from any thread waits in
// a queue that the test's (engine) thread pumps.
class WorkerEngineQueue : public IZuzEngineDispatch {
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
      while (!mQueue.empty()) {
        std::function<void()> work = std::move(mQueue.front());
        mQueue.pop_front();
        lock.unlock();
        work();
        lock.lock();
      }
    }
  }
  void Wake() { mChanged.notify_all(); }
  std::atomic<int> posted{0};

 private:
  std::mutex mSection;
  std::condition_variable mChanged;
  std::deque<std::function<void()>> mQueue;
};

// Lets the owner's part of that member go (to the trash) and empties the
// field.
void ForgetPart(ooObj* owner, uint32_t memberId) {
  for (const CZuzMember* member = owner->GetMetaClass()->GetMembers(); member; member = member->GetNext()) {
    if (member->GetTag() != memberId) continue;
    auto& field = *static_cast<CZuzIDSwizzlerBase*>(member->GetAddress(static_cast<CZuzPersistBase*>(owner)));
    ooHandleMember::Assign(field, nullptr, dynamic_cast<ooObj*>(field.GetTarget()), owner,
                           owner->GetDatabase());
    field.Empty();
  }
}

class Workers : public dmProjectTest {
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

  WorkerEngineQueue engine;
};

TEST_F(Workers, ACreatingGetterOnAWorkerMakesThePartOnTheEngineThread) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  // A stored owner whose owned field holds no ID (as a file written
  // before the part existed reads): a worker's getter makes the part
  // through the engine thread.
  ODefaultInfoDE* editor = ODefaultInfoDE::GetDefaultInfoDE(database.Get());
  ASSERT_NE(editor, nullptr);
  ForgetPart(editor, 0x20C0520A);
  const int postedFirst = engine.posted.load();
  ooObj* still = FromWorker([&] { return editor->GetDefaultStill(); });
  ASSERT_NE(still, nullptr);
  EXPECT_GT(engine.posted.load(), postedFirst);
  EXPECT_EQ(still->GetParent(), editor);
  EXPECT_EQ(still->GetDatabase(), database.Get());
  EXPECT_EQ(editor->GetDefaultStill(), still);

  // An optional part asked for on a worker is made and named there too.
  ODVD* root = ODVD::GetDVD(database.Get());
  const int postedBefore = engine.posted.load();
  ooObj* version = FromWorker([&] { return root->GetModifierVersion(); });
  ASSERT_NE(version, nullptr);
  EXPECT_GT(engine.posted.load(), postedBefore);
  EXPECT_EQ(root->LoadPart(kODVDModifierVersionId), version);

  // A part that is there is loaded on the worker, nothing posted.
  const int postedNow = engine.posted.load();
  EXPECT_EQ(FromWorker([&] { return root->GetModifierVersion(); }), version);
  EXPECT_EQ(engine.posted.load(), postedNow);
  EXPECT_EQ(CloseFile(database), 0);
}

// The objects of the database, of every class.
int32_t CountStoredObjects(CZuzDatabaseBase* database) {
  std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database, kooObjClassId, nullptr, true));
  int32_t count = 0;
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object; object = ooIterator::SafeNext(walk.get()))
    ++count;
  return count;
}

// A project prepared on the engine thread holds every part a worker asks
// for: the workers' getters find them and make nothing.
TEST_F(Workers, APreparedProjectHoldsWhatWorkersAskFor) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  ASSERT_NE(ODVD::PrepareProject(database.Get(), true), nullptr);
  CZuzDatabaseBase* db = database.Get();
  const int32_t stored = CountStoredObjects(db);
  const std::function<ooObj*()> getters[] = {
      [db] { return ODVD::GetDVD(db)->GetCreatorVersion(); },
      [db] { return ODVD::GetDVD(db)->GetData(); },
      [db] { return ODVD::GetDVD(db)->GetTracks(); },
      [db] { return OScenario::GetScenario(db, true); },
      [db] { return ODVD::GetDVD(db)->GetDefaultPalette(); },
      [db] { return ODiscInfo::GetDiscInfo(db); },
      [db] { return OEncryptionInfo::GetEncryptionInfo(db); },
      [db] { return OJacketInfo::GetJacketInfo(db); },
      [db] { return OLayoutInfo::GetLayoutInfo(db); },
      [db] { return OTextDataInfo::GetTextDataInfo(db); },
      [db] { return ODefaultInfoDE::GetDefaultInfoDE(db); },
      [db] { return ODefaultInfoTE::GetDefaultInfoTE(db); },
      [db] { return ODefaultInfoDE::GetDefaultInfoDE(db)->GetDefaultStill(); },
      [db] { return ODefaultInfoDE::GetDefaultInfoDE(db)->GetDefaultSubPic(); },
      [db] { return ODefaultInfoDE::GetDefaultInfoDE(db)->GetDefaultSubtitleText(); },
      [db] { return ODefaultInfoTE::GetDefaultInfoTE(db)->GetButtonColor(2); },
      [db] { return ODefaultInfoTE::GetDefaultInfoTE(db)->GetLanguageSettings(2); },
      [db] { return OScenario::GetScenario(db, true)->GetVideoMgr(); },
      [db] { return OScenario::GetScenario(db, true)->GetParentalList(); },
  };
  for (size_t i = 0; i < std::size(getters); ++i) {
    ooObj* fromWorker = FromWorker(getters[i]);
    ASSERT_NE(fromWorker, nullptr) << i;
    EXPECT_EQ(fromWorker->GetDatabase(), db) << i;
  }
  EXPECT_EQ(CountStoredObjects(db), stored);
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
