// The author's first steps in the program whole (offscreen), as a new user
// takes them through the windows: a track dragged from the track tree onto
// the scenario graph's title, chain or program; a scene given to a cell by
// the property browser's "Linked Scene" row, dragged there or pasted; the
// graph of a project without stored node places; a build that cannot
// start because a cell has no scene; the layout page's ticks kept across a
// restart; still pictures of every kind imported from the data page; the
// data page's icons; and every key the menus show.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AssetManager.h"
#include "BoundedWait.h"
#include "DataModuleView.h"
#include "DataTreeView.h"
#include "DrawButton.h"
#include "FileTestSupport.h"
#include "GroupPropertyDisplay.h"
#include "InfoWindow.h"
#include "LattimerUiServices.h"
#include "LayoutEditView.h"
#include "LayoutModuleView.h"
#include "LayoutPageControls.h"
#include "NavigationEditView.h"
#include "NavigationIconView.h"
#include "OAudio.h"
#include "OCell.h"
#include "OData.h"
#include "ODomain.h"
#include "OScene.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "ObjectIconNode.h"
#include "OutsideJudge.h"
#include "ProgramPages.h"
#include "PropertyDisplay.h"
#include "PropertyEntry.h"
#include "PropertyExplorerView.h"
#include "PropertyList.h"
#include "PropertyListView.h"
#include "ScenarioModuleView.h"
#include "ThreadAction.h"
#include "TrackModuleView.h"
#include "TrackTreeView.h"
#include "dmListReads.h"
#include "ooIterator.h"
#include "ooObjectSelect.h"

namespace {

using programtest::ModalCloser;
using programtest::ProgramPagesTest;
using programtest::WhenModalShows;

constexpr char kFfmpeg[] = "/usr/bin/ffmpeg";

std::string ObjectName(ooObj* object) { return dmNameOrEmpty(object).ToUtf8(); }

// The cells of the project, in the database's order.
std::vector<OCell*> Cells(CZuzDatabaseBase* database) {
  std::vector<OCell*> cells;
  std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database, kOCellClassId, nullptr, true));
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object; object = ooIterator::SafeNext(walk.get()))
    if (auto* cell = dynamic_cast<OCell*>(object)) cells.push_back(cell);
  return cells;
}

// The objects of the class in the project.
template <class T>
std::vector<T*> ObjectsOf(CZuzDatabaseBase* database, int32_t classId) {
  std::vector<T*> found;
  std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database, classId, nullptr, true));
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object; object = ooIterator::SafeNext(walk.get()))
    if (auto* typed = dynamic_cast<T*>(object)) found.push_back(typed);
  return found;
}

class AuthorSteps : public ProgramPagesTest {
 protected:
  CZuzDatabaseBase* Database() const { return Document()->GetDatabase(); }
  CNewScenarioModuleView* ScenarioPage() const {
    return dynamic_cast<CNewScenarioModuleView*>(Pages()->GetCurrentView());
  }
  CNavigationIconView* Graph() const { return ScenarioPage()->GetEditView()->GetGraph(); }
  CAssetManagerPage* Assets() const {
    CAssetManagerWindow* window = CAssetManagerWindow::GetAssetManager();
    return window ? window->GetPage() : nullptr;
  }

  // The movie track of the project and its title, chain and cells.
  OVideoTrack* Movie() const {
    for (OVideoTrack* track : ObjectsOf<OVideoTrack>(Database(), kOVideoTrackClassId))
      if (ObjectName(track) == "movie") return track;
    return nullptr;
  }
  ooObj* Named(int32_t classId, const std::string& name) const {
    for (ooObj* object : ObjectsOf<ooObj>(Database(), classId))
      if (ObjectName(object) == name) return object;
    return nullptr;
  }
  // The cells whose scene is one of the track's.
  int CellsPlaying(ooObj* track) const {
    int count = 0;
    for (OCell* cell : Cells(Database()))
      if (OSceneAbstract* scene = cell->GetLinkedScene(); scene && scene->GetTrack() == track) ++count;
    return count;
  }

