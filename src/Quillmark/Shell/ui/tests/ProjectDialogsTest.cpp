// The project manager and preference dialogs on Qt's offscreen platform:
// the recent rows with their own paths and states, the Open button, the
// results of the other buttons, the per-user lock and the raise request
// of a second manager, the preference values in and out (grabbed to PNG
// with QM_GRAB_DIR), and the dialogs behind the project commands.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QStandardItemModel>
#include <QTreeView>

#include "CommandIds.h"
#include "ModalAnswer.h"
#include "ShellTestFixture.h"

#include <fstream>
#include <thread>

#include "BoundedWait.h"
#include "BrowserField.h"
#include "EntryField.h"
#include "FacetteUiTestSupport.h"
#include "IconListControl.h"
#include "OpenScenarioDialog.h"
#include "PreferenceDialog.h"
#include "QtProjectDialogs.h"
#include "TimeField.h"

namespace {

using qm::test::CModalAnswer;

class ShellProjectDialog : public ShellTest {
 protected:
  static QString Cell(COpenScenarioDialog& dialog, int row, int column) {
    QStandardItemModel* model = dialog.GetRecentList()->GetModel();
    return model->data(model->index(row, column)).toString();
  }
  // Accepts the next modal dialog of the title once its loop runs.
  static CModalAnswer AcceptNextModal(const char* title, std::function<void(QWidget*)> change = {}) {
    return CModalAnswer(title, [change](QWidget* dialog) {
      if (change) change(dialog);
      static_cast<QDialog*>(dialog)->accept();
    });
  }
};

TEST_F(ShellProjectDialog, ManagerRowsKeepTheirOwnPathsAndOpenNeedsAnExistingFile) {
  const std::string exists = folder.Path("Exists.scn");
  { std::ofstream(exists) << "x"; }
  const std::string missing = folder.Path("Missing.scn");
  COpenScenarioDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Project Manager"));
  // Empty paths among the others are not listed.
  for (const std::string& path : {std::string(), exists, std::string(), missing})
    dialog.AddPath(MString::FromUtf8(path));
  dialog.show();
  QApplication::processEvents();
  ASSERT_EQ(dialog.GetRecentList()->GetItemCount(), 2);
  const QString expected[2][3] = {{"Exists", QString::fromStdString(exists), "Exist"},
                                  {"Missing", QString::fromStdString(missing), "Missing"}};
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 3; ++column)
      EXPECT_EQ(Cell(dialog, row, column), expected[row][column]) << row << " " << column;
  QTreeView* report = dialog.GetRecentList()->GetReportView();
  EXPECT_EQ(report->columnWidth(0), 120);
  EXPECT_EQ(report->columnWidth(1), 240);
  EXPECT_EQ(report->columnWidth(2), 60);
  EXPECT_EQ(dialog.GetFileField()->GetDefaultExtension(), QStringLiteral("scn"));
  EXPECT_FALSE(dialog.GetOpenButton()->isEnabled());
  // A row fills the field with its own path; Open follows the file.
  dialog.SelectRow(1);
  EXPECT_EQ(dialog.GetFileField()->text(), QString::fromStdString(missing));
  EXPECT_FALSE(dialog.GetOpenButton()->isEnabled());
  dialog.SelectRow(0);
  EXPECT_EQ(dialog.GetFileField()->text(), QString::fromStdString(exists));
  EXPECT_TRUE(dialog.GetOpenButton()->isEnabled());
  facettetest::Grab(&dialog, "ShellProjectManager");
  dialog.GetFileField()->setText(QString::fromStdString(missing));
  dialog.GetFileField()->BroadcastMessage(kMsgFieldChanged, dialog.GetFileField());
  EXPECT_FALSE(dialog.GetOpenButton()->isEnabled());
  dialog.accept();
  EXPECT_TRUE(dialog.GetPath().IsEmpty()) << "a missing file is not accepted";
  dialog.SelectRow(0);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetPath(), MString::FromUtf8(exists));
  // The other buttons end it with their command ids.
  const std::pair<QPushButton*, int> buttons[] = {{dialog.GetNewButton(), kCmdFileNew},
                                                  {dialog.GetImportButton(), kCmdImportScript}};
  for (const auto& [button, result] : buttons) {
    dialog.show();
    button->click();
    EXPECT_EQ(dialog.result(), result);
  }
}

// A path typed into the field opens with Return, as the user would expect.
TEST_F(ShellProjectDialog, ATypedPathOpensWithReturn) {
  const std::string exists = folder.Path("Typed.scn");
  { std::ofstream(exists) << "x"; }
  COpenScenarioDialog dialog;
  dialog.show();
  QApplication::processEvents();
  dialog.GetFileField()->setFocus();
  QTest::keyClicks(dialog.GetFileField(), QString::fromStdString(exists));
  EXPECT_TRUE(dialog.GetOpenButton()->isEnabled()) << "Open follows what is typed";
  QTest::keyClick(dialog.GetFileField(), Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetPath(), MString::FromUtf8(exists));
}

