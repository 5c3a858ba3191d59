// The volume descriptor editor, its limited edits and the MID settings
// dialog offscreen: keys typed into the edits, files chosen for the
// identifiers through a scripted open-file dialog, the texts shown and
// written back, and pictures of both dialogs (with QM_GRAB_DIR).
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BrowserField.h"
#include "Clock.h"
#include "FacetteUiTestSupport.h"
#include "FileDialogWin.h"
#include "FileTestSupport.h"
#include "LayoutEditView.h"
#include "LayoutPageControls.h"
#include "LayoutProjectTest.h"
#include "MIDSettingsDlg.h"
#include "ModalAnswer.h"
#include "ODiscInfo.h"
#include "OLayoutInfo.h"
#include "PVDEditor.h"
#include "PVDLimitEdit.h"
#include "ScriptedAnswerer.h"
#include "VolHead.h"

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

// The tests compare these texts with the whole message, so rewording a message in the edits means
// changing it here too. The first belongs to edits 1266 and 1267, the second to 1268 and 1269.
const std::string kPublisherRefusal = "Please use [A-Z][0-9][!\"%&'()*+,-./:;<=>?]";
const std::string kVolumeNameRefusal = "Please use 'A' to 'Z', '0' to '9', or '_'.";

// Delivers the key press straight to the widget and returns once it is handled, so the edit needs
// neither focus nor a visible window. sendEvent does not take ownership, which is why the event
// can live on the stack.
void TypeKey(QWidget* edit, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(edit, &press);
}

// Keeps the questions in the order asked. Comparing the whole vector checks their number as well
// as their wording.
std::vector<std::string> AskedTexts(const ScriptedAnswerer& answerer) {
  std::vector<std::string> texts;
  for (const SAskUserQuestion& question : answerer.asked) texts.push_back(question.text.ToUtf8());
  return texts;
}

// An open-file dialog that picks the path (or cancels when empty).
class PvdScriptedFileDialog : public MFileDialogWin {
 public:
  // Holds the caller's string by pointer and reads it at each run, so one installed dialog can
  // serve many picks. The string must stay alive for as long as the dialog may be run.
  explicit PvdScriptedFileDialog(QString* pick) : mPick(pick) {}

 protected:
  // Takes the place of the modal loop, so nothing waits for a user. The choice is left in the
  // dialog itself, and only the result code is returned.
  int RunModal(QFileDialog& dialog) override {
    if (mPick->isEmpty()) return QDialog::Rejected;
    dialog.selectFile(*mPick);
    return QDialog::Accepted;
  }

 private:
  QString* mPick;
};

// A decimal edit that counts its beeps.
class CountingDecEdit : public CDecEdit {
 public:
  int beeps = 0;

 protected:
  // Does not call the base class, so a refused key is counted and nothing else happens.
  void InformationBeep() override { ++beeps; }
};

// googletest builds a new fixture for each test, so the temporary folder and the header start
// afresh and no field written by one test is seen by the next.
class PvdEditorTest : public layouttest::LayoutProjectTest {
 protected:
  ODiscInfo* Disc() { return ODiscInfo::GetDiscInfo(database.Get()); }
  // Gives null when the id names a control that is not a line edit. The tests use the result
  // directly, so pass only ids of edits.
  QLineEdit* Edit(CPVDEditor& editor, int32_t id) { return qobject_cast<QLineEdit*>(editor.Control(id)); }

  filetest::TempFolder files;
  VolHead header;
};

struct KeyCase {
  int32_t edit;
  Qt::Key key;
  const char* typed;
  const char* shown;    // the edit's text after the key
  std::string refusal;  // the message box, "" none
};

