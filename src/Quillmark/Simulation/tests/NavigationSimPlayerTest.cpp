// What the simulator tells the player controller and what the controller
// asks of it: each request as its broadcast with its parameter and answer,
// stopping, the texts for the "Simulation" page (a text arriving while one
// is handed on is dropped), the current PGC's and cell's answers through
// the position's nodes, and a highlighted button's command.
#include "SimBroadcastRecorder.h"
#include "SimProjectTest.h"

#include "OHighlightPlay.h"
#include "OMenu.h"

#include "MessageAction.h"
#include "MessageIds.h"
#include "NVCommand.h"
#include "NVCommandList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// A PGC node answering from fixed rules: audio stream n decodes as n + 4,
// sub-picture stream n as n + 10, user operation 7 is prohibited.
class PlayerTestPGCNode : public CNavigationPGCDB {
 public:
  explicit PlayerTestPGCNode(CNavigationPlayInfoDB* position) : CNavigationPGCDB(position) {}
  int32_t GetNextPGCNumber() override { return 0; }
  int32_t GetPrevPGCNumber() override { return 0; }
  int32_t GetGoUpPGCNumber() override { return 0; }
  int32_t GetProgramCount() override { return 1; }
  int32_t GetProgramOfCell(int32_t) override { return 1; }
  uint16_t GetAudioStreamNumber(int32_t n) override { return uint16_t(n + 4); }
  uint16_t GetSubPicStreamNumber(int32_t n) override { return uint16_t(n + 10); }
  pg_playbackmode_t GetPlaybackMode() override { return NV_PB_SEQUENTIAL; }
  int32_t GetUserOperation(int32_t n) override { return n == 7 ? 1 : 0; }
};

// A cell node of a 12-second still.
class PlayerTestCellNode : public CNavigationCellDB {
 public:
  explicit PlayerTestCellNode(CNavigationPlayInfoDB* position) : CNavigationCellDB(position) {}
  uint16_t GetCellStillTime() override { return 12; }
  void SetStillDone() override { done = true; }
  bool IsStillDone() override { return done; }
  bool done = false;
};

// The texts that reached the "Simulation" page, in order.
std::vector<std::string> PageTexts(const dmMessageCapture& capture) {
  std::vector<std::string> texts;
  for (const dmMessageCapture::Message& m : capture.messages) {
    EXPECT_EQ(m.page, kMessageTargetSimulation) << m.text;
    texts.push_back(m.text);
  }
  return texts;
}

using NavigationSimPlayer = CSimProjectTest;

