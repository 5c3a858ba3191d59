// VolumeBoxList: the plan of the volume descriptor region at the start of
// the disc (blank areas, the ISO 9660 primary and Joliet supplementary
// descriptors, the set terminator, the UDF volume recognition sequence,
// the two UDF descriptor sequences, the integrity descriptor and the
// anchor) and the writers of every area, plus the UDF file set
// descriptor that the layout places at the start of the partition.
//
// Each writer puts whole 2048-byte sectors through the output file and
// returns the sectors written, or -1 after an Error when a write falls
// short.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MString.h"
#include "VolHead.h"
#include "VolumeBox.h"

class DirBox;
class FileBox;
class MFileUniv;

class VolumeBoxList {
 public:
  // Area types of the volume boxes.
  enum AreaType : int32_t {
    kUdfPrimary = 1,
    kAnchor = 2,
    kImplementationUse = 4,
    kPartition = 5,
    kLogicalVolume = 6,
    kUnallocatedSpace = 7,
    kTerminating = 8,
    kIntegrity = 9,
    kBlank = 10,
    kIsoPrimary = 11,
    kJoliet = 12,
    kIsoTerminator = 13,
    kBeginningExtended = 14,
    kNsr = 15,
    kTerminatingExtended = 16,
  };

  explicit VolumeBoxList(int32_t fileSystem);
  ~VolumeBoxList();

  // Builds the plan of a disc kind (any earlier plan is dropped).
  void PlanVolumeArea(int32_t kind);
  void AppendVolumeBox(std::unique_ptr<VolumeBox> box);
  const std::vector<std::unique_ptr<VolumeBox>>& GetBoxes() const { return mBoxes; }
  int32_t GetStartSector() const { return mStartSector; }
  int32_t GetAreaSectors() const;
  int32_t GetAreaEnd() const;
  // The first sector of the n-th box (from 0) of a type; the region's end
  // when there is none.
  int32_t FindAreaSector(int32_t type, int32_t n) const;

  // Reads the volume header file (when one is set), then writes every box
  // from start on: the sector after the region, or -1 when the header
  // cannot be read or a writer fails (writing stops there).
  int32_t WriteVolumeArea(MFileUniv& writer, int32_t start);

  void SetVolumeHeaderFile(const MString& path) { mVolumeHeaderPath = path; }
  // The volume header the writers use (defaults until a file is read).
  VolHead& GetVolumeHeader() { return *mVolHead; }
  void SetBlockSize(int32_t /*size*/) { mBlockSize = 2048; }
  int32_t GetBlockSize() const { return mBlockSize; }
  void SetCreationTime(int64_t time) { mCreationTime = time; }
  int64_t GetCreationTime() const { return mCreationTime; }
  void SetVolumeSpaceSize(int32_t sectors) { mVolumeSpaceSize = sectors; }
  int32_t GetVolumeSpaceSize() const { return mVolumeSpaceSize; }
  // Path tables of a tree (0 primary, 1 Joliet): little-endian table's
  // sector and the size in bytes.
  void SetPathTable(int32_t tree, int32_t sector, int32_t size);
  // The primary descriptor of a CD image: the system identifier of
  // kind 5 when apple, the volume set text without a stand-in, and the
  // dates written whatever TIME_ZERO says.
  void SetCdDescriptor(bool apple) {
    mCdDescriptor = true;
    mSystemFlag = apple;
  }
  // A new volume header, read from the volume header file when its path
  // is set: 0, or -1 when that fails.
  int32_t LoadVolumeHeader();
  void SetRootDirBox(const DirBox* root) { mRoot = root; }
  void SetAbstractFile(const FileBox* box) { mAbstractFile = box; }
  void SetCopyrightFile(const FileBox* box) { mCopyrightFile = box; }
  void SetCurrentSector(int32_t sector) { mCurrentSector = sector; }
  int32_t GetCurrentSector() const { return mCurrentSector; }
  void SetPartitionStart(int32_t sector) { mPartitionStart = sector; }
  int32_t GetPartitionStart() const { return mPartitionStart; }
  void SetFileCount(int32_t count) { mFileCount = count; }
  void SetDirectoryCount(int32_t count) { mDirectoryCount = count; }
  void SetUniqueIdBase(int32_t base) { mUniqueIdBase = base; }

  // ISO 9660 and Joliet areas.
  int32_t PutBlankSectors(MFileUniv& writer, int32_t count);
  int32_t PutIsoPrimaryDescriptor(MFileUniv& writer);
  int32_t PutJolietDescriptor(MFileUniv& writer);
  int32_t PutIsoTerminator(MFileUniv& writer);
  // UDF areas.
  int32_t PutBeginningExtended(MFileUniv& writer);
  int32_t PutNsrDescriptor(MFileUniv& writer);
  int32_t PutTerminatingExtended(MFileUniv& writer);
  int32_t PutUdfPrimaryDescriptor(MFileUniv& writer);
  int32_t PutImplementationUseDescriptor(MFileUniv& writer);
  int32_t PutPartitionDescriptor(MFileUniv& writer);
  int32_t PutLogicalVolumeDescriptor(MFileUniv& writer);
  int32_t PutUnallocatedSpaceDescriptor(MFileUniv& writer);
  int32_t PutTerminatingDescriptor(MFileUniv& writer);
  int32_t PutIntegrityDescriptor(MFileUniv& writer);
  int32_t PutAnchorPointer(MFileUniv& writer);
  // Reads its own copy of the volume header file when a path is set (-1
  // when that fails); tag location = current sector - partition start.
  int32_t PutFileSetDescriptor(MFileUniv& writer);
  // The 128-byte volume set identifier of the UDF primary descriptor.
  void PutVolumeSetId(uint8_t* buffer) const;

 private:
  int32_t WriteBox(MFileUniv& writer, const VolumeBox& box);
  // Writes one sector: 1, or -1 after an Error naming the writer.
  int32_t WriteSector(MFileUniv& writer, const uint8_t* sector, const char16_t* name);
  // The volume identifier text ("UNDEFINED" when empty or blank-led).
  std::string VolumeIdentifier(const VolHead& head) const;
  int32_t PathTableSectors(int32_t tree) const;

  int32_t mFileSystem = 0;
  bool mSystemFlag = false;
  bool mCdDescriptor = false;
  std::vector<std::unique_ptr<VolumeBox>> mBoxes;
  int32_t mStartSector = 0;
  int64_t mCreationTime = 0;
  int32_t mVolumeSpaceSize = 0;
  int32_t mPathTableSector[2] = {0, 0};
  int32_t mPathTableSize[2] = {0, 0};
  const DirBox* mRoot = nullptr;
  const FileBox* mAbstractFile = nullptr;
  const FileBox* mCopyrightFile = nullptr;
  std::unique_ptr<VolHead> mVolHead;
  MString mVolumeHeaderPath;
  int32_t mCurrentSector = 0;
  int32_t mBlockSize = 2048;
  int32_t mSequenceCounter = 0;
  int32_t mFileCount = 0;
  int32_t mDirectoryCount = 0;
  int32_t mPartitionStart = 0;
  int32_t mUniqueIdBase = 0;
};
