// Sectorist: the layout object that the entry `sectorist` owns for one run.
// It holds the run's paths, kind and options and the disc information,
// the directory boxes in path-table order with the file area list, and
// offers the layout steps that the entry drives in order. The steps are
// virtual so that a test can drive the entry through steps it controls.
// The layout is in SectoristLayout.cpp, the writers of the image, the
// volume and anchor files and the lists in SectoristWriters.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "DiscInfo.h"
#include "MString.h"
#include "QuillmarkTaskBase.h"

class DirBox;
class FileBox;
class MFileUniv;
class SectoristParams;
class VolumeBoxList;
class HostFolders;
class PendingLists;
class SectorStream;

class Sectorist : public MQuillmarkTaskBase {
 public:
  // Option bits: the run mode in bits 0-3, the record's flags 0x100 and
  // 0x200 in bits 8-11.
  static constexpr uint32_t kRunModeMask = 0xF;
  static constexpr uint32_t kFlagMask = 0xF00;

  Sectorist(int32_t kind, int32_t fileNameMode, int32_t fileSystem);
  ~Sectorist() override;

  void SetDiscKind(int32_t kind) { mKind = kind; }
  int32_t GetDiscKind() const { return mKind; }
  // True for the DVD kinds 6 to 11.
  bool IsDvdKind() const { return mKind >= 6 && mKind <= 11; }
  // True for the CD kinds 0 to 5.
  bool IsCdKind() const { return mKind >= 0 && mKind <= 5; }
  // True for the UDF-only kinds 8 and 11 (no ISO 9660 path tables or
  // directory records).
  bool IsUdfOnlyKind() const { return mKind == 8 || mKind == 11; }
  void SetImagePath(const MString& path) { mImagePath = path; }
  const MString& GetImagePath() const { return mImagePath; }
  void SetVolumeHeaderPath(const MString& path) { mVolumeHeaderPath = path; }
  const MString& GetVolumeHeaderPath() const { return mVolumeHeaderPath; }
  void SetAnchorPath(const MString& path) { mAnchorPath = path; }
  const MString& GetAnchorPath() const { return mAnchorPath; }
  void SetVolumePath(const MString& path) { mVolumePath = path; }
  const MString& GetVolumePath() const { return mVolumePath; }
  // options = (options & ~mask) | value.
  void SetOptions(uint32_t value, uint32_t mask) { mOptions = (mOptions & ~mask) | (value & mask); }
  uint32_t TestOptions(uint32_t mask) const { return mOptions & mask; }
  DiscInfo& GetDiscInfo() { return mDiscInfo; }

