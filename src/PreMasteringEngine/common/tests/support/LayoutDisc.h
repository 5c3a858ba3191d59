// The small layout disc that the disc converter's and the premastering
// tests share: an ISO 9660 image (the file system is written by xorriso)
// of a VIDEO_TS folder holding a filler IFO and a VOB of two seconds of
// ffmpeg video and MPEG audio, and the copy-management list of its
// sectors: the file-system sectors as files of their own, then the IFO and
// the VOB where the image holds them, as the layout lists them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "FsList.h"
#include "TestDiscFiles.h"

namespace testdisc {

class LayoutDisc {
 public:
  static constexpr size_t kData = 2048;

  LayoutDisc() {
    using filetest::ReadAll;
    const std::string tree = dir.File("tree/VIDEO_TS");
    std::filesystem::create_directories(tree);
    int status = -1;
    if (!MakeVob(tree + "/VTS_01_1.VOB")) return;
    filetest::WriteAll(tree + "/VIDEO_TS.IFO", filetest::Pattern(2 * kData, 4));
    filetest::RunAndCapture({"/usr/bin/xorriso", "-as", "mkisofs", "-quiet", "-no-pad", "-V", "QMTEST", "-o",
                             Image(), dir.File("tree")},
                            &status);
    if (status != 0) return;
    image = ReadAll(Image());
    const std::string listing = filetest::RunAndCapture({"/usr/bin/isoinfo", "-l", "-i", Image()});
    struct Placed {
      int32_t start;
      std::string name;
    };
    std::vector<Placed> files;
    for (const char* name : {"VIDEO_TS.IFO", "VTS_01_1.VOB"}) {
      const int start = StartSector(listing, name);
      if (start < 0) return;
      files.push_back({start, name});
    }
    int32_t next = 0;
    for (const Placed& file : files) {
      if (file.start > next) AddFiller(next, file.start);
      const std::string bytes = ReadAll(tree + "/" + file.name);
      list.Append(Record(tree + "/" + file.name, file.start, static_cast<int32_t>(bytes.size() / kData)));
      next = file.start + static_cast<int32_t>(bytes.size() / kData);
    }
    if (static_cast<size_t>(next) * kData < image.size())
      AddFiller(next, static_cast<int32_t>(image.size() / kData));
    made = true;
  }

  std::string Image() const { return dir.File("layout.img"); }
  std::string Vob() const { return dir.File("tree/VIDEO_TS/VTS_01_1.VOB"); }

  filetest::TempFolder dir;
  FsList list;
  std::string image;
  bool made = false;

 private:
  static FsListEntry Record(const std::string& path, int32_t start, int32_t count) {
    FsListEntry entry;
    entry.type = 'f';
    entry.srcPath = MString::FromUtf8(path);
    entry.startValue = start;
    entry.sectorCount = count;
    return entry;
  }
  void AddFiller(int32_t from, int32_t to) {
    const std::string path = dir.File("FILL" + std::to_string(from));
    filetest::WriteAll(
        path, image.substr(static_cast<size_t>(from) * kData, static_cast<size_t>(to - from) * kData));
    list.Append(Record(path, from, to - from));
  }
};

}  // namespace testdisc