  // The graph's node of the object (its own, not an attached one).
  CObjectIconNode* NodeOf(ooObj* object) {
    std::function<CObjectNode*(CObjectNode*)> find = [&](CObjectNode* node) -> CObjectNode* {
      if (!node) return nullptr;
      if (node->GetObjectW() == object && !node->IsAttached()) return node;
      for (int32_t i = 0; i < node->GetChildCount(); ++i)
        if (CObjectNode* found = find(node->GetChild(i))) return found;
      return nullptr;
    };
    return dynamic_cast<CObjectIconNode*>(find(Graph()->GetRootNode()));
  }
  // The middle of the object's icon in the graph's window.
  QPoint IconOf(ooObj* object) {
    CObjectIconNode* node = NodeOf(object);
    if (!node) return {};
    const SViewRect icon = node->GetIconRect(true);
    return Graph()->LogicalToPhysicalPoint(
        QPoint((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2) - Graph()->GetGraphOrigin());
  }

  // The drag the tree starts from the item of that name (pressed, held
  // past the drag delay and moved), carried to the target by `carry` as
  // the desktop would carry it; false when no drag started.
  bool DragFromTree(QTreeWidget* tree, const std::string& name,
                    const std::function<void(QMimeData*)>& carry) {
    tree->expandAll();
    QTreeWidgetItem* item =
        tree->findItems(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    if (!item) {
      ADD_FAILURE() << name << " is not in the tree";
      return false;
    }
    tree->scrollToItem(item);
    Settle();
    bool started = false;
    auto& runDrag = LattimerUiServices().runDrag;
    const auto ownDrag = *runDrag;
    runDrag = [&](QMimeData* data) {
      started = true;
      carry(data);
    };
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    QMouseEvent moved(QEvent::MouseMove, QPointF(at + QPoint(12, 6)),
                      tree->viewport()->mapToGlobal(QPointF(at + QPoint(12, 6))), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &moved);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at + QPoint(12, 6));
    runDrag = ownDrag;
    Settle();
    return started;
  }
  // Enters, moves over and drops on the window at the point; whether the
  // drop was taken.
  static bool DropOn(QWidget* window, QPoint at, QMimeData* data) {
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    if (!move.isAccepted()) return false;
    QDropEvent drop(at, move.dropAction(), data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted();
  }

  // The property browser's view of rows, pinned to what it shows.
  CPropertyExplorerView* Browser() const {
    QWidget* window = Frame()->GetPropertyWindow();
    if (!window) return nullptr;
    for (QWidget* child : window->findChildren<QWidget*>())
      if (auto* explorer = dynamic_cast<CPropertyExplorerView*>(child)) return explorer;
    return nullptr;
  }
  // The row of the entry with the tag, and its middle in the view.
  static CPropertyDisplay* RowTagged(CPropertyDisplay* row, uint32_t tag) {
    if (!row) return nullptr;
    if (CPropertyEntry* entry = row->GetPropertyEntry();
        entry && entry->GetTag() == tag && entry->GetParent())
      return row;
    if (auto* group = dynamic_cast<CGroupPropertyDisplay*>(row))
      for (CPropertyDisplay* child : group->GetChildren())
        if (CPropertyDisplay* found = RowTagged(child, tag)) return found;
    return nullptr;
  }
  static QPoint MiddleOf(CPropertyListView* view, CPropertyDisplay* row) {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    row->GetPosition(left, top, right, bottom);
    return view->LogicalToPhysicalPoint(QPoint((left + right) / 2, (top + bottom) / 2));
  }

  // Ends the program; the project as it was before the program changed it.
  void EndProgram() {
    {
      ModalCloser closer;
      program.reset();
    }
    ooObj::DeselectAll();
    std::filesystem::copy_file(pristine(), projectPath, std::filesystem::copy_options::overwrite_existing);
  }

  // Runs the event loop until no task runs; a hang fails the test.
  static void WaitForTasks(const std::string& what) {
    const auto deadline = std::chrono::steady_clock::now() + qm::test::kHangBound;
    while (CThreadAction::GetThreadAction()->GetThreadCount() > 0) {
      if (std::chrono::steady_clock::now() >= deadline) qm::test::FailHang(what);
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Settle();
  }
};

// -- the scenario graph takes tracks ---------------------------------------------------------------

TEST_F(AuthorSteps, ATrackDroppedOnATitleChainOrProgramNodeGivesNewCellsItsScenes) {
  struct Case {
    const char* target;  // the node dropped on, by its object's name
    int32_t classId;
  };
  for (const Case& drop : {Case{"Title", kOTitleClassId}, Case{"movie-pgc", kOPGCClassId},
                           Case{"movie-pgc", kOProgramClassId}}) {
    SCOPED_TRACE(std::string(drop.target) + " " + std::to_string(drop.classId));
    ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kScenario));
    OVideoTrack* movie = Movie();
    ASSERT_NE(movie, nullptr);
    ooObj* target = drop.classId == kOProgramClassId ? ObjectsOf<ooObj>(Database(), kOProgramClassId).front()
                                                     : Named(drop.classId, drop.target);
    ASSERT_NE(target, nullptr);
    // The title set shown: its title and everything below drawn as nodes.
    ScenarioPage()->GetEditView()->ShowObject(target->FindParentOfClass(kOVTSClassId));
    Settle();
    ASSERT_NE(NodeOf(target), nullptr) << "the target has no node";
    const QPoint at = IconOf(target);
    const int before = CellsPlaying(movie);

    Assets()->SelectTab(CAssetManagerPage::kTracksTab);
    Settle();
    bool taken = false;
    ASSERT_TRUE(DragFromTree(Assets()->GetTracksTree(), "movie", [&](QMimeData* data) {
      taken = DropOn(Graph(), at, data);
    })) << "no drag started from the track tree";
    EXPECT_TRUE(taken) << "the graph refused the track";
    // A chain (or program) of cells, one per scene of the track.
    EXPECT_EQ(CellsPlaying(movie), before + movie->GetSceneCount());
    EndProgram();
  }
}

// -- nodes without stored places -------------------------------------------------------------------

TEST_F(AuthorSteps, NodesWithoutStoredPlacesAreDrawnApart) {
  ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kScenario));
  ooObj* title = Named(kOTitleClassId, "Title");
  ASSERT_NE(title, nullptr);
  ScenarioPage()->GetEditView()->ShowObject(title->FindParentOfClass(kOVTSClassId));
  Settle();
  // Every navigation object of the title, each with a node of its own.
  std::vector<ooObj*> shown = {title};
  for (int32_t classId : {kOPGCClassId, kOProgramClassId, kOCellClassId})
    for (ooObj* object : ObjectsOf<ooObj>(Database(), classId))
      if (object->IsDescendantOf(title)) shown.push_back(object);
  ASSERT_GE(shown.size(), 6u);
  std::vector<std::pair<std::string, SViewRect>> icons;
  for (ooObj* object : shown) {
    CObjectIconNode* node = NodeOf(object);
    ASSERT_NE(node, nullptr) << ObjectName(object) << " has no node";
    icons.emplace_back(ObjectName(object) + " (" + std::to_string(object->GetClassID()) + ")",
                       node->GetIconRect(true));
  }
  for (size_t i = 0; i < icons.size(); ++i)
    for (size_t j = i + 1; j < icons.size(); ++j) {
      const SViewRect& a = icons[i].second;
      const SViewRect& b = icons[j].second;
      const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
      EXPECT_FALSE(overlap) << icons[i].first << " and " << icons[j].first << " are drawn on each other";
    }
}

