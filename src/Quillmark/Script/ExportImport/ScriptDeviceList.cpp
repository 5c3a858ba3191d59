// The script tasks' view of the SCSI device list and its tape drives.
#include "ScriptDeviceList.h"

std::atomic<CScriptDeviceList::Maker> CScriptDeviceList::sMaker{nullptr};

CScriptDeviceList::~CScriptDeviceList() = default;

namespace {

// With the recorder flag of the table, a device that is never offered as a
// tape drive.
constexpr uint32_t kScriptNoTapeFlag = 0x20;

}  // namespace

bool CScriptDeviceList::IsTapeDrive(uint32_t flags) {
  using Item = CScsiDeviceListItem;
  // The flag counts only together with kDvdr. A row with both is refused even if its tape bits are
  // set, while the flag alone changes nothing.
  if ((flags & Item::kDvdr) && (flags & kScriptNoTapeFlag)) return false;
  return (flags & Item::kTape) && (flags & (Item::kDlt | Item::kExabyte));
}

// Counts tape drives, not list entries. In a list of recorder, DLT drive, Exabyte drive, index 1
// gives the third entry. On false, device is left unchanged.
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

// The exchange is one atomic step, and the returned maker lets the caller put the previous one
// back.
CScriptDeviceList::Maker CScriptDeviceList::SetMaker(Maker maker) { return sMaker.exchange(maker); }

std::unique_ptr<CScriptDeviceList> CScriptDeviceList::Make() {
  // Loaded once, so the test and the call use the same maker even if another thread installs a new
  // one in between.
  const Maker maker = sMaker.load();
  if (maker) return maker();
  return std::make_unique<CPremasterScriptDeviceList>();
}

CPremasterScriptDeviceList::~CPremasterScriptDeviceList() = default;

void CPremasterScriptDeviceList::Clear() { mList.Clear(); }

bool CPremasterScriptDeviceList::Scan(uint32_t mask) { return mList.Scan(mask); }

// Walks the whole list on each call, as the count is not stored.
int32_t CPremasterScriptDeviceList::GetCount() const {
  int32_t count = 0;
  for (const CScsiDeviceListItem* item = mList.GetFirst(); item; item = item->GetNextItem()) ++count;
  return count;
}

// An index without an item gives a default device record here and flags of 0 in GetFlags, which
// IsTapeDrive refuses.
SScsiDeviceInfo CPremasterScriptDeviceList::GetDevice(int32_t index) const {
  const CScsiDeviceListItem* item = mList.GetAt(index);
  return item ? item->Device() : SScsiDeviceInfo();
}

uint32_t CPremasterScriptDeviceList::GetFlags(int32_t index) const {
  const CScsiDeviceListItem* item = mList.GetAt(index);
  return item ? item->GetFlags() : 0;
}
