// MFileWin on CBufferedFile.
#include "FileWin.h"

#include <limits>

namespace {

// Adapts the MFile calls to the buffered file that MFileWin inherits, turning its answers into 1
// or 0, or into counts and positions. FCreate works on a separate file object, so FOpen is still
// needed before reading or writing. The 32-bit FSeek goes through the 64-bit one and narrows the
// result, while both FTell forms read GetPosition themselves. The destructor closes whatever is
// still open.
CBufferedFile::SeekPosition From(MFile::file_seek_t origin) {
  return origin == MFile::kSeekStart ? CBufferedFile::kBegin
         : origin == MFile::kSeekEnd ? CBufferedFile::kEnd
                                     : CBufferedFile::kCurrent;
}

bool FitsIn32(int64_t value) { return value >= 0 && value <= std::numeric_limits<int32_t>::max(); }

}  // namespace

MFileWin::~MFileWin() { FClose(); }

int32_t MFileWin::FCreate() {
  CBufferedFile created;
  if (!created.Open(mFileSpec.GetFilePath(), kModeCreate)) return 0;
  created.Close();
  return 1;
}

int32_t MFileWin::FOpen(file_open_t mode) {
  uint32_t flags = kModeReadWrite | kShareDenyNone;
  if (mode == kReadText || mode == kReadBinary)
    flags = kModeRead;
  else if (mode == kCreateBinary)
    flags = kModeWrite;
  else if (mode == kReadWriteBinary)
    flags = kModeReadWrite;
  return Open(mFileSpec.GetFilePath(), flags) ? 1 : 0;
}

int32_t MFileWin::FRead(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  return static_cast<int32_t>(Read(buffer, static_cast<uint32_t>(count)));
}

int32_t MFileWin::FWrite(const void* buffer, int32_t count) {
  // A negative count has to stop here: cast to unsigned, -1 would ask for 4294967295 bytes.
  if (count < 0) return 0;
  return Write(buffer, static_cast<uint32_t>(count)) ? count : 0;
}

int64_t MFileWin::FSeek(int64_t offset, file_seek_t origin) { return Seek(offset, From(origin)); }

int32_t MFileWin::FSeek(int32_t offset, file_seek_t origin) {
  const int64_t position = FSeek(static_cast<int64_t>(offset), origin);
  // The seek is done before the range check, so -1 for a position above 2147483647 does not mean
  // that the file stayed where it was.
  return FitsIn32(position) ? static_cast<int32_t>(position) : -1;
}

int32_t MFileWin::FTell(int64_t& position) {
  const int64_t now = GetPosition();
  if (now < 0) return 0;
  position = now;
  return 1;
}

int32_t MFileWin::FTell(int32_t& position) {
  const int64_t now = GetPosition();
  if (!FitsIn32(now)) return 0;
  position = static_cast<int32_t>(now);
  return 1;
}

void MFileWin::FClose() { Close(); }

int64_t MFileWin::GetSize() { return GetLength(); }

CDateTime MFileWin::GetTime(Stamp which) {
  SStatus status;
  const bool known = IsOpen() ? GetStatus(status) : CBufferedFile::GetStatus(mFileSpec.GetFilePath(), status);
  CDateTime result;
  if (!known) return result;
  const std::time_t when = which == Stamp::kCreated    ? status.created
                           : which == Stamp::kModified ? status.modified
                                                       : status.accessed;
  // localtime_r, unlike localtime, need not read the time zone setting itself.
  tzset();
  std::tm local{};
  if (!localtime_r(&when, &local)) return result;
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become January 2024.
  result.SetDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  result.SetTime(local.tm_hour, local.tm_min, local.tm_sec);
  return result;
}

CDateTime MFileWin::GetCreateTime() { return GetTime(Stamp::kCreated); }
CDateTime MFileWin::GetModifyTime() { return GetTime(Stamp::kModified); }
CDateTime MFileWin::GetAccessTime() { return GetTime(Stamp::kAccessed); }
