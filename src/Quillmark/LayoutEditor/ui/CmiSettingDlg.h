// CCmiSettingDlg: the modal dialog "CMI Setting" over a project: the disc
// key, and for the video manager and each title set its title key and its
// copy-management values (CPM, CP_SEC, CGMS, APS); the CSS Files
// Directory with the values read from its CSS files beside them ("From
// CSS"). OK refuses settings that disagree with the CSS files and
// otherwise stores everything and commits once; Cancel changes nothing.
// The rules and the files are CCmiSettings' (LayoutEditor).
//
// The key edits and the CSS key fields are masked; "Show" shows them in
// clear while it is checked.
//
// Threads: the user-interface thread.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

#include "CmiSettings.h"

class CDecEdit;
class CFolderBrowser;
class CZuzDatabaseBase;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CCmiSettingDlg : public QDialog {
 public:
  CCmiSettingDlg(CZuzDatabaseBase* document, QWidget* parent = nullptr);
  ~CCmiSettingDlg() override;

  // Fills the controls and runs the dialog: QDialog::Accepted after OK.
  int DoModal();
  void OnInitDialog();
  void OnOK();
  void OnCancel() { QDialog::reject(); }
  void accept() override { OnOK(); }
  void reject() override { OnCancel(); }

  void OnBrowse();
  void OnClear();

  // A control by its id (2015 ... 2043, 1 and 2), or null.
  QWidget* Control(int32_t id) const;
  QCheckBox* ShowKeys() const { return mShowKeys; }
  const CCmiSettings& Settings() const { return mSettings; }
  // The folder picker of "Browse..." (a test scripts it).
  void SetFolderBrowser(std::unique_ptr<CFolderBrowser> browser);

 private:
  int32_t Index() const;
  void ShowIndex();
  void ShowCss();
  void UpdateEnabled();
  void OnCmiChanged(int32_t id);
  void OnShowKeys(bool shown);

  CZuzDatabaseBase* mDocument;
  CCmiSettings mSettings;
  std::unique_ptr<CFolderBrowser> mBrowser;
  bool mFilling = false;
  QComboBox* mIndex = nullptr;
  CDecEdit* mDiscKey = nullptr;
  QComboBox* mCpm = nullptr;
  QComboBox* mCpSec = nullptr;
  QComboBox* mCgms = nullptr;
  QComboBox* mAps = nullptr;
  CDecEdit* mTitleKey = nullptr;
  QLineEdit* mDirectory = nullptr;
  QLineEdit* mCssDiscKey = nullptr;
  QComboBox* mCssCgms = nullptr;
  QLineEdit* mCssTitleKey = nullptr;
  QCheckBox* mShowKeys = nullptr;
};
