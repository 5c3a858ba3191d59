// VOB sets of the interop tests, multiplexed by dvd_mux from ffmpeg's test
// pattern: each track is one multiplexer run whose cells are named
// "<track>_<n>", read back into a C_VobSet through its out list.
#pragma once

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "MuxRunSupport.h"
#include "MuxDriver.h"
#include "VobSet.h"

namespace gentest {

// Videos made once per format and length within one folder.
class MuxedTracks {
 public:
  explicit MuxedTracks(filetest::TempFolder& folder) : mFolder(folder) {}

  // Multiplexes a video of frames pictures with cells starting at the
  // given frames into the set (its next VOB_ID and sector); "" or what
  // went wrong.
  std::string Add(C_VobSet& set, const std::string& track, const muxrun::VideoFormat& format, int frames,
                  const std::vector<int>& cellStarts) {
    std::string dir;
    const std::string made = Mux(set, track, format, frames, cellStarts, &dir);
    if (!made.empty()) return made;
    set.AddVobFile(dir + "/out.vob");
    if (set.ReadOutList(dir + "/out.lst", nullptr, nullptr) != 0) return "out list refused for " + track;
    return "";
  }

  // The multiplexer run of Add without reading its out list: dir takes
  // the folder holding out.vob and out.lst.
  std::string Mux(const C_VobSet& set, const std::string& track, const muxrun::VideoFormat& format,
                  int frames, const std::vector<int>& cellStarts, std::string* dir) {
    const std::string video = Video(format, frames);
    if (video.empty()) return "ffmpeg made no video";
    *dir = mFolder.File("mux_" + track);
    if (::mkdir(dir->c_str(), 0700) != 0) return "no folder " + *dir;
    filetest::WriteAll(*dir + "/mux.lst", muxrun::VideoLine(video, frames - 1, format.fps));
    std::string cells;
    for (size_t i = 0; i < cellStarts.size(); ++i) {
      cells += "CEL\t" + std::to_string(i + 1) + "\t" + muxrun::Time(cellStarts[i], format.fps) + "\t\"" +
               track + "_" + std::to_string(i + 1) + "\"\n";
    }
    filetest::WriteAll(*dir + "/cel.lst", cells);
    MMuxArg arg;
    arg.m_outputFile = MString::FromUtf8(*dir + "/out.vob");
    arg.m_outListFile = MString::FromUtf8(*dir + "/out.lst");
    arg.m_muxListFile = MString::FromUtf8(*dir + "/mux.lst");
    arg.m_cellListFile = MString::FromUtf8(*dir + "/cel.lst");
    // The navigation templates make the multiplexer write NAV packs.
    arg.m_navListFile = MString::FromUtf8(muxrun::WriteNavList(mFolder, "nav_" + track));
    arg.m_deleteTempFiles = 0;
    arg.m_lbnBase = set.GetNextStartSector();
    arg.m_firstVobId = set.GetNextVobId() > 0 ? set.GetNextVobId() : 1;
    if (dvd_mux(&arg) != 0) return "dvd_mux failed for " + track;
    return "";
  }

 private:
  std::string Video(const muxrun::VideoFormat& format, int frames) {
    const std::string path = mFolder.File(std::string("clip_") + std::to_string(format.fps) + "_" +
                                          std::to_string(frames) + ".m2v");
    auto found = mVideos.find(path);
    if (found != mVideos.end()) return found->second;
    const std::string made = muxrun::MakeVideo(path, format, frames).empty() ? std::string() : path;
    mVideos[path] = made;
    return made;
  }

  filetest::TempFolder& mFolder;
  std::map<std::string, std::string> mVideos;
};

}  // namespace gentest
