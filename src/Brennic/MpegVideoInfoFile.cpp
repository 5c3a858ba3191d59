// The video information file of MpegVideoData (format in MpegVideoInfo.h):
// where it lies, whether it is current, writing it through a temporary
// file that replaces it when complete, reading its header back and walking
// its records.
#include "MpegVideoData.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "AppBits.h"
#include "IniFile.h"
#include "MFiles.h"

namespace {

using mpeg_video_info::kMagic;
using mpeg_video_info::kMagicBytes;
using mpeg_video_info::kRecordBytes;

constexpr int32_t kWriteBufferBytes = 5120;
// One more record always fits below the limit.
constexpr int32_t kWriteLimit = kWriteBufferBytes - kRecordBytes;

std::mutex gCacheFolderLock;
MString gCacheFolder;

// $XDG_CACHE_HOME (or ~/.cache)/Quillmark/Video Info/
MString UserCacheFolder() {
  std::string base;
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') {
    base = cache;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.cache";
  } else {
    base = "/tmp";
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  return MString::FromUtf8(base + "/Quillmark/Video Info/");
}

// FNV-1a of the path's bytes: tells apart videos of one name in
// different folders.
uint64_t PathHash(const std::string& text) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

bool Earlier(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

void PutBig(uint8_t* p, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, value >>= 8) p[i] = static_cast<uint8_t>(value & 0xFF);
}

uint64_t GetBig(const uint8_t* p, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
  return value;
}

bool HeaderHasMagic(MFileUniv& info) {
  uint8_t head[kRecordBytes];
  return info.FSeek64(0, MFile::kSeekStart) == 0 &&
         info.FRead(reinterpret_cast<char*>(head), kRecordBytes) == kRecordBytes &&
         std::memcmp(head, kMagic, kMagicBytes) == 0;
}

// Every record of the open information file (from byte 40 on) fits a
// video of dataEnd bytes; read in blocks.
bool AllRecordsFit(MFileUniv& info, int64_t dataEnd) {
  constexpr int32_t kBlockRecords = 1024;
  std::vector<uint8_t> block(static_cast<size_t>(kBlockRecords) * kRecordBytes);
  if (info.FSeek64(kRecordBytes, MFile::kSeekStart) != kRecordBytes) return false;
  for (;;) {
    const int32_t got = info.FRead(reinterpret_cast<char*>(block.data()), static_cast<int32_t>(block.size()));
    if (got < 0) return false;
    for (int32_t at = 0; at + kRecordBytes <= got; at += kRecordBytes) {
      mpegVideoInfo record;
      MpegVideoData::BufToMpegInfo(block.data() + at, record);
      if (!MpegVideoData::RecordFits(record, dataEnd)) return false;
    }
    if (got < static_cast<int32_t>(block.size())) return true;
  }
}

// Whether the information file at infoPath can stand for the video: it
// exists, is not older than the video, holds the header and whole records,
// starts with the magic, and every record fits the video. With checked,
// a file whose status equals *checked is not read through again, and the
// status of a file found fitting is stored there.
bool IsInfoFileCurrent(const MString& infoPath, const MString& videoPath,
                       SInfoFileStatus* checked = nullptr) {
  if (infoPath.IsEmpty() || videoPath.IsEmpty()) return false;
  struct stat infoStatus {};
  if (::stat(infoPath.ToUtf8().c_str(), &infoStatus) != 0) return false;
  MFileUniv info;
  if (info.FOpen(infoPath, MFile::kReadBinary) != 0) return false;
  MFiles video;
  if (video.FOpen(videoPath, MFile::kReadBinary) != 0) return false;
  struct stat videoStatus {};
  if (info.FStat(infoStatus) != 0 || video.FStat(videoStatus) != 0) return false;
  if (Earlier(infoStatus.st_mtim, videoStatus.st_mtim)) return false;
  if (infoStatus.st_size <= kRecordBytes || infoStatus.st_size % kRecordBytes != 0) return false;
  uint8_t head[kRecordBytes];
  if (info.FRead(reinterpret_cast<char*>(head), kRecordBytes) != kRecordBytes) return false;
  if (std::memcmp(head, kMagic, kMagicBytes) != 0) return false;
  SInfoFileStatus status;
  status.device = infoStatus.st_dev;
  status.inode = infoStatus.st_ino;
  status.size = infoStatus.st_size;
  status.seconds = infoStatus.st_mtim.tv_sec;
  status.nanoseconds = infoStatus.st_mtim.tv_nsec;
  if (checked && *checked == status) return true;
  const int64_t videoSize = video.GetSize();
  if (!AllRecordsFit(info, videoSize >= 0 ? videoSize : INT64_MAX)) return false;
  if (checked) *checked = status;
  return true;
}

}  // namespace

