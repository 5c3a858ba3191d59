// FileBox and its family: one entry of a disc directory (a file, a
// subdirectory as its parent lists it, or a directory's "." and ".."
// entries). A box reads its host file's status, forms its disc name and
// recorded identifiers in the three file name modes (and Joliet), is
// placed on a sector, copies its data into the image and writes its lines
// of the location, converted-name and CGMS information lists.
//
// The classes by disc kind: JolietFileBox (kinds 3 and 5, CD sectors
// counted from the lead-in), UDFFileBox (kind 8), DVDFileBox (kind 6, with
// copy-control bytes), DVDVideoFileBox (kind 7), and the Macintosh
// classes MacUDFFileBox (kind 11), MacDVDFileBox (kind 9) and
// MacDVDVideoFileBox (kind 10), whose entries carry the Macintosh
// extended attributes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "MString.h"

struct stat;
#include "QuillmarkTaskBase.h"

class DirBox;
class FsListEntry;
class HostFolders;
class MacFork;
class MFileUniv;

// The volume's Macintosh unique-ID table: one block that the layout owns
// and sizes, the root directory box fills and the root's "." entry
// records in its extended-attribute sectors.
using MacUniqueIdTable = std::vector<uint8_t>;

class FileBox : public MQuillmarkTaskBase {
 public:
  // Kinds: a file, a directory; other host file types keep their type bits.
  static constexpr int32_t kFileKind = 1;
  static constexpr int32_t kDirectoryKind = 2;
  // Flags: remove the source once the run has succeeded; counted copy only.
  static constexpr uint32_t kRemoveSource = 0x100;
  static constexpr uint32_t kCountOnly = 0x200;
  static constexpr uint32_t kListedItem = 0x400;
  static constexpr int32_t kCancelled = -10000;

  FileBox() = default;
  ~FileBox() override;

  int SetFlags(uint32_t value, uint32_t mask) {
    mFlags = (mFlags & ~mask) | (value & mask);
    return 0;
  }
  uint32_t TestFlags(uint32_t mask) const { return mFlags & mask; }

  // Reads the host file's status and takes the disc path and name: 0, or
  // negative after an Error. An empty host path changes nothing.
  int SetSource(const MString& hostPath, const MString& discPath) {
    return SetSource(hostPath, discPath, nullptr);
  }
  // SetSource with the status the caller already read of hostPath (none:
  // read it here), so a listed file is looked up once.
  virtual int SetSource(const MString& hostPath, const MString& discPath, const struct stat* known);
  // SetSource with the disc path = the host path from character offset on.
  int SetSourceAt(const MString& hostPath, int offset);
  const MString& GetSourcePath() const { return mSourcePath; }
  const MString& GetThirdPath() const { return mThirdPath; }
  void SetDiscPath(const MString& text) { mDiscPath = text; }
  const MString& GetDiscPath() const { return mDiscPath; }

  // The name by file name mode (mode 0: the ISO 9660 name of the last
  // element; modes 1 and 2: the disc path's last element).
  virtual void SetName(const MString& baseName);
  const MString& GetName() const { return mName; }
  // The identifier by file name mode with a duplicate number: 0 or -1.
  virtual int MakeIdentifier(int32_t number);
  // MakeIdentifier as a try: a mode-0 number that does not fit fails
  // without an Error (the caller starts again at 0).
  int TryIdentifier(int32_t number);
  const MString& GetIdentifier() const { return mIdentifier; }
  // The 8+3 check of text for this box's kind.
  virtual int CheckName(const MString& text) const;
  virtual int CheckDiscName() const;

  // The name and identifier of a tree (0 primary, 1 or 3 Joliet).
  virtual const MString& GetJolietName(int32_t /*tree*/) const { return mName; }
  virtual const MString& GetJolietIdentifier(int32_t /*tree*/) const { return mIdentifier; }

