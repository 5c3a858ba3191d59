// The primary volume descriptor editor.
#include "PVDEditor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "AskUser.h"
#include "FileDialogWin.h"
#include "ODiscInfo.h"
#include "PVDLimitEdit.h"
#include "PvdEditRules.h"
#include "TextCodec.h"
#include "VolHead.h"

namespace {

// Ids of the controls, used as object names. Each of the three identifiers has a button, a text
// and a clear id, which IdentifierOf brings together. The four limited edits take their ids from
// PvdEditRules.
enum : int32_t {
  kAbstractButton = 1000,
  kAbstractText = 1001,
  kAbstractClear = 1003,
  kBibliographButton = 1065,
  kBibliographText = 1066,
  kBibliographClear = 1068,
  kCopyrightText = 1148,
  kCopyrightButton = 1149,
  kCopyrightClear = 1151,
  kApplicationEdit = 1261,
  kCreationEdit = 1262,
  kEffectiveEdit = 1263,
  kExpirationEdit = 1264,
  kModificationEdit = 1265,
};

constexpr const char* kNotesText =
    "1.File Name: Length is less than 8 letters, suffix is less than 3 letters and \n"
    "available characters are [A-Z][0-9][_.]\n"
    "2.Publisher and Preparer: Available characters  [A-Z][0-9][!\"%&'()*+,-./:;<=>?]\n"
    "3.Date Format: mm/dd/yyyy  hh:mm:ss.xx  +(-) GMT";

// The header's texts are read as Windows-1252 and widened to UTF-16 for display.
QString FromEightBit(const char* text) { return QString::fromStdU16String(TextCodec::FromWindows1252(text)); }
std::string ToEightBit(const QLineEdit* edit) {
  return TextCodec::ToEightBit(edit->text().toStdU16String(), false);
}

// A date as the editor shows it: an empty one as the placeholder.
QString DateText(const char* text, const char* empty) {
  // Looks at the first character, so text must not be null. An empty creation date, for example,
  // is shown as "now", while a filled one is shown unchanged.
  return *text ? FromEightBit(text) : QString::fromLatin1(empty);
}

}  // namespace

// Builds the controls but does not fill them; that is left to OnInitDialog. disc may be null, in
// which case the volume name is neither read nor written.
CPVDEditor::CPVDEditor(ODiscInfo* disc, VolHead& header, QWidget* parent)
    : QDialog(parent), mDisc(disc), mHeader(header), mFileDialog(std::make_unique<MFileDialogWin>()) {
  setWindowTitle(QStringLiteral("PVD Editor"));
  Build();
}

CPVDEditor::~CPVDEditor() = default;

// Takes ownership of the dialog. With null, OnChooseFile does nothing.
void CPVDEditor::SetFileDialog(std::unique_ptr<MFileDialogWin> dialog) { mFileDialog = std::move(dialog); }

QWidget* CPVDEditor::Control(int32_t id) const { return findChild<QWidget*>(QString::number(id)); }

