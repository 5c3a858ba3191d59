// The scenario designer over a small project without a display or a
// player: a video track of three scenes (the third with an angle scene)
// and a highlight play inside the second; a video manager menu chain whose
// cell plays the second scene and holds a menu linked to that highlight;
// two title sets, the first with a chain whose first program is a cell
// block starting on the angle scene, the second with a chain whose cell
// plays nothing. What it shows for each navigation object, what it hands
// the track designer, its tabs and views, its controller and its answers
// while playing.
#include <gtest/gtest.h>

#include "DesignerTestRig.h"
#include "EditViewMakers.h"
#include "NewScenarioDesigner.h"
#include "ScenarioNavController.h"
#include "SimBroadcastRecorder.h"
#include "SimTrackTest.h"

#include "OCell.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScene.h"
#include "OScenario.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "dmListReads.h"
#include "PgcBuilders.h"
#include "dmTrackBuilders.h"
#include "ooList.h"

#include "BoundedWait.h"
#include "SimThread.h"

#include <atomic>
#include <string>
#include <vector>

namespace {

// A designer that plays when a test says so and allows every mode.
class SdDesigner : public CNewScenarioDesigner {
 public:
  bool IsPlaying() override { return playing; }
  int32_t GetAllowedModes() override { return 0x39; }
  bool playing = false;
};

// Player threads that do nothing, counted until they are deleted.
class CSdIdlePlayer : public CSimThread {
 public:
  explicit CSdIdlePlayer(std::atomic<int>& alive) : mAlive(alive) { ++mAlive; }
  ~CSdIdlePlayer() override { --mAlive; }

 private:
  std::atomic<int>& mAlive;
};

class CSdIdlePlayers : public IPlayerThreadFactory {
 public:
  CSdIdlePlayers() { SimulationServices().playerThreads = this; }
  ~CSdIdlePlayers() override {
    qm::test::PollUntil([&] { return alive.load() == 0; }, "every idle player deleted");
  }
  CSimThread* CreateHardwareThread() override { return new CSdIdlePlayer(alive); }
  CSimThread* CreateSoftwareThread() override { return new CSdIdlePlayer(alive); }
  std::atomic<int> alive{0};

 private:
  StServices mServices;
};

// The edit page's registry for the test: tab names added, and each made
// view recorded as the tab, the object and its class (the view is a
// marker, never used as a view).
class SdRegistry {
 public:
  struct Made {
    std::u16string tab;
    ooObj* object;
    int32_t classId;
    CNewObjectDesigner* designer;
  };

  explicit SdRegistry(const std::vector<std::u16string>& names) {
    SSimulationServices& simulation = SimulationServices();
    simulation.addEditTab = [this](CNewObjectEditPage*, const MString& name) {
      tabs.emplace_back(name.view());
    };
    for (const std::u16string& name : names)
      simulation.editViews[name] = [this, name](CNewObjectEditPage*, CNewObjectDesigner* designer,
                                                ooObj* object, int32_t classId) {
        made.push_back({name, object, classId, designer});
        return reinterpret_cast<CNewObjectEditView*>(&made);
      };
  }
  SdRegistry(const SdRegistry&) = delete;
  SdRegistry& operator=(const SdRegistry&) = delete;

  std::vector<std::u16string> tabs;
  std::vector<Made> made;

 private:
  StServices mServices;
};

class NewScenarioDesigner : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    track = SceneTrack(u"Main", 90, 30);
    ASSERT_EQ(track->GetSceneCount(), 3);
    scenes = {track->GetSceneAt(At(0)), track->GetSceneAt(At(30)), track->GetSceneAt(At(60))};
    OAngle* angle = Keep(dmAddAngle(track, 1));
    angleScene = Keep(dmAddAngleScene(scenes[2], angle, u"Main-s3-a"));
    ASSERT_NE(angleScene, nullptr);
    highlight = dynamic_cast<OHighlightPlay*>(
        Play(dmReachHighlightStream(track), kOHighlightPlayClassId, At(40), nullptr, At(0), At(10)));
    ASSERT_NE(highlight, nullptr);