  void SetDirBox(DirBox* dirBox) {
    mDirBox = dirBox;
    mKind = kDirectoryKind;
  }
  DirBox* GetDirBox() const { return mDirBox; }
  int32_t GetKind() const { return mKind; }
  void SetKind(int32_t kind) { mKind = kind; }
  bool IsDirectory() const { return mKind == kDirectoryKind; }
  void SetLinkCount(int32_t count) { mLinkCount = count; }
  int32_t GetLinkCount() const { return mLinkCount; }
  void SetIndex(int32_t index) { mIndex = index; }
  int32_t GetIndex() const { return mIndex; }
  void SetSize(int64_t size, bool second) { (second ? mSecondSize : mSize) = size; }
  int64_t GetSize(bool second) const { return second ? mSecondSize : mSize; }
  // Files: the size; directories: the size rounded up to whole sectors.
  int64_t GetDataLength(bool second = false) const;
  // 0 for a directory; else the data in sectors, at least 1.
  int32_t GetSectorCount() const;
  int64_t GetAccessTime() const { return mAccessTime; }
  int64_t GetModifyTime() const { return mModifyTime; }
  int64_t GetChangeTime() const { return mChangeTime; }
  uint32_t GetHostMode() const { return mHostMode; }

  // Lines of the location list (UTF-16): 0, or negative when the line
  // could not be made or written. Directories write nothing.
  virtual int PutLocationLine(MFileUniv& writer) const;
  // The CGMS information line; boxes without copy-control data write none.
  virtual int PutCgmsLine(MFileUniv& /*writer*/) const { return 0; }
  // The entry of that line: false for boxes without copy-control data.
  virtual bool MakeCgmsEntry(FsListEntry& /*entry*/) const { return false; }
  // 1 (after an Error) for a file that has no start sector, else 0.
  int CheckPlaced() const;
  // The converted-name line of a tree: the disc path, then prefix and the
  // identifier (8-bit text). 0, or negative when a write fails.
  int PutConvertedName(MFileUniv& writer, const MString& prefix, int32_t tree) const;

  // Appends the zero sectors up to the file's start, then its data (one
  // zero sector for an empty file) at the image's concatenation point:
  // the sectors appended; with kCountOnly only their count. kCancelled
  // after "Cancel accepted" when the stop flag is set; negative when an
  // append fails. The source is never removed here: IsSourceToRemove
  // tells the writer which sources to remove after a successful run.
  // The source is opened in folders (a folder of its own when null).
  int32_t CopyData(MFileUniv& image, int32_t currentSector, uint32_t options, HostFolders* folders = nullptr);
  // The number of boxes from the first of boxes on that CopyRun copies
  // together: files with data, each placed right after the one before
  // from currentSector on, each gathered whole by the image, all in the
  // host folder of the first (at most kRunMost), none an item on another
  // file's data (kPlaceOnSharedData, which writes nothing); 0 where the image has
  // no gathering.
  static size_t RunLength(std::span<FileBox* const> boxes, int32_t currentSector, const MFileUniv& image);
  static constexpr size_t kRunMost = 64;
  // CopyData of each box of such a run, their data read together: the
  // sectors appended, or as CopyData for the first that fails.
  static int32_t CopyRun(std::span<FileBox* const> boxes, MFileUniv& image, HostFolders& folders);
  // Only the zero sectors of the gap before the file: 0, or negative when
  // a write fails.
  int PadToStart(MFileUniv& image, int32_t currentSector) const;
  bool IsSourceToRemove() const { return mDataCopied && mSize > 0 && TestFlags(kRemoveSource) != 0; }

  int32_t GetLocation() const { return mStartSector; }
  void SetLocation(int32_t sector) { mStartSector = sector; }
  virtual void SetTreeLocation(int32_t sector, int32_t /*tree*/) { mStartSector = sector; }
  virtual int32_t GetTreeLocation(int32_t /*tree*/) const { return mStartSector; }
  int32_t GetLocationOffset() const { return mLocationOffset; }

  virtual void SetCgmsInfo(const uint8_t* /*bytes*/) {}
  virtual const uint8_t* GetCgmsInfo() const { return nullptr; }
  virtual void SetListSize(int64_t /*size*/) {}
  virtual int64_t GetListSize() const { return 0; }
  // Placement modes, from the input list: after the file before; at the
  // placement value when the running position is below it; after a gap
  // of the placement value's sectors ("@+N"); on the data of the earlier
  // file of the same source ("@N"), which writes nothing of its own.
  enum Placement : int32_t { kPlaceNext = 0, kPlaceAtValue = 1, kPlaceAfterGap = 2, kPlaceOnSharedData = 3 };
  void SetPlacement(int32_t mode) { mPlacement = mode; }
  int32_t GetPlacement() const { return mPlacement; }
  void SetPlacementValue(int32_t value) { mPlacementValue = value; }
  int32_t GetPlacementValue() const { return mPlacementValue; }
  void SetSortKey(int64_t key) { mSortKey = key; }
  int64_t GetSortKey() const { return mSortKey; }
  void SetLayerMark(int32_t mark) { mLayerMark = mark; }
  int32_t GetLayerMark() const { return mLayerMark; }

