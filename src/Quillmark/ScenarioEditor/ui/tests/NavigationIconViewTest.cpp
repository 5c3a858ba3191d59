// The scenario graph on the offscreen platform over a small project: the
// node displays it makes, its command table over selections (enabling,
// checks, tools, toggles, zoom, the adding commands, the chapters editor
// and the audio message), the grid and movie-image keys across two views,
// and the pages it prints on.
#include <QApplication>
#include <QMimeData>
#include <QPageLayout>
#include <QPrinter>
#include <QMouseEvent>
#include <QUrl>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "ActionDisplay.h"
#include "ChapterEditor.h"
#include "Clock.h"
#include "CursorUtils.h"
#include "DragSpace.h"
#include "DummyCmdUI.h"
#include "FacetteUiTestSupport.h"
#include "ModalAnswer.h"
#include "OutsideJudge.h"
#include "NavigationDisplays.h"
#include "NavigationIconView.h"
#include "ODefaultInfoDE.h"
#include "OProgram.h"
#include "OPGC.h"
#include "OVideoTrack.h"
#include "ObjectNodeSelection.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"
#include "QuillmarkProfile.h"
#include "GuidewellServices.h"
#include "QuillmarkWizards.h"
#include "ScenarioEditorUiServices.h"
#include "ScriptedAnswerer.h"
#include "dmListReads.h"
#include "seProjectTest.h"
#include "ZephalCreateDataObjectThread.h"
#include "CreateDataEditMedia.h"
#include "FileTestSupport.h"
#include "OData.h"
#include "OTrackGroup.h"
#include "dmTaskScope.h"

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

// The node that shows the object in the subtree; null when none.
CObjectNode* IconViewNodeOf(CObjectNode* node, CPropertyObject* object) {
  // A null node ends the search, so callers may pass the root of a view that shows nothing.
  if (!node || !object) return nullptr;
  // An attached node is passed over even when it shows the object, but its children are still
  // searched below.
  if (node->GetObjectW() == object && !node->IsAttached()) return node;
  // Depth first in child order: the first match wins, and a whole subtree is searched before the
  // next sibling.
  for (int32_t i = 0; i < node->GetChildCount(); ++i)
    if (CObjectNode* found = IconViewNodeOf(node->GetChild(i), object)) return found;
  return nullptr;
}

// The simulation window's interface, recording what the graph asks of it.
class RecordingSimulation : public IGraphSimulation {
 public:
  void ShowSimWindow(QWidget* frame) override { shown.push_back(frame); }
  void OpenEditorPage(const MString& page, const MString& part) override {
    // Page and part are joined with a slash even when the part is empty, so a page opened without
    // a part is recorded with a trailing slash, as "Button Commands/".
    pages.push_back(page.ToUtf8() + "/" + part.ToUtf8());
  }
  std::vector<QWidget*> shown;
  std::vector<std::string> pages;
};

// Holds one view over the project that the base class builds. The tests drive it through command
// ids and synthetic mouse events, then read the result from the project's objects, the view's
// state or the static display options. TearDown puts back the process-wide state that the tests
// change: the selection, the options and the profile path.
class NavigationIconViewTest : public seProjectTest {
 protected:
  // The order matters: the profile path must point to the temporary file before the view is
  // constructed, because the constructor already reads the grid and movie-image keys from it.
  void SetUp() override {
    seProjectTest::SetUp();
    previousProfile = CQuillmarkProfile::GetProfilePath();
    ASSERT_TRUE(dir.isValid());
    // The directory is new for each test, so the file does not exist yet and the view starts from
    // its defaults.
    const QString path = dir.filePath(QStringLiteral("graph.ini"));
    CQuillmarkProfile::SetProfilePath(reinterpret_cast<const char16_t*>(path.utf16()));
    frame.resize(1000, 800);
    view = std::make_unique<CNavigationIconView>();
    // The view is much larger than its frame, so points well away from the icons, such as 600
    // below one, still lie inside it.
    view->Create(QRect(0, 0, 4000, 3000), &frame);
    frame.show();
  }
  void TearDown() override {
    // The view goes first, while the project it shows and the temporary profile path are both
    // still in place.
    view.reset();
    ooObj::DeselectAll();
    // These options are static, shared by all views in the process. A test that switches one off
    // would otherwise change what the next test starts with.
    CActionDisplay::sUseMovieImage = true;
    CActionDisplay::sShowCommandLinks = true;
    CPGCAbstractDisplay::sShowPrevLinks = true;
    CPGCAbstractDisplay::sShowNextLinks = true;
    CPGCAbstractDisplay::sShowGoUpLinks = true;
    // An empty earlier path is handed back as null, not as an empty string.
    CQuillmarkProfile::SetProfilePath(previousProfile.IsEmpty() ? nullptr : previousProfile.c_str());
    seProjectTest::TearDown();
  }
  OScenario* Scenario() { return OScenario::GetScenario(database.Get(), false); }
  OVTS* Set() { return dynamic_cast<OVTS*>(built.titleSets[0].Get()); }
  // Index 1 is the menu language inside the title set; the chapters test depends on this, since it
  // expects Set() as the level for it.
  ODomain* SetMenus() { return dynamic_cast<ODomain*>(built.languages[1].Get()); }
  // ExtendSelection adds to what is selected, so the old selection is cleared first to leave
  // exactly the given objects.
  void Select(std::initializer_list<ooObj*> objects) {
    ooObj::DeselectAll();
    for (ooObj* object : objects) object->ExtendSelection();
  }
  // Asks the view in both ways it offers, through a command UI object and directly, and expects
  // the two to agree. Every use of this helper therefore also checks that they have not drifted
  // apart.
  bool Enabled(uint32_t id) {
    CDummyCmdUI state;
    view->UpdateCommandState(id, state);
    EXPECT_EQ(state.Enabled() != 0, view->IsCommandEnabled(id)) << id;
    return state.Enabled() != 0;
  }
  // Compares the two ways of asking in the same manner as Enabled, here for the check mark.
  bool Checked(uint32_t id) {
    CDummyCmdUI state;
    view->UpdateCommandState(id, state);
    EXPECT_EQ(state.GetCheck() != 0, view->IsCommandChecked(id)) << id;
    return state.GetCheck() != 0;
  }

