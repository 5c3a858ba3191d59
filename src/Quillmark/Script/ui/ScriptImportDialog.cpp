// The "Create New Scenario from Script" dialog and the project import.
#include "ScriptImportDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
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

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "AskUser.h"
#include "BrowserField.h"
#include "ImportScriptThread.h"
#include "ProjectCommands.h"
#include "QuillmarkApp.h"
#include "QuillmarkDoc.h"
#include "QuillmarkProfile.h"
#include "ScriptComboChoiceList.h"
#include "ScriptDeviceList.h"
#include "ShellServices.h"
#include "ZuzDatabase.h"

namespace {

// The position matters as well as the text: kDefaultBlockSizeIndex (5) picks "64" from this list,
// so adding or moving an entry also means revisiting that index. accept turns the chosen text into
// a number with toInt, so each entry must be a plain integer.
constexpr const char* kBlockSizes[] = {"4", "8", "16", "20", "32", "64"};

// Trims the text first, so a field holding nothing but spaces counts as empty in the checks of OK.
MString FromQt(const QString& text) { return MString(text.trimmed().toStdU16String()); }

// An empty path or a failed stat gives st_mode 0, which is neither a regular file nor a folder.
// Callers can therefore test the mode directly, and a nonzero mode means that something is there.
struct stat StatusOf(const MString& path) {
  struct stat status {};
  if (path.IsEmpty() || ::stat(path.ToUtf8().c_str(), &status) != 0) status.st_mode = 0;
  return status;
}

// The format takes one %s, filled with the path. The result is false in every case, so a check can
// report and fail in a single return statement.
bool Refuse(const char16_t* format, const MString& path) {
  MString text;
  text.Format(format, path.c_str());
  CAskUser::Message(text, kAskIconStop);
  return false;
}

}  // namespace

CScriptImportDialog::CScriptImportDialog(CScriptDeviceList* deviceList, QWidget* parent)
    : QDialog(parent), CQuillmarkScriptAccess(deviceList) {
  setWindowTitle(QStringLiteral("Create New Scenario from Script"));
  auto* layout = new QVBoxLayout(this);

  auto* group = new QGroupBox(QStringLiteral("Import From"), this);
  auto* choices = new QHBoxLayout(group);
  auto* buttons = new QButtonGroup(this);
  // The table holds the addresses of the member pointers, so the loop both creates the buttons and
  // fills mScript, mArchive and mTape.
  const struct {
    QRadioButton** button;
    const char* text;
  } radios[] = {{&mScript, "Script"}, {&mArchive, "Archive"}, {&mTape, "Tape"}};
  for (int32_t i = 0; i < 3; ++i) {
    *radios[i].button = new QRadioButton(QString::fromUtf8(radios[i].text), group);
    buttons->addButton(*radios[i].button, i);
    choices->addWidget(*radios[i].button);
  }
  layout->addWidget(group);

  auto* grid = new QGridLayout;
  // Each field is followed by a gap as wide as a browse button, also for the combo boxes that have
  // none, so the right edges of the rows line up.
  auto row = [&](int32_t at, const char* label, QWidget* field) {
    grid->addWidget(new QLabel(QString::fromUtf8(label), this), at, 0);
    auto* line = new QHBoxLayout;
    line->addWidget(field);
    line->addSpacing(CFileBrowserField::kButtonWidth);
    grid->addLayout(line, at, 1);
  };
  mScriptField = new CFileBrowserField(this);
  mScriptField->InitializeButton();
  row(0, "Script File", mScriptField);
  mTapeDrives = new QComboBox(this);
  row(1, "Tape Drive", mTapeDrives);
  mRestoreField = new CDirBrowserField(this);
  mRestoreField->InitializeButton();
  row(2, "Restore Folder", mRestoreField);
  mOlder = new QCheckBox(QStringLiteral("From Quillmark SGI"), this);
  grid->addWidget(mOlder, 3, 1);
  mProjectField = new CFileBrowserField(this);
  mProjectField->InitializeButton();
  row(4, "Quillmark File", mProjectField);
  mBlockSizes = new QComboBox(this);
  for (const char* size : kBlockSizes) mBlockSizes->addItem(QString::fromUtf8(size));
  mBlockSizes->setCurrentIndex(kDefaultBlockSizeIndex);
  row(5, "Block Size", mBlockSizes);
  layout->addLayout(grid);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &CScriptImportDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &CScriptImportDialog::reject);
  layout->addWidget(box);
  setMinimumWidth(460);

  // "Scripts (*.scp)|*.scp|Script with Assets (*.tar)|*.tar|All Files (*.*)|*.*||"
  mScriptField->AddFilter(QStringLiteral("Scripts (*.scp)"), QStringLiteral("*.scp"));
  // ApplyChoice selects filters by position, 1 for scripts and 2 for archives, so the order of
  // these calls must match the numbers there.
  mScriptField->AddFilter(QStringLiteral("Script with Assets (*.tar)"), QStringLiteral("*.tar"));
  mScriptField->AddFilter(QStringLiteral("All Files (*.*)"), QStringLiteral("*.*"));
  mScriptField->SetInitialFile(
      QString::fromStdU16String(CQuillmarkDirectories::GetScriptDirectory().c_str()));
  // "Quillmark File(*.scn)|*.scn|All Files (*.*)|*.*||"
  mProjectField->AddFilter(QStringLiteral("Quillmark File(*.scn)"), QStringLiteral("*.scn"));
  mProjectField->AddFilter(QStringLiteral("All Files (*.*)"), QStringLiteral("*.*"));
  mProjectField->SetDefaultExtension(QStringLiteral("scn"));
  mProjectField->SetInitialFile(
      QString::fromStdU16String(CQuillmarkDirectories::GetScenarioDirectory().c_str()));
  CComboChoiceList list(mTapeDrives);
  FillTapeDriveList(list);
  // Checking a button from code does not emit idClicked, so the starting state of the fields comes
  // from the direct ApplyChoice call below.
  mScript->setChecked(true);
  if (!mDeviceList || mDeviceList->GetCount() == 0) mTape->setEnabled(false);
  ApplyChoice();
  connect(buttons, &QButtonGroup::idClicked, this, [this](int) { ApplyChoice(); });
}

