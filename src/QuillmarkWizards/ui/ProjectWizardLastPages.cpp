// The new-project wizard's last pages.
#include "ProjectWizardLastPages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "AskUser.h"
#include "BrowserField.h"
#include "FileSpec.h"
#include "ObjectQt.h"
#include "QuillmarkWizards.h"
#include "WizardWidgets.h"

namespace {

// Left edge of the controls on these pages, to the right of the explanatory text.
constexpr int kFieldLeft = 185;

// The field belongs to the page as its Qt parent; the pages keep plain pointers to it and never
// delete it.
QLineEdit* AddField(QWidget* page, int32_t id, const QRect& place) {
  auto* field = new QLineEdit(page);
  SetWizardControlId(field, id);
  field->setGeometry(place);
  return field;
}

}  // namespace

CProjectWizardStep8::CProjectWizardStep8(QWidget* parent)
    : CProjectWizardPropertyPage(kWizardPageTitleSets, u"Step 9  -  Video Title Sets", parent) {
  AddText(QStringLiteral("How many video title sets the disc starts with; each holds one title."), kTextRect);
  AddText(QStringLiteral("Number of video title sets (1 to 99):"), QRect(kFieldLeft, 60, 330, 18));
  mField = AddField(this, kNumberFieldId, QRect(kFieldLeft, 80, 60, 21));
  AddDefaultButtons();
}

void CProjectWizardStep8::LoadSetting() {
  // Without a setting the field keeps the text it has.
  if (GetSetting()) mField->setText(QString::number(GetSetting()->GetNumberOfVTS()));
}

bool CProjectWizardStep8::StoreSetting() {
  if (!GetSetting()) return true;
  int32_t count = 0;
  // The count reaches the setting only after the text has been accepted, so a refused entry leaves
  // the stored number as it was.
  if (!ParseNumberOfVTS(FromQString(mField->text()), count)) {
    CAskUser::Message(MString(kNumberOfVTSRangeMessage), kAskIconExclamation);
    mField->setFocus();
    // With the whole text selected, the next key typed replaces the refused entry.
    mField->selectAll();
    return false;
  }
  GetSetting()->SetNumberOfVTS(count);
  return true;
}

// The standard folder picker is made at once, and SetFolderBrowser never leaves the pointer null,
// so Browse can use it without a check.
CProjectWizardStep10::CProjectWizardStep10(QWidget* parent)
    : CProjectWizardPropertyPage(kWizardPageDirectories, u"Step 10  -  Directories", parent),
      mBrowser(std::make_unique<CFolderBrowser>()) {
  AddText(QStringLiteral("The folders the build works in. Choosing the target also sets the DVD root and "
                         "multiplexer folders inside it."),
          kTextRect);
  // The labels, kFieldIds, kButtonIds and the array in LoadSetting all follow the order of
  // project_wizard_folder_t, because the loop index is cast to that type. A new folder needs an
  // entry in each of them.
  const char* labels[kWizardFolderCount] = {"Target:", "DVDRoot:", "Multiplexer:", "PC Files:"};
  for (int32_t i = 0; i < kWizardFolderCount; ++i) {
    // Each folder takes 48: for index 2 the label is at 44 + 96 = 140 and its field at 158. The
    // field ends at 185 + 325 = 510 and the button starts at 515.
    const int top = 44 + 48 * i;
    AddText(QString::fromLatin1(labels[i]), QRect(kFieldLeft, top, 325, 18));
    mFields[i] = AddField(this, kFieldIds[i], QRect(kFieldLeft, top + 18, 325, 21));
    mButtons[i] = AddButton(kButtonIds[i], QStringLiteral("..."), QRect(kFieldLeft + 330, top + 18, 30, 21));
    const auto folder = static_cast<project_wizard_folder_t>(i);
    // The folder is captured by value, since the loop variable is gone by the time the button is
    // clicked.
    QObject::connect(mButtons[i], &QPushButton::clicked, this, [this, folder] { Browse(folder); });
  }
  // Qt sends editingFinished when Return is pressed or the field loses focus, not at each key, so
  // the folders are not derived from a half-typed target.
  QObject::connect(mFields[kWizardFolderTarget], &QLineEdit::editingFinished, this,
                   [this] { FillFromTarget(); });
}

void CProjectWizardStep10::FillFromTarget() {
  const QString target = mFields[kWizardFolderTarget]->text().trimmed();
  if (target.isEmpty()) return;
  // Only a blank field is filled in, so a DVD root or multiplexer folder the user typed survives a
  // later change of the target. Browse, in contrast, replaces both.
  if (mFields[kWizardFolderDvdRoot]->text().trimmed().isEmpty())
    mFields[kWizardFolderDvdRoot]->setText(ToQString(GetDvdRootOfTarget(FromQString(target))));
  if (mFields[kWizardFolderMultiplexer]->text().trimmed().isEmpty())
    mFields[kWizardFolderMultiplexer]->setText(ToQString(GetMultiplexerOfTarget(FromQString(target))));
}

// Defined here because the header only declares CFolderBrowser, and unique_ptr needs the complete
// type to delete it.
CProjectWizardStep10::~CProjectWizardStep10() = default;