  // A synthetic mouse event at a view point.
  void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers) {
    // Past the engine's delay before a press becomes a drag.
    clock.Advance(100);
    // Every move carries the left button as held, even one sent after a release; only the release
    // itself reports no button held.
    QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
    // sendEvent delivers at once, so the view's mode and drag state can be checked on the next
    // line without running the event loop.
    QApplication::sendEvent(view.get(), &event);
  }
  // The view point at the middle of a graph rectangle.
  QPoint ViewPointOf(const SViewRect& graph) {
    // Graph coordinates become view coordinates by taking off the graph origin. A rectangle from
    // 340 to 402 has its middle at 371, and with an origin of 0 that is also the view's x.
    return QPoint((graph.left + graph.right) / 2, (graph.top + graph.bottom) / 2) - view->GetGraphOrigin();
  }
  // Gives null when the object is not shown or its node is no icon node. The tree is searched anew
  // on each call, so a caller need not keep a node pointer across a change of root.
  CObjectIconNode* NodeOf(ooObj* object) {
    return dynamic_cast<CObjectIconNode*>(IconViewNodeOf(view->GetRootNode(), object));
  }
  // A missing node is reported as a failure and gives the point (0, 0), so the test goes on
  // instead of crashing. The rectangle asked for with true follows the zoom, so the point is right
  // when zoomed out too.
  QPoint IconOf(ooObj* object) {
    CObjectIconNode* node = NodeOf(object);
    EXPECT_NE(node, nullptr);
    return node ? ViewPointOf(node->GetIconRect(true)) : QPoint();
  }
  // A title set shown with its menu language and two titles: chains Main
  // and Other in the first title, Far in the second, Top and Sub in the
  // menu language, each placed apart.
  void BuildGestureGraph() {
    // The empty list makes a chain without programs, so only the chains themselves appear below
    // the titles and the language.
    main = dmBuildPGC(Title(0), u"Main", {});
    other = dmBuildPGC(Title(0), u"Other", {});
    far = dmBuildPGC(Title(1), u"Far", {});
    top = dmBuildPGC(SetMenus(), u"Top", {});
    sub = dmBuildPGC(SetMenus(), u"Sub", {});
    const struct {
      OAction* action;
      int32_t left, top;
    } kPlaces[] = {
        {dynamic_cast<OAction*>(SetMenus()), 40, 20},
        {Title(0), 340, 20},
        {Title(1), 640, 20},
        {top, 40, 140},
        {sub, 180, 140},
        {main, 340, 140},
        {other, 480, 140},
        {far, 640, 140},
    };
    // Neighbours in the chain row are at least 140 apart and the two rows 120 apart, while an icon
    // is 62 wide, so a point in the middle of one icon cannot hit another.
    for (const auto& place : kPlaces) {
      place.action->SetLeftPoint(place.left);
      place.action->SetTopPoint(place.top);
    }
    view->SetGraphRoot(Set());
    // Snapping is on by default and would round a dragged position; the drag test expects a move
    // by exactly 20.
    view->SetGridOn(false);
    // A failed ASSERT leaves only this helper, not the test that called it, which is why each
    // caller checks HasFatalFailure before it uses the nodes.
    ASSERT_TRUE(NodeOf(main) && NodeOf(other) && NodeOf(far) && NodeOf(top) && NodeOf(sub));
  }
  // Cursors are compared by the content of their pictures, since QImage compares pixels.
  static QImage CursorImage(const QCursor& cursor) { return cursor.pixmap().toImage(); }

  OPGC* main = nullptr;
  OPGC* other = nullptr;
  OPGC* far = nullptr;
  OPGC* top = nullptr;
  OPGC* sub = nullptr;
  // Must stay declared before scopedClock, which refers to it, so that it is built earlier and
  // destroyed later.
  CFakeClock clock;
  CScopedClock scopedClock{clock};
  QTemporaryDir dir;
  MString previousProfile;
  QWidget frame;
  // Declared after frame, its parent widget, so the view is destroyed first and the parent never
  // deletes what this pointer owns.
  std::unique_ptr<CNavigationIconView> view;
};

TEST_F(NavigationIconViewTest, EachNavigationClassGetsItsDisplayAsARoot) {
  // The list {{1}} makes one program that already holds one cell, so the chain's child 0 is a
  // program.
  OPGC* chain = dmBuildPGC(Title(0), u"Main", {{1}});
  auto* program = dynamic_cast<OAction*>(chain->GetChildAt(0));
  const struct {
    ooObj* object;
    ENodeDisplay display;
  } kCases[] = {
      {Scenario(), ENodeDisplay::kScenario}, {Set(), ENodeDisplay::kVTS},
      {SetMenus(), ENodeDisplay::kLanguage}, {Title(0), ENodeDisplay::kTitle},
      {chain, ENodeDisplay::kPGC},           {program, ENodeDisplay::kProgram},
  };
  // The same view is used for all classes, so each case also shows that a new root replaces the
  // one before.
  for (const auto& each : kCases) {
    view->SetGraphRoot(each.object);
    auto* root = dynamic_cast<CActionDisplay*>(view->GetRootNode());
    ASSERT_NE(root, nullptr) << int(each.display);
    EXPECT_EQ(root->GetNodeDisplay(), each.display);
    EXPECT_TRUE(root->IsRootDisplay());
    EXPECT_EQ(view->GetGraphRoot(), each.object);
  }
  // A class without a display (the scenario's database root list) and
  // null make no node.
  view->SetGraphRoot(nullptr);
  // The last case left the program as root, so this shows that null takes away an existing node
  // tree rather than finding none.
  EXPECT_EQ(view->GetRootNode(), nullptr);
  EXPECT_EQ(view->GetGraphRoot(), nullptr);
}