// -- the reference row of the property browser ------------------------------------------------------

TEST_F(AuthorSteps, TheLinkedSceneRowTakesASceneDraggedOrPasted) {
  for (const bool byPaste : {false, true}) {
    SCOPED_TRACE(byPaste ? "pasted" : "dragged");
    ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kScenario));
    // The chain's second cell without a scene, as a new cell is made.
    std::vector<OCell*> cells;
    for (OCell* cell : Cells(Database()))
      if (cell->GetLinkedScene()) cells.push_back(cell);
    ASSERT_GE(cells.size(), 2u);
    OCell* cell = cells.back();
    ASSERT_TRUE(cell->SetLinkedScene(nullptr, false));
    auto* scene = dynamic_cast<OSceneAbstract*>(Named(kOSceneClassId, "movie-s2"));
    ASSERT_NE(scene, nullptr);
    Settle();

    // The scene's name, copied as text (a scene's own copy is no command).
    if (byPaste) QApplication::clipboard()->setText(QStringLiteral("movie-s2"));
    // The cell shown in the browser, which is pinned to it.
    ASSERT_EQ(ClickInTree(ScenarioPage()->GetTree(), ObjectName(cell).c_str()), cell);
    // The browser follows the selection when the program is idle.
    for (int32_t spell = 0; program->GetApp()->OnIdle(spell) && spell < 100; ++spell) {}
    Settle();
    CPropertyExplorerView* browser = Browser();
    ASSERT_NE(browser, nullptr);
    CPropertyListView* rows = browser->GetListView();
    ASSERT_EQ(rows->GetList()->GetObjectW(), cell) << "the browser does not show the cell";
    browser->SetPinned(true);
    CPropertyDisplay* linked = RowTagged(rows->GetRoot(), kOCellLinkedSceneId);
    ASSERT_NE(linked, nullptr) << "no Linked Scene row";
    const QPoint at = MiddleOf(rows, linked);

    filetest::MessageLog messages;
    if (byPaste) {
      QTest::mouseClick(rows, Qt::LeftButton, {}, at);
      Settle();
      QTest::keyClick(rows, Qt::Key_V, Qt::ControlModifier);
      Settle();
    } else {
      Assets()->SelectTab(CAssetManagerPage::kTracksTab);
      Settle();
      bool taken = false;
      ASSERT_TRUE(DragFromTree(Assets()->GetTracksTree(), "movie-s2",
                               [&](QMimeData* data) { taken = DropOn(rows, at, data); }));
      EXPECT_TRUE(taken) << "the row refused the scene";
    }
    EXPECT_EQ(cell->GetLinkedScene(), scene) << ::testing::PrintToString(messages.messages);
    CPropertyDisplay* shown = RowTagged(rows->GetRoot(), kOCellLinkedSceneId);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetPropertyEntry()->GetObjectW(), scene) << "the row does not show the scene";
    browser->SetPinned(false);
    EndProgram();
  }
}

