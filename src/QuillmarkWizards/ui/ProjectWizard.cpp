// The new-project wizard's sheet and the base of its pages.
#include "ProjectWizard.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

#include "ProjectWizardColorPages.h"
#include "ProjectWizardLastPages.h"
#include "ProjectWizardPages.h"
#include "ViewUtils.h"
#include "WizardWidgets.h"

namespace {

// Runs the wizard's sheet and the behaviour its pages share, all around one settings record. The
// sheet creates the record, gives each page a plain pointer to it and registers the page under its
// own id. Whenever the current page changes, the sheet takes over its caption and activates it;
// the page then loads the record and tells the sheet which buttons to enable. "Next" and "Finish"
// reach a page through validatePage and "Back" through cleanupPage, while nextId picks the path
// from the disc type in the record.
constexpr char16_t kPageCaption[] = u"Quillmark Project Wizard";

}  // namespace

CProjectWizardPropertyPage::CProjectWizardPropertyPage(project_wizard_page_t id, const char16_t* title,
                                                       QWidget* parent)
    : QWizardPage(parent), mPageId(id) {
  setWindowTitle(QString::fromUtf16(kPageCaption));
  setFixedSize(kPageWidth, kPageHeight);
  UseWizardFont(this);
  mTitle = new QLabel(QString::fromUtf16(title), this);
  mTitle->setGeometry(kTitleRect);
  QFont bold = font();
  bold.setBold(true);
  mTitle->setFont(bold);
}

// Null while the page is in no wizard, or in one of another class, so callers must check.
CProjectWizard* CProjectWizardPropertyPage::GetSheet() const {
  return dynamic_cast<CProjectWizard*>(wizard());
}

QWidget* CProjectWizardPropertyPage::GetControl(int32_t id) const {
  return findChild<QWidget*>(WizardControlName(id));
}

void CProjectWizardPropertyPage::SaveAsDefault() {
  // The store comes first and can refuse: a rejected value stops the defaults from being written.
  // Without a record nothing happens.
  if (mSetting && StoreSetting()) WriteProjectWizardPageDefaults(*mSetting, mPageId);
}

void CProjectWizardPropertyPage::ResetDefaults() {
  if (!mSetting) return;
  ResetProjectWizardPageDefaults(*mSetting, mPageId);
  // The controls must show the reset record before the save, because SaveAsDefault stores the
  // controls back into it; in the other order the old values would overwrite the reset ones.
  LoadSetting();
  SaveAsDefault();
}

void CProjectWizardPropertyPage::OnSetActive() {
  LoadSetting();
  if (CProjectWizard* sheet = GetSheet()) sheet->SetWizardButtons(GetProjectWizardButtons(mPageId));
}

int CProjectWizardPropertyPage::nextId() const {
  // A page without a record is routed as if the disc were DVD-Video.
  return GetProjectWizardNextPage(mPageId, mSetting ? mSetting->GetDiscType() : kDiscDvdVideo);
}

// A negative next id is Qt's mark for the last page, so the same hook serves "Finish" there and
// "Next" elsewhere. Returning false keeps the wizard on the page.
bool CProjectWizardPropertyPage::validatePage() { return nextId() < 0 ? OnWizardFinish() : OnWizardNext(); }

// Replaces Qt's own version, which would put registered fields back to their initial values.
void CProjectWizardPropertyPage::cleanupPage() { OnWizardBack(); }

