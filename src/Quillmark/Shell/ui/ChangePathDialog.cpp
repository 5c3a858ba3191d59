// The "Change Data Assets Path" dialog.
#include "ChangePathDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "BrowserField.h"
#include "DocCommands.h"
#include "EntryField.h"
#include "QuillmarkDoc.h"
#include "ShellServices.h"
#include "TrackStreamSettings.h"

namespace {

QString CpdText(const MString& text) { return QString::fromStdU16String(text.c_str()); }
MString CpdString(const QString& text) { return MString(text.toStdU16String()); }

}  // namespace

// Builds the controls and their connections only; their texts, checks and enabled states are set
// in showEvent, so values given through the setters before DoModal still take effect.
CChangePathDialog::CChangePathDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Change Data Assets Path"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Enter the original path:"), this));
  mOriginalField = new CEntryField(this);
  // The numeric id, written as text, is the object name, so a control can be found by it: the
  // original field is "2309".
  mOriginalField->setObjectName(QString::number(kOriginalFieldId));
  layout->addWidget(mOriginalField);
  layout->addWidget(new QLabel(QStringLiteral("Enter the new path:"), this));
  mNewField = new CDirBrowserField(this);
  mNewField->setObjectName(QString::number(kNewFieldId));
  // Room for the browse button the field places at its right.
  auto* newRow = new QHBoxLayout;
  newRow->addWidget(mNewField);
  newRow->addSpacing(CFileBrowserField::kButtonWidth);
  layout->addLayout(newRow);

  auto* applyTo = new QGroupBox(QStringLiteral("Apply to"), this);
  auto* applyLayout = new QVBoxLayout(applyTo);
  mAllData = new QRadioButton(QStringLiteral("All Data"), applyTo);
  mAllData->setObjectName(QString::number(kAllDataId));
  mSelectedData = new QRadioButton(QStringLiteral("Selected Data Only"), applyTo);
  mSelectedData->setObjectName(QString::number(kSelectedDataId));
  applyLayout->addWidget(mAllData);
  applyLayout->addWidget(mSelectedData);
  layout->addWidget(applyTo);
  // A clicked signal comes from the user's click and not from setChecked, which is why showEvent
  // has to set mApplyToAll beside the check mark.
  connect(mAllData, &QRadioButton::clicked, this, [this] { mApplyToAll = true; });
  connect(mSelectedData, &QRadioButton::clicked, this, [this] { mApplyToAll = false; });

  auto* note =
      new QLabel(QStringLiteral("Quillmark will search in the directory path you specify, and change the "
                                "asset path if the asset file is found."),
                 this);
  note->setWordWrap(true);
  layout->addWidget(note);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  mOk = buttons->button(QDialogButtonBox::Ok);
  mOk->setObjectName(QStringLiteral("1"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CChangePathDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CChangePathDialog::reject);
  layout->addWidget(buttons);
  setMinimumWidth(480);

  // Listening starts last, since ListenToMessage uses both fields and mOk, which must exist by
  // then.
  mOriginalField->AddListener(this);
  mNewField->AddListener(this);
}

// Runs at every showing, so a dialog shown again returns to "All Data" but keeps the paths held in
// the members.
void CChangePathDialog::showEvent(QShowEvent* event) {
  mNewField->InitializeButton();
  mSelectedData->setEnabled(mSelectionAllowed);
  mAllData->setChecked(true);
  mApplyToAll = true;
  mOk->setEnabled(false);
  mOriginalField->setText(CpdText(mOriginalPath));
  mNewField->setText(CpdText(mNewPath));
  QDialog::showEvent(event);
}

// The parameter is the sender's address, compared as a raw pointer, so each field must send itself
// under the same type as its member here. Returns true only for a change of one of the two fields.
bool CChangePathDialog::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMsgFieldChanged) return false;
  if (parameter == static_cast<void*>(mOriginalField)) {
    mOriginalPath = NormaliseFolderPath(CpdString(mOriginalField->text()));
    mOriginalField->setText(CpdText(mOriginalPath));
  } else if (parameter == static_cast<void*>(mNewField)) {
    mNewPath = NormaliseFolderPath(CpdString(mNewField->text()));
    mNewField->setText(CpdText(mNewPath));
  } else {
    return false;
  }
  // Judged by the stored paths, not the visible texts: with an original path set beforehand, a
  // change of the new path alone can enable OK, and a path that becomes empty disables it again.
  mOk->setEnabled(!mOriginalPath.IsEmpty() && !mNewPath.IsEmpty());
  return true;
}

// Installs two hooks. The parent window is looked up when a dialog is made, not at installation,
// and may be null; the caller owns the dialog returned.
void InstallChangePathDialog() {
  ShellServices().makeChangePathDialog = [] {
    return std::make_unique<CChangePathDialog>(QApplication::activeWindow());
  };
  ShellServices().replaceDataFilePath = [](CQuillmarkProDoc& document) {
    CSelectionOperations operations(document.GetDatabase());
    operations.ReplaceDataFilePaths();
  };
}
