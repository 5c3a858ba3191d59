// The asset manager on the offscreen platform over a small project: its
// page's tabs and trees (icon strips, force-select and expanding while
// dragging off, the modules' factories), the project's roots, double
// clicks relayed as 63492, the tabs the main frame's page switches bring
// forward, and its place from a fresh profile and from saved values; the
// scenario page's module view.
#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AssetManager.h"
#include "BroadcastLog.h"
#include "FacetteUiTestSupport.h"
#include "ModuleView.h"
#include "ODVD.h"
#include "OTrackGroup.h"
#include "ObjectControls.h"
#include "QuillmarkDoc.h"
#include "QuillmarkProfile.h"
#include "ScenarioEditorUiServices.h"
#include "ScenarioEditorViews.h"
#include "dmAssetTest.h"
#include "ooList.h"

namespace {

// A tree as the data and track modules' factories make it: it records its
// icon strip, and a folder shows its list.
class AssetTestTree : public CObjectTreeControl {
 public:
  using CObjectTreeControl::CObjectTreeControl;
  // Records the number and still passes it on, so the tree gets its images as it would without the
  // recording.
  void SetImageId(int32_t resourceId) override {
    imageId = resourceId;
    CObjectTreeControl::SetImageId(resourceId);
  }
  // A cast to the wrong class gives null, so each folder class is tried in turn and anything else
  // is left to the base class.
  CPropertyObject* GetDataList(CPropertyObject* object) override {
    if (auto* data = dynamic_cast<ODataGroup*>(object)) return data->GetDataList();
    if (auto* tracks = dynamic_cast<OTrackGroup*>(object)) return tracks->GetTrackList();
    return CObjectTreeControl::GetDataList(object);
  }
  int32_t imageId = 0;
};

// Each test gets its own project, from the base fixture, and its own profile file in a temporary
// directory. Positions saved by one test or by a user therefore cannot move the window in another.
class AssetManager : public dmAssetTest {
 protected:
  const StServices services;
  void SetUp() override {
    dmAssetTest::SetUp();
    // Kept before the path is changed, so that TearDown can put it back.
    previousProfile = CQuillmarkProfile::GetProfilePath();
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    CQuillmarkProfile::SetProfilePath(reinterpret_cast<const char16_t*>(path.utf16()));
    ooObj::DeselectAll();
    asset = Asset(root);
    asset->SetName(u"Still", true, true);
    tracks = OTrackGroup::GetRoot(database.Get());
    ASSERT_NE(tracks, nullptr);
  }
  void TearDown() override {
    // The frame goes first, with the widgets it owns, while the project objects shown in the trees
    // still exist; the base class's TearDown comes last.
    frame.reset();
    ooObj::DeselectAll();
    // When no path was set before, null is passed back rather than a pointer to an empty string.
    CQuillmarkProfile::SetProfilePath(previousProfile.IsEmpty() ? nullptr : previousProfile.c_str());
    dmAssetTest::TearDown();
  }
  // The modules' trees, recorded as they are made.
  void InstallTestTrees() {
    // Call this before the window is made: the page's trees are expected to be the ones that these
    // factories recorded.
    ScenarioEditorUiServices().makeDataTree = [this](QWidget* parent) -> CObjectTreeControl* {
      made[0] = new AssetTestTree(parent);
      return made[0];
    };
    ScenarioEditorUiServices().makeTrackTree = [this](QWidget* parent) -> CObjectTreeControl* {
      made[1] = new AssetTestTree(parent);
      return made[1];
    };
  }
  CAssetManagerWindow* MakeWindow() {
    frame = std::make_unique<QMainWindow>();
    // The dock needs a main window with a centre and a real size beside it, or its width would
    // mean little.
    frame->setCentralWidget(new QWidget);
    frame->resize(900, 600);
    frame->show();
    CAssetManagerWindow* window = CAssetManagerWindow::Create(frame.get());
    // Lets the pending layout and show events run, so that callers can read final geometry and
    // visibility.
    QApplication::processEvents();
    return window;
  }
  // The relay of a double-clicked object: 63492 with the object.
  static std::pair<int32_t, void*> Relayed(CPropertyObject* object) {
    // The object arrives here as a CPropertyObject pointer and only then becomes void*. Casting
    // the derived pointer directly could give another address if the base does not lie at its
    // start.
    return {kMessageAssetDoubleClicked, static_cast<void*>(object)};
  }
  // The item must be laid out and not under a closed parent, since visualItemRect gives an empty
  // rectangle otherwise. The event goes to the viewport, which is where an item view receives its
  // mouse input.
  static void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
    const QPoint at = tree->visualItemRect(item).center();
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(at), QPointF(tree->viewport()->mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &click);
  }

  MString previousProfile;
  QTemporaryDir dir;
  ODataFile* asset = nullptr;
  OTrackGroup* tracks = nullptr;
  // The data tree is at 0 and the track tree at 1; both stay null in tests that do not call
  // InstallTestTrees.
  AssetTestTree* made[2] = {nullptr, nullptr};
  std::unique_ptr<QMainWindow> frame;
};

