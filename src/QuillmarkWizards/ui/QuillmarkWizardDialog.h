// CQuillmarkWizardDialog: "Wizard Interface", the fixed-size modal dialog
// in which the loop and branch wizards run over the caller's record: the
// page view with the wizard's page, and the plain OK and Cancel buttons.
// CQuillmarkWizardDialogRunner runs it for CQuillmarkWizards (the program
// fills the wizards' wizardDialog service with WizardDialogRunner()).
#pragma once

#include <QDialog>

#include <cstdint>

#include "QuillmarkWizards.h"

class CWizardPageView;
class QLabel;
class QPushButton;

class CQuillmarkWizardDialog : public QDialog {
 public:
  // The dialog's size and the places of its buttons and page view.
  static constexpr int32_t kWidth = 740, kHeight = 510;
  static constexpr int32_t kButtonWidth = 72, kButtonHeight = 25, kButtonTop = 448;
  static constexpr int32_t kOkLeft = 624, kCancelLeft = 520;
  static constexpr int32_t kPageLeft = 4, kPageTop = 4, kPageWidth = 726, kPageHeight = 433;
  // The static text's control id.
  static constexpr int32_t kStaticId = 1010;
  // The window icons of the two wizards.
  static constexpr uint32_t kLoopIcon = 1530, kBranchIcon = 1529;

  explicit CQuillmarkWizardDialog(QWidget* parent = nullptr);
  ~CQuillmarkWizardDialog() override;

  // The record the wizard edits (not owned); set before the dialog starts.
  void SetWizardTracks(SWizardTracks* tracks) { mTracks = tracks; }
  SWizardTracks* GetWizardTracks() const { return mTracks; }
  // A page view of the type as a child of the dialog, 320 x 240 to begin
  // with.
  CWizardPageView* CreatePageView(wizard_type_t type);
  CWizardPageView* GetPageView() const { return mPageView; }
  QPushButton* GetOkButton() const { return mOk; }
  QPushButton* GetCancelButton() const { return mCancel; }
  QLabel* GetStatic() const { return mStatic; }

  // Sets the dialog up for the record's wizard: size, place, title and
  // icons, buttons, and the page view with the record.
  bool OnInitDialog();
  // Sets the dialog up and runs it modally: Accepted after OK.
  int DoModal();

  // Closing deletes the page view (the tracks stay in the record).
  void done(int result) override;

 private:
  SWizardTracks* mTracks = nullptr;
  CWizardPageView* mPageView = nullptr;
  QPushButton* mOk = nullptr;
  QPushButton* mCancel = nullptr;
  QLabel* mStatic = nullptr;
};

// Runs the dialog over the application's active window; false without an
// application.
class CQuillmarkWizardDialogRunner : public CWizardDialogRunner {
 public:
  bool RunWizardDialog(SWizardTracks& tracks) override;
};

// The process's runner.
CQuillmarkWizardDialogRunner& WizardDialogRunner();
