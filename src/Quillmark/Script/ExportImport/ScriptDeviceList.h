// The SCSI devices the script dialogs offer tape drives from, as the
// script library sees them: a list that can be emptied, filled by a scan
// of the buses, and read entry by entry (the device record and the flags
// of its row in the table of supported drives). The script tasks make
// theirs through the installed maker, or, when none is installed, over the
// layout module's premastering device list (CPremasterScriptDeviceList).
// Tests install lists that find the devices they name.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "ScsiDeviceInfo.h"
#include "ScsiDeviceList.h"

class CScriptDeviceList {
 public:
  using Maker = std::unique_ptr<CScriptDeviceList> (*)();

  CScriptDeviceList() = default;
  CScriptDeviceList(const CScriptDeviceList&) = delete;
  CScriptDeviceList& operator=(const CScriptDeviceList&) = delete;
  virtual ~CScriptDeviceList();

  virtual void Clear() = 0;
  // Appends the devices found on host adapters 0 to 3, target ids 0 to 15,
  // logical unit 0, whose table flags share a bit with mask; false when
  // the SCSI layer cannot be reached.
  virtual bool Scan(uint32_t mask) = 0;
  virtual int32_t GetCount() const = 0;
  virtual SScsiDeviceInfo GetDevice(int32_t index) const = 0;
  virtual uint32_t GetFlags(int32_t index) const = 0;

  // A tape drive of the DLT or 8 mm family, and no DVD-R recorder.
  static bool IsTapeDrive(uint32_t flags);
  // The device of the nth tape drive of the list, counted from 0 in list
  // order; false when there are fewer.
  bool FindTapeDrive(int32_t index, SScsiDeviceInfo& device) const;

  // The maker the script tasks use; null for the premastering list.
  // Returns the previous.
  static Maker SetMaker(Maker maker);
  static std::unique_ptr<CScriptDeviceList> Make();

 private:
  static std::atomic<Maker> sMaker;
};

// The premastering device list of the layout module: its scan probes the
// buses through the premastering SCSI layer and keeps the devices of the
// table of supported drives.
class CPremasterScriptDeviceList : public CScriptDeviceList {
 public:
  CPremasterScriptDeviceList() = default;
  ~CPremasterScriptDeviceList() override;

  void Clear() override;
  bool Scan(uint32_t mask) override;
  int32_t GetCount() const override;
  SScsiDeviceInfo GetDevice(int32_t index) const override;
  uint32_t GetFlags(int32_t index) const override;

 private:
  CScsiDeviceList mList;
};
