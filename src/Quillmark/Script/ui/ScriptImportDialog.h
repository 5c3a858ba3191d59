// CScriptImportDialog: the modal "Create New Scenario from Script" dialog.
// The user chooses where the script comes from (a script file, an archive
// file with its media, or a tape drive), the restore folder the archive
// is restored into, whether the archive was written by the older
// workstation, the tape's block size and the new project's file. OK
// checks the choices in order and keeps the dialog open at the first that
// fails. ImportScript runs the dialog and imports into a new project on
// OK; InstallScriptImport makes it the project import hook ("Import..."
// and the project manager's "New from Script...").
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

#include "MString.h"
#include "QuillmarkScriptAccess.h"

class CDirBrowserField;
class CFileBrowserField;
class CQuillmarkDBApp;
class CScriptDeviceList;
class QCheckBox;
class QComboBox;
class QRadioButton;

class CScriptImportDialog : public QDialog, public CQuillmarkScriptAccess {
 public:
  static constexpr int32_t kDefaultBlockSizeIndex = 5;

  // The device list is the task's (not owned; null for none).
  explicit CScriptImportDialog(CScriptDeviceList* deviceList, QWidget* parent = nullptr);
  ~CScriptImportDialog() override;

  // Runs the dialog; true on OK.
  virtual bool DoModal();

  // After OK: 0 script, 1 archive, 2 tape; the tape drive's index (0xFFFF
  // unless tape); the script or archive file; the restore folder; the
  // older workstation's archive; the block size; the new project's file.
  int32_t GetMode() const { return mMode; }
  uint16_t GetTapeDrive() const { return mTapeDrive; }
  const MString& GetScriptPath() const { return mScriptPath; }
  const MString& GetRestoreFolder() const { return mRestoreFolder; }
  bool IsFromOlderWorkstation() const { return mFromOlder; }
  int32_t GetBlockSize() const { return mBlockSize; }
  const MString& GetProjectPath() const { return mProjectPath; }

  QRadioButton* GetScriptButton() const { return mScript; }
  QRadioButton* GetArchiveButton() const { return mArchive; }
  QRadioButton* GetTapeButton() const { return mTape; }
  CFileBrowserField* GetScriptField() const { return mScriptField; }
  QComboBox* GetTapeDriveBox() const { return mTapeDrives; }
  CDirBrowserField* GetRestoreField() const { return mRestoreField; }
  QCheckBox* GetOlderBox() const { return mOlder; }
  CFileBrowserField* GetProjectField() const { return mProjectField; }
  QComboBox* GetBlockSizeBox() const { return mBlockSizes; }

  void accept() override;

 private:
  void ApplyChoice();
  // The checks of OK in order; false (said) at the first that fails.
  bool CheckChoices();

  QRadioButton* mScript = nullptr;
  QRadioButton* mArchive = nullptr;
  QRadioButton* mTape = nullptr;
  CFileBrowserField* mScriptField = nullptr;
  QComboBox* mTapeDrives = nullptr;
  CDirBrowserField* mRestoreField = nullptr;
  QCheckBox* mOlder = nullptr;
  CFileBrowserField* mProjectField = nullptr;
  QComboBox* mBlockSizes = nullptr;
  int32_t mMode = 0;
  uint16_t mTapeDrive = 0xFFFF;
  MString mScriptPath;
  MString mRestoreFolder;
  bool mFromOlder = false;
  int32_t mBlockSize = 64;
  MString mProjectPath;
};

// Asks for the script and the new project, then, with the shell's
// script-import flag set, opens the new project and runs the import task
// in it; false when the dialog was cancelled or the project could not be
// made. modal runs the dialog in place of its DoModal when given.
bool ImportScript(CQuillmarkDBApp& app, QWidget* parent = nullptr,
                  const std::function<bool(CScriptImportDialog&)>& modal = nullptr);

// Installs ImportScript as the project import hook.
void InstallScriptImport();