TEST_F(AssetManager, ThePageHoldsTheModulesTreesRootedAtTheProjectsFolders) {
  InstallTestTrees();
  CAssetManagerWindow* window = MakeWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(CAssetManagerWindow::GetAssetManager(), window);
  CAssetManagerPage* page = window->GetPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->font(), *UViewUtils::GetFont(false));
  QTabBar* tabs = page->GetTabs();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), QString("Data"));
  EXPECT_EQ(tabs->tabText(1), QString("Tracks"));
  EXPECT_EQ(tabs->focusPolicy(), Qt::NoFocus);
  ASSERT_EQ(page->GetDataTree(), made[0]);
  ASSERT_EQ(page->GetTracksTree(), made[1]);
  EXPECT_EQ(made[0]->imageId, CAssetManagerPage::kDataImages);
  EXPECT_EQ(made[1]->imageId, CAssetManagerPage::kTrackImages);
  for (CObjectTreeControl* tree : {page->GetDataTree(), page->GetTracksTree()}) {
    EXPECT_FALSE(tree->GetForceSelect());
    EXPECT_FALSE(tree->GetExpandWhileDragging());
    EXPECT_EQ(tree->parentWidget(), page);
    // The trees keep a margin of 2 on each side: a display rectangle of 100 x 80 at 0, 0 gives a
    // tree of 96 x 76 at 2, 2.
    EXPECT_EQ(tree->geometry(), page->GetDisplayRect().adjusted(2, 2, -2, -2));
  }
  // Both trees lie in the same place, so only the one of the front tab may be visible.
  EXPECT_TRUE(page->GetDataTree()->isVisible());
  EXPECT_FALSE(page->GetTracksTree()->isVisible());

  // No project: nothing shown, and a null root changes nothing.
  window->SetDocument(nullptr);
  EXPECT_EQ(page->GetDataTree()->GetRootObject(), nullptr);
  window->SetDocument(ODVD::GetDVD(database.Get()));
  EXPECT_EQ(page->GetDataTree()->GetRootObject(), root);
  EXPECT_EQ(page->GetTracksTree()->GetRootObject(), tracks);
  // Now a project is shown, so the null document must leave the root set above, whereas the first
  // null found no root to keep.
  window->SetDocument(nullptr);
  EXPECT_EQ(page->GetDataTree()->GetRootObject(), root);

  // Resizing fits both trees again.
  window->resize(300, 420);
  // A docked window's size belongs to the main window's layout, so resize alone would not hold;
  // resizeDocks moves the border itself.
  frame->resizeDocks({window}, {300}, Qt::Horizontal);
  QApplication::processEvents();
  for (CObjectTreeControl* tree : {page->GetDataTree(), page->GetTracksTree()})
    EXPECT_EQ(tree->geometry(), page->GetDisplayRect().adjusted(2, 2, -2, -2));
  page->GetDataTree()->GetItem(page->GetDataTree()->GetObjectIndex(root))->setExpanded(true);
  QApplication::processEvents();
  facettetest::Grab(window, "AssetManagerData");
  window->SelectTab(CAssetManagerPage::kTracksTab);
  facettetest::Grab(window, "AssetManagerTracks");
  // Deleting the window also takes it out of the frame's children, so TearDown does not delete it
  // again, and the static pointer must be cleared.
  delete window;
  EXPECT_EQ(CAssetManagerWindow::GetAssetManager(), nullptr);
}

// Clicks once in each tree and expects one relay per click, with the object of the clicked item.
TEST_F(AssetManager, DoubleClicksInEitherTreeAreRelayedWithTheSelectedObject) {
  CAssetManagerWindow* window = MakeWindow();
  ASSERT_NE(window, nullptr);
  CAssetManagerPage* page = window->GetPage();
  window->SetDocument(ODVD::GetDVD(database.Get()));
  BroadcastLog document;
  // The log is a local while the page lives until TearDown, so it must be removed again before the
  // test returns.
  page->AddListener(&document);
  CObjectTreeControl* data = page->GetDataTree();
  // The asset's item lies below the root folder and has no place on screen until the folder is
  // open and the events have run.
  data->GetItem(data->GetObjectIndex(root))->setExpanded(true);
  QApplication::processEvents();
  DoubleClick(data, data->GetItem(data->GetObjectIndex(asset)));
  ASSERT_EQ(document.heard.size(), 1u);
  EXPECT_EQ(document.heard[0], Relayed(asset));

  window->SelectTab(CAssetManagerPage::kTracksTab);
  EXPECT_EQ(page->GetTabs()->currentIndex(), CAssetManagerPage::kTracksTab);
  EXPECT_TRUE(page->GetTracksTree()->isVisible());
  EXPECT_FALSE(data->isVisible());
  CObjectTreeControl* trackTree = page->GetTracksTree();
  // The top item is the track folder itself, so this shows that a folder is relayed just like an
  // asset.
  QTreeWidgetItem* top = trackTree->GetItem(trackTree->GetObjectIndex(tracks));
  ASSERT_NE(top, nullptr);
  DoubleClick(trackTree, top);
  ASSERT_EQ(document.heard.size(), 2u);
  EXPECT_EQ(document.heard[1], Relayed(tracks));

  // 235404 from anyone else is taken without a relay; other messages are not.
  EXPECT_TRUE(page->ListenToMessage(kMessageObjectDoubleClicked, nullptr));
  // The page's own relayed message must not be taken back by it, and neither call may add an entry
  // to the log.
  EXPECT_FALSE(page->ListenToMessage(kMessageAssetDoubleClicked, data));
  EXPECT_EQ(document.heard.size(), 2u);
  page->RemoveListener(&document);
}