  void SetFileNameMode(int32_t mode) { mFileNameMode = mode; }
  int32_t GetFileNameMode() const { return mFileNameMode; }
  void SetJolietFlag(int32_t flag) { mJolietFlag = flag; }
  int32_t GetJolietFlag() const { return mJolietFlag; }
  void SetTreeNumber(int32_t number) { mTreeNumber = number; }
  int32_t GetTreeNumber() const { return mTreeNumber; }

  // The placement chain; placed: the file has its start (from the file
  // area or the chain).
  FileBox* GetNextPlaced() const { return mNextPlaced; }
  void SetNextPlaced(FileBox* box) { mNextPlaced = box; }
  bool IsPlaced() const { return mPlaced; }
  void SetPlaced(bool in) { mPlaced = in; }
  virtual int32_t GetPartitionStart() const { return 0; }

  // ISO 9660 and Joliet directory records (tree 0 primary, 1 Joliet).
  // The record's length and the length of its system-use bytes.
  virtual void GetRecordLengths(int32_t& length, int32_t& systemUse, int32_t tree) const;
  int32_t GetRecordLength(int32_t tree) const;
  int32_t GetSystemUseLength(int32_t tree) const;
  // Writes the record into buffer (room for 256 bytes): its length, or -1
  // after an Error when the date cannot be formed.
  int FormatDirectoryRecord(uint8_t* buffer, int32_t tree) const;
  // The 34-byte record of a root directory (identifier byte 0): 34 or -1.
  int PutJolietRootRecord(uint8_t* buffer, int32_t tree) const;
  // The system-use bytes behind a record's identifier: their count.
  virtual int32_t PutSystemUse(uint8_t* /*buffer*/) const { return 0; }
  // Whether the box is recorded in ISO 9660 directories.
  virtual bool CarriesIsoRecords() const { return true; }

  // UDF (boxes of the UDF kinds override these).
  virtual int32_t GetFidLength(int32_t /*tree*/) const { return 0; }
  virtual int PutFid(uint8_t* /*buffer*/, int32_t /*sector*/, int32_t /*icbSector*/) const { return 0; }
  virtual int32_t GetIcbSectorCount() const { return 0; }
  virtual int PutFileEntry(uint8_t* /*buffer*/, int32_t /*sector*/) const { return 0; }
  virtual void SetDirectorySize(int64_t /*size*/) {}
  virtual int64_t GetInformationLength() const { return 0; }
  virtual void SetIcbLocation(int32_t /*sector*/) {}
  virtual int32_t GetIcbLocation() const { return 0; }
  virtual void SetPartitionStart(int32_t /*sector*/) {}
  // The extended-attribute sectors that follow the file entry (the
  // Macintosh classes): their count; sector n (0 first) written into a
  // 2048-byte buffer for the image sector it lands on (0, or -1 after an
  // Error); the closing of their source.
  virtual int32_t GetEaSectorCount() const { return 0; }
  virtual int PutEaSector(uint8_t* /*buffer*/, int32_t /*n*/, int32_t /*sector*/) const { return 0; }
  virtual void CloseEaSource() {}
  int32_t GetOwner() const { return mOwner; }
  int32_t GetGroup() const { return mGroup; }

 protected:
  // The last element of a disc path ("\" separated; a leading one skipped).
  static MString LastElement(const MString& path);
  // The line's bytes as UTF-16LE: 0, or -1 when fewer were written.
  static int WriteWideLine(MFileUniv& writer, const std::u16string& line);
  // Refuses (Error naming the box, -1) a file or name that its ISO 9660
  // record of the tree cannot hold: 0 or -1.
  int CheckRecordLimits(int32_t tree) const;
  // A record's fields up to its identifier (zeroed to length first):
  // length, or -1 after an Error when the date cannot be formed.
  int PutRecordFields(uint8_t* buffer, int32_t length, int32_t tree) const;