TEST_F(ShellProjectDialog, OneManagerPerUserAndASecondRaisesTheFirst) {
  CQtProjectDialogs dialogs;
  EXPECT_FALSE(dialogs.IsProjectManagerRunning());
  {
    auto first = std::make_unique<COpenScenarioDialog>();
    EXPECT_FALSE(first->IsProjectManagerRunning());
    EXPECT_TRUE(dialogs.IsProjectManagerRunning());
    COpenScenarioDialog second;
    EXPECT_TRUE(second.IsProjectManagerRunning());
    // A second manager's request, from another thread with its own
    // socket, reaches the first through its event loop.
    first->show();
    bool raised = false;
    std::thread other([&] { raised = COpenScenarioDialog::RaiseRunning(); });
    qm::test::PollUntil(
        [&] {
          QApplication::processEvents();
          return first->GetRaiseRequests() == 1;
        },
        "the raise request");
    other.join();
    EXPECT_TRUE(raised);
  }
  EXPECT_FALSE(dialogs.IsProjectManagerRunning());
  COpenScenarioDialog next;
  EXPECT_FALSE(next.IsProjectManagerRunning());
  // The next manager holds the lock and answers in its turn.
  EXPECT_TRUE(COpenScenarioDialog::RaiseRunning());
}

TEST_F(ShellProjectDialog, PreferencesInAndOut) {
  CPreferenceDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preference"));
  // Unset, both durations are two seconds at their rates.
  EXPECT_EQ(dialog.GetNtscSubtitleDuration().GetTotalFrame(), CTimecode(0, 0, 2, 0, 30.0).GetTotalFrame());
  EXPECT_EQ(dialog.GetPalSubtitleDuration().GetFrameRate(), 25.0);
  dialog.SetExpandPGC(false);
  dialog.SetOpenRecent(true);
  dialog.SetNtscSubtitleDuration(CTimecode(0, 0, 3, 10, 30.0));
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.GetOpenRecentButton()->isChecked());
  EXPECT_FALSE(dialog.GetExpandBox()->isChecked());
  facettetest::Grab(&dialog, "ShellPreference");
  // A typed duration is read at the field's rate and shown normalised
  // (frame 27 does not exist at 25 frames a second).
  dialog.GetPalField()->setText(QStringLiteral("00:00:04;27"));
  dialog.GetPalField()->BroadcastMessage(kMsgFieldChanged,
                                         static_cast<CMaskedEntryField*>(dialog.GetPalField()));
  MString pal;
  dialog.GetPalSubtitleDuration().GetTime(pal);
  EXPECT_EQ(pal, MString(u"00:00:04;24"));
  EXPECT_EQ(dialog.GetPalField()->text(), QStringLiteral("00:00:04;24"));
  dialog.GetOpenManagerButton()->setChecked(true);
  dialog.GetExpandBox()->setChecked(true);
  dialog.accept();
  EXPECT_FALSE(dialog.GetOpenRecent());
  EXPECT_TRUE(dialog.GetExpandPGC());
  MString ntsc;
  dialog.GetNtscSubtitleDuration().GetTime(ntsc);
  EXPECT_EQ(ntsc, MString(u"00:00:03:10"));
}

TEST_F(ShellProjectDialog, TheCommandsDialogsRoundTripThePreferences) {
  CQtProjectDialogs dialogs;
  SQuillmarkPreferences preferences;
  preferences.expandPGC = false;
  preferences.ntscDuration = MString(u"00:00:01:15");
  {
    CModalAnswer answer = AcceptNextModal("Preference");
    ASSERT_TRUE(dialogs.EditPreferences(preferences));
    EXPECT_EQ(answer.Wait(), "");
  }
  EXPECT_FALSE(preferences.expandPGC);
  EXPECT_TRUE(preferences.openRecent);
  EXPECT_EQ(preferences.ntscDuration, MString(u"00:00:01:15"));
  EXPECT_EQ(preferences.palDuration, MString(u"00:00:02;00"));
  {
    CModalAnswer answer = AcceptNextModal("Preference", [](QWidget* dialog) {
      static_cast<CPreferenceDialog*>(dialog)->GetOpenManagerButton()->setChecked(true);
    });
    ASSERT_TRUE(dialogs.EditPreferences(preferences));
    EXPECT_EQ(answer.Wait(), "");
  }
  EXPECT_FALSE(preferences.openRecent);
  // The project manager's OK gives the chosen path.
  const std::string project = folder.Path("Project.scn");
  { std::ofstream(project) << "x"; }
  CModalAnswer answer = AcceptNextModal(
      "Project Manager", [](QWidget* dialog) { static_cast<COpenScenarioDialog*>(dialog)->SelectRow(0); });
  MString chosen;
  EXPECT_EQ(dialogs.RunProjectManager({MString::FromUtf8(project)}, chosen), QDialog::Accepted);
  EXPECT_EQ(answer.Wait(), "");
  EXPECT_EQ(chosen, MString::FromUtf8(project));
}

}  // namespace