// -- the layout page ---------------------------------------------------------------------------------

class LayoutSteps : public AuthorSteps {
 protected:
  CLayoutEditView* LayoutPage() const {
    auto* page = dynamic_cast<CLayoutModuleView*>(Pages()->GetCurrentView());
    return page ? page->GetEditView() : nullptr;
  }
  QCheckBox* Box(int32_t id) const { return qobject_cast<QCheckBox*>(LayoutPage()->Control(id)); }
};

TEST_F(LayoutSteps, ABuildWithACellWithoutSceneNamesItAndLeavesTheOutput) {
  ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kLayout));
  CLayoutEditView* page = LayoutPage();
  ASSERT_NE(page, nullptr);
  const std::string target = media.File("disc");
  std::filesystem::create_directories(target);
  programtest::ChooseFolderInNextDialog(target);
  QTest::mouseClick(page->Control(kLayoutBrowseTarget), Qt::LeftButton);
  Settle();
  const std::string dvdRoot =
      qobject_cast<QLineEdit*>(page->Control(kLayoutDvdRootPath))->text().toStdString();
  ASSERT_FALSE(dvdRoot.empty());
  // What an earlier build left.
  const std::string earlier = dvdRoot + "/VIDEO_TS/VIDEO_TS.IFO";
  std::filesystem::create_directories(dvdRoot + "/VIDEO_TS");
  filetest::WriteAll(earlier, "the earlier build");

  // A cell of the title.
  OCell* cell = nullptr;
  for (OCell* each : Cells(Database()))
    if (each->GetLinkedScene() && ObjectName(each->GetDomain()) == "Title") cell = each;
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->SetLinkedScene(nullptr, false));
  Frame()->GetInfoWindow()->hide();

  QTest::mouseClick(page->Control(kLayoutCreateDvdVideo), Qt::LeftButton);
  ModalCloser closer;
  filetest::MessageLog messages;
  QTest::mouseClick(page->Control(kLayoutStart), Qt::LeftButton);
  Settle();
  closer.CloseOpen();
  EXPECT_FALSE(page->Page().BuildState().running);
  const std::string why = "Title: " + ObjectName(cell) + " has no scene";
  EXPECT_NE(std::find(messages.messages.begin(), messages.messages.end(), "E:" + why),
            messages.messages.end())
      << ::testing::PrintToString(messages.messages);
  EXPECT_EQ(closer.texts, std::vector<std::string>{why});
  EXPECT_TRUE(Frame()->GetInfoWindow()->isVisible()) << "the message window was not brought forward";
  EXPECT_EQ(filetest::ReadAll(earlier), "the earlier build");
}

