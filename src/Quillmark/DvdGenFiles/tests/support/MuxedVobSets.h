// VOB sets of the interop tests, multiplexed by dvd_mux from ffmpeg's test
// pattern: each track is one multiplexer run whose cells are named
// "<track>_<n>", read back into a C_VobSet through its out list; and the
// libdvdread logger that collects what the reader complains about.
#pragma once

#include <dvdread/dvd_reader.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../../../../Tressary/tests/MuxRunSupport.h"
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
    const std::string video = Video(format, frames);
    if (video.empty()) return "ffmpeg made no video";
    const std::string dir = mFolder.File("mux_" + track);
    if (::mkdir(dir.c_str(), 0700) != 0) return "no folder " + dir;
    filetest::WriteAll(dir + "/mux.lst", muxrun::VideoLine(video, frames - 1, format.fps));
    std::string cells;
    for (size_t i = 0; i < cellStarts.size(); ++i) {
      cells += "CEL\t" + std::to_string(i + 1) + "\t" + muxrun::Time(cellStarts[i], format.fps) + "\t\"" +
               track + "_" + std::to_string(i + 1) + "\"\n";
    }
    filetest::WriteAll(dir + "/cel.lst", cells);
    MMuxArg arg;
    arg.m_outputFile = MString::FromUtf8(dir + "/out.vob");
    arg.m_outListFile = MString::FromUtf8(dir + "/out.lst");
    arg.m_muxListFile = MString::FromUtf8(dir + "/mux.lst");
    arg.m_cellListFile = MString::FromUtf8(dir + "/cel.lst");
    arg.m_deleteTempFiles = 0;
    arg.m_lbnBase = set.GetNextStartSector();
    arg.m_firstVobId = set.GetNextVobId() > 0 ? set.GetNextVobId() : 1;
    if (dvd_mux(&arg) != 0) return "dvd_mux failed for " + track;
    set.AddVobFile(dir + "/out.vob");
    int first = 0, last = 0;
    if (set.ReadOutList(dir + "/out.lst", &first, &last) != 0) return "out list refused for " + track;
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

// Collects libdvdread's log lines.
struct ReaderLog {
  static void Log(void* self, dvd_logger_level_t, const char* format, va_list args) {
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    static_cast<ReaderLog*>(self)->lines.push_back(line);
  }
  // True when a line holds the text.
  bool Has(const std::string& text) const {
    for (const std::string& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::string All() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }
  dvd_logger_cb callbacks{&ReaderLog::Log};
  std::vector<std::string> lines;
};

}  // namespace gentest
