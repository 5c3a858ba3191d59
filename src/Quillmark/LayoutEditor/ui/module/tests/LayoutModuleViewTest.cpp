// The "Layout Editor" page offscreen over a test project: the settings
// tree's labels, the page 555 x 655 in its scroll area, the module's
// commands and "CSS Settings..." opening its dialog; without a project the
// tree is empty and the page bound to nothing. A picture of the page with
// QM_GRAB_DIR.
#include <QApplication>
#include <QScrollArea>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "CmiSettingDlg.h"
#include "DummyCmdUI.h"
#include "FacetteUiTestSupport.h"
#include "ModalAnswer.h"
#include "ShellUiServices.h"
#include "LayoutEditView.h"
#include "LayoutModuleView.h"
#include "LayoutProjectTest.h"
#include "OScenario.h"

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

// Asks with a fresh CDummyCmdUI each time, so the answer to one command cannot carry over into the
// next query.
bool IsEnabled(CCommandProcess& process, uint32_t id) {
  CDummyCmdUI state;
  process.UpdateCommandState(id, state);
  return state.Enabled() != 0;
}

// Every item's label, depth first, indented by level.
void CollectLabels(QTreeWidgetItem* item, int depth, std::vector<std::string>& labels) {
  // Two spaces per level make the level part of the text: a direct child of the root reads "
  // Disc", a top-level item would read "Disc".
  labels.push_back(std::string(size_t(depth) * 2, ' ') + item->text(0).toStdString());
  for (int i = 0; i < item->childCount(); ++i) CollectLabels(item->child(i), depth + 1, labels);
}

class LayoutModuleViewTest : public layouttest::LayoutProjectTest {
 protected:
  void SetUp() override {
    layouttest::LayoutProjectTest::SetUp();
    InstallLayoutModuleView();
    // The view is made through the hook that InstallLayoutModuleView just filled, so the
    // registration is tested along with the view. The null parent leaves the unique_ptr as the one
    // owner.
    CModuleView* made = ShellUiServices().moduleViews[size_t(EEditorPage::kLayout)](nullptr);
    // A module view of another class gives null here, and the failed assertion in SetUp keeps the
    // test body from running on it.
    view.reset(dynamic_cast<CLayoutModuleView*>(made));
    ASSERT_NE(view, nullptr);
    view->resize(900, 700);
    view->show();
    // Delivers the pending show and resize events, so the panes are laid out before a test looks
    // at them.
    QApplication::processEvents();
  }
  void TearDown() override {
    // The view goes first, since it may still be bound to the project that the base fixture holds.
    view.reset();
    RemoveLayoutModuleView();
    layouttest::LayoutProjectTest::TearDown();
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> labels;
    QTreeWidget* tree = view->GetTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) CollectLabels(tree->topLevelItem(i), 0, labels);
    return labels;
  }

  std::unique_ptr<CLayoutModuleView> view;
};

TEST_F(LayoutModuleViewTest, TheTreeAndThePageFollowTheProject) {
  EXPECT_EQ(view->GetTree()->objectName().toStdString(), "Preference");
  EXPECT_EQ(view->GetScroller()->widget(), view->GetEditView());
  EXPECT_EQ(view->GetEditView()->size(), QSize(555, 655));

  view->SetDatabase(database.Get(), false);
  view->GetTree()->expandAll();
  const std::vector<std::string> labels = Labels();
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels[0], "Project Information");
  // The search compares whole strings, so the leading spaces also prove that each object hangs
  // directly below the root. Further items and their order are left open.
  for (const char* label : {"  Disc", "  Jacket", "  Layout", "  Text data", "  Encryption"})
    EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
  EXPECT_EQ(view->GetEditView()->Page().GetDatabase(), database.Get());
  // Any other class is an error.
  EXPECT_EQ(view->GetTree()->GetObjectName(OScenario::GetScenario(database.Get(), false)).ToUtf8(), "Error");
  // A null object must get a label too, not be dereferenced.
  EXPECT_EQ(view->GetTree()->GetObjectName(nullptr).ToUtf8(), "Error");

  view->OnModuleActivated();
  facettetest::Grab(view.get(), "layout-module");

  view->SetDatabase(nullptr, false);
  EXPECT_TRUE(Labels().empty());
  EXPECT_EQ(view->GetEditView()->Page().GetDatabase(), nullptr);
}

TEST_F(LayoutModuleViewTest, CommandsWhileTheModuleIsActive) {
  view->SetDatabase(database.Get(), true);
  EXPECT_FALSE(IsEnabled(*view, kCmdDefaultSettings));
  EXPECT_FALSE(IsEnabled(*view, kCmdProjectSettings));
  EXPECT_FALSE(IsEnabled(*view, kCmdColorPalette));
  EXPECT_TRUE(IsEnabled(*view, kCmdCssSettings));
  // Not one of the commands the view decides itself, so this answer comes from the base's
  // handling.
  EXPECT_FALSE(IsEnabled(*view, kCmdParentalEditor));

  // The answerer has to be in place before DoCommand: the dialog is modal and the call returns
  // once the dialog is closed, which the reject below does.
  CModalAnswer answer = AnswerModal<CCmiSettingDlg>("CMI Setting", [&](CCmiSettingDlg* dialog) {
    EXPECT_EQ(dialog->parentWidget(), view.get());
    EXPECT_EQ(dialog->Settings().titleSets, 2);
    dialog->reject();
  });
  view->DoCommand(kCmdCssSettings);
  EXPECT_EQ(answer.Wait(), "");
}

}  // namespace
