// Sectorist's writers: the disc image (or the volume file and the anchor
// information file), the location list "track1.lst", the CGMS information
// list "cgmsinfo.lst", the updated disc information and the removal of
// the sources that option 0x100 names.
//
// Every sector of the image goes through one handle-mode stream: the
// volume structures as whole-sector appends, the file data through the
// concatenation copier, so the image is written with bounded memory
// whatever its size. Sectors and small files are gathered and written a
// buffer at a time, so a tree of many small files costs few writes.
// Every write is checked; the first failure ends the writing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "DirBox.h"
#include "DiscInfoFiles.h"
#include "FileBox.h"
#include "FsList.h"
#include "HostFolders.h"
#include "MFiles.h"
#include "MessageAction.h"
#include "MessageCatalogue.h"
#include "PendingLists.h"
#include "Sectorist.h"
#include "TextCodec.h"
#include "ThreadStatus.h"
#include "VolumeBoxList.h"
#include "DiscFields.h"
#include "LayoutMessages.h"

// The image stream: whole sectors appended at the stream's running offset
// through a handle-mode file (unbuffered where the file system allows).
// A short append is reported and every later one fails.
class SectorStream : public MFileUniv {
 public:
  ~SectorStream() override { mFile.FClose(); }
  // 0, or the system's error number.
  int Open(const MString& path) {
    if (mFile.FOpen(path, kHandleWriteCreate) != 0)
      return mFile.GetOpenError() != 0 ? mFile.GetOpenError() : EIO;
    if (mFile.ConcatInitialize(disc::kSectorSize, 0) != 0) return ENOMEM;
    mFile.ConcatSetGathering(true);
    // A large file's bytes (a title's VOB files) go by the kernel's copy
    // where the file system offers it, not through this process.
    mFile.ConcatSetKernelCopy(true);
    return 0;
  }
  int32_t FWrite(const char* buffer, int32_t count) override {
    constexpr int32_t kChunk = 2048 * disc::kSectorSize;
    int32_t done = 0;
    while (!mFailed && done < count) {
      const int32_t chunk = std::min(count - done, kChunk);
      if (mFile.ConcatBufferSynchronously(buffer + done, chunk) != 0) {
        NoteFailure();
        break;
      }
      done += chunk;
    }
    if (done != count) {
      MString text;
      text.Format(u"Sectorist::WriteSectorBuffer: Write failed. (%d bytes --> %d bytes)\n", count, done);
      LayoutError(text);
    }
    return done;
  }
  int32_t FWriteVoid(const void* buffer, int32_t itemSize, int32_t itemCount) override {
    const int32_t bytes = FWrite(static_cast<const char*>(buffer), itemSize * itemCount);
    return itemSize > 0 ? bytes / itemSize : 0;
  }
  void FClose() override {
    if (mFile.ConcatFlush() != 0) NoteFailure();
    mFile.FClose();
  }
  // The file the file data is appended to.
  MFileUniv& Image() { return mFile; }
  bool Failed() const { return mFailed; }
  // The system's error number of the first write that failed, 0 when none
  // did (or the failure was not the system's).
  int WriteError() const { return mError != 0 ? mError : mFile.GetConcatWriteError(); }

 private:
  void NoteFailure() {
    mFailed = true;
    if (mError == 0) mError = mFile.GetConcatWriteError();
  }

  MFileUniv mFile;
  bool mFailed = false;
  int mError = 0;
};

namespace {

using disc::kSectorSize;
constexpr int32_t kWritingCancelled = -10000;
constexpr int32_t kCdTrackStart = 150;
constexpr uint32_t kVolumeOnly = 0x200;
// Path table types: little-endian (L) and big-endian (M) numbers.
constexpr int32_t kPathTableL = 1;
constexpr int32_t kPathTableM = 2;

// Hands what it is given to a replacing file, which writes it a chunk at
// a time: a list of many lines is never held whole in memory.
class ListWriter : public MFileUniv {
 public:
  explicit ListWriter(discinfofiles::ReplacingFile& file) : mFile(file) {}
  int32_t FWrite(const char* buffer, int32_t count) override {
    if (count > 0) mFile.Write(std::string_view(buffer, static_cast<size_t>(count)));
    return count;
  }
  int32_t FWriteVoid(const void* buffer, int32_t itemSize, int32_t itemCount) override {
    FWrite(static_cast<const char*>(buffer), itemSize * itemCount);
    return itemCount;
  }
  int32_t FPuttsForUnicodeFile(const char16_t* text) override {
    mFile.WriteUtf16le(std::u16string_view(text));
    return 0;
  }

