// CScriptExportDialog: the modal "Export Scenario to Script" dialog. The
// user chooses the medium (a script file, an archive file with the media,
// or a tape drive) and the file or the drive; the file field starts at the
// script folder with the project's name. ExportScript runs the dialog for
// a project and starts the export task on OK; InstallScriptExport makes it
// the document's "Export" command.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

#include "MString.h"
#include "QuillmarkScriptAccess.h"

class CFileBrowserField;
class CScriptDeviceList;
class CZuzDatabaseBase;
class QComboBox;
class QLabel;
class QRadioButton;

class CScriptExportDialog : public QDialog, public CQuillmarkScriptAccess {
 public:
  static constexpr int32_t kScriptId = 1005;
  static constexpr int32_t kArchiveId = 1007;
  static constexpr int32_t kTapeId = 1025;
  static constexpr int32_t kFileLabelId = 2275;
  static constexpr int32_t kFileFieldId = 1023;
  static constexpr int32_t kTapeDriveId = 1010;

  // The device list is the task's (not owned; null for none); the project
  // name is the file name part of projectPath.
  CScriptExportDialog(CScriptDeviceList* deviceList, const MString& projectPath, QWidget* parent = nullptr);
  ~CScriptExportDialog() override;

  // Runs the dialog; true on OK.
  virtual bool DoModal();

  // After OK: 0 script, 1 archive, 2 tape; the tape drive's index
  // (0xFFFF unless tape); the file field's text.
  int32_t GetMode() const { return mMode; }
  uint16_t GetTapeDrive() const { return mTapeDrive; }
  const MString& GetPath() const { return mPath; }

  QRadioButton* GetScriptButton() const { return mScript; }
  QRadioButton* GetArchiveButton() const { return mArchive; }
  QRadioButton* GetTapeButton() const { return mTape; }
  QLabel* GetFileLabel() const { return mFileLabel; }
  CFileBrowserField* GetFileField() const { return mFileField; }
  QComboBox* GetTapeDriveBox() const { return mTapeDrives; }

  void accept() override;

 private:
  void ApplyChoice();
  void SetDefaultPath();

  MString mProjectName;
  QRadioButton* mScript = nullptr;
  QRadioButton* mArchive = nullptr;
  QRadioButton* mTape = nullptr;
  QLabel* mFileLabel = nullptr;
  CFileBrowserField* mFileField = nullptr;
  QComboBox* mTapeDrives = nullptr;
  int32_t mMode = 0;
  uint16_t mTapeDrive = 0xFFFF;
  MString mPath;
};

// Asks for the medium and the target of the project's export and starts
// the export task on OK (true); false when the dialog was cancelled. modal
// runs the dialog in place of its DoModal when given.
bool ExportScript(CZuzDatabaseBase* database, QWidget* parent = nullptr,
                  const std::function<bool(CScriptExportDialog&)>& modal = nullptr);

// Installs ExportScript as the document's "Export" action.
void InstallScriptExport();
