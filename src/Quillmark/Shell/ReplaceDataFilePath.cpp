// Replacing the folder of data file paths: the rules and the command.
#include "ReplaceDataFilePath.h"

#include "ShellServices.h"

#include "MFiles.h"
#include "MessageAction.h"
#include "OData.h"
#include "OSubPic.h"
#include "TrackStreamSettings.h"
#include "dmListReads.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObjectClipboard.h"

namespace {

// Moves data files to another folder by exchanging the start of their stored paths, and finds
// files whose path leads nowhere. The command takes the old and new folder from a dialog, collects
// the files from the selection or the whole database, and changes each path only when it lies
// under the old folder and the new file exists. Path comparison treats both separators alike and
// ignores the case of ASCII letters.
bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// Used for comparison only; stored paths keep their spelling. Letters outside A to Z are compared
// exactly.
char16_t FoldForPath(char16_t c) {
  if (IsSeparator(c)) return u'/';
  if (c >= u'A' && c <= u'Z') return char16_t(c - u'A' + u'a');
  return c;
}

// Adds the data files of the object to the list: a folder's children depth
// first, a file once, never a text sub-picture.
void CollectInto(ooObj* object, ooFlatList& list) {
  if (!object) return;
  if (auto* group = dynamic_cast<ODataGroup*>(object)) {
    ooOrderedList* children = group->GetDataList();
    const int32_t count = children ? children->GetCount() : 0;
    for (int32_t i = 0; i < count; ++i) CollectInto(children->GetObjectAt(i), list);
    return;
  }
  // The Contains test matters when a folder and a file inside it are both selected: the file is
  // reached twice but listed once.
  if (dynamic_cast<ODataFile*>(object) && IsReplaceableDataFile(object) && !list.Contains(object))
    list.Add(object, false);
}

}  // namespace

bool IsReplaceableDataFile(ooObj* object) {
  if (!dynamic_cast<ODataFile*>(object)) return false;
  auto* subPic = dynamic_cast<OSubPic*>(object);
  // Data files that are not sub-pictures pass; a sub-picture passes unless its image type is text.
  return !subPic || subPic->GetImageType() != kOSubPicImageTypeText;
}

// Searches depth first in the given order, so a folder is searched to its end before the next
// object is looked at. Files with an empty path are passed over, as they offer no folder to start
// from.
ODataFile* FindFirstDataFile(const std::vector<ooObj*>& objects) {
  for (ooObj* object : objects) {
    if (auto* group = dynamic_cast<ODataGroup*>(object)) {
      ooOrderedList* children = group->GetDataList();
      std::vector<ooObj*> inside;
      for (int32_t i = 0, count = children ? children->GetCount() : 0; i < count; ++i)
        inside.push_back(children->GetObjectAt(i));
      if (ODataFile* found = FindFirstDataFile(inside)) return found;
      continue;
    }
    auto* file = dynamic_cast<ODataFile*>(object);
    // The qualified call reads the path kept by ODataFile itself, past any override in a derived
    // class.
    if (file && IsReplaceableDataFile(file) && !file->ODataFile::GetFilePath().IsEmpty()) return file;
  }
  return nullptr;
}

MString NormaliseFolderPath(const MString& text) {
  if (text.IsEmpty()) return text;
  MString path = text;
  // Without the closing separator SplitPath would take the last folder for a file name and drop
  // it. Empty text is returned unchanged.
  if (!IsSeparator(path[path.GetLength() - 1])) path += u"/";
  MString folder, name, extension;
  SplitPath(path.c_str(), folder, name, extension);
  return folder;
}

// Compares characters, not path components: "D:\Media\" matches "d:/media/a.wav". The closing
// separator of the folder is what keeps "D:/Med/" from matching "D:/Media/a.wav". An empty folder
// matches every path.
bool PathStartsWithFolder(const MString& path, const MString& folder) {
  const int length = folder.GetLength();
  if (path.GetLength() < length) return false;
  for (int i = 0; i < length; ++i)
    if (FoldForPath(path[i]) != FoldForPath(folder[i])) return false;
  return true;
}

CChangePathDialogFace::~CChangePathDialogFace() = default;

// ---- the command ------------------------------------------------------------------

