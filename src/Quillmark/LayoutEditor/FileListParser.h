// CFileListParser: the reader of the input file list (InputFileListFormat.h).
// It gives the list's three figures in kilobytes, from the summary line
// alone (the last 100 bytes of the list) or from a whole-list parse, which
// measures every listed source file and hands each entry to its hooks: the
// dual-layer editor derives from it and builds its tree there, and writes
// the list back from that tree through WriteFileList.
//
// A list that cannot be opened throws CFileListException (the cause and the
// list path) and leaves every figure as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "MString.h"

// One entry of the list as the parser holds it.
struct FileListItem {
  char16_t kind = u'f';  // 'f', 'd' or the kind read; a 'b' line is an 'f' with layerBreak
  MString sourcePath;    // with "\" separators as stored
  MString discPath;
  MString name;        // the disc path's last component
  MString attributes;  // the rest of the line after the disc path and its three blanks
  bool layerBreak = false;
  uint32_t size = 0;  // kilobytes for files, 0 for folders
};

class CFileListException : public std::runtime_error {
 public:
  CFileListException(int cause, const MString& path);
  int GetCause() const { return mCause; }  // the errno of the failed open
  const MString& GetPath() const { return mPath; }

 private:
  int mCause;
  MString mPath;
};

// The ordered tree the list is written from: first root, first child, next
// sibling, an item's entry and whether it is the marked layer-break file.
class IFileListTree {
 public:
  using Item = const void*;  // null: none
  virtual ~IFileListTree() = default;
  virtual Item FirstRoot() const = 0;
  virtual Item FirstChild(Item item) const = 0;
  virtual Item NextSibling(Item item) const = 0;
  virtual const FileListItem& EntryOf(Item item) const = 0;
  virtual bool IsMarked(Item item) const = 0;
};

class CFileListParser {
 public:
  using TreeItem = void*;  // an item of the deriving tree; null: none

  // The list's path; "input_fslist.lst" in the current folder when empty.
  explicit CFileListParser(const MString& listPath = MString());
  virtual ~CFileListParser();

  // Summary first, unless a whole-list parse has run; the whole list when
  // there is no summary line. The summary is read afresh on every call.
  int32_t GetTotalSize();
  int32_t GetLayer0Size();
  int32_t GetLayer1Size();

  // True when the last 100 bytes hold a "#" followed by a word and the
  // figures; missing figures read as 0.
  bool ReadSummaryLine();
  // The whole list: figures without the 512; the total.
  int32_t Parse();

  // Writes the list from the tree to the list path, with the entry counts
  // of the parse; false when the list cannot be made.
  bool WriteFileList(const IFileListTree& tree);

  // The figures the list written from the tree would carry: the files
  // before the marked one with the entries' overhead (the counts of the
  // parse) and 512 on layer 0, the marked one and the files after it on
  // layer 1; whether a file is marked.
  struct SFigures {
    int64_t layer0 = 0;
    int64_t layer1 = 0;
    bool dual = false;
    int64_t Total() const { return layer0 + layer1; }
  };
  SFigures FiguresOf(const IFileListTree& tree) const;

  bool IsParsed() const { return mParsed; }
  int32_t GetFileEntries() const { return mFileEntries; }
  int32_t GetFolderEntries() const { return mFolderEntries; }
  const MString& GetListPath() const { return mListPath; }

 protected:
  virtual TreeItem FindParentFrom(const MString& folderDiscPath, TreeItem current);
  virtual TreeItem FindParent(const MString& folderDiscPath, TreeItem start);
  // The base destroys the entry and answers none.
  virtual TreeItem AddDirectory(std::unique_ptr<FileListItem> entry, TreeItem parent);
  virtual TreeItem AddFile(std::unique_ptr<FileListItem> entry, TreeItem parent);

 private:
  std::string ReadBytes(bool tailOnly);
  void ParseLine(std::u16string_view line, TreeItem& parent, int& layer, int64_t& layer0, int64_t& layer1);

  MString mListPath;
  bool mParsed = false;
  int32_t mTotal = 0;
  int32_t mLayer0 = 512;
  int32_t mLayer1 = 0;
  int32_t mFileEntries = 0;
  int32_t mFolderEntries = 0;
};
