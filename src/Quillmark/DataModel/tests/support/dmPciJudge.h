// The interop tests' judge of navigation packs: a PCI written by Brennic's
// Pci into its image and read back by libdvdread's navRead_PCI.
#pragma once

#include "AppBits.h"
#include "Pci.h"

#include <cstdint>
#include <vector>

#ifndef QM_NO_DVDREAD
extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

// False when the writer did not fill the whole image; else parsed holds
// what libdvdread reads.
inline bool dmReadPciBack(const Pci& pci, pci_t& parsed) {
  std::vector<uint8_t> image(size_t(Pci::kBytes), 0);
  CAppBits bits(image.data(), Pci::kBytes);
  pci.WriteBits(bits);
  if (bits.GetBytePosition() != Pci::kBytes) return false;
  parsed = pci_t{};
  navRead_PCI(&parsed, image.data());
  return true;
}
#endif