TEST_F(NavigationIconViewTest, CommandTableFollowsTheSelectionTheToolsAndTheToggles) {
  view->SetGraphRoot(Scenario());
  // "&VTS..." on the shown root's scenario makes a second title set.
  {
    // The answer has to be in place before the command runs, because the command asks for the name
    // while it is being carried out. The block keeps each answerer to its own command.
    ScriptedAnswerer answers;
    answers.Answer(u"Second");
    EXPECT_TRUE(Enabled(kCmdNewVts));
    view->DoCommand(kCmdNewVts);
  }
  ASSERT_EQ(Scenario()->CountVTS(), 2);
  // Title sets are numbered from 1, so 2 is the one just added.
  OVTS* second = Scenario()->GetVTS(2);
  ASSERT_NE(second, nullptr);

  // The command for a new title set is left out because it stays enabled whatever is selected; the
  // loop checks it separately.
  const uint32_t kAdding[] = {kCmdNewTitle, kCmdNewLanguage, kCmdNewPgc, kCmdNewProgram, kCmdNewCell};
  // The chain goes into the second title and the first stays empty, so the cases can tell a title
  // that may use the wizards from one that may not.
  OPGC* chain = dmBuildPGC(Title(1), u"Main", {{1}});
  auto* program = dynamic_cast<ooObj*>(chain->GetChildAt(0));
  const struct {
    std::vector<ooObj*> selected;
    uint32_t enabled;  // the one adding command enabled, 0 for none
    bool wizards;
  } kCases[] = {
      {{}, 0, false},
      {{Set()}, kCmdNewTitle, false},
      // Two title sets: "New Title" stays off.
      {{Set(), second}, 0, false},
      {{SetMenus()}, kCmdNewPgc, false},
      {{Title(0)}, kCmdNewPgc, true},
      // A title with a chain has no wizards.
      {{Title(1)}, kCmdNewPgc, false},
      {{Title(0), Title(1)}, 0, false},
      {{chain}, kCmdNewProgram, false},
      {{program}, kCmdNewCell, false},
  };
  for (const auto& each : kCases) {
    ooObj::DeselectAll();
    for (ooObj* object : each.selected) object->ExtendSelection();
    // Each adding command is tried against each selection, so a command that is wrongly enabled
    // shows up as well as one that is wrongly off. With the title set selected two are wanted:
    // kCmdNewTitle from the table and kCmdNewLanguage by the extra condition.
    for (const uint32_t id : kAdding) {
      // A title set is a video space too.
      const bool wanted = id == each.enabled || (id == kCmdNewLanguage && each.enabled == kCmdNewTitle);
      EXPECT_EQ(Enabled(id), wanted) << id << " with " << each.selected.size() << " selected";
    }
    EXPECT_EQ(Enabled(kCmdLoopWizard), each.wizards);
    EXPECT_EQ(Enabled(kCmdBranchWizard), each.wizards);
    EXPECT_TRUE(Enabled(kCmdNewVts));
  }
  // An id outside the command table must read as off and unchecked rather than keep some default
  // state.
  EXPECT_FALSE(Enabled(12345));
  EXPECT_FALSE(Checked(12345));

  // "&Cell..." through the view's handler, named as asked.
  {
    Select({program});
    ScriptedAnswerer answers;
    answers.Answer(u"Second-cell");
    view->DoCommand(kCmdNewCell);
    // The program came with one cell, so one added cell makes two.
    EXPECT_EQ(dynamic_cast<OAction*>(program)->GetChildCount(), 2);
  }

  // "P&rogram..." on a chain adds a program named as asked.
  {
    Select({chain});
    ScriptedAnswerer answers;
    answers.Answer(u"Intro");
    view->DoCommand(kCmdNewProgram);
    // An assertion rather than an expectation, because the next line uses the second program,
    // counted from 1.
    ASSERT_EQ(chain->GetProgramCount(), 2);
    EXPECT_EQ(dmNameOf(chain->GetProgramByNumber(2)), MString(u"Intro"));
  }

  // The tools: one checked at a time, select first.
  const struct {
    uint32_t id;
    int32_t mode;
  } kTools[] = {{kCmdSelectTool, kGraphModeSelect},
                {kCmdNextPgcLink, kLinkNextPGC},
                {kCmdPreviousPgcLink, kLinkPrevPGC},
                {kCmdGoUpPgcLink, kLinkGoUpPGC},
                {kCmdCommandTool, kLinkCommand}};
  EXPECT_TRUE(Checked(kCmdSelectTool));
  // After each choice all five tools are checked, so a tool that stays marked beside the new one
  // is caught.
  for (const auto& tool : kTools) {
    view->DoCommand(tool.id);
    EXPECT_EQ(view->GetToolMode(), tool.mode);
    for (const auto& other : kTools) EXPECT_EQ(Checked(other.id), other.id == tool.id) << other.id;
  }
  view->DoCommand(kCmdSelectTool);

  // The toggles and their options.
  const struct {
    uint32_t id;
    const bool* option;
  } kToggles[] = {{kCmdShowCommandLinks, &CActionDisplay::sShowCommandLinks},
                  {kCmdShowPrevPgcLinks, &CPGCAbstractDisplay::sShowPrevLinks},
                  {kCmdShowNextPgcLinks, &CPGCAbstractDisplay::sShowNextLinks},
                  {kCmdShowGoUpPgcLinks, &CPGCAbstractDisplay::sShowGoUpLinks},
                  {kCmdUseMovieImage, &CActionDisplay::sUseMovieImage}};
  // Each option starts on, is flipped once and stays off for the rest of the test. Reading the
  // static through its pointer shows that the command changed the option itself and not only the
  // menu's check mark.
  for (const auto& toggle : kToggles) {
    EXPECT_TRUE(Checked(toggle.id));
    view->DoCommand(toggle.id);
    EXPECT_FALSE(*toggle.option) << toggle.id;
    EXPECT_FALSE(Checked(toggle.id));
  }
  // In a fresh profile the grid is hidden but snapping is on, so the two commands below flip in
  // opposite directions.
  EXPECT_FALSE(Checked(kCmdShowGrid));
  EXPECT_TRUE(Checked(kCmdSnapToGrid));
  view->DoCommand(kCmdShowGrid);
  view->DoCommand(kCmdSnapToGrid);
  EXPECT_TRUE(view->IsGridVisible());
  EXPECT_FALSE(view->IsGridOn());
  EXPECT_TRUE(Checked(kCmdShowGrid));
  EXPECT_FALSE(Checked(kCmdSnapToGrid));
}