TEST_F(NavigationSimPlayer, EachRequestIsItsBroadcastWithItsParameterAndAnswer) {
  Build(1, 1);
  PlayerTestPGCNode pgc(position);
  ooObj* scene = titlePGCs[0]->GetFirstCell()->GetLinkedScene();
  struct Row {
    const char* what;
    std::function<int64_t(CNavigationSimDB&)> request;
    int32_t message;
    int64_t value;
    int64_t answer;
    bool withPGC = false;
  };
  const Row rows[] = {
      {"resume offset", [](auto& s) { return s.SetResumeOffset(0x123456789), 0; }, kMessageNavStartLocation,
       0x123456789, 0},
      {"playback location", [](auto& s) { return s.GetPlaybackLocation(); }, kMessageNavPlaybackLocation, 0,
       0x2000000001},
      {"scene stopped", [](auto& s) { return s.NotifySceneStopped(), 0; }, kMessageNavNothing, 0, 0},
      {"audio stream, unmapped", [](auto& s) { return s.SelectAudioStream(2), 0; }, kMessageNavAudioStream, 3,
       0},
      {"audio stream", [](auto& s) { return s.SelectAudioStream(2), 0; }, kMessageNavAudioStream, 7, 0, true},
      {"sub-picture stream, unmapped", [](auto& s) { return s.SelectSubPicStream(0), 0; },
       kMessageNavSubPicStream, 1, 0},
      {"sub-picture stream", [](auto& s) { return s.SelectSubPicStream(3), 0; }, kMessageNavSubPicStream, 14,
       0, true},
      {"sub-picture display", [](auto& s) { return s.SetSubPicDisplay(true), 0; }, kMessageNavSubPicDisplay,
       1, 0},
      {"angle", [](auto& s) { return s.SelectAngle(3), 0; }, kMessageNavAngle, 2, 0},
      {"sub-picture sync address", [](auto& s) { return s.GetSpSynca(5); }, kMessageNavSpSynca, 5,
       0x80000010},
      {"display shape", [](auto& s) { return s.GetDisplayShape(); }, kMessageNavDisplayShape, 8, 4},
      {"scene", [scene](auto& s) { return s.RequestScene(scene) ? 1 : 0; }, kMessageNavRequestScene, 0, 1},
      {"scene play", [](auto& s) { return s.RequestScenePlay() ? 1 : 0; }, kMessageNavRequestScenePlay, 0, 1},
      {"cell play count", [](auto& s) { return s.SetCellPlayCount(3), 0; }, kMessageNavSetCellPlayCount, 3,
       0},
      {"cell play count asked", [](auto& s) { return s.GetCellPlayCount(); }, kMessageNavGetCellPlayCount, 0,
       6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    position->SetNodes(row.withPGC ? &pgc : nullptr, nullptr);
    CSimBroadcastRecorder heard(*simulator);
    heard.playbackLocation = 0x2000000001;
    heard.spSynca = 0x80000010;
    heard.displayShape = 4;
    heard.cellPlayCount = 6;
    EXPECT_EQ(row.request(*simulator), row.answer);
    ASSERT_EQ(heard.Messages(), std::vector<int32_t>{row.message});
    EXPECT_EQ(heard.heard[0].value, row.value);
    const bool withoutParameter =
        row.message == kMessageNavNothing || row.message == kMessageNavRequestScenePlay;
    if (row.message == kMessageNavRequestScene || withoutParameter) {
      EXPECT_EQ(heard.heard[0].parameter, withoutParameter ? nullptr : static_cast<void*>(scene));
    }
  }

  // A controller that does not answer leaves the values sent.
  CSimBroadcastRecorder silent(*simulator);
  EXPECT_EQ(simulator->GetDisplayShape(), 8u);
}

TEST_F(NavigationSimPlayer, StoppingStopsThePlayerAndResetsTheRegisters) {
  Build(1, 1);
  ASSERT_TRUE(simulator->Start());
  simulator->SetFinishDecodeFlag(false);
  simulator->GetCmdDecoder().SetGeneralParam(3, 7);
  CSimBroadcastRecorder heard(*simulator);
  dmMessageCapture capture;
  simulator->Stop();
  EXPECT_EQ(simulator->GetPlayingStatus(), NV_STOPPED);
  ASSERT_EQ(heard.Messages(), std::vector<int32_t>{kMessageNavStopPlayer});
  EXPECT_EQ(heard.heard[0].parameter, static_cast<void*>(simulator.get()));
  EXPECT_TRUE(simulator->GetFinishDecodeFlag());
  EXPECT_EQ(simulator->GetCmdDecoder().GetGeneralParam(3), 0);
  EXPECT_EQ(PageTexts(capture), std::vector<std::string>{"Stopped.\r\n"});

  // The player alone.
  simulator->SetFinishDecodeFlag(false);
  simulator->StopPlayer();
  EXPECT_TRUE(simulator->GetFinishDecodeFlag());
  EXPECT_EQ(heard.Messages(), (std::vector<int32_t>{kMessageNavStopPlayer, kMessageNavStopPlayer}));
}

TEST_F(NavigationSimPlayer, SkipsGoThroughTheEngineToThePosition) {
  Build(1, 1);
  ASSERT_TRUE(simulator->Start());
  const auto& targets = position->targets;
  simulator->SkipPrevious();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[1].GetPlayCondition(), NV_COND_SKIP);
  EXPECT_EQ(targets[1].GetMsgType(), 3);  // a move to a program
  // On the one program of a chain without a next chain.
  PlayerTestPGCNode pgc(position);
  position->SetNodes(&pgc, nullptr);
  position->SetPGNumber(1);
  dmMessageCapture capture;
  simulator->SkipNext();
  EXPECT_EQ(targets.size(), 2u);
  EXPECT_EQ(PageTexts(capture),
            std::vector<std::string>{"Current PG is the last PG in this PGC. Next PGC does not exist"});
}

