// The script tasks' view of the SCSI device list and its tape drives.
#include "ScriptDeviceList.h"

std::atomic<CScriptDeviceList::Maker> CScriptDeviceList::sMaker{nullptr};

CScriptDeviceList::~CScriptDeviceList() = default;

bool CScriptDeviceList::IsTapeDrive(uint32_t flags) {
  if ((flags & kScsiDvdRecorder) && (flags & kScsiDvdRecorderKind)) return false;
  return (flags & kScsiTapeDevice) && (flags & (kScsiDltFamily | kScsi8mmFamily));
}

bool CScriptDeviceList::FindTapeDrive(int32_t index, SScsiDeviceInfo& device) const {
  if (index < 0) return false;
  for (int32_t i = 0, found = 0; i < GetCount(); ++i) {
    if (!IsTapeDrive(GetFlags(i))) continue;
    if (found++ == index) {
      device = GetDevice(i);
      return true;
    }
  }
  return false;
}

CScriptDeviceList::Maker CScriptDeviceList::SetMaker(Maker maker) { return sMaker.exchange(maker); }

std::unique_ptr<CScriptDeviceList> CScriptDeviceList::Make() {
  const Maker maker = sMaker.load();
  return maker ? maker() : nullptr;
}
