// The scenario player controller over the project of the simulator's
// tests and its own navigation simulator: the objects it plays, the user
// operations of the current PGC (a refused Stop still kills the
// preparation), the scene requests 57001 to 57004, the display mode in
// system parameter 14 and the sub-picture parameter.
#include <gtest/gtest.h>

#include "ScenarioNavController.h"
#include "SimBroadcastRecorder.h"
#include "SimControllerFakes.h"
#include "SimProjectTest.h"
#include "SimPositionRecorder.h"

#include "dmTestProject.h"

#include "OHighlightPlay.h"

#include "MessageAction.h"
#include "MessageIds.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using SncController = TSimOpenController<CScenarioNavController>;

// The texts on the "Simulation" page.
std::vector<std::string> SncSimulationTexts(const dmMessageCapture& capture) {
  std::vector<std::string> texts;
  for (const auto& message : capture.messages)
    if (message.page == CMessageAction::GetWindowType(kMessageTargetSimulation))
      texts.push_back(message.text);
  return texts;
}

// The fixture builds a project and attaches a fake player, so the tests see what the controller
// asks of a player without real playback. The controller is destroyed before the base class tears
// the project down, because it may still refer to project objects such as the play object.
class ScenarioNavController : public CSimProjectTest {
 protected:
  void SetUp() override {
    CSimProjectTest::SetUp();
    Build(1, 1);
    controller = std::make_unique<SncController>();
    controller->SetThread(&player);
  }
  void TearDown() override {
    controller.reset();
    CSimProjectTest::TearDown();
  }

  int32_t Sprm(int32_t n) { return controller->GetSimulator().GetSystemParam(n); }

  CFakeSimThread player;
  std::unique_ptr<SncController> controller;
};

// A track is not a navigation object: setting it is ignored and the earlier object stays, whereas
// null is accepted and clears the choice. Without a play object the controller still answers its
// queries, with one angle and a capable display mode of 15.
TEST_F(ScenarioNavController, OnlyNavigationObjectsArePlayed) {
  controller->SetPlayObject(firstPlay);
  EXPECT_EQ(controller->GetPlayObject(), firstPlay);
  controller->SetPlayObject(track);
  EXPECT_EQ(controller->GetPlayObject(), firstPlay);
  controller->SetPlayObject(titleMenu->GetFirstCell());
  EXPECT_EQ(controller->GetPlayObject(), titleMenu->GetFirstCell());
  controller->SetPlayObject(nullptr);
  EXPECT_EQ(controller->GetPlayObject(), nullptr);
  EXPECT_FALSE(controller->Play());
  EXPECT_EQ(controller->GetCurrentTrack(), nullptr);
  EXPECT_EQ(controller->GetAngleCount(), 1u);
  EXPECT_EQ(controller->GetCapableDisplayMode(), 15);
}

// Operations 3 and 6 are prohibited on the PGC while 7 is left alone, so Stop and BackwardSkip are
// refused and ForwardSkip passes. Each refusal puts one text on the page, in the order of the
// calls.
TEST_F(ScenarioNavController, TheCurrentPGCsUserOperationsRefuseTheKeysWithTheirTexts) {
  ASSERT_TRUE(firstPlay->SetUOP(3, 1));
  ASSERT_TRUE(firstPlay->SetUOP(6, 1));
  controller->SetPlayObject(firstPlay);
  // Play returns false although navigation does start, so the result alone does not tell a start
  // from a failure. The start object checked next does.
  EXPECT_FALSE(controller->Play());
  ASSERT_EQ(controller->GetSimulator().GetStartObject(), firstPlay);
  // The prohibition must have reached the simulator before the keys are tried, or the refusals
  // below would prove nothing.
  ASSERT_NE(controller->GetSimulator().GetUserOperation(3), 0);

  // The test owns the returned thread, so it can still ask whether it was canceled after the
  // controller has dealt with Stop.
  std::unique_ptr<CMuxThread> preparation(controller->StartPreparation(nullptr, 0));
  dmMessageCapture capture;
  const size_t stopsBefore = player.stops.size();
  // Stop does two separate things here: it cancels the running preparation in any case, then asks
  // whether the operation is allowed. The refusal keeps the request from the player, whose list of
  // stops does not grow.
  EXPECT_FALSE(controller->Stop());
  EXPECT_TRUE(preparation->IsCanceled());
  EXPECT_EQ(player.stops.size(), stopsBefore);
  EXPECT_FALSE(controller->BackwardSkip());
  EXPECT_TRUE(controller->ForwardSkip());
  EXPECT_EQ(SncSimulationTexts(capture),
            (std::vector<std::string>{"User Operation(Stop):Prohibited",
                                      "User Operation(PRev PG Search):Prohibited"}));
  // Still navigating in the first play.
  EXPECT_NE(controller->GetSimulator().GetCurrentPosition().GetCurrentPGC(), nullptr);

  // Lifting the prohibition on the PGC is enough for Stop to succeed. No new Play or SetPlayObject
  // is needed in between.
  ASSERT_TRUE(firstPlay->SetUOP(3, 0));
  EXPECT_TRUE(controller->Stop());
  preparation.reset();
}

