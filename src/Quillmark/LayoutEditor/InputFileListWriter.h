// InputFileListWriter: the folder scan that writes the input file list of
// a whole folder tree (the PC files folder of the layout page), single
// layer. In each folder first every subfolder with its whole subtree, in
// the order the file system enumerates them, then the folder's plain
// files; the root itself has no line. Symbolic links are not followed
// (nor listed), and the process's current folder is never changed.
//
// A name that cannot stand in a quoted field of the list (holding '"',
// '\', CR or LF, or not valid UTF-8) is reported by path ("cannot be
// listed") on the default message page and left out, a folder with its
// subtree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "MString.h"

class InputFileListWriter {
 public:
  // The root folder (with or without a trailing separator).
  explicit InputFileListWriter(const MString& rootFolder);

  // Writes the list to listPath, replacing it only once the whole list is
  // written. False, with nothing reported and the previous list kept, when
  // the root cannot be read or the list cannot be made.
  bool Write(const MString& listPath);

  // The figures of the last Write.
  int64_t GetLayer0Size() const { return mLayer0; }
  int64_t GetFolderEntries() const { return mFolders; }
  int64_t GetFileEntries() const { return mFiles; }

 private:
  bool ScanFolder(const std::filesystem::path& folder, std::string& bytes, int depth);
  void AddEntry(char16_t kind, const std::u16string& source, std::string& bytes);

  std::u16string mRoot;  // without a trailing separator
  int64_t mLayer0 = 0;
  int64_t mFolders = 0;
  int64_t mFiles = 0;
};
