// File dialogs, the part that needs no display: MFileDialog holds a table
// of file-type filters (a description the user sees and ";"-separated
// wildcard patterns), the preset or chosen path and the chosen filter
// (1-based), and remembers the last chosen path for the next dialog of the
// process. The dialogs themselves (MFileDialogWin for opening,
// MFileSaveDialogWin for saving) live in GroundelUi; the rules they follow
// are here: the name filters shown to the user and how the chosen one maps
// back to its number, the file name a dialog starts with, the folder of a
// path, and the extension a saved name takes from its filter.
#pragma once

#include <cstdint>

#include "FileSpec.h"
#include "MString.h"

struct SFileFilter {
  MString description;  // "All Audio Files"
  MString pattern;      // "*.aif;*.aiff"
};

class MFileDialog {
 public:
  static constexpr int32_t kMaxFilters = 32;

  MFileDialog();
  MFileDialog(const MFileDialog&) = delete;
  MFileDialog& operator=(const MFileDialog&) = delete;
  virtual ~MFileDialog();

  // When no path is preset, starts in the folder of the last chosen path.
  // True when the user chose a file, which becomes the last chosen path.
  virtual bool Execute();
  // Shows the dialog; true when the user confirmed.
  virtual bool ExecuteSelf() = 0;
  // False when the table is full; otherwise copies both texts.
  virtual bool AddFilter(const char16_t* description, const char16_t* pattern);
  virtual MFileSpecWin& GetFileSpec() { return mPath; }
  virtual int32_t GetSelectedFilter() const { return mSelectedFilter; }
  // The folder of a path (see FolderOf).
  virtual MFileSpecWin GetDirectory(const MFileSpecWin& path) = 0;

  void SetFileSpec(const MFileSpecWin& path) { mPath = path; }
  // The standard media filters: "All files (*.*)", "All Data Files" (the
  // combined pattern of the chosen kinds), then the video, audio and image
  // groups that are asked for, each a whole-group entry and its sub-entries.
  bool AddFilters(bool audio, bool image, bool video);
  // The last filter whose description equals the text exactly; null if none.
  SFileFilter* FindFileFilterByDescription(const char16_t* description);

  int32_t GetFilterCount() const { return mFilterCount; }
  // The filter numbered 1..count; null outside.
  const SFileFilter* GetFilter(int32_t number) const;

  // The filter as a name filter of the toolkit: its description with the
  // real patterns, separated by spaces, in parentheses at the end.
  MString GetNameFilter(int32_t number) const;
  // The number of the first filter whose name filter is text, both read
  // with white space trimmed and runs of it made one space (the toolkit
  // keeps name filters so); 0 for none.
  int32_t FindNameFilter(const char16_t* text) const;
  // The file name the dialog starts with: the path; for an empty path or
  // one ending in a separator, the first filter's pattern ("*.*" without
  // filters) is added.
  MString GetInitialFileName() const;

  // The last path chosen in any file dialog of the process (user-interface
  // thread only).
  static MFileSpecWin& GetLastPath();
  // The path up to and including its last separator ("/" or "\"); the
  // path unchanged when it has none.
  static MFileSpecWin FolderOf(const MFileSpecWin& path);
  // Whether the path's file name holds a ".".
  static bool HasExtension(const char16_t* path);
  // The path with the filter's extension: the first pattern's text from
  // its first "." (or the whole first pattern when it has none). A path
  // that already has an extension, an empty file name, or an extension
  // holding a wildcard ("*.*" names no extension) leaves the path as it is.
  static MString PathWithFilterExtension(const char16_t* path, const SFileFilter* filter);

 protected:
  void SetSelectedFilter(int32_t number) { mSelectedFilter = number; }

  SFileFilter mFilters[kMaxFilters];
  int32_t mFilterCount = 0;
  MFileSpecWin mPath;
  int32_t mSelectedFilter = 1;
};
