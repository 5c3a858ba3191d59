// Sectorist: the layout object's construction, the disc information it
// reads and the free-space question (the box tree is in SectoristBoxes.cpp, the layout
// in SectoristLayout.cpp, the writers in SectoristWriters.cpp).
#include "Sectorist.h"

#include <sys/statvfs.h>

#include "DirBox.h"
#include "FileBox.h"
#include "HostFolders.h"
#include "PendingLists.h"
#include "MessageAction.h"
#include "VolumeBoxList.h"

Sectorist::Sectorist(int32_t kind, int32_t fileNameMode, int32_t fileSystem)
    : mFileNameMode(fileNameMode),
      mFileSystem(fileSystem),
      mAnchorPath(u"ANCHOR"),
      mVolumePath(u"VOLUME"),
      mVolumeBoxes(std::make_unique<VolumeBoxList>(fileSystem)),
      mHostFolders(std::make_unique<HostFolders>()),
      mPendingLists(std::make_unique<PendingLists>()) {
  SetDiscKind(kind);
}

int Sectorist::LoadDiscInfo(const MString& path) {
  const int result = mDiscInfo.ReadFrom(path);
  if (result < 0) return result;
  mDiscInfo.ClearTracks();
  mDiscInfoPath = path;
  return 0;
}

bool Sectorist::HasDiskSpace(const MString& folder, int64_t totalSectors) {
  struct statvfs st {};
  if (::statvfs(folder.ToUtf8().c_str(), &st) != 0) return false;
  const unsigned __int128 available = static_cast<unsigned __int128>(st.f_bavail) * st.f_frsize;
  const int64_t needed = totalSectors * 2064 + 20971520;
  return needed <= 0 || available >= static_cast<unsigned __int128>(needed);
}
