// Command 33101 "Sort Tracks..." of the scenario page in the main frame,
// offscreen, opens the "Sort Tracks" editor over the page's project.
#include <QApplication>

#include <gtest/gtest.h>

#include "CommandIds.h"
#include "ModalAnswer.h"
#include "QuillmarkPageView.h"
#include "QuillmarkProView.h"
#include "ScenarioEditorUiServices.h"
#include "ScenarioEditorViews.h"
#include "ScenarioModuleView.h"
#include "ShellFrameFixture.h"
#include "SortEditorDlg.h"
#include "SortTracksAction.h"

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

class SortTracksFrameTest : public ShellFrameTest {
 protected:
  // Both hooks are filled in before the test calls OpenFrame, so the frame is built with the
  // scenario module view as its page and SortPageTracks already behind the command.
  void SetUp() override {
    ShellFrameTest::SetUp();
    ShellUiServices().moduleViews[size_t(EEditorPage::kScenario)] = CreateScenarioModuleView;
    ScenarioEditorUiServices().sortTracks = SortPageTracks;
  }
};

TEST_F(SortTracksFrameTest, CommandOfTheScenarioPageOpensTheEditor) {
  ASSERT_NO_FATAL_FAILURE(OpenFrame());
  CQuillmarkPageView* pages = frame->GetView()->GetPageView();
  pages->GetTabs()->setCurrentIndex(int(EEditorPage::kScenario));
  // Lets events posted by the tab switch be handled before the page is asked for.
  QApplication::processEvents();
  CModuleView* page = pages->GetModuleView(EEditorPage::kScenario);
  ASSERT_NE(page, nullptr);
  // The answer is set up before the command is sent, because the checks and the closing run from
  // this callback while the editor is up. reject() leaves the editor without accepting a sort.
  CModalAnswer answer = AnswerModal<CDualLayerSEDlg>("Sort Tracks", [&](CDualLayerSEDlg* editor) {
    EXPECT_EQ(editor->windowTitle().toStdString(), "Sort Tracks");
    EXPECT_EQ(editor->GetDatabase(), doc->GetDatabase());
    EXPECT_EQ(editor->parentWidget(), page);
    editor->reject();
  });
  EXPECT_TRUE(doc->OnCommand(kCmdSortTracks));
  EXPECT_EQ(answer.Wait(), "");
}

}  // namespace