void CProjectWizardStep10::SetFolderBrowser(std::unique_ptr<CFolderBrowser> browser) {
  mBrowser = browser ? std::move(browser) : std::make_unique<CFolderBrowser>();
}

void CProjectWizardStep10::LoadSetting() {
  CProjectWizardSetting* setting = GetSetting();
  if (!setting) return;
  // The pointers lead to the strings inside the setting, so no setter may run before the loop has
  // finished with them.
  const MString* folders[kWizardFolderCount] = {&setting->GetTargetDir(), &setting->GetDvdRootDir(),
                                                &setting->GetMultiplexerDir(), &setting->GetPCFileDir()};
  for (int32_t i = 0; i < kWizardFolderCount; ++i) {
    mFields[i]->setText(ToQString(*folders[i]));
    const bool offered =
        IsProjectWizardFolderOffered(static_cast<project_wizard_folder_t>(i), setting->GetDiscType());
    // A folder that the kind of disc does not use still shows its path, but can be neither browsed
    // for nor typed in.
    mButtons[i]->setEnabled(offered);
    mFields[i]->setReadOnly(!offered);
  }
}

bool CProjectWizardStep10::OnWizardNext() {
  CProjectWizardSetting* setting = GetSetting();
  if (!setting) return true;
  // This has to come before the checks: a DVD root or multiplexer left blank is derived from the
  // target here and would otherwise be refused as empty.
  FillFromTarget();
  for (int32_t i = 0; i < kWizardFolderCount; ++i) {
    const auto folder = static_cast<project_wizard_folder_t>(i);
    // Folders the disc does not use are not checked, yet StoreSetting still saves their text.
    if (!IsProjectWizardFolderOffered(folder, setting->GetDiscType())) continue;
    QLineEdit* field = mFields[i];
    const QString typed = field->text().trimmed();
    MString refusal;
    // The tests run from the simplest to the most specific and the first that fails gives the
    // message. A path that does not exist passes the file test, so a folder still to be made is
    // accepted unless its drive is read-only.
    if (typed.isEmpty())
      refusal = GetNoFolderMessage(folder);
    else if (QFileInfo(typed).exists() && !QFileInfo(typed).isDir())
      refusal = GetFolderIsFileMessage(folder, FromQString(typed));
    else if (MFileSpecWin::IsFileOnReadOnlyDrive(FromQString(typed).c_str()))
      refusal = GetReadOnlyFolderMessage(FromQString(typed));
    // An empty refusal means the folder was accepted. On a refusal the fields before this one may
    // already have their trimmed text and separator, but nothing has been stored.
    if (!refusal.IsEmpty()) {
      CAskUser::Message(refusal, kAskIconExclamation);
      field->setFocus();
      field->selectAll();
      return false;
    }
    // The field itself is rewritten because StoreSetting reads the fields and not the values
    // checked here.
    field->setText(ToQString(WithTrailingSeparator(FromQString(typed))));
  }
  return StoreSetting();
}

// Saves the four fields exactly as they stand, without checks. That is why going back can keep
// unfinished entries, while OnWizardNext checks before it calls this.
bool CProjectWizardStep10::StoreSetting() {
  CProjectWizardSetting* setting = GetSetting();
  if (!setting) return true;
  setting->SetTargetDir(FromQString(mFields[kWizardFolderTarget]->text()));
  setting->SetDvdRootDir(FromQString(mFields[kWizardFolderDvdRoot]->text()));
  setting->SetMultiplexerDir(FromQString(mFields[kWizardFolderMultiplexer]->text()));
  setting->SetPCFileDir(FromQString(mFields[kWizardFolderPCFiles]->text()));
  return true;
}

void CProjectWizardStep10::Browse(project_wizard_folder_t folder) {
  QLineEdit* field = mFields[folder];
  // The picker writes its choice straight into the field, so the old text must be saved first to
  // be put back after a refusal.
  const QString before = field->text();
  if (!mBrowser->Browse(field, ToQString(GetProjectWizardFolderTitle(folder)))) return;
  const MString chosen = FromQString(field->text());
  if (MFileSpecWin::IsFileOnReadOnlyDrive(chosen.c_str())) {
    CAskUser::Message(GetReadOnlyFolderMessage(chosen));
    field->setText(before);
    return;
  }
  field->setText(ToQString(WithTrailingSeparator(chosen)));
  // The other folders depend on nothing else; only a new target goes on to set the two folders
  // derived from it.
  if (folder != kWizardFolderTarget) return;
  // Both folders are overwritten even when they hold text, since picking a target moves them
  // inside it.
  mFields[kWizardFolderDvdRoot]->setText(ToQString(GetDvdRootOfTarget(chosen)));
  mFields[kWizardFolderMultiplexer]->setText(ToQString(GetMultiplexerOfTarget(chosen)));
}

