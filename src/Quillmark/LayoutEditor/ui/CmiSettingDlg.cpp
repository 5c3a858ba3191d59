// The copy-management settings dialog.
#include "CmiSettingDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "BrowserField.h"
#include "FileSpec.h"
#include "LayoutPageBoxes.h"
#include "PVDLimitEdit.h"

namespace {

// Caption handed to the folder browser by OnBrowse.
constexpr char16_t kBrowseTitle[] = u"Select the directory to store CSS files";
// Shown by OnBrowse when the picked folder lies on a read-only drive; the directory set before
// stays in force then.
constexpr char16_t kReadOnly[] = u"Cannot store CSS files on a read-only drive";

// The stored CGMS values in the order of the combo's entries.
constexpr int32_t kCgmsValues[] = {0, 2, 3};

// The length is passed explicitly, so the conversion does not stop at a null character inside the
// text.
QString Text(const MString& text) { return QString::fromUtf16(text.c_str(), text.GetLength()); }

// Turns a stored CGMS value into its combo entry by searching kCgmsValues: 2 gives entry 1 and 3
// gives entry 2. A value outside the table, such as 1, falls back to entry 0. OnCmiChanged does
// the reverse by indexing the same table, so table and combo entries must keep the same order.
int32_t CgmsEntry(int32_t value) {
  for (int32_t entry = 0; entry < 3; ++entry)
    if (kCgmsValues[entry] == value) return entry;
  return 0;
}

// The decimal id becomes the object name. Control finds widgets by it and the CMI combos' handler
// turns it back into a number, so renaming a widget breaks both.
void SetId(QWidget* widget, int32_t id) { widget->setObjectName(QString::number(id)); }

// The entries are added before the constructor connects any handler, so filling the combo here
// reaches no settings.
QComboBox* Combo(QWidget* parent, int32_t id, std::initializer_list<const char*> entries) {
  auto* combo = new QComboBox(parent);
  SetId(combo, id);
  for (const char* entry : entries) combo->addItem(QString::fromLatin1(entry));
  return combo;
}

}  // namespace

