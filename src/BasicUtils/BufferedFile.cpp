// CBufferedFile on a descriptor opened with open(2) and a stdio stream
// over it.
#include "BufferedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Wraps a POSIX descriptor in a stdio stream, so that reads and writes share one buffer and one
// file position. Open builds the pair and Close releases it; in between, Read and Write go through
// Turn, which remembers the last direction, and the length and status queries push pending writes
// out before asking the system.
bool StatusOf(int descriptor, const char* path, CBufferedFile::SStatus& status) {
  struct statx sx {};
  const int flags = path[0] == 0 ? AT_EMPTY_PATH : 0;
  if (::statx(descriptor, path, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  status.size = static_cast<int64_t>(sx.stx_size);
  status.modified = static_cast<std::time_t>(sx.stx_mtime.tv_sec);
  status.accessed = static_cast<std::time_t>(sx.stx_atime.tv_sec);
  status.created =
      static_cast<std::time_t>((sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec);
  return true;
}

}  // namespace

// Virtual dispatch stops at this class here, so a derived override of Close does not run.
CBufferedFile::~CBufferedFile() { Close(); }

bool CBufferedFile::Open(const MString& path, uint32_t flags) {
  Close();
  if (path.IsEmpty()) return false;
  int openFlags = O_CLOEXEC;
  const char* streamMode = "rb";
  // The value 3 matches no case and opens read-only.
  switch (flags & 3u) {
    case kModeWrite:
      openFlags |= O_WRONLY;
      streamMode = "wb";
      break;
    case kModeReadWrite:
      openFlags |= O_RDWR;
      streamMode = "r+b";
      break;
    default:
      openFlags |= O_RDONLY;
      break;
  }
  if (flags & kModeCreate) {
    openFlags |= O_CREAT;
    if (!(flags & kModeNoTruncate)) openFlags |= O_TRUNC;
  }
  const int descriptor = ::open(path.ToUtf8().c_str(), openFlags, 0666);
  if (descriptor < 0) return false;
  // fdopen does not truncate, even with "wb", so O_TRUNC alone decides whether old contents
  // survive. From here the stream owns the descriptor, and fclose closes both.
  mStream = ::fdopen(descriptor, streamMode);
  if (!mStream) {
    ::close(descriptor);
    return false;
  }
  mLast = Direction::kNone;
  return true;
}

void CBufferedFile::Close() {
  if (mStream) std::fclose(mStream);
  mStream = nullptr;
  mLast = Direction::kNone;
}

void CBufferedFile::Turn(Direction direction) {
  // The zero-distance seek writes out pending bytes or drops read-ahead: after reading 10 bytes of
  // a new stream, a write lands at offset 10, not where the buffer fill ended.
  if (mLast != Direction::kNone && mLast != direction) ::fseeko(mStream, 0, SEEK_CUR);
  mLast = direction;
}

uint32_t CBufferedFile::Read(void* buffer, uint32_t count) {
  if (!mStream || !buffer || count == 0) return 0;
  Turn(Direction::kRead);
  const size_t got = std::fread(buffer, 1, count, mStream);
  // The end-of-file mark is sticky; clearing it lets a later read see bytes appended since.
  std::clearerr(mStream);
  return static_cast<uint32_t>(got);
}

bool CBufferedFile::Write(const void* buffer, uint32_t count) {
  if (!mStream || (!buffer && count != 0)) return false;
  if (count == 0) return true;
  Turn(Direction::kWrite);
  const size_t put = std::fwrite(buffer, 1, count, mStream);
  if (put != count) {
    std::clearerr(mStream);
    return false;
  }
  return true;
}

int64_t CBufferedFile::Seek(int64_t offset, SeekPosition from) {
  if (!mStream) return -1;
  const int whence = from == kBegin ? SEEK_SET : from == kEnd ? SEEK_END : SEEK_CUR;
  if (::fseeko(mStream, static_cast<off_t>(offset), whence) != 0) return -1;
  // The seek itself satisfies the repositioning rule, so the next transfer may go either way.
  mLast = Direction::kNone;
  return ::ftello(mStream);
}

int64_t CBufferedFile::GetPosition() {
  if (!mStream) return -1;
  return ::ftello(mStream);
}

int64_t CBufferedFile::GetLength() {
  if (!mStream) return -1;
  Flush();
  struct stat st {};
  if (::fstat(::fileno(mStream), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

void CBufferedFile::Flush() {
  // After a seek nothing is pending, because fseeko has already written the buffer out.
  if (mStream && mLast == Direction::kWrite) std::fflush(mStream);
}

bool CBufferedFile::GetStatus(SStatus& status) {
  if (!mStream) return false;
  Flush();
  return StatusOf(::fileno(mStream), "", status);
}

bool CBufferedFile::GetStatus(const MString& path, SStatus& status) {
  // An empty path must stop here, since StatusOf would take it as a query on the descriptor
  // itself.
  return !path.IsEmpty() && StatusOf(AT_FDCWD, path.ToUtf8().c_str(), status);
}
