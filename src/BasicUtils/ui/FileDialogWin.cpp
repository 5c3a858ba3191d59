// The file dialogs on QFileDialog.
#include "FileDialogWin.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <string_view>

namespace {

QString ToQString(const MString& text) { return QString::fromUtf16(text.c_str(), text.GetLength()); }

MString FromQString(const QString& text) {
  return MString(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

}  // namespace

MFileDialogWin::MFileDialogWin(QWidget* parent) : mParent(parent) {}

MFileDialogWin::~MFileDialogWin() = default;

bool MFileDialogWin::ExecuteSelf() { return runFileDialog(true); }

int MFileDialogWin::RunModal(QFileDialog& dialog) { return dialog.exec(); }

bool MFileDialogWin::runFileDialog(bool open) {
  QFileDialog dialog(mParent);
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !open);
  QStringList filters;
  for (int32_t number = 1; number <= GetFilterCount(); ++number) {
    filters << ToQString(GetNameFilter(number));
  }
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  // The filter chosen last (the first one before any choice) is selected.
  const int32_t selected = GetSelectedFilter();
  // (The dialog keeps its filters with spaces trimmed: select its own text.)
  const QStringList shown = dialog.nameFilters();
  if (selected >= 1 && selected <= shown.size()) dialog.selectNameFilter(shown.at(selected - 1));

  // Start in the folder of the initial name; a name that is a pattern only
  // chooses what is listed, so it is not put in as the file name.
  const MString initial = GetInitialFileName();
  const std::u16string_view text = initial.view();
  const size_t cut = text.find_last_of(u'/');
  const std::u16string_view folder = cut == std::u16string_view::npos ? u"" : text.substr(0, cut + 1);
  const std::u16string_view name = text.substr(folder.size());
  if (!folder.empty()) dialog.setDirectory(ToQString(MString(folder)));
  if (!name.empty() && name.find_first_of(u"*?") == std::u16string_view::npos) {
    dialog.selectFile(ToQString(MString(name)));
  }

  if (RunModal(dialog) != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  mPath.SetFilePath(FromQString(chosen.first()));
  const int32_t number = FindNameFilter(FromQString(dialog.selectedNameFilter()));
  SetSelectedFilter(number > 0 ? number : 1);
  return true;
}

MFileSaveDialogWin::MFileSaveDialogWin() : MFileDialogWin(nullptr) {}

bool MFileSaveDialogWin::ExecuteSelf() {
  const bool confirmed = runFileDialog(false);
  const MString path = mPath.GetFilePath();
  if (!HasExtension(path)) AppendFilterExtension(path, GetFilter(GetSelectedFilter()));
  return confirmed;
}

void MFileSaveDialogWin::AppendFilterExtension(const char16_t* path, const SFileFilter* filter) {
  if (!path || !filter) return;
  mPath.SetFilePath(PathWithFilterExtension(path, filter));
}
