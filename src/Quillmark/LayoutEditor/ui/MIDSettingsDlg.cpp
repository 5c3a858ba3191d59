// The MID settings dialog.
#include "MIDSettingsDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "LayoutEditPage.h"

namespace {

// Two overloads, one for each direction; the type of the argument chooses between them.
QString MidText(const MString& text) { return QString::fromUtf16(text.c_str(), text.GetLength()); }
MString MidText(const QString& text) { return MString(text.toStdU16String()); }

}  // namespace

// Sets defaults for the four texts and builds the form. The edits stay empty until OnInitDialog,
// which is what lets a caller replace the defaults after construction.
CMIDSettingsDlg::CMIDSettingsDlg(QWidget* parent)
    : QDialog(parent),
      authoringDate(CLayoutEditPage::TodayAsMidDate()),
      authorName(u"Unknown"),
      customerName(u"Unknown"),
      discNumber(u"1") {
  setWindowTitle(QStringLiteral("MID Format Settings"));
  auto* form = new QFormLayout;
  // Adds one labelled row; the id becomes the object name by which Edit finds it.
  const auto add = [&](int32_t id, const char* label) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    form->addRow(QString::fromLatin1(label), edit);
    return edit;
  };
  mDate = add(1063, "Authoring Date:");
  mAuthor = add(1064, "Author Name:");
  mCustomer = add(1152, "Customer Name:");
  add(1158, "Disc Name:");
  mDiscNumber = add(1159, "Disc Number:");
  // Digits alone can be typed: "12" is taken, the letter in "12a" is refused. The star also admits
  // an empty field.
  mDiscNumber->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

// The texts are copied into the edits at this point, so changes a caller makes to them later do
// not show.
int CMIDSettingsDlg::DoModal() {
  OnInitDialog();
  return exec();
}

// The counterpart of OnOK: a text added to one has to be added to the other.
void CMIDSettingsDlg::OnInitDialog() {
  mDate->setText(MidText(authoringDate));
  mAuthor->setText(MidText(authorName));
  mCustomer->setText(MidText(customerName));
  mDiscNumber->setText(MidText(discNumber));
}

// The four members change here and nowhere else in the dialog, so after a cancel they still hold
// the caller's values.
void CMIDSettingsDlg::OnOK() {
  authoringDate = MidText(mDate->text());
  authorName = MidText(mAuthor->text());
  customerName = MidText(mCustomer->text());
  discNumber = MidText(mDiscNumber->text());
  // Calls the base class by name, because accept() is overridden to call OnOK and would recurse.
  QDialog::accept();
}

// The search is by type as well as by name, so the button ids 1 and 2 give null.
QLineEdit* CMIDSettingsDlg::Edit(int32_t id) const { return findChild<QLineEdit*>(QString::number(id)); }
