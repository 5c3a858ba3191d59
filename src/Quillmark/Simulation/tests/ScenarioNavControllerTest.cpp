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

#include "dmTestProject.h"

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

TEST_F(ScenarioNavController, TheCurrentPGCsUserOperationsRefuseTheKeysWithTheirTexts) {
  ASSERT_TRUE(firstPlay->SetUOP(3, 1));
  ASSERT_TRUE(firstPlay->SetUOP(6, 1));
  controller->SetPlayObject(firstPlay);
  EXPECT_FALSE(controller->Play());
  ASSERT_EQ(controller->GetSimulator().GetStartObject(), firstPlay);
  ASSERT_NE(controller->GetSimulator().GetUserOperation(3), 0);

  std::unique_ptr<CMuxThread> preparation(controller->StartPreparation(nullptr, 0));
  dmMessageCapture capture;
  const size_t stopsBefore = player.stops.size();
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
  for (const auto& [operation, text] : table)
    EXPECT_EQ(MString(CScenarioNavController::GetUserOperationText(operation)).ToUtf8(), text) << operation;
  EXPECT_EQ(CScenarioNavController::GetUserOperationText(1), nullptr);
}

TEST_F(ScenarioNavController, TheSimulatorsSceneRequestsSetTheSceneItsTimeAndTheRunOfCells) {
  OScene* scene = track->GetScene(2);
  ASSERT_NE(scene, nullptr);
  CSimBroadcastRecorder heard(*controller);
  CThreadNavigationSimDB& simulator = controller->GetSimulator();
  EXPECT_TRUE(simulator.RequestScene(scene));
  EXPECT_EQ(controller->GetCurrentScene(), scene);
  EXPECT_EQ(controller->GetCurrentTrack(), track);
  EXPECT_EQ(controller->GetStartTimecode(), scene->GetSceneTime());
  ASSERT_FALSE(heard.heard.empty());
  EXPECT_EQ(heard.heard.back().message, kMessageNavTrackChanged);
  EXPECT_EQ(heard.heard.back().parameter, static_cast<ooObj*>(track));

  simulator.SetCellPlayCount(3);
  EXPECT_EQ(controller->GetCellPlayCount(), 3);
  EXPECT_EQ(simulator.GetCellPlayCount(), 3);

  // No scene: nothing is broadcast.
  heard.heard.clear();
  simulator.RequestScene(nullptr);
  EXPECT_EQ(controller->GetCurrentScene(), nullptr);
  for (const auto& h : heard.heard) EXPECT_NE(h.message, kMessageNavTrackChanged);
}

TEST_F(ScenarioNavController, TheDisplayModeIsKeptInBits8And9OfParameter14) {
  controller->GetSimulator().SetSystemParam(14, 0x0C00, true);
  struct Case {
    decoder_tv_shape_t shape;
    int32_t value;
  };
  for (const Case& c : {Case{kTvShapeLetterbox, 0x0E00}, Case{kTvShapePanScan, 0x0D00},
                        Case{kTvShapeWide, 0x0C00}, Case{kTvShapeNormal, 0x0C00}}) {
    controller->SetDisplayMode(c.shape);
    EXPECT_EQ(Sprm(14), c.value) << c.shape;
    EXPECT_EQ(player.GetDisplayMode(), c.shape);
  }
}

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
  player.SetAudio(2);
  controller->SetAudioId(2);
  EXPECT_EQ(Sprm(1), 1);
  EXPECT_EQ(player.GetAudioId(), 1u);  // decoding stream 0 of the PGC without a node, plus 1

  controller->GetSimulator().SetSystemParam(2, 0, true);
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
  EXPECT_EQ(player.GetSubPicId(), 2u);
}

}  // namespace