TEST_F(ScenarioNavController, TheUserOperationTextsAreThoseOfTheTable) {
  const std::pair<int32_t, const char*> table[] = {
      {3, "User Operation(Stop):Prohibited"},           {7, "User Operation(Next PG Search):Prohibited"},
      {6, "User Operation(PRev PG Search):Prohibited"}, {10, "User Operation(Title Menu):Prohibited"},
      {11, "User Operation(Root Menu):Prohibited"},     {17, "User Operation(Button):Prohibited"},
      {20, "User Operation(Audio Change):Prohibited"},  {21, "User Operation(SubPicture Change):Prohibited"},
      {22, "User Operation(Angle Change):Prohibited"},
  };
  // The number is streamed after each comparison so that a failure names the operation whose text
  // differs.
  for (const auto& [operation, text] : table)
    EXPECT_EQ(MString(CScenarioNavController::GetUserOperationText(operation)).ToUtf8(), text) << operation;
  // An operation without a text gives null, not an empty text, so a caller has to test the pointer
  // before it builds a message from it.
  EXPECT_EQ(CScenarioNavController::GetUserOperationText(1), nullptr);
}

// A request made on the simulator must show up in the controller: the scene, its track and its
// start time are set together, and the change of track is broadcast with the track as parameter.
TEST_F(ScenarioNavController, TheSimulatorsSceneRequestsSetTheSceneItsTimeAndTheRunOfCells) {
  OScene* scene = track->GetScene(2);
  ASSERT_NE(scene, nullptr);
  // The recorder has to listen before the first request, since it cannot report a broadcast sent
  // earlier.
  CSimBroadcastRecorder heard(*controller);
  CThreadNavigationSimDB& simulator = controller->GetSimulator();
  EXPECT_TRUE(simulator.RequestScene(scene));
  EXPECT_EQ(controller->GetCurrentScene(), scene);
  EXPECT_EQ(controller->GetCurrentTrack(), track);
  EXPECT_EQ(controller->GetStartTimecode(), scene->GetSceneTime());
  ASSERT_FALSE(heard.heard.empty());
  EXPECT_EQ(heard.heard.back().message, kMessageNavTrackChanged);
  EXPECT_EQ(heard.heard.back().parameter, static_cast<ooObj*>(track));

  // The count is set through the simulator and read back from both sides, which shows that the two
  // agree on one value.
  simulator.SetCellPlayCount(3);
  EXPECT_EQ(controller->GetCellPlayCount(), 3);
  EXPECT_EQ(simulator.GetCellPlayCount(), 3);

  // No scene: nothing is broadcast.
  heard.heard.clear();
  // A null scene clears the current scene. The loop below only rules out a track change, so other
  // broadcasts would not fail the test.
  simulator.RequestScene(nullptr);
  EXPECT_EQ(controller->GetCurrentScene(), nullptr);
  for (const auto& h : heard.heard) EXPECT_NE(h.message, kMessageNavTrackChanged);
}

TEST_F(ScenarioNavController, TheDisplayModeIsKeptInBits8And9OfParameter14) {
  // Bits 10 and 11 are set beforehand to show that a change of mode leaves the rest of the
  // parameter alone.
  controller->GetSimulator().SetSystemParam(14, 0x0C00, true);
  struct Case {
    decoder_tv_shape_t shape;
    int32_t value;
  };
  // The cases run on one parameter without a reset, so each must also clear the bits of the mode
  // before it. Letterbox sets bit 9 (0x0C00 becomes 0x0E00). Pan-scan then gives 0x0D00 and not
  // 0x0F00, and wide and normal clear both bits.
  for (const Case& c : {Case{kTvShapeLetterbox, 0x0E00}, Case{kTvShapePanScan, 0x0D00},
                        Case{kTvShapeWide, 0x0C00}, Case{kTvShapeNormal, 0x0C00}}) {
    controller->SetDisplayMode(c.shape);
    EXPECT_EQ(Sprm(14), c.value) << c.shape;
    EXPECT_EQ(player.GetDisplayMode(), c.shape);
  }
}