MString MpegVideoData::TemporaryBeside(const MString& target) {
  static std::atomic<uint32_t> sequence{0};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".partial-%ld-%u", static_cast<long>(::getpid()),
                sequence.fetch_add(1));
  return target + MString::FromUtf8(suffix);
}

// --- where the file lies -----------------------------------------------------------

MFileSpecWin MpegVideoData::GetMpegInfoFile(const MFileSpecWin& videoPath) {
  const MString& video = videoPath.GetFilePath();
  MString beside;
  beside.Format(u"%s%s", video, u".vif");
  if (video.IsEmpty()) return MFileSpecWin(beside);
  MString folder, name, extension;
  SplitPath(video, folder, name, extension);
  const std::string nativeFolder = folder.IsEmpty() ? std::string(".") : folder.ToUtf8();
  if (::access(nativeFolder.c_str(), W_OK | X_OK) == 0 && !MFileSpecWin::IsFileOnReadOnlyDrive(beside)) {
    return MFileSpecWin(beside);
  }
  // Read-only media may carry a current file with the video.
  if (IsInfoFileCurrent(beside, video)) return MFileSpecWin(beside);
  const MString cache = GetInfoFileCacheFolder();
  MakeFolders(cache);
  char hash[24];
  std::snprintf(hash, sizeof hash, ".%016" PRIx64, PathHash(video.ToUtf8()));
  return MFileSpecWin(cache + name + extension + MString::FromUtf8(hash) + u".vif");
}

void MpegVideoData::SetInfoFileCacheFolder(const char16_t* folder) {
  std::lock_guard guard(gCacheFolderLock);
  gCacheFolder = AddDirectorySeparator(folder, true, 1);
}

MString MpegVideoData::GetInfoFileCacheFolder() {
  {
    std::lock_guard guard(gCacheFolderLock);
    if (!gCacheFolder.IsEmpty()) return gCacheFolder;
  }
  return UserCacheFolder();
}

int MpegVideoData::SetMpegInfoFile(MFileSpecWin& path) {
  MString info;
  info.Format(u"%s%s", path.GetFilePath(), u".vif");
  mInfoPath.SetFilePath(info);
  return 0;
}

int MpegVideoData::ShouldCreateMpegInfoFile() {
  if (mCreationMode == kAlwaysWrite && !mInfoWritten) return 1;
  return IsInfoFileCurrent(mInfoPath.GetFilePath(), mVideoPath.GetFilePath(), &mCheckedInfo) ? 0 : 1;
}