CScriptImportDialog::~CScriptImportDialog() = default;

bool CScriptImportDialog::DoModal() { return exec() == QDialog::Accepted; }

// Script uses the script field alone; Archive adds the restore folder and the older box; Tape
// swaps the script field for the drive list and adds the block size. Text in a disabled field is
// kept, so switching back restores it, and accept leaves out what the choice does not use.
void CScriptImportDialog::ApplyChoice() {
  const bool script = mScript->isChecked();
  const bool tape = mTape->isChecked();
  mScriptField->setEnabled(!tape);
  if (QToolButton* browse = mScriptField->GetBrowseButton()) browse->setEnabled(!tape);
  mScriptField->SetFilterIndex(mArchive->isChecked() ? 2 : 1);
  mTapeDrives->setEnabled(tape);
  mRestoreField->setEnabled(!script);
  if (QToolButton* browse = mRestoreField->GetBrowseButton()) browse->setEnabled(!script);
  mOlder->setEnabled(!script);
  mBlockSizes->setEnabled(tape);
}

// Script stops after the project checks, Tape after the restore folder, and only Archive goes on
// to the disk space question.
bool CScriptImportDialog::CheckChoices() {
  const MString script = FromQt(mScriptField->text());
  if (!mTape->isChecked() && !S_ISREG(StatusOf(script).st_mode))
    return Refuse(u"Not exist Script File (%s)", script);
  const MString project = FromQt(mProjectField->text());
  // This must come before the check for an existing file: StatusOf gives mode 0 for an empty path,
  // which would pass there as a free name.
  if (project.IsEmpty()) {
    CAskUser::Message(u"Scenario file is not specified.", kAskIconStop);
    return false;
  }
  // Anything at the path refuses it, a folder as well as a file.
  if (StatusOf(project).st_mode != 0) return Refuse(u"Scenario file already exist (%s)", project);
  if (mScript->isChecked()) return true;
  // The restore folder must be there and writable; it is only ever used by
  // its path.
  const MString restore = FromQt(mRestoreField->text());
  // Creating files in a folder takes both write and search permission, hence W_OK together with
  // X_OK.
  if (!S_ISDIR(StatusOf(restore).st_mode) || ::access(restore.ToUtf8().c_str(), W_OK | X_OK) != 0)
    return Refuse(u"Not exist Restore Directory (%s)", restore);
  if (!mArchive->isChecked()) return true;
  // Whole megabytes, rounded down: an archive of 5,500,000 bytes gives 5371 KB and then 5 MB, and
  // one below 1 MB counts as 0.
  const int64_t estimated = int64_t(StatusOf(script).st_size) / 1024 / 1024;
  const int64_t available = CExportImportScriptThread::GetFreeDiskSpaceKB(restore) / 1024;
  MString text;
  // The user is asked in both cases and only the wording differs; equal sizes take the second
  // text. Cancel makes the check fail, so the dialog stays open.
  if (available < estimated)
    text.Format(
        u"Estimative backup file size (%d MB) is lager than available disk space (%dMB). Are you sure?",
        estimated, available);
  else
    text.Format(u"Available disk space (%dMB), Estimative backup file size (%d MB)", available, estimated);
  return CExportImportScriptThread::AskOkCancel(text);
}

