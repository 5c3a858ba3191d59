// The "Export Scenario to Script" dialog on Qt's offscreen platform: its
// states for each medium, the Tape choice over the device lists a scan
// can find, its answers on OK, and the export command on a small project
// (the dialog answered by a probe, the task run to its end).
#include "ScriptExportDialog.h"

#include "ExportScriptThread.h"
#include "ScriptArchiveTesting.h"

#include "dmTestProject.h"

#include "BoundedWait.h"
#include "BrowserField.h"
#include "DocCommands.h"
#include "FacetteUiTestSupport.h"
#include "FileTestSupport.h"
#include "QuillmarkDoc.h"
#include "QuillmarkProfile.h"
#include "ScriptedAnswerer.h"
#include "Services.h"
#include "ShellServices.h"
#include "ThreadDispatcher.h"
#include "ZuzRefCount.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using scriptarchivetest::Device;
using scriptarchivetest::FakeDeviceList;
using scriptarchivetest::QueueEngine;

std::string Text(const QString& text) { return text.toStdString(); }

// The script folder set to a folder of the test's while it lives.
class ScriptFolder {
 public:
  ScriptFolder() : mBefore(CQuillmarkDirectories::GetScriptDirectory()) {
    CQuillmarkDirectories::SetScriptDirectory(MString::FromUtf8(folder.Path() + "/").c_str());
  }
  ~ScriptFolder() { CQuillmarkDirectories::SetScriptDirectory(mBefore.c_str()); }
  std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
  filetest::TempFolder folder;

 private:
  MString mBefore;
};

TEST(ScriptExportDialog, EachMediumSetsTheFieldsAndOkAnswersIt) {
  ScriptFolder scripts;
  FakeDeviceList devices({{Device(0, 1, "PIONEER", "DVD-RW  DVR-104", "1.00"), 0x80000096},
                          {Device(0, 5, "QUANTUM", "DLT7000", "2560"), 0x80000300},
                          {Device(1, 3, "EXABYTE", "EXB-8900", "1.0"), 0x80000500}});
  CScriptExportDialog dialog(&devices, u"/projects/Film.scn");
  EXPECT_EQ(Text(dialog.windowTitle()), "Export Scenario to Script");
  EXPECT_TRUE(dialog.GetScriptButton()->isChecked());
  EXPECT_TRUE(dialog.GetTapeButton()->isEnabled());
  EXPECT_EQ(dialog.GetTapeDriveBox()->count(), 2);
  EXPECT_EQ(Text(dialog.GetFileField()->GetDefaultExtension()), "scp");
  facettetest::Grab(&dialog, "script-export-dialog");

  const struct {
    QRadioButton* button;
    const char* label;
    std::string path;  // "" when the text stays
    bool fieldEnabled;
    int32_t mode;
    uint16_t drive;
  } cases[] = {
      {dialog.GetArchiveButton(), "Tar File", scripts.Path("Film.tar"), true, 1, 0xFFFF},
      {dialog.GetScriptButton(), "Script File", scripts.Path("Film.scp"), true, 0, 0xFFFF},
      {dialog.GetTapeButton(), "Script File", "", false, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const QString before = dialog.GetFileField()->text();
    c.button->click();
    EXPECT_EQ(Text(dialog.GetFileLabel()->text()), c.label);
    EXPECT_EQ(Text(dialog.GetFileField()->text()), c.path.empty() ? Text(before) : c.path);
    EXPECT_EQ(dialog.GetFileField()->isEnabled(), c.fieldEnabled);
    EXPECT_EQ(dialog.GetFileField()->GetBrowseButton()->isEnabled(), c.fieldEnabled);
    EXPECT_EQ(dialog.GetTapeDriveBox()->isEnabled(), !c.fieldEnabled);
    dialog.GetTapeDriveBox()->setCurrentIndex(1);
    dialog.accept();
    EXPECT_EQ(dialog.GetMode(), c.mode);
    EXPECT_EQ(dialog.GetTapeDrive(), c.drive);
    EXPECT_EQ(dialog.GetPath().ToUtf8(), Text(dialog.GetFileField()->text()));
  }
}

// "Tape" stays open while the scan finds any device (the list then says
// there is no tape drive), and is closed when it finds none or there is no
// list.
TEST(ScriptExportDialog, TapeNeedsADeviceFromTheScan) {
  ScriptFolder scripts;
  FakeDeviceList recorder({{Device(0, 1, "PIONEER", "DVD-RW  DVR-104", "1.00"), 0x80000096}});
  FakeDeviceList nothing({});
  const struct {
    const char* what;
    CScriptDeviceList* list;
    bool tape;
    std::vector<std::string> items;
  } cases[] = {
      {"a recorder only", &recorder, true, {"Tape drive not found"}},
      {"no device", &nothing, false, {"Tape drive not found"}},
      {"no list", nullptr, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CScriptExportDialog dialog(c.list, u"/projects/Film.scn");
    EXPECT_EQ(dialog.GetTapeButton()->isEnabled(), c.tape);
    std::vector<std::string> items;
    for (int i = 0; i < dialog.GetTapeDriveBox()->count(); ++i)
      items.push_back(Text(dialog.GetTapeDriveBox()->itemText(i)));
    EXPECT_EQ(items, c.items);
  }
}

class ExportCommand : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    CThreadDispatcher::GetThreadDispatcher();
    ZuzSetEngineDispatch(&engine);
    database = NewFile();
    dmBuildProject(*database, 1, 1);
  }
  void TearDown() override {
    ZuzSetEngineDispatch(nullptr);
    CThreadDispatcher::DeleteAll();
    EXPECT_EQ(CloseFile(database), 0);
    dmProjectTest::TearDown();
  }
  QueueEngine engine;
  TZuzSwizzler<CZuzDatabaseBase> database;
  ScriptedAnswerer answers;
};

// OK starts the export of the project to the default path (the project's
// name in the script folder); Cancel starts nothing.
TEST_F(ExportCommand, OkExportsToTheDefaultPathAndCancelDoesNothing) {
  ScriptFolder scripts;
  EXPECT_FALSE(ExportScript(database.Get(), nullptr, [](CScriptExportDialog&) { return false; }));
  EXPECT_TRUE(std::filesystem::is_empty(scripts.folder.Path()));
  EXPECT_TRUE(answers.asked.empty());

  ASSERT_TRUE(ExportScript(database.Get(), nullptr, [](CScriptExportDialog& dialog) {
    dialog.accept();
    return true;
  }));
  qm::test::PumpUntil(
      CThreadDispatcher::GetThreadDispatcher()->GetQueue(), [&] { return !answers.asked.empty(); },
      "the export's report");
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0].text.ToUtf8(), "Completed.");
  const std::string script = filetest::ReadAll(scripts.Path("project.scp"));
  EXPECT_EQ(script.rfind("Object=Version\r\n", 0), 0u) << script.substr(0, 200);

  StServices restored;
  ShellServices().exportScript = nullptr;
  InstallScriptExport();
  EXPECT_TRUE(bool(ShellServices().exportScript));
}

}  // namespace