bool MpegVideoData::RecordFits(const mpegVideoInfo& info, int64_t dataEnd) {
  if (info.fieldNumber < 1 || info.fieldNumber > INT32_MAX || info.pictureNumber < 1 ||
      info.pictureNumber > info.fieldNumber || info.unitNumber > info.fieldNumber) {
    return false;
  }
  if (info.fieldIndexInPicture < 1 || info.fieldIndexInPicture > 6 || info.pictureType < 1 ||
      info.pictureType > 3 || info.pictureStructure < 1 || info.pictureStructure > 3) {
    return false;
  }
  if (info.sequenceHeaderOffset < 0 || info.sequenceHeaderOffset >= dataEnd) return false;
  // A picture before any GOP header has none (-1).
  if (info.gopHeaderOffset < -1 || info.gopHeaderOffset >= dataEnd) return false;
  if (info.pictureDistance > dataEnd - info.sequenceHeaderOffset) return false;
  const int64_t room = dataEnd - info.PictureOffset();
  return info.pictureSize == mpeg_video_info::kSizeBeyondField
             ? room >= int64_t{mpeg_video_info::kSizeBeyondField}
             : int64_t{info.pictureSize} <= room;
}

// --- records ----------------------------------------------------------------------

void MpegVideoData::MpegInfoToBuf(const mpegVideoInfo& info, uint8_t* buffer) {
  CAppBits bits(buffer, 16);
  bits.PutBits(info.fieldNumber, 32);
  bits.PutBits(info.pictureNumber, 32);
  bits.PutBits(info.unitNumber, 32);
  bits.PutBits(info.fieldNumberInUnit, 16);
  bits.PutBits(info.fieldIndexInPicture & 0xFu, 4);
  bits.PutBits(info.pictureType & 0x3u, 2);
  bits.PutBits(info.pictureStructure & 0x3u, 2);
  bits.PutBits(info.repeatFirstField & 1u, 1);
  bits.PutBits(info.topFieldFirst & 1u, 1);
  bits.PutBits(info.progressiveSequence & 1u, 1);
  bits.PutBits(info.progressiveFrame & 1u, 1);
  bits.PutBits(info.closedGop & 1u, 1);
  bits.PutBits(0, 3);
  PutBig(buffer + 16, static_cast<uint64_t>(info.sequenceHeaderOffset), 8);
  PutBig(buffer + 24, static_cast<uint64_t>(info.gopHeaderOffset), 8);
  PutBig(buffer + 32, info.pictureDistance, 4);
  PutBig(buffer + 36, info.pictureSize, 4);
}

void MpegVideoData::BufToMpegInfo(const uint8_t* buffer, mpegVideoInfo& info) {
  // Read a byte field at a time: the records are read in their tens of
  // thousands wherever a long video is placed or checked.
  info.fieldNumber = static_cast<uint32_t>(GetBig(buffer, 4));
  info.pictureNumber = static_cast<uint32_t>(GetBig(buffer + 4, 4));
  info.unitNumber = static_cast<uint32_t>(GetBig(buffer + 8, 4));
  info.fieldNumberInUnit = static_cast<uint16_t>(GetBig(buffer + 12, 2));
  const uint8_t kinds = buffer[14];
  info.fieldIndexInPicture = static_cast<uint8_t>(kinds >> 4);
  info.pictureType = static_cast<uint8_t>((kinds >> 2) & 0x3u);
  info.pictureStructure = static_cast<uint8_t>(kinds & 0x3u);
  const uint8_t flags = buffer[15];
  info.repeatFirstField = static_cast<uint8_t>(flags >> 7 & 1u);
  info.topFieldFirst = static_cast<uint8_t>(flags >> 6 & 1u);
  info.progressiveSequence = static_cast<uint8_t>(flags >> 5 & 1u);
  info.progressiveFrame = static_cast<uint8_t>(flags >> 4 & 1u);
  info.closedGop = static_cast<uint8_t>(flags >> 3 & 1u);
  info.sequenceHeaderOffset = static_cast<int64_t>(GetBig(buffer + 16, 8));
  info.gopHeaderOffset = static_cast<int64_t>(GetBig(buffer + 24, 8));
  info.pictureDistance = static_cast<uint32_t>(GetBig(buffer + 32, 4));
  info.pictureSize = static_cast<uint32_t>(GetBig(buffer + 36, 4));
}

