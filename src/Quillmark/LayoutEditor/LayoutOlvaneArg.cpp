// The premastering record of a disc build, owning its device description.
#include "LayoutOlvaneArg.h"

CLayoutOlvaneArg::~CLayoutOlvaneArg() { SetDevice(nullptr); }

void CLayoutOlvaneArg::SetOwnedDevice(const SScsiDeviceInfo& device) {
  auto copy = std::make_unique<SScsiDeviceInfo>(device);
  SetDevice(copy.get());
  mOwnedDevice = std::move(copy);
}
