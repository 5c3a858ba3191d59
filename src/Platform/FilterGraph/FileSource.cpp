// CFileSource: positioned reads of a file.
#include "FileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Serves byte ranges of one regular file through a descriptor held from Open to Close. Each read
// carries its own position, so reads may come in any order, while the length reported is the one
// taken at opening.
constexpr HRESULT kReadFault = static_cast<HRESULT>(0x8007001EU);  // a read fault of the device

}  // namespace

CFileSource::~CFileSource() { Close(); }

bool CFileSource::Open(const std::string& path, std::string* error) {
  Close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (error) *error = path + ": not a regular file";
    ::close(fd);
    return false;
  }
  mFd = fd;
  mSize = info.st_size;
  return true;
}

void CFileSource::Close() {
  if (mFd >= 0) ::close(mFd);
  mFd = -1;
  mSize = 0;
}

HRESULT CFileSource::Length(int64_t* total, int64_t* available) {
  if (mFd < 0) return VFW_E_WRONG_STATE;
  if (total) *total = mSize;
  if (available) *available = mSize;
  return S_OK;
}

HRESULT CFileSource::SyncRead(int64_t position, int32_t length, uint8_t* buffer) {
  if (mFd < 0) return VFW_E_WRONG_STATE;
  if (position < 0 || length < 0 || (!buffer && length > 0)) return E_INVALIDARG;
  int32_t got = 0;
  while (got < length) {
    // One call may return fewer bytes than asked, so the loop requests the remainder until length
    // is met or the file ends.
    const ssize_t n = ::pread(mFd, buffer + got, static_cast<size_t>(length - got), position + got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return kReadFault;
    }
    if (n == 0) break;
    got += static_cast<int32_t>(n);
  }
  if (got < length) {
    // With length 100 and 30 bytes left in the file, 30 are read and 70 zeroed; a position past
    // the end zeroes them all.
    std::memset(buffer + got, 0, static_cast<size_t>(length - got));
    return S_FALSE;
  }
  return S_OK;
}
