// The temporary files of a multiplexing call: see MuxTempFiles.h.
#include "MuxTempFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "File.h"
#include "ListLineCursor.h"

namespace muxtemp {

namespace {

constexpr int kLineSize = 2048;

// The folder part of a UTF-8 path ("." when it has none) and its last
// component.
struct PathParts {
  std::string folder;
  std::string name;
};

// The text after the last slash becomes the name, so "/a/x.pci" gives "/a" and "x.pci", "/x.pci"
// gives "/" and "x.pci", and "a/" gives an empty name that a caller has to reject.
PathParts SplitPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return PathParts{".", path};
  return PathParts{slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// The resolved form of a folder; empty when it cannot be resolved.
std::string Resolved(const std::string& folder) {
  char buffer[PATH_MAX];
  return ::realpath(folder.c_str(), buffer) ? std::string(buffer) : std::string();
}

// write may take fewer bytes than it was given, so the loop goes on from where the last call
// stopped.
bool WriteAllBytes(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

MString CreateDefaultCellList(const MString& outputPath) {
  const std::string output = outputPath.ToUtf8();
  const size_t slash = output.find_last_of('/');
  // The slash stays on the folder, so "out/a.vob" leads to "out/cell_list.XXXXXX" and a bare file
  // name to a list in the working directory.
  const std::string folder = slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
  std::string pattern = folder + "cell_list.XXXXXX";
  // mkstemp replaces the six X characters in place, so it needs a writable array with its own
  // terminating zero; afterwards the array holds the real path.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return MString();
  const bool written = WriteAllBytes(fd, kDefaultCellLine, std::strlen(kDefaultCellLine));
  // Some file systems report a failed write only at close, so its result counts as much as that of
  // the writes.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(name.data());
    return MString();
  }
  return MString::FromUtf8(name.data());
}

MString CreateJobFolder(const MString& outputPath) {
  const std::string output = outputPath.ToUtf8();
  if (output.empty()) return MString();
  const PathParts parts = SplitPath(output);
  std::string pattern = parts.folder + "/" + parts.name + ".tmp.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  if (!::mkdtemp(name.data())) return MString();
  return MString::FromUtf8(name.data());
}

// rmdir refuses a folder that still has entries, so the files inside must be removed first.
void RemoveFolder(const char16_t* path) {
  if (!path || !path[0]) return;
  ::rmdir(MString::ToUtf8(path).c_str());
}

void RemoveFile(const char16_t* path) {
  if (!path || !path[0]) return;
  ::unlink(MString::ToUtf8(path).c_str());
}

int RemoveNavListTemplates(const char16_t* navListPath) {
  if (!navListPath || !navListPath[0]) return 0;
  MFileUniv list;
  if (list.FOpen(navListPath, MFile::kReadText) != 0) return 0;
  const std::string resolvedListFolder = Resolved(SplitPath(MString::ToUtf8(navListPath)).folder);
  // The checks and removals below go through this descriptor, so they stay in the same folder even
  // if its path is renamed meanwhile.
  const int folderFd =
      resolvedListFolder.empty() ? -1 : ::open(resolvedListFolder.c_str(), O_RDONLY | O_DIRECTORY);
  int removed = 0;
  char16_t line[kLineSize];
  while (list.FGetts(line, kLineSize) == 0) {
    if (folderFd < 0) break;
    muxlist::LineCursor cursor(line);
    std::u16string keyword, file;
    if (!cursor.Word(keyword) || (keyword != u"PCI" && keyword != u"DSI")) continue;
    if (!cursor.Quoted(file) || file.empty()) continue;
    const PathParts parts = SplitPath(MString::ToUtf8(muxlist::PathOf(file).c_str()));
    const std::string& name = parts.name;
    if (name.empty() || name == "." || name == "..") continue;
    // Both sides are resolved, so a different spelling of the list's folder still matches. A path
    // that is relative here is taken from the working directory. A folder that cannot be resolved
    // gives an empty text, which never equals the list's folder at this point.
    if (Resolved(parts.folder) != resolvedListFolder) continue;
    struct stat status {};
    if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(status.st_mode)) continue;
    // A file named by two lines counts once, since the second fstatat no longer finds it.
    if (::unlinkat(folderFd, name.c_str(), 0) == 0) ++removed;
  }
  if (folderFd >= 0) ::close(folderFd);
  list.FClose();
  return removed;
}

}  // namespace muxtemp