// Stream ids count from 1 while the parameters count from 0, so choosing stream 2 writes 1. The
// audio parameter follows only when the player really has the stream.
TEST_F(ScenarioNavController, StreamChoicesWriteParameters1And2) {
  OScene* scene = track->GetScene(2);
  controller->GetSimulator().RequestScene(scene);
  for (int16_t n = 1; n <= 2; ++n) {
    Keep(dmAddAudioStream(track, n));
    Keep(dmAddSubPicStream(track, n));
  }
  // A player that keeps its stream refuses: the parameter stays.
  controller->SetAudioId(2);
  EXPECT_EQ(Sprm(1), 15);
  // The fake player is put on stream 2 by hand, so the same request that left the parameter at 15
  // now writes 1.
  player.SetAudio(2);
  controller->SetAudioId(2);
  EXPECT_EQ(Sprm(1), 1);
  EXPECT_EQ(player.GetAudioId(), 1u);  // decoding stream 0 of the PGC without a node, plus 1

  controller->GetSimulator().SetSystemParam(2, 0, true);
  // In parameter 2 the value 0x40 is the display switch and the low bits hold the stream counted
  // from 0. Enabling turns 0 into 0x40, choosing stream 2 gives 0x41, and disabling drops only the
  // switch and leaves 0x01.
  controller->EnableSubPic(true);
  EXPECT_EQ(Sprm(2), 0x40);
  controller->SetSubPicId(2);
  EXPECT_EQ(Sprm(2), 0x41);
  controller->EnableSubPic(false);
  EXPECT_EQ(Sprm(2), 0x01);
  // 62 is left alone.
  controller->GetSimulator().SetSystemParam(2, 62, true);
  controller->SetSubPicId(1);
  EXPECT_EQ(Sprm(2), 62);
  // The player still reports sub-picture 2 although 1 was asked for.
  EXPECT_EQ(player.GetSubPicId(), 2u);
}

}  // namespace

namespace {

// A cell node holding the cell a test gives it, with the still time the
// test sets.
class SncCellNode : public CNavigationCellDB {
 public:
  // HoldCell is made public so that a test can choose the cell, and the still time comes from a
  // plain member, so it can be changed between two runs without touching the project.
  explicit SncCellNode(CNavigationPlayInfoDB* position) : CNavigationCellDB(position) {}
  using CNavigationCellDB::HoldCell;
  uint16_t GetCellStillTime() override { return still; }
  uint16_t still = 0;
};

// A controller whose simulator's position takes node stand-ins.
class SncNodeController : public SncController {
 public:
  // The recorder is moved into the base class first, so the parameter is empty afterwards and the
  // pointer must be fetched back from the simulator. The cast holds because that position is the
  // very recorder handed in.
  explicit SncNodeController(std::unique_ptr<CSimPositionRecorder> recorder)
      : SncController(std::move(recorder)),
        position(static_cast<CSimPositionRecorder*>(&mSimulator.GetCurrentPosition())) {}
  using CScenarioNavController::mCurrentScene;
  // Not owned: it is valid only as long as the controller, whose simulator keeps the recorder.
  CSimPositionRecorder* position;
};

// The forced buttons and button actions over a highlight play of five
// buttons on the track's highlight stream, whose menu is on the video
// manager's title menu cell; button n sets GPRM 1 to n.
class ScenarioNavButtons : public CSimProjectTest {
 protected:
  void SetUp() override {
    CSimProjectTest::SetUp();
    Build(1, 1);
    scene = track->GetScene(1);
    ASSERT_NE(scene, nullptr);
    // The play starts at the scene's own time. The player's button time is set to the same value
    // below, which is how the current highlight play is found.
    highlight = dynamic_cast<OHighlightPlay*>(
        dmAddPlay(dmReachHighlightStream(track), kOHighlightPlayClassId, scene->GetSceneTime()));
    ASSERT_NE(highlight, nullptr);
    Keep(highlight);
    for (int32_t n = 0; n < 5; ++n) Keep(highlight->CreateButton(nullptr));
    OMenu* menu = dmAppendMenu(titleMenu->GetFirstCell(), u"Buttons", highlight);
    ASSERT_NE(menu, nullptr);
    C_NVCommandList commands;
    // Button n gets the command that writes n, so the value of GPRM 1 after a run tells which
    // button's command was executed, and 0 tells that none was.
    for (int32_t n = 1; n <= 5; ++n) {
      C_NVCommand command;
      const std::string text = "Mov GPRM1, " + std::to_string(n);
      ASSERT_EQ(command.ConvertFromStr(MString::FromUtf8(text).c_str()), 0) << text;
      commands.AddList(command);
    }
    menu->SetCommands(commands, true);

    // The controller comes before the cell node, because the node is built on the controller's
    // position. The position then receives only a raw pointer to the node, which stays owned by
    // the fixture.
    controller = std::make_unique<SncNodeController>(std::make_unique<CSimPositionRecorder>());
    cell = std::make_unique<SncCellNode>(controller->position);
    controller->position->SetNodes(nullptr, cell.get());
    cell->HoldCell(titleMenu->GetFirstCell());
    controller->SetThread(&player);
    // The scene is set directly, without a request through the simulator, so no navigation has to
    // run before the buttons can be tested.
    controller->mCurrentScene = scene;
    player.buttonTime = scene->GetSceneTime();
    player.selected = 2;
  }
  void TearDown() override {
    // The controller goes first, since its simulator's position was given the raw pointer of the
    // cell node and must not outlive it.
    controller.reset();
    cell.reset();
    CSimProjectTest::TearDown();
  }

