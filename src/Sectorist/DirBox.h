// DirBox, UDFDirBox and MacUDFDirBox: one directory of the disc. A directory box owns
// the file boxes of its entries, keeps them in name order, makes their
// recorded identifiers unique, numbers itself in path-table order and
// places the files that join its placement chain. Lookups by disc path and
// identifier go through indexes, so a folder of many entries costs no
// more than a few passes over them.
//
// Entries named "." and ".." stay in front of every other entry, whatever
// their identifiers compare to.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "FileBox.h"
#include "MString.h"
#include "QuillmarkTaskBase.h"

class MFileUniv;

class DirBox : public MQuillmarkTaskBase {
 public:
  DirBox(int32_t fileNameMode, int32_t jolietFlag) : mFileNameMode(fileNameMode), mJolietFlag(jolietFlag) {}
  ~DirBox() override;

  // The disc path without its leading separator; "\" for the root.
  void SetPath(const MString& path) { mPath = path; }
  const MString& GetPath() const { return mPath; }
  bool IsRoot() const { return mPath == MString(u"\\"); }
  void SetParent(DirBox* parent) { mParent = parent; }
  DirBox* GetParent() const { return mParent; }
  DirBox* GetNextUdf() const { return mNextUdf; }
  void SetNextUdf(DirBox* next) { mNextUdf = next; }
  bool IsInUdfChain() const { return mInUdfChain; }
  void SetInUdfChain(bool in) { mInUdfChain = in; }
  // The number of "\" after the first character of the disc path.
  void SetLevel(int32_t level) { mLevel = level; }
  int32_t GetLevel() const { return mLevel; }
  void SetNumber(int32_t number) { mNumber = number; }
  int32_t GetNumber() const { return mNumber; }
  // The parent's number; 1 without a parent.
  int32_t GetParentNumber() const { return mParent ? mParent->GetNumber() : 1; }
  void SetTreeNumber(int32_t number) { mTreeNumber = number; }
  int32_t GetTreeNumber() const { return mTreeNumber; }
  int32_t GetFileNameMode() const { return mFileNameMode; }
  int32_t GetJolietFlag() const { return mJolietFlag; }

  // The entry that names this directory in its parent (not owned).
  void SetOwnEntry(FileBox* entry) { mOwnEntry = entry; }
  FileBox* GetOwnEntry() const { return mOwnEntry; }
  // The boxes that stand for this directory: its entry in the parent, its
  // "." entry, the ".." entries of its subdirectories.
  virtual void AddSelfEntry(FileBox* entry) { mSelfEntries.push_back(entry); }
  FileBox* GetSelfEntry() const { return mSelfEntries.empty() ? nullptr : mSelfEntries.front(); }
  const std::vector<FileBox*>& GetSelfEntries() const { return mSelfEntries; }
  void SetSelfLocation(int32_t sector, int32_t tree);
  int32_t GetSelfLocation(int32_t tree) const;
  int32_t GetSubdirCount() const { return mSubdirCount; }
  // The subdirectory count becomes the first self entry's link count.
  void ApplyLinkCount();

  // The own entry's name and identifier of a tree; empty for the root.
  MString GetName(int32_t tree = 0) const;
  MString GetIdentifier(int32_t tree = 0) const;

  // Takes an entry: numbers it with this directory, counts a
  // subdirectory, and keeps the entries in name order of the tree (equal
  // names in the order added).
  void AddFile(std::unique_ptr<FileBox> box, int32_t tree = 0);
  // The entries in their order.
  const std::vector<FileBox*>& GetEntries() const;
  FileBox* GetFirstFile() const;
  // The entry of a disc path; null when none.
  FileBox* FindFile(const MString& discPath) const;

  // Forms the identifiers of the entries (selector: the file name mode
  // for the primary tree, 3 for the Joliet tree), makes the primary ones
  // of mode 0 unique with duplicate numbers, and orders the entries by
  // identifier. 0 or -1.
  int MakeIdentifiers(int32_t selector);
  // 1 when no other entry has the box's identifier of the tree, else -1.
  int IsUnique(const FileBox* box, int32_t tree) const;

  // Places the files of the entries that are not yet in the placement
  // chain (first, last) from start, then gives every box of the chain its
  // start sector. 0.
  int PlaceFiles(FileBox*& first, FileBox*& last, int32_t start, int32_t tree);
  int CountUnplaced() const;
  // The identifiers of the ancestors below the root and of this
  // directory, each followed by "\"; empty for the root.
  MString BuildDirectoryPath(int32_t tree = 0) const;
  // The converted-name lines of the entries: 0 or negative.
  int PutConvertedNames(MFileUniv& writer, int32_t tree) const;

