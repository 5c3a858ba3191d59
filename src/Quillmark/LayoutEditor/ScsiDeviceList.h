// CScsiDeviceList: the SCSI devices of this machine that a disc can be
// premastered to (tape drives and DVD-R recorders of known makes and
// models). Scan probes LUN 0 of every target id (0 to 15) of the first
// four host adapters through the premastering SCSI layer, looks each
// device's inquiry texts up in a fixed table of supported devices and
// keeps those whose capability flags meet a mask. The layout page, the
// premastering record and the tape drive lists of script export and
// import use it.
//
// Each entry keeps the device's record and the four words of its table
// row: a token for the row's vendor text, one for its product text (both
// the row's 1-based number, since a 32-bit word cannot hold a text's
// address here; GetTableRow gives the row back), the capability flags and
// the device kind.
//
// Threads: the user-interface thread only; a scan blocks while it probes.
#pragma once

#include <cstdint>

#include "LinkNode.h"
#include "ScsiCtrl.h"
#include "ScsiDeviceInfo.h"

// One row of the supported-device table.
struct SScsiTableRow {
  const char16_t* vendor;  // "Ignore_VenderID" matches any vendor
  const char16_t* product;
  uint32_t flags;
  uint32_t kind;  // 2 tape, 3 DVD-R
};

class CScsiDeviceListItem : public U_LinkNode {
 public:
  static constexpr int kWords = 4;
  // Capability flags of the table.
  static constexpr uint32_t kPremasteringDevice = 0x80000000u;
  static constexpr uint32_t kTape = 0x100;
  static constexpr uint32_t kDlt = 0x200;
  static constexpr uint32_t kExabyte = 0x400;
  static constexpr uint32_t kDvdr = 0x10;

  CScsiDeviceListItem() = default;

  // Copies the record in; true.
  bool SetDevice(const SScsiDeviceInfo& device);
  // Copies the record into the caller's and returns it.
  SScsiDeviceInfo* GetDevice(SScsiDeviceInfo* device) const;
  // Stores the four words of a table row; true.
  bool SetCapabilities(const uint32_t words[kWords]);
  // Copies the four words out and returns the caller's array.
  uint32_t* GetCapabilities(uint32_t words[kWords]) const;
  // SetDevice, then the table row of the device's vendor and product:
  // false (the words left as they were) when no row lists it.
  bool SetFromDevice(const SScsiDeviceInfo& device);

  const SScsiDeviceInfo& Device() const { return mDevice; }
  uint32_t GetFlags() const { return mWords[2]; }
  CScsiDeviceListItem* GetNextItem() const { return static_cast<CScsiDeviceListItem*>(GetNext()); }

 private:
  SScsiDeviceInfo mDevice;
  uint32_t mWords[kWords] = {};
};

class CScsiDeviceList : public MScsiCtrl {
 public:
  // The addresses a scan probes.
  static constexpr int kHostAdapters = 4;
  static constexpr int kTargetIds = 16;

  CScsiDeviceList() = default;
  ~CScsiDeviceList() override;

  // Deletes every entry; true.
  bool Clear();
  // Appends the supported devices whose flags meet the mask (flags AND
  // mask not 0) without clearing the list first. False when the SCSI layer
  // cannot be started; otherwise true, whatever was found.
  bool Scan(uint32_t mask);
  CScsiDeviceListItem* GetFirst() const { return mHead; }
  // Links the entry (now owned by the list) after the last one; true.
  bool Append(CScsiDeviceListItem* item);
  // The entry at a 0-based position, or null.
  CScsiDeviceListItem* GetAt(int32_t index) const;

  // The first table row that lists the vendor and product, or null.
  static const SScsiTableRow* FindTableRow(const char* vendor, const char* product);
  // The four words of a row: its token twice, its flags and its kind.
  static void GetTableWords(const SScsiTableRow& row, uint32_t words[CScsiDeviceListItem::kWords]);
  // The row a vendor or product token names, or null.
  static const SScsiTableRow* GetTableRow(uint32_t token);

 private:
  CScsiDeviceListItem* mHead = nullptr;
  CScsiDeviceListItem* mTail = nullptr;
};
