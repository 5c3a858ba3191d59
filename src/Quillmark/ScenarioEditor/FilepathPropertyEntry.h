// The rows of file and folder paths: 'dir ' (a folder), 'path' (a file
// read) and 'save' (a file written). The value they hand out is the shown
// path. While a script is exported with its files, a path the export's
// file-path list carries is written as the path inside the archive.
// While a script is imported from a folder (the import folder), a pasted
// path is read relative to that folder: the folder, the platform
// separator and the path ("\" read as "/"). A path that is absolute or
// leads out of the folder is refused as a value that failed to paste, so
// a script can name no file outside the folder it came in. A file row
// whose imported file is the info file of a multi-part file points the
// info file's parts into the import folder.
#pragma once

#include <cstdint>

#include "FieldPropertyEntry.h"
#include "MString.h"

// What the three path rows share; no kind of its own.
class CPathPropertyEntry : public CStringPropertyEntry {
 public:
  // The shown path: while exporting with a file-path list, the archive
  // path of a stored path the list carries; else the stored path. Null
  // when the object has no value.
  void* GetValue() override;
  // Stores the path into the object and reads it back; a path read back
  // different from the one given is reported as failed to paste (only
  // while importing) by each row's rule. The object's answer; null gives
  // false.
  bool SetValue(void* value) override;
  // While importing from a folder: the path joined to the folder, or
  // refused; else the text itself.
  bool SetValueStringSelf(MString& text) override;

  const MString& GetShownPath() const { return mShownPath; }

 protected:
  CPathPropertyEntry() = default;
  // Whether a path read back different from the one given is reported
  // also when the object accepted it.
  virtual bool ReportsAcceptedDifference() const = 0;
  // After an imported path (joined to the import folder) was accepted.
  virtual void ImportedPathAccepted(const MString&, const MString&) {}

  MString mShownPath;
};

// A folder: reported only when the object refused it and kept another.
class CDirectoryPathPropertyEntry : public CPathPropertyEntry {
 public:
  DECLARE_ENTRY_KIND

 protected:
  bool ReportsAcceptedDifference() const override { return false; }
};

// A file: reported whenever the path read back differs.
class CFilepathPropertyEntry : public CPathPropertyEntry {
 public:
  DECLARE_ENTRY_KIND

 protected:
  bool ReportsAcceptedDifference() const override { return true; }
  // An info file of a multi-part file inside the import folder has its
  // parts named in that folder.
  void ImportedPathAccepted(const MString& path, const MString& folder) override;
};

// A file written; a file row in all but its kind.
class CFileSavePropertyEntry : public CFilepathPropertyEntry {
 public:
  DECLARE_ENTRY_KIND
};
