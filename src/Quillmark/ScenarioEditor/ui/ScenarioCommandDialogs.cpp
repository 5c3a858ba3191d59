// The language list and the program-chain selector.
#include "ScenarioCommandDialogs.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "DvdTables.h"
#include "OPGCAbstract.h"
#include "ObjectQt.h"

// Builds and runs the modal pickers for a language and for a program chain. Both get their list
// and buttons from one builder, whose connections lead a button or a double click to accept or
// reject and so to the dialog's done(). There the choice is read from the list before the base
// class ends the dialog, and the caller fetches it once exec() returns Accepted. The language
// picker refills its list whenever it is shown; the chain picker fills its list once, in its
// constructor.
QListWidget* BuildScenarioListDialog(QDialog* dialog) {
  auto* layout = new QVBoxLayout(dialog);
  auto* list = new QListWidget(dialog);
  list->setObjectName(QString::number(kScenarioDialogListId));
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, dialog, &QDialog::accept);
  dialog->resize(260, 300);
  return list;
}

// -- CTableListDialog -----------------------------------------------------------

CTableListDialog::CTableListDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Select Language"));
  mList = BuildScenarioListDialog(this);
}

void CTableListDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  mList->clear();
  const std::vector<MString> names = GetTableNames();
  for (const MString& name : names) mList->addItem(ToQString(name));
  const int count = int(names.size());
  // With 5 names, a stored index of 3 selects row 3, while -1 or 7 selects row 0. An empty table
  // selects nothing.
  if (count > 0) mList->setCurrentRow(mIndex >= 0 && mIndex < count ? int(mIndex) : 0);
  mList->setFocus();
}

void CTableListDialog::done(int result) {
  // Accepting with no current row also gives -1, so GetIndex then reads the same as after Cancel.
  mIndex = result == QDialog::Accepted ? int32_t(mList->currentRow()) : -1;
  QDialog::done(result);
}

// -- CLanguageList ------------------------------------------------------------

MString CLanguageList::GetLanguageName() const {
  const int32_t index = GetIndex();
  if (index < 0 || index >= UDvdLanguage::GetLanguageCount()) return MString();
  return MString(UDvdLanguage::GetLanguageName(int(index)));
}

std::vector<MString> CLanguageList::GetTableNames() const {
  std::vector<MString> names;
  for (int i = 0, count = UDvdLanguage::GetLanguageCount(); i < count; ++i)
    names.emplace_back(UDvdLanguage::GetLanguageName(i));
  return names;
}

// -- CPGCSelector -------------------------------------------------------------

CPGCSelector::CPGCSelector(OPGCAbstract* chain, int32_t mode, QWidget* parent)
    : QDialog(parent), mChain(chain) {
  setWindowTitle(ToQString(PGCSelectorCaption(mode)));
  mList = BuildScenarioListDialog(this);
  const QString current = ToQString(PGCSelectorCurrent(chain, mode));
  for (const MString& entry : PGCSelectorEntries(chain, mode)) mList->addItem(ToQString(entry));
  const QList<QListWidgetItem*> found = mList->findItems(current, Qt::MatchExactly);
  // The present link is found by its exact text. Without a match the first row is taken; for an
  // empty list item(0) is null and no row becomes current.
  mList->setCurrentItem(found.isEmpty() ? mList->item(0) : found.front());
  mList->setFocus();
}

void CPGCSelector::done(int result) {
  if (result == QDialog::Accepted) {
    QListWidgetItem* item = mList->currentItem();
    const MString text = item ? FromQString(item->text()) : MString();
    // The rows carry only text, so the chosen entry is turned back into a chain through the
    // database of the chain being edited. After Cancel this is skipped and mChosen stays as
    // constructed.
    mChosen = PGCSelectorChoice(mChain ? mChain->GetDatabase() : nullptr, text);
  }
  QDialog::done(result);
}

// -- CScenarioCommandDialogs --------------------------------------------------

bool CScenarioCommandDialogs::ChooseLanguage(MString& name) {
  CLanguageList dialog(mParent);
  if (dialog.exec() != QDialog::Accepted) return false;
  name = dialog.GetLanguageName();
  // An accepted dialog without a valid language counts as no choice, though name has been
  // overwritten by then.
  return !name.IsEmpty();
}

bool CScenarioCommandDialogs::ChoosePGC(OPGCAbstract* chain, int32_t mode, OPGCAbstract*& chosen) {
  CPGCSelector dialog(chain, mode, mParent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Written only on acceptance; Cancel leaves the caller's pointer as it was.
  chosen = dialog.GetChosen();
  return true;
}
