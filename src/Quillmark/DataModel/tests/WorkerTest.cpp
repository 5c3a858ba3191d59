// A creating getter called from a worker thread: the part is made on the
// engine thread (posted through the engine dispatch and waited for), and
// a part that is already there is loaded on the worker without a post.
#include "dmEngineQueue.h"
#include "dmTestProject.h"

#include "ODefaultInfoDE.h"

#include "ooMemberKinds.h"

#include "ZuzMember.h"
#include "ZuzRecordMember.h"
#include "ZuzRefCount.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

namespace {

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

  dmEngineQueue engine;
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

}  // namespace
