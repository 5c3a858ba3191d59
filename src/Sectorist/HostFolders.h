// HostFolders: the status and the opening of host files relative to
// their folder, whose descriptor is kept from one call to the next. A
// list of many files in few folders then costs the system one lookup of
// a folder's path per folder, and one of a name per file, instead of a
// lookup of every element of every file's path.
#pragma once

#include <string>

struct stat;

class HostFolders {
 public:
  HostFolders() = default;
  HostFolders(const HostFolders&) = delete;
  HostFolders& operator=(const HostFolders&) = delete;
  ~HostFolders();

  // As stat(2) of path: 0, or -1 with errno set.
  int Stat(const std::string& path, struct stat& status);
  // As open(2) of path for reading: the descriptor (the caller closes
  // it), or -1 with errno set.
  int OpenForReading(const std::string& path);

 private:
  // The descriptor to resolve the name at path[name] against: the kept
  // folder's, or AT_FDCWD with name 0 (the whole path) where the folder
  // cannot be opened, so that a failure is the plain call's own.
  int FolderOf(const std::string& path, size_t& name);

  std::string mFolder;
  int mDescriptor = -1;
};
