// The "Export Scenario to Script" dialog and the export command.
#include "ScriptExportDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "BrowserField.h"
#include "DocCommands.h"
#include "ExportScriptThread.h"
#include "FileSpec.h"
#include "QuillmarkDoc.h"
#include "ScriptComboChoiceList.h"
#include "QuillmarkProfile.h"
#include "ScriptDeviceList.h"
#include "ShellServices.h"
#include "ZuzDatabase.h"

namespace {

// Asks where an export should go and starts the export task with the answer. ExportScript creates
// the task first, because the dialog lists the tape drives from the task's own device list. The
// dialog keeps mode, drive and path in members when it is accepted, and ExportScript passes them
// to Setup before Execute. InstallScriptExport makes this the shell's export command for a
// document with an open database.
QString ToQt(const MString& text) { return QString::fromStdU16String(text.c_str()); }

}  // namespace

CScriptExportDialog::CScriptExportDialog(CScriptDeviceList* deviceList, const MString& projectPath,
                                         QWidget* parent)
    : QDialog(parent), CQuillmarkScriptAccess(deviceList) {
  MString folder, extension;
  // Only the base name is kept, for SetDefaultPath; folder and extension are dropped.
  SplitPath(projectPath.c_str(), folder, mProjectName, extension);
  setWindowTitle(QStringLiteral("Export Scenario to Script"));
  auto* layout = new QVBoxLayout(this);

  auto* group = new QGroupBox(QStringLiteral("Export to"), this);
  auto* choices = new QHBoxLayout(group);
  auto* buttons = new QButtonGroup(this);
  // Each row holds the address of a member pointer, so the loop below can create the button and
  // store it in its member.
  const struct {
    QRadioButton** button;
    const char* text;
    int32_t id;
  } radios[] = {
      {&mScript, "Script", kScriptId}, {&mArchive, "Archive", kArchiveId}, {&mTape, "Tape", kTapeId}};
  for (const auto& r : radios) {
    *r.button = new QRadioButton(QString::fromUtf8(r.text), group);
    (*r.button)->setObjectName(QString::number(r.id));
    buttons->addButton(*r.button, r.id);
    choices->addWidget(*r.button);
  }
  layout->addWidget(group);

  auto* grid = new QGridLayout;
  mFileLabel = new QLabel(QStringLiteral("Script File"), this);
  mFileLabel->setObjectName(QString::number(kFileLabelId));
  mFileField = new CFileBrowserField(this);
  mFileField->setObjectName(QString::number(kFileFieldId));
  mFileField->InitializeButton();
  auto* fieldRow = new QHBoxLayout;
  fieldRow->addWidget(mFileField);
  fieldRow->addSpacing(CFileBrowserField::kButtonWidth);
  grid->addWidget(mFileLabel, 0, 0);
  grid->addLayout(fieldRow, 0, 1);
  auto* driveLabel = new QLabel(QStringLiteral("Tape Drive"), this);
  mTapeDrives = new QComboBox(this);
  mTapeDrives->setObjectName(QString::number(kTapeDriveId));
  grid->addWidget(driveLabel, 1, 0);
  grid->addWidget(mTapeDrives, 1, 1);
  layout->addLayout(grid);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
  box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
  connect(box, &QDialogButtonBox::accepted, this, &CScriptExportDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &CScriptExportDialog::reject);
  layout->addWidget(box);
  setMinimumWidth(460);

  // "Scripts (*.scp)|*.scp|Script with Assets (*.tar)|*.tar|All Files (*.*)|*.*||"
  mFileField->AddFilter(QStringLiteral("Scripts (*.scp)"), QStringLiteral("*.scp"));
  // The order of the filters matters: ApplyChoice selects them by position, 1 for scripts and 2
  // for archives.
  mFileField->AddFilter(QStringLiteral("Script with Assets (*.tar)"), QStringLiteral("*.tar"));
  mFileField->AddFilter(QStringLiteral("All Files (*.*)"), QStringLiteral("*.*"));
  mFileField->SetDefaultExtension(QStringLiteral("scp"));
  mFileField->SetInitialFile(ToQt(CQuillmarkDirectories::GetScriptDirectory()));
  CComboChoiceList list(mTapeDrives);
  // Has to come before the device count is tested below, since filling the box is what scans for
  // drives.
  FillTapeDriveList(list);
  mScript->setChecked(true);
  // Checking a button in code doesn't send idClicked, so the first state is applied by hand.
  ApplyChoice();
  // Without a list or a device the tape choice can't be clicked, so accept never meets an empty
  // drive box through it.
  if (!mDeviceList || mDeviceList->GetCount() == 0) mTape->setEnabled(false);
  connect(buttons, &QButtonGroup::idClicked, this, [this](int) { ApplyChoice(); });
}

