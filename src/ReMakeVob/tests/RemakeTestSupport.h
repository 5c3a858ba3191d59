// Helpers of the remaker's tests: VOBs made by the multiplexer from an
// NTSC MPEG-2 video made by ffmpeg (one VOBU per GOP of 15 frames), and
// the navigation packs of a VOB as our own reader sees them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MuxDriver.h"
#include "MuxRunSupport.h"
#include "PciDsiData.h"

namespace remaketest {

// The lists of one job in the folder (kept after each run).
inline bool WriteJob(const filetest::TempFolder& folder, int frames) {
  if (muxrun::MakeVideo(folder.File("clip.m2v"), muxrun::kNtsc, frames).empty()) return false;
  filetest::WriteAll(folder.File("mux.lst"), muxrun::VideoLine(folder.File("clip.m2v"), frames - 1, 30));
  filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList({0}, 30));
  return !muxrun::WriteNavList(folder, "hl").empty();
}

// name.vob and name.lst multiplexed with the VOB_ID and first sector.
inline int Mux(const filetest::TempFolder& folder, const std::string& name, int vobId, int lbnBase) {
  MMuxArg arg;
  muxrun::FillRecord(arg, folder, folder.File("hl.nav"));
  arg.m_outputFile = folder.Wide(name + ".vob");
  arg.m_outListFile = folder.Wide(name + ".lst");
  arg.m_firstVobId = vobId;
  arg.m_lbnBase = lbnBase;
  return dvd_mux(&arg);
}

struct NavFields {
  uint32_t pack = 0;
  uint32_t pciLbn = 0;
  uint32_t dsiLbn = 0;
  uint16_t vobIdn = 0;
  int apstb = 0;
  int adaptation = 0;
};

inline bool IsNavPack(const uint8_t* p) { return p[14] == 0 && p[15] == 0 && p[16] == 1 && p[17] == 0xBB; }

inline std::vector<NavFields> NavPacks(const std::string& bytes) {
  std::vector<NavFields> packs;
  for (size_t at = 0; at + 2048 <= bytes.size(); at += 2048) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    if (!IsNavPack(p)) continue;
    PciDsiData data;
    data.Init();
    NavFields f;
    f.pack = static_cast<uint32_t>(at / 2048);
    const Pci* pci = data.PciBufToInfo(p + 45);
    const Dsi* dsi = data.DsiBufToInfo(p + 1031);
    f.pciLbn = pci->GetPciGi()->GetNvPckLbn();
    f.apstb = pci->GetPciGi()->GetApstb();
    f.dsiLbn = dsi->GetDsiGi()->GetNvPckLbn();
    f.vobIdn = dsi->GetDsiGi()->GetVobuVobIdn();
    f.adaptation = dsi->GetDsiGi()->GetVobuAdpId();
    packs.push_back(f);
  }
  return packs;
}

}  // namespace remaketest
