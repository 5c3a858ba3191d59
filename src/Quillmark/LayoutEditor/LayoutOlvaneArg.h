// CLayoutOlvaneArg: the premastering record as a disc build makes it. The
// record itself keeps a plain pointer to the chosen device's description;
// the build owns that description, here beside the record, so that it is
// freed with the record whoever deletes it through an MOlvaneArg pointer.
#pragma once

#include <memory>

#include "PremasterArgs.h"
#include "ScsiDeviceInfo.h"

class CLayoutOlvaneArg : public MOlvaneArg {
 public:
  CLayoutOlvaneArg() = default;
  CLayoutOlvaneArg(const CLayoutOlvaneArg&) = delete;
  CLayoutOlvaneArg& operator=(const CLayoutOlvaneArg&) = delete;
  ~CLayoutOlvaneArg() override;

  // Keeps a copy of the device description and points the record at it
  // (the previous copy is freed).
  void SetOwnedDevice(const SScsiDeviceInfo& device);

 private:
  std::unique_ptr<SScsiDeviceInfo> mOwnedDevice;
};