void MpegVideoData::BuildHeaderRecord(uint8_t* buffer) const {
  std::memset(buffer, 0, kRecordBytes);
  std::memcpy(buffer, kMagic, kMagicBytes);
  std::memcpy(buffer + 16, "ENDC", 4);
  PutBig(buffer + 20, static_cast<uint32_t>(mEndCodeCount), 4);
  std::memcpy(buffer + 24, "MXPC", 4);
  if (mEncodingType == kMpeg1 || mEncodingType == kMpeg2) {
    const int longest = mEncodingType == kMpeg1 ? mLongestUnitPictures * 2 : mLongestUnitFields;
    PutBig(buffer + 28, static_cast<uint16_t>(longest), 2);
    PutBig(buffer + 30, static_cast<uint16_t>(mLongestUnitIndex), 2);
  }
}

// --- opening ----------------------------------------------------------------------

int MpegVideoData::OpenMpegInfoFile(int forWriting) {
  DiscardMpegInfo();
  if (forWriting != 0) {
    if (mCreationMode == kNeverWrite || mInfoPath.IsNull() || ShouldCreateMpegInfoFile() != 1) {
      return 0;
    }
    const MString temporary = TemporaryBeside(mInfoPath.GetFilePath());
    std::unique_ptr<MFileUniv> file(new (std::nothrow) MFileUniv());
    if (!file || file->FOpen(temporary, MFile::kCreateBinaryToo) != 0) return -1;
    mInfoFile = std::move(file);
    mInfoWritePath = temporary;
    if (mWriteBuffer.empty()) mWriteBuffer.assign(kWriteBufferBytes, 0);
    mWriteCursor = 0;
    return 0;
  }
  if (ShouldCreateMpegInfoFile() == 1) {
    // Written anew, and by every later calculation of this analyser.
    mCreationMode = kAlwaysWrite;
    if (CalculateDuration() != 0) return -1;
    CloseMpegInfo();
  }
  std::unique_ptr<MFileUniv> file(new (std::nothrow) MFileUniv());
  if (!file || file->FOpen(mInfoPath.GetFilePath(), MFile::kReadBinary) != 0) return -1;
  mInfoFile = std::move(file);
  // The file may have been written anew: its first field record is sought
  // again.
  mFirstFieldRecordPosition = 0;
  return 0;
}

int MpegVideoData::OpenInfoFileForReading() {
  if (mInfoFile && mInfoWritePath.IsEmpty()) return 0;
  DiscardMpegInfo();
  std::unique_ptr<MFileUniv> file(new (std::nothrow) MFileUniv());
  if (!file || file->FOpen(mInfoPath.GetFilePath(), MFile::kReadBinary) != 0) return -1;
  mInfoFile = std::move(file);
  mFirstFieldRecordPosition = 0;
  return 0;
}

int MpegVideoData::ConvertOldMpegInfoFile() {
  MFileUniv file;
  if (file.FOpen(mInfoPath.GetFilePath(), MFile::kReadBinary) != 0) return 0;
  uint8_t head[kRecordBytes];
  const bool whole = file.FRead(reinterpret_cast<char*>(head), kRecordBytes) == kRecordBytes;
  file.FClose();
  if (!whole || std::memcmp(head, kMagic, kMagicBytes) == 0) return 0;
  // A header of zeros is a file whose writing broke off: left alone.
  bool anyByte = false;
  for (uint8_t byte : head) anyByte = anyByte || byte != 0;
  if (!anyByte) return 0;
  if (file.FOpen(mInfoPath.GetFilePath(), MFile::kReadWriteBinary) != 0) return -1;
  const int written = FinishPutMpegInfo(&file);
  file.FClose();
  return written < 0 ? -1 : 0;
}

// --- writing ----------------------------------------------------------------------

int MpegVideoData::InitPutMpegInfo() {
  if (!mInfoFile) return 0;
  mCurrentRecord = mpegVideoInfo();
  return WriteMpegInfo();
}

