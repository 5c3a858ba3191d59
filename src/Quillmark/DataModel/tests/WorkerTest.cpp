// A creating getter called from a worker thread: the part is made on the
// engine thread (posted through the engine dispatch and waited for), and
// a part that is already there is loaded on the worker without a post.
#include "dmEngineThreadTest.h"
#include "dmTestProject.h"

#include "ODefaultInfoDE.h"

#include <gtest/gtest.h>

namespace {

class Workers : public dmEngineThreadTest {};

TEST_F(Workers, ACreatingGetterOnAWorkerMakesThePartOnTheEngineThread) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  // A stored owner whose owned field holds no ID (as a file written
  // before the part existed reads): a worker's getter makes the part
  // through the engine thread.
  ODefaultInfoDE* editor = ODefaultInfoDE::GetDefaultInfoDE(database.Get());
  ASSERT_NE(editor, nullptr);
  dmForgetOwnedPart(editor, 0x20C0520A);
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
