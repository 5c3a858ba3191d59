// Starting the simulator over a project: the first play found from the
// start object and handed to the current position's PlayTo, the disc
// information and region checks, a project without a scenario, a menu
// language without a symbol, and the texts on the "Simulation" page.
#include "SimBroadcastRecorder.h"
#include "SimProjectTest.h"

#include "ODiscInfo.h"
#include "OProjectInfo.h"

#include "MessageIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The texts of a kind that reached the "Simulation" page, in order; a text
// on another page fails the test.
std::vector<std::string> StartTexts(const dmMessageCapture& capture, int32_t kind) {
  std::vector<std::string> texts;
  for (const dmMessageCapture::Message& m : capture.messages) {
    EXPECT_EQ(m.page, kMessageTargetSimulation) << m.text;
    EXPECT_EQ(m.sender, nullptr) << m.text;
    if (m.kind == kind) texts.push_back(m.text);
  }
  return texts;
}

class NavigationSimStart : public CSimProjectTest {
 protected:
  ODiscInfo* Disc() { return Keep(ODiscInfo::GetDiscInfo(database.Get())); }
  const std::vector<CNavigationPlayNumberInfo>& Targets() { return position->targets; }
};

TEST_F(NavigationSimStart, StartHandsTheFirstPlayToThePosition) {
  Build();
  dmMessageCapture capture;
  CSimBroadcastRecorder heard(*simulator);
  ASSERT_TRUE(simulator->Start());

  CNavigationPlayInfoDB& current = simulator->GetCurrentPosition();
  EXPECT_EQ(&current, position);
  // The nodes were made.
  CNavigationVMGDB* vmg = current.GetVMGNode();
  ASSERT_NE(vmg, nullptr);
  ASSERT_NE(current.GetCurrentTrack(), nullptr);
  ASSERT_EQ(Targets().size(), 1u);
  const CNavigationPlayNumberInfo& target = Targets()[0];
  EXPECT_EQ(target.GetDomain(), NV_DOMAIN_FIRST_PGC);
  EXPECT_EQ(target.GetPGCNumber(), 1);
  EXPECT_EQ(target.GetPGNumber(), -1);
  EXPECT_EQ(target.GetCellNumber(), -1);
  EXPECT_EQ(target.GetPlayCondition(), NV_COND_PRE_COMMAND);
  EXPECT_EQ(std::u16string(target.GetMenuLanguageSymbol()), u"en");
  EXPECT_EQ(target.GetParentNavSim(), simulator.get());
  // The position itself stays where the first play left it: the domain
  // comes with the target.
  EXPECT_EQ(current.GetDomain(), NV_DOMAIN_HALT);
  EXPECT_EQ(current.GetParentNavSim(), simulator.get());

  // The player's languages in SPRMs 16 and 18; the video manager to the
  // VMG node, no dual-scene record to the track node on a single layer.
  EXPECT_EQ(simulator->GetSystemParam(16), ('e' << 8) | 'n');
  EXPECT_EQ(simulator->GetSystemParam(18), ('e' << 8) | 'n');
  EXPECT_EQ(vmg->GetVideoManager(), scenario->GetVideoManager());
  EXPECT_EQ(vmg->GetScenario(), scenario);
  EXPECT_EQ(current.GetCurrentTrack()->GetPlayObject(), nullptr);
  EXPECT_EQ(simulator->GetPlayingStatus(), NV_PLAYING);
  EXPECT_EQ(StartTexts(capture, kMessageKindInform), std::vector<std::string>{"Starting Simulation..."});
  EXPECT_TRUE(heard.heard.empty());

  // A second start resets the nodes rather than making them again.
  ASSERT_TRUE(simulator->Start());
  EXPECT_EQ(current.GetVMGNode(), vmg);
  EXPECT_EQ(Targets().size(), 2u);
}

