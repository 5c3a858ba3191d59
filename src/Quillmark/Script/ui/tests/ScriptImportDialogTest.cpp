// The "Create New Scenario from Script" dialog on Qt's offscreen platform:
// the fields each choice enables, the checks of OK (each keeps the dialog
// open), its answers, and "Import..." through the project import hook in
// the program's shell, on a script written by the export and on an older
// workstation's script.
#include "CommandIds.h"
#include "ModalAnswer.h"
#include "ScriptImportDialog.h"

#include "ExportScriptThread.h"
#include "ScriptArchiveTesting.h"
#include "ShellServices.h"
#include "ShellTestFixture.h"

#include "dmTestProject.h"

#include "BoundedWait.h"
#include "BrowserField.h"
#include "FacetteUiTestSupport.h"
#include "FileTestSupport.h"
#include "PastePropertyEntry.h"
#include "LattimerServices.h"
#include "NamePropertyEntry.h"
#include "ObjectLayerServices.h"
#include "ProjectCommands.h"
#include "QuillmarkApp.h"
#include "QuillmarkDoc.h"
#include "QuillmarkProfile.h"
#include "ScriptedAnswerer.h"
#include "TestPaths.h"
#include "ThreadDispatcher.h"
#include "ZuzRefCount.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

using scriptarchivetest::Device;
using scriptarchivetest::FakeDeviceList;
using scriptarchivetest::QueueEngine;

QString Qt(const std::string& text) { return QString::fromStdString(text); }

TEST(ScriptImportDialog, EachChoiceEnablesItsFields) {
  // One tape device is enough to leave the Tape button enabled, which the first case below needs
  // for its click to work.
  FakeDeviceList devices({{Device(0, 5, "QUANTUM", "DLT7000", "2560"), 0x80000300}});
  CScriptImportDialog dialog(&devices);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Create New Scenario from Script");
  EXPECT_TRUE(dialog.GetScriptButton()->isChecked());
  std::vector<std::string> sizes;
  for (int i = 0; i < dialog.GetBlockSizeBox()->count(); ++i)
    sizes.push_back(dialog.GetBlockSizeBox()->itemText(i).toStdString());
  EXPECT_EQ(sizes, (std::vector<std::string>{"4", "8", "16", "20", "32", "64"}));
  EXPECT_EQ(dialog.GetBlockSizeBox()->currentText().toStdString(), "64");
  EXPECT_EQ(dialog.GetProjectField()->GetDefaultExtension().toStdString(), "scn");
  // Script is checked at the start, so the cases begin with Tape and end with Script; each click
  // then really changes the choice. The flags give the expected enabled state of the script field,
  // drive list, restore folder, older box and block size.
  const struct {
    QRadioButton* button;
    bool script, tape, restore, older, blocks;
  } cases[] = {
      {dialog.GetTapeButton(), false, true, true, true, true},
      {dialog.GetArchiveButton(), true, false, true, true, false},
      {dialog.GetScriptButton(), true, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button->text().toStdString());
    // click is used because it emits the group's idClicked, which runs ApplyChoice; setChecked
    // would move the mark and leave the fields as they were.
    c.button->click();
    EXPECT_EQ(dialog.GetScriptField()->isEnabled(), c.script);
    EXPECT_EQ(dialog.GetTapeDriveBox()->isEnabled(), c.tape);
    EXPECT_EQ(dialog.GetRestoreField()->isEnabled(), c.restore);
    EXPECT_EQ(dialog.GetOlderBox()->isEnabled(), c.older);
    EXPECT_EQ(dialog.GetBlockSizeBox()->isEnabled(), c.blocks);
  }
  dialog.GetArchiveButton()->click();
  facettetest::Grab(&dialog, "script-import-dialog");

  // Without a tape drive Tape cannot be chosen.
  FakeDeviceList none({});
  CScriptImportDialog bare(&none);
  EXPECT_FALSE(bare.GetTapeButton()->isEnabled());
}