  int32_t mLocationOffset = 150;
  MString mName;

 private:
  int ReadHostStatus(const MString& hostPath, const struct stat* known);

  DirBox* mDirBox = nullptr;
  MString mSourcePath;
  MString mDiscPath;
  MString mThirdPath;
  MString mIdentifier;
  int32_t mIndex = 0;
  int32_t mStartSector = 0;
  int64_t mSize = -1;
  int64_t mSecondSize = -1;
  uint32_t mHostMode = 0;
  int32_t mKind = kFileKind;
  uint32_t mFlags = 0;
  int64_t mAccessTime = 0;
  int64_t mModifyTime = 0;
  int64_t mChangeTime = 0;
  int32_t mLinkCount = 0;
  int32_t mOwner = 0;
  int32_t mGroup = 0;
  int32_t mPlacement = 0;
  int32_t mPlacementValue = 0;
  int64_t mSortKey = 0;
  int32_t mLayerMark = 0;
  int32_t mFileNameMode = 0;
  int32_t mJolietFlag = 0;
  int32_t mTreeNumber = 0;
  FileBox* mNextPlaced = nullptr;
  bool mPlaced = false;
  bool mDataCopied = false;
};

class JolietFileBox : public FileBox {
 public:
  using FileBox::SetSource;
  int SetSource(const MString& hostPath, const MString& discPath, const struct stat* known) override;
  void SetName(const MString& baseName) override;
  int MakeIdentifier(int32_t number) override;
  int CheckName(const MString& /*text*/) const override { return 0; }
  int CheckDiscName() const override { return 0; }
  const MString& GetJolietName(int32_t tree) const override {
    return tree == 1 || tree == 3 ? mJolietName : mName;
  }
  const MString& GetJolietIdentifier(int32_t tree) const override {
    return tree == 1 || tree == 3 ? mJolietIdentifier : GetIdentifier();
  }
  void SetTreeLocation(int32_t sector, int32_t tree) override;
  int32_t GetTreeLocation(int32_t tree) const override;

 private:
  int32_t mJolietStart = 0;
  MString mJolietName;
  MString mJolietIdentifier;
};

class UDFFileBox : public JolietFileBox {
 public:
  explicit UDFFileBox(int32_t fileNumber = 0) : mFileNumber(fileNumber) { mLocationOffset = 0; }
  // The sector form of the location line.
  int PutLocationLine(MFileUniv& writer) const override;
  int32_t GetFileNumber() const { return mFileNumber; }
  void SetFileNumber(int32_t number) { mFileNumber = number; }
  int32_t GetPartitionStart() const override { return mPartitionStart; }
  void SetPartitionStart(int32_t sector) override { mPartitionStart = sector; }
  // The UDF-only kind records no ISO 9660 tree.
  bool CarriesIsoRecords() const override { return false; }

