// The asset designer's file chooser. See DesignFileDialogs.h.
#include "DesignFileDialogs.h"

#include <QApplication>

#include <memory>

#include "FileDialogWin.h"

// Runs the open or save dialog with the caller's filters, stopping at the first filter the dialog
// refuses, and returns one path; a path that is not empty is offered as the starting file.
bool CDesignFileDialogs::ChooseFile(bool save, const std::vector<SFileFilter>& filters, MString& path) {
  std::unique_ptr<MFileDialogWin> dialog =
      save ? std::make_unique<MFileSaveDialogWin>() : std::make_unique<MFileDialogWin>();
  dialog->SetParent(QApplication::activeWindow());
  for (const SFileFilter& filter : filters)
    if (!dialog->AddFilter(filter.description.c_str(), filter.pattern.c_str())) break;
  if (!path.IsEmpty()) dialog->SetFileSpec(MFileSpecWin(path));
  if (!dialog->Execute()) return false;
  // Written only after Execute succeeds, so a cancelled dialog leaves the caller's path as it was.
  path = dialog->GetFileSpec().GetFilePath();
  return true;
}

CDesignFileDialogs& DesignFileDialogs() {
  static CDesignFileDialogs dialogs;
  return dialogs;
}