CProjectWizardStep11::CProjectWizardStep11(QWidget* parent)
    : CProjectWizardPropertyPage(kWizardPageTemplate, u"Step 11  -  Template Wizard", parent) {
  AddText(QStringLiteral("A track template builds the first tracks and their menus: a loop of tracks, or "
                         "tracks that branch from a menu. Choose a pattern and make it with \"Template "
                         "Wizard\"."),
          kTextRect);
  mGroup = new QButtonGroup(this);
  // The ids given here are also the ids in the button group, by which the other methods find the
  // buttons and read the choice.
  AddRadio(kNoneId, QStringLiteral("I don't want to use template wizard."), QRect(kFieldLeft, 60, 330, 22),
           mGroup);
  AddRadio(kLoopId, QStringLiteral("Loop Pattern"), QRect(kFieldLeft, 88, 330, 22), mGroup);
  AddRadio(kBranchId, QStringLiteral("Branch Pattern"), QRect(kFieldLeft, 116, 330, 22), mGroup);
  mRun = AddButton(kRunId, QStringLiteral("Template Wizard"), QRect(kFieldLeft + 20, 152, 130, 25));
  // idClicked is sent for clicks only, not when code checks a button, so LoadSetting has to call
  // EnableRunButton itself.
  QObject::connect(mGroup, &QButtonGroup::idClicked, this, [this](int) { EnableRunButton(); });
  QObject::connect(mRun, &QPushButton::clicked, this, [this] { RunTemplateWizard(); });
}

void CProjectWizardStep11::EnableRunButton() {
  QAbstractButton* none = mGroup->button(kNoneId);
  // The button works only for a real pattern: it is disabled when nothing is checked as well as
  // for the choice of no template.
  mRun->setEnabled(mGroup->checkedButton() != nullptr && mGroup->checkedButton() != none);
}

void CProjectWizardStep11::LoadSetting() {
  if (!GetSetting()) return;
  const wizard_type_t type = GetSetting()->GetTemplateWizard()->GetTracks()->wizardType;
  // A type other than loop or branch is shown as no template.
  CheckOnly(mGroup, mGroup->button(type == kWizardLoop     ? kLoopId
                                   : type == kWizardBranch ? kBranchId
                                                           : kNoneId));
  EnableRunButton();
}

bool CProjectWizardStep11::StoreSetting() {
  if (!GetSetting()) return true;
  const int id = mGroup->checkedId();
  // The group reports -1 when no button is checked; the stored type is then left alone.
  if (id < 0) return true;
  GetSetting()->GetTemplateWizard()->GetTracks()->wizardType = id == kLoopId     ? kWizardLoop
                                                               : id == kBranchId ? kWizardBranch
                                                                                 : kWizardNone;
  return true;
}

void CProjectWizardStep11::RunTemplateWizard() {
  CProjectWizardSetting* setting = GetSetting();
  if (!setting) return;
  CQuillmarkWizards* wizards = setting->GetTemplateWizard();
  const int id = mGroup->checkedId();
  bool made = false;
  // At most one of the two wizards runs, as id has a single value. With neither pattern checked,
  // made stays false and the page falls back to no template.
  if (id == kLoopId) made = wizards->RunLoopWizard(setting->GetResolution(), true);
  if (id == kBranchId) made = wizards->RunBranchWizard(setting->GetResolution(), true);
  if (made) return;
  CheckOnly(mGroup, mGroup->button(kNoneId));
  // Set directly, because checking a button from code sends no idClicked that would update it.
  mRun->setEnabled(false);
}

CProjectWizardFinish::CProjectWizardFinish(QWidget* parent)
    : CProjectWizardPropertyPage(kWizardPageFinish, u"Finished!", parent) {
  AddText(
      QStringLiteral("The new project will be made with these choices. Click Finish to create it, or Back "
                     "to change them."),
      kTextRect);
  mSummaryField = new QPlainTextEdit(this);
  SetWizardControlId(mSummaryField, kSummaryId);
  mSummaryField->setGeometry(kFieldLeft, 44, 363, 236);
  mSummaryField->setReadOnly(true);
  // Without wrapping, each line of the summary stays on one row and long folder paths scroll
  // sideways.
  mSummaryField->setLineWrapMode(QPlainTextEdit::NoWrap);
  mLaunch = new QCheckBox(QStringLiteral("Launch Quillmark"), this);
  SetWizardControlId(mLaunch, kLaunchId);
  mLaunch->setGeometry(kFieldLeft, 292, 200, 22);
  // The box stays out of sight but still carries the launch choice: LoadSetting checks it from the
  // setting and StoreSetting writes it back.
  mLaunch->hide();
}

void CProjectWizardFinish::LoadSetting() {
  if (!GetSetting()) return;
  // The summary is built anew on each load, so it follows choices changed after going back.
  mSummary = BuildProjectWizardSummary(*GetSetting());
  // Only the displayed copy gets plain LF line ends; mSummary keeps CR LF for GetSummary.
  mSummaryField->setPlainText(ToQString(mSummary).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  mLaunch->setChecked(GetSetting()->GetLaunchQuillmark());
}

bool CProjectWizardFinish::StoreSetting() {
  if (GetSetting()) GetSetting()->SetLaunchQuillmark(mLaunch->isChecked());
  return true;
}
