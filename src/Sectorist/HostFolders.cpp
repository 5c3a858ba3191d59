// HostFolders: see HostFolders.h.
#include "HostFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

HostFolders::~HostFolders() {
  CloseKept();
  if (mDescriptor >= 0) ::close(mDescriptor);
}

void HostFolders::Close(int descriptor) {
  if (descriptor < 0) return;
  mKept.push_back(descriptor);
  if (mKept.size() >= kKeptMost) CloseKept();
}

void HostFolders::CloseKept() {
  std::sort(mKept.begin(), mKept.end());
  for (size_t first = 0; first < mKept.size();) {
    // The run of consecutive numbers from here: every number in it is a
    // kept descriptor, so the one call closes ours only.
    size_t last = first;
    while (last + 1 < mKept.size() && mKept[last + 1] == mKept[last] + 1) ++last;
    const unsigned low = static_cast<unsigned>(mKept[first]);
    const unsigned high = static_cast<unsigned>(mKept[last]);
    // A system without the call closes them one by one.
    if (last == first || ::close_range(low, high, 0) != 0) {
      for (size_t k = first; k <= last; ++k) ::close(mKept[k]);
    }
    first = last + 1;
  }
  mKept.clear();
}

int HostFolders::FolderOf(const std::string& path, size_t& name) {
  name = 0;
  const size_t slash = path.rfind('/');
  // A path without a folder, or ending in a separator, is used whole.
  if (slash == std::string::npos || slash + 1 == path.size()) return AT_FDCWD;
  const std::string_view folder(path.data(), slash == 0 ? 1 : slash);
  if (mDescriptor < 0 || folder != mFolder) {
    if (mDescriptor >= 0) ::close(mDescriptor);
    mFolder.assign(folder);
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