// Builds all controls once and loads the settings, but leaves the index combo and the edits empty
// until OnInitDialog. The widgets belong to their Qt parents; the members are plain pointers into
// that tree.
CCmiSettingDlg::CCmiSettingDlg(CZuzDatabaseBase* document, QWidget* parent)
    : QDialog(parent), mDocument(document), mBrowser(std::make_unique<CFolderBrowser>()) {
  // The dialog works on its own copy of the document's values. The handlers change this copy, and
  // OnOK alone writes it back, which is why cancelling needs no undo.
  mSettings.Load(document);
  mSettings.ClearCss();
  setWindowTitle(QStringLiteral("CMI Setting"));

  auto* grid = new QGridLayout;
  mIndex = new QComboBox(this);
  SetId(mIndex, 2015);
  grid->addWidget(new QLabel(QStringLiteral("VMG & VTS No."), this), 0, 0);
  grid->addWidget(mIndex, 0, 1);
  mDiscKey = new CDecEdit(this);
  SetId(mDiscKey, 2019);
  grid->addWidget(new QLabel(QStringLiteral("Disc Key"), this), 1, 0);
  grid->addWidget(mDiscKey, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("(Max 13 Digits)"), this), 1, 2);

  auto* cmiGroup = new QGroupBox(QStringLiteral("CMI Setting"), this);
  auto* cmiGrid = new QGridLayout(cmiGroup);
  mCpm = Combo(cmiGroup, 2022, {"Not Copyrighted", "Copyrighted"});
  mCpSec = Combo(cmiGroup, 2024, {"No Protection", "Protection System"});
  mCgms = Combo(cmiGroup, 2026, {"Permitted", "One generation", "No copying"});
  mAps = Combo(cmiGroup, 2028, {"Off", "Type1", "Type2", "Type3"});
  int row = 0;
  // The loop leaves row at 4, the line the title key then takes below the four combos.
  for (auto [label, combo] : {std::pair{"CPM", mCpm}, {"CP_SEC", mCpSec}, {"CGMS", mCgms}, {"APS", mAps}}) {
    cmiGrid->addWidget(new QLabel(QString::fromLatin1(label), cmiGroup), row, 0);
    cmiGrid->addWidget(combo, row++, 1);
  }
  mTitleKey = new CDecEdit(cmiGroup);
  SetId(mTitleKey, 2031);
  cmiGrid->addWidget(new QLabel(QStringLiteral("Title Key"), cmiGroup), row, 0);
  cmiGrid->addWidget(mTitleKey, row, 1);
  cmiGrid->addWidget(new QLabel(QStringLiteral("(Max 13 Digits)"), cmiGroup), row, 2);
  grid->addWidget(cmiGroup, 2, 0, 1, 3);

  mDirectory = new QLineEdit(this);
  SetId(mDirectory, 2033);
  mDirectory->setReadOnly(true);
  auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
  SetId(browse, 2034);
  grid->addWidget(new QLabel(QStringLiteral("CSS Files Directory"), this), 3, 0);
  grid->addWidget(mDirectory, 3, 1);
  grid->addWidget(browse, 3, 2);

  auto* cssGroup = new QGroupBox(QStringLiteral("From CSS"), this);
  auto* cssGrid = new QGridLayout(cssGroup);
  mCssDiscKey = new QLineEdit(cssGroup);
  SetId(mCssDiscKey, 2037);
  mCssCgms = new QComboBox(cssGroup);
  SetId(mCssCgms, 2039);
  mCssTitleKey = new QLineEdit(cssGroup);
  SetId(mCssTitleKey, 2042);
  cssGrid->addWidget(new QLabel(QStringLiteral("Disc Key"), cssGroup), 0, 0);
  cssGrid->addWidget(mCssDiscKey, 0, 1);
  cssGrid->addWidget(new QLabel(QStringLiteral("CGMS"), cssGroup), 1, 0);
  cssGrid->addWidget(mCssCgms, 1, 1);
  cssGrid->addWidget(new QLabel(QStringLiteral("Title Key"), cssGroup), 2, 0);
  cssGrid->addWidget(mCssTitleKey, 2, 1);
  auto* clear = new QPushButton(QStringLiteral("Clear"), cssGroup);
  SetId(clear, 2043);
  cssGrid->addWidget(clear, 3, 1);
  grid->addWidget(cssGroup, 4, 0, 1, 3);

  mShowKeys = new QCheckBox(QStringLiteral("Show"), this);
  grid->addWidget(mShowKeys, 5, 0);
  // The check box starts unchecked and so emits no toggled signal; this call sets the masking at
  // the start. It dereferences all four key edits and must therefore come after they are created.
  OnShowKeys(false);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  SetId(buttons->button(QDialogButtonBox::Ok), 1);
  SetId(buttons->button(QDialogButtonBox::Cancel), 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);

  // The OK button and a direct accept() both end in OnOK, so neither way gets round its check.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
  // Choosing another index saves nothing, because edits go into mSettings as they happen; it just
  // shows the values of the new index. While OnInitDialog rebuilds the list the signal is ignored.
  connect(mIndex, &QComboBox::currentIndexChanged, this, [this] {
    if (mFilling) return;
    ShowIndex();
    ShowCss();
    UpdateEnabled();
  });
  // One handler serves the four combos; the id read from the object name tells OnCmiChanged which
  // value to take.
  for (QComboBox* combo : {mCpm, mCpSec, mCgms, mAps})
    connect(combo, &QComboBox::currentIndexChanged, this,
            [this, combo] { OnCmiChanged(combo->objectName().toInt()); });
  // Each keystroke goes straight into the settings, so OnOK never reads the edits. The mFilling
  // test keeps text set by the program from being written back.
  connect(mDiscKey, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!mFilling) mSettings.discKey = MString(text.toStdU16String());
  });
  // The key is stored under the index selected at that moment. Without the mFilling test,
  // ShowIndex would write to the settings while it is still loading a new index.
  connect(mTitleKey, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!mFilling) mSettings.titleKeys[size_t(Index())] = MString(text.toStdU16String());
  });
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  connect(clear, &QPushButton::clicked, this, [this] { OnClear(); });
  connect(mShowKeys, &QCheckBox::toggled, this, [this](bool shown) { OnShowKeys(shown); });
}

