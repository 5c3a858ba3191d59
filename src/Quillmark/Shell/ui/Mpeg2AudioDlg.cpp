// The "MPEG2 Audio Interleave" dialog.
#include "Mpeg2AudioDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "AudioInterleaveRun.h"
#include "BrowserField.h"
#include "DocCommands.h"
#include "QuillmarkDoc.h"
#include "ShellServices.h"

namespace {

// A file field with its browse button and its two filters.
CFileBrowserField* MadDialogField(QWidget* parent, int32_t id, const char* description, const char* pattern) {
  // Builds a dialog of three file fields, keeps their starting folders in step, and passes their
  // paths to the interleave. The constructor makes the fields and registers the dialog as listener
  // to each; a field's change message then comes back through ListenToMessage, which hands the
  // folder to the other two. Start reads the texts only when it is clicked, so edits up to that
  // moment count. InstallMpeg2AudioDialog has to run before the document's action can open the
  // dialog.
  auto* field = new CFileBrowserField(parent);
  field->setObjectName(QString::number(id));
  field->InitializeButton();
  field->AddFilter(QString::fromUtf8(description), QString::fromUtf8(pattern));
  field->AddFilter(QStringLiteral("All Files(*.*)"), QStringLiteral("*.*"));
  return field;
}

QHBoxLayout* MadRow(CFileBrowserField* field) {
  auto* row = new QHBoxLayout;
  row->addWidget(field);
  row->addSpacing(CFileBrowserField::kButtonWidth);
  return row;
}

MString MadText(CFileBrowserField* field) { return MString(field->text().toStdU16String()); }

}  // namespace

CMpeg2AudioDlg::CMpeg2AudioDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("MPEG2 Audio Interleave"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  mMain = MadDialogField(this, kMainStreamId, "MPEG Audio File (*.mpa)", "*.mpa");
  mExtension = MadDialogField(this, kExtensionStreamId, "Extension File (*.ext)", "*.ext");
  mOutput = MadDialogField(this, kOutputId, "Output File (*.mpa)", "*.mpa");
  // Each row leaves room for the browse button its field places at its
  // right.
  form->addRow(QStringLiteral("Main Stream"), MadRow(mMain));
  form->addRow(QStringLiteral("Extension Stream"), MadRow(mExtension));
  form->addRow(QStringLiteral("Output File"), MadRow(mOutput));
  layout->addLayout(form);

  auto* buttons = new QDialogButtonBox(this);
  // The action role makes the button box emit neither accepted nor rejected, so a click runs
  // OnStart and leaves the dialog open.
  mStart = buttons->addButton(QStringLiteral("Start"), QDialogButtonBox::ActionRole);
  mStart->setObjectName(QString::number(kStartId));
  // The accept role makes the click emit accepted, which is connected to accept below.
  QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::AcceptRole);
  close->setObjectName(QStringLiteral("1"));
  connect(mStart, &QPushButton::clicked, this, [this] { OnStart(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &CMpeg2AudioDlg::accept);
  layout->addWidget(buttons);
  setMinimumWidth(480);

  // Listening starts only after all three fields exist, since the handler uses each of them.
  for (CFileBrowserField* field : {mMain, mExtension, mOutput}) field->AddListener(this);
}

bool CMpeg2AudioDlg::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMsgFieldChanged) return false;
  CFileBrowserField* fields[] = {mMain, mExtension, mOutput};
  CFileBrowserField* changed = nullptr;
  // The message carries the sender as an untyped pointer, so it is matched by address; a sender
  // that is none of the three leaves the message unhandled.
  for (CFileBrowserField* field : fields)
    if (parameter == static_cast<void*>(field)) changed = field;
  if (!changed) return false;
  const QString folder = changed->GetDirectoryText();
  // For example, a change in the main stream field sets the folder for the extension and output
  // fields and leaves its own alone.
  for (CFileBrowserField* field : fields)
    if (field != changed) field->SetInitialFile(folder);
  return true;
}

void CMpeg2AudioDlg::OnStart() {
  RunMpeg2AudioInterleave(MadText(mMain), MadText(mExtension), MadText(mOutput));
}

void InstallMpeg2AudioDialog() {
  ShellServices().mpeg2AudioInterleave = [](CQuillmarkProDoc&) {
    // The dialog lives on the stack, and exec holds the call until it is closed.
    CMpeg2AudioDlg dialog(QApplication::activeWindow());
    dialog.exec();
  };
}