  // The directory's ISO 9660 extent of a tree (0 primary, 1 Joliet): the
  // records packed in list order, none crossing a sector end. Stores the
  // size and gives it to every self entry; size and system-use bytes.
  void ComputeDirectorySize(int32_t& size, int32_t& systemUse, int32_t tree);
  int32_t GetDirectorySize(int32_t tree) const { return mDirectorySize[tree == 1 ? 1 : 0]; }
  // Writes the records as sectors: the sectors written, or negative after
  // an Error.
  int32_t PutDirectoryRecord(MFileUniv& writer, int32_t tree) const;
  // The 34-byte root record of a tree (the "." entry's): 34 or negative.
  int PutRootRecord(uint8_t* buffer, int32_t tree) const;
  // The path table record of the directory: its size, -1 after an Error
  // for a directory without a path. Type 1 little-endian numbers, type 2
  // big-endian; other types leave them 0 after an Error.
  int32_t GetPathTableSize(int32_t tree) const;
  int32_t PutPathTable(uint8_t* buffer, int32_t tree, int32_t type) const;

  // UDF areas (UDFDirBox): nothing here.
  virtual int32_t LayoutUdfDirectory(int32_t& /*nextSector*/, int32_t /*partitionStart*/) { return 0; }
  virtual int32_t WriteUdfDirectory(MFileUniv& /*writer*/, int32_t /*firstSector*/) const { return 0; }

 protected:
  // Puts a self entry in front of the others.
  void AddFirstSelfEntry(FileBox* entry) { mSelfEntries.insert(mSelfEntries.begin(), entry); }

  int32_t mLocationOffset = 150;

 private:
  int MakeIsoIdentifiers();
  void SortEntries(int32_t tree, bool byIdentifier) const;

  DirBox* mParent = nullptr;
  DirBox* mNextUdf = nullptr;
  bool mInUdfChain = false;
  MString mPath;
  mutable std::vector<FileBox*> mEntries;
  mutable bool mSorted = true;
  int32_t mSortTree = 0;
  std::vector<std::unique_ptr<FileBox>> mOwned;
  FileBox* mOwnEntry = nullptr;
  std::vector<FileBox*> mSelfEntries;
  int32_t mSubdirCount = 0;
  int32_t mTreeNumber = 0;
  int32_t mFileNameMode = 0;
  int32_t mJolietFlag = 0;
  int32_t mLevel = 0;
  int32_t mNumber = 0;
  int32_t mDirectorySize[2] = {0, 0};
  std::unordered_map<std::u16string, FileBox*> mByDiscPath;
  // Identifiers in use, per tree, with how many entries hold each.
  std::unordered_map<std::u16string, int32_t> mIdentifierUse[2];
};

class UDFDirBox : public DirBox {
 public:
  UDFDirBox(int32_t fileNameMode, int32_t jolietFlag) : DirBox(fileNameMode, jolietFlag) {
    mLocationOffset = 0;
  }

  // Lays out the directory's UDF area from nextSector: its file entry,
  // its identifier descriptors, then one file entry per file, each entry
  // followed by its extended-attribute sectors. Advances nextSector; the
  // number of files.
  int32_t LayoutUdfDirectory(int32_t& nextSector, int32_t partitionStart) override;
  // Writes the area from firstSector: the sectors written, or -1 after an
  // Error when a write or an entry fails.
  int32_t WriteUdfDirectory(MFileUniv& writer, int32_t firstSector) const override;
  // The sector of the directory's own file entry.
  int32_t GetDirectoryIcb() const;
  // Gives each file its file entry's sector from first on (each file
  // takes its entry's sector and its extended-attribute sectors): the
  // sectors they take.
  int32_t AssignFileIcbs(int32_t first, int32_t partitionStart);
  // The parts of the area, each written from sector: the sectors written,
  // or -1 after an Error.
  virtual int32_t PutOwnICB(MFileUniv& writer, int32_t sector) const;
  int32_t PutFileIDDescriptor(MFileUniv& writer, int32_t sector) const;
  int32_t PutICB(MFileUniv& writer, int32_t sector) const;
  // The bytes of the identifier descriptors of every entry but ".".
  int64_t GetFidAreaSize() const;
  int32_t CountFiles() const;
  int32_t GetUdfSectors() const { return mUdfSectors; }

 private:
  int32_t mUdfSectors = 0;
  int64_t mFidAreaBytes = 0;
  int32_t mFileIcbCount = 0;
  int32_t mFileCount = 0;
};

// A directory of the Macintosh kinds: its "." entry stands first for it,
// its entries record the Macintosh extended attributes, and the root fills
// the volume's unique-ID table before its own file entry is written.
class MacUDFDirBox : public UDFDirBox {
 public:
  MacUDFDirBox(int32_t fileNameMode, int32_t jolietFlag, MacUniqueIdTable* uniqueIds)
      : UDFDirBox(fileNameMode, jolietFlag), mUniqueIds(uniqueIds) {}

  // A "." entry goes in front of the other self entries.
  void AddSelfEntry(FileBox* entry) override;
  // Also gives every entry this directory's final number (the Finder
  // information's parent).
  int32_t LayoutUdfDirectory(int32_t& nextSector, int32_t partitionStart) override;
  int32_t PutOwnICB(MFileUniv& writer, int32_t sector) const override;
  // Numbers every directory of the UDF chain from this one and its files
  // (0, then 16 on) and records their file entries in the table: the
  // number of entries, or -1 after an Error when the table cannot hold
  // them.
  int32_t FillUniqueIdTable() const;

 private:
  MacUniqueIdTable* mUniqueIds = nullptr;
};
