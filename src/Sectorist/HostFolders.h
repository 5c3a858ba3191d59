// HostFolders: the status and the opening of host files relative to
// their folder, whose descriptor is kept from one call to the next. A
// list of many files in few folders then costs the system one lookup of
// a folder's path per folder, and one of a name per file, instead of a
// lookup of every element of every file's path. The files it opened are
// closed a run at a time: descriptors opened one after another have
// consecutive numbers, and one call closes a run of them (a system call
// costs more than the closing of a file it asks for).
#pragma once

#include <string>
#include <vector>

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
  // it, by Close or by itself), or -1 with errno set.
  int OpenForReading(const std::string& path);
  // Closes a descriptor that OpenForReading gave, now or with the next
  // run of them (at most kKeptMost are kept open, and CloseKept or the
  // end of the folder set closes them). Descriptors of others are never
  // closed: a run is closed by one call only where each number in it is
  // one of the kept descriptors.
  void Close(int descriptor);
  void CloseKept();
  static constexpr size_t kKeptMost = 32;

  // The descriptor to resolve the name at path[name] against: the kept
  // folder's, or AT_FDCWD with name 0 (the whole path) where the folder
  // cannot be opened, so that a failure is the plain call's own. It stays
  // open until a path in another folder is asked for.
  int FolderOf(const std::string& path, size_t& name);

 private:
  std::string mFolder;
  int mDescriptor = -1;
  std::vector<int> mKept;
};
