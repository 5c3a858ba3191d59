// "New" outside start-up with the project wizard installed, on Qt's
// offscreen platform: the wizard runs over its own record (the existing
// names emptied); cancelling it creates nothing, finishing it creates the
// project at the record's path.
#include <QApplication>

#include "ModalAnswer.h"
#include "ShellServices.h"
#include "ShellTestFixture.h"

#include "FileTestSupport.h"
#include "ProjectWizard.h"
#include "ProjectWizardRun.h"

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

class ShellProjectWizardRun : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetQuillmarkDocViews(&views);
    InstallProjectWizard();
    app = std::make_unique<CQuillmarkProApp>();
    ASSERT_TRUE(app->InitInstance());
  }
  void TearDown() override {
    app->CloseAllDocuments();
    app->ExitInstance();
    app.reset();
    SetQuillmarkDocViews(nullptr);
    ShellTest::TearDown();
  }
  // Ends the next modal wizard once its loop runs: finished (accepted,
  // its record pointing at the path) or cancelled.
  CModalAnswer EndNextWizard(bool finish, const std::string& path) {
    return AnswerModal<CProjectWizard>("Wizard", [this, finish, path](CProjectWizard* wizard) {
      existingNames = wizard->GetProjectWizardSetting()->GetExistingScenarioName().GetSize();
      wizard->GetProjectWizardSetting()->SetScenarioFilePath(MString::FromUtf8(path));
      if (finish)
        wizard->accept();
      else
        wizard->reject();
    });
  }

  ShellViewsRecorder views;
  std::unique_ptr<CQuillmarkProApp> app;
  int existingNames = -1;
};

TEST_F(ShellProjectWizardRun, NewRunsTheWizardAndOnlyFinishCreates) {
  const std::string path = folder.Path("Wizard.scn");
  {
    CModalAnswer answer = EndNextWizard(false, path);
    app->NewProjectFromWizard();
    EXPECT_EQ(answer.Wait(), "");
  }
  EXPECT_EQ(existingNames, 0);
  EXPECT_EQ(app->GetDocument(), nullptr);
  EXPECT_FALSE(filetest::Exists(path));

  CModalAnswer answer = EndNextWizard(true, path);
  app->NewProjectFromWizard();
  EXPECT_EQ(answer.Wait(), "");
  ASSERT_NE(app->GetDocument(), nullptr);
  EXPECT_EQ(MString(app->GetDocument()->GetDatabase()->GetPathName()).ToUtf8(), path);
  EXPECT_TRUE(filetest::Exists(path));
}

}  // namespace