TEST_F(NavigationIconViewTest, APressOnThePreTagDragsAPreCommandLinkNotAMove) {
  BuildGestureGraph();
  if (HasFatalFailure()) return;
  SViewRect pre;
  // Row 1, side 0 is the Pre tag; side 1 of the same row is Post, as the double-click test shows.
  ASSERT_TRUE(NodeOf(main)->GetTagRect(pre, 1, 0));
  const QPoint from = ViewPointOf(pre);
  const QPoint to = IconOf(other);
  const int32_t left = main->GetLeftPoint();

  ScriptedAnswerer answers;
  Mouse(QEvent::MouseButtonPress, from, Qt::NoModifier);
  // The drag starts at the press point on the first move.
  Mouse(QEvent::MouseMove, from + QPoint(1, 0), Qt::NoModifier);
  // The tool is still the select tool; the pressed part alone chose the link mode, and it holds
  // only for this gesture.
  EXPECT_EQ(view->GetCurrentMode(), kLinkPreCommand);
  EXPECT_EQ(view->GetLinkFlag(), kLinkPreCommand);
  EXPECT_FALSE(view->IsMovingMode());
  EXPECT_EQ(view->GetDragType(), kDragLine);
  Mouse(QEvent::MouseMove, to, Qt::NoModifier);
  EXPECT_EQ(CursorImage(view->GetDragCursor(to)), CursorImage(UCursorUtils::GetCommandLinkCursor()));
  Mouse(QEvent::MouseButtonRelease, to, Qt::NoModifier);
  // The release over the other chain makes the command, and the unchanged left point shows that
  // the drag did not move the chain as well.
  EXPECT_EQ(main->GetPreCommandCount(), 1);
  EXPECT_EQ(main->GetLeftPoint(), left);

  // A plain move afterwards goes back to the tool mode; a press on the icon
  // moves the chain.
  Mouse(QEvent::MouseMove, to + QPoint(0, 200), Qt::NoModifier);
  EXPECT_EQ(view->GetCurrentMode(), kGraphModeSelect);
  const QPoint icon = IconOf(main);
  Mouse(QEvent::MouseButtonPress, icon, Qt::NoModifier);
  Mouse(QEvent::MouseMove, icon + QPoint(1, 0), Qt::NoModifier);
  EXPECT_TRUE(view->IsMovingMode());
  EXPECT_EQ(view->GetDragType(), kDragMove);
  Mouse(QEvent::MouseMove, icon + QPoint(20, 40), Qt::NoModifier);
  Mouse(QEvent::MouseButtonRelease, icon + QPoint(20, 40), Qt::NoModifier);
  // The distance counts from the press point: 340 becomes 360, and the first move by 1 that
  // started the drag is not added on top.
  EXPECT_EQ(main->GetLeftPoint(), left + 20);

  // Zoomed out, the tags are no gesture parts.
  view->DoCommand(kCmdZoomOut);
  // Fetched again because the zoom moves the tag. The rectangle still exists when zoomed out; only
  // the press on it no longer starts a link.
  ASSERT_TRUE(NodeOf(main)->GetTagRect(pre, 1, 0));
  Mouse(QEvent::MouseButtonPress, ViewPointOf(pre), Qt::NoModifier);
  Mouse(QEvent::MouseMove, ViewPointOf(pre) + QPoint(1, 0), Qt::NoModifier);
  EXPECT_EQ(view->GetCurrentMode(), kGraphModeSelect);
  Mouse(QEvent::MouseButtonRelease, ViewPointOf(pre), Qt::NoModifier);
}

TEST_F(NavigationIconViewTest, CtrlDragLinksTheNextChainAndCtrlShiftDragThePrevious) {
  BuildGestureGraph();
  if (HasFatalFailure()) return;
  const struct {
    Qt::KeyboardModifiers modifiers;
    int32_t mode;
    bool previous;
  } kCases[] = {
      {Qt::ControlModifier, kLinkNextPGC, false},
      {Qt::ControlModifier | Qt::ShiftModifier, kLinkPrevPGC, true},
  };
  for (const auto& each : kCases) {
    const QPoint from = IconOf(main);
    const QPoint to = IconOf(other);
    Mouse(QEvent::MouseButtonPress, from, each.modifiers);
    // The link is active from the press alone, whereas the tag drag is checked only after its
    // first move.
    EXPECT_TRUE(view->IsControlLinkActive());
    EXPECT_EQ(view->IsControlLinkPrevious(), each.previous);
    EXPECT_EQ(view->GetCurrentMode(), each.mode);
    EXPECT_EQ(view->GetDragType(), kDragLine);
    Mouse(QEvent::MouseMove, to, each.modifiers);
    Mouse(QEvent::MouseButtonRelease, to, each.modifiers);
    EXPECT_FALSE(view->IsControlLinkActive());
    // The gesture must not leave the pressed chain selected, as a plain Ctrl click might.
    EXPECT_FALSE(view->GetSelection()->ContainsSelection());
  }
  // Checked after both drags, so the previous link is seen not to have replaced the next link
  // between the same two chains.
  EXPECT_EQ(main->GetNextPGC(), other);
  EXPECT_EQ(main->GetPrevPGC(), other);
  // Not in select mode, a Ctrl press starts no chain link.
  view->DoCommand(kCmdCommandTool);
  Mouse(QEvent::MouseButtonPress, IconOf(other), Qt::ControlModifier);
  EXPECT_FALSE(view->IsControlLinkActive());
  Mouse(QEvent::MouseButtonRelease, IconOf(other), Qt::ControlModifier);
}