// Each check of OK says its text and keeps the dialog open; the choices
// pass once every check does.
TEST(ScriptImportDialog, OkChecksInOrderAndStaysOpen) {
  filetest::TempFolder files;
  const std::string script =
      scriptarchivetest::WriteBelow(files.Path(), "in/project.scp", "Object=Version\r\n");
  // At 512 bytes the archive rounds down to 0 MB, so the estimate can never exceed the free space
  // and the question always takes the "Available disk space" wording.
  const std::string archive =
      scriptarchivetest::WriteBelow(files.Path(), "in/project.tar", std::string(512, '\0'));
  const std::string existing = scriptarchivetest::WriteBelow(files.Path(), "old.scn", "x");
  const std::string restore = files.File("restore");
  std::filesystem::create_directories(restore);
  const std::string fresh = files.File("new.scn");
  ScriptedAnswerer answers;
  FakeDeviceList none({});
  CScriptImportDialog dialog(&none);
  // Each case passes the checks before the one it aims at, so the single message proves which
  // check stopped it. "restore missing", for instance, has a real archive and a fresh project
  // path.
  const struct {
    const char* name;
    QRadioButton* button;
    std::string script, project, restore;
    std::string said;  // "" when the text begins with prefix
    std::string prefix;
  } cases[] = {
      {"script missing", dialog.GetScriptButton(), files.File("none.scp"), fresh, "",
       "Not exist Script File (" + files.File("none.scp") + ")", ""},
      {"no project", dialog.GetScriptButton(), script, "", "", "Scenario file is not specified.", ""},
      {"project exists", dialog.GetScriptButton(), script, existing, "",
       "Scenario file already exist (" + existing + ")", ""},
      {"restore missing", dialog.GetArchiveButton(), archive, fresh, files.File("gone"),
       "Not exist Restore Directory (" + files.File("gone") + ")", ""},
      {"restore not a folder", dialog.GetArchiveButton(), archive, fresh, existing,
       "Not exist Restore Directory (" + existing + ")", ""},
      {"space refused", dialog.GetArchiveButton(), archive, fresh, restore, "", "Available disk space ("},
  };
  // The dialog is shown without exec, so the loop can call accept directly and isVisible can tell
  // whether it stayed open.
  dialog.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.button->click();
    dialog.GetScriptField()->setText(Qt(c.script));
    dialog.GetProjectField()->setText(Qt(c.project));
    dialog.GetRestoreField()->setText(Qt(c.restore));
    answers.asked.clear();
    // Only the last case asks a question that can be turned down; the others fail with a plain
    // message whatever the answer is.
    answers.Refuse();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Exactly one message: a failed check ends the sequence, so the later ones stay silent.
    ASSERT_EQ(answers.asked.size(), 1u);
    const std::string asked = answers.asked[0].text.ToUtf8();
    if (c.said.empty()) {
      EXPECT_EQ(asked.rfind(c.prefix, 0), 0u) << asked;
      // The free space depends on the machine, so the test compares the text around that number
      // and the fixed estimate of 0 MB.
      EXPECT_NE(asked.find("MB), Estimative backup file size (0 MB)"), std::string::npos) << asked;
    } else {
      EXPECT_EQ(asked, c.said);
    }
  }
  // Accepted, the archive's choices are the answers.
  dialog.GetOlderBox()->setChecked(true);
  answers.asked.clear();
  answers.Accept();
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetMode(), 1);
  EXPECT_EQ(dialog.GetTapeDrive(), 0xFFFF);
  EXPECT_EQ(dialog.GetScriptPath().ToUtf8(), archive);
  EXPECT_EQ(dialog.GetRestoreFolder().ToUtf8(), restore);
  EXPECT_TRUE(dialog.IsFromOlderWorkstation());
  // The block size box is disabled for an archive, yet its value is still reported, here the
  // default of 64.
  EXPECT_EQ(dialog.GetBlockSize(), 64);
  EXPECT_EQ(dialog.GetProjectPath().ToUtf8(), fresh);
}

// "Import..." in the program's shell through the installed hook, the
// dialog answered as a user would.
class ImportHook : public ShellTest {
 protected:
  // These hooks are in place before a test creates the application, because the program uses them
  // while it opens and builds projects.
  void SetUp() override {
    ShellTest::SetUp();
    CThreadDispatcher::GetThreadDispatcher();
    ZuzSetEngineDispatch(&engine);
    LattimerServices().makePasteRoot = &CPastePropertyEntry::Make;
    ObjectLayerServices().elementRenameMap = &CNamePropertyEntry::GetRenameMap();
    SetQuillmarkDocViews(&views);
  }
  void TearDown() override {
    // The application goes first, while the views, the engine dispatch and the dispatcher it works
    // with are still installed. The test creates it, so it can be null when a test ends early.
    if (app) {
      app->CloseAllDocuments();
      app->ExitInstance();
      app.reset();
    }
    SetQuillmarkDocViews(nullptr);
    CNamePropertyEntry::ClearRenames();
    ZuzSetEngineDispatch(nullptr);
    CThreadDispatcher::DeleteAll();
    ShellTest::TearDown();
  }

