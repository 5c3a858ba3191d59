// The "Track Editor" page offscreen over a small project: the tree left and
// the edit view right of the splitter, the tree's context menu, the
// commands reaching the pane that owns them, the folder sorts, a selected
// or opened scene shown in the edit view, drops that must change nothing,
// objects dragged onto the tree's items, and the tree's commands (clean,
// palette editor, new folder and track) answered through a scripted
// answerer. With QM_GRAB_DIR the page is saved as track-module-view.png
// there.
#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "ColorPalEditDlg.h"
#include "DummyCmdUI.h"
#include "FacetteUiTestSupport.h"
#include "ShellUiServices.h"
#include "ObjectMenu.h"
#include "LattimerUiServices.h"
#include "QuillmarkDragDrop.h"
#include "ScriptedAnswerer.h"
#include "Splitter.h"
#include "TimeWrapper.h"
#include "TrackEditView.h"
#include "TrackListView.h"
#include "TrackModuleView.h"
#include "TrackTreeView.h"
#include "TrackView.h"
#include "dmTrackTest.h"

#include "FileSpec.h"
#include "OColorPalette.h"
#include "OLayoutInfo.h"
#include "OScene.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OStillTrack.h"
#include "OVideoTrack.h"
#include "ooDataModelFaces.h"

#include <filesystem>
#include <fstream>

namespace {

// A null object, or one that is not an OElement, gives an empty name, so callers need no check of
// their own.
std::string TmvName(ooObj* object) {
  auto* element = dynamic_cast<OElement*>(object);
  char16_t buffer[256] = {};
  return element ? MString(element->GetName(buffer)).ToUtf8() : std::string();
}

// Asks the way a menu would, through UpdateCommandState with a fresh state, so it works on the
// page as well as on a single pane.
bool TmvEnabled(CCommandProcess& process, uint32_t id) {
  CDummyCmdUI state;
  process.UpdateCommandState(id, state);
  return state.Enabled() != 0;
}

// The drag source for a test: a drag keeps its data block instead of
// running the system's drag.
struct TmvDragScope {
  // The drag source is started first, then the hook that runs a drag is replaced by one that
  // copies the data block and returns at once.
  TmvDragScope() {
    CQuillmarkDragSource::Startup();
    LattimerUiServices().runDrag = [this](QMimeData* data) { block = data->data(kQuillmarkDataMime); };
  }
  ~TmvDragScope() { CQuillmarkDragSource::Shutdown(); }
  // The hook holds this object's address, so a copy would leave it writing into the wrong one.
  TmvDragScope(const TmvDragScope&) = delete;
  TmvDragScope& operator=(const TmvDragScope&) = delete;
  // Holds the block of the latest drag; each new drag overwrites it.
  QByteArray block;

 private:
  // As a member it is made before the constructor sets the hook and destroyed after the destructor
  // has shut the drag source down.
  StServices mServices;
};

// A tree whose palette editor is answered in place.
class TmvTree : public CTrackTreeView {
 public:
  // Must be set before the palette command runs, since calling an empty std::function throws.
  std::function<int(CColorPalEditDlg&)> answer;

