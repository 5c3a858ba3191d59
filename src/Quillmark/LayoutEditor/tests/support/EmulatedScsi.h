// The emulated SCSI device set of the layout module's tests: installed as
// the SCSI layer while it lives, with the devices a test adds (their
// inquiry data made as a device's would be).
#pragma once

#include <memory>

#include "ScsiEmulation.h"
#include "ScsiInterface.h"

namespace layouttest {

// Peripheral types of the inquiry data.
inline constexpr int kEmulatedTapeType = 1;
inline constexpr int kEmulatedRecorderType = 5;

struct EmulatedScsi {
  EmulatedScsi() : previous(CScsiInterface::Install(&emulation)) {}
  ~EmulatedScsi() { CScsiInterface::Install(previous); }
  EmulatedScsi(const EmulatedScsi&) = delete;
  EmulatedScsi& operator=(const EmulatedScsi&) = delete;
  void Add(SScsiAddress address, int type, const char* vendor, const char* product) {
    emulation.AddDevice(address,
                        std::make_unique<CScsiEmulatedDevice>(MakeInquiry(type, vendor, product, "1.0")));
  }

  CScsiEmulation emulation;
  CScsiInterface* previous;
};

}  // namespace layouttest