// Defined here rather than in the header, where CFolderBrowser is just declared: unique_ptr needs
// the complete type to delete it.
CCmiSettingDlg::~CCmiSettingDlg() = default;

// The controls must be filled before exec starts the modal loop.
int CCmiSettingDlg::DoModal() {
  OnInitDialog();
  return exec();
}

// Fills the controls from mSettings. The order counts: the index list must exist before ShowIndex,
// ShowCss and UpdateEnabled, which all ask Index() which entry to use.
void CCmiSettingDlg::OnInitDialog() {
  // Clearing the combo and adding its first item both change the current index, and setting the
  // disc key emits textChanged; the flag keeps these signals away from the handlers.
  mFilling = true;
  mDirectory->setText(Text(mSettings.cssDirectory));
  mIndex->clear();
  // The bound is inclusive, as index 0 comes in addition to the title sets: with titleSets 2 the
  // list gets the three entries 0, 1 and 2.
  for (int32_t index = 0; index <= mSettings.titleSets; ++index)
    mIndex->addItem(Text(CCmiSettings::IndexName(index)));
  mIndex->setCurrentIndex(0);
  mDiscKey->setMaxLength(CCmiSettings::kMaxKeyDigits);
  mTitleKey->setMaxLength(CCmiSettings::kMaxKeyDigits);
  mDiscKey->setText(Text(mSettings.discKey));
  // Reset before ShowIndex, which raises and lowers the flag itself. The flag does not nest, so a
  // ShowIndex call inside a longer filling section would end that section early.
  mFilling = false;
  ShowIndex();
  mCssCgms->clear();
  mCssCgms->addItems(
      {QStringLiteral("permitted"), QStringLiteral("One generation"), QStringLiteral("No copying")});
  // The CSS values are for display; they come from the files and cannot be edited here.
  for (QWidget* css : std::initializer_list<QWidget*>{mCssCgms, mCssDiscKey, mCssTitleKey})
    css->setEnabled(false);
  // A directory kept in the settings has its files read again each time the dialog is filled, so
  // the display follows what is on disk now.
  if (mSettings.cssDirectory.IsEmpty())
    mSettings.ClearCss();
  else
    mSettings.ReadCssFiles();
  ShowCss();
  UpdateEnabled();
}

// An empty combo reports -1, which the clamp turns into 0, so the result can be used as a
// subscript even before the list is filled.
int32_t CCmiSettingDlg::Index() const { return std::clamp(mIndex->currentIndex(), 0, mSettings.titleSets); }

// Loads the values of the selected index into the combos and the title key. Callers follow it with
// UpdateEnabled, since which controls are usable depends on these values.
void CCmiSettingDlg::ShowIndex() {
  const CCmiSettings::SCmi& values = mSettings.cmi[size_t(Index())];
  mFilling = true;
  mCpm->setCurrentIndex(values.cpm);
  mCpSec->setCurrentIndex(values.cpSec);
  mCgms->setCurrentIndex(CgmsEntry(values.cgms));
  mAps->setCurrentIndex(values.aps);
  mTitleKey->setText(Text(mSettings.titleKeys[size_t(Index())]));
  mFilling = false;
}

// Needs no mFilling guard: no handler is connected to the three CSS controls. The disc key is one
// for the whole disc, while CGMS and title key are taken per index.
void CCmiSettingDlg::ShowCss() {
  const size_t index = size_t(Index());
  mCssCgms->setCurrentIndex(CgmsEntry(mSettings.cssCgms[index]));
  mCssDiscKey->setText(Text(mSettings.cssDiscKey));
  mCssTitleKey->setText(Text(mSettings.cssTitleKeys[index]));
}

// CPM stays usable whatever the values are; CCmiSettings decides about the others for the current
// index. Must run after each change of a value or of the index.
void CCmiSettingDlg::UpdateEnabled() {
  const CCmiSettings::SEnabled enabled = mSettings.EnabledStates(Index());
  mCpm->setEnabled(true);
  mCpSec->setEnabled(enabled.cpSec);
  mCgms->setEnabled(enabled.cgms);
  mAps->setEnabled(enabled.aps);
  mTitleKey->setEnabled(enabled.titleKey);
}