    // The fixture's project has one title set of one title; a second set
    // of one title is added as the project builder adds them.
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    ASSERT_NE(scenario, nullptr);
    auto* managerMenus = dynamic_cast<ODomain*>(dmAt<ooObj>(scenario->GetVideoMgr()->GetLanguageList(), 0));
    ASSERT_NE(managerMenus, nullptr);
    auto* firstSet = dmAt<OVTS>(scenario->GetVTSList(), 0);
    auto* secondSet = dynamic_cast<OVTS*>(dmAppendNamed(scenario->GetVTSList(), kOVTSClassId, u"VTS"));
    ASSERT_NE(secondSet, nullptr);
    auto* secondTitle =
        dynamic_cast<ODomain*>(dmAppendNamed(secondSet->GetTitleList(), kOTitleClassId, u"Title"));
    ASSERT_NE(secondTitle, nullptr);
    menuChain = dmBuildPGC(managerMenus, u"Top", {{1}});
    OCell* menuCell = FirstCell(menuChain);
    menuCell->LinkObject(scenes[1], kOCellLinkedSceneId, 0);
    menu = dmAppendMenu(menuCell, u"Buttons", highlight);
    ASSERT_EQ(menu->GetLinkedHighlight(), highlight);

    titleChain = dmBuildPGC(dmAt<ODomain>(firstSet->GetTitleList(), 0), u"Movie", {{2}, {1}});
    block = dynamic_cast<OCellBlock*>(titleChain->GetChildAt(0)->GetChildAt(0));
    ASSERT_NE(block, nullptr);
    dynamic_cast<OCell*>(block->GetChildAt(0))->LinkObject(angleScene, kOCellLinkedSceneId, 0);
    bareChain = dmBuildPGC(secondTitle, u"Bare", {{1}});
    titleSet = firstSet;
  }

  static OCell* FirstCell(OPGC* chain) { return dynamic_cast<OCell*>(chain->GetChildAt(0)->GetChildAt(0)); }

  // The tabs a plain track designer gives for the track.
  std::vector<std::u16string> TrackTabs() {
    SdRegistry registry({});
    CNewTrackDesigner plain;
    plain.SetContent(track);
    plain.AddEditTabs(nullptr);
    return registry.tabs;
  }

  simtest::CNoPlayers noPlayers;
  SdDesigner designer;
  OVideoTrack* track = nullptr;
  std::vector<OScene*> scenes;
  OVideoScene* angleScene = nullptr;
  OHighlightPlay* highlight = nullptr;
  OPGC* menuChain = nullptr;
  OMenu* menu = nullptr;
  OPGC* titleChain = nullptr;
  OCellBlock* block = nullptr;
  OPGC* bareChain = nullptr;
  OAction* titleSet = nullptr;
};

TEST_F(NewScenarioDesigner, ANavigationObjectShowsTheSceneItLeadsTo) {
  // Each object: the scene shown (none: no track), the time, the highlight.
  const struct {
    const char* name;
    ooObj* object;
    OScene* scene;
    CTimecode time;
    OHighlightPlay* highlight;
  } kCases[] = {
      {"chain: its cell block's angle scene gives the main scene", titleChain, scenes[2],
       scenes[2]->GetSceneTime(), nullptr},
      {"cell block: its first cell", block, scenes[2], scenes[2]->GetSceneTime(), nullptr},
      {"menu: its cell's scene at the highlight's start", menu, scenes[1], At(40), highlight},
      {"menu chain", menuChain, scenes[1], scenes[1]->GetSceneTime(), nullptr},
      {"a cell without a scene", bareChain, nullptr, CTimecode(), nullptr},
      {"a title set leads to no cell", titleSet, nullptr, CTimecode(), nullptr},
  };
  ASSERT_NE(scenes[1]->GetSceneTime(), At(40));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    designer.SetContent(track);  // something to let go of
    CSimBroadcastRecorder heard(designer);
    EXPECT_TRUE(designer.SetContent(c.object));
    EXPECT_FALSE(designer.SetContent(c.object));
    EXPECT_EQ(designer.GetContentKind(), kDesignerContentNavigation);
    EXPECT_EQ(designer.GetScenarioObject(), c.object);
    EXPECT_EQ(designer.GetContentObject(kOActionClassId, 0), c.object);
    EXPECT_EQ(designer.GetContentDatabase(), database.Get());
    EXPECT_TRUE(designer.HasContent());
    EXPECT_TRUE(designer.CanReset());
    ASSERT_FALSE(heard.heard.empty());
    EXPECT_EQ(heard.heard.front().message, kMessageScenarioDesignerObjectChanged);
    EXPECT_EQ(designer.GetScene(), c.scene);
    EXPECT_EQ(designer.GetTrack(), c.scene ? static_cast<OTrack*>(track) : nullptr);
    if (c.scene) {
      EXPECT_EQ(designer.GetTime(), c.time);
    }
    EXPECT_EQ(designer.GetHighlightPlay(false), c.highlight);
    // The track designer answers every other class.
    EXPECT_EQ(designer.GetContentObject(kOSceneClassId, 5), static_cast<ooObj*>(c.scene));
  }
}