TEST_F(NavigationSimPlayer, ATextArrivingWhileOneIsHandedOnIsDropped) {
  Build(1, 1);
  dmMessageCapture capture;
  // A page that, shown a text, has the simulator write another.
  struct Echo : LListener {
    bool ListenToMessage(int32_t message, void*) override {
      if (message < kMessageUserBase) return false;
      ++heard;
      sim->WriteWarning(u"while showing");
      return false;
    }
    CNavigationSimDB* sim = nullptr;
    int heard = 0;
  } echo;
  echo.sim = simulator.get();
  CMessageAction::GetMessageAction()->AddListener(&echo);
  simulator->WriteInfo(u"first");
  simulator->WriteError(u"second");
  echo.LeaveAllBroadcasters();
  simulator->WriteWarning(u"third");
  EXPECT_EQ(echo.heard, 2);
  EXPECT_EQ(PageTexts(capture), (std::vector<std::string>{"first", "second", "third"}));
  ASSERT_EQ(capture.messages.size(), 3u);
  EXPECT_EQ(capture.messages[0].kind, kMessageKindInform);
  EXPECT_EQ(capture.messages[1].kind, kMessageKindError);
  EXPECT_EQ(capture.messages[2].kind, kMessageKindWarning);
}

TEST_F(NavigationSimPlayer, TheControllersQuestionsGoThroughThePositionsNodes) {
  Build(1, 1);
  // Before the first start there are no nodes.
  EXPECT_EQ(simulator->GetUserOperation(7), 0);
  EXPECT_EQ(simulator->GetCellStillTime(), 0);
  EXPECT_EQ(simulator->IsCellStillDone(), 0);
  EXPECT_EQ(simulator->GetAudioDecodingStream(1), 0);
  EXPECT_EQ(simulator->GetSubPicDecodingStream(1), 0);
  // The first play makes them; with no chain or cell loaded they answer
  // as without one.
  simulator->GetFirstPlayInfo();
  ASSERT_NE(position->GetCurrentPGC(), nullptr);
  ASSERT_NE(position->GetCellNode(), nullptr);
  EXPECT_EQ(simulator->GetUserOperation(7), 0);
  EXPECT_EQ(simulator->GetCellStillTime(), 0);
  EXPECT_EQ(simulator->IsCellStillDone(), 0);
  EXPECT_EQ(simulator->GetAudioDecodingStream(1), 0);
  EXPECT_EQ(simulator->GetSubPicDecodingStream(1), 0);

  PlayerTestPGCNode pgc(position);
  PlayerTestCellNode cell(position);
  position->SetNodes(&pgc, &cell);
  EXPECT_EQ(simulator->GetUserOperation(7), 1);
  EXPECT_EQ(simulator->GetUserOperation(6), 0);
  EXPECT_EQ(simulator->GetCellStillTime(), 12);
  EXPECT_EQ(simulator->IsCellStillDone(), 0);
  cell.SetStillDone();
  EXPECT_EQ(simulator->IsCellStillDone(), 1);
  EXPECT_EQ(simulator->GetAudioDecodingStream(1), 5);
  EXPECT_EQ(simulator->GetSubPicDecodingStream(1), 11);
}

TEST_F(NavigationSimPlayer, TheStartObjectIsHeldAndTheModeSetsCommandDebugging) {
  Build(1, 1);
  EXPECT_EQ(simulator->GetStartObject(), firstPlay);
  simulator->SetStartObject(titleMenu, 0x101);
  EXPECT_EQ(simulator->GetStartObject(), titleMenu);
  EXPECT_EQ(simulator->GetCurrentPosition().GetDebugMode(), NV_DEBUG_STEP);
  simulator->SetStartObject(titleMenu, 0x200);
  EXPECT_EQ(simulator->GetCurrentPosition().GetDebugMode(), NV_DEBUG_OFF);
  // The one the scenario controller owns is the same class under its own
  // identity, with nothing of its own.
  EXPECT_NE(typeid(CThreadNavigationSimDB), typeid(CNavigationSimDB));
  EXPECT_EQ(sizeof(CThreadNavigationSimDB), sizeof(CNavigationSimDB));
}