// Copies the changed combo into the settings of the current index, then works out again which
// controls are usable.
void CCmiSettingDlg::OnCmiChanged(int32_t id) {
  if (mFilling) return;
  CCmiSettings::SCmi& values = mSettings.cmi[size_t(Index())];
  switch (id) {
    case 2022:
      values.cpm = mCpm->currentIndex();
      break;
    case 2024:
      values.cpSec = mCpSec->currentIndex();
      break;
    case 2026:
      // The combo holds positions, the settings hold CGMS values: entry 1 is stored as 2. The
      // clamp keeps the subscript within the table even if nothing is selected.
      values.cgms = kCgmsValues[std::clamp(mCgms->currentIndex(), 0, 2)];
      break;
    // Reached for APS, the one connected combo without a case of its own.
    default:
      values.aps = mAps->currentIndex();
      break;
  }
  UpdateEnabled();
}

void CCmiSettingDlg::OnShowKeys(bool shown) {
  const QLineEdit::EchoMode mode = shown ? QLineEdit::Normal : QLineEdit::Password;
  for (QLineEdit* edit : std::initializer_list<QLineEdit*>{mDiscKey, mTitleKey, mCssDiscKey, mCssTitleKey})
    edit->setEchoMode(mode);
}

// Picks a folder, checks it and reads its CSS files. The old CSS values are dropped first, so each
// way out calls ShowCss to bring the fields into line with the settings.
void CCmiSettingDlg::OnBrowse() {
  mSettings.ClearCss();
  QString chosen;
  if (!mBrowser || !mBrowser->Browse(this, Text(MString(kBrowseTitle)), chosen)) {
    ShowCss();
    return;
  }
  const MString folder(chosen.toStdU16String());
  // Tested before cssDirectory is touched, so a refusal leaves the former directory in place.
  if (MFileSpecWin::IsFileOnReadOnlyDrive(folder.c_str())) {
    LayoutPageBoxes::Box(kReadOnly);
    ShowCss();
    return;
  }
  // A view into folder, which must stay alive and unchanged while text is used. The empty test
  // below has to come first, as back() on an empty view is undefined.
  const std::u16string_view text = folder.view();
  mSettings.cssDirectory = !text.empty() && (text.back() == u'/' || text.back() == u'\\')
                               ? folder
                               : AddDirectorySeparator(folder.c_str(), false, 1);
  // The check takes no argument and works on the settings, hence cssDirectory is assigned before
  // it. An empty report means that the folder is accepted.
  const MString report = mSettings.CheckCssFolder();
  if (!report.IsEmpty()) {
    // A rejected folder leaves no directory at all, neither the new one nor the former one. The
    // fields are brought up to date before the message appears.
    mSettings.cssDirectory = MString();
    mDirectory->setText(QString());
    ShowCss();
    LayoutPageBoxes::Box(report.c_str());
    return;
  }
  mSettings.ReadCssFiles();
  mDirectory->setText(Text(mSettings.cssDirectory));
  ShowCss();
}

// Forgets the directory and what was read from it; the author's own keys and CMI values stay as
// they are.
void CCmiSettingDlg::OnClear() {
  mSettings.cssDirectory = MString();
  mSettings.ClearCss();
  mDirectory->setText(QString());
  ShowCss();
}

void CCmiSettingDlg::OnOK() {
  // A non-empty text is the reason for refusing: it is shown and the dialog stays open with all
  // entries kept.
  const MString refusal = mSettings.CheckForOK();
  if (!refusal.IsEmpty()) {
    LayoutPageBoxes::Box(refusal.c_str());
    return;
  }
  mSettings.Store(mDocument);
  // The qualified call matters: this class overrides accept() to call OnOK, so a plain accept()
  // would recurse without end.
  QDialog::accept();
}

// The search covers nested children too, so controls inside the group boxes are found.
QWidget* CCmiSettingDlg::Control(int32_t id) const { return findChild<QWidget*>(QString::number(id)); }

// Takes ownership of the browser. With null, OnBrowse behaves as if the choice had been cancelled.
void CCmiSettingDlg::SetFolderBrowser(std::unique_ptr<CFolderBrowser> browser) {
  mBrowser = std::move(browser);
}