// The id given to the constructor selects the accepted characters. Letters come out in upper case:
// "a" in 1267 shows "A", and "z" in 1268 shows "Z". A refused key leaves the edit empty and brings
// up one message.
TEST_F(PvdEditorTest, KeysTypedIntoTheLimitedEdits) {
  const KeyCase cases[] = {
      {1267, Qt::Key_A, "a", "A", ""},
      {1267, Qt::Key_At, "@", "", kPublisherRefusal},
      {1267, Qt::Key_Space, " ", "", kPublisherRefusal},
      {1267, Qt::Key_Question, "?", "?", ""},
      {1266, Qt::Key_QuoteDbl, "\"", "\"", ""},
      {1266, Qt::Key_BracketLeft, "[", "", kPublisherRefusal},
      {1268, Qt::Key_Minus, "-", "", kVolumeNameRefusal},
      {1268, Qt::Key_Underscore, "_", "_", ""},
      {1268, Qt::Key_Z, "z", "Z", ""},
      {1269, Qt::Key_Period, ".", "", kVolumeNameRefusal},
      {1269, Qt::Key_7, "7", "7", ""},
      // Other edits of the class take anything; characters outside 28 to
      // 126 get the default handling.
      {1148, Qt::Key_At, "@", "@", ""},
      {1268, Qt::Key_Eacute, "\xC3\xA9", "\xC3\xA9", ""},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.edit) + " " + c.typed);
    // Made anew for each case, and before the key is sent, so that it holds the messages of this
    // key alone.
    ScriptedAnswerer answerer;
    CPVDLimitEdit edit(c.edit);
    TypeKey(&edit, c.key, QString::fromUtf8(c.typed));
    EXPECT_EQ(edit.text().toStdString(), c.shown);
    // An accepted key must ask nothing and a refused one must ask exactly once, as the full lists
    // are compared.
    EXPECT_EQ(AskedTexts(answerer),
              c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
    for (const SAskUserQuestion& asked : answerer.asked) EXPECT_EQ(asked.icon, kAskIconInformation);
  }

  // The "q" is dropped with one beep, so the three keys leave "42". Backspace then removes the 2
  // and must not beep, although its text "\b" is no digit either.
  CountingDecEdit digits;
  TypeKey(&digits, Qt::Key_4, "4");
  TypeKey(&digits, Qt::Key_Q, "q");
  TypeKey(&digits, Qt::Key_2, "2");
  EXPECT_EQ(digits.beeps, 1);
  TypeKey(&digits, Qt::Key_Backspace, "\b");
  EXPECT_EQ(digits.text().toStdString(), "4");
  EXPECT_EQ(digits.beeps, 1);
}