TEST_F(NavigationIconViewTest, LinkCursorsAskTheSameTitleOrTheSameDomain) {
  BuildGestureGraph();
  if (HasFatalFailure()) return;
  const struct {
    uint32_t tool;
    OPGC* from;
    OPGC* to;
    const QCursor& cursor;
    const QCursor& offNodes;
  } kCases[] = {
      {kCmdNextPgcLink, main, other, UCursorUtils::GetNextCursor(), UCursorUtils::GetNextCursor()},
      {kCmdNextPgcLink, main, far, UCursorUtils::GetNextStopCursor(), UCursorUtils::GetNextCursor()},
      // Menu chains lie in no title: a next link stops, a go-up link needs
      // only the same domain.
      {kCmdNextPgcLink, top, sub, UCursorUtils::GetNextStopCursor(), UCursorUtils::GetNextCursor()},
      {kCmdGoUpPgcLink, top, sub, UCursorUtils::GetUpCursor(), UCursorUtils::GetUpCursor()},
      {kCmdGoUpPgcLink, main, far, UCursorUtils::GetUpStopCursor(), UCursorUtils::GetUpCursor()},
      {kCmdPreviousPgcLink, far, main, UCursorUtils::GetPreviousStopCursor(),
       UCursorUtils::GetPreviousCursor()},
      {kCmdPreviousPgcLink, other, main, UCursorUtils::GetPreviousCursor(),
       UCursorUtils::GetPreviousCursor()},
      // A command reaches a chain of its own title, not one of another.
      {kCmdCommandTool, main, other, UCursorUtils::GetCommandLinkCursor(),
       UCursorUtils::GetCommandLinkCursor()},
      {kCmdCommandTool, main, far, UCursorUtils::GetCommandLinkStopCursor(),
       UCursorUtils::GetCommandLinkCursor()},
  };
  // The shapes differ, so that comparing them tells the cases apart.
  ASSERT_NE(CursorImage(UCursorUtils::GetNextCursor()), CursorImage(UCursorUtils::GetNextStopCursor()));
  ASSERT_NE(CursorImage(UCursorUtils::GetUpCursor()), CursorImage(UCursorUtils::GetUpStopCursor()));
  ASSERT_NE(CursorImage(UCursorUtils::GetCommandLinkCursor()),
            CursorImage(UCursorUtils::GetCommandLinkStopCursor()));
  // In each case the drag starts on one chain and hovers over the other, so the cursor depends on
  // the pair as well as on the tool.
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const auto& each = kCases[i];
    view->DoCommand(each.tool);
    const QPoint from = IconOf(each.from);
    const QPoint to = IconOf(each.to);
    Mouse(QEvent::MouseButtonPress, from, Qt::NoModifier);
    Mouse(QEvent::MouseMove, from + QPoint(1, 0), Qt::NoModifier);
    EXPECT_EQ(view->GetDragType(), kDragLine) << i;
    Mouse(QEvent::MouseMove, to, Qt::NoModifier);
    EXPECT_EQ(CursorImage(view->GetDragCursor(to)), CursorImage(each.cursor)) << i;
    // Away from all nodes the tool's normal cursor comes back, even for a pair that shows the stop
    // cursor. For main to far that means stop over far and the plain next cursor 400 below it.
    EXPECT_EQ(CursorImage(view->GetNoneCursor(to + QPoint(0, 400))), CursorImage(each.offNodes)) << i;
    // Released where no node can take the link, so the cases do not build on links made by earlier
    // ones.
    Mouse(QEvent::MouseButtonRelease, to + QPoint(0, 400), Qt::NoModifier);
  }
}

TEST_F(NavigationIconViewTest, DoubleClicksOpenTheSimulationPagesOfTheirTags) {
  BuildGestureGraph();
  if (HasFatalFailure()) return;
  OProgram* program = dmAppendProgram(main, u"Main-pg");
  OCell* cell = dmAppendCell(program->GetCellList(), u"Main-cell");
  program->SetLeftPoint(340);
  program->SetTopPoint(260);
  cell->SetLeftPoint(340);
  cell->SetTopPoint(380);
  // Taking the root off and setting it again builds the nodes anew, now with the program and the
  // cell at their places.
  view->SetGraphRoot(nullptr);
  view->SetGraphRoot(Set());
  ASSERT_TRUE(NodeOf(cell));
  RecordingSimulation simulation;
  ScenarioEditorUiServices().graphSimulation = &simulation;
  // A negative row stands for the icon; otherwise row and side name a tag, which must exist.
  const auto doubleClick = [this](CObjectIconNode* node, int32_t row, int32_t side) {
    SViewRect box;
    if (row < 0)
      box = node->GetIconRect(true);
    else
      EXPECT_TRUE(node->GetTagRect(box, row, side));
    const QPoint at = ViewPointOf(box);
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(at), QPointF(view->mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &event);
  };
  const struct {
    CObjectIconNode* node;
    int32_t row, side;
    ooObj* selected;
    const char* page;
  } kCases[] = {
      {NodeOf(main), 1, 0, main, "PGC Commands/Pre"},
      {NodeOf(main), 1, 1, main, "PGC Commands/Post"},
      // Without a menu the chain itself.
      {NodeOf(main), 2, 1, main, "Button Commands/"},
      // A cell's tag opens its chain's cell commands.
      {NodeOf(cell), 2, 1, main, "PGC Commands/Cell"},
  };
  for (const auto& each : kCases) {
    simulation.pages.clear();
    // Another chain is selected beforehand, so the checks show that the double click replaces the
    // selection rather than adding to it.
    other->Select();
    doubleClick(each.node, each.row, each.side);
    EXPECT_TRUE(each.selected->IsSelected()) << each.page;
    EXPECT_FALSE(other->IsSelected()) << each.page;
    ASSERT_EQ(simulation.pages.size(), 1u) << each.page;
    EXPECT_EQ(simulation.pages[0], each.page);
  }
  // Only the pages are cleared between cases, so this list has grown by one for each of the four.
  EXPECT_EQ(simulation.shown.size(), std::size(kCases));
  EXPECT_EQ(simulation.shown.back(), view->window());
  // The icon expands or collapses the node; the simulation is not asked.
  const bool expanded = NodeOf(program)->IsVisible();
  simulation.pages.clear();
  doubleClick(NodeOf(main), -1, 0);
  EXPECT_TRUE(simulation.pages.empty());
  EXPECT_EQ(simulation.shown.size(), std::size(kCases));
  // Collapsing may remove the program's node, so a lookup that finds none counts as not visible.
  EXPECT_NE(NodeOf(program) && NodeOf(program)->IsReallyVisible(), expanded);
}

