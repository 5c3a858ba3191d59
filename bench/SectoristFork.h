// Runs the layout entry on a bench folder in a child process, so its peak
// memory and time are its own: kind 7 with the Joliet tree, the input list
// "list.lst" and the work folder "work" below the folder.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "DiscInfo.h"
#include "MString.h"
#include "SectoristParams.h"
#include "VolHead.h"

namespace bench {

// The child's process id, or -1 when it could not be started; the child
// exits 0 when the layout succeeded.
inline pid_t ForkSectorist(const std::string& folder) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    SectoristParams params;
    params.m_kind = 7;
    params.m_fileNameMode = 0;
    params.m_fileSystem = 1;
    params.m_inputListPath = MString::FromUtf8(folder + "/list.lst");
    params.m_workFolder = MString::FromUtf8(folder + "/work");
    _exit(sectorist(&params) == 0 ? 0 : 1);
  }
  return pid;
}

// The work folder's volume header list (the volume name given) and DVD
// disc information the layout reads; false when either cannot be written.
inline bool WriteVolumeFiles(const std::string& folder, const char16_t* volumeName) {
  std::filesystem::create_directories(folder + "/work");
  VolHead head;
  head.SetVolumeName(volumeName);
  DiscInfo info;
  info.SetMediaType(DiscInfo::kMediaDVD);
  return head.WriteToFile(MString::FromUtf8(folder + "/work/vhead.lst")) == 0 &&
         info.WriteTo(MString::FromUtf8(folder + "/work/discinfo.ifo")) == 0;
}

}  // namespace bench