TEST_F(NavigationSimStart, StartAnswersByThePositionsPlay) {
  Build();
  const struct {
    int32_t answer;
    bool started;
  } rows[] = {{0, true}, {3, true}, {-1, false}};
  for (const auto& row : rows) {
    position->answer = row.answer;
    EXPECT_EQ(simulator->Start(), row.started) << row.answer;
  }

  // Play after a failed start stops: the engine's stop, the player's stop
  // (56901) and the registers back to their defaults.
  dmMessageCapture capture;
  CSimBroadcastRecorder heard(*simulator);
  simulator->Stop();
  heard.heard.clear();
  capture.messages.clear();
  simulator->GetCmdDecoder().SetGeneralParam(3, 7);
  simulator->Play();
  EXPECT_EQ(simulator->GetPlayingStatus(), NV_STOPPED);
  EXPECT_EQ(heard.Messages(), std::vector<int32_t>{kMessageNavStopPlayer});
  EXPECT_EQ(heard.heard[0].parameter, static_cast<void*>(simulator.get()));
  EXPECT_EQ(simulator->GetCmdDecoder().GetGeneralParam(3), 0);
  EXPECT_EQ(StartTexts(capture, kMessageKindInform),
            (std::vector<std::string>{"Starting Simulation...", "Stopped.\r\n"}));
}

TEST_F(NavigationSimStart, ADualLayerDiscHandsTheDualSceneRecordToTheTrackNode) {
  Build();
  ASSERT_TRUE(Disc()->SetLayerType(1));
  ASSERT_TRUE(simulator->Start());
  ooObj* record = scenario->GetVideoManager()->GetDualSceneRecord();
  ASSERT_NE(record, nullptr);
  CNavigationTrackDB* track = simulator->GetCurrentPosition().GetCurrentTrack();
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->GetPlayObject(), record);

  // Every first play hands the track node its object: none again on a
  // single layer.
  ASSERT_TRUE(Disc()->SetLayerType(0));
  ASSERT_TRUE(simulator->Start());
  EXPECT_EQ(simulator->GetCurrentPosition().GetCurrentTrack(), track);
  EXPECT_EQ(track->GetPlayObject(), nullptr);
}

TEST_F(NavigationSimStart, APlayerRegionTheDiscForbidsStopsTheStart) {
  Build();
  for (int32_t region = 1; region <= 8; ++region) {
    SCOPED_TRACE(region);
    for (int32_t n = 1; n <= 8; ++n) Disc()->SetRegionalCode(n, n == region ? 1 : 0);
    simulator->GetPlayerSetting().SetRegionArea(1 << (region - 1));
    const size_t before = Targets().size();
    dmMessageCapture capture;
    const bool started = simulator->Start();
    // Regions 7 and 8 are never looked at.
    const bool checked = region <= 6;
    EXPECT_EQ(started, !checked);
    EXPECT_EQ(Targets().size(), before + (checked ? 0 : 1));
    std::vector<std::string> expected = {"Starting Simulation..."};
    if (checked)
      expected.insert(expected.end(),
                      {"Regional code error ( " + std::to_string(region) + " )", "Stopped.\r\n"});
    EXPECT_EQ(StartTexts(capture, kMessageKindInform), expected);
    EXPECT_EQ(simulator->GetPlayingStatus(), checked ? NV_STOPPED : NV_PLAYING);
  }

  // The disc's other regions do not matter.
  for (int32_t n = 1; n <= 8; ++n) Disc()->SetRegionalCode(n, n == 1 ? 0 : 1);
  simulator->GetPlayerSetting().SetRegionArea(1);
  EXPECT_TRUE(simulator->Start());
}

TEST_F(NavigationSimStart, WithoutAStartObjectThereIsNoDiscInformation) {
  Build();
  NewSimulator();
  dmMessageCapture capture;
  EXPECT_FALSE(simulator->Start());
  EXPECT_EQ(StartTexts(capture, kMessageKindInform),
            (std::vector<std::string>{"Starting Simulation...", "cannot get disc information"}));
  EXPECT_TRUE(Targets().empty());
}

