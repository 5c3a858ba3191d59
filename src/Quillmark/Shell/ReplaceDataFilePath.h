// Replacing the folder of the project's data file paths, without its
// dialog: the first data file of the selection that the dialog starts
// from, the normalising of a typed folder, the match of a stored path
// against an old folder, and the face of the "Change Data Assets Path"
// dialog that the window part installs. The command itself and its two
// steps (ReplacePaths, ChangePath) belong to CSelectionOperations.
//
// Paths may have been stored on another system: the match ignores letter
// case by ASCII folding and takes "\" and "/" as the same separator.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "MString.h"

class CZuzDatabaseBase;
class ODataFile;
class ooObj;

// One value of a property over a multiple selection: three 32-bit values
// and a text, copied as given.
struct SSelectionProperty {
  SSelectionProperty(int32_t first, int32_t second, int32_t third, const MString& text)
      : first(first), second(second), third(third), text(text) {}

  int32_t first;
  int32_t second;
  int32_t third;
  MString text;
};

// Whether the replacement takes the data file: never a sub-picture whose
// picture is rendered text (image type 1).
bool IsReplaceableDataFile(ooObj* object);
// The first data file among the objects whose path is not empty, data
// folders searched child by child, depth first; null when there is none.
ODataFile* FindFirstDataFile(const std::vector<ooObj*>& objects);
// The data files among the objects, folders collected depth first, each
// once and in order, never a text sub-picture.
std::vector<ODataFile*> CollectDataFiles(const std::vector<ooObj*>& objects);

// A typed folder as the dialog keeps it: empty stays empty; otherwise a
// separator is appended when the text does not end in one, and the
// folder part of that text is the result ("D:\Assets" gives "D:\Assets/").
MString NormaliseFolderPath(const MString& text);
// Whether path begins with the folder, compared over the folder's length
// with ASCII letter case ignored and "\" equal to "/".
bool PathStartsWithFolder(const MString& path, const MString& folder);

// Whether the data file's file is not where the project says (place
// holders and text sub-pictures, which have none, never are).
bool IsDataFileMissing(ODataFile* file);
// The data files of the project whose file is missing.
std::vector<ODataFile*> FindMissingDataFiles(CZuzDatabaseBase* database);
// The one message that lists them and names the remedy.
MString MissingDataFilesText(const std::vector<ODataFile*>& missing);

// The dialog as the command sees it; the window part makes it.
class CChangePathDialogFace {
 public:
  virtual ~CChangePathDialogFace();
  virtual void SetOriginalPath(const MString& path) = 0;
  virtual void SetSelectionAllowed(bool allowed) = 0;
  // True when closed with OK.
  virtual bool DoModal() = 0;
  virtual MString GetOriginalPath() const = 0;
  virtual MString GetNewPath() const = 0;
  // True for "All Data", false for "Selected Data Only".
  virtual bool GetApplyToAll() const = 0;
};

// The dialog comes from the shell's services record (makeChangePathDialog;
// none: the command does nothing).
