// A build-time tool: multiplexes one encoded MPEG-2 still into a VOB of one
// cell with the project's own VOB maker, as the warning VOBs of the
// support-data folder are made (WarningVobs.cmake). It writes the job's
// mux, cell and navigation lists (one navigation point at the start whose
// PCI and DSI templates are the navigation packs as they start out) into a
// work folder, runs MakeVob, and leaves the VOB at the output path.
//
//   MakeWarningVob <still.m2v> <output.vob> <work folder> ntsc|pal
#include <cstdio>
#include <string>

#include "ArgBase.h"
#include "MString.h"
#include "MakeVob.h"
#include "PciDsiData.h"

namespace {

bool WriteText(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

MString Wide(const std::string& text) { return MString::FromUtf8(text); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || (std::string(argv[4]) != "ntsc" && std::string(argv[4]) != "pal")) {
    std::fprintf(stderr, "usage: MakeWarningVob <still.m2v> <output.vob> <work folder> ntsc|pal\n");
    return 2;
  }
  const std::string still = argv[1], output = argv[2], work = argv[3];
  // The lists' timecodes as the list writers give them: ";" before the
  // frames at 25 frames a second.
  const std::string zero = std::string(argv[4]) == "pal" ? "00:00:00;00" : "00:00:00:00";
  const std::string mux = work + "/warning.mux", cells = work + "/warning.cel", nav = work + "/warning.nav";
  const std::string pci = nav + ".1.pci", dsi = nav + ".1.dsi";

  PciDsiData templates;
  if (templates.Init() != 0 || templates.SetFiles(Wide(pci).c_str(), Wide(dsi).c_str()) != 0 ||
      templates.WriteFiles() != 0) {
    std::fprintf(stderr, "MakeWarningVob: the navigation templates %s, %s were not written\n", pci.c_str(),
                 dsi.c_str());
    return 1;
  }
  const std::string stillLine = "ST 1 " + zero + " \"" + still + "\" " + zero + " " + zero + "   " + zero +
                                " " + zero + " \"Warning\"\r\n";
  if (!WriteText(mux, stillLine) || !WriteText(cells, "CEL 1 " + zero + " \"Warning\"\r\n") ||
      !WriteText(nav, "PCI 1 " + zero + " \"" + pci + "\"\r\nDSI 1 " + zero + " \"" + dsi + "\"\r\n")) {
    std::fprintf(stderr, "MakeWarningVob: the lists in %s were not written\n", work.c_str());
    return 1;
  }
  MMakeVobArg arg;
  arg.m_outputFile = Wide(output);
  arg.m_outListFile = Wide(work + "/warning.olt");
  arg.m_logFile = Wide(work + "/warning.log");
  arg.m_muxListFile = Wide(mux);
  arg.m_cellListFile = Wide(cells);
  arg.m_navListFile = Wide(nav);
  const int result = MakeVob(&arg);
  if (result != 0) {
    std::fprintf(stderr, "MakeWarningVob: the VOB maker answered %d for %s\n", result, still.c_str());
    return 1;
  }
  return 0;
}