 private:
  discinfofiles::ReplacingFile& mFile;
};

// An error naming a file: -1.
int FailOn(const char16_t* format, const MString& path) {
  MString text;
  text.Format(format, path);
  LayoutError(text);
  return -1;
}

// A write of the image (or of the volume or anchor file) failed: the file
// and the system's text for the error when a write of the file failed
// (a structure that could not be made has reported itself); -1.
int WriteFailed(const SectorStream& out, const MString& path) {
  if (out.WriteError() != 0) LayoutFileError(u"write", path, out.WriteError());
  return -1;
}

int32_t WriteZeroSectors(MFileUniv& writer, int32_t count) {
  static const char zeros[kSectorSize] = {};
  for (int32_t k = 0; k < count; ++k) {
    if (writer.FWrite(zeros, kSectorSize) != kSectorSize) return -1;
  }
  return count;
}

}  // namespace

int Sectorist::ReserveImage(const MString& path, int64_t bytes) {
  const int fd = ::open(path.ToUtf8().c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  if (bytes > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, bytes) != 0) error = errno;
  ::close(fd);
  return error;
}

int32_t Sectorist::WritePathTable(MFileUniv& writer, int32_t type, int32_t tree) {
  std::vector<uint8_t> buffer(2 * kSectorSize, 0);
  int32_t pending = 0;
  int32_t written = 0;
  for (const DirBox* dir : GetDirList()) {
    const int32_t length = dir->PutPathTable(buffer.data() + pending, tree, type);
    if (length < 0) return -1;
    pending += length;
    if (pending > kSectorSize) {
      if (writer.FWrite(reinterpret_cast<const char*>(buffer.data()), kSectorSize) != kSectorSize) return -1;
      ++written;
      pending -= kSectorSize;
      std::copy(buffer.begin() + kSectorSize, buffer.begin() + kSectorSize + pending, buffer.begin());
      std::fill(buffer.begin() + pending, buffer.end(), 0);
    }
  }
  if (pending > 0) {
    if (writer.FWrite(reinterpret_cast<const char*>(buffer.data()), kSectorSize) != kSectorSize) return -1;
    ++written;
  }
  return written;
}

int32_t Sectorist::WriteUdfArea(MFileUniv& writer, int32_t sector) {
  if (!IsDvdKind()) return sector;
  VolumeBoxList& plan = *mVolumeBoxes;
  plan.SetCurrentSector(sector);
  if (plan.PutFileSetDescriptor(writer) < 0) return -1;
  ++sector;
  // The terminator's tag names its place within the partition.
  plan.SetCurrentSector(sector - plan.GetPartitionStart());
  if (plan.PutTerminatingDescriptor(writer) < 0) return -1;
  ++sector;
  for (const DirBox* dir : GetUdfChain()) {
    const int32_t written = dir->WriteUdfDirectory(writer, sector);
    if (written < 0) return -1;
    sector += written;
  }
  return sector;
}

int32_t Sectorist::PutVCDPVD(MFileUniv& writer, int32_t systemAreaSectors) {
  VolumeBoxList& plan = *mVolumeBoxes;
  plan.SetVolumeHeaderFile(mVolumeHeaderPath);
  if (plan.LoadVolumeHeader() < 0) {
    return FailOn(u"Sectorist :: PutVCDPVD: vhead failed. (FILE: %s)\n", mVolumeHeaderPath);
  }
  plan.SetCdDescriptor(mKind == 5);
  // The image begins at the track's first sector: its descriptors count
  // sectors from there.
  plan.SetVolumeSpaceSize(static_cast<int32_t>(mTotalSectors - kCdTrackStart));
  plan.SetPathTable(0, systemAreaSectors + 2, mPathTableSize[0]);
  plan.SetRootDirBox(GetUdfChain().empty() ? nullptr : GetUdfChain().front());
  if (WriteZeroSectors(writer, systemAreaSectors) < 0) return -1;
  uint8_t terminator[kSectorSize] = {255, 'C', 'D', '0', '0', '1', 1};
  if (plan.PutIsoPrimaryDescriptor(writer) < 0) return -1;
  if (writer.FWrite(reinterpret_cast<const char*>(terminator), kSectorSize) != kSectorSize) return -1;
  return 2;
}

