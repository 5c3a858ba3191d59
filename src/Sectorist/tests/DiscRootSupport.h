// Helpers of the whole-run layout tests: a DVD root of synthetic files
// (VIDEO_TS with a title VOBS in three files, an empty AUDIO_TS, PC files
// in a sub-folder), its input list in the application's form, the work
// folder's volume header and disc information, and one run of the entry.
#pragma once

#include <sys/stat.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DiscInfo.h"
#include "FileTestSupport.h"
#include "FileListLines.h"
#include "FileTestSupport.h"
#include "SectoristParams.h"
#include "VolHead.h"

namespace disctest {

struct RootFile {
  std::string disc;   // the disc path below the root, "\" separated
  std::string host;   // the path below the root folder, "/" separated
  size_t bytes;       // the synthetic file's size
  std::string extra;  // the list's location text
  int number;         // the attribute number
};

// VIDEO_TS in the order the generator lists it, then the PC files.
inline std::vector<RootFile> DvdRootFiles() {
  return {
      {"VIDEO_TS\\VIDEO_TS.IFO", "VIDEO_TS/VIDEO_TS.IFO", 3 * 2048, "", 1},
      {"VIDEO_TS\\VIDEO_TS.VOB", "VIDEO_TS/VIDEO_TS.VOB", 10 * 2048, "", 1},
      {"VIDEO_TS\\VIDEO_TS.BUP", "VIDEO_TS/VIDEO_TS.BUP", 3 * 2048, "@+16", 1},
      {"VIDEO_TS\\VTS_01_0.IFO", "VIDEO_TS/VTS_01_0.IFO", 4 * 2048, "", 1},
      {"VIDEO_TS\\VTS_01_0.VOB", "VIDEO_TS/VTS_01_0.VOB", 5 * 2048, "", 1},
      {"VIDEO_TS\\VTS_01_1.VOB", "VIDEO_TS/VTS_01_1.VOB", 20 * 2048, "", 1},
      {"VIDEO_TS\\VTS_01_2.VOB", "VIDEO_TS/VTS_01_2.VOB", 20 * 2048, "", 1},
      {"VIDEO_TS\\VTS_01_3.VOB", "VIDEO_TS/VTS_01_3.VOB", 7 * 2048, "", 1},
      {"VIDEO_TS\\VTS_01_0.BUP", "VIDEO_TS/VTS_01_0.BUP", 4 * 2048, "", 1},
      {"PC\\DATA.BIN", "PC/DATA.BIN", 5000, "", 0},
      {"PC\\DOCS\\README.TXT", "PC/DOCS/README.TXT", 100, "", 2},
      {"PC\\DOCS\\EMPTY.TXT", "PC/DOCS/EMPTY.TXT", 0, "", 3},
  };
}

// "track1.lst": disc path -> start sector.
inline std::map<std::string, int> LocationList(const std::string& path) {
  std::map<std::string, int> starts;
  std::istringstream lines(listtest::FromUtf16(filetest::ReadAll(path)));
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    starts[line.substr(0, tab)] = std::stoi(line.substr(tab + 1));
  }
  return starts;
}

// A folder holding the DVD root, the input list and the work files.
class DvdRoot {
 public:
  explicit DvdRoot(std::vector<RootFile> files = DvdRootFiles(), const std::string& volumeName = "QM_DISC")
      : mFiles(std::move(files)) {
    for (const char* folder : {"root", "root/VIDEO_TS", "root/AUDIO_TS", "root/PC", "root/PC/DOCS", "work"}) {
      ::mkdir(dir.File(folder).c_str(), 0755);
    }
    unsigned seed = 7;
    std::set<std::string> made;
    for (const RootFile& file : mFiles) {
      // Items on another item's data share its host file.
      if (!made.insert(file.host).second) continue;
      std::string bytes(file.bytes, '\0');
      for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
      filetest::WriteAll(Host(file), bytes);
    }
    VolHead head;
    head.SetVolumeName(MString::FromUtf8(volumeName).c_str());
    head.SetPublisher(u"QUILL PUBLISHING");
    head.WriteToFile(dir.Wide("work/vhead.lst"));
    DiscInfo info;
    info.SetMediaType(DiscInfo::kMediaDVD);
    info.WriteTo(dir.Wide("work/discinfo.ifo"));
    WriteList();
  }

  std::string Host(const RootFile& file) const { return dir.File("root/" + file.host); }
  const std::vector<RootFile>& Files() const { return mFiles; }
  std::string Work(const std::string& name) const { return dir.File("work/" + name); }

  // The input list: the folders with their "." and ".." entries, then the
  // files in list order.
  void WriteList() {
    using listtest::Item;
    const std::string root = dir.File("root");
    std::vector<std::string> lines = {Item('d', root, "\\."), Item('d', root, "\\..")};
    auto folder = [&](const std::string& host, const std::string& disc, const std::string& parent) {
      lines.push_back(Item('d', root + "/" + host, "\\" + disc));
      lines.push_back(Item('d', root + "/" + host, "\\" + disc + "\\."));
      lines.push_back(Item('d', parent, "\\" + disc + "\\.."));
    };
    folder("AUDIO_TS", "AUDIO_TS", root);
    folder("VIDEO_TS", "VIDEO_TS", root);
    folder("PC", "PC", root);
    folder("PC/DOCS", "PC\\DOCS", root + "/PC");
    for (const RootFile& file : mFiles) {
      lines.push_back(Item('f', Host(file), "\\" + file.disc, file.number, file.extra));
    }
    filetest::WriteAll(dir.File("list.lst"), listtest::ListBytes(lines));
  }

  SectoristParams Params(int32_t fileSystem, uint32_t flags = 0) const {
    SectoristParams params;
    params.m_kind = 7;
    params.m_fileNameMode = 0;
    params.m_fileSystem = fileSystem;
    params.m_inputListPath = dir.Wide("list.lst");
    params.m_workFolder = dir.Wide("work");
    params.m_flags = flags;
    return params;
  }

  filetest::TempFolder dir;

 private:
  std::vector<RootFile> mFiles;
};

}  // namespace disctest