 protected:
  int ExecPaletteEditor(CColorPalEditDlg& editor) override { return answer(editor); }
};

// Builds the page through the registered factory, as the shell does. A test fills the project
// first and then calls Open, so that the tree is made from the finished content.
class TrackModuleView : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    root = OTrackGroup::GetRoot(database.Get());
    ASSERT_NE(root, nullptr);
    wrappers = std::make_unique<CTimeWrapperList>();
    // Registers the factory that the next line calls, so it cannot come later.
    InstallTrackModuleView();
    CModuleView* made = ShellUiServices().moduleViews[size_t(EEditorPage::kTrack)](nullptr);
    // If the factory makes another type, the cast gives null and the assertion below ends the
    // set-up.
    view.reset(dynamic_cast<CTrackModuleView*>(made));
    ASSERT_NE(view, nullptr);
    view->resize(760, 420);
    view->show();
    QApplication::processEvents();
  }
  // The page goes first, while its factory, the time wrappers and the database still exist; these
  // follow in reverse order of SetUp.
  void TearDown() override {
    view.reset();
    RemoveTrackModuleView();
    wrappers.reset();
    dmTrackTest::TearDown();
  }
  CTrackTreeView& Tree() { return *view->GetTree(); }
  // Everything is expanded so that each item has a visible rectangle, which the double click and
  // the drops need in order to find their point.
  void Open() {
    view->SetDatabase(database.Get());
    Tree().expandAll();
    QApplication::processEvents();
  }
  // Reads the names from the tree's items and not from the project, so it shows what the user
  // would see. A folder missing from the tree gives an empty list, just like one without children.
  std::vector<std::string> Children(ooObj* folder) {
    std::vector<std::string> names;
    QTreeWidgetItem* node = Tree().GetItem(Tree().GetObjectIndex(folder));
    for (int i = 0; node && i < node->childCount(); ++i)
      names.push_back(TmvName(dynamic_cast<ooObj*>(Tree().GetObjectW(Tree().GetHandle(node->child(i))))));
    return names;
  }
  // Leaves this one object both current and selected, then runs pending events so that the other
  // pane can follow. A failed assertion in here leaves only this helper, not the test that called
  // it.
  void Select(ooObj* object) {
    Tree().clearSelection();
    QTreeWidgetItem* item = Tree().GetItem(Tree().GetObjectIndex(object));
    ASSERT_NE(item, nullptr) << TmvName(object);
    Tree().setCurrentItem(item);
    item->setSelected(true);
    QApplication::processEvents();
  }

  // Looked up and not made by the test; it belongs to the database.
  OTrackGroup* root = nullptr;
  std::unique_ptr<CTimeWrapperList> wrappers;
  std::unique_ptr<CTrackModuleView> view;
};

TEST_F(TrackModuleView, PageShowsTheTreeLeftAndTheEditViewRight) {
  Keep(dmAddTrack(root, kOVideoTrackClassId, u"Feature"));
  Open();
  facettetest::Grab(view.get(), "track-module-view");
  ASSERT_NE(view->GetSplitter(), nullptr);
  // Cell 1 is the left pane and cell 2 the right one.
  EXPECT_EQ(view->GetSplitter()->GetCellWindow(1), static_cast<QWidget*>(&Tree()));
  EXPECT_EQ(view->GetSplitter()->GetCellWindow(2), static_cast<QWidget*>(view->GetEditView()));
  EXPECT_EQ(view->GetSplitter()->geometry(), QRect(0, 0, 760, 420));
  EXPECT_LT(Tree().geometry().right(), view->GetEditView()->geometry().left());
  EXPECT_EQ(Tree().GetRootObject(), root);
  EXPECT_EQ(Tree().objectName(), QStringLiteral("Tracks"));
  EXPECT_EQ(Tree().iconSize(), QSize(30, 20));
  ASSERT_EQ(Tree().GetImages().size(), 7);
  EXPECT_EQ(Tree().GetImages()[0].size(), QSize(30, 20));

  CObjectMenu menu;
  Tree().FillViewMenuItems(&menu);
  std::vector<std::string> items;
  // Each entry becomes its text and id in one string, so a single comparison covers wording, ids,
  // separators and order.
  for (const auto& item : menu.GetItems())
    items.push_back(item.separator ? "-" : item.text.ToUtf8() + " " + std::to_string(item.id));
  // The ids are written out as numbers, so a changed command constant is noticed here.
  const std::vector<std::string> tail = {"Sort By Type 33416", "Sort By Name 33417", "-", "Make VOB 33030",
                                         "Clean VOB 33108"};
  // Guards the step back by five from the end on the next line.
  ASSERT_GE(items.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(items.end() - 5, items.end()), tail);

  // Taking the database away must empty the tree, or it would go on pointing at objects of a
  // closed project.
  view->SetDatabase(nullptr);
  EXPECT_EQ(Tree().GetRootObject(), nullptr);
}

