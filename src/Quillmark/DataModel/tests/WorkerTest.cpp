// A creating getter called from a worker thread: the part is made on the
// engine thread (posted through the engine dispatch and waited for), and
// a part that is already there is loaded on the worker without a post.
#include "dmTestProject.h"

#include "ODefaultInfoDE.h"
#include "OTrack.h"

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

// A stored track whose Scenes field holds no ID (a file from before the
// list): a worker's first read makes the list on the engine thread with
// its element class and key, silently, once; it is found after reopening.
TEST_F(Workers, AStoredTrackGetsAMissingListOnceAndSilently) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  TZuzSwizzler<OTrack> track(OTrack::Create());
  ooObj::InsertIntoDatabase(database.Get(), track.Get());
  ForgetPart(track.Get(), kOTrackScenesId);
  track->MarkRecordChanged();
  const int32_t trackId = track->GetObjectID();
  track.Clear();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  TZuzSwizzler<ooObj> keep(ooObj::FindObject(database.Get(), kOTrackClassId, trackId, false));
  auto* read = dynamic_cast<OTrack*>(keep.Get());
  ASSERT_NE(read, nullptr);
  dmNotificationRecorder heard(read);
  const int postedFirst = engine.posted.load();
  auto* scenes = dynamic_cast<ooOrderedList*>(FromWorker([&] { return read->GetSceneList(); }));
  ASSERT_NE(scenes, nullptr);
  EXPECT_GT(engine.posted.load(), postedFirst);
  EXPECT_TRUE(heard.notifications.empty());
  EXPECT_EQ(scenes->GetParent(), read);
  EXPECT_EQ(scenes->GetObjectClassId(), 170);
  EXPECT_EQ(scenes->GetListClassId(), kListDoubleKey);
  const int postedNow = engine.posted.load();
  EXPECT_EQ(FromWorker([&] { return read->GetSceneList(); }), scenes);
  EXPECT_EQ(engine.posted.load(), postedNow);
  const int32_t listId = scenes->GetObjectID();
  keep.Clear();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  TZuzSwizzler<ooObj> again(ooObj::FindObject(database.Get(), kOTrackClassId, trackId, false));
  auto* reopened = dynamic_cast<OTrack*>(again.Get());
  ASSERT_NE(reopened, nullptr);
  ASSERT_NE(reopened->GetSceneList(), nullptr);
  EXPECT_EQ(reopened->GetSceneList()->GetObjectID(), listId);
  EXPECT_EQ(reopened->GetSceneList()->GetObjectClassId(), 170);
  again.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