// Uses the free functions that the frame calls, which see the window only as a CDockFrame, and
// checks their effect on the real page.
TEST_F(AssetManager, TheFramesServicesMakeItAndBringItsTabsForward) {
  frame = std::make_unique<QMainWindow>();
  frame->setCentralWidget(new QWidget);
  frame->resize(900, 600);
  frame->show();
  CDockFrame* dock = MakeAssetManager(*frame);
  ASSERT_EQ(dock, CAssetManagerWindow::GetAssetManager());
  CAssetManagerPage* page = CAssetManagerWindow::GetAssetManager()->GetPage();
  // The frame has a database rather than a document object; the trees must get the same roots as
  // with SetDocument.
  SetAssetDatabase(*dock, database.Get());
  EXPECT_EQ(page->GetDataTree()->GetRootObject(), root);
  EXPECT_EQ(page->GetTracksTree()->GetRootObject(), tracks);
  BroadcastLog document;
  ConnectAssetManager(*dock, MString(), &document);
  EXPECT_TRUE(page->HasListener(&document));
  page->RemoveListener(&document);

  // The frame's page switch: the track editor (page 1) brings "Data"
  // forward, the scenario editor (page 2) "Tracks".
  struct Case {
    int32_t page;
    const char* tab;
  } cases[] = {{2, "Tracks"}, {1, "Data"}, {2, "Tracks"}};
  // "Data" is in front at first, so the order 2, 1, 2 makes each pass a real change of tab.
  for (const Case& c : cases) {
    // Pages count from 1 and tabs from 0: page 2 selects tab 1, "Tracks", and page 1 selects tab
    // 0, "Data".
    SelectAssetTab(*dock, c.page - 1);
    EXPECT_EQ(page->GetTabs()->tabText(page->GetTabs()->currentIndex()), QString(c.tab));
    CObjectTreeControl* shown = QString(c.tab) == "Data" ? page->GetDataTree() : page->GetTracksTree();
    EXPECT_TRUE(shown->isVisible());
  }

  // The scenario page's module view: hidden, 320 x 240 at 0, 0.
  QWidget parent;
  CModuleView* view = CreateScenarioModuleView(&parent);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->parentWidget(), &parent);
  EXPECT_EQ(view->geometry(), QRect(0, 0, 320, 240));
  // The parent was never shown, so isVisible would be false for any child; isHidden tells whether
  // the view itself is hidden.
  EXPECT_TRUE(view->isHidden());
}

// The first window finds an empty profile and takes its default place; the second one is made
// after values were written and must take those.
TEST_F(AssetManager, AFreshProfileDocksItAndSavedValuesComeBack) {
  CAssetManagerWindow* window = MakeWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetProfileSection(), QString("AssetManager"));
  EXPECT_EQ(window->GetBarId(), 254);
  EXPECT_EQ(window->windowTitle(), QString("Asset Manager"));
  EXPECT_EQ(window->allowedAreas(), Qt::AllDockWidgetAreas);
  EXPECT_FALSE(window->isFloating());
  EXPECT_EQ(frame->dockWidgetArea(window), Qt::LeftDockWidgetArea);
  EXPECT_EQ(window->width(), 264);
  EXPECT_TRUE(window->isVisible());
  // Gone before the values are written, so nothing it does while closing can change them.
  delete window;

  ASSERT_TRUE(CQuillmarkProfile::WriteProfileInt(u"AssetManager", u"floating", 1));
  ASSERT_TRUE(CQuillmarkProfile::WriteProfileInt(u"AssetManager", u"x", 40));
  ASSERT_TRUE(CQuillmarkProfile::WriteProfileInt(u"AssetManager", u"y", 50));
  ASSERT_TRUE(CQuillmarkProfile::WriteProfileInt(u"AssetManager", u"width", 280));
  ASSERT_TRUE(CQuillmarkProfile::WriteProfileInt(u"AssetManager", u"height", 360));
  // Made in the same frame; MakeWindow would replace the frame with a new one.
  window = CAssetManagerWindow::Create(frame.get());
  QApplication::processEvents();
  EXPECT_TRUE(window->isFloating());
  // The saved x, y, width and height come back unchanged as the floating window's geometry, which
  // leaves out any window border.
  EXPECT_EQ(window->geometry(), QRect(40, 50, 280, 360));
}

}  // namespace