// Each id reaches its pane: the tree's (enabled by the selection), the edit
// view's (the shown list's view styles) and the base's (project settings).
TEST_F(TrackModuleView, CommandsReachThePaneThatOwnsThem) {
  OTrack* feature = Keep(dmAddTrack(root, kOVideoTrackClassId, u"Feature"));
  Open();
  // Puts a folder into the edit view, so that the track list is on show and can answer for its
  // view styles.
  view->GetEditView()->ShowTrackObject(root);
  // Details is on only in the first state, because selecting a track replaces the list in the edit
  // view with the track editor. Sort By Type is off in both, as neither has a folder selected.
  const struct {
    uint32_t id;
    bool nothingSelected;
    bool trackSelected;
  } cases[] = {
      {kCmdMultiplexTrack, false, true}, {kCmdMultiplexAll, true, true},  {kCmdNewFolder, true, true},
      {kCmdNewTrack, true, true},        {kCmdColorPalette, false, true}, {kCmdCleanVob, false, true},
      {kCmdCleanAll, true, true},        {kCmdVerifyTrack, false, true},  {kCmdDetails, true, false},
      {kCmdProjectSettings, true, true}, {kCmdSortByType, false, false},
  };
  // The first column holds for an empty selection, so whatever opening the page selected is
  // dropped.
  Tree().clearSelection();
  for (const auto& c : cases) EXPECT_EQ(TmvEnabled(*view, c.id), c.nothingSelected) << c.id;
  Select(feature);
  for (const auto& c : cases) EXPECT_EQ(TmvEnabled(*view, c.id), c.trackSelected) << c.id;

  // New Folder carried out through the page lands in the selected track's
  // folder.
  ScriptedAnswerer answers;
  // Queued before the command, which asks for the name while it runs.
  answers.Answer(u"Extras");
  view->DoCommand(kCmdNewFolder);
  // The names come from the tree, so this also shows that the new folder appears there without
  // being loaded again.
  EXPECT_EQ(Children(root), (std::vector<std::string>{"Feature", "Extras"}));
}

TEST_F(TrackModuleView, FolderSortsAndSceneSelection) {
  // Names and kinds run in opposite directions: by type the order is C, B, A and by name A, B, C,
  // so each sort visibly changes the tree.
  Keep(dmAddTrack(root, kOStillShowTrackClassId, u"A"));
  auto* b = Keep(dmAddTrack<OVideoTrack>(root, kOVideoTrackClassId, u"B"));
  Keep(root->AddFolder(u"C"));
  // A main play, so that the track's time line has a time to move.
  const CTimecode start(0, 0, 0, 0, kFrameType30);
  const CTimecode length(0, 1, 0, 0, kFrameType30);
  OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, start, length);
  video->SetPlaceHolder(true, false);
  Play(b->GetMainVideoStream(), kOMainVideoPlayClassId, start, video, start, length);
  // The later scene is made first, so the sort below has something to reorder.
  OScene* late = Keep(dmAddScene(b, CTimecode(0, 0, 20, 0, kFrameType30), u"Late"));
  OScene* early = Keep(dmAddScene(b, CTimecode(0, 0, 5, 0, kFrameType30), u"Early"));
  Open();

  // Sorting works on the selected item, so the folder has to be selected first.
  Select(root);
  ASSERT_TRUE(Tree().CanSortBy(u"Type"));
  EXPECT_FALSE(Tree().CanSortBy(u"Size"));
  ASSERT_TRUE(Tree().SortBy(u"Type"));
  EXPECT_EQ(Children(root), (std::vector<std::string>{"C", "B", "A"}));
  ASSERT_TRUE(Tree().SortBy(u"Name"));
  EXPECT_EQ(Children(root), (std::vector<std::string>{"A", "B", "C"}));
  // Given a scene, this sorts the scenes of the track it belongs to.
  Tree().SortItemSelf(early);
  EXPECT_EQ(Children(b), (std::vector<std::string>{"Early", "Late"}));

  // A selected scene shows its track; opening it moves the time line too.
  Select(late);
  // The selection is a scene, but it is resolved to the track that holds it, and the editor shows
  // that track.
  EXPECT_EQ(Tree().GetSelectedTrackObject(), b);
  EXPECT_EQ(view->GetEditView()->GetTrackEditor()->GetTrack(), b);
  // The handler is called with the centre of the item's rectangle, so the item is found by
  // position as with a real double click.
  Tree().OnDoubleClick(Tree().visualItemRect(Tree().GetItem(Tree().GetObjectIndex(late))).center());
  CTimecode now;
  // The scene's 20 seconds lie within the one-minute play made above, so the time line can move
  // there.
  ASSERT_TRUE(view->GetEditView()->GetTrackEditor()->GetTime(b, now, false));
  MString text;
  now.GetTime(text);
  EXPECT_EQ(text.ToUtf8(), "00:00:20:00");
}

