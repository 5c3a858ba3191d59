// File names (MFileSpec) and folders. MFileSpecWin names a file everywhere in
// the system by one full path, held exactly as set; it adds the checks made
// before writing (does the file exist, is its volume read-only or full) and
// finds a free name beside an existing file. MDirectory holds a folder path.
// The free functions remove a folder tree and normalise the ends of path
// texts, and MakeFileNameFromText is the one place where a file name is
// made from text that the user typed.
//
// Paths are UTF-16 texts with "/" as the separator; they are converted to
// UTF-8 only for the operating system. Volume checks read statvfs/statfs:
// a read-only mount, an optical medium or a volume without free space for
// the user cannot take a new file.
#pragma once

#include <cstdint>

#include "MString.h"

class LList;

class MFileSpec {
 public:
  MFileSpec() = default;
  explicit MFileSpec(const char16_t*) {}
  explicit MFileSpec(const MString&) {}
  virtual ~MFileSpec();

  // Copies the path and its terminator; the buffer must hold them.
  virtual void GetFilePathName(char16_t* buffer) const = 0;
  // True when the file or folder's status can be read.
  virtual bool FileExist() const = 0;
  virtual bool IsNull() const = 0;
};

class MFileSpecWin : public MFileSpec {
 public:
  MFileSpecWin() = default;
  MFileSpecWin(const char16_t* path);
  MFileSpecWin(const MString& path);
  MFileSpecWin(const MFileSpecWin& other);
  MFileSpecWin& operator=(const MFileSpecWin& other);
  ~MFileSpecWin() override;

  void GetFilePathName(char16_t* buffer) const override;
  bool FileExist() const override;
  bool IsNull() const override { return mPath.IsEmpty(); }
  virtual void SetFilePathName(const char16_t* path);
  virtual MString& GetFilePath() { return mPath; }
  virtual void SetFilePath(const char16_t* path);
  virtual void SetFilePath(const MString& path);

  const MString& GetFilePath() const { return mPath; }

  // The texts compared exactly: two spellings of one path differ.
  bool operator==(const MFileSpecWin& other) const { return mPath == other.mPath; }
  bool operator!=(const MFileSpecWin& other) const { return mPath != other.mPath; }

  // True when the volume holding root cannot take a new file: its status
  // cannot be read, or (unless skipTypeCheck) it is mounted read-only or is
  // an optical medium, or it has no free space for the user.
  static bool IsDriveReadOnly(const char16_t* root, bool skipTypeCheck);
  // The volume of the path's folder (its nearest existing folder); network
  // volumes are judged by their free space alone. The answer comes from the
  // installed volume query (the statvfs test unless one was installed).
  static bool IsFileOnReadOnlyDrive(const char16_t* path);
  // The query behind IsFileOnReadOnlyDrive, replaceable so that a test can
  // refuse a folder (root writes into read-only folders all the same).
  // Null puts the statvfs test back; answers the query it replaced.
  using ReadOnlyVolumeQuery = bool (*)(const char16_t* path);
  static ReadOnlyVolumeQuery SetReadOnlyVolumeQuery(ReadOnlyVolumeQuery query);
  // The statvfs test itself.
  static bool IsVolumeOfPathReadOnly(const char16_t* path);
  bool IsOnReadOnlyDrive() const { return IsFileOnReadOnlyDrive(mPath); }
  // A free path beside source with the new extension (which includes its
  // dot): name.ext, else name_1.ext, name_2.ext ... False (and an error
  // message) when the source lies on a read-only volume.
  static bool CreateUniqueFileSpec(const MFileSpecWin& source, const char16_t* extension,
                                   MFileSpecWin& result);

 private:
  MString mPath;
};

class MDirectory {
 public:
  MDirectory() = default;
  MDirectory(const char16_t* path) : mPath(path) {}
  MDirectory(const MDirectory& other) = default;
  MDirectory& operator=(const MDirectory& other) = default;
  virtual ~MDirectory();

