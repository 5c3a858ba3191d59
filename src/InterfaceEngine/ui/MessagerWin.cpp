// Messagers, prompters and selectors shown as modal Qt dialogs.
#include "MessagerWin.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "ViewUtils.h"

namespace {

QString MessageText(const MString& text) { return QString::fromUtf16(text.c_str()); }
MString ToMString(const QString& text) {
  return MString(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}

// The interface font, or the application's before the kit starts.
void UseInterfaceFont(QWidget* widget) {
  if (const QFont* font = UViewUtils::GetFont(false)) widget->setFont(*font);
}

}  // namespace

void CMessagerWin::Execute() {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quillmark"), MessageText(mMessage), QMessageBox::Ok);
  box.exec();
}

void CMessagerWin::Message(const MString& text) {
  CMessagerWin messager;
  messager.SetMessage(text);
  messager.Execute();
}

void CMessagerWin::Message(const char16_t* text) { Message(MString(text ? text : u"")); }

bool AskColor(QWidget* owner, QColor& color, const ColorChooser& chooser) {
  if (chooser) return chooser(owner, color);
  const QColor answer = QColorDialog::getColor(color, owner);
  if (!answer.isValid()) return false;
  color = answer;
  return true;
}

bool CPrompterWin::Execute() {
  CPrompterDialog dialog(mParent, MessageText(mTitle), MessageText(mPrompt), MessageText(mRespond));
  if (dialog.exec() != QDialog::Accepted) return false;
  mRespond = ToMString(dialog.GetAnswer());
  return true;
}

bool CSelectorWin::Execute() {
  if (IfApplyToAll()) return true;
  CSelectorDialog dialog(mParent, this);
  if (dialog.exec() != QDialog::Accepted) return false;
  mRespond = dialog.GetChosen();
  mApplyToAll = dialog.GetApplyToAllAnswer();
  return true;
}

// The dialog's controls in pixels (dialog units of the interface font:
// 1.5 pixels across, 1.625 down): 360 x 146.
CPrompterDialog::CPrompterDialog(QWidget* parent, const QString& title, const QString& prompt,
                                 const QString& answer)
    : QDialog(parent) {
  setWindowTitle(title.isEmpty() ? QStringLiteral("Prompt") : title);
  setFixedSize(360, 146);
  UseInterfaceFont(this);
  mOk = new QPushButton(QStringLiteral("OK"), this);
  mOk->setGeometry(270, 11, 75, 23);
  mOk->setDefault(true);
  mCancel = new QPushButton(QStringLiteral("Cancel"), this);
  mCancel->setGeometry(270, 39, 75, 23);
  mPromptText = new QLabel(prompt, this);
  mPromptText->setGeometry(15, 16, 240, 65);
  mPromptText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  mPromptText->setWordWrap(true);
  mEdit = new QLineEdit(answer, this);
  mEdit->setGeometry(15, 104, 240, 24);
  QObject::connect(mOk, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(mCancel, &QPushButton::clicked, this, &QDialog::reject);
  mEdit->setFocus();
  mAnswer = answer;
}

void CPrompterDialog::done(int result) {
  if (result == QDialog::Accepted) mAnswer = mEdit->text();
  QDialog::done(result);
}

CSelectorDialog::CSelectorDialog(QWidget* parent, CSelector* selector)
    : CPrompterDialog(parent, QStringLiteral("Prompt"), MessageText(selector->GetPrompt()), QString()),
      mSelector(selector) {
  mEdit->hide();
  mList = new QListWidget(this);
  mList->setGeometry(QRect(QPoint(16, 48), QPoint(249, 149)));
  mList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  UseInterfaceFont(mList);
  for (const auto& item : selector->GetItemList()) mList->addItem(MessageText(*item));
  // Preselection: the first item beginning with the answer (case-blind),
  // or the first item when the answer is empty.
  const QString answer = MessageText(selector->GetRespond());
  for (int i = 0; i < mList->count(); ++i)
    if (answer.isEmpty() || mList->item(i)->text().startsWith(answer, Qt::CaseInsensitive)) {
      mList->setCurrentRow(i);
      break;
    }
  mList->show();
  mList->setFocus();
  QObject::connect(mList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  if (selector->IfAskApplyToAll()) {
    mApplyToAllBox = new QCheckBox(QStringLiteral("Apply to All"), this);
    mApplyToAllBox->setGeometry(QRect(QPoint(16, 150), QPoint(165, 169)));
    UseInterfaceFont(mApplyToAllBox);
    mApplyToAllBox->show();
  }
  setFixedSize(width(), 196);
  UViewUtils::CenterWindow(this);
}

void CSelectorDialog::done(int result) {
  // The choice is read as the dialog closes: nothing without a selection.
  const QList<QListWidgetItem*> selected = mList->selectedItems();
  if (!selected.isEmpty()) {
    mChosen = ToMString(selected.first()->text());
    if (mSelector->IfAskApplyToAll() && mApplyToAllBox) mApplyToAll = mApplyToAllBox->isChecked();
  }
  CPrompterDialog::done(result);
}
