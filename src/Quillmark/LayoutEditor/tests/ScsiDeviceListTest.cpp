// The premastering device list over the emulated SCSI device set: which
// devices a scan finds, at which addresses, with which table row.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EmulatedScsi.h"
#include "FileTestSupport.h"
#include "ScsiDeviceList.h"
#include "ScsiSgInterface.h"

namespace {

using layouttest::EmulatedScsi;
constexpr int kTapeType = layouttest::kEmulatedTapeType;
constexpr int kRecorderType = layouttest::kEmulatedRecorderType;

struct Found {
  int adapter, target, lun;
  std::string product;
  uint32_t words[4];
  bool operator==(const Found& o) const {
    return adapter == o.adapter && target == o.target && lun == o.lun && product == o.product &&
           std::equal(words, words + 4, o.words);
  }
};

void PrintTo(const Found& f, std::ostream* out) {
  *out << f.adapter << ":" << f.target << ":" << f.lun << " '" << f.product << "' " << std::hex << f.words[0]
       << "," << f.words[1] << "," << f.words[2] << "," << f.words[3];
}

std::vector<Found> ListOf(const CScsiDeviceList& list) {
  std::vector<Found> found;
  for (CScsiDeviceListItem* item = list.GetFirst(); item; item = item->GetNextItem()) {
    SScsiDeviceInfo device;
    Found f{};
    item->GetDevice(&device);
    item->GetCapabilities(f.words);
    f.adapter = device.GetHostAdapter();
    f.target = device.GetTargetId();
    f.lun = device.GetLun();
    f.product = device.GetProduct();
    found.push_back(f);
  }
  return found;
}

// The words of table row n (from 1): its token twice, flags and kind.
Found RowFound(int adapter, int target, const std::string& product, uint32_t row) {
  const SScsiTableRow* r = CScsiDeviceList::GetTableRow(row);
  return {adapter, target, 0, product, {row, row, r ? r->flags : 0, r ? r->kind : 0}};
}

// Every row's device, each at an address of its own. A product is 16
// characters, blank-padded, as an inquiry gives it.
TEST(ScsiDeviceList, ScanFindsEachSupportedDeviceWithItsRow) {
  struct Device {
    SScsiAddress address;
    int type;
    const char* vendor;
    const char* product;
    uint32_t row;  // the table row it takes
  };
  const Device devices[] = {
      {{0, 0, 0}, kTapeType, "DEC", "TZ87     (C) DEC", 1},
      {{0, 5, 0}, kTapeType, "QUANTUM", "DLT7000", 2},
      {{0, 15, 0}, kTapeType, "BENCHMRK", "SuperDLT1", 3},
      {{1, 2, 0}, kTapeType, "EXABYTE", "EXB-8900", 4},
      {{1, 3, 0}, kTapeType, "exabyte", "exb-85008sqanxb8", 5},  // case-blind
      {{2, 0, 0}, kRecorderType, "PIONEER", "DVD-RW  DVR-103", 6},
      // The last character is never compared, so DVR-104 takes the row
      // before its own, as DVR-105 does.
      {{2, 1, 0}, kRecorderType, "PIONEER", "DVD-RW  DVR-104", 6},
      {{2, 2, 0}, kRecorderType, "PIONEER", "DVD-RW  DVR-105", 6},
      {{2, 3, 0}, kRecorderType, "PIONEER", "DVD-RW  DVR-303", 8},
      {{3, 4, 0}, kRecorderType, "MATSHITA", "DVD-R SW-9501", 9},
      {{3, 9, 0}, kRecorderType, "PIONEER", "DVD-R   DVR-S201", 10},
      {{3, 15, 0}, kRecorderType, "PIONEER", "DVD-R DVR-S101", 11},
      // Any vendor's product beginning "DL" is a DLT drive.
      {{3, 14, 0}, kTapeType, "ACME", "DLX 9", 2},
  };
  EmulatedScsi scsi;
  std::vector<Found> expected;
  for (const Device& d : devices) {
    scsi.Add(d.address, d.type, d.vendor, d.product);
    std::string product = d.product;
    product.resize(16, ' ');
    expected.push_back(RowFound(d.address.hostAdapter, d.address.targetId, product, d.row));
  }
  // Never found: LUN 1, a fifth host adapter, a device of no row.
  scsi.Add({0, 3, 1}, kTapeType, "QUANTUM", "DLT7000");
  scsi.Add({4, 0, 0}, kTapeType, "QUANTUM", "DLT7000");
  scsi.Add({1, 7, 0}, kRecorderType, "PLEXTOR", "DVDR   PX-716A");

  CScsiDeviceList list;
  ASSERT_TRUE(list.Scan(0x80000000u));
  // Scanned by adapter, then target id.
  std::sort(expected.begin(), expected.end(), [](const Found& a, const Found& b) {
    return a.adapter != b.adapter ? a.adapter < b.adapter : a.target < b.target;
  });
  EXPECT_EQ(ListOf(list), expected);

  // A rescan is Clear then Scan; Scan alone appends.
  const std::vector<Found> first = ListOf(list);
  list.Clear();
  EXPECT_EQ(list.GetFirst(), nullptr);
  ASSERT_TRUE(list.Scan(0x80000000u));
  EXPECT_EQ(ListOf(list), first);
  ASSERT_TRUE(list.Scan(0x80000000u));
  EXPECT_EQ(ListOf(list).size(), 2 * first.size());
  EXPECT_EQ(list.GetAt(static_cast<int32_t>(first.size()))->Device().GetTargetId(), first[0].target);
}

TEST(ScsiDeviceList, MaskSelectsByFlagsAndUnlistedDevicesNeverShow) {
  EmulatedScsi scsi;
  scsi.Add({0, 1, 0}, kTapeType, "QUANTUM", "DLT7000");
  scsi.Add({0, 2, 0}, kRecorderType, "PIONEER", "DVD-R   DVR-S201");
  scsi.Add({0, 3, 0}, kRecorderType, "PLEXTOR", "DVDR   PX-716A");
  struct Case {
    uint32_t mask;
    std::vector<int> targets;
  };
  const Case cases[] = {
      {0xFFFFFFFFu, {1, 2}},
      {CScsiDeviceListItem::kTape, {1}},
      {CScsiDeviceListItem::kDvdr, {2}},
      {0x1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    CScsiDeviceList list;
    ASSERT_TRUE(list.Scan(c.mask));
    std::vector<int> targets;
    for (const Found& f : ListOf(list)) targets.push_back(f.target);
    EXPECT_EQ(targets, c.targets);
  }
  EXPECT_EQ(CScsiDeviceList::FindTableRow("PLEXTOR ", "DVDR   PX-716A  "), nullptr);
}

// A device whose inquiry fails is left out; the scan goes on.
TEST(ScsiDeviceList, FailingInquiryDoesNotStopTheScan) {
  EmulatedScsi scsi;
  scsi.Add({0, 1, 0}, kTapeType, "QUANTUM", "DLT7000");
  scsi.Add({0, 2, 0}, kTapeType, "EXABYTE", "EXB-8900");
  CScsiEmulation::SFault fault;
  fault.opcode = 0x12;  // the first INQUIRY, at 0:1:0
  fault.kind = CScsiEmulation::EFault::kBusy;
  scsi.emulation.AddFault(fault);
  CScsiDeviceList list;
  ASSERT_TRUE(list.Scan(0x80000000u));
  const std::vector<Found> found = ListOf(list);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].target, 2);
}

