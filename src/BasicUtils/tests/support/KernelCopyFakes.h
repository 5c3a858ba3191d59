// Test support: kernel copies put in place of copy_file_range for the
// concatenation's kernel copy (MFileUniv::SetKernelCopyFunction), each
// counting the bytes the kernel copied: the kernel itself, in short
// pieces, refusing at once (another file system, no such copy), refusing
// after a first piece, and failing.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "File.h"

namespace kernelcopytest {

// The bytes the kernel copied since the last KernelCopyGuard was made.
inline int64_t gCopiedBytes = 0;

inline ssize_t Counted(int in, off_t* inOffset, int out, off_t* outOffset, size_t length,
                       unsigned int flags) {
  const ssize_t copied = ::copy_file_range(in, inOffset, out, outOffset, length, flags);
  if (copied > 0) gCopiedBytes += copied;
  return copied;
}

inline ssize_t ShortPieces(int in, off_t* inOffset, int out, off_t* outOffset, size_t length,
                           unsigned int flags) {
  return Counted(in, inOffset, out, outOffset, std::min<size_t>(length, 300000), flags);
}

inline ssize_t Refuse(int error) {
  errno = error;
  return -1;
}
inline ssize_t AcrossFileSystems(int, off_t*, int, off_t*, size_t, unsigned int) { return Refuse(EXDEV); }
inline ssize_t NoSuchCopy(int, off_t*, int, off_t*, size_t, unsigned int) { return Refuse(ENOSYS); }
inline ssize_t Failing(int, off_t*, int, off_t*, size_t, unsigned int) { return Refuse(EIO); }

// Copies the first MiB, then answers that the file system has no copy.
inline ssize_t RefusesAfterAPiece(int in, off_t* inOffset, int out, off_t* outOffset, size_t length,
                                  unsigned int flags) {
  const int64_t left = (int64_t{1} << 20) - gCopiedBytes;
  if (left <= 0) return Refuse(EOPNOTSUPP);
  return Counted(in, inOffset, out, outOffset, std::min<size_t>(length, static_cast<size_t>(left)), flags);
}

// Puts a kernel copy in for a scope's time (the count starts at 0).
class KernelCopyGuard {
 public:
  explicit KernelCopyGuard(MFileUniv::KernelCopyFunction copy) {
    gCopiedBytes = 0;
    MFileUniv::SetKernelCopyFunction(copy);
  }
  ~KernelCopyGuard() { MFileUniv::SetKernelCopyFunction(nullptr); }
  KernelCopyGuard(const KernelCopyGuard&) = delete;
  KernelCopyGuard& operator=(const KernelCopyGuard&) = delete;
};

}  // namespace kernelcopytest