TEST_F(TrackModuleView, DropsIntoItselfOrItsOwnFolderChangeNothing) {
  OTrackGroup* outer = Keep(root->AddFolder(u"Outer"));
  OTrackGroup* inner = Keep(outer->AddFolder(u"Inner"));
  OTrack* track = Keep(dmAddTrack(outer, kOVideoTrackClassId, u"Track"));
  Open();
  // Moving Outer into Inner would make each contain the other and cut both off from the root. The
  // other rows have nothing to move or no folder to move into.
  const struct {
    const char* what;
    ooObj* dropped;
    ooObj* target;
  } drops[] = {
      {"a folder onto itself", outer, outer},
      {"a folder onto its sub-folder", outer, inner},
      {"a track onto its folder", track, outer},
      {"a folder onto a track", inner, track},
  };
  for (const auto& drop : drops) {
    SCOPED_TRACE(drop.what);
    // What the call returns is left open for these; what counts is that all three folders stay as
    // they were.
    Tree().DropObject(drop.dropped, drop.target);
    EXPECT_EQ(Children(root), (std::vector<std::string>{"Outer"}));
    // Inner and Track, the two made above.
    EXPECT_EQ(outer->GetTrackList()->GetCount(), 2);
    EXPECT_EQ(inner->GetTrackList()->GetCount(), 0);
  }
  EXPECT_FALSE(Tree().DropObject(track, track));
}

// Objects dragged from the page's views and dropped on the tree, delivered
// as the window delivers a drag (to the widget under the point that takes
// drops): the target is the folder of the item under the drop; a track or
// folder moves into it and the tree shows it there, a video asset becomes
// a track there; what may not go there changes nothing.
TEST_F(TrackModuleView, DraggedObjectsLandInTheFolderUnderTheDrop) {
  OTrackGroup* outer = Keep(root->AddFolder(u"Outer"));
  OTrackGroup* inner = Keep(outer->AddFolder(u"Inner"));
  OTrack* kept = Keep(dmAddTrack(inner, kOVideoTrackClassId, u"Kept"));
  OTrack* loose = Keep(dmAddTrack(root, kOVideoTrackClassId, u"Loose"));
  OTrack* other = Keep(dmAddTrack(root, kOStillShowTrackClassId, u"Other"));
  OScene* scene = Keep(dmAddScene(kept, CTimecode(0, 0, 0, 0, kFrameType30), u"Scene"));
  const CTimecode start(0, 0, 0, 0, kFrameType30);
  OVideo* clip = Video(kResolutionNTSC, kNonDrop, 0, start, CTimecode(0, 0, 10, 0, kFrameType30));
  clip->SetName(u"Clip", true, false);
  // Has to exist before the loop uses the drag source, and outlives the last drop.
  TmvDragScope drag;
  Open();
  // The rows build on each other: every expected list starts from what the drop before it left, so
  // Loose stays in Inner from the third row on. Changing the order means working out all the later
  // lists again.
  const struct {
    const char* what;
    ooObj* dragged;
    ooObj* onto;  // the item under the drop
    std::vector<std::string> root, outer, inner;
  } drops[] = {
      {"a folder onto its own sub-folder", outer, inner, {"Outer", "Loose", "Other"}, {"Inner"}, {"Kept"}},
      {"a scene onto a folder", scene, outer, {"Outer", "Loose", "Other"}, {"Inner"}, {"Kept"}},
      {"a track onto a folder", loose, inner, {"Outer", "Other"}, {"Inner"}, {"Kept", "Loose"}},
      {"a track onto a track of a folder", other, kept, {"Outer"}, {"Inner"}, {"Kept", "Loose", "Other"}},
      {"a folder onto the project's tracks", inner, root, {"Outer", "Inner"}, {}, {"Kept", "Loose", "Other"}},
      {"a video asset onto a folder",
       clip,
       outer,
       {"Outer", "Inner"},
       {"Clip-t"},
       {"Kept", "Loose", "Other"}},
  };
  for (const auto& drop : drops) {
    SCOPED_TRACE(drop.what);
    // Items that have moved may sit under collapsed parents, so the tree is expanded again before
    // a position is taken.
    Tree().expandAll();
    QApplication::processEvents();
    CQuillmarkDragSource::GetDragSource()->AddObject(drop.dragged);
    // Runs the replaced hook, which has filled drag.block by the time this returns.
    CQuillmarkDragSource::GetDragSource()->BeginDragDrop();
    // Declared outside both events, because they only point to it.
    QMimeData data;
    data.setData(kQuillmarkDataMime, drag.block);
    QTreeWidgetItem* item = Tree().GetItem(Tree().GetObjectIndex(drop.onto));
    ASSERT_NE(item, nullptr);
    // A little inside the item's upper left corner, so that the point belongs to this row and not
    // to the one above it.
    const QPoint at = Tree().visualItemRect(item).topLeft() + QPoint(8, 4);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, which receives the drag events of a Qt item view; the enter event
    // comes before the drop, as in a real drag.
    QApplication::sendEvent(Tree().viewport(), &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Tree().viewport(), &dropped);
    QApplication::processEvents();
    EXPECT_EQ(Children(root), drop.root);
    EXPECT_EQ(Children(outer), drop.outer);
    EXPECT_EQ(Children(inner), drop.inner);
    // The tree could show the move without the project having it, so Inner's stored list is read
    // as well.
    std::vector<std::string> stored;
    for (int32_t i = 0; i < inner->GetTrackList()->GetCount(); ++i)
      stored.push_back(TmvName(inner->GetTrackList()->GetObjectAt(i)));
    EXPECT_EQ(stored, drop.inner) << "the project";
  }
}