TEST_F(PvdEditorTest, OpensWithTheHeaderAndWritesItBack) {
  // The two sources report success differently: the disc information returns true, the header's
  // setters return 0. All four texts must be in place before OnInitDialog, which fills the edits.
  ASSERT_TRUE(Disc()->SetVolumeName(u"MY_DISC"));
  ASSERT_EQ(header.SetPublisher(u"PUB"), 0);
  ASSERT_EQ(header.SetCopyright("OLD.TXT"), 0);
  ASSERT_EQ(header.SetExpiration("12/31/2030 10:00:00.00 +0"), 0);
  CPVDEditor editor(Disc(), header);
  editor.OnInitDialog();
  EXPECT_EQ(editor.windowTitle().toStdString(), "PVD Editor");
  EXPECT_EQ(Edit(editor, 1268)->text().toStdString(), "MY_DISC");
  EXPECT_EQ(Edit(editor, 1267)->text().toStdString(), "PUB");
  EXPECT_EQ(Edit(editor, 1148)->text().toStdString(), "OLD.TXT");
  EXPECT_TRUE(Edit(editor, 1148)->isReadOnly());
  // Only the expiration date was set above, so the other date edits show their defaults, "now" or
  // "x".
  EXPECT_EQ(Edit(editor, 1262)->text().toStdString(), "now");
  EXPECT_EQ(Edit(editor, 1265)->text().toStdString(), "x");
  EXPECT_EQ(Edit(editor, 1264)->text().toStdString(), "12/31/2030 10:00:00.00 +0");
  EXPECT_EQ(Edit(editor, 1263)->text().toStdString(), "x");
  EXPECT_FALSE(Edit(editor, 1261)->isEnabled());
  EXPECT_TRUE(Edit(editor, 1261)->text().isEmpty());
  EXPECT_EQ(editor.findChild<QGroupBox*>()->title().toStdString(), "Notes");
  EXPECT_EQ(editor.findChild<QLabel*>("NotesText")->text().toStdString(),
            "1.File Name: Length is less than 8 letters, suffix is less than 3 letters and \n"
            "available characters are [A-Z][0-9][_.]\n"
            "2.Publisher and Preparer: Available characters  [A-Z][0-9][!\"%&'()*+,-./:;<=>?]\n"
            "3.Date Format: mm/dd/yyyy  hh:mm:ss.xx  +(-) GMT");
  EXPECT_EQ(editor.findChild<QLabel*>("NotesLegend")->text().toStdString(),
            "now->Current Time, x->not specified");
  editor.show();
  facettetest::Grab(&editor, "pvd-editor");

  // The identifiers from files: 12 allowed characters set; 16 characters
  // or a blank refused with the old text kept; Cancel changes nothing.
  struct FileCase {
    int32_t button, text;
    const char* name;  // "" cancels
    // The text after this row, which for a refused or cancelled row is what an earlier row left.
    // The rows therefore depend on their order.
    const char* shown;
    bool refused;
  };
  // "ABCDEFGH.TXT" is 8 + 1 + 3 = 12 characters and is taken; "ABCDEFGHIJKL.TXT" is 12 + 1 + 3 =
  // 16 and is refused. "MY FILE.TXT" has only 11, so it is the blank that gets it refused.
  const FileCase fileCases[] = {
      {1149, 1148, "ABCDEFGH.TXT", "ABCDEFGH.TXT", false},
      {1149, 1148, "ABCDEFGHIJKL.TXT", "ABCDEFGH.TXT", true},
      {1149, 1148, "MY FILE.TXT", "ABCDEFGH.TXT", true},
      {1149, 1148, "", "ABCDEFGH.TXT", false},
      {1000, 1001, "ABS_1.TXT", "ABS_1.TXT", false},
      {1065, 1066, "BIB.TXT", "BIB.TXT", false},
  };
  QString pick;
  // The editor takes ownership of the dialog. The loop below still steers it by changing the
  // string it points to.
  editor.SetFileDialog(std::make_unique<PvdScriptedFileDialog>(&pick));
  for (const FileCase& c : fileCases) {
    SCOPED_TRACE(c.name);
    // An empty pick makes the scripted dialog cancel, so a row without a name needs nothing more.
    pick.clear();
    if (*c.name) {
      const std::string path = files.Path() + "/" + c.name;
      filetest::WriteAll(path, "x");
      pick = QString::fromStdString(path);
    }
    ScriptedAnswerer answerer;
    editor.OnChooseFile(c.button);
    EXPECT_EQ(Edit(editor, c.text)->text().toStdString(), c.shown);
    EXPECT_EQ(AskedTexts(answerer), c.refused
                                        ? std::vector<std::string>{"The required file name is 8.3 format"}
                                        : std::vector<std::string>{});
  }
  // Empties the edit that the row for button 1000 filled with "ABS_1.TXT", which is why the
  // header's abstract is expected empty after OK.
  editor.OnClear(1003);
  EXPECT_TRUE(Edit(editor, 1001)->text().isEmpty());

  // OK writes every field back: the volume name through the disc
  // information, the rest through the header's setters.
  Edit(editor, 1268)->setText("NEW_NAME");
  Edit(editor, 1269)->setText("SET_1");
  Edit(editor, 1266)->setText("PREP");
  // Replaces the "now" shown at opening, so the creation text read back is a fixed one.
  Edit(editor, 1262)->setText("x");
  editor.OnOK();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(Disc()->GetVolumeName().ToUtf8(), "NEW_NAME");
  // The volume name goes to two places, the disc information and the header, and both must agree.
  EXPECT_STREQ(header.GetPVDVolumeName(), "NEW_NAME");
  EXPECT_STREQ(header.GetPVDVolumeSet(), "SET_1");
  EXPECT_STREQ(header.GetPVDPreparer(), "PREP");
  EXPECT_STREQ(header.GetPVDPublisher(), "PUB");
  EXPECT_STREQ(header.GetPVDCopyright(), "ABCDEFGH.TXT");
  EXPECT_STREQ(header.GetPVDAbstract(), "");
  EXPECT_STREQ(header.GetPVDBibliograph(), "BIB.TXT");
  EXPECT_STREQ(header.GetPVDCreation(), "x");
  EXPECT_STREQ(header.GetPVDModification(), "x");
  EXPECT_STREQ(header.GetPVDExpiration(), "12/31/2030 10:00:00.00 +0");
}