// A cell node that holds the cell a test gives it.
class ButtonTestCellNode : public CNavigationCellDB {
 public:
  explicit ButtonTestCellNode(CNavigationPlayInfoDB* position) : CNavigationCellDB(position) {}
  using CNavigationCellDB::HoldCell;
};

class NavigationSimButtons : public CSimProjectTest {
 protected:
  // A highlight play of three buttons.
  OHighlightPlay* Highlight() {
    auto* play = Keep(dynamic_cast<OHighlightPlay*>(ooObj::CreateHeld(kOHighlightPlayClassId)));
    if (!play) return nullptr;
    ooObj::InsertIntoDatabase(database.Get(), play);
    for (int32_t n = 0; n < 3; ++n) Keep(play->CreateButton(nullptr));
    return play;
  }
  // A menu on the chain's first cell, linked to the play, whose button n
  // sets GPRM 1 to base + n.
  void Menu(OPGC* chain, OHighlightPlay* play, int32_t base) {
    OMenu* menu = dmAppendMenu(chain->GetFirstCell(), u"Buttons", play);
    ASSERT_NE(menu, nullptr);
    C_NVCommandList commands;
    for (int32_t n = 1; n <= 3; ++n) {
      C_NVCommand command;
      const std::string text = "Mov GPRM1, " + std::to_string(base + n);
      ASSERT_EQ(command.ConvertFromStr(MString::FromUtf8(text).c_str()), 0) << text;
      commands.AddList(command);
    }
    menu->SetCommands(commands, true);
  }
  int32_t Gprm1() { return simulator->GetCmdDecoder().GetGeneralParam(1); }
};

TEST_F(NavigationSimButtons, AButtonRunsTheCommandOfTheMenuOfTheCurrentCellsDomain) {
  Build(1, 1);
  OHighlightPlay* play = Highlight();
  ASSERT_NE(play, nullptr);
  // The play's buttons serve the title set's root menu, then the video
  // manager's title menu.
  Menu(rootMenus[0], play, 10);
  Menu(titleMenu, play, 0);

  ButtonTestCellNode cellNode(position);
  position->SetNodes(nullptr, &cellNode);
  cellNode.HoldCell(titleMenu->GetFirstCell());
  dmMessageCapture capture;
  simulator->DoHighlightButton(play, 2);
  EXPECT_EQ(Gprm1(), 2);
  EXPECT_EQ(simulator->GetSystemParam(8), 2048);
  EXPECT_EQ(PageTexts(capture), std::vector<std::string>{"Button-Command 2 : Mov GPRM1, 2"});

  cellNode.HoldCell(rootMenus[0]->GetFirstCell());
  simulator->DoHighlightButton(play, 3);
  EXPECT_EQ(Gprm1(), 13);
  EXPECT_EQ(simulator->GetSystemParam(8), 3072);

  // A cell of the title domain, a button without a command, no cell, no
  // play: nothing runs.
  capture.messages.clear();
  cellNode.HoldCell(titlePGCs[0]->GetFirstCell());
  simulator->DoHighlightButton(play, 1);
  cellNode.HoldCell(titleMenu->GetFirstCell());
  simulator->DoHighlightButton(play, 4);
  simulator->DoHighlightButton(nullptr, 1);
  cellNode.HoldCell(nullptr);
  simulator->DoHighlightButton(play, 1);
  position->SetNodes(nullptr, nullptr);
  simulator->DoHighlightButton(play, 1);
  EXPECT_EQ(Gprm1(), 13);
  EXPECT_EQ(simulator->GetSystemParam(8), 3072);
  EXPECT_TRUE(capture.messages.empty());
}

}  // namespace
