// The program chains' creating getters called from a worker thread: a
// missing part is made on the engine thread (posted through the engine
// dispatch and waited for); a part that is there is loaded on the worker
// without a post.
#include "PgcBuilders.h"
#include "dmEngineThreadTest.h"

#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"

#include "ooList.h"

#include <gtest/gtest.h>

namespace {

class ProgramChainWorkers : public dmEngineThreadTest {};

TEST_F(ProgramChainWorkers, ACreatingGetterOnAWorkerMakesThePartOnTheEngineThread) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuiltProject built = dmBuildProject(*database, 1, 1);
  OPGC* chain = dmBuildPGC(dynamic_cast<ODomain*>(built.titles[0].Get()), u"Main", {{1}});
  dmForgetOwnedPart(chain, kOPGCCellCommandId);
  const int postedFirst = engine.posted.load();
  ooObj* commands = FromWorker([&] { return chain->GetCellCommandList(); });
  ASSERT_NE(commands, nullptr);
  EXPECT_GT(engine.posted.load(), postedFirst);
  EXPECT_EQ(commands->GetParent(), chain);
  EXPECT_EQ(commands->GetDatabase(), database.Get());
  EXPECT_EQ(static_cast<ooList*>(commands)->GetObjectClassId(), kOCommandClassId);

  // The Menu List a worker asks to be made is made on the engine thread.
  auto* cell = dynamic_cast<OCellAbstract*>(chain->GetProgramByNumber(1)->GetCellAbstract());
  ASSERT_NE(cell, nullptr);
  const int postedBefore = engine.posted.load();
  ooObj* menus = FromWorker([&] { return cell->GetOrCreateMenuList(); });
  ASSERT_NE(menus, nullptr);
  EXPECT_GT(engine.posted.load(), postedBefore);
  EXPECT_EQ(cell->GetMenuList(), menus);
  EXPECT_EQ(menus->GetParent(), cell);

  // Parts that are there are loaded on the worker, nothing posted.
  const int postedNow = engine.posted.load();
  EXPECT_EQ(FromWorker([&] { return chain->GetCellCommandList(); }), commands);
  EXPECT_EQ(FromWorker([&] { return cell->GetOrCreateMenuList(); }), menus);
  EXPECT_EQ(engine.posted.load(), postedNow);
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
