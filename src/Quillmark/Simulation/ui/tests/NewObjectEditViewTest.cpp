// The plain edit views over scenes of a small project: the title, the
// property list, the message once the object is in the trash, and the
// object pulled again from the designer.
#include <gtest/gtest.h>

#include <QWidget>

#include <string>

#include "ApplicationDisplayKinds.h"
#include "ApplicationEntryKinds.h"
#include "EditPageTestRig.h"
#include "FacetteUiTestSupport.h"
#include "NewObjectEditView.h"
#include "PropertyListView.h"
#include "SimTrackTest.h"

#include "OScene.h"

namespace {

using editpagetest::ContentDesigner;
using editpagetest::ProfileFolder;

// ---- the plain views over a small project -------------------------------------------------------

class EditViewDataTest : public CSimTrackTest {
 protected:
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
  EXPECT_TRUE(plain->GetPropertyList()->isVisibleTo(view));
  EXPECT_NE(plain->GetPropertyList()->GetRoot(), nullptr);
  EXPECT_EQ(plain->GetPropertyList()->GetShowLevel(), 0);
  EXPECT_FALSE(view->ShowsMessage());

  intro->MoveToTrash();
  EXPECT_EQ(view->GetObject(170), nullptr);
  EXPECT_TRUE(view->ShowsMessage());
  EXPECT_FALSE(plain->GetPropertyList()->isVisibleTo(view));
  view->GetTitle(title);
  EXPECT_EQ(title.ToUtf8(), "No object selected");

  // Update pulls the designer's scene again.
  designer.content = second;
  designer.contentClass = 170;
  view->Update(nullptr);
  EXPECT_EQ(view->GetObject(170), second);
  EXPECT_TRUE(plain->GetPropertyList()->isVisibleTo(view));
  // The scroller's list fills the view.
  page.show();
  view->show();
  view->resize(500, 120);
  EXPECT_EQ(plain->GetPropertyList()->geometry(), QRect(0, 0, 500, 120));
  delete view;
  EXPECT_FALSE(designer.HasListener(view));
}

}  // namespace