TEST_F(NewScenarioDesigner, ShowingAMenuKeepsItsHighlightWhereTheSceneTimeHasNone) {
  // The window shows objects through ShowObject, which ends with
  // ContentShown: the menu's buttons stay in view.
  designer.ShowObject(menu);
  EXPECT_EQ(designer.GetTime(), At(40));
  EXPECT_EQ(designer.GetHighlightPlay(false), highlight);
  designer.ShowObject(titleChain);
  EXPECT_EQ(designer.GetTime(), scenes[2]->GetSceneTime());
  designer.ShowObject(track);
  EXPECT_EQ(designer.GetTime(), scenes[0]->GetSceneTime());
}

TEST_F(NewScenarioDesigner, OtherObjectsAndNullGoToTheTrackDesigner) {
  // A track after a navigation object: 50430 first, then the track.
  designer.SetContent(titleChain);
  {
    CSimBroadcastRecorder heard(designer);
    EXPECT_TRUE(designer.SetContent(track));
    EXPECT_EQ(heard.Messages().front(), kMessageScenarioDesignerObjectChanged);
    EXPECT_EQ(heard.Messages().back(), kMessageTrackDesignerTrackChanged);
  }
  EXPECT_EQ(designer.GetScenarioObject(), nullptr);
  EXPECT_EQ(designer.GetTrack(), track);
  EXPECT_EQ(designer.GetContentKind(), kDesignerContentTrack);
  EXPECT_EQ(designer.GetContentObject(kOActionClassId, 0), nullptr);
  // The same track again changes nothing.
  EXPECT_FALSE(designer.SetContent(track));

  // Null with only a track: the track goes, the answer is SetScenarioObject's.
  EXPECT_FALSE(designer.SetContent(nullptr));
  EXPECT_EQ(designer.GetTrack(), nullptr);
  EXPECT_FALSE(designer.HasContent());
  EXPECT_FALSE(designer.CanReset());
  // Null after a navigation object: true, and nothing is left.
  designer.SetContent(menu);
  EXPECT_TRUE(designer.SetContent(nullptr));
  EXPECT_EQ(designer.GetScenarioObject(), nullptr);
  EXPECT_EQ(designer.GetTrack(), nullptr);
  EXPECT_EQ(designer.GetHighlightPlay(false), nullptr);
}

TEST_F(NewScenarioDesigner, NothingChangesWhilePlaying) {
  designer.SetContent(titleChain);
  designer.playing = true;
  CSimBroadcastRecorder heard(designer);
  for (ooObj* object : {static_cast<ooObj*>(menu), static_cast<ooObj*>(track), static_cast<ooObj*>(nullptr)})
    EXPECT_FALSE(designer.SetContent(object));
  EXPECT_TRUE(heard.heard.empty());
  EXPECT_EQ(designer.GetScenarioObject(), titleChain);
  EXPECT_EQ(designer.GetScene(), scenes[2]);
  designer.playing = false;
}

TEST_F(NewScenarioDesigner, TheRemovedObjectLeavesNoTrack) {
  designer.SetContent(menu);
  ASSERT_EQ(designer.GetTrack(), track);
  CSimBroadcastRecorder heard(designer);
  menu->MoveToTrash();
  EXPECT_EQ(designer.GetScenarioObject(), nullptr);
  EXPECT_EQ(designer.GetTrack(), nullptr);
  const std::vector<int32_t> messages = heard.Messages();
  EXPECT_EQ(messages.front(), kMessageScenarioDesignerObjectChanged);
  EXPECT_EQ(messages.back(), kMessageDesignerObjectShown);
}