TEST_F(LayoutSteps, TheTicksAreKeptAcrossARestart) {
  // The steps first: an option is enabled by its step.
  const std::vector<int32_t> boxes = {kLayoutCreateDvdVideo, kLayoutCreateDiscImage, kLayoutDeleteDvdRoot,
                                      kLayoutDeleteMux, kLayoutVolumeAnchorOnly};
  for (const bool ticked : {true, false}) {
    SCOPED_TRACE(ticked ? "ticked" : "cleared");
    ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kLayout));
    // Ticked steps first, cleared options first.
    std::vector<int32_t> order = boxes;
    if (!ticked) std::reverse(order.begin(), order.end());
    for (int32_t id : order) {
      ASSERT_NE(Box(id), nullptr) << id;
      if (Box(id)->isChecked() != ticked) QTest::mouseClick(Box(id), Qt::LeftButton);
      ASSERT_EQ(Box(id)->isChecked(), ticked) << id << (Box(id)->isEnabled() ? "" : " (disabled)");
    }
    program.reset();
    ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kLayout));
    for (int32_t id : boxes) EXPECT_EQ(Box(id)->isChecked(), ticked) << id;
    program.reset();
  }
}

// -- the data page ------------------------------------------------------------------------------------

class DataSteps : public AuthorSteps {
 protected:
  CDataModuleView* DataPage() const { return dynamic_cast<CDataModuleView*>(Pages()->GetCurrentView()); }
};

TEST_F(DataSteps, StillPicturesOfEveryKindAreImportedAlikeAndPngIsRefused) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kFfmpeg), "ffmpeg");
  struct Kind {
    const char* file;
    bool imported;
    std::vector<std::string> options;  // ffmpeg's for the file
  };
  // The SGI file uncompressed: the imaging kit reads no run lengths of
  // ffmpeg's writing.
  const Kind kinds[] = {{"picture.bmp", true, {}}, {"picture.gif", true, {}},
                        {"picture.jpg", true, {}}, {"picture.tif", true, {}},
                        {"picture.tga", true, {}}, {"picture.sgi", true, {"-rle", "0"}},
                        {"picture.png", false, {}}};
  ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kData));
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.file);
    const std::string path = media.File(kind.file);
    std::vector<std::string> make = {
        kFfmpeg, "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=720x480:rate=1", "-frames:v", "1"};
    make.insert(make.end(), kind.options.begin(), kind.options.end());
    make.push_back(path);
    int status = -1;
    filetest::RunAndCapture(make, &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(std::filesystem::exists(path));
    const size_t before = ObjectsOf<OStill>(Database(), kOStillClassId).size();
    ASSERT_NE(ClickInTree(DataPage()->GetTree(), "Data"), nullptr);
    ModalCloser closer;
    closer.filePath = path;
    // The kind asked: a still picture, the first choice.
    closer.accept = {"Prompt"};
    filetest::MessageLog messages;
    Run(kCmdNewData);
    WaitForTasks("the import");
    closer.CloseOpen();
    // A still made of the file (its picture then encoded for the disc), or
    // the file refused by name.
    const size_t made = ObjectsOf<OStill>(Database(), kOStillClassId).size() - before;
    EXPECT_EQ(made, kind.imported ? 1u : 0u) << "dialogs " << ::testing::PrintToString(closer.closed)
                                             << "\nmessages " << ::testing::PrintToString(messages.messages);
    const std::string refusal = "E:" + path + " is not supported file format.";
    EXPECT_EQ(
        std::find(messages.messages.begin(), messages.messages.end(), refusal) != messages.messages.end(),
        !kind.imported)
        << ::testing::PrintToString(messages.messages);
  }
}

