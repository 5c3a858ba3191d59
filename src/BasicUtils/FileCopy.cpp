// Copying a whole file in the kernel.
#include "FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

// Whether copy_file_range refused the pair of files rather than failing
// to read or write (another file system, a kernel without the call).
bool KernelCopyRefused(int error) {
  return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL;
}

// Copies what is left of in from its current offset, through a buffer.
bool CopyThroughBuffer(int in, int out) {
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += put;
    }
  }
}

}  // namespace

bool CopyFileInKernel(const std::string& source, const std::string& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  const int out =
      ::fstat(in, &st) == 0 ? ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666) : -1;
  bool ok = out >= 0;
  bool copied = false;
  for (off_t left = st.st_size; ok && left > 0;) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && !copied && KernelCopyRefused(errno)) {
      ok = CopyThroughBuffer(in, out);
      break;
    }
    ok = n > 0;
    copied = copied || ok;
    left -= ok ? n : 0;
  }
  const int error = ok ? 0 : errno;
  if (out >= 0 && ::close(out) != 0 && ok) ok = false;
  ::close(in);
  if (!ok && out >= 0) ::unlink(target.c_str());
  if (!ok && error) errno = error;
  return ok;
}