TEST_F(NewScenarioDesigner, EditTabsLeadWithTheNavigationTabs) {
  const std::vector<std::u16string> trackTabs = TrackTabs();
  ASSERT_FALSE(trackTabs.empty());
  const struct {
    const char* name;
    ooObj* object;
    std::vector<std::u16string> first;
  } kCases[] = {
      {"program chain", titleChain, {u"PGC Commands", u"Navigation"}},
      {"menu", menu, {u"Button Commands", u"Navigation"}},
      {"cell block", block, {u"Navigation"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SdRegistry registry({});
    designer.SetContent(c.object);
    designer.AddEditTabs(nullptr);
    std::vector<std::u16string> expected = c.first;
    expected.insert(expected.end(), trackTabs.begin(), trackTabs.end());
    EXPECT_EQ(registry.tabs, expected);
  }
  // A track alone: the track designer's tabs.
  SdRegistry registry({});
  designer.SetContent(track);
  designer.AddEditTabs(nullptr);
  EXPECT_EQ(registry.tabs, trackTabs);
}

TEST_F(NewScenarioDesigner, TheNavigationViewsGetTheObjectWithTheirClass) {
  SdRegistry registry({u"Navigation", u"PGC Commands", u"Button Commands", u"navigation"});
  designer.SetContent(titleChain);
  for (const char16_t* tab : {u"Navigation", u"PGC Commands", u"Button Commands", u"navigation"})
    designer.CreateEditView(nullptr, MString(tab));
  ASSERT_EQ(registry.made.size(), 3u) << "names are compared exactly";
  const std::pair<std::u16string, int32_t> kExpected[] = {{u"Navigation", kOActionClassId},
                                                          {u"PGC Commands", kOPGCAbstractClassId},
                                                          {u"Button Commands", kOMenuClassId}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(registry.made[i].tab, kExpected[i].first);
    EXPECT_EQ(registry.made[i].classId, kExpected[i].second);
    EXPECT_EQ(registry.made[i].object, titleChain);
    EXPECT_EQ(registry.made[i].designer, &designer);
  }
}

TEST_F(NewScenarioDesigner, ParameterTabsOnlyWithANavigationObject) {
  const std::vector<std::u16string> kParams = {u"Settings", u"Controls", u"System Params", u"General Params"};
  SdRegistry registry(kParams);
  designer.SetContent(track);
  designer.AddParameterTabs(nullptr);
  EXPECT_TRUE(registry.tabs.empty());
  designer.SetContent(menu);
  designer.AddParameterTabs(nullptr);
  EXPECT_EQ(registry.tabs, kParams);
  for (const std::u16string& name : kParams)
    EXPECT_NE(designer.CreateParameterView(nullptr, MString(name)), nullptr) << MString(name).ToUtf8();
  EXPECT_EQ(designer.CreateParameterView(nullptr, MString(u"settings")), nullptr);
  EXPECT_EQ(designer.CreateParameterView(nullptr, MString(u"Track")), nullptr);
  ASSERT_EQ(registry.made.size(), kParams.size());
  for (const SdRegistry::Made& made : registry.made) EXPECT_EQ(made.designer, &designer);
}

TEST_F(NewScenarioDesigner, SkipsAndMenusOnlyWhilePlayingANavigationObject) {
  const struct {
    ooObj* object;
    bool playing;
    bool can;
  } kCases[] = {
      {titleChain, false, false}, {titleChain, true, true}, {track, true, false}, {nullptr, true, false}};
  for (const auto& c : kCases) {
    designer.playing = false;
    designer.SetContent(c.object);
    designer.playing = c.playing;
    EXPECT_EQ(designer.CanForwardSkip(), c.can);
    EXPECT_EQ(designer.CanBackSkip(), c.can);
    EXPECT_EQ(designer.CanTitleMenuReturn(), c.can);
  }
  designer.playing = false;
}

TEST_F(NewScenarioDesigner, OnlyPreviewModeBuildsAPreviewController) {
  CSdIdlePlayers players;
  const struct {
    int32_t mode;
    bool preview;
  } kCases[] = {{kDesignerModePreview, true},
                {kDesignerModeHardwareSimulation, false},
                {kDesignerModeSoftwareSimulation, false}};
  designer.SetContent(titleChain);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mode);
    designer.SetMode(c.mode);
    auto* controller = dynamic_cast<CScenarioNavController*>(designer.GetController());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetPreviewMode(), c.preview);
    EXPECT_EQ(controller->GetPlayObject(), titleChain);
    designer.SetDesignMode();
  }
  // A track builds the track designer's controller.
  designer.SetContent(track);
  designer.SetMode(kDesignerModePreview);
  EXPECT_NE(designer.GetController(), nullptr);
  EXPECT_EQ(dynamic_cast<CScenarioNavController*>(designer.GetController()), nullptr);
  designer.SetDesignMode();
}

TEST_F(NewScenarioDesigner, ATrackKeepsTheTrackDesignersPlayerSettings) {
  // The window's one designer previews tracks too: the angle chosen in
  // design mode reaches the track controller.
  CSdIdlePlayers players;
  designer.SetContent(track);
  designer.SetAngleNumber(1);
  ASSERT_EQ(designer.GetAngleNumber(), 1u);
  designer.SetMode(kDesignerModeSoftwareSimulation);
  ASSERT_NE(designer.GetController(), nullptr);
  designer.PrepareControllerSettings();
  EXPECT_EQ(designer.GetController()->GetAngleId(), 1u);
  designer.SetDesignMode();
}

}  // namespace