// The image, or in the volume-and-anchor mode the volume file and then the
// anchor information file, in steps: the volume structures, the file area,
// the closing anchor. A write that fails names the file it was writing and
// the system's text for the error.
int Sectorist::WriteFileSystem(const MString& target, int32_t systemAreaSectors) {
  // The image of a CD kind starts at the track's first sector.
  const int32_t imageStart = IsDvdKind() ? 0 : kCdTrackStart;
  const int32_t closing = IsDvdKind() ? 1 : 0;
  const bool volumeOnly = TestOptions(kVolumeOnly) != 0;
  const int32_t total = static_cast<int32_t>(mTotalSectors);
  mVolumeBoxes->SetVolumeHeaderFile(mVolumeHeaderPath);
  SectorStream out;
  if (OpenImage(out, target, volumeOnly ? 0 : static_cast<int64_t>(total - imageStart) * kSectorSize) < 0)
    return -1;
  MString writing = target;
  int32_t counter = WriteVolumeStructures(out, systemAreaSectors);
  if (counter < 0) return WriteFailed(out, writing);
  if (volumeOnly) {
    // The volume file ends where the first file's data would start.
    if (!GetFileArea().empty()) {
      const FileBox* first = GetFileArea().front();
      const int32_t start = first->GetLocation() - first->GetLocationOffset();
      if (start > counter && WriteZeroSectors(out, start - counter) < 0) return WriteFailed(out, writing);
    }
    out.FClose();
    if (out.Failed()) return WriteFailed(out, writing);
    if (!mAnchorPath.IsEmpty()) {
      if (const int error = out.Open(mAnchorPath); error != 0) {
        MString text;
        text.Format(u"Could not open anchor information file. (File:%s)", mAnchorPath);
        LayoutError(text);
        LayoutFileError(u"open", mAnchorPath, error);
        return -1;
      }
      writing = mAnchorPath;
    }
  }

  CThreadStatus::SetRange(total);
  char size[48];
  std::snprintf(size, sizeof size, "Image size %4.1f MB", total / 512.0);
  CThreadStatus::SetStatus(MString::FromUtf8(size).c_str());
  MString files;
  files.Format(u"%d files total", mUdfFileCount);
  LayoutInform(files);
  CThreadStatus::SetPosition(counter);

  counter = WriteFileArea(out.Image(), counter, volumeOnly);
  if (counter == kWritingCancelled) return kWritingCancelled;
  if (counter < 0) return WriteFailed(out, writing);
  GetHostFolders().CloseKept();
  if (IsStop()) {
    LayoutInform(MString(u"Cancel accepted"));
    return kWritingCancelled;
  }
  if (counter != total - imageStart - closing) {
    MString text;
    text.Format(u"Sectorist: the image holds %d sectors before its end; the layout counted %d.", counter,
                total - imageStart - closing);
    LayoutError(text);
    return -1;
  }
  if (IsDvdKind() && !(volumeOnly && mAnchorPath.IsEmpty())) {
    mVolumeBoxes->SetCurrentSector(counter);
    if (mVolumeBoxes->PutAnchorPointer(out) < 0) return WriteFailed(out, writing);
  }
  out.FClose();
  return out.Failed() ? WriteFailed(out, writing) : 0;
}

int Sectorist::OpenImage(SectorStream& out, const MString& target, int64_t reserve) {
  if (const int error = out.Open(target); error != 0) {
    LayoutError(MString(u"Could not open Disc Image"));
    LayoutFileError(u"open", target, error);
    return -1;
  }
  // The whole image is reserved before anything is written; a file system
  // that cannot reserve ahead is written all the same.
  const int reserved = reserve > 0 ? ReserveImage(target, reserve) : 0;
  if (reserved == ENOSPC || reserved == EFBIG) {
    LayoutError(MString(u"Disc Image could not be resized to required size."));
    LayoutFileError(u"reserve room for", target, reserved);
    return -1;
  }
  return 0;
}

