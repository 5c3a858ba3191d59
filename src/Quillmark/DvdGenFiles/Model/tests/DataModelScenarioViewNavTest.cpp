// The scenario view's navigation lists, names and handles over a project
// made by the data model's builders.
#include "DataModelScenarioView.h"

#include "GenFilesParams.h"
#include "PgcBuilders.h"
#include "dmTrackBuilders.h"

#include "OScenario.h"
#include "OVideoTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The tree the view answers, one line per object, each with its name.
std::vector<std::string> Describe(ScenarioView& view) {
  std::vector<std::string> lines;
  const VideoSpaceHandle manager = view.GetVideoManager();
  lines.push_back("manager " + view.GetName(manager));
  for (VideoSpaceHandle set : view.GetTitleSets()) {
    lines.push_back("set " + view.GetName(set));
    for (TitleHandle title : view.GetTitles(set)) {
      lines.push_back(" title " + view.GetName(title));
      for (PgcHandle pgc : view.GetPgcs(title)) {
        lines.push_back("  pgc " + view.GetName(pgc));
        for (ProgramHandle program : view.GetPrograms(pgc)) {
          std::string cells = "   program";
          for (CellHandle cell : view.GetCells(program)) {
            const SceneHandle scene = view.GetLinkedScene(cell);
            cells +=
                scene ? " " + view.GetName(scene) + "@" + view.GetName(view.GetTrackOfScene(scene)) : " -";
          }
          lines.push_back(cells);
        }
      }
    }
  }
  const PgcHandle firstPlay = view.GetFirstPlayPgc();
  lines.push_back("first play " + (firstPlay ? view.GetName(firstPlay) : std::string("none")));
  return lines;
}

}  // namespace

class ScenarioViewNav : public dmProgramChainTest {
 protected:
  void SetUp() override {
    dmProgramChainTest::SetUp();
    auto keep = [this](auto* object) {
      kept.emplace_back(object);
      return object;
    };
    OVideoTrack* movie = dmNewVideoTrack(database.Get(), u"Movie", keep);
    OVideoTrack* extras = dmNewVideoTrack(database.Get(), u"Extras", keep);
    OScene* opening = keep(dmAddScene(movie, CTimecode(0, 0, 0, 0, kFrameType30), u"Opening"));
    OScene* middle = keep(dmAddScene(movie, CTimecode(0, 0, 10, 0, kFrameType30), u"Middle"));
    OScene* bonus = keep(dmAddScene(extras, CTimecode(0, 0, 0, 0, kFrameType30), u"Bonus"));

    // Title 1: chain A (a cell; a cell, then a cell block of two cells),
    // then a chain block B of two chains.
    OPGC* a = keep(dmAppendPGC(title->GetPGCList(), u"A"));
    OProgram* first = keep(dmAppendProgram(a, u"A-pg1"));
    dmAppendCell(first->GetCellList(), u"c1", opening);
    OProgram* second = keep(dmAppendProgram(a, u"A-pg2"));
    dmAppendCell(second->GetCellList(), u"c2", middle);
    keep(dmAppendCellBlock(second, u"angles", 2));
    OPGCBlock* block = keep(dmAppendPGCBlock(title, u"B"));
    OPGC* b1 = keep(dmAppendPGC(block->GetPGCList(), u"B1"));
    dmAppendCell(keep(dmAppendProgram(b1, u"B1-pg"))->GetCellList(), u"c3", bonus);
    keep(dmAppendPGC(block->GetPGCList(), u"B2"));
    ooObj::CommitDatabase(database.Get());
    chainA = a;
  }

  std::vector<TZuzSwizzler<ooObj>> kept;
  OPGC* chainA = nullptr;
};

namespace {

const std::vector<std::string> kTree = {
    "manager element",
    "set VTS",
    " title Title",
    "  pgc A",
    "   program Opening@Movie",
    "   program Middle@Movie - -",
    "  pgc B1",
    "   program Bonus@Extras",
    "  pgc B2",
    " title Title_1",
};

}  // namespace

TEST_F(ScenarioViewNav, AnswersTheTreeInProjectOrderWithBlocksCountedByTheirMembers) {
  DataModelScenarioView view(database.Get());
  std::vector<std::string> expected = kTree;
  expected.push_back("first play none");
  EXPECT_EQ(Describe(view), expected);
}

TEST_F(ScenarioViewNav, HandlesAreObjectIdsAndForeignOrStaleIdsAnswerNothing) {
  DataModelScenarioView view(database.Get());
  const std::vector<TitleHandle> titles = view.GetTitles(view.GetTitleSets().at(0));
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0].id, static_cast<uint32_t>(title->GetObjectID()));
  const PgcHandle a = view.GetPgcs(titles[0]).at(0);
  EXPECT_EQ(a.id, static_cast<uint32_t>(chainA->GetObjectID()));

  // A handle of another kind's object, or one naming no object.
  const uint32_t missing = 0x7FFFFF00u;
  EXPECT_TRUE(view.GetTitles(VideoSpaceHandle{titles[0].id}).empty());
  EXPECT_TRUE(view.GetPgcs(TitleHandle{a.id}).empty());
  EXPECT_TRUE(view.GetPrograms(PgcHandle{titles[0].id}).empty());
  EXPECT_TRUE(view.GetCells(ProgramHandle{a.id}).empty());
  EXPECT_FALSE(view.GetLinkedScene(CellHandle{a.id}));
  EXPECT_FALSE(view.GetTrackOfScene(SceneHandle{a.id}));
  EXPECT_TRUE(view.GetPgcs(TitleHandle{missing}).empty());
  EXPECT_EQ(view.GetName(PgcHandle{missing}), "");
  EXPECT_EQ(view.GetName(TrackHandle{}), "");
}

TEST_F(ScenarioViewNav, FirstPlayChainIsAnsweredOnceTheScenarioHasOne) {
  OScenario* scenario = OScenario::GetScenario(database.Get(), false);
  TZuzSwizzler<ooObj> firstPlay = scenario->CreateFirstPGC();
  ASSERT_TRUE(firstPlay);
  DataModelScenarioView view(database.Get());
  EXPECT_EQ(view.GetFirstPlayPgc().id, static_cast<uint32_t>(firstPlay->GetObjectID()));
  EXPECT_EQ(view.GetName(view.GetFirstPlayPgc()), "First PGC");
}

TEST_F(ScenarioViewNav, AWorkerReadsTheSameTreeAndMakesNothing) {
  const int32_t objects = dmCountOfClass(database.Get(), kooObjClassId);
  GenFilesParams params;
  params.m_pProjectDatabase = database.Get();
  std::shared_ptr<ScenarioView> view = DataModelScenarioView::Make(params);
  ASSERT_TRUE(view);
  std::vector<std::string> read;
  std::thread worker([&] { read = Describe(*view); });
  worker.join();
  std::vector<std::string> expected = kTree;
  expected.push_back("first play none");
  EXPECT_EQ(read, expected);
  EXPECT_EQ(dmCountOfClass(database.Get(), kooObjClassId), objects);
}
