// The scenario editor's button chooser served by the scenario designer, as
// the program installs it: the chooser shows the menu (its cell's scene at
// its highlight's start, with the highlight's buttons) through a
// CNewScenarioDesigner at half size in the choose-button tool, in the
// designer's own design view, and the first button the designer reports
// closes it with that button.
#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>

#include "ButtonChooser.h"
#include "ScenarioEditorUiServices.h"
#include "SimulationServices.h"
#include "DesignerTestRig.h"
#include "NewObjectDesignView.h"
#include "ScenarioButtonChooser.h"
#include "SimTrackTest.h"

#include "MRect.h"
#include "OButton.h"
#include "OCell.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OScenario.h"
#include "OVideoMgr.h"
#include "PgcBuilders.h"
#include "dmListReads.h"
#include "dmTrackBuilders.h"

namespace {

class SbcChooser : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    SimulationServices().makeDesignView = MakeObjectDesignView;
    ScenarioEditorUiServices().makeButtonChooserDesigner = MakeScenarioChooserDesigner;

    track = SceneTrack(u"Menu", 60, 30);
    scene = track->GetSceneAt(At(30));
    ASSERT_NE(scene, nullptr);
    highlight = dynamic_cast<OHighlightPlay*>(
        Play(dmReachHighlightStream(track), kOHighlightPlayClassId, At(35), nullptr, At(0), At(20)));
    ASSERT_NE(highlight, nullptr);
    for (const MRect& area : {MRect(100, 100, 100, 100), MRect(300, 100, 100, 100)}) {
      OButton* button = highlight->CreateButton(nullptr);
      kept.emplace_back(button);
      MRect stored = area;
      button->SetHighlightAreaRect(0, stored, false);
    }
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    auto* menus = dynamic_cast<ODomain*>(dmAt<ooObj>(scenario->GetVideoMgr()->GetLanguageList(), 0));
    ASSERT_NE(menus, nullptr);
    OPGC* chain = dmBuildPGC(menus, u"Top", {{1}});
    auto* cell = dynamic_cast<OCell*>(chain->GetChildAt(0)->GetChildAt(0));
    cell->LinkObject(scene, kOCellLinkedSceneId, 0);
    menu = dmAppendMenu(cell, u"Buttons");
    ASSERT_TRUE(menu->SetLinkedHighlight(highlight, true));
  }
  StServices services;
  simtest::CNoPlayers noPlayers;
  OVideoTrack* track = nullptr;
  OScene* scene = nullptr;
  OHighlightPlay* highlight = nullptr;
  OMenu* menu = nullptr;
};

TEST_F(SbcChooser, TheMenuIsShownThroughTheScenarioDesignerAtHalfSize) {
  CChooseButtonDialog dialog(menu, nullptr);
  auto* chooser = dynamic_cast<CScenarioChooserDesigner*>(dialog.GetDesigner());
  ASSERT_NE(chooser, nullptr);
  CNewScenarioDesigner& designer = chooser->GetDesigner();
  EXPECT_TRUE(designer.IsHalfSize());
  EXPECT_EQ(designer.GetToolMode(), kToolModeChooseButton);
  EXPECT_EQ(designer.GetScenarioObject(), menu);
  EXPECT_EQ(designer.GetTrack(), track);
  EXPECT_EQ(designer.GetScene(), scene);
  EXPECT_EQ(designer.GetTime(), At(35));
  EXPECT_EQ(designer.GetHighlightPlay(false), highlight);
  // The frame is the designer's display, the view the designer's own.
  EXPECT_EQ(dialog.size(), QSize(400, 300));
  auto* view = dynamic_cast<CNewObjectDesignView*>(dialog.GetDesignView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->geometry(), QRect(20, 30, 360, 240));
  EXPECT_EQ(designer.GetDesignView(), view->GetSimDesignView());
  if (const char* folder = std::getenv("QM_GRAB_DIR"); folder && *folder)
    dialog.grab().save(QString::fromUtf8(folder) + "/scenario-button-chooser.png");

  // The first button the designer reports decides; a second is not heard.
  designer.BroadcastMessage(kMessageButtonChosen, reinterpret_cast<void*>(intptr_t(1)));
  designer.BroadcastMessage(kMessageButtonChosen, reinterpret_cast<void*>(intptr_t(0)));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetChosenButton(), 1);
}

}  // namespace