// Lays the rows out in a grid of four columns. The local helpers share the counter row, and their
// calls fix the order on screen, so a new field goes where its call stands.
void CPVDEditor::Build() {
  auto* grid = new QGridLayout;
  int row = 0;
  // Places the label without advancing row, since the edit that follows belongs on the same line;
  // the caller's row++ moves on.
  const auto label = [&](const char* text) {
    grid->addWidget(new QLabel(QString::fromLatin1(text), this), row, 0);
  };
  const auto limitEdit = [&](int32_t id, const char* text) {
    label(text);
    auto* edit = new CPVDLimitEdit(id, this);
    grid->addWidget(edit, row++, 1, 1, 3);
    return edit;
  };
  mVolumeName = limitEdit(PvdEditRules::kVolumeNameEdit, "Volume Name:");
  mVolumeSet = limitEdit(PvdEditRules::kVolumeSetEdit, "Volume Set:");
  mPublisher = limitEdit(PvdEditRules::kPublisherEdit, "Publisher:");
  mPreparer = limitEdit(PvdEditRules::kPreparerEdit, "Preparer:");

  // Builds one identifier line: the choosing button in column 0, the text across columns 1 and 2,
  // "Clear" in column 3. Both buttons pass their own id, from which the handlers find the text
  // field again.
  const auto identifier = [&](int32_t textId, int32_t buttonId, const char* buttonText, int32_t clearId) {
    auto* button = new QPushButton(QString::fromLatin1(buttonText), this);
    button->setObjectName(QString::number(buttonId));
    connect(button, &QPushButton::clicked, this, [this, buttonId] { OnChooseFile(buttonId); });
    grid->addWidget(button, row, 0);
    auto* text = new QLineEdit(this);
    text->setObjectName(QString::number(textId));
    // Read-only, so a new name can enter just through OnChooseFile, which checks its form.
    text->setReadOnly(true);
    grid->addWidget(text, row, 1, 1, 2);
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QString::number(clearId));
    connect(clear, &QPushButton::clicked, this, [this, clearId] { OnClear(clearId); });
    grid->addWidget(clear, row++, 3);
    return text;
  };
  mCopyright = identifier(kCopyrightText, kCopyrightButton, "Copyright", kCopyrightClear);
  mAbstract = identifier(kAbstractText, kAbstractButton, "Abstract", kAbstractClear);
  mBibliograph = identifier(kBibliographText, kBibliographButton, "Bibliograph", kBibliographClear);

  const auto edit = [&](int32_t id, const char* text) {
    label(text);
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::number(id));
    grid->addWidget(field, row++, 1, 1, 3);
    return field;
  };
  mCreation = edit(kCreationEdit, "Creation:");
  mModification = edit(kModificationEdit, "Modification:");
  mExpiration = edit(kExpirationEdit, "Expiration:");
  mEffective = edit(kEffectiveEdit, "Effective:");
  auto* applicationLabel = new QLabel(QStringLiteral("Application ID:"), this);
  applicationLabel->setEnabled(false);
  grid->addWidget(applicationLabel, row, 0);
  mApplication = new QLineEdit(this);
  mApplication->setObjectName(QString::number(kApplicationEdit));
  mApplication->setEnabled(false);
  grid->addWidget(mApplication, row++, 1, 1, 3);

  auto* notes = new QGroupBox(QStringLiteral("Notes"), this);
  auto* notesLayout = new QVBoxLayout(notes);
  auto* notesText = new QLabel(QString::fromLatin1(kNotesText), notes);
  notesText->setObjectName(QStringLiteral("NotesText"));
  notesLayout->addWidget(notesText);
  auto* legend = new QLabel(QStringLiteral("now->Current Time, x->not specified"), this);
  legend->setObjectName(QStringLiteral("NotesLegend"));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  // Enter in one of the edits then works as OK.
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("2"));
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  // The grid was created without a parent; adding it to the dialog's layout hands it over to Qt.
  layout->addLayout(grid);
  layout->addWidget(notes);
  layout->addWidget(legend);
  layout->addLayout(buttons);
}

// Filling comes first, as exec returns after the dialog has closed.
int CPVDEditor::DoModal() {
  OnInitDialog();
  return exec();
}

// Copies disc and header into the fields. The volume name comes from the disc, all the other texts
// from the header.
void CPVDEditor::OnInitDialog() {
  if (mDisc) {
    const MString name = mDisc->GetVolumeName();
    mVolumeName->setText(QString::fromUtf16(name.c_str(), name.GetLength()));
  }
  // An empty creation date shows "now", the other three show "x"; the legend under the notes
  // explains both to the author.
  mCreation->setText(DateText(mHeader.GetPVDCreation(), "now"));
  mModification->setText(DateText(mHeader.GetPVDModification(), "x"));
  mExpiration->setText(DateText(mHeader.GetPVDExpiration(), "x"));
  mEffective->setText(DateText(mHeader.GetPVDEffective(), "x"));
  mCopyright->setText(FromEightBit(mHeader.GetPVDCopyright()));
  mAbstract->setText(FromEightBit(mHeader.GetPVDAbstract()));
  mBibliograph->setText(FromEightBit(mHeader.GetPVDBibliograph()));
  mPreparer->setText(FromEightBit(mHeader.GetPVDPreparer()));
  mPublisher->setText(FromEightBit(mHeader.GetPVDPublisher()));
  mVolumeSet->setText(FromEightBit(mHeader.GetPVDVolumeSet()));
}