int MpegVideoData::WriteMpegInfo() {
  if (!mInfoFile || mWriteBuffer.empty()) return 0;
  MpegInfoToBuf(mCurrentRecord, mWriteBuffer.data() + mWriteCursor);
  mWriteCursor += kRecordBytes;
  return mWriteCursor > kWriteLimit ? FlushMpegInfo() : 0;
}

int MpegVideoData::FlushMpegInfo() {
  if (!mInfoFile) return 0;
  mLastFlushLength = mWriteCursor;
  const int32_t written = mInfoFile->FWrite(reinterpret_cast<const char*>(mWriteBuffer.data()), mWriteCursor);
  mWriteCursor = 0;
  return written == mLastFlushLength ? 0 : -1;
}

int MpegVideoData::FinishPutMpegInfo(MFileUniv* file) {
  MFileUniv* target = file ? file : mInfoFile.get();
  if (!target) return 0;
  uint8_t header[kRecordBytes];
  BuildHeaderRecord(header);
  if (target->FSeek64(0, MFile::kSeekStart) != 0) return -1;
  return target->FWrite(reinterpret_cast<const char*>(header), kRecordBytes) == kRecordBytes ? kRecordBytes
                                                                                             : -1;
}

int MpegVideoData::CompleteMpegInfo() {
  if (!mInfoFile) return 0;
  if (mInfoWritePath.IsEmpty()) {
    CloseMpegInfo();
    return 0;
  }
  if (FlushMpegInfo() != 0 || FinishPutMpegInfo(nullptr) < 0) {
    DiscardMpegInfo();
    return -1;
  }
  mInfoFile->FClose();
  mInfoFile.reset();
  ForgetUnitTable();
  const std::string temporary = mInfoWritePath.ToUtf8();
  mInfoWritePath = MString();
  if (::rename(temporary.c_str(), mInfoPath.GetFilePath().ToUtf8().c_str()) != 0) {
    ::unlink(temporary.c_str());
    return -1;
  }
  mInfoWritten = true;
  return 0;
}

void MpegVideoData::CloseMpegInfo() {
  if (!mInfoWritePath.IsEmpty()) {
    CompleteMpegInfo();
    return;
  }
  if (mInfoFile) {
    mInfoFile->FClose();
    mInfoFile.reset();
  }
  ForgetUnitTable();
}

void MpegVideoData::DiscardMpegInfo() {
  if (mInfoFile) {
    mInfoFile->FClose();
    mInfoFile.reset();
  }
  ForgetUnitTable();
  if (!mInfoWritePath.IsEmpty()) {
    ::unlink(mInfoWritePath.ToUtf8().c_str());
    mInfoWritePath = MString();
  }
  mWriteCursor = 0;
}

// --- reading back -----------------------------------------------------------------

void MpegVideoData::SetDurationFromMpegInfoFile() {
  if (!mInfoFile) return;
  const int64_t size = mInfoFile->GetSize();
  if (size < 0) return;
  mFieldCount = static_cast<int>(size / kRecordBytes - 1);
  mPictureCount = mFieldCount > 0 ? (mFieldCount + 1) / 2 : 0;
}

void MpegVideoData::SetMiscInfoFromMpegInfoFile() {
  if (!mInfoFile || mInfoFile->FSeek64(0, MFile::kSeekStart) != 0) return;
  uint8_t header[kRecordBytes];
  if (mInfoFile->FRead(reinterpret_cast<char*>(header), kRecordBytes) != kRecordBytes) return;
  mEndCodeCount = std::memcmp(header + 16, "ENDC", 4) == 0 ? static_cast<int>(GetBig(header + 20, 4)) : 1;
  if (std::memcmp(header + 24, "MXPC", 4) == 0) {
    mLongestUnitFields = static_cast<int>(GetBig(header + 28, 2));
    mLongestUnitPictures = mLongestUnitFields / 2;
    mLongestUnitIndex = static_cast<int>(GetBig(header + 30, 2));
  } else {
    mLongestUnitPictures = 0;
  }
}

