// The plain edit views over scenes and assets of a small project: the
// title, the property list, the message once the object is in the trash,
// the designer's broadcasts that make a view pull its object again, the
// six simple views' classes, messages and updates, and the asset
// designer's tabs made through the registered views.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "ApplicationDisplayKinds.h"
#include "ApplicationEntryKinds.h"
#include "EditPageTestRig.h"
#include "EditViewMakers.h"
#include "FacetteUiTestSupport.h"
#include "NewObjectEditPage.h"
#include "NewObjectEditView.h"
#include "PropertyListView.h"
#include "SimTrackTest.h"
#include "SimpleObjectEditViews.h"

#include "NewDataDesigner.h"
#include "OAudio.h"
#include "OScene.h"

namespace {

using editpagetest::ContentDesigner;
using editpagetest::ProfileFolder;

// ---- the plain views over a small project -------------------------------------------------------

class EditViewDataTest : public CSimTrackTest {
 protected:
  // The project has to exist before the entry and display kinds are registered; TearDown takes the
  // same steps backwards, so the kinds are gone before the project is.
  void SetUp() override {
    CSimTrackTest::SetUp();
    RegisterApplicationEntryKinds();
    RegisterApplicationDisplayKinds();
  }
  void TearDown() override {
    UnregisterApplicationDisplayKinds();
    UnregisterApplicationEntryKinds();
    CSimTrackTest::TearDown();
  }
  ProfileFolder folder;
  simtest::CNoPlayers noPlayers;
};

TEST_F(EditViewDataTest, AScenesViewTitlesItDropsItToTheTrashAndFollowsTheDesigner) {
  // A length of 60 cut every 30 gives two scenes: the first is shown and trashed, the second is
  // what the view pulls afterwards.
  OVideoTrack* track = SceneTrack(u"T", 60, 30);
  OScene* intro = track->GetFirstScene();
  ASSERT_NE(intro, nullptr);
  intro->SetName(u"Intro", true, false);
  OScene* second = track->GetNextScene(intro);
  ASSERT_NE(second, nullptr);
  ContentDesigner designer;
  QWidget page;
  auto* view = CNewObjectEditView::MakeHidden<CNewPlainObjectEditView>(&page);
  view->SetClassId(170);
  view->SetMessage(MString(u"No Scene Present"));
  // The designer and the object are given separately; the checks below want the view and the
  // designer to listen to each other.
  view->SetDesigner(&designer);
  view->SetEditObject(intro, 170, 0, true);
  EXPECT_EQ(view->parentWidget(), &page);
  EXPECT_EQ(view->GetDesigner(), &designer);
  EXPECT_TRUE(designer.HasListener(view));
  EXPECT_TRUE(view->HasListener(&designer));
  EXPECT_EQ(view->GetObject(170), intro);
  MString title;
  view->GetTitle(title);
  // The persistent class name of a scene is "Scene".
  EXPECT_EQ(title.ToUtf8(), "Scene: Intro");
  CNewPlainObjectEditView* plain = view;
  ASSERT_NE(plain->GetPropertyList(), nullptr);
  // The page is not shown yet, so isVisible would be false for everything in it. isVisibleTo asks
  // whether the list would appear together with the view.
  EXPECT_TRUE(plain->GetPropertyList()->isVisibleTo(view));
  EXPECT_NE(plain->GetPropertyList()->GetRoot(), nullptr);
  EXPECT_EQ(plain->GetPropertyList()->GetShowLevel(), 0);
  EXPECT_FALSE(view->ShowsMessage());

  // The designer announces nothing here; the view lets go of the scene because of the scene's own
  // change.
  intro->MoveToTrash();
  EXPECT_EQ(view->GetObject(170), nullptr);
  EXPECT_TRUE(view->ShowsMessage());
  EXPECT_FALSE(plain->GetPropertyList()->isVisibleTo(view));
  view->GetTitle(title);
  EXPECT_EQ(title.ToUtf8(), "No object selected");

  // Update pulls the designer's scene again.
  designer.content = second;
  designer.contentClass = 170;
  // The designer offers the scene under class 170, which is the class the view was given, so the
  // pull finds it.
  view->Update(nullptr);
  EXPECT_EQ(view->GetObject(170), second);
  EXPECT_TRUE(plain->GetPropertyList()->isVisibleTo(view));
  // The scroller's list fills the view.
  page.show();
  view->show();
  view->resize(500, 120);
  EXPECT_EQ(plain->GetPropertyList()->geometry(), QRect(0, 0, 500, 120));
  // Deleted while the designer still lives, to show that a view leaves the designer's listeners by
  // itself.
  delete view;
  EXPECT_FALSE(designer.HasListener(view));
}

TEST_F(EditViewDataTest, TheSimpleViewsDifferByClassMessageAndUpdate) {
  OVideoTrack* track = SceneTrack(u"T", 30, 30);
  // One scene serves all six cases. What counts is the class number it is offered under, not the
  // object's real class.
  ooObj* object = track->GetFirstScene();
  struct Case {
    // The lambdas give the six Create functions one common signature, so that they fit into the
    // table.
    CNewObjectEditView* (*make)(QWidget*);
    int32_t classId;
    std::string message;
    // The broadcast on which this view pulls its object again.
    int32_t update;
  };
  const Case cases[] = {
      {[](QWidget* p) -> CNewObjectEditView* { return CNewSceneEditView::Create(p); }, 170,
       "No Scene Present", 50411},
      {[](QWidget* p) -> CNewObjectEditView* { return CNewActionEditView::Create(p); }, 230, "No VTS Present",
       50430},
      {[](QWidget* p) -> CNewObjectEditView* { return CNewAudioDesignEditView::Create(p); }, 90,
       "No Audio Present", 50402},
      {[](QWidget* p) -> CNewObjectEditView* { return CNewVideoDesignEditView::Create(p); }, 95,
       "No Video Present", 50400},
      {[](QWidget* p) -> CNewObjectEditView* { return CNewStillDesignEditView::Create(p); }, 85,
       "No Still Present", 50400},
      {[](QWidget* p) -> CNewObjectEditView* { return CNewHighlightEditView::Create(p); }, 136,
       "No Highlight Present", 50422},
  };
  QWidget host;
  host.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ContentDesigner designer;
    CNewObjectEditView* view = c.make(&host);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 770, 137));
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->GetMessage().ToUtf8(), c.message);
    EXPECT_TRUE(view->ShowsMessage());
    EXPECT_TRUE(view->AcceptsClass(c.classId));
    EXPECT_FALSE(view->AcceptsClass(c.classId + 1));
    // Offered under a neighbouring class number, the object has to be refused, so GetObject stays
    // null.
    view->SetEditObject(object, c.classId + 1, 0, true);
    EXPECT_EQ(view->GetObject(c.classId), nullptr);
    view->SetDesigner(&designer);
    // The content is set after SetDesigner, so the view cannot have picked it up from that call
    // and the broadcasts below are what brings it.
    designer.content = object;
    designer.contentClass = c.classId;
    // Picks a number that is not the view's own: the views that wait for 50400 hear 50402, and the
    // others, the audio view with its 50402 included, hear 50400.
    designer.Announce(c.update == 50400 ? 50402 : 50400);
    EXPECT_EQ(view->GetObject(c.classId), nullptr) << "pulled on another view's broadcast";
    designer.Announce(c.update);
    EXPECT_EQ(view->GetObject(c.classId), object);
    EXPECT_FALSE(view->ShowsMessage());
    // Deleted inside the loop, because this round's designer ends with the round while the host
    // stays for the next one.
    delete view;
  }
}