CScriptExportDialog::~CScriptExportDialog() = default;

bool CScriptExportDialog::DoModal() { return exec() == QDialog::Accepted; }

// Tape turns off the path field and its browse button and leaves their contents alone. Script and
// Archive set label, filter and default path anew, so a click on either replaces a path typed
// before.
void CScriptExportDialog::ApplyChoice() {
  const bool tape = mTape->isChecked();
  mFileField->setEnabled(!tape);
  if (QToolButton* browse = mFileField->GetBrowseButton()) browse->setEnabled(!tape);
  mTapeDrives->setEnabled(tape);
  if (tape) return;
  const bool archive = mArchive->isChecked();
  mFileLabel->setText(archive ? QStringLiteral("Tar File") : QStringLiteral("Script File"));
  mFileField->SetFilterIndex(archive ? 2 : 1);
  SetDefaultPath();
}

void CScriptExportDialog::SetDefaultPath() {
  // The parts are joined without a separator, so the script directory must end in one: "/scripts/"
  // and "Movie" give "/scripts/Movie.scp", or "/scripts/Movie.tar" for an archive.
  const MString path = CQuillmarkDirectories::GetScriptDirectory() + mProjectName +
                       (mArchive->isChecked() ? u".tar" : u".scp");
  mFileField->setText(ToQt(path));
}

void CScriptExportDialog::accept() {
  if (mTape->isChecked()) {
    mMode = CExportImportScriptThread::kMediumTape;
    // The drive is given by its position in the box, so it depends on the order in which
    // FillTapeDriveList added the drives.
    mTapeDrive = uint16_t(mTapeDrives->currentIndex());
  } else {
    mMode = mScript->isChecked() ? CExportImportScriptThread::kMediumScript
                                 : CExportImportScriptThread::kMediumArchive;
    mTapeDrive = CExportImportScriptThread::kNoTapeDrive;
  }
  mPath = MString(mFileField->text().toStdU16String());
  // Ends the modal loop, so the members above must be set first; ExportScript reads them once the
  // dialog has closed.
  QDialog::accept();
}

// A given modal function takes the place of DoModal and decides by its result. False means the
// dialog was not accepted; true says only that the task was handed to Execute, whose result is not
// passed on.
bool ExportScript(CZuzDatabaseBase* database, QWidget* parent,
                  const std::function<bool(CScriptExportDialog&)>& modal) {
  // Held by the unique_ptr so that leaving after a cancelled dialog deletes the task, which was
  // never executed.
  auto task = std::make_unique<CExportScriptThread>();
  const MString projectPath = database ? MString(database->GetPathName()) : MString();
  CScriptExportDialog dialog(task->GetDeviceList(), projectPath, parent);
  if (!(modal ? modal(dialog) : dialog.DoModal())) return false;
  task->Setup(dialog.GetMode(), dialog.GetTapeDrive(), database, dialog.GetPath());
  // Execute owns the task from here: it deletes a refused one, and a
  // started one deletes itself when it ends.
  task.release()->Execute();
  return true;
}

void InstallScriptExport() {
  ShellServices().exportScript = [](CQuillmarkProDoc& document) {
    CZuzDatabaseBase* database = document.GetDatabase();
    // A document without an open database makes the command do nothing. The active window is
    // looked up at each call, as the dialog's parent.
    if (database && database->IsOpen()) ExportScript(database, QApplication::activeWindow());
  };
}
