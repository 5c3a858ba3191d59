// The wizard dialog and its runner.
#include "QuillmarkWizardDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "GuidewellModule.h"
#include "ViewUtils.h"
#include "WizardPageView.h"

// Runs one wizard page in a modal dialog over a record that the caller owns. The runner builds the
// dialog on the stack, hands it the record and calls DoModal, which lays everything out before the
// event loop starts. The record has to be set before that, because its wizard type picks the
// title, the icon and the page. Closing deletes the page view, while the record outlives the
// dialog.
CQuillmarkWizardDialogRunner& WizardDialogRunner() {
  static CQuillmarkWizardDialogRunner runner;
  return runner;
}

CQuillmarkWizardDialog::CQuillmarkWizardDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Wizard Interface"));
  mOk = new QPushButton(QStringLiteral("OK"), this);
  mOk->setDefault(true);
  mCancel = new QPushButton(QStringLiteral("Cancel"), this);
  mStatic = new QLabel(this);
  mStatic->setProperty("controlId", kStaticId);
  mStatic->setGeometry(0, 0, 0, 0);
  QObject::connect(mOk, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(mCancel, &QPushButton::clicked, this, &QDialog::reject);
}

CQuillmarkWizardDialog::~CQuillmarkWizardDialog() = default;

CWizardPageView* CQuillmarkWizardDialog::CreatePageView(wizard_type_t type) {
  // At most one page view exists at a time, so a pointer fetched earlier from GetPageView is dead
  // after this call.
  delete mPageView;
  mPageView = new CWizardPageView(type, this);
  mPageView->Create(QRect(0, 0, 320, 240), this);
  return mPageView;
}

bool CQuillmarkWizardDialog::OnInitDialog() {
  setFixedSize(kWidth, kHeight);
  UViewUtils::CenterWindow(this);
  // Without a record the type is kWizardNone: the general title stays and the page view comes up
  // without a page.
  const wizard_type_t type = mTracks ? mTracks->wizardType : kWizardNone;
  if (type == kWizardLoop || type == kWizardBranch) {
    const bool loop = type == kWizardLoop;
    setWindowTitle(loop ? QStringLiteral("Loop Wizard") : QStringLiteral("Branch Wizard"));
    setWindowIcon(GetGuidewellIcon(loop ? kLoopIcon : kBranchIcon));
  }
  mOk->setGeometry(kOkLeft, kButtonTop, kButtonWidth, kButtonHeight);
  mCancel->setGeometry(kCancelLeft, kButtonTop, kButtonWidth, kButtonHeight);
  CreatePageView(type);
  if (const QFont* font = UViewUtils::GetFont()) mPageView->setFont(*font);
  mPageView->SetWizardTracks(mTracks);
  // Replaces the 320 x 240 starting place given by CreatePageView; the page inside is refitted by
  // the same call.
  mPageView->Create(QRect(kPageLeft, kPageTop, kPageWidth, kPageHeight), this);
  mPageView->show();
  return true;
}

int CQuillmarkWizardDialog::DoModal() {
  OnInitDialog();
  return exec();
}

void CQuillmarkWizardDialog::done(int result) {
  QDialog::done(result);
  delete mPageView;
  mPageView = nullptr;
}

bool CQuillmarkWizardDialogRunner::RunWizardDialog(SWizardTracks& tracks) {
  // A plain QCoreApplication fails this cast too, since widgets need a QApplication.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  CQuillmarkWizardDialog dialog(QApplication::activeWindow());
  dialog.SetWizardTracks(&tracks);
  return dialog.DoModal() == QDialog::Accepted;
}