// With the program's factory installed, three clips dropped on a title
// become three assets and three tracks, each dropped on the title (a chain
// each), the task's engine work served from the dispatcher's queue.
TEST_F(NavigationIconViewTest, FilesDroppedOnATitleBecomeItsNavigationObjects) {
  // The clips are made with an outside program, so its presence is asked for before anything is
  // built.
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()), "ffmpeg");
  BuildGestureGraph();
  if (HasFatalFailure()) return;
  const std::string made = cdemedia::NtscMpeg2(30, "mpeg2video", ".m2v");
  QStringList files;
  for (const char* name : {"A.m2v", "B.m2v", "C.m2v"}) {
    const std::string path = folder.Path(name);
    // One clip is encoded and copied under three names, which is enough to get three separate
    // files.
    filetest::WriteAll(path, filetest::ReadAll(made));
    files.push_back(QString::fromStdString(path));
  }
  dmTaskScope scope;
  ScenarioEditorUiServices().createNavigationObjects = StartNavigationObjectCreation;
  // The graph already holds chains, so the result is checked as a difference of three rather than
  // as a total.
  const int32_t chainsBefore = dmCountOfClass(database.Get(), kOPGCClassId);

  QList<QUrl> urls;
  for (const QString& file : files) urls.push_back(QUrl::fromLocalFile(file));
  QMimeData data;
  data.setUrls(urls);
  const QPoint at = IconOf(Title(0));
  // Both events hold only a pointer to the mime data, so it must outlive them. The enter comes
  // first, as in a real drag, where a widget gets a drop only after accepting the drag.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.get(), &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.get(), &drop);
  // The drop only starts the creation. The queue has to be served here until no thread of that
  // type is running; counting earlier would miss objects still being made.
  qm::test::PumpUntil(
      CThreadDispatcher::GetThreadDispatcher()->GetQueue(),
      [] {
        return CThreadAction::GetThreadAction()->IsThreadTypeRunning(kBatchCreateDataObjectThreadType) == 0;
      },
      "the creation task's end");

  // Unlike the chains, assets and tracks are counted in full, so the project must start without
  // any.
  EXPECT_EQ(ODataGroup::GetRoot(database.Get())->GetDataList()->GetCount(), 3);
  EXPECT_EQ(OTrackGroup::GetRoot(database.Get())->GetTrackList()->GetCount(), 3);
  EXPECT_EQ(dmCountOfClass(database.Get(), kOPGCClassId), chainsBefore + 3);
  EXPECT_EQ(dmTaskScope::OffEngineChanges(), 0) << "a change ran off the engine thread";
}

TEST_F(NavigationIconViewTest, DroppedFilesMakeOneRequestForTheNodeUnderThemOrTheRoot) {
  BuildGestureGraph();
  if (HasFatalFailure()) return;
  std::vector<SGraphFileDrop> requests;
  // The lambda refers to the local vector, so it must not be called once the test has ended;
  // setting the service to null further down takes it away.
  ScenarioEditorUiServices().createNavigationObjects = [&](const SGraphFileDrop& drop) {
    requests.push_back(drop);
  };
  const auto dropAt = [this](QPoint at, const QStringList& files) {
    QList<QUrl> urls;
    for (const QString& file : files) urls.push_back(QUrl::fromLocalFile(file));
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &enter);
    QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &event);
  };
  // A long path is taken whole.
  const QString longPath = "/media/" + QString(1500, QChar('x')) + ".m2v";
  // The long path has 1511 characters. The order b.wav before a.m2v shows that the files arrive as
  // dropped, not sorted by name, and all three come in one request.
  dropAt(IconOf(Title(0)), {"/media/b.wav", "/media/a.m2v", longPath});
  // Nothing is shown 600 below the icon, so the request has to fall back to the root, here the
  // title set.
  dropAt(IconOf(main) + QPoint(0, 600), {"/media/c.bmp"});

  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target.Get(), Title(0));
  ASSERT_EQ(requests[0].paths.size(), 3u);
  EXPECT_EQ(requests[0].paths[0], MString(u"/media/b.wav"));
  EXPECT_EQ(requests[0].paths[1], MString(u"/media/a.m2v"));
  EXPECT_EQ(requests[0].paths[2], MString(reinterpret_cast<const char16_t*>(longPath.utf16())));
  EXPECT_EQ(requests[0].resolution, ODefaultInfoDE::GetDefaultInfoDE(database.Get())->GetResolution());
  EXPECT_EQ(requests[1].target.Get(), Set());
  // Without a factory the files are let go.
  ScenarioEditorUiServices().createNavigationObjects = nullptr;
  EXPECT_FALSE(view->DropFiles(IconOf(main), {MString(u"/media/d.wav")}));
}

// A wizard dialog that answers with one first track and two loop tracks,
// or cancels.
class GraphWizardRunner : public CWizardDialogRunner {
 public:
  bool RunWizardDialog(SWizardTracks& tracks) override {
    ++runs;
    // Notes how many objects are selected while the dialog is up, or -1 when there is no selection
    // object, so that 0 really means an empty selection.
    selectedWhileRunning = ooObjectSelect::Get() ? ooObjectSelect::Get()->GetCount() : -1;
    // A cancel returns before any track is added, so the caller's tracks stay as they were.
    if (!accept) return false;
    tracks.firstRoot.AddTrack();
    tracks.secondRoot.AddTrack();
    tracks.secondRoot.AddTrack();
    return true;
  }
  bool accept = true;
  int runs = 0;
  int32_t selectedWhileRunning = -1;
};

