// CConvertSegLoc: turns the written IFO files into the segment location
// list of the disc layout: for every title set its IFO, its menu VOBS
// (when it has menus) and its title VOBS (when it has titles), as sector
// ranges on the disc. The first title set begins right after the video
// manager, at VMG_EA + 1 (the video manager's own layout counts the gap
// before VIDEO_TS.BUP whether or not it has menus, as TT_SRPT does).
#pragma once

#include <string>
#include <vector>

#include "DVDSegLocList.h"

class C_FsList;

class CConvertSegLoc {
 public:
  CConvertSegLoc();
  virtual ~CConvertSegLoc();

  // Reads the first sector of the video manager IFO (the first path) and
  // of every later IFO path (".ifo" in any case) and appends their
  // segments: 0, or -1 when an IFO cannot be read, is not one, or holds
  // addresses that do not follow one another (with an error naming the
  // file; the list is then empty).
  int Convert(const std::vector<std::string>& sourcePaths);
  // Writes the list (nothing when it is empty): 0 or a negative status.
  int WriteTo(const std::string& path);

  const CDVDSegLocList& GetList() const { return mList; }

 private:
  int AddTitleSets(const std::vector<std::string>& sourcePaths);

  CDVDSegLocList mList;
};

// The segment location file of a run: the file items of its file-system
// list, converted and written to path. 0 (also with no list items), or a
// negative status.
int WriteSegmentLocations(const C_FsList& list, const std::string& path);