TEST_F(NavigationSimStart, AProjectWithoutAScenarioPlaysNothing) {
  // A project of a root and its disc information, and a program chain
  // outside any scenario to start from.
  dmPrepareDatabase(*database);
  ASSERT_NE(Disc(), nullptr);
  auto* chain = Keep(dynamic_cast<OPGCAbstract*>(ooObj::CreateHeld(kOPGCClassId)));
  ASSERT_NE(chain, nullptr);
  ooObj::InsertIntoDatabase(database.Get(), chain);
  ooObj::CommitDatabase(database.Get());
  NewSimulator();
  simulator->SetStartObject(chain, 0);

  dmMessageCapture capture;
  EXPECT_FALSE(simulator->Start());
  EXPECT_EQ(StartTexts(capture, kMessageKindError),
            std::vector<std::string>{"No Scenario found. Please check scenario."});
  EXPECT_TRUE(Targets().empty());
  EXPECT_EQ(simulator->GetPlayingStatus(), NV_STOPPED);
  // Looking made no scenario.
  EXPECT_EQ(ODVD::GetDVD(database.Get())->LoadPart(kODVDScenarioId), nullptr);
}

// Where a start from each kind of chain begins.
TEST_F(NavigationSimStart, TheStartObjectChoosesTheFirstPosition) {
  Build(2, 2);
  OLanguage* setMenus = Language(2);
  OPGC* audioMenu = MenuPGC(setMenus, u"Audio2", kAudioMenuId);
  struct Row {
    const char* what;
    OPGCAbstract* start;
    int32_t domain, vts, title, vtsTitle, pgc;
  };
  const Row rows[] = {
      {"first play", firstPlay, NV_DOMAIN_FIRST_PGC, 0, 0, 0, 1},
      {"title menu", titleMenu, NV_DOMAIN_VMG, 0, 0, 0, titleMenu->GetPGCNumber()},
      {"title set 2's audio menu", audioMenu, NV_DOMAIN_VTS_MENU, 2, 0, 0, audioMenu->GetPGCNumber()},
      {"title 2", titlePGCs[1], NV_DOMAIN_VTS_TITLE, 2, 2, 1, titlePGCs[1]->GetPGCNumber()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    NewSimulator();
    simulator->SetStartObject(row.start, 0);
    EXPECT_EQ(simulator->GetFirstPlayInfo(), row.domain);
    const CNavigationPlayInfoDB& current = simulator->GetCurrentPosition();
    EXPECT_EQ(current.GetDomain(), NV_DOMAIN_HALT);
    EXPECT_EQ(current.GetVTSNumber(), row.vts);
    EXPECT_EQ(current.GetTitleNumber(), row.title);
    EXPECT_EQ(current.GetVTSTTNumber(), row.vtsTitle);
    EXPECT_EQ(current.GetPGCNumber(), row.pgc);
    const bool first = row.domain == NV_DOMAIN_FIRST_PGC;
    EXPECT_EQ(current.GetPGNumber(), first ? -1 : 1);
    EXPECT_EQ(current.GetCellNumber(), first ? -1 : 0);
    EXPECT_EQ(std::u16string(current.GetMenuLanguageSymbol()), u"en");
  }
}

TEST_F(NavigationSimStart, AMenuLanguageWithoutASymbolPlaysNothing) {
  Build();
  // A Language Name the DVD language list does not hold.
  ASSERT_TRUE(Language(0)->SetLanguageName(MString(u"Klingon"), false, false));
  ASSERT_TRUE(Language(0)->GetLanguageSymbol().IsEmpty());
  simulator->SetStartObject(titleMenu, 0);
  dmMessageCapture capture;
  EXPECT_FALSE(simulator->Start());
  EXPECT_EQ(StartTexts(capture, kMessageKindError), std::vector<std::string>{"No language."});
  EXPECT_TRUE(Targets().empty());
}

}  // namespace
