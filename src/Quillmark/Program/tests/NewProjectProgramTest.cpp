// A new project through the windows, as a new author makes one: the
// project manager's "New...", the wizard's pages filled in with keys and
// clicks. A scenario file in a folder still to be made is made there; one
// whose folder cannot be made, or a directories page left empty, is
// refused on its own page with the reason, before anything is made. The
// scenario page's "..." asks for a new name with a save dialog; the main
// window's title names the project made; Return in the project manager's
// path field opens the project typed there.
#include <QApplication>
#include <QFileDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "NewProjectDriver.h"
#include "QuillmarkDoc.h"

namespace {

using programtest::NewProjectTest;
using programtest::WhenModalShows;
using programtest::WizardAnswers;
using programtest::WizardOutcome;

bool SaidPart(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& text : texts)
    if (text.find(part) != std::string::npos) return true;
  return false;
}

class NewProjectProgram : public NewProjectTest {
 protected:
  std::string OpenPath() const {
    CQuillmarkProDoc* document = Document();
    return document && document->GetDatabase() ? MString(document->GetPathName()).ToUtf8() : std::string();
  }
};

struct WizardCase {
  const char* name;
  // Relative to the test's folder.
  const char* scenario;
  const char* target;
  bool clearTarget;
  // The page that refuses (-1: the wizard finishes) and what it says.
  int refusedOn;
  const char* said;
};

TEST_F(NewProjectProgram, TheWizardMakesTheProjectOrRefusesOnThePageWithTheReason) {
  // A file where a folder of the scenario's path would have to be.
  const std::string blocker = media.File("blocker");
  std::ofstream(blocker) << "a file";
  const WizardCase cases[] = {
      {"a new name in a folder that exists", "demo.scn", "disc", false, -1, ""},
      {"a folder still to be made", "new/deeper/demo.scn", "disc", false, -1, ""},
      {"a folder that cannot be made", "blocker/sub/demo.scn", "disc", false, kWizardPageScenarioName,
       "Not a directory"},
      {"an empty target", "empty/demo.scn", "", true, kWizardPageDirectories,
       "Target Directory is not given"},
  };
  for (const WizardCase& each : cases) {
    SCOPED_TRACE(each.name);
    WizardAnswers answers;
    const std::string scenario = media.File(each.scenario);
    answers.scenario = scenario;
    answers.target = each.target[0] ? media.File(each.target) : std::string();
    answers.clearTarget = each.clearTarget;
    const WizardOutcome outcome = NewProject(answers);
    EXPECT_EQ(outcome.refusedOn, each.refusedOn) << ::testing::PrintToString(outcome.said);
    if (each.refusedOn < 0) {
      EXPECT_TRUE(outcome.said.empty()) << ::testing::PrintToString(outcome.said);
      EXPECT_EQ(OpenPath(), scenario);
      EXPECT_TRUE(std::filesystem::is_regular_file(scenario));
      ASSERT_NE(Frame(), nullptr);
      EXPECT_EQ(Frame()->windowTitle().toStdString(), "demo.scn - Quillmark");
    } else {
      EXPECT_TRUE(SaidPart(outcome.said, each.said)) << ::testing::PrintToString(outcome.said);
      EXPECT_EQ(OpenPath(), "");
      EXPECT_FALSE(std::filesystem::exists(scenario));
    }
    program.reset();
    // The next start shows the project manager, not this project again.
    std::error_code gone;
    std::filesystem::remove(scenario, gone);
  }
}

TEST_F(NewProjectProgram, TheScenarioPageAsksForANewNameWithASaveDialog) {
  const std::string scenario = media.File("chosen.scn");
  WizardAnswers answers;
  answers.scenario = media.File("typed.scn");
  answers.target = media.File("disc");
  bool saving = false;
  answers.onScenarioPage = [&](CProjectWizardStep0* page) {
    WhenModalShows([&](QWidget* shown) {
      auto* dialog = qobject_cast<QFileDialog*>(shown);
      ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
      saving = dialog->acceptMode() == QFileDialog::AcceptSave;
      programtest::TypeIntoFileDialog(dialog, scenario);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(page->GetFileField()->GetBrowseButton(), Qt::LeftButton);
    EXPECT_EQ(page->GetFileField()->text().toStdString(), scenario);
  };
  const WizardOutcome outcome = NewProject(answers);
  EXPECT_TRUE(saving) << "the dialog refuses a name that does not exist yet";
  EXPECT_EQ(outcome.refusedOn, -1) << ::testing::PrintToString(outcome.said);
  EXPECT_EQ(OpenPath(), scenario);
}

TEST_F(NewProjectProgram, ReturnInTheProjectManagersFieldOpensTheTypedProject) {
  ASSERT_NO_FATAL_FAILURE(StartAtProjectManager([&](COpenScenarioDialog* manager) {
    CFileBrowserField* field = manager->GetFileField();
    field->setFocus();
    QTest::keyClicks(field, QString::fromStdString(projectPath));
    QTest::keyClick(field, Qt::Key_Return);
  }));
  EXPECT_EQ(OpenPath(), projectPath);
  ASSERT_NE(Frame(), nullptr);
  EXPECT_EQ(Frame()->windowTitle().toStdString(), "project.scn - Quillmark");
}

}  // namespace