TEST_F(NavigationIconViewTest, TheLoopWizardBuildsIntoTheSelectedTitleAndACancelLeavesIt) {
  view->SetGraphRoot(Title(0));
  GraphWizardRunner runner;
  GuidewellServices().wizardDialog = &runner;
  Select({Title(0)});
  runner.accept = false;
  view->DoCommand(kCmdLoopWizard);
  EXPECT_EQ(runner.runs, 1);
  EXPECT_EQ(runner.selectedWhileRunning, 0);
  EXPECT_EQ(Title(0)->GetPGCList()->GetCount(), 0);

  // The selection was empty while the dialog ran, so the title is selected again for the second
  // run.
  Select({Title(0)});
  runner.accept = true;
  view->DoCommand(kCmdLoopWizard);
  ooOrderedList* chains = Title(0)->GetPGCList();
  // One first track and two loop tracks give three chains: index 0 is the first one, 1 and 2 form
  // the loop.
  ASSERT_EQ(chains->GetCount(), 3);
  // The loop: the last chain leads back to the first loop chain.
  EXPECT_EQ(dynamic_cast<OPGC*>(chains->GetObjectAt(2))->GetNextPGC(), chains->GetObjectAt(1));
  // The graph shows the new chains.
  for (int32_t i = 0; i < 3; ++i) EXPECT_NE(NodeOf(chains->GetObjectAt(i)), nullptr) << i;
  // Now the title has chains: no wizard.
  Select({Title(0)});
  EXPECT_FALSE(Enabled(kCmdLoopWizard));
}

TEST_F(NavigationIconViewTest, ObjectDropsAskTheNodeUnderTheCursorOrTheRoot) {
  BuildGestureGraph();
  if (HasFatalFailure()) return;
  const QPoint onMain = IconOf(main);
  const QPoint empty = onMain + QPoint(0, 600);
  // WillAcceptClass takes no position, so the node under the cursor is found from the real cursor.
  // The test has to move it, and puts it back at the end.
  const QPoint cursor = QCursor::pos();
  QCursor::setPos(view->mapToGlobal(onMain));
  // Makes sure that the platform really moved the cursor; otherwise the answers below would be for
  // some other point.
  ASSERT_EQ(view->mapFromGlobal(QCursor::pos()), onMain);
  // A chain takes tracks; the title set shown as the root takes none.
  EXPECT_EQ(view->WillAcceptClass(kOVideoTrackClassId), kObjectOperationMove);
  EXPECT_EQ(view->GetDropTargetObject(), main);
  QCursor::setPos(view->mapToGlobal(empty));
  EXPECT_EQ(view->WillAcceptClass(kOVideoTrackClassId), kObjectOperationNone);
  EXPECT_EQ(view->GetDropTargetObject(), Set());
  EXPECT_FALSE(view->AcceptObject(kOVideoTrackClassId, 1));
  QCursor::setPos(cursor);
}

TEST_F(NavigationIconViewTest, ZoomOutHalvesEveryNode) {
  OPGC* chain = dmBuildPGC(Title(0), u"Main", {{1}});
  chain->SetLeftPoint(200);
  chain->SetTopPoint(100);
  view->SetGraphRoot(Title(0));
  auto* node = dynamic_cast<CObjectIconNode*>(IconViewNodeOf(view->GetRootNode(), chain));
  ASSERT_NE(node, nullptr);
  const SViewRect full = node->GetIconRect(false);
  // The width at full size, for comparison with the compact icon below.
  EXPECT_EQ(full.right - full.left, 62);
  view->DoCommand(kCmdZoomOut);
  EXPECT_TRUE(node->IsCompact());
  const SViewRect half = node->GetIconRect(true);
  // Positions halve exactly, 200 to 100 and 100 to 50, but the compact icon is 32 wide and not 31,
  // so its size is not simply half of 62.
  EXPECT_EQ(half.left, 100);
  EXPECT_EQ(half.top, 50);
  EXPECT_EQ(half.right - half.left, 32);
  view->DoCommand(kCmdZoomIn);
  EXPECT_FALSE(node->IsCompact());
  EXPECT_EQ(node->GetIconRect(true).left, full.left);
  // Without a root the zoom does nothing.
  view->SetGraphRoot(nullptr);
  view->DoCommand(kCmdZoomOut);
}

TEST_F(NavigationIconViewTest, ChaptersOpenAtTheSelectedObjectsTitleAndAudioNeedsAStream) {
  // The chain lies in the second title, so its program must lead to that title and not just to the
  // first one.
  OPGC* chain = dmBuildPGC(Title(1), u"Main", {{1}});
  view->SetGraphRoot(Scenario());
  const struct {
    std::vector<ooObj*> selected;
    ooObj* level;
  } kCases[] = {
      {{chain->GetChildAt(0)}, Title(1)},
      {{Title(0)}, Title(0)},
      {{SetMenus()}, Set()},
      {{}, Scenario()},
  };
  for (const auto& each : kCases) {
    ooObj::DeselectAll();
    for (ooObj* object : each.selected) object->ExtendSelection();
    // Reset for each case, so a dialog that never opened leaves null, which matches none of the
    // expected levels.
    ooObj* level = nullptr;
    // Has to be set up before the command, which does not return until the modal dialog closes.
    // The callback reads the level and then rejects the editor to let the command finish.
    CModalAnswer answer = AnswerModal<CChapterEditor>("Chapters Editor", [&](CChapterEditor* editor) {
      level = dynamic_cast<ooObj*>(editor->GetLevelCombo()->GetSelectedObject());
      editor->reject();
    });
    view->DoCommand(kCmdChaptersEditor);
    EXPECT_EQ(answer.Wait(), "");
    EXPECT_EQ(level, each.level);
  }

  // The title set's titles have no audio stream: the command is off, and
  // run anyway it says so.
  Select({Set()});
  EXPECT_FALSE(Enabled(kCmdAudioApplicationMode));
  ScriptedAnswerer answers;
  // DoCommand does not ask whether the command is enabled, so the handler itself has to deal with
  // the missing stream.
  view->DoCommand(kCmdAudioApplicationMode);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0].text, MString(u"The VTS does not contain an audio stream."));
}

