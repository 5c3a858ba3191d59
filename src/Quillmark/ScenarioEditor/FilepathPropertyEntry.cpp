// The path rows: archive paths on export, paths joined to the import
// folder on import, and the multi-part redirection of imported files.
#include "FilepathPropertyEntry.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "AppEntryKind.h"
#include "ExportFilePathList.h"
#include "MFiles.h"

namespace {

// The import folder and a script's relative path joined with the platform
// separator; nothing when the path is absolute or the joined path leads
// out of the folder (through "..", or a link inside it that points out).
std::optional<MString> JoinInsideImportFolder(const MString& folder, const MString& text) {
  MString relative(text);
  relative.ChangeChar(u'\\', u'/');  // written on Windows
  namespace fs = std::filesystem;
  if (fs::path(relative.ToUtf8()).is_absolute()) return std::nullopt;
  MString joined(folder);
  if (!folder.view().ends_with(u'/')) joined += u"/";
  joined += relative;
  std::error_code error;
  const fs::path base = fs::weakly_canonical(fs::path(folder.ToUtf8()), error);
  if (error) return std::nullopt;
  const fs::path target = fs::weakly_canonical(fs::path(joined.ToUtf8()), error);
  if (error) return std::nullopt;
  const fs::path inside = target.lexically_relative(base);
  if (inside.empty() || *inside.begin() == "..") return std::nullopt;
  return joined;
}

}  // namespace

QM_DEFINE_APP_ENTRY_KIND(CDirectoryPathPropertyEntry)
QM_DEFINE_APP_ENTRY_KIND(CFilepathPropertyEntry)
QM_DEFINE_APP_ENTRY_KIND(CFileSavePropertyEntry)

void* CPathPropertyEntry::GetValue() {
  if (CExportFilePathList* list = GetExportFilePathList(); list && GetExporting()) {
    if (!mShownPath.IsEmpty()) return &mShownPath;
    MString archived;
    if (mObject && mObject->GetPropertyValue(this, mId, &mValue) && !mValue.IsEmpty() &&
        list->LookupArchivePath(mObject, mId, archived)) {
      mShownPath = archived;
      mValue = archived;
      return &mShownPath;
    }
  }
  if (!mObject || !mObject->GetPropertyValue(this, mId, &mValue)) return nullptr;
  mShownPath = mValue;
  return &mShownPath;
}

bool CPathPropertyEntry::SetValue(void* value) {
  if (!value) return false;
  const MString wanted = *static_cast<const MString*>(value);
  mValue = wanted;
  const bool accepted = mObject && mObject->SetPropertyValue(this, mId, &mValue);
  const auto* stored = static_cast<const MString*>(GetValue());
  if (stored && *stored != wanted && (!accepted || ReportsAcceptedDifference())) PrintErrorMessage();
  return accepted;
}

bool CPathPropertyEntry::SetValueStringSelf(MString& text) {
  const MString folder = GetImportDirectory();
  if (!GetImporting() || folder.IsEmpty() || text.IsEmpty()) return SetValue(&text);
  std::optional<MString> joined = JoinInsideImportFolder(folder, text);
  if (!joined) {
    PrintErrorMessage();
    return false;
  }
  if (!SetValue(&*joined)) return false;
  ImportedPathAccepted(*joined, folder);
  return true;
}

void CFilepathPropertyEntry::ImportedPathAccepted(const MString& path, const MString& folder) {
  if (!MFiles::IsQuillmarkMFiles(path)) return;
  MFiles set;
  if (set.OpenInfoOnly(path) == 0) set.ChangeAllFilesDirectory(folder);
  set.FClose();
}
