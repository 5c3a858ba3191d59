// The scenario graph on the offscreen platform over a small project: the
// node displays it makes, its command table over selections (enabling,
// checks, tools, toggles, zoom, the adding commands, the chapters editor
// and the audio message), the grid and movie-image keys across two views,
// and the pages it prints on.
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ActionDisplay.h"
#include "ChapterEditor.h"
#include "DummyCmdUI.h"
#include "NavigationDisplays.h"
#include "NavigationIconView.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"
#include "QuillmarkProfile.h"
#include "ScriptedAnswerer.h"
#include "seProjectTest.h"

namespace {

// The node that shows the object in the subtree; null when none.
CObjectNode* IconViewNodeOf(CObjectNode* node, CPropertyObject* object) {
  if (!node || !object) return nullptr;
  if (node->GetObjectW() == object && !node->IsAttached()) return node;
  for (int32_t i = 0; i < node->GetChildCount(); ++i)
    if (CObjectNode* found = IconViewNodeOf(node->GetChild(i), object)) return found;
  return nullptr;
}

class NavigationIconViewTest : public seProjectTest {
 protected:
  void SetUp() override {
    seProjectTest::SetUp();
    previousProfile = CQuillmarkProfile::GetProfilePath();
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("graph.ini"));
    CQuillmarkProfile::SetProfilePath(reinterpret_cast<const char16_t*>(path.utf16()));
    view = std::make_unique<CNavigationIconView>();
    view->setGeometry(0, 0, 4000, 3000);
  }
  void TearDown() override {
    view.reset();
    ooObj::DeselectAll();
    CActionDisplay::sUseMovieImage = true;
    CActionDisplay::sShowCommandLinks = true;
    CPGCAbstractDisplay::sShowPrevLinks = true;
    CPGCAbstractDisplay::sShowNextLinks = true;
    CPGCAbstractDisplay::sShowGoUpLinks = true;
    CQuillmarkProfile::SetProfilePath(previousProfile.IsEmpty() ? nullptr : previousProfile.c_str());
    seProjectTest::TearDown();
  }
  OScenario* Scenario() { return OScenario::GetScenario(database.Get(), false); }
  OVTS* Set() { return dynamic_cast<OVTS*>(built.titleSets[0].Get()); }
  ODomain* SetMenus() { return dynamic_cast<ODomain*>(built.languages[1].Get()); }
  void Select(std::initializer_list<ooObj*> objects) {
    ooObj::DeselectAll();
    for (ooObj* object : objects) object->ExtendSelection();
  }
  bool Enabled(uint32_t id) {
    CDummyCmdUI state;
    view->UpdateCommandState(id, state);
    EXPECT_EQ(state.Enabled() != 0, view->IsCommandEnabled(id)) << id;
    return state.Enabled() != 0;
  }
  bool Checked(uint32_t id) {
    CDummyCmdUI state;
    view->UpdateCommandState(id, state);
    EXPECT_EQ(state.GetCheck() != 0, view->IsCommandChecked(id)) << id;
    return state.GetCheck() != 0;
  }

  QTemporaryDir dir;
  MString previousProfile;
  std::unique_ptr<CNavigationIconView> view;
};

TEST_F(NavigationIconViewTest, EachNavigationClassGetsItsDisplayAsARoot) {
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
  EXPECT_EQ(view->GetRootNode(), nullptr);
  EXPECT_EQ(view->GetGraphRoot(), nullptr);
}

