// The premastering device list and its table of supported devices.
#include "ScsiDeviceList.h"

#include <string>

#include "ScsiInterface.h"
#include "UStringUtils.h"

namespace {

constexpr char16_t kAnyVendor[] = u"Ignore_VenderID";

// In this order; the first row that matches is the device's.
constexpr SScsiTableRow kSupportedDevices[] = {
    {u"DEC", u"TZ87     (C) DEC", 0x80000300u, 2},     {kAnyVendor, u"DLT", 0x80000300u, 2},
    {kAnyVendor, u"SuperDLT1", 0x80000300u, 2},        {u"EXABYTE", u"EXB-8900", 0x80000500u, 2},
    {u"EXABYTE", u"EXB-85008SQANXB8", 0x80000500u, 2}, {u"PIONEER", u"DVD-RW  DVR-103", 0x80000096u, 3},
    {u"PIONEER", u"DVD-RW  DVR-104", 0x80000096u, 3},  {u"PIONEER", u"DVD-RW  DVR-303", 0x80000096u, 3},
    {u"MATSHITA", u"DVD-R SW-9501", 0x80000090u, 3},   {u"PIONEER", u"DVD-R   DVR-S201", 0x80000030u, 3},
    {u"PIONEER", u"DVD-R DVR-S101", 0x80000030u, 3},
};
constexpr uint32_t kRowCount = sizeof kSupportedDevices / sizeof kSupportedDevices[0];

// The row's text against the device's, case-blind over the row text's
// length less one: the row's last character is never compared, so "DLT"
// lists every product beginning "DL".
bool RowTextMatches(const char16_t* row, const std::u16string& device) {
  const size_t length = std::char_traits<char16_t>::length(row);
  const unsigned int compared = length > 0 ? static_cast<unsigned int>(length - 1) : 0;
  return strncasecmp(row, device.c_str(), compared) == 0;
}

// Inquiry text as 8-bit characters, each widened to one unit.
std::u16string Widened(const char* text) {
  std::u16string wide;
  for (const char* p = text; p && *p; ++p) wide.push_back(static_cast<unsigned char>(*p));
  return wide;
}

}  // namespace

bool CScsiDeviceListItem::SetDevice(const SScsiDeviceInfo& device) {
  mDevice = device;
  return true;
}

SScsiDeviceInfo* CScsiDeviceListItem::GetDevice(SScsiDeviceInfo* device) const {
  if (device) *device = mDevice;
  return device;
}

bool CScsiDeviceListItem::SetCapabilities(const uint32_t words[kWords]) {
  for (int i = 0; i < kWords; ++i) mWords[i] = words[i];
  return true;
}

uint32_t* CScsiDeviceListItem::GetCapabilities(uint32_t words[kWords]) const {
  for (int i = 0; i < kWords; ++i) words[i] = mWords[i];
  return words;
}

bool CScsiDeviceListItem::SetFromDevice(const SScsiDeviceInfo& device) {
  SetDevice(device);
  const SScsiTableRow* row = CScsiDeviceList::FindTableRow(device.GetVendor(), device.GetProduct());
  if (!row) return false;
  uint32_t words[kWords];
  CScsiDeviceList::GetTableWords(*row, words);
  return SetCapabilities(words);
}

CScsiDeviceList::~CScsiDeviceList() { Clear(); }

bool CScsiDeviceList::Clear() {
  while (mHead) {
    CScsiDeviceListItem* next = mHead->GetNextItem();
    delete mHead;
    mHead = next;
  }
  mTail = nullptr;
  return true;
}

bool CScsiDeviceList::Append(CScsiDeviceListItem* item) {
  item->SetNext(nullptr);
  if (mTail)
    mTail->SetNext(item);
  else
    mHead = item;
  mTail = item;
  return true;
}

CScsiDeviceListItem* CScsiDeviceList::GetAt(int32_t index) const {
  if (index < 0) return nullptr;
  CScsiDeviceListItem* item = mHead;
  for (; item && index > 0; --index) item = item->GetNextItem();
  return item;
}

bool CScsiDeviceList::Scan(uint32_t mask) {
  // Listing the devices is a probe: without a reachable SCSI layer the list
  // stays empty and nothing is reported; the fault is told when the user
  // uses a device (CheckASPI in the step that drives it).
  CScsiInterface& scsi = CScsiInterface::Get();
  if (!scsi.IsUsable()) return false;
  if (!Init()) return false;
  for (int adapter = 0; adapter < kHostAdapters; ++adapter) {
    for (int target = 0; target < kTargetIds; ++target) {
      const uint8_t address[SScsiDeviceInfo::kAddressSize] = {static_cast<uint8_t>(adapter),
                                                              static_cast<uint8_t>(target), 0};
      if (!scsi.Probe({address[0], address[1], address[2]})) continue;
      if (Open(address) != 0) continue;
      SScsiDeviceInfo device;
      device.SetAddress(address);
      device.SetVendor(GetVendor());
      device.SetProduct(GetProduct());
      device.SetRevision(GetData() + 32);
      const SScsiTableRow* row = FindTableRow(device.GetVendor(), device.GetProduct());
      if (!row || (row->flags & mask) == 0) continue;
      auto* item = new CScsiDeviceListItem;
      item->SetFromDevice(device);
      Append(item);
    }
  }
  Exit();
  return true;
}

const SScsiTableRow* CScsiDeviceList::FindTableRow(const char* vendor, const char* product) {
  const std::u16string wideVendor = Widened(vendor);
  const std::u16string wideProduct = Widened(product);
  for (const SScsiTableRow& row : kSupportedDevices) {
    const bool vendorMatches =
        RowTextMatches(row.vendor, kAnyVendor) || RowTextMatches(row.vendor, wideVendor);
    if (vendorMatches && RowTextMatches(row.product, wideProduct)) return &row;
  }
  return nullptr;
}

void CScsiDeviceList::GetTableWords(const SScsiTableRow& row, uint32_t words[CScsiDeviceListItem::kWords]) {
  const uint32_t token = static_cast<uint32_t>(&row - kSupportedDevices) + 1;
  words[0] = token;
  words[1] = token;
  words[2] = row.flags;
  words[3] = row.kind;
}

const SScsiTableRow* CScsiDeviceList::GetTableRow(uint32_t token) {
  return token >= 1 && token <= kRowCount ? &kSupportedDevices[token - 1] : nullptr;
}