  // The steps, in the order the entry calls them.
  // Reads the disc information and empties its track list: 0 or negative.
  virtual int LoadDiscInfo(const MString& path);
  // Creates the root directory box "\" for the kind and adds it: 0, or -1
  // after an Error when the kind has no directory box.
  virtual int CreateRootDirBox(int32_t fileNameMode);
  // Reads the input file list: 0 or the reader's negative status.
  virtual int ReadInputList(const MString& path, int32_t fileNameMode);
  // The number of problems the file box check found.
  virtual int ChkFileBox(const char* label);
  virtual int ConvertFileNames(int32_t fileNameMode);
  // Plans the volume descriptor region: its end, the first free sector.
  virtual int32_t PlanVolumeArea();
  virtual int LayoutFileSystem(int32_t firstFreeSector, int32_t fileNameMode);
  virtual int CheckFileSystem();
  virtual int64_t GetTotalSectors() const { return mTotalSectors; }
  // The layer split of a two-layer DVD before the file area: the file
  // area's start (padded so that layer 1 starts on a multiple of 16), or
  // -1 when layer 0 would end at 2084960 or later.
  int32_t AdjustStartLocation(int32_t sector);
  // Kinds other than the split DVD kinds take layer 1's default start.
  void SetDefaultLayer1Start();
  // The path table of a tree (0 primary, 1 Joliet) of a type (1 L, 2 M):
  // the sectors written, or -1.
  int32_t WritePathTable(MFileUniv& writer, int32_t type, int32_t tree);
  // The file set descriptor, its terminator and every directory's UDF
  // data from sector on: the sector after them, or -1.
  int32_t WriteUdfArea(MFileUniv& writer, int32_t sector);
  VolumeBoxList& GetVolumeBoxList() { return *mVolumeBoxes; }
  int32_t GetPathTableSize(int32_t tree) const { return mPathTableSize[tree == 1 ? 1 : 0]; }
  int32_t GetUdfAreaStart() const { return mUdfAreaStart; }
  int32_t GetUdfAreaEnd() const { return mUdfAreaEnd; }
  int32_t GetUdfFileCount() const { return mUdfFileCount; }
  // The location list and the CGMS list: each written whole and checked
  // here, its writeback started; FinishLists then makes them durable and
  // renames them over their targets (the layout's end does, when the run
  // stops before).
  virtual int WriteLocationList(const MString& path);
  virtual int WriteCGMSInfo(const MString& path);
  // 0, or -1 after an Error for each list that could not be put in place.
  virtual int FinishLists();
  // True when the folder's volume has total x 2064 + 20 MiB bytes free for
  // the caller; false also when that cannot be read.
  virtual bool HasDiskSpace(const MString& folder, int64_t totalSectors);
  // Writes the image, or the volume and anchor files: 0, -1 after an Error
  // naming the file and the fault, or -10000 when cancelled.
  virtual int WriteFileSystem(const MString& target, int32_t systemAreaSectors);
  // The volume descriptors of a CD image: the system area's zero sectors,
  // the primary descriptor and the set terminator; 2, or -1.
  int32_t PutVCDPVD(MFileUniv& writer, int32_t systemAreaSectors);
  virtual int WriteDiscInfo(const MString& imagePath);
  virtual int WriteTrackInfo(const MString& trackInfoPath, const MString& imagePath);
  // Removes the sources that option 0x100 names once the run has
  // succeeded, each once (one already gone is no error).
  virtual void RemoveCopiedSources();

  // The boxes of the run's kind (none for kinds without boxes): a
  // directory box, and a file box with the next running file number, the
  // run's file name mode, file system and stop and can-kill flags.
  std::unique_ptr<DirBox> CreateDirBox(int32_t fileNameMode) const;
  std::unique_ptr<FileBox> CreateFileBox(int32_t fileNameMode);
  // Numbers the box count + 1 and inserts it in path-table order: the
  // root first, then by level, parent number and name. The list owns it.
  DirBox* AddDirBox(std::unique_ptr<DirBox> box, int32_t fileNameMode);
  DirBox* GetRootDirBox() const;
  // The directory of a disc path ("\" the root; others begin with "\").
  DirBox* FindDirBox(const MString& discPath) const;
  // The file box of a disc path, in the directory of its folder part.
  FileBox* FindFileBoxByPath(const MString& discPath) const;
  // The first box of the file area list with that source path.
  FileBox* FindFileBoxByName(const MString& sourcePath) const;
  // Appends a file to the file area list (list order).
  void AddFileBox(FileBox* box);
  const std::vector<DirBox*>& GetDirList() const { return mDirList; }
  const std::vector<FileBox*>& GetFileArea() const { return mFileArea; }
  const std::vector<DirBox*>& GetUdfChain() const { return mUdfChain; }
  // Final directory numbers and the UDF chain (the root first): 0, or -1
  // for kinds outside 3 to 11.
  int CheckDirBoxes();
  // Places the file area list from start by each file's placement, then
  // the files the directories still hold: the total sectors, or -1.
  int32_t LayoutFileArea(int32_t start, int32_t fileNameMode);
  // The sources whose data went into the image and that the run's option
  // 0x100 asks to remove once the run has succeeded.
  std::vector<MString> GetSourcesToRemove() const;

