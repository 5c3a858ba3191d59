// HostFolders: see HostFolders.h.
#include "HostFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "Descriptors.h"

HostFolders::~HostFolders() {
  CloseKept();
  if (mDescriptor >= 0) ::close(mDescriptor);
}

// The descriptor may stay open after this call, until 32 are kept or CloseKept runs; the caller
// must not use or close it again.
void HostFolders::Close(int descriptor) {
  if (descriptor < 0) return;
  mKept.push_back(descriptor);
  if (mKept.size() >= kKeptMost) CloseKept();
}

void HostFolders::CloseKept() { CloseDescriptors(mKept); }

int HostFolders::FolderOf(const std::string& path, size_t& name) {
  name = 0;
  const size_t slash = path.rfind('/');
  // A path without a folder, or ending in a separator, is used whole.
  if (slash == std::string::npos || slash + 1 == path.size()) return AT_FDCWD;
  // "/a/b.txt" gives the folder "/a" and name 3; "/x" keeps the root's slash and gives name 1.
  const std::string_view folder(path.data(), slash == 0 ? 1 : slash);
  // After a failed open the descriptor is negative, so the next call tries again even for the same
  // folder.
  if (mDescriptor < 0 || folder != mFolder) {
    if (mDescriptor >= 0) ::close(mDescriptor);
    mFolder.assign(folder);
    // O_PATH needs no read permission on the folder, just as a plain path lookup needs none.
    mDescriptor = ::open(mFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (mDescriptor < 0) return AT_FDCWD;
  name = slash + 1;
  return mDescriptor;
}

int HostFolders::Stat(const std::string& path, struct stat& status) {
  size_t name = 0;
  const int folder = FolderOf(path, name);
  return ::fstatat(folder, path.c_str() + name, &status, 0);
}

int HostFolders::OpenForReading(const std::string& path) {
  size_t name = 0;
  const int folder = FolderOf(path, name);
  return ::openat(folder, path.c_str() + name, O_RDONLY | O_CLOEXEC);
}
