// How a cell joins the unit before it: connection classes with the
// Seamless Flag rows and values they allow and the seamless answer, the
// units and block modes of angle blocks, cells leaving with a trashed
// scene, and tracks made again after a seamless change.
#include "PgcBuilders.h"
#include "dmRowRecorder.h"
#include "dmSceneJoinTest.h"
#include "dmTestProject.h"
#include "dmTrackBuilders.h"

#include "OCell.h"
#include "OCommand.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OTrack.h"
#include "OVideoScene.h"
#include "OVideoTrack.h"
#include "dmSceneJoins.h"

#include "ooList.h"

#include "MString.h"
#include "MessageAction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fixture for the cell join tests. After() builds a new program chain on every call, so cells from
// separate calls are never neighbours; a test that needs both sides of a join takes them from one
// chain.
class CellJoins : public dmSceneJoinTest {
 protected:
  void SetUp() override {
    dmSceneJoinTest::SetUp();
    BuildJoinLayout();
  }
  // A title program chain with a cell of `previous` (when given), then a
  // cell of `scene`, or an angle block for it when it is multi-angle;
  // answers the cell of `scene`.
  OCell* After(OSceneAbstract* previous, OScene* scene) {
    OPGC* chain = previous ? Chain(title, {previous}) : Chain(title, {});
    OProgram* program = dmAt<OProgram>(chain->GetProgramList(), 0);
    // A multi-angle scene cannot stand as a plain cell here: it is put in a block, and cell 0 of
    // that block is the one playing the scene itself, with its angle scenes in the cells after it.
    if (scene->HasAngleScenes()) return CellAt(Block(program, scene), 0);
    return Cell(program->GetCellList(), scene);
  }
};

// Collects the texts AddEnum offers for the Seamless Flag, in order. An empty result means the
// cell offers no choice, which the table below expects for a first cell and for an illegal join.
std::vector<std::string> SeamlessRows(OCell* cell) {
  dmRowRecorder rows;
  rows.SetTag(kOCellSeamlessFlagId);
  cell->AddEnum(&rows);
  return rows.texts;
}