// --- navigation -------------------------------------------------------------------

int MpegVideoData::SeekTo1stFieldInfo() {
  if (OpenInfoFileForReading() != 0) return -1;
  mFirstFieldRecordPosition = 0;
  if (mInfoFile->FSeek64(0, MFile::kSeekStart) != 0) return -1;
  uint8_t buffer[kRecordBytes];
  for (int64_t position = 0;; position += kRecordBytes) {
    if (mInfoFile->FRead(reinterpret_cast<char*>(buffer), kRecordBytes) != kRecordBytes) return -1;
    mpegVideoInfo info;
    BufToMpegInfo(buffer, info);
    // Pictures before any GOP header (which MPEG-2 does not require) belong
    // to unit 0.
    if (info.fieldNumber == 1 && info.pictureNumber == 1 && info.unitNumber <= 1) {
      mFirstFieldRecordPosition = position;
      return mInfoFile->FSeek64(position, MFile::kSeekStart) == position ? 0 : -1;
    }
  }
}

int MpegVideoData::SeekToMpegFieldInfo(unsigned int& fieldNumber) {
  if (fieldNumber == 0) return -1;
  if (OpenInfoFileForReading() != 0) return -1;
  if (mFirstFieldRecordPosition == 0 && SeekTo1stFieldInfo() != 0) return -1;
  const int64_t position = mFirstFieldRecordPosition + (int64_t{fieldNumber} - 1) * kRecordBytes;
  return mInfoFile->FSeek64(position, MFile::kSeekStart) == position ? 0 : -1;
}

int MpegVideoData::SeekToPrevMpegFieldInfo() {
  if (!mInfoFile) return -1;
  int64_t position = 0;
  mInfoFile->FTell64(position);
  if (position < kRecordBytes) return -1;
  return mInfoFile->FSeek64(position - kRecordBytes, MFile::kSeekStart) < 0 ? -1 : 0;
}

int MpegVideoData::GetNextMpegFieldInfo(mpegVideoInfo& info) {
  if (!mInfoFile) return -1;
  uint8_t buffer[kRecordBytes];
  if (mInfoFile->FRead(reinterpret_cast<char*>(buffer), kRecordBytes) != kRecordBytes) return -1;
  mpegVideoInfo record;
  BufToMpegInfo(buffer, record);
  if (!RecordFits(record, RecordDataEnd())) return -1;
  info = record;
  return 0;
}

int64_t MpegVideoData::RecordDataEnd() {
  const int64_t size = VideoFileSize();
  return size >= 0 ? size : INT64_MAX;
}

int MpegVideoData::GetPrevMpegFieldInfo(mpegVideoInfo& info) {
  if (SeekToPrevMpegFieldInfo() != 0) return -1;
  return GetNextMpegFieldInfo(info);
}

int MpegVideoData::GetMpegTotalNumOfFields() {
  DiscardMpegInfo();
  if (OpenInfoFileForReading() != 0) return -1;
  const int64_t size = mInfoFile->GetSize();
  if (size == kRecordBytes && HeaderHasMagic(*mInfoFile)) {
    // The whole file of a stream without a whole picture: no fields.
    mRecordFieldCount = mRecordPictureCount = mRecordUnitCount = 0;
    return 0;
  }
  // The header and at least one field record.
  if (size < 2 * kRecordBytes) return -1;
  const int64_t last = (size / kRecordBytes - 1) * kRecordBytes;
  if (mInfoFile->FSeek64(last, MFile::kSeekStart) != last) return -1;
  mpegVideoInfo info;
  if (GetNextMpegFieldInfo(info) != 0) return -1;
  if (SeekTo1stFieldInfo() != 0) return -1;
  mRecordFieldCount = static_cast<int>(info.fieldNumber);
  mRecordPictureCount = static_cast<int>(info.pictureNumber);
  mRecordUnitCount = static_cast<int>(info.unitNumber);
  return mRecordFieldCount;
}