  void SetItemsTotal(int64_t total) { mItemsTotal = total; }
  int64_t GetItemsTotal() const { return mItemsTotal; }
  void SetListLayer0Size(int64_t size) { mListLayer0Size = size; }
  int64_t GetListLayer0Size() const { return mListLayer0Size; }
  int32_t GetFileBoxNumber() const { return mFileBoxNumber; }
  // The Macintosh kinds' unique-ID table (empty for other kinds).
  const std::vector<uint8_t>& GetMacUniqueIdTable() const { return *mMacUniqueIds; }
  // The host folders the run reads the status and data of its files in.
  HostFolders& GetHostFolders() { return *mHostFolders; }
  int32_t GetFileSystem() const { return mFileSystem; }

 protected:
  int32_t mKind = 12;
  int32_t mFileNameMode = 6;
  int32_t mFileSystem = 0;
  uint32_t mOptions = 0;
  MString mImagePath;
  MString mVolumeHeaderPath;
  MString mAnchorPath;
  MString mVolumePath;
  DiscInfo mDiscInfo;
  bool mHasRoot = false;
  int64_t mTotalSectors = 0;
  MString mDiscInfoPath;

  // Reserves bytes for the image at path: 0, or the errno value of the
  // reservation (a file system that cannot reserve answers EOPNOTSUPP).
  virtual int ReserveImage(const MString& path, int64_t bytes);

 private:
  std::unique_ptr<VolumeBoxList> mVolumeBoxes;
  int32_t mPathTableSize[2] = {0, 0};
  int32_t mDirectoryEnd[2] = {0, 0};
  int32_t mUdfAreaStart = 0;
  int32_t mUdfAreaEnd = 0;
  int32_t mUdfDirectoryCount = 0;
  int32_t mUdfFileCount = 0;
  std::vector<std::unique_ptr<DirBox>> mDirBoxes;
  std::vector<DirBox*> mDirList;
  std::vector<DirBox*> mUdfChain;
  std::unordered_map<std::u16string, DirBox*> mDirByPath;
  std::vector<FileBox*> mFileArea;
  // The file area by source path (the first box of each), made when first
  // asked for.
  mutable std::unordered_map<std::u16string, FileBox*> mFileBySource;
  mutable bool mFileBySourceMade = false;
  int32_t mFileBoxNumber = 0;
  FileBox* mFirstPlaced = nullptr;
  FileBox* mLastPlaced = nullptr;
  int64_t mItemsTotal = 0;
  int64_t mListLayer0Size = 0;
  // Sized by the layout for (directories + files) x 8 + 128 bytes.
  std::unique_ptr<std::vector<uint8_t>> mMacUniqueIds = std::make_unique<std::vector<uint8_t>>();
  std::unique_ptr<HostFolders> mHostFolders;
  std::unique_ptr<PendingLists> mPendingLists;

  // The steps of WriteFileSystem. OpenImage opens the image and reserves
  // reserve bytes for it: 0 or -1. WriteVolumeStructures writes the volume
  // descriptors, the ISO 9660 path tables and directory records and the
  // UDF area; WriteFileArea the files' data (countOnly: counts it only);
  // each answers the sector counter after it, -1, or -10000 when cancelled.
  int OpenImage(SectorStream& out, const MString& target, int64_t reserve);
  int32_t WriteVolumeStructures(MFileUniv& out, int32_t systemAreaSectors);
  int32_t WriteFileArea(MFileUniv& image, int32_t counter, bool countOnly);
};

// Makes the layout object of a run (kind, file name mode, file system).
using SectoristFactory = std::function<std::unique_ptr<Sectorist>(int32_t, int32_t, int32_t)>;

// The entry's driver with the layout object that factory makes; one run
// at a time in the process (later calls wait).
int32_t RunSectorist(const SectoristParams* params, const SectoristFactory& factory);