// Writes the fields back to disc and header. Nothing is written before this point, so leaving by
// Cancel keeps both as they were.
void CPVDEditor::OnOK() {
  if (mDisc) {
    mDisc->SetVolumeName(mVolumeName->text().toStdU16String());
    // The name is read back from the disc rather than taken from the edit, so the header gets it
    // in the form the disc keeps. That makes the order of these two calls matter.
    mHeader.SetVolumeName(mDisc->GetVolumeName().c_str());
  }
  // The date fields are passed on as typed, so an untouched placeholder reaches the setter as the
  // text "now" or "x", not as an empty string. The temporary string lives until the call returns.
  mHeader.SetCreation(ToEightBit(mCreation).c_str());
  mHeader.SetModification(ToEightBit(mModification).c_str());
  mHeader.SetExpiration(ToEightBit(mExpiration).c_str());
  mHeader.SetEffective(ToEightBit(mEffective).c_str());
  // Volume set, preparer and publisher go to the header as UTF-16, unlike the dates and the file
  // identifiers, which are converted to eight bits first.
  mHeader.SetVolumeSet(mVolumeSet->text().toStdU16String().c_str());
  mHeader.SetPreparer(mPreparer->text().toStdU16String().c_str());
  mHeader.SetPublisher(mPublisher->text().toStdU16String().c_str());
  mHeader.SetCopyright(ToEightBit(mCopyright).c_str());
  mHeader.SetAbstract(ToEightBit(mAbstract).c_str());
  mHeader.SetBibliograph(ToEightBit(mBibliograph).c_str());
  QDialog::accept();
}

// Maps a choosing button and its clear button to the same text field, so that one lookup serves
// both handlers. Other ids give null, which both callers test.
QLineEdit* CPVDEditor::IdentifierOf(int32_t buttonId) const {
  switch (buttonId) {
    case kCopyrightButton:
    case kCopyrightClear:
      return mCopyright;
    case kAbstractButton:
    case kAbstractClear:
      return mAbstract;
    case kBibliographButton:
    case kBibliographClear:
      return mBibliograph;
    default:
      return nullptr;
  }
}

// Takes the file's name without its folder as the identifier. A cancelled dialog or a refused name
// leaves the field as it was.
void CPVDEditor::OnChooseFile(int32_t buttonId) {
  QLineEdit* field = IdentifierOf(buttonId);
  if (!field || !mFileDialog) return;
  // Set before every run, because SetFileDialog may have put another dialog in place since the
  // last one.
  mFileDialog->SetParent(this);
  if (!mFileDialog->ExecuteSelf()) return;
  const std::u16string path = mFileDialog->GetFileSpec().GetFilePath().c_str();
  // Either slash separates. In "C:\disc\COPY.TXT" the last one is at position 7, so the name
  // starts at 8 and is "COPY.TXT". A path without a slash is taken whole.
  const size_t slash = path.find_last_of(u"/\\");
  const std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  // The bare name is tested, since the folder's characters do not count. The file itself is not
  // opened here.
  if (PvdEditRules::IsFileIdentifier(name))
    field->setText(QString::fromStdU16String(name));
  else
    CAskUser::Message(MString(PvdEditRules::kFileIdentifierMessage));
}

// Empties the field alone; the header keeps its identifier until OnOK writes the empty text.
void CPVDEditor::OnClear(int32_t buttonId) {
  if (QLineEdit* field = IdentifierOf(buttonId)) field->clear();
}