int32_t Sectorist::WriteVolumeStructures(MFileUniv& out, int32_t systemAreaSectors) {
  VolumeBoxList& plan = *mVolumeBoxes;
  int32_t counter = 0;
  if (!IsDvdKind()) {
    const int32_t written = PutVCDPVD(out, systemAreaSectors);
    if (written < 0) return -1;
    counter = systemAreaSectors + written;
  }
  const int32_t areaSectors = plan.GetAreaSectors();
  plan.SetVolumeSpaceSize(static_cast<int32_t>(mTotalSectors));
  plan.SetPathTable(0, areaSectors, mPathTableSize[0]);
  if (mFileSystem == 1) {
    plan.SetPathTable(1, areaSectors + 2 * ((mPathTableSize[0] + kSectorSize - 1) / kSectorSize),
                      mPathTableSize[1]);
  }
  plan.SetRootDirBox(GetUdfChain().empty() ? nullptr : GetUdfChain().front());
  plan.SetAbstractFile(nullptr);
  plan.SetCopyrightFile(nullptr);
  plan.SetFileCount(mUdfFileCount);
  plan.SetDirectoryCount(mUdfDirectoryCount);
  plan.SetPartitionStart(mUdfAreaStart);
  plan.SetUniqueIdBase(mFileBoxNumber);
  if (IsDvdKind()) counter = plan.WriteVolumeArea(out, 0);
  if (counter < 0) return -1;
  if (!IsUdfOnlyKind()) {
    const int32_t trees = mFileSystem == 1 ? 2 : 1;
    for (int32_t tree = 0; tree < trees; ++tree) {
      for (int32_t type : {kPathTableL, kPathTableM}) {
        const int32_t written = WritePathTable(out, type, tree);
        if (written < 0) return -1;
        counter += written;
      }
    }
    for (int32_t tree = 0; tree < trees; ++tree) {
      for (const DirBox* dir : GetDirList()) {
        const int32_t written = dir->PutDirectoryRecord(out, tree);
        if (written < 0) return -1;
        counter += written;
      }
    }
  }
  return WriteUdfArea(out, counter);
}

int32_t Sectorist::WriteFileArea(MFileUniv& image, int32_t counter, bool countOnly) {
  // The file area in list order, then the files the directories placed
  // after it; an item on another file's data writes nothing.
  std::vector<FileBox*> order(GetFileArea().begin(), GetFileArea().end());
  for (FileBox* box = mFirstPlaced; box; box = box->GetNextPlaced()) order.push_back(box);
  const uint32_t copyOptions = countOnly ? FileBox::kCountOnly : 0;
  for (size_t at = 0; at < order.size();) {
    if (IsStop()) {
      LayoutInform(MString(u"Cancel accepted"));
      return kWritingCancelled;
    }
    FileBox* box = order[at];
    if (box->GetPlacement() == FileBox::kPlaceOnSharedData) {
      ++at;
      continue;
    }
    // Small files one after the other are read together.
    const std::span<FileBox* const> rest(order.data() + at, order.size() - at);
    const size_t run = countOnly ? 0 : FileBox::RunLength(rest, counter, image);
    if (run > 1) {
      const int32_t written = FileBox::CopyRun(rest.first(run), image, GetHostFolders());
      if (written < 0) return -1;
      counter += written;
      at += run;
      continue;
    }
    const int32_t written = box->CopyData(image, counter, copyOptions, &GetHostFolders());
    if (written == kWritingCancelled) return kWritingCancelled;
    if (written < 0) return -1;
    counter += written;
    ++at;
  }
  return counter;
}

int Sectorist::WriteLocationList(const MString& path) {
  auto file = std::make_unique<discinfofiles::ReplacingFile>();
  if (file->Create(path, 0644) != 0) {
    return FailOn(u"WriteLocationList: Fail to open. (File: %s)\n", path);
  }
  // A line that cannot be made leaves the list as it was (the temporary
  // file goes with the replacing file).
  ListWriter lines(*file);
  for (const FileBox* box : GetFileArea()) {
    if (box->PutLocationLine(lines) < 0) return -1;
  }
  static constexpr const char16_t* kWriteFailed = u"WriteLocationList: Write failed. (File: %s)\n";
  if (file->Finish() != 0) return FailOn(kWriteFailed, path);
  mPendingLists->Add(std::move(file), path, kWriteFailed);
  return 0;
}

int Sectorist::FinishLists() { return mPendingLists->Commit(); }