TEST_F(DataSteps, EachKindOfAssetHasAnIconOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kData));
  CDataTreeView* tree = DataPage()->GetTree();
  tree->expandAll();
  Settle();
  // The icons shown, by the kind of asset each item shows.
  std::map<std::string, std::set<qint64>> icons;
  std::map<std::string, QImage> pictures;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    auto* object = dynamic_cast<ooObj*>(tree->GetObjectW(tree->GetHandle(*it)));
    std::string kind = dynamic_cast<OVideo*>(object)    ? "video"
                       : dynamic_cast<OAudio*>(object)  ? "audio"
                       : dynamic_cast<OStill*>(object)  ? "still"
                       : dynamic_cast<OSubPic*>(object) ? "sub-picture"
                                                        : "";
    if (kind.empty()) continue;
    const QImage picture = (*it)->icon(0).pixmap(30, 20).toImage();
    EXPECT_FALSE(picture.isNull()) << kind << " " << (*it)->text(0).toStdString() << " has no icon";
    pictures.emplace(kind, picture);
    icons[kind].insert(picture.cacheKey());
  }
  for (const char* kind : {"video", "audio", "still", "sub-picture"})
    EXPECT_TRUE(pictures.contains(kind)) << "no " << kind << " in the tree";
  for (auto a = pictures.begin(); a != pictures.end(); ++a)
    for (auto b = std::next(a); b != pictures.end(); ++b)
      EXPECT_NE(a->second, b->second) << a->first << " and " << b->first << " show the same icon";
}

// -- the keys the menus show ---------------------------------------------------------------------

TEST_F(AuthorSteps, EveryKeyTheMenusShowRunsItsEntry) {
  // On each page, with an object selected (so that the edit entries are
  // enabled): the page's tree and the item clicked.
  struct Page {
    EEditorPage page;
    const char* item;
  };
  const auto treeOf = [this](EEditorPage page) -> QTreeWidget* {
    CModuleView* view = Pages()->GetCurrentView();
    if (page == EEditorPage::kScenario) return dynamic_cast<CNewScenarioModuleView*>(view)->GetTree();
    if (page == EEditorPage::kTrack) return dynamic_cast<CTrackModuleView*>(view)->GetTree();
    return dynamic_cast<CDataModuleView*>(view)->GetTree();
  };
  // The enabled entry of the main menu that shows the key, brought up to
  // date.
  const auto entryOf = [this](const QString& key) -> QAction* {
    for (QAction* top : Frame()->menuBar()->actions()) {
      if (!top->menu()) continue;
      Frame()->UpdateMenu(top->menu());
      for (QAction* action : top->menu()->actions())
        if (action->property("commandId").isValid() && action->isEnabled() &&
            action->text().endsWith(u'\t' + key))
          return action;
    }
    return nullptr;
  };
  std::set<std::string> tried;
  for (const Page& page : {Page{EEditorPage::kScenario, "movie-pgc"}, Page{EEditorPage::kTrack, "movie-s1"},
                           Page{EEditorPage::kData, "still"}}) {
    // The keys the page's menus show.
    ASSERT_NO_FATAL_FAILURE(StartOnPage(page.page));
    ASSERT_NE(ClickInTree(treeOf(page.page), page.item), nullptr) << page.item;
    std::vector<QString> keys;
    for (QAction* top : Frame()->menuBar()->actions()) {
      if (!top->menu()) continue;
      Frame()->UpdateMenu(top->menu());
      for (QAction* action : top->menu()->actions())
        if (const qsizetype tab = action->text().indexOf(u'\t'); tab >= 0 && action->isEnabled())
          keys.push_back(action->text().mid(tab + 1));
    }
    EndProgram();
    // Each key pressed on a program started afresh.
    for (const QString& key : keys) {
      SCOPED_TRACE(key.toStdString());
      ASSERT_NO_FATAL_FAILURE(StartOnPage(page.page));
      QTreeWidget* tree = treeOf(page.page);
      ASSERT_NE(ClickInTree(tree, page.item), nullptr) << page.item;
      QAction* entry = entryOf(key);
      ASSERT_NE(entry, nullptr);
      const QKeySequence sequence(key, QKeySequence::PortableText);
      ASSERT_EQ(sequence.count(), 1);
      int triggered = 0;
      QObject::connect(entry, &QAction::triggered, [&triggered] { ++triggered; });
      {
        ModalCloser closer;
        QApplication::setActiveWindow(Frame());
        tree->setFocus();
        QTest::keyClick(tree, sequence[0].key(), sequence[0].keyboardModifiers());
        Settle();
        WaitForTasks("the entry's task");
      }
      EXPECT_EQ(triggered, 1) << entry->text().toStdString();
      tried.insert(key.toStdString());
      EndProgram();
    }
  }
  for (const char* key : {"Ctrl+X", "Ctrl+C", "Ctrl+V"})
    EXPECT_TRUE(tried.contains(key)) << key << " was never enabled to try";
}

}  // namespace
