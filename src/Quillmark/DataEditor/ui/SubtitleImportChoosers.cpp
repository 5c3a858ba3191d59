// The subtitle import's file dialog and folder picker.
#include "SubtitleImportChoosers.h"

#include "AskUser.h"
#include "BrowserField.h"
#include "FileDialog.h"
#include "FileDialogWin.h"
#include "FileSpec.h"

#include <QString>

#include <utility>

namespace {

// Asks the author for a list file or an image folder, through a dialog from the installed maker
// or, when that is empty, from the real class. The two makers are process-wide statics reached by
// reference, so a replacement counts from the next question on. Both choosers answer false when no
// dialog was made or the author cancelled.
SubtitleFileDialogMaker& FileDialogMaker() {
  static SubtitleFileDialogMaker maker;
  return maker;
}

SubtitleFolderBrowserMaker& FolderBrowserMaker() {
  static SubtitleFolderBrowserMaker maker;
  return maker;
}

}  // namespace

SubtitleFileDialogMaker SetSubtitleFileDialogMaker(SubtitleFileDialogMaker maker) {
  return std::exchange(FileDialogMaker(), std::move(maker));
}

SubtitleFolderBrowserMaker SetSubtitleFolderBrowserMaker(SubtitleFolderBrowserMaker maker) {
  return std::exchange(FolderBrowserMaker(), std::move(maker));
}

bool ChooseSubtitleList(QWidget* parent, const char16_t* description, const MString& start, MString& path) {
  std::unique_ptr<MFileDialog> dialog =
      FileDialogMaker() ? FileDialogMaker()(parent) : std::make_unique<MFileDialogWin>(parent);
  if (!dialog) return false;
  dialog->AddFilter(description, u"*.sst");
  dialog->AddFilter(u"All files (*.*)", u"*.*");
  if (!start.IsEmpty()) dialog->SetFileSpec(MFileSpecWin(start));
  if (!dialog->Execute()) return false;
  // The cast is unchecked, so a dialog from an installed maker must hold an MFileSpecWin too.
  // `path` is written only once the dialog was accepted.
  path = static_cast<const MFileSpecWin&>(dialog->GetFileSpec()).GetFilePath();
  return !path.IsEmpty();
}

bool ChooseSubtitleImageFolder(QWidget* parent, const MString& title, MString& folder) {
  std::unique_ptr<CFolderBrowser> browser =
      FolderBrowserMaker() ? FolderBrowserMaker()() : std::make_unique<CFolderBrowser>();
  QString chosen;
  if (!browser || !browser->Browse(parent, QString::fromUtf16(title.c_str()), chosen)) return false;
  const MString path = MString(reinterpret_cast<const char16_t*>(chosen.utf16()));
  // Tested before `folder` is written, so a refusal, like a cancel, leaves the caller's earlier
  // folder as it was.
  if (MFileSpecWin::IsFileOnReadOnlyDrive(path.c_str())) {
    CAskUser::Message(MString(u"Cannot write temporary files to read-only drive"), kAskIconExclamation);
    return false;
  }
  folder = path;
  return true;
}
