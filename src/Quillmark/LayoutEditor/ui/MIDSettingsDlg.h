// CMIDSettingsDlg: the small modal dialog "MID Format Settings" with the
// descriptive texts of a MID premaster: authoring date (today as
// "%Y/%m/%d" on the program's clock), author name, customer name and
// disc number. The caller may overwrite the four texts before DoModal
// and reads them afterwards; only OK reads the edits back.
//
// Threads: the user-interface thread.
#pragma once

#include <QDialog>

#include <cstdint>

#include "MString.h"

class QLineEdit;

class CMIDSettingsDlg : public QDialog {
 public:
  explicit CMIDSettingsDlg(QWidget* parent = nullptr);

  // Fills the edits and runs the dialog: QDialog::Accepted for OK.
  int DoModal();
  void OnInitDialog();
  void OnOK();
  void OnCancel() { QDialog::reject(); }
  void accept() override { OnOK(); }
  void reject() override { OnCancel(); }

  // An edit by its id (1063, 1064, 1152, 1158, 1159).
  QLineEdit* Edit(int32_t id) const;

  MString authoringDate;
  MString authorName;
  MString customerName;
  MString discNumber;

 private:
  QLineEdit* mDate = nullptr;
  QLineEdit* mAuthor = nullptr;
  QLineEdit* mCustomer = nullptr;
  QLineEdit* mDiscNumber = nullptr;
};
