// The scenario view's navigation lists, names and handles over a project
// made by the data model's builders.
#include "DataModelScenarioView.h"

#include "GenFilesParams.h"
#include "DataModelScenarioViewNavProject.h"
#include "support/RecordingScenarioView.h"

#include "OScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The tree the view answers, one line per object, each with its name.
std::vector<std::string> Describe(ScenarioView& view) {
  // The walk goes through ScenarioView's own queries alone, so the same function can read a direct
  // view, a view used on a worker and the recording wrapper. Indentation shows depth, and the
  // lines keep the order in which the view answers.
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
          // One program gives one line, with an entry for each cell the view lists. A cell without
          // a linked scene still adds " -", so unlinked cells count: a linked cell followed by a
          // block of two gives "Middle@Movie - -".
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
  // An empty handle tests false and is written as "none", so a project without a first play chain
  // still yields this last line.
  const PgcHandle firstPlay = view.GetFirstPlayPgc();
  lines.push_back("first play " + (firstPlay ? view.GetName(firstPlay) : std::string("none")));
  return lines;
}

}  // namespace

namespace {

// Block B has no line of its own: its chains B1 to B3 stand in its place after A. B2 and B3 hold
// no programs, so nothing follows them. The menu chains are absent because Describe walks titles
// only. The first play line is left out, and each test that uses the tree appends it.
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
    "  pgc B3",
    " title Title_1",
    "  pgc C",
    "   program Bonus@Extras",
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
  const PgcHandle first = view.GetPgcs(titles[0]).at(0);
  EXPECT_EQ(first.id, static_cast<uint32_t>(a->GetObjectID()));

  // A handle of another kind's object, or one naming no object.
  const uint32_t missing = 0x7FFFFF00u;
  // The first six queries pass the id of an object that exists but is of the wrong kind, so
  // finding an object by id is not enough for an answer.
  EXPECT_TRUE(view.GetTitles(VideoSpaceHandle{titles[0].id}).empty());
  EXPECT_TRUE(view.GetPgcs(TitleHandle{first.id}).empty());
  EXPECT_TRUE(view.GetPrograms(PgcHandle{titles[0].id}).empty());
  EXPECT_TRUE(view.GetCells(ProgramHandle{first.id}).empty());
  EXPECT_FALSE(view.GetLinkedScene(CellHandle{first.id}));
  EXPECT_FALSE(view.GetTrackOfScene(SceneHandle{first.id}));
  EXPECT_TRUE(view.GetPgcs(TitleHandle{missing}).empty());
  EXPECT_EQ(view.GetName(PgcHandle{missing}), "");
  EXPECT_EQ(view.GetName(TrackHandle{}), "");
}

TEST_F(ScenarioViewNav, FirstPlayChainIsAnsweredOnceTheScenarioHasOne) {
  OScenario* scenario = OScenario::GetScenario(database.Get(), false);
  // The fixture makes no first play chain, so it is created here before the view is asked.
  TZuzSwizzler<ooObj> firstPlay = scenario->CreateFirstPGC();
  ASSERT_TRUE(firstPlay);
  DataModelScenarioView view(database.Get());
  EXPECT_EQ(view.GetFirstPlayPgc().id, static_cast<uint32_t>(firstPlay->GetObjectID()));
  EXPECT_EQ(view.GetName(view.GetFirstPlayPgc()), "First PGC");
}

TEST_F(ScenarioViewNav, AWorkerReadsTheSameTreeAndMakesNothing) {
  // Counted before the view is made, so an object added by Make or by the reading would change the
  // total.
  const int32_t objects = dmCountOfClass(database.Get(), kooObjClassId);
  GenFilesParams params;
  params.m_pProjectDatabase = database.Get();
  std::shared_ptr<ScenarioView> view = DataModelScenarioView::Make(params);
  ASSERT_TRUE(view);
  std::vector<std::string> read;
  std::thread worker([&] { read = Describe(*view); });
  // The join comes before the result is read, so the vector needs no lock. This thread serves no
  // work while it waits, so the reads have to finish without it.
  worker.join();
  std::vector<std::string> expected = kTree;
  expected.push_back("first play none");
  EXPECT_EQ(read, expected);
  EXPECT_EQ(dmCountOfClass(database.Get(), kooObjClassId), objects);
}

// The recording wrapper answers as the view it wraps and logs each call
// with its answer, handles by name.
TEST_F(ScenarioViewNav, RecordingLogsEachQueryWithHandlesByName) {
  auto recorder = std::make_shared<recording::RecordingScenarioView>(
      std::make_shared<DataModelScenarioView>(database.Get()));
  std::vector<std::string> expected = kTree;
  expected.push_back("first play none");
  EXPECT_EQ(Describe(*recorder), expected);
  // Cells are logged by their linked scene's name, not their own: c2 appears as "cell Middle", and
  // an unlinked cell as "cell -". Only the presence of these lines is checked, not their order.
  const std::vector<std::string> wanted = {
      "GetPgcs(title Title) = [PGC A, PGC B1, PGC B2, PGC B3]",
      "GetCells(program A-pg2) = [cell Middle, cell -, cell -]",
      "GetLinkedScene(cell Opening) = scene Opening",
      "GetTrackOfScene(scene Bonus) = track Extras",
      "GetFirstPlayPgc() = PGC none",
  };
  for (const std::string& line : wanted)
    EXPECT_NE(std::find(recorder->log.begin(), recorder->log.end(), line), recorder->log.end()) << line;
  // Emptied so that the next two calls can be compared with the whole log.
  recorder->log.clear();
  // Numbers start at 1 and count block members singly: A is 1, B1 is 2 and B2 is 3.
  recorder->GetPgcNumber(PgcHandle{static_cast<uint32_t>(b2->GetObjectID())});
  recorder->GetDiscKeyName();
  EXPECT_EQ(recorder->log,
            (std::vector<std::string>{"GetPgcNumber(PGC B2) = 3", "GetDiscKeyName() = \"(none)\""}));
}
