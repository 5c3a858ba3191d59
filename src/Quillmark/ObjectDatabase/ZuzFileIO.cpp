// The plain system calls of CZuzFileIO and the transfer helpers.
#include "ZuzFileIO.h"

#include "ZuzError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Wraps the system calls in a replaceable object and builds complete transfers on top of it.
// ZuzReadAll and ZuzWriteAll fetch the current object once and pass its Read or Write to one
// shared loop, which handles partial transfers, interruptions and errors. The single calls report
// failure through errno, while the loop turns it into a thrown error.
CZuzFileIO gSystemIO;
CZuzFileIO* gCurrentIO = &gSystemIO;

}  // namespace

CZuzFileIO& CZuzFileIO::GetCurrent() { return *gCurrentIO; }

void CZuzFileIO::SetCurrent(CZuzFileIO* io) { gCurrentIO = io ? io : &gSystemIO; }

int CZuzFileIO::Open(const std::string& path, int flags, unsigned mode) {
  int descriptor;
  // An open interrupted by a signal is repeated; O_CLOEXEC keeps the descriptor from passing to a
  // program started with exec.
  do descriptor = ::open(path.c_str(), flags | O_CLOEXEC, mode_t(mode));
  while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

long CZuzFileIO::Read(int descriptor, void* bytes, size_t count, uint64_t offset) {
  return long(::pread(descriptor, bytes, count, off_t(offset)));
}

long CZuzFileIO::Write(int descriptor, const void* bytes, size_t count, uint64_t offset) {
  return long(::pwrite(descriptor, bytes, count, off_t(offset)));
}

int CZuzFileIO::Sync(int descriptor) { return ::fsync(descriptor); }

int CZuzFileIO::Truncate(int descriptor, uint64_t length) {
  int result;
  do result = ::ftruncate(descriptor, off_t(length));
  while (result != 0 && errno == EINTR);
  return result;
}

int CZuzFileIO::Close(int descriptor) {
  // The descriptor is gone after close() whatever it answers.
  const int result = ::close(descriptor);
  // An interrupted close counts as success, because repeating it could close a descriptor number
  // that has since been reused.
  return result != 0 && errno == EINTR ? 0 : result;
}

int CZuzFileIO::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

int CZuzFileIO::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

int CZuzFileIO::Link(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str());
}

int CZuzFileIO::SyncFolderOf(const std::string& path) {
  // Open is virtual, so a derived class that overrides it also sees this folder being opened.
  const int folder = Open(ZuzFolderOf(path), O_RDONLY | O_DIRECTORY, 0);
  if (folder < 0) return -1;
  const int result = ::fsync(folder);
  const int saved = errno;
  ::close(folder);
  // The close above may change errno, and both the test below and the caller need the value left
  // by fsync.
  errno = saved;
  // Some file systems cannot sync a folder; their entries are as durable as
  // they get.
  return result != 0 && (errno == EINVAL || errno == EROFS) ? 0 : result;
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".".
std::string ZuzFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

// Each call moves at most this much, so counts fit the answer's range.
constexpr uint64_t kMaxTransfer = uint64_t(1) << 30;

// A length of 2.5 GiB is requested as 1, 1 and 0.5 GiB if each call moves all it was asked for;
// after a shorter one, the next request starts where it stopped. A length of 0 makes no call, but
// a negative descriptor still raises EBADF.
template <typename Byte, typename Call>
void TransferAll(int descriptor, Byte* bytes, uint64_t offset, uint64_t length, Call call,
                 const char* message) {
  if (descriptor < 0) ZuzThrowSystemError(EBADF, message);
  errno = 0;
  while (length > 0) {
    const uint64_t chunk = length < kMaxTransfer ? length : kMaxTransfer;
    const long count = call(descriptor, bytes, size_t(chunk), offset);
    if (count < 0 && errno == EINTR) continue;
    // A count of 0 means no progress, so it ends the loop instead of spinning; the 0 passed on is
    // raised as EIO.
    if (count <= 0) ZuzThrowSystemError(count < 0 ? errno : 0, message);
    bytes += count;
    offset += uint64_t(count);
    length -= uint64_t(count);
  }
}

}  // namespace

void ZuzReadAll(int descriptor, void* destination, uint64_t offset, uint64_t length, const char* message) {
  CZuzFileIO& io = CZuzFileIO::GetCurrent();
  TransferAll(
      descriptor, static_cast<uint8_t*>(destination), offset, length,
      [&io](int d, uint8_t* b, size_t n, uint64_t o) { return io.Read(d, b, n, o); }, message);
}

void ZuzWriteAll(int descriptor, const void* source, uint64_t offset, uint64_t length, const char* message) {
  CZuzFileIO& io = CZuzFileIO::GetCurrent();
  TransferAll(
      descriptor, static_cast<const uint8_t*>(source), offset, length,
      [&io](int d, const uint8_t* b, size_t n, uint64_t o) { return io.Write(d, b, n, o); }, message);
}