TEST_F(NavigationIconViewTest, CommandTableFollowsTheSelectionTheToolsAndTheToggles) {
  view->SetGraphRoot(Scenario());
  // "&VTS..." on the shown root's scenario makes a second title set.
  {
    ScriptedAnswerer answers;
    answers.Answer(u"Second");
    EXPECT_TRUE(Enabled(kCommandGraphNewVTS));
    view->DoCommand(kCommandGraphNewVTS);
  }
  ASSERT_EQ(Scenario()->CountVTS(), 2);
  OVTS* second = Scenario()->GetVTS(2);
  ASSERT_NE(second, nullptr);

  const uint32_t kAdding[] = {kCommandGraphNewTitle, kCommandGraphNewLanguage, kCommandGraphNewPGC,
                              kCommandGraphNewProgram, kCommandGraphNewCell};
  OPGC* chain = dmBuildPGC(Title(1), u"Main", {{1}});
  auto* program = dynamic_cast<ooObj*>(chain->GetChildAt(0));
  const struct {
    std::vector<ooObj*> selected;
    uint32_t enabled;  // the one adding command enabled, 0 for none
    bool wizards;
  } kCases[] = {
      {{}, 0, false},
      {{Set()}, kCommandGraphNewTitle, false},
      // Two title sets: "New Title" stays off.
      {{Set(), second}, 0, false},
      {{SetMenus()}, kCommandGraphNewPGC, false},
      {{Title(0)}, kCommandGraphNewPGC, true},
      // A title with a chain has no wizards.
      {{Title(1)}, kCommandGraphNewPGC, false},
      {{Title(0), Title(1)}, 0, false},
      {{chain}, kCommandGraphNewProgram, false},
      {{program}, kCommandGraphNewCell, false},
  };
  for (const auto& each : kCases) {
    ooObj::DeselectAll();
    for (ooObj* object : each.selected) object->ExtendSelection();
    for (const uint32_t id : kAdding) {
      // A title set is a video space too.
      const bool wanted =
          id == each.enabled || (id == kCommandGraphNewLanguage && each.enabled == kCommandGraphNewTitle);
      EXPECT_EQ(Enabled(id), wanted) << id << " with " << each.selected.size() << " selected";
    }
    EXPECT_EQ(Enabled(kCommandGraphLoopWizard), each.wizards);
    EXPECT_EQ(Enabled(kCommandGraphBranchWizard), each.wizards);
    EXPECT_TRUE(Enabled(kCommandGraphNewVTS));
  }
  EXPECT_FALSE(Enabled(12345));
  EXPECT_FALSE(Checked(12345));

  // "&Cell..." through the view's handler, named as asked.
  {
    Select({program});
    ScriptedAnswerer answers;
    answers.Answer(u"Second-cell");
    view->DoCommand(kCommandGraphNewCell);
    EXPECT_EQ(dynamic_cast<OAction*>(program)->GetChildCount(), 2);
  }

  // The tools: one checked at a time, select first.
  const struct {
    uint32_t id;
    int32_t mode;
  } kTools[] = {{kCommandGraphSelectTool, kGraphModeSelect},
                {kCommandGraphNextTool, kLinkNextPGC},
                {kCommandGraphPrevTool, kLinkPrevPGC},
                {kCommandGraphGoUpTool, kLinkGoUpPGC},
                {kCommandGraphCommandTool, kLinkCommand}};
  EXPECT_TRUE(Checked(kCommandGraphSelectTool));
  for (const auto& tool : kTools) {
    view->DoCommand(tool.id);
    EXPECT_EQ(view->GetToolMode(), tool.mode);
    for (const auto& other : kTools) EXPECT_EQ(Checked(other.id), other.id == tool.id) << other.id;
  }
  view->DoCommand(kCommandGraphSelectTool);

  // The toggles and their options.
  const struct {
    uint32_t id;
    const bool* option;
  } kToggles[] = {{kCommandGraphShowCommandLinks, &CActionDisplay::sShowCommandLinks},
                  {kCommandGraphShowPrevLinks, &CPGCAbstractDisplay::sShowPrevLinks},
                  {kCommandGraphShowNextLinks, &CPGCAbstractDisplay::sShowNextLinks},
                  {kCommandGraphShowGoUpLinks, &CPGCAbstractDisplay::sShowGoUpLinks},
                  {kCommandGraphUseMovieImage, &CActionDisplay::sUseMovieImage}};
  for (const auto& toggle : kToggles) {
    EXPECT_TRUE(Checked(toggle.id));
    view->DoCommand(toggle.id);
    EXPECT_FALSE(*toggle.option) << toggle.id;
    EXPECT_FALSE(Checked(toggle.id));
  }
  EXPECT_FALSE(Checked(kCommandGraphShowGrid));
  EXPECT_TRUE(Checked(kCommandGraphSnapToGrid));
  view->DoCommand(kCommandGraphShowGrid);
  view->DoCommand(kCommandGraphSnapToGrid);
  EXPECT_TRUE(view->IsGridVisible());
  EXPECT_FALSE(view->IsGridOn());
  EXPECT_TRUE(Checked(kCommandGraphShowGrid));
  EXPECT_FALSE(Checked(kCommandGraphSnapToGrid));
}

