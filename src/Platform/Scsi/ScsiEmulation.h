// The emulated SCSI device set: devices at addresses, each answering
// commands from its own state, a log of every command sent (CDB,
// direction, length, outcome and sense, in order) and a fault script that
// answers BUSY or CHECK CONDITION instead of executing. The plain device
// here knows INQUIRY, TEST UNIT READY and REQUEST SENSE, with or without a
// medium; any other command is an illegal request (05/20/00).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ScsiInterface.h"

class CScsiEmulatedDevice {
 public:
  // inquiry: at least 36 bytes (type in byte 0, vendor at 8, product at 16,
  // revision at 32; byte 36 for recorders when given).
  explicit CScsiEmulatedDevice(std::vector<uint8_t> inquiry, bool hasMedium = true);
  virtual ~CScsiEmulatedDevice();

  // Executes one command; fills the outcome (sense on a check condition).
  virtual void Handle(const SScsiCommand& command, SScsiOutcome& outcome);

  void SetMedium(bool present) { m_hasMedium = present; }
  bool HasMedium() const { return m_hasMedium; }
  const std::vector<uint8_t>& GetInquiry() const { return m_inquiry; }

  // A check condition with the sense key, ASC and ASCQ (kept for REQUEST
  // SENSE).
  void CheckCondition(SScsiOutcome& outcome, uint8_t key, uint8_t asc, uint8_t ascq);
  static void Complete(SScsiOutcome& outcome);
  // Copies up to the command's length of bytes into its buffer.
  static void CopyIn(const SScsiCommand& command, const uint8_t* bytes, size_t size);

 private:
  std::vector<uint8_t> m_inquiry;
  bool m_hasMedium;
  uint8_t m_lastSense[SScsiOutcome::kSenseSize] = {};
};

// INQUIRY data of 36 bytes (more when extra is given).
std::vector<uint8_t> MakeInquiry(int32_t peripheralType, const char* vendor, const char* product,
                                 const char* revision, std::vector<uint8_t> extra = {});

class CScsiEmulation : public CScsiInterface {
 public:
  struct SLogEntry {
    SScsiAddress address;
    std::vector<uint8_t> cdb;
    EScsiDirection direction;
    int32_t length;
    bool completed;
    uint8_t hostStatus;
    uint8_t targetStatus;
    uint8_t senseKey;
    uint8_t asc;
    uint8_t ascq;
  };
  enum class EFault { kBusy, kCheckCondition };
  // Instead of executing: the next count commands of the opcode (with
  // lba >= 0 only those whose CDB bytes 2 to 5 hold that block address).
  struct SFault {
    uint8_t opcode = 0;
    int32_t count = 1;
    int64_t lba = -1;
    EFault kind = EFault::kCheckCondition;
    uint8_t key = 0;
    uint8_t asc = 0;
    uint8_t ascq = 0;
  };

  CScsiEmulation();
  ~CScsiEmulation() override;

  // The set owns the device; one device per address.
  CScsiEmulatedDevice& AddDevice(const SScsiAddress& address, std::unique_ptr<CScsiEmulatedDevice> device);
  CScsiEmulatedDevice* GetDevice(const SScsiAddress& address) const;
  void AddFault(const SFault& fault) { m_faults.push_back(fault); }
  const std::vector<SLogEntry>& GetLog() const { return m_log; }
  void ClearLog() { m_log.clear(); }

  bool Probe(const SScsiAddress& address) override { return GetDevice(address) != nullptr; }
  // An emulated set is usable once it is loaded.
  bool IsUsable() override { return true; }
  uint32_t GetErrorCode() override { return 0; }

 protected:
  int Send(const SScsiAddress& address, const SScsiCommand& command, SScsiOutcome& outcome) override;

 private:
  bool ApplyFault(CScsiEmulatedDevice& device, const SScsiCommand& command, SScsiOutcome& outcome);

  std::vector<std::pair<SScsiAddress, std::unique_ptr<CScsiEmulatedDevice>>> m_devices;
  std::vector<SFault> m_faults;
  std::vector<SLogEntry> m_log;
};