  // A built project, opened in the program, exported as a script by the
  // export task.
  std::string ExportedScript() {
    CQuillmarkProDoc* document = app->OpenDocumentFile(MString::FromUtf8(folder.Path("source.scn")));
    EXPECT_NE(document, nullptr);
    // EXPECT_NE does not stop the function, so this return keeps the code below from using a null
    // document; the caller then fails on the missing script.
    if (!document) return std::string();
    dmBuildProject(*document->GetDatabase(), 1, 1);
    const std::string script = folder.Path("source.scp");
    bool ended = false;
    // The listener sets a flag in this function through a reference, so both must outlive the
    // task's last message. That is why the wait below comes before the return.
    struct EndListener : LListener {
      bool& ended;
      explicit EndListener(bool& flag) : ended(flag) {}
      bool ListenToMessage(int32_t message, void*) override {
        if (message == kMessageTaskCleanedUp) ended = true;
        return true;
      }
    } listener(ended);
    auto* task = new CExportScriptThread();
    // Mode 0 is the script medium, and 0xFFFF stands for no tape drive.
    task->Setup(0, 0xFFFF, document->GetDatabase(), MString::FromUtf8(script));
    // Added before Execute, so the message for the task's end cannot be missed.
    task->AddListener(&listener);
    EXPECT_TRUE(task->Execute());
    // Execute returning true only tells that the export started; its work needs the dispatcher's
    // queue to be pumped until the clean-up message arrives.
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(), [&] { return ended; }, "the export's end");
    // Drops what the export reported, so that its "Completed." cannot be taken for the import's.
    answers.asked.clear();
    return script;
  }

  // Runs "Import..." with the dialog answered: the script and the new
  // project.
  void RunImport(const std::string& script, const std::string& project) {
    // The answer is prepared before the command is sent, because OnCommand does not return until
    // the modal dialog has closed. The Script choice is left as it is, so no restore folder is
    // needed.
    CModalAnswer answer =
        AnswerModal<CScriptImportDialog>("Create New Scenario from Script", [&](CScriptImportDialog* dialog) {
          dialog->GetScriptField()->setText(Qt(script));
          dialog->GetProjectField()->setText(Qt(project));
          // Runs the same checks as the OK button, so the script must exist and the project must
          // not.
          dialog->accept();
        });
    EXPECT_TRUE(app->OnCommand(kCmdImportScript));
    // An empty string means that the dialog was found and answered without a problem.
    EXPECT_EQ(answer.Wait(), "");
  }

  QueueEngine engine;
  scriptarchivetest::MessageLog page;
  ShellViewsRecorder views;
  std::unique_ptr<CQuillmarkProApp> app;
};

TEST_F(ImportHook, ImportMakesANewProjectThatOpensAndRefreshes) {
  app = std::make_unique<CQuillmarkProApp>();
  ASSERT_TRUE(app->InitInstance());
  const std::string script = ExportedScript();
  ASSERT_TRUE(filetest::Exists(script));
  // The hook is cleared first, so the assertion after InstallScriptImport proves that this call
  // set it.
  ShellServices().importScript = nullptr;
  InstallScriptImport();
  ASSERT_TRUE(bool(ShellServices().importScript));
  // Opening the source project may already have refreshed the views, so only refreshes after this
  // point count for the import.
  const int refreshes = views.refreshes;
  const std::string project = folder.Path("Imported.scn");
  RunImport(script, project);
  ASSERT_NE(app->GetDocument(), nullptr);
  EXPECT_EQ(app->GetDocument()->GetPathName(), folder.WidePath("Imported.scn"));
  EXPECT_GT(views.refreshes, refreshes);
  ASSERT_FALSE(answers.asked.empty());
  // The last message is the one that matters, since others may come before the final report.
  EXPECT_EQ(answers.asked.back().text.ToUtf8(), "Completed.");
  // A flag left set would make the next new project start without its default contents.
  EXPECT_FALSE(NoDefaultScenario);
  EXPECT_TRUE(std::filesystem::exists(project));

  // An older workstation's script whose video is missing stops at its
  // check.
  answers.asked.clear();
  // The script is a regular file and the project path is new, so the dialog accepts both and the
  // failure comes from the import task itself. The same application is used again, which also
  // covers a second import after a completed one.
  RunImport(qm::test::BuiltPath("SCRIPT_UI_TEST_DATA") + "/tree.scp", folder.Path("Older.scn"));
  ASSERT_FALSE(answers.asked.empty());
  EXPECT_EQ(answers.asked.back().text.ToUtf8(), "Importing failed.");
  // The log shows that the import got as far as checking the clip, and the next line that it was
  // not turned away earlier for its older format.
  EXPECT_TRUE(page.Said("I:Checking clip"));
  EXPECT_FALSE(page.Said("E:Older workstation scripts are not supported yet."));
}

}  // namespace