TEST_F(NavigationIconViewTest, ZoomOutHalvesEveryNode) {
  OPGC* chain = dmBuildPGC(Title(0), u"Main", {{1}});
  chain->SetLeftPoint(200);
  chain->SetTopPoint(100);
  view->SetGraphRoot(Title(0));
  auto* node = dynamic_cast<CObjectIconNode*>(IconViewNodeOf(view->GetRootNode(), chain));
  ASSERT_NE(node, nullptr);
  const SViewRect full = node->GetIconRect(false);
  EXPECT_EQ(full.right - full.left, 62);
  view->DoCommand(kCommandGraphZoomOut);
  EXPECT_TRUE(node->IsCompact());
  const SViewRect half = node->GetIconRect(true);
  EXPECT_EQ(half.left, 100);
  EXPECT_EQ(half.top, 50);
  EXPECT_EQ(half.right - half.left, 32);
  view->DoCommand(kCommandGraphZoomIn);
  EXPECT_FALSE(node->IsCompact());
  EXPECT_EQ(node->GetIconRect(true).left, full.left);
  // Without a root the zoom does nothing.
  view->SetGraphRoot(nullptr);
  view->DoCommand(kCommandGraphZoomOut);
}

TEST_F(NavigationIconViewTest, ChaptersOpenAtTheSelectedObjectsTitleAndAudioNeedsAStream) {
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
    ooObj* level = nullptr;
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* editor = dynamic_cast<CChapterEditor*>(QApplication::activeModalWidget());
      seen = editor != nullptr;
      if (!editor) return;
      level = dynamic_cast<ooObj*>(editor->GetLevelCombo()->GetSelectedObject());
      editor->reject();
    });
    view->DoCommand(kCommandGraphChapters);
    EXPECT_TRUE(seen);
    EXPECT_EQ(level, each.level);
  }

  // The title set's titles have no audio stream: the command is off, and
  // run anyway it says so.
  Select({Set()});
  EXPECT_FALSE(Enabled(kCommandGraphAudioMode));
  ScriptedAnswerer answers;
  view->DoCommand(kCommandGraphAudioMode);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0].text, MString(u"The VTS does not contain an audio stream."));
}

TEST_F(NavigationIconViewTest, GridAndMovieImageKeysRoundTripAcrossTwoViews) {
  // A fresh profile: grid hidden, snapping on, movie image on.
  EXPECT_FALSE(view->IsGridVisible());
  EXPECT_TRUE(view->IsGridOn());
  EXPECT_TRUE(CActionDisplay::sUseMovieImage);
  view->DoCommand(kCommandGraphShowGrid);
  view->DoCommand(kCommandGraphSnapToGrid);
  view->DoCommand(kCommandGraphUseMovieImage);
  view.reset();
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Scenario Editor", u"Grid Visible", -1), 1);
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Scenario Editor", u"Grid On", -1), 0);
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Scenario Editor", u"Movie Image", -1), 0);
  CActionDisplay::sUseMovieImage = true;
  view = std::make_unique<CNavigationIconView>();
  EXPECT_TRUE(view->IsGridVisible());
  EXPECT_FALSE(view->IsGridOn());
  EXPECT_FALSE(CActionDisplay::sUseMovieImage);
  // Hidden again, it stays hidden in the next view.
  view->DoCommand(kCommandGraphShowGrid);
  view.reset();
  view = std::make_unique<CNavigationIconView>();
  EXPECT_FALSE(view->IsGridVisible());
}

TEST_F(NavigationIconViewTest, PagesAcrossAndDownFollowTheRootAtThePrintScale) {
  SPrintInfo info;
  info.drawRect = QRect(0, 0, 1000, 800);
  EXPECT_EQ(view->GetPrintCol(&info), 0);
  EXPECT_EQ(view->GetPrintRow(&info), 0);
  OPGC* left = dmBuildPGC(Title(0), u"Left", {});
  OPGC* right = dmBuildPGC(Title(0), u"Right", {});
  left->SetLeftPoint(0);
  left->SetTopPoint(0);
  right->SetLeftPoint(2438);
  right->SetTopPoint(0);
  view->SetGraphRoot(Title(0));
  ASSERT_NE(view->GetRootNode(), nullptr);
  const SViewRect r = view->GetRootNode()->GetRefreshRect(true);
  ASSERT_GT(r.right - r.left, 2000);
  ASSERT_LE(r.right - r.left, 3000);
  ASSERT_LE(r.bottom - r.top, 800);
  EXPECT_EQ(view->GetPrintCol(&info), 3);
  EXPECT_EQ(view->GetPrintRow(&info), 1);
}

}  // namespace