// The tree's commands over a tree answered in place.
class TrackTreeCommands : public dmTrackTest {
 protected:
  // Uses the tree alone, without the page around it, so no factory or time wrappers are needed.
  void SetUp() override {
    dmTrackTest::SetUp();
    root = OTrackGroup::GetRoot(database.Get());
    ASSERT_NE(root, nullptr);
    tree = std::make_unique<TmvTree>();
    tree->resize(300, 400);
    tree->SetRootObject(root);
    tree->show();
  }
  void TearDown() override {
    tree.reset();
    dmTrackTest::TearDown();
  }
  // The tree was first filled in SetUp, before the test made its objects. Setting the root again
  // builds the items anew.
  void Refill() {
    tree->SetRootObject(root);
    tree->expandAll();
    QApplication::processEvents();
  }
  // Refills before looking up items, since the old ones are gone afterwards. The list must not be
  // empty, because its last object becomes the current item.
  void SelectAll(std::vector<ooObj*> objects) {
    Refill();
    tree->clearSelection();
    // Done before the loop, because setting the current item can change the selection and would
    // undo what was selected earlier.
    tree->setCurrentItem(tree->GetItem(tree->GetObjectIndex(objects.back())));
    for (ooObj* object : objects) {
      QTreeWidgetItem* item = tree->GetItem(tree->GetObjectIndex(object));
      ASSERT_NE(item, nullptr) << TmvName(object);
      item->setSelected(true);
    }
    QApplication::processEvents();
  }

  OTrackGroup* root = nullptr;
  std::unique_ptr<TmvTree> tree;
};

TEST_F(TrackTreeCommands, PaletteEditorRecoloursOnlyAfterOk) {
  OTrackGroup* folder = Keep(root->AddFolder(u"Folder"));
  OTrack* first = Keep(dmAddTrack(folder, kOVideoTrackClassId, u"First"));
  OTrack* second = Keep(dmAddTrack(root, kOVideoTrackClassId, u"Second"));
  // The editor's choice is applied to a track's scenes, so each track gets two of them.
  for (OTrack* track : {first, second})
    for (int s = 0; s < 2; ++s) Keep(dmAddScene(track, CTimecode(0, 0, s, 0, kFrameType30), u"S"));
  OColorPalette* chosen = Keep(OColorPalette::Create(database.Get(), u"Chosen"));
  ASSERT_NE(chosen, nullptr);
  // The second track keeps a palette of its own, which the first one's
  // must not overwrite on Cancel.
  OColorPalette* other = Keep(OColorPalette::Create(database.Get(), u"Other"));
  ASSERT_TRUE(second->SetColorPaletteOfScenes(other));
  // Read before anything runs, and checked to differ from both new palettes, so that a wrong
  // change cannot go unnoticed.
  OColorPalette* before = first->GetColorPalette();
  ASSERT_NE(before, chosen);
  ASSERT_NE(before, other);

  // Cancel comes first and must leave everything as it was, so the OK run starts from the same
  // palettes.
  const struct {
    const char* what;
    bool ok;
    OColorPalette* first;
    OColorPalette* second;
  } runs[] = {{"Cancel after choosing", false, before, other}, {"OK", true, chosen, chosen}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    // Captures run by reference, which holds because the command calls it within the same pass of
    // the loop.
    tree->answer = [&](CColorPalEditDlg& editor) {
      editor.show();
      QApplication::processEvents();
      bool listed = false;
      for (int row = 0; row < editor.GetList()->count(); ++row) {
        // The row is found by its palette, so the order in which the editor lists them does not
        // matter.
        if (editor.GetEntryPalette(row) != chosen) continue;
        editor.GetList()->setCurrentRow(row);
        listed = true;
      }
      EXPECT_TRUE(listed) << editor.GetList()->count();
      if (run.ok) {
        editor.accept();
      } else {
        editor.reject();
      }
      // Returns what accept or reject stored, the same value a modal run of the dialog would give.
      return editor.result();
    };
    // First is selected both by itself and through its folder, so the command must cope with
    // reaching it twice.
    SelectAll({folder, first, second});
    tree->DoCommand(kCmdColorPalette);
    EXPECT_EQ(first->GetColorPalette(), run.first);
    EXPECT_EQ(second->GetColorPalette(), run.second);
  }
}