// The answers are stored only after all checks pass, so a refused OK leaves the earlier values
// untouched.
void CScriptImportDialog::accept() {
  if (!CheckChoices()) return;
  const bool tape = mTape->isChecked();
  mMode = mScript->isChecked()    ? CExportImportScriptThread::kMediumScript
          : mArchive->isChecked() ? CExportImportScriptThread::kMediumArchive
                                  : CExportImportScriptThread::kMediumTape;
  mTapeDrive = tape ? uint16_t(mTapeDrives->currentIndex()) : CExportImportScriptThread::kNoTapeDrive;
  mScriptPath = tape ? MString() : FromQt(mScriptField->text());
  mRestoreFolder = mScript->isChecked() ? MString() : FromQt(mRestoreField->text());
  // The older box keeps its tick when the user goes back to Script, so the medium is tested here
  // too.
  mFromOlder = !mScript->isChecked() && mOlder->isChecked();
  mBlockSize = mBlockSizes->currentText().toInt();
  mProjectPath = FromQt(mProjectField->text());
  // The qualified call closes the dialog with Accepted; an unqualified one would call this
  // override again.
  QDialog::accept();
}

bool ImportScript(CQuillmarkDBApp& app, QWidget* parent,
                  const std::function<bool(CScriptImportDialog&)>& modal) {
  // The task is made before the dialog because the dialog fills its drive list from the task's
  // devices. On cancel, or when no project opens, the unique_ptr deletes the task.
  auto task = std::make_unique<CImportScriptThread>();
  CScriptImportDialog dialog(task->GetDeviceList(), parent);
  if (!(modal ? modal(dialog) : dialog.DoModal())) return false;
  // The new project is made without the scenario's default contents: the
  // script brings its own.
  NoDefaultScenario = true;
  CQuillmarkProDoc* document = app.OpenDocumentFile(dialog.GetProjectPath());
  CZuzDatabaseBase* database = document ? document->GetDatabase() : nullptr;
  if (database) {
    task->Setup(dialog.GetMode(), dialog.GetTapeDrive(), database, dialog.GetScriptPath(),
                dialog.GetRestoreFolder(), dialog.IsFromOlderWorkstation(), dialog.GetBlockSize());
    // Execute owns the task from here; it runs inline and deletes itself.
    task.release()->Execute();
  }
  // Reached whether or not the project opened, so projects opened later get their default contents
  // again.
  NoDefaultScenario = false;
  // True means that the project was opened, not that the import succeeded; the pointer is only
  // compared here, after the task has run.
  return database != nullptr;
}

void InstallScriptImport() {
  // The active window is looked up at each call, not when the hook is installed, so the dialog
  // gets the window in front at that moment as its parent.
  ShellServices().importScript = [](CQuillmarkDBApp& app) {
    return ImportScript(app, QApplication::activeWindow());
  };
}