  virtual void SetPath(const char16_t* path) { mPath = path; }
  virtual void SetPath(const MString& path) { mPath = path; }
  // True when the path names an existing folder (symbolic links followed).
  // The process's current folder is never touched.
  virtual bool ExistsOnDisk() const { return ExistsOnDisk(mPath.c_str()); }
  virtual bool CreateNew() { return false; }
  virtual void GetFileList(LList*) {}
  virtual void GetDirectoryList(LList*) {}

  static bool ExistsOnDisk(const char16_t* path);
  const MString& GetPath() const { return mPath; }
  operator const char16_t*() const { return mPath.c_str(); }
  // Free space for the user on the folder's volume in kilobytes (the
  // nearest existing folder is asked), -1 when it cannot be read.
  int64_t GetDiskFreeSpaceW() const;

 private:
  MString mPath;
};

// Removes the folder with everything in it; 0 on success (also when the
// folder cannot be listed at all), -1 on failure or for a null path.
// Symbolic links inside are removed as links, never followed; the walk
// never leaves the folder being deleted. Failures are reported.
int32_t DeleteDirectory(const char16_t* path);
// The text without all its trailing separators ("/" or "\").
MString DeleteTailDirectorySeparator(const char16_t* text);
// Empty for a null or empty text; otherwise the text (without its trailing
// separators when strip is set) followed by count separators.
MString AddDirectorySeparator(const char16_t* text, bool strip, int32_t count);
// A path read from a file or script written on Windows: every backslash becomes
// "/"; anything else stays as it came.
MString PathWithNativeSeparators(const char16_t* text);
// The text without all trailing occurrences of ch.
MString DeleteTailCharacter(const char16_t* text, char16_t ch);

// A single file name made from user text (asset, track, scene or project
// names) and an extension: separators and control characters become "_",
// the names "." and ".." and the empty text become "_", and the name is cut
// (never the extension) to the file system's 255-byte limit. Whenever the
// text had to be changed, "~" and eight hex digits of a digest of the whole
// text go before the extension, so two different texts never share a file
// ("a/b" and "a_b"). Names shown to the user stay as typed.
MString MakeFileNameFromText(const char16_t* text, const char16_t* extension = nullptr);
// The name above joined to folder; the result lies directly inside folder.
MString MakePathFromText(const char16_t* folder, const char16_t* text, const char16_t* extension);
// True when path names an entry directly inside folder (both resolved;
// the entry itself may be a symbolic link).
bool LiesDirectlyIn(const char16_t* folder, const char16_t* path);
// True when path, resolved (symbolic links followed where they exist, "."
// and ".." taken as written where they do not), names an entry at any
// depth below folder (resolved); the folder itself and a relative path
// are not below it. Nothing is opened.
bool LiesInside(const char16_t* folder, const char16_t* path);
// Unlinks path after checking it lies directly in folder; a symbolic link
// is removed as a link, its target kept; folders are refused. True when
// the file is gone (or was never there).
bool DeleteFileInFolder(const char16_t* folder, const char16_t* path);

// Moves the entry at from (a file, folder or symbolic link, never followed)
// to the path to, and never replaces an entry already there: renameat2 with
// RENAME_NOREPLACE, and on a file system without it a hard link then an
// unlink (a folder: an exclusive mkdir of to, then a rename onto that empty
// folder). 0 on success; otherwise the system's error number (EEXIST when
// to exists, EXDEV across volumes), nothing moved, and when error is given
// it receives a text naming both paths and the reason.
int RenameNoReplace(const char16_t* from, const char16_t* to, MString* error = nullptr);
// The fallback above on its own, for file systems without the flag.
int RenameNoReplaceByLink(const char16_t* from, const char16_t* to, MString* error = nullptr);

// The parts of a path: folder (with its trailing separator), name, and
// extension (from the name's last dot, with the dot).
void SplitPath(const char16_t* path, MString& folder, MString& name, MString& extension);