// A date the header refuses is reported by the header; the dialog closes
// all the same, and Cancel writes nothing.
TEST_F(PvdEditorTest, RefusedFieldsAndCancel) {
  {
    CPVDEditor editor(Disc(), header);
    editor.OnInitDialog();
    Edit(editor, 1269)->setText("CANCELLED");
    editor.OnCancel();
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    // The header had no volume set before, so an empty text shows that Cancel left it alone.
    EXPECT_STREQ(header.GetPVDVolumeSet(), "");
  }
  CPVDEditor editor(Disc(), header);
  editor.OnInitDialog();
  Edit(editor, 1265)->setText("not a date");
  Edit(editor, 1269)->setText("KEPT_SET");
  editor.OnOK();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  // One refused field must not keep the others from being written.
  EXPECT_STREQ(header.GetPVDVolumeSet(), "KEPT_SET");
  // Checks only that the refused text was not stored, not what the field holds instead.
  EXPECT_STRNE(header.GetPVDModification(), "not a date");
}

TEST(MidSettingsDialog, DefaultsOkCancelAndDigits) {
  CFakeClock clock;
  // Installed before the dialog exists, because the default authoring date comes from the clock.
  CScopedClock installed(clock);
  // The clock counts in milliseconds, and the product, about 1.77 million million, needs the
  // 64-bit type. Noon UTC falls on the same date in zones from UTC-12 to just short of UTC+12.
  clock.Advance(int64_t(1772712000) * 1000);  // 2026-03-05 12:00 UTC
  {
    CMIDSettingsDlg dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "MID Format Settings");
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Edit(1063)->text().toStdString(), "2026/03/05");
    EXPECT_EQ(dialog.Edit(1064)->text().toStdString(), "Unknown");
    EXPECT_EQ(dialog.Edit(1152)->text().toStdString(), "Unknown");
    EXPECT_EQ(dialog.Edit(1159)->text().toStdString(), "1");
    EXPECT_TRUE(dialog.Edit(1158)->text().isEmpty());
    dialog.show();
    facettetest::Grab(&dialog, "mid-settings");
    dialog.Edit(1158)->setText("NAME");
    dialog.OnOK();
    // OnOK copies the edits into the dialog's public fields, where the caller reads them.
    EXPECT_EQ(dialog.authoringDate.ToUtf8(), "2026/03/05");
    EXPECT_EQ(dialog.authorName.ToUtf8(), "Unknown");
    EXPECT_EQ(dialog.customerName.ToUtf8(), "Unknown");
    EXPECT_EQ(dialog.discNumber.ToUtf8(), "1");
  }
  {
    CMIDSettingsDlg dialog;
    dialog.authorName = MString(u"Caller");
    dialog.OnInitDialog();
    dialog.Edit(1064)->setText("Typed");
    // Digits only in the disc number.
    QLineEdit* number = dialog.Edit(1159);
    // The edit opens with "1"; without clearing it, the typed 3 would join that digit.
    number->clear();
    TypeKey(number, Qt::Key_X, "x");
    TypeKey(number, Qt::Key_3, "3");
    EXPECT_EQ(number->text().toStdString(), "3");
    dialog.OnCancel();
    // The edits now hold "Typed" and "3", but Cancel leaves the fields as they were before.
    EXPECT_EQ(dialog.authorName.ToUtf8(), "Caller");
    EXPECT_EQ(dialog.discNumber.ToUtf8(), "1");
  }
}