// Without a usable SCSI layer (SG_IO with no node to open) nothing is
// probed, the list stays empty, and nothing is reported: listing is a
// probe, which a file or image target makes as well; the fault is told
// when a device is used.
TEST(ScsiDeviceList, NoScsiLayer) {
  filetest::TempFolder folder;
  CScsiSgInterface none(folder.File("sys"), folder.File("dev"));
  CScsiInterface* previous = CScsiInterface::Install(&none);
  filetest::MessageLog log;
  CScsiDeviceList list;
  EXPECT_FALSE(list.Scan(0x80000000u));
  CScsiInterface::Install(previous);
  EXPECT_EQ(list.GetFirst(), nullptr);
  EXPECT_TRUE(log.messages.empty()) << ::testing::PrintToString(log.messages);
}

TEST(ScsiDeviceList, EntriesCopyTheirRecordAndWords) {
  CScsiDeviceListItem item;
  SScsiDeviceInfo device;
  device.SetTargetId(6);
  device.SetVendor("SONY    ");
  device.SetProduct("SDX-500C        ");
  EXPECT_FALSE(item.SetFromDevice(device));  // no row: the words stay 0
  uint32_t words[4] = {9, 9, 9, 9};
  EXPECT_EQ(item.GetCapabilities(words), words);
  EXPECT_EQ(words[2], 0u);
  SScsiDeviceInfo out;
  EXPECT_EQ(item.GetDevice(&out), &out);
  EXPECT_EQ(out.GetTargetId(), 6);
  EXPECT_STREQ(out.GetProduct(), "SDX-500C        ");

  device.SetVendor("MATSHITA");
  device.SetProduct("DVD-R SW-9501   ");
  EXPECT_TRUE(item.SetFromDevice(device));
  item.GetCapabilities(words);
  const SScsiTableRow* row = CScsiDeviceList::GetTableRow(words[0]);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(std::u16string(row->vendor), u"MATSHITA");
  EXPECT_EQ(words[2], 0x80000090u);
  EXPECT_EQ(words[3], 3u);
  EXPECT_EQ(CScsiDeviceList::GetTableRow(0), nullptr);
  EXPECT_EQ(CScsiDeviceList::GetTableRow(12), nullptr);
}

}  // namespace
