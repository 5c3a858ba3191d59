// "New" outside start-up with the project wizard installed, on Qt's
// offscreen platform: the wizard runs over its own record (the existing
// names emptied); cancelling it creates nothing, finishing it creates the
// project at the record's path.
#include <QApplication>
#include <QTimer>

#include "ShellServices.h"
#include "ShellTestFixture.h"

#include "FileTestSupport.h"
#include "ProjectWizard.h"
#include "ProjectWizardRun.h"

namespace {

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
  void EndNextWizard(bool finish, const std::string& path) {
    QTimer::singleShot(0, [this, finish, path] {
      auto* wizard = dynamic_cast<CProjectWizard*>(QApplication::activeModalWidget());
      ASSERT_NE(wizard, nullptr);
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
  EndNextWizard(false, path);
  app->NewProjectFromWizard();
  EXPECT_EQ(existingNames, 0);
  EXPECT_EQ(app->GetDocument(), nullptr);
  EXPECT_FALSE(filetest::Exists(path));

  EndNextWizard(true, path);
  app->NewProjectFromWizard();
  ASSERT_NE(app->GetDocument(), nullptr);
  EXPECT_EQ(MString(app->GetDocument()->GetDatabase()->GetPathName()).ToUtf8(), path);
  EXPECT_TRUE(filetest::Exists(path));
}

}  // namespace