TEST_F(NavigationIconViewTest, GridAndMovieImageKeysRoundTripAcrossTwoViews) {
  // A fresh profile: grid hidden, snapping on, movie image on.
  EXPECT_FALSE(view->IsGridVisible());
  EXPECT_TRUE(view->IsGridOn());
  EXPECT_TRUE(CActionDisplay::sUseMovieImage);
  view->DoCommand(kCmdShowGrid);
  view->DoCommand(kCmdSnapToGrid);
  view->DoCommand(kCmdUseMovieImage);
  view.reset();
  // The default of -1 is neither on nor off, so a key that was never written cannot pass for a
  // stored value.
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Scenario Editor", u"Grid Visible", -1), 1);
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Scenario Editor", u"Grid On", -1), 0);
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Scenario Editor", u"Movie Image", -1), 0);
  // The option is static and would still be off from the command above. Setting it on by hand
  // means that only a read of the key by the new view can switch it off again.
  CActionDisplay::sUseMovieImage = true;
  // Create is not called on this view, so the constructor alone must load the settings.
  view = std::make_unique<CNavigationIconView>();
  EXPECT_TRUE(view->IsGridVisible());
  EXPECT_FALSE(view->IsGridOn());
  EXPECT_FALSE(CActionDisplay::sUseMovieImage);
  // Hidden again, it stays hidden in the next view.
  view->DoCommand(kCmdShowGrid);
  view.reset();
  view = std::make_unique<CNavigationIconView>();
  EXPECT_FALSE(view->IsGridVisible());
}

TEST_F(NavigationIconViewTest, PagesAcrossAndDownFollowTheRootAtThePrintScale) {
  SPrintInfo info;
  info.drawRect = QRect(0, 0, 1000, 800);
  // With no root there is nothing to print, so both counts are 0 rather than 1.
  EXPECT_EQ(view->GetPrintCol(&info), 0);
  EXPECT_EQ(view->GetPrintRow(&info), 0);
  OPGC* left = dmBuildPGC(Title(0), u"Left", {});
  OPGC* right = dmBuildPGC(Title(0), u"Right", {});
  left->SetLeftPoint(0);
  left->SetTopPoint(0);
  // With the 62-wide icon the graph ends near 2500. On pages 1000 wide that is two and a half
  // pages, rounded up to 3 columns.
  right->SetLeftPoint(2438);
  right->SetTopPoint(0);
  view->SetGraphRoot(Title(0));
  ASSERT_NE(view->GetRootNode(), nullptr);
  const SViewRect r = view->GetRootNode()->GetRefreshRect(true);
  // These bounds make the expected counts follow: a width over 2000 and up to 3000 needs 3
  // columns, and a height up to 800 needs 1 row.
  ASSERT_GT(r.right - r.left, 2000);
  ASSERT_LE(r.right - r.left, 3000);
  ASSERT_LE(r.bottom - r.top, 800);
  EXPECT_EQ(view->GetPrintCol(&info), 3);
  EXPECT_EQ(view->GetPrintRow(&info), 1);
}

TEST_F(NavigationIconViewTest, TheGraphPrintsColumnsTimesRowsPdfPages) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/pdfinfo"), "pdfinfo");
  BuildGestureGraph();
  if (HasFatalFailure()) return;
  // Links drawn on the pages: next, go-up and a pre-command.
  main->SetNextPGC(other);
  sub->SetGoUpPGC(top);
  // Moves one chain far out so that the graph cannot fit on one page: at 96 dpi an A4 page is only
  // about 794 by 1123 pixels.
  far->SetLeftPoint(1300);
  far->SetTopPoint(1200);
  QApplication::processEvents();
  // The repaint the changes asked for, without waiting for its timer.
  if (view->IsRepaintPending()) view->OnTimer(CScrollWindow::kRepaintTimerId);
  // With the variable set, pictures are saved for looking at; they have no part in whether the
  // test passes.
  const char* grabDir = std::getenv("QM_GRAB_DIR");
  if (grabDir) view->grab(QRect(0, 0, 1500, 1300)).save(QString(grabDir) + "/scenario-graph.png");

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  // The printer takes the view's resolution, so a page pixel is as large as a view pixel and the
  // page counts can be worked out from graph sizes.
  printer.setResolution(view->logicalDpiX());
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  const QString path = folder.filePath(QStringLiteral("graph.pdf"));
  printer.setOutputFileName(path);
  const int32_t printed = view->PrintPages(&printer, true);
  SPrintInfo info;
  info.drawRect = QRect(0, 0, printer.width(), printer.height());
  const int32_t pages = view->GetPrintCol(&info) * view->GetPrintRow(&info);
  EXPECT_GT(pages, 1);
  EXPECT_EQ(printed, pages);
  int status = -1;
  // The pages are counted by an outside program from the file itself, so the view's own two
  // numbers are not merely compared with each other.
  const QString answer = facettetest::RunJudge(QStringLiteral("/usr/bin/pdfinfo"), {path}, &status);
  ASSERT_EQ(status, 0);
  // Stays -1 when the output has no "Pages:" line, which then fails the comparison. The label is 6
  // characters long, so mid(6) leaves the padded number.
  int counted = -1;
  for (const QString& line : answer.split(u'\n'))
    if (line.startsWith(QStringLiteral("Pages:"))) counted = line.mid(6).trimmed().toInt();
  EXPECT_EQ(counted, pages);
  // The print fonts are gone with the job.
  EXPECT_EQ(view->GetPrintScale(), 1.0f);
  // Renders only the first page, at 48 dpi, and its exit status is not checked.
  if (grabDir && qm::test::JudgeProgramPresent("/usr/bin/pdftoppm"))
    facettetest::RunJudge(
        QStringLiteral("/usr/bin/pdftoppm"),
        {"-png", "-r", "48", "-f", "1", "-l", "1", path, QString(grabDir) + "/scenario-graph-page"}, &status);
}

}  // namespace