  CThreadNavigationSimDB& Simulator() { return controller->GetSimulator(); }
  int32_t Gprm1() { return Simulator().GetCmdDecoder().GetGeneralParam(1); }

  OScene* scene = nullptr;
  OHighlightPlay* highlight = nullptr;
  CSimButtonPlayer player;
  std::unique_ptr<SncNodeController> controller;
  std::unique_ptr<SncCellNode> cell;
};

// Five cases share one highlight play. A forced button that exists runs its command and keeps the
// cell from finishing, while no forced button or an infinite still lets it finish.
TEST_F(ScenarioNavButtons, AtTheEndOfACellTheForcedButtonRunsOrTheCellFinishes) {
  ASSERT_EQ(controller->CurrentHighlightPlay(), highlight);
  struct Case {
    uint16_t forced;
    uint16_t still;
    int32_t gprm1;  // 0: no command ran
    bool finished;  // the simulator finished the cell
  };
  const Case cases[] = {
      {5, 0, 5, false},    // button 5 runs: SPRM 8 = 5 x 1024
      {63, 0, 2, false},   // the selected button
      {63, 255, 0, true},  // an infinite still: nothing is activated
      {0, 0, 0, true},     // none forced
      {40, 0, 0, false},   // out of range: names one, runs none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forced);
    Simulator().GetCmdDecoder().SetGeneralParam(1, 0);
    // Parameter 8 starts at 1024, which stands for button 1, so the cases that run button 5 (5120)
    // or button 2 (2048) must really change it.
    Simulator().SetSystemParam(8, 1024, true);
    highlight->SetForcedActivatedButton(c.forced, false);
    // The highlight play stores 40 as it is although there are only five buttons. The range
    // matters only when the button is to be run.
    ASSERT_EQ(highlight->GetForcedActivatedButton(), c.forced);
    cell->still = c.still;
    Simulator().SetFinishDecodeFlag(false);
    // ProcessNext returns true in each case, whether a command ran or the cell finished, so the
    // finish flag and GPRM 1 have to tell the outcomes apart.
    EXPECT_TRUE(controller->ProcessNext());
    EXPECT_EQ(Gprm1(), c.gprm1);
    if (c.gprm1 != 0) {
      EXPECT_EQ(Simulator().GetSystemParam(8), c.gprm1 * 1024);
    }
    EXPECT_EQ(Simulator().GetFinishDecodeFlag(), c.finished);
  }
  // Without a highlight at the button time the cell finishes.
  player.buttonTime = track->GetEndTime() + 300;
  // The forced button 40 of the last case is still set and did not finish the cell there. Now it
  // does finish, because no highlight play is found at a time beyond the track's end.
  EXPECT_EQ(controller->CurrentHighlightPlay(), nullptr);
  Simulator().SetFinishDecodeFlag(false);
  controller->ProcessNext();
  EXPECT_TRUE(Simulator().GetFinishDecodeFlag());
}

TEST_F(ScenarioNavButtons, AButtonActionRunsTheSelectedButton) {
  // Button 4 differs from the fixture's selection of 2, so the result must come from the player's
  // selection at the time of the action: GPRM 1 becomes 4 and parameter 8 becomes 4 x 1024.
  player.selected = 4;
  controller->ButtonAction();
  EXPECT_EQ(Gprm1(), 4);
  EXPECT_EQ(Simulator().GetSystemParam(8), 4096);
}

}  // namespace

