// CChangePathDialog: the modal "Change Data Assets Path" dialog of the
// command "Replace Data File Path": the folder to replace, the folder that
// replaces it, and whether all data of the project or only the selected
// data is treated. A folder typed into either field is normalised (a
// separator at its end) and shown so; OK is enabled once both are given.
#pragma once

#include <QDialog>

#include <cstdint>

#include "Broadcaster.h"
#include "MString.h"
#include "ReplaceDataFilePath.h"

class CDirBrowserField;
class CEntryField;
class QPushButton;
class QRadioButton;

class CChangePathDialog : public QDialog, public CChangePathDialogFace, public LListener {
 public:
  static constexpr int32_t kOriginalFieldId = 2309;
  static constexpr int32_t kNewFieldId = 2310;
  static constexpr int32_t kAllDataId = 2318;
  static constexpr int32_t kSelectedDataId = 2319;

  explicit CChangePathDialog(QWidget* parent = nullptr);

  void SetOriginalPath(const MString& path) override { mOriginalPath = path; }
  MString GetOriginalPath() const override { return mOriginalPath; }
  MString GetNewPath() const override { return mNewPath; }
  void SetSelectionAllowed(bool allowed) override { mSelectionAllowed = allowed; }
  bool GetApplyToAll() const override { return mApplyToAll; }
  bool DoModal() override { return exec() == QDialog::Accepted; }

  CEntryField* GetOriginalField() const { return mOriginalField; }
  CDirBrowserField* GetNewField() const { return mNewField; }
  QRadioButton* GetAllDataButton() const { return mAllData; }
  QRadioButton* GetSelectedDataButton() const { return mSelectedData; }
  QPushButton* GetOkButton() const { return mOk; }

  // 12040 from either field: its text normalised becomes its path and is
  // shown again; OK is enabled exactly when both paths are given.
  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  // The controls as the dialog opens: "Selected Data Only" only when
  // allowed, "All Data" checked, OK disabled, both paths shown.
  void showEvent(QShowEvent* event) override;

 private:
  MString mOriginalPath;
  MString mNewPath;
  bool mSelectionAllowed = false;
  bool mApplyToAll = true;
  CEntryField* mOriginalField = nullptr;
  CDirBrowserField* mNewField = nullptr;
  QRadioButton* mAllData = nullptr;
  QRadioButton* mSelectedData = nullptr;
  QPushButton* mOk = nullptr;
};

// Installs the dialog as the maker of the replacement's dialog and the
// document's "Replace Data File Path" action.
void InstallChangePathDialog();