// A folder browser that picks the scripted folder and records the title.
class PvdViewFolderPicker : public CFolderBrowser {
 public:
  // The title goes out through a pointer because the view owns the picker once it is installed,
  // while the test still has to read the title.
  PvdViewFolderPicker(QString pick, QString* title) : mPick(std::move(pick)), mTitle(title) {}

 protected:
  QString ChooseFolder(QWidget*, const QString& title) override {
    *mTitle = title;
    return mPick;
  }

 private:
  QString mPick;
  QString* mTitle;
};

// The window's choosers and editor buttons: the folder picked through its
// browser, the PVD editor and the hidden "Settings..." opened modal over
// the page.
TEST_F(PvdEditorTest, TheWindowsChoosersAndEditors) {
  CLayoutEditView view;
  view.SetDatabase(database.Get(), true);
  const std::string target = files.Path() + "/target";
  std::filesystem::create_directory(target);
  QString title;
  view.SetFolderBrowser(std::make_unique<PvdViewFolderPicker>(QString::fromStdString(target), &title));
  qobject_cast<QPushButton*>(view.Control(kLayoutBrowseTarget))->click();
  EXPECT_EQ(title.toStdString(), "Select the working directory to hold temporary files");
  // The folder was picked without a final slash; both the stored directory and the edit must show
  // it with one.
  EXPECT_EQ(OLayoutInfo::GetLayoutInfoOf(database.Get())->GetTargetDirectory().ToUtf8(), target + "/");
  EXPECT_EQ(qobject_cast<QLineEdit*>(view.Control(kLayoutTargetPath))->text().toStdString(), target + "/");

  // "PVD Editor" over the page: OK writes the target's "vhead.lst".
  CModalAnswer pvd = AnswerModal<CPVDEditor>("PVD Editor", [&](CPVDEditor* editor) {
    EXPECT_EQ(editor->parentWidget(), &view);
    // setText sends no key press, so the blank gets in here although the same edit refuses a typed
    // one.
    qobject_cast<QLineEdit*>(editor->Control(1267))->setText("WINDOW PUB");
    editor->accept();
  });
  // The handler above has to be registered first: this call opens the editor modal and returns
  // only after the handler has accepted it.
  view.Page().OnClicked(kLayoutPvdEditor);
  EXPECT_EQ(pvd.Wait(), "");
  VolHead written;
  // Read into a fresh header, so the publisher can only have come from the file in the folder
  // chosen above.
  ASSERT_EQ(written.UploadFromFile(MString::FromUtf8(target + "/vhead.lst"), 1), 0);
  EXPECT_STREQ(written.GetPVDPublisher(), "WINDOW PUB");

  // "Settings..." is never shown, yet its command opens the MID dialog;
  // what OK reads goes back to the page.
  EXPECT_TRUE(view.Control(kLayoutMidSettings)->isHidden());
  CModalAnswer mid = AnswerModal<CMIDSettingsDlg>("MID Format Settings", [&](CMIDSettingsDlg* dialog) {
    EXPECT_EQ(dialog->Edit(1064)->text().toStdString(), "Unknown");
    dialog->Edit(1152)->setText("Customer");
    dialog->accept();
  });
  view.Page().OnClicked(kLayoutMidSettings);
  EXPECT_EQ(mid.Wait(), "");
  // Index 2 is the customer name set in the handler. Index 3 still has the default "Unknown",
  // which the author edit showed.
  EXPECT_EQ(view.Page().midTexts[2].ToUtf8(), "Customer");
  EXPECT_EQ(view.Page().midTexts[3].ToUtf8(), "Unknown");
}

}  // namespace
