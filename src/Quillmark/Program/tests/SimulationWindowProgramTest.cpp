// The simulation window of the program whole, driven as the user drives
// it (offscreen): an asset clicked in the data page's tree is shown in the
// window; its File menu's "Export Video Image As..." saves the shown
// picture where the house's file dialog says (ffprobe reads it back), and
// "Pick Background Video..." puts the chosen video behind a sub-picture
// shown alone.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "BoundedWait.h"
#include "DataModuleView.h"
#include "DataTreeView.h"
#include "FileTestSupport.h"
#include "NewObjectDesignView.h"
#include "OStill.h"
#include "OSubPic.h"
#include "NewScenarioDesigner.h"
#include "NewSimWindow.h"
#include "OutsideJudge.h"
#include "ProgramPages.h"

namespace {

using programtest::ProgramPagesTest;
using programtest::WhenModalShows;

class SimulationWindow : public ProgramPagesTest {
 protected:
  // The window opened from the main frame's menu, and the first asset of
  // the class clicked in the data page's tree (the window shows the
  // selection).
  CNewSimWindow* ShowAsset(int32_t classId) {
    EXPECT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kData));
    if (HasFatalFailure()) return nullptr;
    EXPECT_NO_FATAL_FAILURE(Run(kCmdSimWindow));
    CNewSimWindow* window = CNewSimWindow::GetSimWindow();
    auto* page = dynamic_cast<CDataModuleView*>(Pages()->GetCurrentView());
    if (!window || !page) return nullptr;
    QTreeWidget* tree = page->GetTree();
    tree->expandAll();
    std::vector<std::string> names;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) names.push_back((*it)->text(0).toStdString());
    for (const std::string& name : names) {
      ooObj* clicked = ClickInTree(tree, name.c_str());
      if (clicked && clicked->IsInstanceOf(classId)) return window;
    }
    return nullptr;
  }
  // The window's File entry once the shown asset enables it (the picture
  // is made on a worker).
  static QAction* FileCommand(CNewSimWindow* window, uint32_t id) {
    QAction* action = window->GetCommandAction(id);
    qm::test::PollUntil(
        [&] {
          QApplication::processEvents();
          window->RefreshCommandStates();
          return action && action->isEnabled();
        },
        "the command " + std::to_string(id) + " enabled");
    return action;
  }
  // Answers the house's file dialog that opens next with the path.
  static void ChooseInFileDialog(const std::string& path, std::string& title) {
    WhenModalShows([path, &title](QWidget* shown) {
      auto* dialog = qobject_cast<QFileDialog*>(shown);
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle().toStdString();
      dialog->selectFile(QString::fromStdString(path));
      QMetaObject::invokeMethod(dialog, "accept");
    });
  }
};

TEST_F(SimulationWindow, ExportVideoImageAsSavesTheShownPictureWhereTheFileDialogSays) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/ffprobe"), "ffprobe");
  CNewSimWindow* window = ShowAsset(kOStillClassId);
  ASSERT_NE(window, nullptr);
  const std::string saved = media.File("exported.bmp");
  QAction* exportImage = FileCommand(window, kCmdSaveImageAs);
  std::string title;
  ChooseInFileDialog(saved, title);
  ASSERT_NO_FATAL_FAILURE(Run(exportImage));
  EXPECT_FALSE(title.empty());
  ASSERT_TRUE(std::filesystem::exists(saved)) << "nothing saved";
  int status = -1;
  const std::string size = filetest::RunAndCapture(
      {"/usr/bin/ffprobe", "-v", "error", "-show_entries", "stream=width,height", "-of", "csv=p=0", saved},
      &status);
  EXPECT_EQ(status, 0);
  // The still's 720 x 480 picture as the window shows it (at half size
  // when the window shows half size).
  EXPECT_EQ(size, window->GetObjectDesignView()->IsHalfSize() ? "360,240\n" : "720,480\n");
}

TEST_F(SimulationWindow, PickBackgroundVideoPutsTheChosenVideoBehindTheSubPicture) {
  CNewSimWindow* window = ShowAsset(kOSubPicClassId);
  ASSERT_NE(window, nullptr);
  const std::string video = media.File("movie.m2v");
  ASSERT_TRUE(std::filesystem::exists(video));
  QAction* pick = FileCommand(window, kCmdPickBackgroundVideo);
  std::string title;
  ChooseInFileDialog(video, title);
  filetest::MessageLog log;
  ASSERT_NO_FATAL_FAILURE(Run(pick));
  EXPECT_FALSE(title.empty());
  EXPECT_EQ(window->GetScenarioDesigner()->GetVideoFile().GetFilePath(), MString::FromUtf8(video));
  EXPECT_EQ(log.messages, std::vector<std::string>{
                              "I:Sub-picture simulation will use only the first frame of the video file."});
}

}  // namespace
