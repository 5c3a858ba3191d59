// The file dialogs of the program on Qt 6: MFileDialogWin asks for a file
// to open, MFileSaveDialogWin for a name to save under (it adds the
// extension of the chosen filter to a name that has none). Both show a
// QFileDialog with the filter table of MFileDialog, start where the rules
// of MFileDialog say, and map the chosen filter back to its number. Use
// them on the user-interface thread.
#pragma once

#include "FileDialog.h"

class QFileDialog;
class QWidget;

class MFileDialogWin : public MFileDialog {
 public:
  explicit MFileDialogWin(QWidget* parent = nullptr);
  ~MFileDialogWin() override;

  // An open dialog; the file must exist.
  bool ExecuteSelf() override;
  MFileSpecWin GetDirectory(const MFileSpecWin& path) override { return FolderOf(path); }
  virtual void SetParent(QWidget* parent) { mParent = parent; }

 protected:
  // Prepares the dialog, runs it and takes the chosen path and filter
  // when the user confirms; false (path and filter unchanged) otherwise.
  virtual bool runFileDialog(bool open);
  // Runs the prepared dialog modally and returns its result code.
  virtual int RunModal(QFileDialog& dialog);

  QWidget* mParent;
};

class MFileSaveDialogWin : public MFileDialogWin {
 public:
  MFileSaveDialogWin();

  // A save dialog (no question before replacing a file); then, whatever
  // the outcome, a name without extension takes the chosen filter's.
  bool ExecuteSelf() override;
  // The path with the filter's extension becomes the dialog's path.
  void AppendFilterExtension(const char16_t* path, const SFileFilter* filter);
};
