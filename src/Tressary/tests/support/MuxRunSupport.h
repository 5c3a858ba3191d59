// Helpers of the tests of whole multiplexing runs: an MPEG-2 video made by
// ffmpeg (ending with a sequence end code, as discs carry it), the lists a
// job reads, highlight templates, and a dvd_mux record that keeps its lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "ArgBase.h"
#include "MuxTestSupport.h"
#include "PciDsiData.h"

namespace muxrun {

using muxtest::kFfprobe;

struct VideoFormat {
  const char* size;  // "720x480"
  const char* rate;  // "30000/1001"
  int fps;           // 30 or 25
  int gop;           // pictures per GOP
};

inline const VideoFormat kNtsc{"720x480", "30000/1001", 30, 15};
inline const VideoFormat kPal{"720x576", "25", 25, 12};

// frames pictures of ffmpeg's test pattern (or of another lavfi source),
// closed with a sequence end code; the elementary stream's bytes (empty
// when ffmpeg failed). Closed GOPs hold format.gop pictures each, I then
// P and B pictures by turns, so that a stretch cut at a multiple of the
// GOP length starts on a GOP; ffmpeg's open GOPs start two pictures before
// each I picture, the first GOP holding two pictures less.
inline std::string MakeVideo(const std::string& path, const VideoFormat& format, int frames,
                             const std::string& bitRate = "4M", bool closedGops = false,
                             const std::string& source = "testsrc") {
  std::vector<std::string> argv =
      muxtest::LavfiMpeg2Arguments(source + "=size=" + format.size + ":rate=" + format.rate, frames, bitRate);
  argv.insert(argv.end(), {"-g", std::to_string(format.gop)});
  if (closedGops) {
    argv.insert(argv.end(), {"-bf", "1", "-flags", "+cgop", "-sc_threshold", "1000000000"});
  } else {
    argv.insert(argv.end(), {"-bf", "2"});
  }
  argv.insert(argv.end(), {"-f", "mpeg2video", path});
  int status = -1;
  filetest::RunAndCapture(argv, &status);
  if (status != 0) return std::string();
  const std::string bytes = filetest::ReadAll(path) + std::string("\0\0\x01\xB7", 4);
  filetest::WriteAll(path, bytes);
  return bytes;
}

// "hh:mm:ss:ff" of a frame number (from 0).
inline std::string Time(int frame, int fps) {
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", frame / fps / 3600, frame / fps / 60 % 60,
                frame / fps % 60, frame % fps);
  return text;
}

// A multiplexer list of one video line from frame 0 to lastFrame.
inline std::string VideoLine(const std::string& video, int lastFrame, int fps) {
  return "V\t1\t00:00:00:00\t\"" + video + "\"\t00:00:00:00\t00:00:00:00\t00:00:00:00\t" +
         Time(lastFrame, fps) + "\t\"track\"\n";
}

// A cell list with cells starting at the given frames.
inline std::string CellList(const std::vector<int>& starts, int fps) {
  std::string text;
  for (size_t i = 0; i < starts.size(); ++i) {
    text += "CEL\t" + std::to_string(i + 1) + "\t" + Time(starts[i], fps) + "\t\"scene" +
            std::to_string(i + 1) + "\"\n";
  }
  return text;
}

// The templates of one highlight period with one button (PCI) whose
// highlight starts at hliStart (90 kHz) and a default DSI, as name.pci and
// name.dsi; the navigation list naming them.
inline std::string WriteNavList(const filetest::TempFolder& folder, const std::string& name,
                                uint32_t hliStart = 0) {
  PciDsiData data;
  if (data.Init() != 0) return std::string();
  Pci& pci = *data.GetPci();
  pci.GetPciGi()->SetVobuCat(0x4000);
  HlGi& hl = *pci.GetHli()->GetHlGi();
  hl.SetHliSs(1);
  hl.SetHliSPtm(hliStart);
  hl.SetHliEPtm(0xFFFFFFFE);
  hl.SetBtnSlEPtm(0xFFFFFFFF);
  hl.SetBtnMd(1, 0, 0, 0);
  hl.SetBtnNs(1);
  hl.SetNslBtnNs(1);
  hl.SetFoslBtnn(1);
  BtnPosi& position = *pci.GetHli()->GetBtnit(0)->GetBtnPosi();
  position.SetBtnColn(1);
  position.SetEndX(200);
  position.SetEndY(100);
  data.PciInfoToBuf();
  data.DsiInfoToBuf();
  filetest::WriteAll(folder.File(name + ".pci"), std::string(reinterpret_cast<char*>(data.GetPciBuf()), 979));
  filetest::WriteAll(folder.File(name + ".dsi"),
                     std::string(reinterpret_cast<char*>(data.GetDsiBuf()), 1017));
  const std::string list = folder.File(name + ".nav");
  filetest::WriteAll(list, "PCI\t1\t00:00:00:00\t\"" + folder.File(name + ".pci") +
                               "\"\nDSI\t1\t00:00:00:00\t\"" + folder.File(name + ".dsi") + "\"\n");
  return list;
}

// A record for the lists in the folder (mux.lst, cel.lst, and nav when
// given) that keeps them after the run.
inline void FillRecord(MMuxArg& arg, const filetest::TempFolder& folder, const std::string& nav) {
  arg.m_outputFile = folder.Wide("out.vob");
  arg.m_outListFile = folder.Wide("out.lst");
  arg.m_muxListFile = folder.Wide("mux.lst");
  arg.m_cellListFile = folder.Wide("cel.lst");
  if (!nav.empty()) arg.m_navListFile = MString::FromUtf8(nav);
  arg.m_deleteTempFiles = 0;
}

// The tab-separated fields of each line of a text.
inline std::vector<std::vector<std::string>> Rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
      const size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    rows.push_back(fields);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return rows;
}

}  // namespace muxrun