TEST_F(EditViewDataTest, TheRegisteredViewsServeTheDesigners) {
  // Has to be in place before the lookups below, which find a view's maker by its tab name.
  editpagetest::InstalledSimulationUi installed;
  OVideoTrack* track = SceneTrack(u"T", 30, 30);
  ContentDesigner designer;
  QWidget host;
  // Made without a parent, so the pointer has to own the view.
  std::unique_ptr<CNewObjectEditView> scene(
      MakeEditView(MString(u"Scene"), nullptr, &designer, track->GetFirstScene(), 170));
  ASSERT_NE(dynamic_cast<CNewSceneEditView*>(scene.get()), nullptr);
  EXPECT_EQ(scene->GetDesigner(), &designer);
  EXPECT_EQ(scene->GetObject(170), track->GetFirstScene());

  // The asset designer's "Audio" tab.
  auto* audio = Keep(dynamic_cast<OAudio*>(ooObj::CreateHeld(kOAC3AudioClassId)));
  ASSERT_NE(audio, nullptr);
  root->AddData(audio);
  CNewDataDesigner assets;
  // The content decides what the asset designer offers: with an audio asset the page further down
  // gets exactly one tab.
  assets.SetContent(audio);
  // Asks the designer directly, with no page between them, to show that it already hands over the
  // object and itself. It was declared before this view and so outlives it.
  std::unique_ptr<CNewObjectEditView> view(assets.CreateEditView(nullptr, MString(u"Audio")));
  ASSERT_NE(dynamic_cast<CNewAudioDesignEditView*>(view.get()), nullptr);
  EXPECT_EQ(view->GetObject(90), audio);
  EXPECT_EQ(view->GetDesigner(), &assets);
  // Through the page: the tab and its view.
  CNewObjectEditPage page;
  page.SetDesigner(&assets);
  ASSERT_EQ(page.GetTabBar()->count(), 1);
  EXPECT_EQ(page.GetTabBar()->tabText(0), QStringLiteral("Audio"));
  // The page reaches the same result on its own: the view it made for the tab already holds the
  // asset.
  auto* shown = dynamic_cast<CNewAudioDesignEditView*>(page.GetView());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetObject(90), audio);
  page.SetDesigner(nullptr);
}

}  // namespace
