// CFileBrowserField and CDirBrowserField: entry fields with a browse button
// at their right edge, for a file (the open-file dialog, or files dropped
// on the field) and for a folder; both announce 12040 like the entry
// fields, and after a browse or drop that changed them. CFolderBrowser
// asks for a folder. Browsing never changes the working directory: the
// folder to start in is handed to the dialog.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QToolButton>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Broadcaster.h"
#include "EntryField.h"

#include "FileDialogWin.h"

class QFileDialog;

// The file field's dialog, with its filter preselectable and a default
// extension: an open dialog (the file must exist), or a save dialog that
// takes a new name.
class CBrowseFileDialog : public MFileDialogWin {
 public:
  using MFileDialogWin::MFileDialogWin;
  using MFileDialogWin::SetSelectedFilter;

  bool ExecuteSelf() override { return runFileDialog(!mSaving); }
  void SetSaving(bool saving) { mSaving = saving; }
  bool IsSaving() const { return mSaving; }

  // The extension (without the dot) a name typed without one takes;
  // empty: none.
  void SetDefaultExtension(const QString& extension) { mDefaultExtension = extension; }
  const QString& GetDefaultExtension() const { return mDefaultExtension; }

 protected:
  int RunModal(QFileDialog& dialog) override;

 private:
  QString mDefaultExtension;
  bool mSaving = false;
};

class CFileBrowserField : public QLineEdit, public LBroadcaster {
 public:
  static constexpr int32_t kButtonWidth = 25;

  explicit CFileBrowserField(QWidget* parent = nullptr);
  ~CFileBrowserField() override;

  // Creates the browse button beside the field (once) and enables it.
  void InitializeButton();
  QToolButton* GetBrowseButton() const { return mButton; }

  void SetFilterIndex(uint32_t index) { mFilterIndex = index; }
  void SetInitialFile(const QString& path) { mInitialFile = path; }
  const QString& GetInitialFile() const { return mInitialFile; }
  void AddFilter(const QString& description, const QString& pattern);
  // The extension (without the dot) the dialog gives a name typed without
  // one; empty (the default): none.
  void SetDefaultExtension(const QString& extension) { mDefaultExtension = extension; }
  const QString& GetDefaultExtension() const { return mDefaultExtension; }
  // A field for a file still to be made: its dialog is a save dialog,
  // which takes a name that does not exist yet.
  void SetSaving(bool saving) { mSaving = saving; }

  // Shows the file dialog starting at the initial file (or the text): an
  // existing folder is where the dialog starts, a name of nothing that
  // exists is dropped (a saving field keeps it when its folder exists).
  // A chosen file becomes the text; 12040 when it changed.
  void OnBrowse();
  // The folder part of the text, up to and including the last "/".
  QString GetDirectoryText() const;
  // The first file of the dropped paths (folders expanded depth first)
  // becomes the text, then 12040; nothing found changes nothing.
  void DropPaths(const std::vector<QString>& paths);

 protected:
  // The dialog to run; the program's open-file dialog unless replaced.
  virtual std::unique_ptr<CBrowseFileDialog> CreateDialog();
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void PlaceButton();

  QPointer<QToolButton> mButton;
  uint32_t mFilterIndex = 1;
  QString mInitialFile;
  QString mDefaultExtension;
  bool mSaving = false;
  std::vector<std::pair<QString, QString>> mFilters;
};

class CDirBrowserField : public QLineEdit, public LBroadcaster {
 public:
  explicit CDirBrowserField(QWidget* parent = nullptr);
  ~CDirBrowserField() override;

  void InitializeButton();
  QToolButton* GetBrowseButton() const { return mButton; }
  // Asks for a folder starting at the text; 12040 when the text changed.
  void OnBrowse();

 protected:
  // The folder chosen, or an empty text when the user cancels.
  virtual QString ChooseFolder(const QString& start);
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<QToolButton> mButton;
};

class CFolderBrowser {
 public:
  virtual ~CFolderBrowser() = default;
  // The folder picker over the window with the title; true with the chosen
  // folder's path, false when the user cancels.
  bool Browse(QWidget* owner, const QString& title, QString& path);
  // The same, setting the field's text.
  bool Browse(QLineEdit* field, const QString& title);

 protected:
  virtual QString ChooseFolder(QWidget* owner, const QString& title);
};