namespace {

// The CGMS list's entries as they are written: the volume file, each file
// of the file area that carries copy-control data, then the anchor file.
class CgmsEntries : public FsListSource {
 public:
  CgmsEntries(const std::vector<FileBox*>& files, const MString& volume, int32_t volumeSectors,
              const MString& anchor, int32_t anchorSector)
      : mFiles(files),
        mVolume(volume),
        mVolumeSectors(volumeSectors),
        mAnchor(anchor),
        mAnchorSector(anchorSector) {}
  bool Next(FsListEntry& entry) override {
    if (mStep == 0) {
      ++mStep;
      Side(entry, mVolume, mVolumeSectors, 0);
      return true;
    }
    while (mStep == 1 && mAt < mFiles.size()) {
      entry = FsListEntry();
      if (mFiles[mAt++]->MakeCgmsEntry(entry)) return true;
    }
    if (mStep > 1) return false;
    mStep = 2;
    Side(entry, mAnchor, 1, mAnchorSector);
    return true;
  }

 private:
  static void Side(FsListEntry& entry, const MString& file, int32_t count, int32_t start) {
    entry = FsListEntry();
    entry.srcPath = file;
    entry.sectorCount = count;
    entry.startValue = start;
    entry.blockSize = kSectorSize;
  }

  const std::vector<FileBox*>& mFiles;
  const MString& mVolume;
  int32_t mVolumeSectors;
  const MString& mAnchor;
  int32_t mAnchorSector;
  int mStep = 0;
  size_t mAt = 0;
};

}  // namespace

int Sectorist::WriteCGMSInfo(const MString& path) {
  CgmsEntries entries(GetFileArea(), mVolumePath, mUdfAreaEnd, mAnchorPath,
                      static_cast<int32_t>(mTotalSectors - 1));
  auto file = std::make_unique<discinfofiles::ReplacingFile>();
  if (FsList::WriteCgmsInfo(*file, path, entries) != 0) {
    return FailOn(u"WriteCGMSInfo: Failed to open. (File: %s)\n", path);
  }
  mPendingLists->Add(std::move(file), path, u"Cgms Info File \"%s\":Write failed.");
  return 0;
}

int Sectorist::WriteDiscInfo(const MString& imagePath) {
  MFiles image;
  struct stat status {};
  const int32_t result = image.FStat(imagePath.c_str(), status);
  if (result < 0) {
    LayoutError(MString(u"WriteDiscInfo: No discimage"));
    return result;
  }
  const bool volumeOnly = TestOptions(kVolumeOnly) != 0;
  if (!volumeOnly) {
    mDiscInfo.AddTrack(imagePath, static_cast<int32_t>(static_cast<int64_t>(status.st_size) / kSectorSize),
                       kSectorSize, 0, 0);
  }
  mDiscInfo.SetStatus(volumeOnly ? 4 : 6);
  return mDiscInfo.WriteTo(mDiscInfoPath);
}

void Sectorist::RemoveCopiedSources() {
  std::set<std::u16string> done;
  for (const MString& source : GetSourcesToRemove()) {
    if (!done.insert(std::u16string(source.view())).second) continue;
    if (::unlink(source.ToUtf8().c_str()) != 0 && errno != ENOENT) {
      MString text;
      text.Format(u"Could not remove the source file %s", source);
      CMessageAction::Warning(nullptr, text.c_str(), kMessageTargetDefault);
    }
  }
}

int Sectorist::WriteTrackInfo(const MString& trackInfoPath, const MString& imagePath) {
  MFiles image;
  struct stat status {};
  if (image.FStat(imagePath.c_str(), status) < 0) {
    LayoutError(MString(u"WriteTrackInfo: No disc image."));
    return -1;
  }
  char line[64];
  std::snprintf(line, sizeof line, " %lld CDROM\n",
                static_cast<long long>(mTotalSectors - kCdTrackStart) * kSectorSize);
  std::string text = "\n\n\n\n\n1 0 -150 " + imagePath.ToUtf8() + line + "1 1 0\n";
  discinfofiles::ReplacingFile file;
  if (file.Create(trackInfoPath, 0644) == 0) {
    file.Write(text);
    if (file.Commit() == 0) return 0;
  }
  MString message;
  message.Format(u"Error: %s %s\n", MString(TextCodec::FromWindows1252(GetMessage(15))),
                 MString(TextCodec::FromWindows1252(GetMessage(2))));
  LayoutError(message);
  return -1;
}
