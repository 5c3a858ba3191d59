// The video manager's dual-scene link reaches the cells: the cell playing
// the linked scene in the linked title set's title domain is never
// seamless; a cell of another scene of the same track keeps its join.
#include "PgcBuilders.h"
#include "dmSceneJoinTest.h"

#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScene.h"
#include "OVideoMgr.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class DualSceneCells : public dmSceneJoinTest {
 protected:
  void SetUp() override {
    dmSceneJoinTest::SetUp();
    BuildJoinLayout();
  }
};

TEST_F(DualSceneCells, TheLinkedScenesCellIsNeverSeamless) {
  OPGC* chain = Chain(title, {Scene(u"V2", 1), Scene(u"V2", 2)});
  OProgram* program = dmAt<OProgram>(chain->GetProgramList(), 0);
  OCell* first = CellAt(program, 0);
  OCell* second = CellAt(program, 1);
  ASSERT_TRUE(second->IsSeamless());
  const int32_t joined = second->GetConnectionClass();
  OVideoMgr* manager = OVideoMgr::GetVideoManagerOf(database.Get());

  manager->SetDualScene(kDomainTitle, titleSet, Scene(u"V2", 2));
  EXPECT_TRUE(second->IsDualSceneCell());
  EXPECT_FALSE(second->IsSeamless());
  EXPECT_FALSE(first->IsDualSceneCell());

  manager->SetDualScene(kDomainTitle, titleSet, Scene(u"V2", 1));
  EXPECT_TRUE(first->IsDualSceneCell());
  EXPECT_FALSE(second->IsDualSceneCell());
  EXPECT_EQ(second->GetConnectionClass(), joined);
  EXPECT_TRUE(second->IsSeamless());

  // Another domain kind is another link.
  manager->SetDualScene(kDomainVTSMenu, titleSet, Scene(u"V2", 2));
  EXPECT_FALSE(second->IsDualSceneCell());
  EXPECT_TRUE(second->IsSeamless());
}

}  // namespace