QLabel* CProjectWizardPropertyPage::AddText(const QString& text, const QRect& place) {
  auto* label = new QLabel(text, this);
  label->setGeometry(place);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QRadioButton* CProjectWizardPropertyPage::AddRadio(int32_t id, const QString& text, const QRect& place,
                                                   QButtonGroup* group) {
  auto* radio = new QRadioButton(text, this);
  SetWizardControlId(radio, id);
  radio->setGeometry(place);
  // The control id doubles as the group id, so the group's checkedId gives the control id
  // directly.
  if (group) group->addButton(radio, id);
  return radio;
}

QPushButton* CProjectWizardPropertyPage::AddButton(int32_t id, const QString& text, const QRect& place) {
  auto* button = new QPushButton(text, this);
  SetWizardControlId(button, id);
  button->setGeometry(place);
  // Push buttons in a dialog are auto-default in Qt; turning that off keeps Enter from pressing
  // one of these in place of the wizard's own button.
  button->setAutoDefault(false);
  return button;
}

void CProjectWizardPropertyPage::AddDefaultButtons() {
  QPushButton* save = AddButton(kSaveAsDefaultId, QStringLiteral("Save as Default"), kSaveAsDefaultRect);
  QPushButton* reset = AddButton(kResetId, QStringLiteral("Reset"), kResetRect);
  QObject::connect(save, &QPushButton::clicked, this, [this] { SaveAsDefault(); });
  QObject::connect(reset, &QPushButton::clicked, this, [this] { ResetDefaults(); });
}

void CProjectWizardPropertyPage::CheckOnly(QButtonGroup* group, QAbstractButton* button) {
  // An exclusive group does not let its checked button be unchecked directly, so the rule is
  // lifted during the loop. A null button matches none and leaves the whole group clear.
  group->setExclusive(false);
  for (QAbstractButton* each : group->buttons()) each->setChecked(each == button);
  group->setExclusive(true);
}

CProjectWizard::CProjectWizard(QWidget* parent)
    : QWizard(parent), mSetting(std::make_unique<CProjectWizardSetting>()) {
  setWindowTitle(QStringLiteral("Wizard"));
  setWizardStyle(QWizard::ClassicStyle);
  UseWizardFont(this);
  // In the sheet's order.
  const std::vector<CProjectWizardPropertyPage*> pages = {
      new CProjectWizardIntro, new CProjectWizardStep0, new CProjectWizardStep1,  new CProjectWizardStep2,
      new CProjectWizardStep3, new CProjectWizardStep5, new CProjectWizardStep4,  new CProjectWizardStep6,
      new CProjectWizardStep7, new CProjectWizardStep8, new CProjectWizardStep10, new CProjectWizardStep11,
      new CProjectWizardFinish};
  // The list order does not set the path: pages are found by id and each page's nextId names its
  // successor.
  for (CProjectWizardPropertyPage* page : pages) {
    page->SetSetting(mSetting.get());
    setPage(page->GetPageId(), page);
  }
  setStartId(kWizardPageIntro);
  // The first page is activated through this signal too, when the wizard starts.
  QObject::connect(this, &QWizard::currentIdChanged, this, [this](int id) { OnPageActivated(id); });
}

CProjectWizard::~CProjectWizard() {
  // The pages go before the record they point to, and no page becomes
  // active while they go.
  QObject::disconnect(this, &QWizard::currentIdChanged, this, nullptr);
  for (int id : pageIds()) {
    QWizardPage* page = this->page(id);
    // removePage takes the page out of the wizard without deleting it, hence the delete below. The
    // loop runs over a copied id list, so removing pages does not disturb it.
    removePage(id);
    delete page;
  }
}

// Null when no page has that id.
CProjectWizardPropertyPage* CProjectWizard::GetWizardPage(int32_t id) const {
  return dynamic_cast<CProjectWizardPropertyPage*>(page(id));
}

void CProjectWizard::SetWizardButtons(uint32_t buttons) {
  button(QWizard::BackButton)->setEnabled((buttons & kWizardButtonBack) != 0);
  button(QWizard::NextButton)->setEnabled((buttons & kWizardButtonNext) != 0);
  button(QWizard::FinishButton)->setEnabled((buttons & kWizardButtonFinish) != 0);
}

int CProjectWizard::DoModal() { return exec() == QDialog::Accepted ? kFinishResult : kCancelResult; }

void CProjectWizard::OnPageActivated(int id) {
  CProjectWizardPropertyPage* page = GetWizardPage(id);
  if (!page) return;
  // The sheet's title bar shows the page's caption.
  setWindowTitle(page->windowTitle());
  page->OnSetActive();
}
