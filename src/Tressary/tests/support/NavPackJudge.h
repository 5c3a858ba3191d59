// libdvdread as the judge of the NAV packs in a file of 2048-byte packs:
// every NAV pack (system header at byte 14, private stream 2 with
// substream 0 at byte 38) is read with navRead_PCI (pack offset 45) and
// navRead_DSI (pack offset 1031); what libdvdread prints while reading is
// kept, and every VOBU address in DSI (both NV_PCK_LBNs, VOBU_SRI, next and
// previous VOBU) must point at a real NAV pack. The multiplexer's tests use
// it on whole VOBs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

#include "FileTestSupport.h"

namespace navjudge {

struct NavPack {
  uint32_t pack = 0;  // pack number in the file
  pci_t pci{};
  dsi_t dsi{};
  std::string complaints;  // what libdvdread printed for this pack
};

struct Judgement {
  std::vector<NavPack> packs;
  std::vector<std::string> faults;  // addresses that do not hold a NAV pack
};

inline bool IsNavPack(const uint8_t* p) {
  static const uint8_t kSystem[4] = {0, 0, 1, 0xBB};
  static const uint8_t kPci[4] = {0, 0, 1, 0xBF};
  static const uint8_t kDsi[4] = {0, 0, 1, 0xBF};
  return std::memcmp(p + 14, kSystem, 4) == 0 && std::memcmp(p + 38, kPci, 4) == 0 && p[44] == 0x00 &&
         std::memcmp(p + 1024, kDsi, 4) == 0 && p[1030] == 0x01;
}

// The CHECK_VALUE lines of a pack's complaints, without the file and line.
inline std::vector<std::string> CheckFailures(const std::string& complaints) {
  std::vector<std::string> conditions;
  size_t at = 0;
  while ((at = complaints.find("CHECK_VALUE failed", at)) != std::string::npos) {
    const size_t forAt = complaints.find(" for ", at);
    const size_t end = complaints.find('\n', at);
    if (forAt != std::string::npos && forAt < end)
      conditions.push_back(complaints.substr(forAt + 5, end - forAt - 5));
    at = end == std::string::npos ? complaints.size() : end;
  }
  return conditions;
}

// lbnBase: the sector address of pack 0 of the file.
inline Judgement Judge(const std::string& path, uint32_t lbnBase) {
  Judgement judgement;
  const std::string bytes = filetest::ReadAll(path);
  const size_t count = bytes.size() / 2048;
  std::vector<bool> nav(count, false);
  for (size_t n = 0; n < count; ++n) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + 2048 * n;
    if (!IsNavPack(p)) continue;
    nav[n] = true;
    NavPack pack;
    pack.pack = static_cast<uint32_t>(n);
    std::vector<uint8_t> copy(p, p + 2048);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    navRead_PCI(&pack.pci, copy.data() + 45);
    navRead_DSI(&pack.dsi, copy.data() + 1031);
    std::fflush(stderr);
    std::fflush(stdout);
    pack.complaints = testing::internal::GetCapturedStderr();
    pack.complaints += testing::internal::GetCapturedStdout();
    judgement.packs.push_back(pack);
  }
  auto fault = [&](const NavPack& pack, const std::string& what) {
    judgement.faults.push_back("pack " + std::to_string(pack.pack) + ": " + what);
  };
  auto points = [&](const NavPack& pack, uint32_t word, bool forward, const std::string& name) {
    const uint32_t distance = word & 0x3FFFFFFF;
    if (distance == 0x3FFFFFFF) return;
    const int64_t target = static_cast<int64_t>(pack.pack) + (forward ? distance : -int64_t(distance));
    if (target < 0 || target >= static_cast<int64_t>(count) || !nav[static_cast<size_t>(target)])
      fault(pack, name + " -> " + std::to_string(target));
  };
  for (const NavPack& pack : judgement.packs) {
    if (pack.pci.pci_gi.nv_pck_lbn != lbnBase + pack.pack) fault(pack, "PCI NV_PCK_LBN");
    if (pack.dsi.dsi_gi.nv_pck_lbn != lbnBase + pack.pack) fault(pack, "DSI NV_PCK_LBN");
    const vobu_sri_t& sri = pack.dsi.vobu_sri;
    points(pack, sri.next_video, true, "FWDI Video");
    points(pack, sri.next_vobu, true, "FWDI Next");
    points(pack, sri.prev_vobu, false, "BWDI Prev");
    points(pack, sri.prev_video, false, "BWDI Video");
    for (int k = 0; k < 19; ++k) {
      points(pack, sri.fwda[k], true, "FWDA " + std::to_string(k));
      points(pack, sri.bwda[k], false, "BWDA " + std::to_string(k));
    }
  }
  return judgement;
}

}  // namespace navjudge