TEST_F(TrackTreeCommands, NewTrackAsksTheKindUnlessTheFolderNamesIt) {
  // Only this exact spelling decides the kind. The folder in small letters counts as any other, so
  // there the kind is asked.
  OTrackGroup* named = Keep(root->AddFolder(u"Still Shows"));
  OTrackGroup* lower = Keep(root->AddFolder(u"still shows"));
  // Occupies the name that the first case answers with, so the new track has to become Taken_1.
  Keep(dmAddTrack(named, kOVideoTrackClassId, u"Taken"));
  const struct {
    const char* what;
    OTrackGroup* folder;
    std::vector<const char16_t*> answers;
    std::vector<std::string> asked;
    int32_t classId;
    const char* name;
  } cases[] = {
      {"named folder", named, {u"Taken"}, {"Enter the track name."}, kOStillShowTrackClassId, "Taken_1"},
      {"other folder",
       lower,
       {u"Slide show", u"Slides"},
       {"Create type of track", "Enter the track name."},
       kOSlideShowTrackClassId,
       "Slides"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SelectAll({c.folder});
    ScriptedAnswerer answers;
    for (const char16_t* answer : c.answers) answers.Answer(answer);
    // The new track is appended, so the old count is also its index.
    const int32_t count = c.folder->GetTrackList()->GetCount();
    tree->DoCommand(kCmdNewTrack);
    std::vector<std::string> asked;
    for (const auto& question : answers.asked) asked.push_back(question.text.ToUtf8());
    EXPECT_EQ(asked, c.asked);
    // Only the second case asks for the kind; its question offers four kinds with Video preset,
    // which differs from the answer given.
    if (answers.asked.size() == 2) {
      EXPECT_EQ(answers.asked[0].answer.ToUtf8(), "Video");
      EXPECT_EQ(answers.asked[0].items.size(), 4u);
    }
    ASSERT_EQ(c.folder->GetTrackList()->GetCount(), count + 1);
    ooObj* made = c.folder->GetTrackList()->GetObjectAt(count);
    EXPECT_EQ(int32_t(made->GetClassID()), c.classId);
    EXPECT_EQ(TmvName(made), c.name);
  }
  // Cancel in the name prompter makes nothing.
  SelectAll({named});
  ScriptedAnswerer answers;
  answers.Refuse();
  tree->DoCommand(kCmdNewTrack);
  // Taken and Taken_1 from the first case, and nothing added by the cancelled command.
  EXPECT_EQ(named->GetTrackList()->GetCount(), 2);
}

TEST_F(TrackTreeCommands, CleanAsksFirstAndCleansTheSelectedDefaultTrack) {
  OTrack* fallback = Keep(dmAddTrack(root, kODefaultTrackClassId, u"Fallback"));
  // Marked as multiplexed, so that cleaning has something to reset and its effect can be read
  // back.
  fallback->SetMultiplexed(true);
  SelectAll({fallback});
  {
    ScriptedAnswerer answers;
    // A refusal must end the command after its one question, with the stored flag untouched.
    answers.Refuse();
    tree->DoCommand(kCmdCleanVob);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].text.ToUtf8(), "Continue ?");
    EXPECT_TRUE(fallback->IsMultiplexedStored());
  }
  {
    ScriptedAnswerer answers;
    // One consent for each of the two commands in this block.
    answers.Accept();
    answers.Accept();
    tree->DoCommand(kCmdCleanAll);
    EXPECT_TRUE(fallback->IsMultiplexedStored()) << "Clean All leaves default tracks";
    // A default track is cleaned only when it is selected and cleaned by name, so it is selected
    // afresh for the second command.
    SelectAll({fallback});
    tree->DoCommand(kCmdCleanVob);
    EXPECT_FALSE(fallback->IsMultiplexedStored());
  }
}

}  // namespace
