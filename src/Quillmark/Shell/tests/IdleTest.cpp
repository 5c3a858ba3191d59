// Idle work: while a task is registered only the idle processes run; else
// each open database's trash loses at most four objects a call (under the
// trash cursor when an ordered list is among them), and a database is
// committed after every 64 calls that deleted something.
#include "ShellTestFixture.h"

#include "IdleProcess.h"
#include "OPoint.h"
#include "OTrashCan.h"
#include "QuillmarkThread.h"
#include "ThreadAction.h"
#include "ooList.h"

namespace {

class ShellIdleProcess : public CIdleProcess {
 public:
  // The counter belongs to the test and is held by reference, so it must outlive the process; the
  // tests read it after the process has run.
  explicit ShellIdleProcess(int& runs) : mRuns(runs) {}
  void ExecuteSelf() override { ++mRuns; }

 private:
  int& mRuns;
};

class ShellIdleTask : public CQuillmarkThread {
 public:
  ShellIdleTask() : CQuillmarkThread(false) {}
};

class ShellIdle : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    app = std::make_unique<CQuillmarkProApp>();
    ASSERT_TRUE(app->InitInstance());
    doc = app->OpenDocumentFile(MString(folder.WidePath("Project.scn").c_str()));
    ASSERT_NE(doc, nullptr);
    database = doc->GetDatabase();
    trash = OTrashCan::GetTrashCan(database);
    ASSERT_NE(trash, nullptr);
  }
  void TearDown() override {
    // Dropped before the documents close, because it points into the open database. Documents
    // close before the application exits, and the base fixture goes last, the reverse of SetUp.
    trash = nullptr;
    app->CloseAllDocuments();
    app->ExitInstance();
    app.reset();
    ShellTest::TearDown();
  }
  // Puts stored objects of the class into the trash.
  void Trash(int32_t classId, int count) {
    // Each object is stored in the database before it moves to the trash, one after another, so
    // successive Trash calls also set the order in which the classes arrive.
    for (int i = 0; i < count; ++i) {
      ooObj* object = ooObj::CreateHeld(classId);
      ooObj::InsertIntoDatabase(database, object);
      object->MoveToTrash();
    }
  }
  // Looks the trash can up again on each call instead of using the pointer kept by SetUp.
  int32_t TrashCount() { return OTrashCan::GetTrashCan(database)->GetCount(); }

  std::unique_ptr<CQuillmarkProApp> app;
  CQuillmarkProDoc* doc = nullptr;
  CZuzDatabaseBase* database = nullptr;
  OTrashCan* trash = nullptr;
};

TEST_F(ShellIdle, RegisteredTaskStopsPurgingButNotIdleProcesses) {
  Trash(kOPointClassId, 3);
  int runs = 0;
  ShellIdleTask task;
  // The task lives on the stack, so it has to be unregistered before the test ends.
  CThreadAction::GetThreadAction()->AddThread(&task);
  new ShellIdleProcess(runs);
  EXPECT_FALSE(app->OnIdle(1)) << "the framework's step alone answers";
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(TrashCount(), 3);
  CThreadAction::GetThreadAction()->RemoveThread(&task);
  // A new process is needed for the second call: the total then reaches 2, not 3, which shows that
  // the first one ran only once.
  new ShellIdleProcess(runs);
  EXPECT_FALSE(app->OnIdle(1)) << "three objects go in one call";
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(TrashCount(), 0);
  EXPECT_EQ(app->GetPurgeCounter(), 1u);
}

TEST_F(ShellIdle, OrderedListAmongTheOldestShowsTheTrashCursor) {
  Trash(kOPointClassId, 1);
  // Second of three objects, so it falls within the four that one call may take.
  Trash(kooOrderedListClassId, 1);
  Trash(kOPointClassId, 1);
  EXPECT_FALSE(app->OnIdle(1));
  EXPECT_EQ(windows.Cursors("SetTrashCursor"),
            (std::vector<std::string>{"SetTrashCursor 1", "SetTrashCursor 0"}));
  EXPECT_EQ(TrashCount(), 0);
  // Without an ordered list, no cursor.
  windows.calls.clear();
  Trash(kOPointClassId, 2);
  app->OnIdle(1);
  EXPECT_EQ(windows.Cursors("SetTrashCursor"), std::vector<std::string>{});
}

TEST_F(ShellIdle, CommitsOnceEverySixtyFourPurgingCalls) {
  // 258 objects: 64 calls take 256 and leave 2, so even the 64th call still reports more to do.
  Trash(kOPointClassId, 64 * 4 + 2);
  // Commits the setup first, so that the pending work checked after call 63 comes from purging
  // alone.
  ooObj::CommitDatabase(database);
  for (uint32_t call = 1; call < 64; ++call) {
    EXPECT_TRUE(app->OnIdle(1)) << "more waits in the trash, call " << call;
    ASSERT_EQ(app->GetPurgeCounter(), call);
  }
  EXPECT_TRUE(database->HasPendingWork()) << "63 purging calls commit nothing";
  EXPECT_TRUE(app->OnIdle(1));
  EXPECT_EQ(app->GetPurgeCounter(), 0u);
  EXPECT_FALSE(database->HasPendingWork()) << "the 64th commits";
  EXPECT_EQ(TrashCount(), 2);
  EXPECT_FALSE(app->OnIdle(1)) << "the last two go; nothing is pending";
  EXPECT_EQ(app->GetPurgeCounter(), 1u);
  // The counter stays at 1 because a call that deletes nothing is not counted.
  EXPECT_FALSE(app->OnIdle(1)) << "an empty trash deletes nothing";
  EXPECT_EQ(app->GetPurgeCounter(), 1u);
}

}  // namespace