  // The file identifier descriptor: its length (38, the implementation
  // use and the identifier, rounded up to a multiple of 4).
  int32_t GetFidLength(int32_t tree) const override;
  int PutFid(uint8_t* buffer, int32_t sector, int32_t icbSector) const override;
  int32_t GetIcbSectorCount() const override { return 1; }
  void SetDirectorySize(int64_t size) override { mFidAreaSize = size; }
  // A file's size; a directory's identifier-area size.
  int64_t GetInformationLength() const override;
  void SetIcbLocation(int32_t sector) override { mIcbSector = sector; }
  int32_t GetIcbLocation() const override { return mIcbSector; }
  // 0x14A5 for a host directory, else 0x1084.
  static uint32_t GetPermissions(uint32_t hostMode);
  // Empties "." and "..", drops one trailing backslash: the new length.
  static int32_t TrimPath(MString& text);
  // The compressed identifier's length (0 for "." and "..").
  static int32_t GetIdentifierBytes(const MString& name);
  // The characters of a name an identifier descriptor can record.
  static int32_t FidNameLimit(const MString& name);
  // The implementation use of the identifier descriptors: its length.
  virtual int32_t PutImplementationUse(uint8_t* buffer) const;
  // The identifier a descriptor records (compressed): its bytes, 0 for
  // "." and ".."; a null destination only asks their number.
  virtual int32_t PutFidIdentifier(uint8_t* destination) const;
  // The file entry (flags 0x0230, the lengths, the allocation descriptors
  // and the extended attributes of the class): the descriptor's length,
  // or -1 after an Error when the allocation descriptors do not fit.
  int PutFileEntry(uint8_t* buffer, int32_t sector) const override;
  // The extended attributes of the entry at location (none here): their
  // length; a null area only asks the length.
  virtual int32_t PutExtendedAttributes(uint8_t* /*area*/, uint32_t /*location*/) const { return 0; }
  // The owner and group an entry records: the host's, the DVD classes
  // none (all bits set).
  virtual uint32_t OwnerField(int32_t host) const { return static_cast<uint32_t>(host); }
  // The unique ID an entry records: the file number + 15, 0 without one.
  virtual uint64_t GetUniqueId() const;
  // The extended-attribute ICB of the entry at location (16 bytes at the
  // buffer): none here.
  virtual void PutEaIcb(uint8_t* /*buffer*/, uint32_t /*location*/) const {}

 protected:
  // The name the identifier descriptor records.
  const MString& FidName() const;

 private:
  int32_t mPartitionStart = 0;
  int32_t mFileNumber = 0;
  int32_t mIcbSector = 0;
  int64_t mFidAreaSize = 0;
};

// The copy-control data of the DVD classes: the CGMS information that the
// layout's list gives a file (byte 0 bit 0 the copyright flag, byte 1 the
// protection system type, byte 2 bits 0-1 the CGMS value) and its list
// size, with the record bytes and the CGMS information line made of them.
class DvdCopyControl {
 public:
  void Set(const uint8_t* bytes);
  const uint8_t* Get() const { return mCgms; }
  void SetListSize(int64_t size) { mListSize = size; }
  int64_t GetListSize() const { return mListSize; }
  // The box's entry of the CGMS information list.
  void MakeEntry(const FileBox& box, FsListEntry& entry) const;
  // The box's line of that list, UTF-16: 0 or -1.
  int PutLine(const FileBox& box, MFileUniv& writer) const;
  // The six record bytes: the CGMS byte, 0, the protection type, 0, 0, 0.
  int32_t PutSystemUse(uint8_t* buffer) const;
  // The box's record lengths with those six bytes.
  static void GetRecordLengths(const FileBox& box, int32_t& length, int32_t& systemUse, int32_t tree);

 private:
  uint8_t mCgms[8] = {};
  int64_t mListSize = 0;
};

// The DVD classes' behaviour over a UDF class: the copy-control data,
// their line of the CGMS information list (UTF-16, as every other line of
// that list) and the six more bytes of their ISO 9660 records.
template <class Base>
class WithDvdCopyControl : public Base {
 public:
  using Base::Base;
  void SetCgmsInfo(const uint8_t* bytes) override { mCopyControl.Set(bytes); }
  const uint8_t* GetCgmsInfo() const override { return mCopyControl.Get(); }
  void SetListSize(int64_t size) override { mCopyControl.SetListSize(size); }
  int64_t GetListSize() const override { return mCopyControl.GetListSize(); }
  int PutCgmsLine(MFileUniv& writer) const override { return mCopyControl.PutLine(*this, writer); }
  bool MakeCgmsEntry(FsListEntry& entry) const override {
    mCopyControl.MakeEntry(*this, entry);
    return true;
  }
  bool CarriesIsoRecords() const override { return true; }
  void GetRecordLengths(int32_t& length, int32_t& systemUse, int32_t tree) const override {
    DvdCopyControl::GetRecordLengths(*this, length, systemUse, tree);
  }
  int32_t PutSystemUse(uint8_t* buffer) const override { return mCopyControl.PutSystemUse(buffer); }

 private:
  DvdCopyControl mCopyControl;
};

