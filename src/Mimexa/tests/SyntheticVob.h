// VOB files of synthetic VOBUs for the VOB feed's tests: each VOBU a
// navigation pack made with the PCI and DSI structures (VOBU_EA, the first
// reference picture's end and FWDI Next set from its length, then the
// test's own changes) and filler sectors; every sector carries its number
// at bytes 4 to 7.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "PciDsiData.h"

namespace syntheticvob {

using Bytes = std::vector<uint8_t>;

struct SVobu {
  SVobu(uint32_t count, bool navigation = true, std::function<void(Pci&, Dsi&)> change = nullptr)
      : sectors(count), nav(navigation), edit(std::move(change)) {}
  uint32_t sectors;
  bool nav;
  std::function<void(Pci&, Dsi&)> edit;  // after the defaults
};

// A navigation pack at sector n for a VOBU of the given length.
inline Bytes NavPack(uint32_t sector, uint32_t sectors, const std::function<void(Pci&, Dsi&)>& edit) {
  PciDsiData holder;
  holder.Init();
  Pci& pci = *holder.GetPci();
  Dsi& dsi = *holder.GetDsi();
  dsi.GetDsiGi()->SetVobuEa(sectors - 1);
  dsi.GetDsiGi()->SetVobu1strefEa(2);
  dsi.GetVobuSri()->SetFwdiNext(sectors, 1);
  if (edit) edit(pci, dsi);
  Bytes pack(2048, 0);
  const uint8_t head[] = {0, 0, 1, 0xBA};
  std::copy(head, head + 4, pack.begin());
  const uint8_t system[] = {0, 0, 1, 0xBB};
  std::copy(system, system + 4, pack.begin() + 14);
  const uint8_t* p = holder.PciInfoToBuf();
  std::copy(p, p + Pci::kBytes, pack.begin() + 45);
  const uint8_t* d = holder.DsiInfoToBuf();
  std::copy(d, d + Dsi::kBytes, pack.begin() + 1031);
  for (int i = 0; i < 4; ++i) pack[4 + i] = static_cast<uint8_t>(sector >> (24 - 8 * i));
  return pack;
}

inline Bytes BuildVob(const std::vector<SVobu>& vobus) {
  Bytes vob;
  for (const SVobu& v : vobus) {
    const auto first = static_cast<uint32_t>(vob.size() / 2048);
    for (uint32_t s = 0; s < v.sectors; ++s) {
      Bytes sector = s == 0 && v.nav ? NavPack(first, v.sectors, v.edit) : Bytes(2048, 0xEE);
      for (int i = 0; i < 4; ++i) sector[4 + i] = static_cast<uint8_t>((first + s) >> (24 - 8 * i));
      vob.insert(vob.end(), sector.begin(), sector.end());
    }
  }
  return vob;
}

}  // namespace syntheticvob