namespace {

// The counted references held on the object now.
int32_t SncReferences(ooObj* object) { return object->GetCount(); }

// Each round uses a new controller on the same project and player, so a reference that is not
// released would add up over the rounds and show in the counts at the end.
TEST_F(ScenarioNavController, APreviewStartedAndStoppedAHundredTimesHoldsNothingAfter) {
  OScene* scene = track->GetScene(1);
  const uint32_t chainHeld = SncReferences(firstPlay), sceneHeld = SncReferences(scene),
                 trackHeld = SncReferences(track);
  for (int32_t round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    // A capture for each round ties an error message to the round that caused it.
    dmMessageCapture capture;
    auto preview = std::make_unique<SncController>();
    preview->SetThread(&player);
    preview->SetPreviewMode(true);
    preview->SetPlayObject(firstPlay);
    EXPECT_FALSE(preview->Play());
    // What the track node asks for each cell.
    CThreadNavigationSimDB& simulator = preview->GetSimulator();
    // The scene, the number of cells and the play request follow in this order, because the play
    // request carries neither the scene nor the count itself.
    simulator.RequestScene(scene);
    ASSERT_EQ(preview->GetCurrentScene(), scene);
    simulator.SetCellPlayCount(1);
    simulator.RequestScenePlay();
    EXPECT_TRUE(preview->Stop());
    // The player is shared by all rounds and outlives this controller, so it is detached before
    // the controller is destroyed.
    preview->SetThread(nullptr);
    preview.reset();
    for (const auto& message : capture.messages) ASSERT_NE(message.kind, kMessageKindError) << message.text;
  }
  // No more than before: the first round lets go of one reference the
  // fixture's building left on the scene, and the count stays level after.
  EXPECT_LE(SncReferences(firstPlay), chainHeld);
  EXPECT_LE(SncReferences(scene), sceneHeld);
  EXPECT_LE(SncReferences(track), trackHeld);
}

}  // namespace

namespace {

// Whatever object is chosen, navigation starts at a PGC. A cell, a menu or a program leads to the
// PGC it lies in, a language or the video manager to the language's first PGC, and a title set or
// a title to the first title PGC.
TEST_F(ScenarioNavController, PlayStartsAtThePGCThePlayObjectNames) {
  OLanguage* managerMenus = Language(0);
  auto* title = dynamic_cast<OTitle*>(built.titles[0].Get());
  ASSERT_NE(title, nullptr);
  auto* languagePGC = dynamic_cast<OPGCAbstract*>(managerMenus->GetPGC(1));
  ASSERT_NE(languagePGC, nullptr);
  struct Case {
    const char* name;
    ooObj* object;
    ooObj* start;
  };
  const Case cases[] = {
      {"PGC", titleMenu, titleMenu},
      {"cell", titleMenu->GetFirstCell(), titleMenu},
      {"menu", dmAppendMenu(titleMenu->GetFirstCell(), u"Buttons"), titleMenu},
      {"program", titlePGCs[0]->GetProgramByNumber(1), titlePGCs[0]},
      {"language", managerMenus, languagePGC},
      {"video manager", managerMenus->GetVideoSpace(), languagePGC},
      {"title set", built.titleSets[0].Get(), titlePGCs[0]},
      {"title", title, titlePGCs[0]},
      {"first play", firstPlay, firstPlay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several objects come from lookups or are created in the table, so a null one stops the test
    // here instead of being taken as "no play object".
    ASSERT_NE(c.object, nullptr);
    // A new controller for each case keeps the start object of the case before from passing for
    // this one.
    SncController preview;
    preview.SetThread(&player);
    preview.SetPlayObject(c.object);
    EXPECT_FALSE(preview.Play());
    EXPECT_EQ(static_cast<ooObj*>(preview.GetSimulator().GetStartObject()), c.start);
    preview.SetThread(nullptr);
  }
}

}  // namespace
