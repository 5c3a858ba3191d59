// Helpers of the tape tests: the tape files of a medium in the SIMH
// tape-image layout (each record a 4-byte little-endian length, the data,
// the length again; a zero length word a file mark), read from that
// description alone, and the device record of the emulated DLT drive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ScsiDeviceInfo.h"

namespace tapetest {

// Each entry is the data of one tape file, its records joined.
inline std::vector<std::string> TapeFiles(const std::string& image) {
  std::vector<std::string> files(1);
  size_t at = 0;
  while (at + 4 <= image.size()) {
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
      length = (length << 8) | static_cast<uint8_t>(image[at + static_cast<size_t>(i)]);
    if (length == 0) {
      files.emplace_back();
      at += 4;
    } else {
      files.back() += image.substr(at + 4, length);
      at += length + 8;
    }
  }
  return files;
}

// The record of the drive MakeInquiry(1, "QUANTUM", "DLT7000", "2560")
// describes, at 0:5:0.
inline SScsiDeviceInfo DltDevice() {
  SScsiDeviceInfo device;
  const uint8_t address[3] = {0, 5, 0};
  device.SetAddress(address);
  const std::string inquiry = std::string(8, ' ') + "QUANTUM DLT7000         2560";
  device.SetVendor(inquiry.data() + 8);
  device.SetProduct(inquiry.data() + 16);
  device.SetRevision(inquiry.data() + 32);
  return device;
}

}  // namespace tapetest