void CSelectionOperations::ReplaceDataFilePaths() {
  if (!ShellServices().makeChangePathDialog) return;
  std::unique_ptr<CChangePathDialogFace> dialog = ShellServices().makeChangePathDialog();
  if (!dialog) return;
  // The choice of working on the selection is enabled only when it holds a usable file, whose
  // folder is then proposed as the old path.
  if (ODataFile* first = FindFirstDataFile(ooSelectedObjects())) {
    MString folder, name, extension;
    SplitPath(first->ODataFile::GetFilePath().c_str(), folder, name, extension);
    dialog->SetOriginalPath(folder);
    dialog->SetSelectionAllowed(true);
  }
  if (!dialog->DoModal()) return;
  ReplacePaths(dialog->GetApplyToAll(), dialog->GetOriginalPath(), dialog->GetNewPath());
}

bool IsDataFileMissing(ODataFile* file) {
  // Placeholders and text sub-pictures are not expected to have a file, and an empty path is not
  // reported as missing.
  if (!file || !IsReplaceableDataFile(file) || file->IsPlaceHolder()) return false;
  const MString path = file->ODataFile::GetFilePath();
  return !path.IsEmpty() && !MFile::FileExist(path);
}

std::vector<ODataFile*> FindMissingDataFiles(CZuzDatabaseBase* database) {
  std::vector<ODataFile*> missing;
  if (!database) return missing;
  // The iterator belongs to the caller, so the unique pointer ends it with the walk.
  std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database, kODataFileClassId, nullptr, true));
  for (ooObj* at = ooIterator::SafeCurrent(walk.get()); at; at = ooIterator::SafeNext(walk.get()))
    if (auto* file = dynamic_cast<ODataFile*>(at); IsDataFileMissing(file)) missing.push_back(file);
  return missing;
}

MString MissingDataFilesText(const std::vector<ODataFile*>& missing) {
  MString text(u"The files of these assets cannot be found:");
  for (ODataFile* file : missing) {
    MString line;
    line.Format(u"\n  %s (%s)", dmNameOrEmpty(file).c_str(), file->ODataFile::GetFilePath().c_str());
    text += line;
  }
  text += u"\n\nUse \"Replace Data Path...\" in the Tools menu to point them to where the files are now.";
  return text;
}

// Collects first and changes afterwards, so no path is altered while the database is being walked.
// True means that at least one path changed; files that do not qualify are skipped without a
// message.
bool CSelectionOperations::ReplacePaths(bool applyToAll, const MString& oldPath, const MString& newPath) {
  // A scratch list, held for this thread while the call runs.
  TZuzSwizzler<ooFlatList> list(ooObj::NewFlatList());
  if (!list.Get()) return false;
  list->SetListClassId(kListUnsorted);
  if (applyToAll) {
    std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(mDatabase, kODataFileClassId, nullptr, true));
    for (ooObj* at = ooIterator::SafeCurrent(walk.get()); at; at = ooIterator::SafeNext(walk.get()))
      CollectInto(at, *list);
  } else {
    for (ooObj* object : ooSelectedObjects())
      if (dynamic_cast<ODataAbstract*>(object)) CollectInto(object, *list);
  }
  int32_t changed = 0;
  for (int32_t i = 0, count = list->GetCount(); i < count; ++i)
    if (ChangePath(dynamic_cast<ODataFile*>(list->GetObjectAt(i)), oldPath, newPath)) ++changed;
  list->RemoveAll();
  return changed > 0;
}

bool CSelectionOperations::ChangePath(ODataFile* file, const MString& oldPath, const MString& newPath) {
  if (!file) return false;
  const MString path = file->ODataFile::GetFilePath();
  if (!PathStartsWithFolder(path, oldPath)) return false;
  MString candidate = newPath;
  // The rest of the path is cut by length, which works because the folded comparison matches
  // character for character. With "D:/Old/" (7 characters) and "E:/New/", the path "d:\old\a.wav"
  // becomes "E:/New/a.wav".
  candidate += path.c_str() + oldPath.GetLength();
  // A path is changed only to a file that is there, so a wrong new folder leaves the project as it
  // was.
  if (!MFiles::FileExist(candidate.c_str())) return false;
  // A candidate longer than a data file keeps is refused by the file,
  // with an error naming it, and the old path stays.
  if (!file->SetFilePath(candidate) || file->ODataFile::GetFilePath() != candidate) return false;
  MString text;
  text.Format(u"The file path for %s has been changed to %s.", path, candidate);
  CMessageAction::Inform(this, text.c_str(), kMessageTargetGeneral);
  return true;
}
