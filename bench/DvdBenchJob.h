// Helpers of the DVD build-step benchmarks: a constant-rate PAL MPEG-2
// stream made by ffmpeg, default PCI and DSI template files, and whole-file
// reads and writes.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "BenchProcess.h"
#include "MString.h"
#include "MuxDriver.h"
#include "PciDsiData.h"

namespace bench {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// frames pictures of an ffmpeg lavfi source (its test pattern unless
// given), 720x576 at 25 a second, at a constant bit rate ("8M"); false
// when ffmpeg failed.
inline bool MakePalVideo(const std::string& path, int frames, const std::string& bitRate,
                         const std::string& source = "testsrc=size=720x576:rate=25") {
  return TimeProgram({"/usr/bin/ffmpeg",
                      "-nostdin",
                      "-v",
                      "error",
                      "-y",
                      "-f",
                      "lavfi",
                      "-i",
                      source,
                      "-frames:v",
                      std::to_string(frames),
                      "-c:v",
                      "mpeg2video",
                      "-b:v",
                      bitRate,
                      "-minrate",
                      bitRate,
                      "-maxrate",
                      bitRate,
                      "-bufsize",
                      "1835k",
                      "-g",
                      "12",
                      "-bf",
                      "2",
                      "-f",
                      "mpeg2video",
                      path}) >= 0;
}

// A PCI and a DSI template of cleared fields.
inline void WriteNavTemplates(const std::string& pciPath, const std::string& dsiPath) {
  PciDsiData data;
  data.Init();
  data.PciInfoToBuf();
  data.DsiInfoToBuf();
  WriteFile(pciPath, std::string(reinterpret_cast<char*>(data.GetPciBuf()), 979));
  WriteFile(dsiPath, std::string(reinterpret_cast<char*>(data.GetDsiBuf()), 1017));
}

// Multiplexes the mux, cell and nav lists into vob with its out list;
// dvd_mux's result code.
inline int MuxLists(const std::string& vob, const std::string& outList, const std::string& muxList,
                    const std::string& cellList, const std::string& navList) {
  MMuxArg arg;
  arg.m_outputFile = MString::FromUtf8(vob);
  arg.m_outListFile = MString::FromUtf8(outList);
  arg.m_muxListFile = MString::FromUtf8(muxList);
  arg.m_cellListFile = MString::FromUtf8(cellList);
  arg.m_navListFile = MString::FromUtf8(navList);
  return dvd_mux(&arg);
}

}  // namespace bench