TEST_F(CellJoins, TheConnectionClassDecidesRowsValuesAndTheSeamlessAnswer) {
  // The text in brackets tells what flag 0 comes to under the join. Where both answers are free,
  // the default still differs: seamless within one track, not seamless across tracks.
  const std::vector<std::string> must = {"Default(Seamlessly)", "Seamlessly"};
  const std::vector<std::string> cannot = {"Default(Not Seamlessly)", "Not Seamlessly"};
  const std::vector<std::string> oneTrack = {"Default(Seamlessly)", "Seamlessly", "Not Seamlessly"};
  const std::vector<std::string> twoTracks = {"Default(Not Seamlessly)", "Seamlessly", "Not Seamlessly"};
  const struct {
    const char* what;
    OSceneAbstract* previous;
    OScene* scene;
    int32_t connection;
    std::vector<std::string> rows;
    // What ValidateSeamlessFlag gives back for 1 and 2: the value itself when the join allows it,
    // otherwise 0. A join that cannot be seamless turns 1 into 0 and keeps 2; one that must be
    // seamless turns both into 0.
    int32_t validOne, validTwo;
    bool seamless[3];  // with flag 0, 1 and 2
  } cases[] = {
      {"first cell", nullptr, Scene(u"V2", 1), kJoinWithoutPrevious, {}, 1, 2, {false, false, false}},
      {"one track",
       Scene(u"V2", 1),
       Scene(u"V2", 2),
       kJoinFreeInOneTrack,
       oneTrack,
       1,
       2,
       {true, true, false}},
      {"consecutive tracks",
       Scene(u"V2", 2),
       Scene(u"V3", 1),
       kJoinFreeAcrossTracks,
       twoTracks,
       1,
       2,
       {false, true, false}},
      // A stored "Seamlessly" under a join that cannot be seamless is not.
      {"after a slide show",
       Scene(u"Slides", 2),
       Scene(u"V4", 1),
       kJoinCannotBeSeamless,
       cannot,
       0,
       2,
       {false, false, false}},
      {"not adjacent",
       Scene(u"V2", 1),
       Scene(u"V3", 1),
       kJoinCannotBeSeamless,
       cannot,
       0,
       2,
       {false, false, false}},
      {"angles after a video scene",
       Scene(u"Angles", 2),
       Scene(u"Angles", 3),
       kJoinMustBeSeamless,
       must,
       0,
       0,
       {true, true, true}},
      {"angles after a still show",
       Scene(u"Stills", 2),
       Scene(u"Angles", 1),
       kJoinIllegal,
       {},
       1,
       2,
       {false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OCell* cell = After(c.previous, c.scene);
    // The capture starts after the cell is built and is read right after GetConnectionClass, so
    // the check on it concerns that call: an illegal join is reported, the other classes stay
    // silent.
    dmMessageCapture messages;
    EXPECT_EQ(cell->GetConnectionClass(), c.connection);
    EXPECT_EQ(messages.messages.empty(), c.connection != kJoinIllegal);
    EXPECT_EQ(SeamlessRows(cell), c.rows);
    EXPECT_EQ(cell->ValidateSeamlessFlag(0), 0);
    EXPECT_EQ(cell->ValidateSeamlessFlag(1), c.validOne);
    EXPECT_EQ(cell->ValidateSeamlessFlag(2), c.validTwo);
    // Flags are set without regard to what the validation above answered, so values the join
    // forbids are tried too. A join that must be seamless stays so even with flag 2, and a first
    // cell is not seamless even with flag 1.
    for (int32_t flag : {0, 1, 2}) {
      cell->SetSeamlessFlag(flag, false);
      EXPECT_EQ(cell->IsSeamless(), c.seamless[flag]) << "flag " << flag;
      // The description follows the resolved answer, not the stored flag: flag 0 reads "Seamless"
      // within one track but "Non-Seamless" across two.
      EXPECT_EQ(MString(cell->GetQuickDescription(1)).ToUtf8(),
                c.seamless[flag] ? "Seamless" : "Non-Seamless");
    }
  }
}

TEST_F(CellJoins, ACellCommandBeforeTurnsTheJoinAwayFromSeamless) {
  OCell* second = After(Scene(u"V2", 1), Scene(u"V2", 2));
  OCell* first = second->GetPreviousCell();
  ASSERT_NE(first, nullptr);
  auto* chain = dynamic_cast<OPGCAbstract*>(first->GetPGC());
  // The chain gets a command first, so that cell command number 1 below has an entry to refer to.
  Keep(dmAppendCommand(chain->GetCellCommandList(), u"Command"));
  // Flag 1 passes the check at this point because the two scenes follow each other in one track
  // and no command stands between them yet.
  ASSERT_TRUE(second->SetSeamlessFlag(1, true));

  // Set without the check, the next unit keeps its flag.
  ASSERT_TRUE(first->SetCellCommand(1, false));
  EXPECT_EQ(second->GetConnectionClass(), kJoinCannotBeSeamless);
  EXPECT_EQ(second->GetSeamlessFlag(), 1);
  EXPECT_FALSE(second->IsSeamless());

  // The command is taken off and put back, so the checked call is a real change from 0 to 1. This
  // time the next cell's flag falls from 1 to 0, and its rows shrink to the two of a join that
  // cannot be seamless.
  ASSERT_TRUE(first->SetCellCommand(0, false));
  ASSERT_TRUE(first->SetCellCommand(1, true));
  EXPECT_EQ(second->GetSeamlessFlag(), 0);
  EXPECT_EQ(SeamlessRows(second), (std::vector<std::string>{"Default(Not Seamlessly)", "Not Seamlessly"}));
}

TEST_F(CellJoins, WithoutAPreviousUnitOrSceneNothingIsAdjacent) {
  OCell* first = After(nullptr, Scene(u"V2", 1));
  OCell* angles = After(nullptr, Scene(u"Angles", 1));
  // The dummy cell does have a cell before it in the same program. It is the missing scene, not a
  // missing neighbour, that makes it not adjacent.
  OCell* dummy = Cell(dynamic_cast<OProgram*>(first->GetProgram())->GetCellList(), nullptr);
  const struct {
    const char* what;
    OCell* cell;
    int32_t joinKind;
  } cases[] = {
      {"first cell", first, 4},
      {"first cell, multi-angle", angles, 5},
      {"dummy cell", dummy, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.cell->IsAdjacentToPreviousUnit());
    EXPECT_EQ(c.cell->GetAngleJoinKind(), c.joinKind);
    EXPECT_FALSE(c.cell->CanBeSeamless());
    EXPECT_FALSE(c.cell->IsSeamless());
  }
  EXPECT_FALSE(CanCellBeSeamless(nullptr));
}

TEST_F(CellJoins, AngleBlocksFormOneUnit) {
  // The extra angle gives the block three cells instead of two, so that it has a middle cell as
  // well as a first and a last.
  GiveAngle(u"Angles", 3, 2);
  OPGC* chain = Chain(title, {Scene(u"Angles", 2)});
  OProgram* program = dmAt<OProgram>(chain->GetProgramList(), 0);
  OCellBlock* block = Block(program, Scene(u"Angles", 3));
  OCell* after = Cell(program->GetCellList(), Scene(u"V2", 1));
  OCell* before = CellAt(program, 0);
  std::vector<OCell*> angles = {CellAt(block, 0), CellAt(block, 1), CellAt(block, 2)};

  EXPECT_EQ(before->GetBlockMode(), 0);
  std::vector<int32_t> modes;
  for (OCell* cell : angles) modes.push_back(cell->GetBlockMode());
  // Block mode tells the place in the block: 1 for the first cell, 2 for one in between, 3 for the
  // last. A cell outside a block has 0.
  EXPECT_EQ(modes, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(angles[2]->GetUnitHead(), angles[0]);
  // Unit steps treat the block as one and land on its head: from the third angle the previous unit
  // is the cell before the block, and from the cell after it the previous unit is the first angle,
  // not the third.
  EXPECT_EQ(angles[2]->GetPreviousUnit(), before);
  EXPECT_EQ(angles[0]->GetNextUnit(), after);
  EXPECT_EQ(before->GetNextUnit(), angles[0]);
  EXPECT_EQ(after->GetNextUnit(), nullptr);
  EXPECT_EQ(after->GetPreviousUnit(), angles[0]);
  // Cell steps, unlike unit steps, go through the block one cell at a time.
  EXPECT_EQ(angles[1]->GetPreviousCell(), angles[0]);
  EXPECT_EQ(angles[2]->GetNextCellOfPGC(), after);
  EXPECT_TRUE(angles[1]->IsInterleaved());
  EXPECT_FALSE(before->IsInterleaved());

  EXPECT_TRUE(block->IsSeamlessAngleBlock());
  EXPECT_TRUE(angles[2]->IsInSeamlessAngleBlock());
  EXPECT_FALSE(before->IsInSeamlessAngleBlock());
  // Whether the block is seamless is read from the scene's angle type at the time of the call, so
  // changing the type changes the answer for the block and its cells without rebuilding them.
  ASSERT_TRUE(Scene(u"Angles", 3)->SetAngleType(1, false));
  EXPECT_FALSE(block->IsSeamlessAngleBlock());
  EXPECT_FALSE(angles[2]->IsInSeamlessAngleBlock());

  // An empty block, and one whose first cell plays nothing.
  auto* empty =
      Keep(dynamic_cast<OCellBlock*>(dmAppendNamed(program->GetCellList(), kOCellBlockClassId, u"B")));
  EXPECT_FALSE(empty->IsSeamlessAngleBlock());
  Cell(empty->GetCellList(), nullptr);
  EXPECT_FALSE(empty->IsSeamlessAngleBlock());
}

TEST_F(CellJoins, AScenePlacedBetweenCellsMayNotMakeAnIllegalJoin) {
  // These cells stand in chains of their own. The checks below get the cell before and the cell
  // after as arguments, so the cells need not be neighbours.
  OCell* still = After(nullptr, Scene(u"Stills", 2));
  OCell* plainAngles = After(nullptr, Scene(u"Angles", 2));
  OCell* angles = After(nullptr, Scene(u"Angles", 1));
  OCell* opening = After(nullptr, Scene(u"V2", 1));
  OCell* video = After(nullptr, Scene(u"V2", 2));
  OCell* closing = After(nullptr, Scene(u"V3", 2));
  const struct {
    const char* what;
    OSceneAbstract* scene;
    OCell* before;
    OCell* after;
    bool allowed;
  } cases[] = {
      {"angles after a still show", Scene(u"Angles", 1), still, nullptr, false},
      {"angles after a video scene", Scene(u"Angles", 3), plainAngles, nullptr, true},
      {"angles after a scene apart", Scene(u"Angles", 3), video, nullptr, false},
      {"a still show before angles", Scene(u"Stills", 2), nullptr, angles, false},
      {"a video scene between", Scene(u"V3", 1), video, closing, true},
      {"no cells", Scene(u"Angles", 1), nullptr, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dmMessageCapture messages;
    EXPECT_EQ(CheckSceneConnection(c.scene, c.before, c.after), c.allowed);
    // A refusal comes with a message and a permitted join without one, so callers must expect
    // messages from a failed check.
    EXPECT_EQ(messages.messages.empty(), c.allowed);
    for (const auto& message : messages.messages) EXPECT_EQ(message.page, kMessageTargetGeneral);
  }
  // A track is checked by its first scene after the cell before and its
  // last scene before the cell after.
  ooObj* track = Scene(u"Angles", 1)->GetTrack();
  EXPECT_FALSE(CheckTrackConnection(track, still, nullptr));
  // The track may stand before the cell of V2-1 but not before that of V2-2: the scene the
  // following cell plays decides, not only its track.
  EXPECT_TRUE(CheckTrackConnection(track, nullptr, opening));
  EXPECT_FALSE(CheckTrackConnection(track, nullptr, video));
  EXPECT_TRUE(CheckTrackConnection(Scene(u"V3", 1)->GetTrack(), video, nullptr));
}

TEST_F(CellJoins, MenusAndStoriesOfACell) {
  OCell* cell = After(nullptr, Scene(u"V2", 1));
  EXPECT_EQ(cell->CountMenus(), 0);
  EXPECT_EQ(cell->GetFirstMenu(), nullptr);
  OMenu* first = Keep(dmAppendMenu(cell, u"Menu"));
  Keep(dmAppendMenu(cell, u"Menu"));
  EXPECT_EQ(cell->CountMenus(), 2);
  EXPECT_EQ(cell->GetFirstMenu(), first);

  EXPECT_FALSE(cell->HasStoryScene());
  auto* story = Keep(dynamic_cast<OVideoScene*>(ooObj::CreateHeld(kOStorySceneClassId)));
  // A story scene counts in two ways: here it hangs in the list of the scene the cell plays, and
  // at the end a cell plays the story scene itself.
  Scene(u"V2", 1)->GetStorySceneList()->Add(story, true);
  EXPECT_TRUE(cell->HasStoryScene());
  EXPECT_TRUE(cell->IsInterleaved());
  EXPECT_TRUE(Cell(dynamic_cast<OProgram*>(cell->GetProgram())->GetCellList(), story)->HasStoryScene());
}

TEST_F(CellJoins, CellsLeaveWithTheScenesTheyPlay) {
  // The program: a cell of V2-1, a block of Angles-3 and its angle scene,
  // a cell of V2-2.
  OPGC* chain = Chain(title, {Scene(u"V2", 1)});
  OProgram* program = dmAt<OProgram>(chain->GetProgramList(), 0);
  OCellBlock* block = Block(program, Scene(u"Angles", 3));
  OCell* last = Cell(program->GetCellList(), Scene(u"V2", 2));
  OCell* main = CellAt(block, 0);
  OCell* angle = CellAt(block, 1);

  // Losing its angle cell leaves the block with one cell, and the block dissolves: the main cell
  // moves straight into the program and keeps its place between the first and last cells.
  angle->GetLinkedScene()->MoveToTrash();
  EXPECT_EQ(angle->GetParent(), nullptr);
  std::vector<ooObj*> cells;
  for (int32_t i = 0; i < program->GetChildCount(); ++i) cells.push_back(program->GetChildAt(i));
  EXPECT_EQ(cells, (std::vector<ooObj*>{CellAt(program, 0), main, last}));
  EXPECT_EQ(main->GetParentAction(), program);

  // A trashed main scene takes its cell, or the whole block, away.
  OCellBlock* second = Block(program, Scene(u"Angles", 1));
  // The block must hold two cells here, or the removal below would not show that a trashed main
  // scene takes the angle cell along.
  ASSERT_EQ(second->GetCellCount(), 2);
  Scene(u"Angles", 1)->MoveToTrash();
  Scene(u"V2", 2)->MoveToTrash();
  cells.clear();
  for (int32_t i = 0; i < program->GetChildCount(); ++i) cells.push_back(program->GetChildAt(i));
  EXPECT_EQ(cells, (std::vector<ooObj*>{CellAt(program, 0), main}));
}

TEST_F(CellJoins, ASeamlessChangeMakesBothTracksAgain) {
  OCell* cell = After(Scene(u"V2", 2), Scene(u"V3", 1));
  std::vector<OTrack*> tracks = {dynamic_cast<OTrack*>(Scene(u"V2", 1)->GetTrack()),
                                 dynamic_cast<OTrack*>(Scene(u"V3", 1)->GetTrack())};
  // Both tracks are marked as multiplexed directly, without any multiplexing, so that a cleared
  // mark can be seen afterwards.
  for (OTrack* track : tracks) dmPokeMember(track, kOTrackMultiplexedId, uint8_t(1));

  // Across consecutive tracks flag 0 already means not seamless, so going from 0 to 2 changes the
  // flag but not the answer, and both marks stay. Going from 2 to 1 turns the answer around and
  // clears the mark on the tracks at both sides of the join.
  ASSERT_TRUE(cell->SetSeamlessFlag(2, false));
  for (OTrack* track : tracks) EXPECT_TRUE(track->IsMultiplexedStored());
  ASSERT_TRUE(cell->SetSeamlessFlag(1, true));
  for (OTrack* track : tracks) EXPECT_FALSE(track->IsMultiplexedStored());
}

}  // namespace