class DVDFileBox : public WithDvdCopyControl<UDFFileBox> {
 public:
  using WithDvdCopyControl<UDFFileBox>::WithDvdCopyControl;
  // The DVD extended attributes: 132.
  int32_t PutExtendedAttributes(uint8_t* area, uint32_t location) const override;
  uint32_t OwnerField(int32_t /*host*/) const override { return 0xFFFFFFFF; }
  // The DVD extended attributes of the entry at location: 132.
  int PutDvdExtendedAttributes(uint8_t* area, uint32_t location) const;
  // The chunk of a file's allocation descriptors in sectors
  // (OVER_1GB_FILES; unset or below 1: 0x40000; 0x80000 or more: 0x7FFFF).
  static int64_t ChunkSectors();
};

class DVDVideoFileBox : public DVDFileBox {
 public:
  using DVDFileBox::DVDFileBox;
  // DVD-Video identifier descriptors carry no implementation use.
  int32_t PutImplementationUse(uint8_t* /*buffer*/) const override { return 0; }
};

// The Macintosh UDF entry (kind 11): its identifier descriptor records the
// Macintosh name in 16-bit characters; its file entry carries the
// Macintosh extended attributes (volume information on the root's "."
// entry, Finder information on a file) and, for the root's "." entry (the
// unique-ID table) and a file with a resource fork, extended-attribute
// sectors behind it.
class MacUDFFileBox : public UDFFileBox {
 public:
  MacUDFFileBox(int32_t fileNumber, MacUniqueIdTable* uniqueIds);
  ~MacUDFFileBox() override;
  // Also fills the Macintosh name, when still empty, from the disc path.
  void SetName(const MString& baseName) override;
  // The last element of the disc path; empty for "." and "..".
  const MString& GetMacName() const { return mMacName; }
  // The disc path of the root's own "." entry.
  bool IsRootSelf() const;

  // The Macintosh name in 16-bit characters (at most 127).
  int32_t PutFidIdentifier(uint8_t* destination) const override;
  int32_t GetIcbSectorCount() const override { return 1 + GetEaSectorCount(); }
  int32_t GetEaSectorCount() const override;
  int PutEaSector(uint8_t* buffer, int32_t n, int32_t sector) const override;
  void CloseEaSource() override;
  // The header descriptor, the volume or Finder information and the CGMS
  // attribute of the class: their length; a null area only asks it.
  int32_t PutExtendedAttributes(uint8_t* area, uint32_t location) const override;
  uint32_t OwnerField(int32_t /*host*/) const override { return 0xFFFFFFFF; }
  uint64_t GetUniqueId() const override { return static_cast<uint32_t>(GetFileNumber()); }
  void PutEaIcb(uint8_t* buffer, uint32_t location) const override;
  // The CGMS attribute of the file entry: its length (none here).
  virtual int32_t PutCgmsAttribute(uint8_t* /*attribute*/) const { return 0; }
  // The resource fork's length (0 without resource data).
  uint32_t GetResourceForkLength() const;

 private:
  // Opens the fork on first use and reads its Finder information.
  MacFork& Fork() const;
  // The bytes the extended-attribute sectors carry after the checksum
  // place of their attribute: the unique-ID table's or the fork's.
  int64_t EaPayloadBytes() const;
  // Copies count payload bytes from offset into destination.
  void ReadPayload(int64_t offset, uint8_t* destination, int32_t count) const;

  MacUniqueIdTable* mUniqueIds = nullptr;
  MString mMacName;
  mutable std::unique_ptr<MacFork> mFork;
  mutable uint8_t mFinderInfo[32] = {};
  mutable uint32_t mForkLength = 0;
  mutable uint32_t mSecondLength = 0;
};

// The Macintosh DVD entry (kind 9): the Macintosh UDF entry with the DVD
// classes' copy-control data, ISO 9660 records and CGMS attribute.
class MacDVDFileBox : public WithDvdCopyControl<MacUDFFileBox> {
 public:
  using WithDvdCopyControl<MacUDFFileBox>::WithDvdCopyControl;
  // The 56-byte CGMS attribute.
  int32_t PutCgmsAttribute(uint8_t* attribute) const override;
};

class MacDVDVideoFileBox : public MacDVDFileBox {
 public:
  using MacDVDFileBox::MacDVDFileBox;
  // DVD-Video identifier descriptors carry no implementation use.
  int32_t PutImplementationUse(uint8_t* /*buffer*/) const override { return 0; }
};
