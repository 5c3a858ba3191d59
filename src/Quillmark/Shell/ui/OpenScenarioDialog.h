// COpenScenarioDialog: the modal "Project Manager": the recent projects in
// a report list (name, full path, whether the file exists), a file field
// with a browse button, and the buttons "Open", "Cancel", "New..." (result
// 57600) and "New from Script..." (result 33400). Choosing a row puts its
// path into the field; "Open" is enabled exactly while the field names an
// existing file, and a double click on a row opens it.
//
// The dialog object holds the user's project manager lock (a lock file
// "Torvan Quillmark ProjectMgr" in the user's runtime folder) and listens
// on a local socket beside it: a second program that finds the lock held
// asks the first, through RaiseRunning, to bring its window forward.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "CommandIds.h"
#include "Broadcaster.h"
#include "MString.h"

class CFileBrowserField;
class CIconListControl;
class QLabel;
class QLocalServer;
class QLockFile;
class QPushButton;

class COpenScenarioDialog : public QDialog, public LListener {
 public:
  static constexpr int32_t kRecentListId = 2270;
  static constexpr int32_t kFileFieldId = 2271;
  static constexpr char kLockName[] = "Torvan Quillmark ProjectMgr";

  explicit COpenScenarioDialog(QWidget* parent = nullptr);
  ~COpenScenarioDialog() override;

  // The recent paths, in order (an empty one is kept but not listed).
  void AddPath(const MString& path);
  // The path chosen (the field's text when the dialog was accepted).
  const MString& GetPath() const { return mPath; }
  // Whether another project manager of this user is open (this dialog
  // object's own lock does not count).
  bool IsProjectManagerRunning() const { return mOtherRunning; }
  // Asks the running project manager to come forward; false when none
  // answered.
  static bool RaiseRunning();
  // How often another program asked this dialog to come forward.
  int32_t GetRaiseRequests() const { return mRaiseRequests; }

  // Fills the list from the paths (the dialog does it when shown).
  void FillList();
  // The row's own path.
  const MString& GetRowPath(int32_t row) const { return mRowPaths[size_t(row)]; }
  void SelectRow(int32_t row);
  void UpdateOpenButton();

  CIconListControl* GetRecentList() const { return mList; }
  CFileBrowserField* GetFileField() const { return mField; }
  QPushButton* GetOpenButton() const { return mOpen; }
  QPushButton* GetNewButton() const { return mNew; }
  QPushButton* GetImportButton() const { return mImport; }

  bool ListenToMessage(int32_t message, void* parameter) override;
  void accept() override;

  // The lock file's and the local socket's paths for the current user.
  static QString GetLockPath();
  static QString GetServerPath();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void TakeLock();

  std::vector<MString> mPaths;
  std::vector<MString> mRowPaths;
  MString mPath;
  CIconListControl* mList = nullptr;
  CFileBrowserField* mField = nullptr;
  QPushButton* mOpen = nullptr;
  QPushButton* mNew = nullptr;
  QPushButton* mImport = nullptr;
  std::unique_ptr<QLockFile> mLock;
  QLocalServer* mServer = nullptr;
  bool mOtherRunning = false;
  int32_t mRaiseRequests = 0;
};
