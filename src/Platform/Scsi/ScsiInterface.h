// The SCSI pass-through interface: executes one command (CDB, direction,
// buffer and length, time-out) on the device at an address and answers
// the outcome in the terms the command layer works with: completed or
// not, host-adapter status, target status and the sense bytes. It can
// also probe an address and tell whether the interface is usable.
//
// Commands that change the medium or the drive's settings (writes, file
// marks, mode select, track reservation, structure sends, cache flushes,
// rewinds and loads) reach a device only after the caller has said which
// device it expects at the address (ExpectDevice) and the device's own
// INQUIRY data has shown the same peripheral type, vendor, product and
// revision; otherwise they are refused with an error naming the address
// and what differs, and nothing but that INQUIRY is sent.
//
// The process uses one interface (Get): the one a test installed, else the
// back end the setting names (section "Premastering", key "ScsiInterface":
// "emulated" for an empty emulated device set, anything else SG_IO).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SScsiAddress {
  uint8_t hostAdapter = 0;
  uint8_t targetId = 0;
  uint8_t lun = 0;
  bool operator==(const SScsiAddress&) const = default;
};

// The transfer direction, with ASPI's flag values.
enum class EScsiDirection : uint8_t { kNone = 0, kIn = 0x08, kOut = 0x10 };

struct SScsiCommand {
  uint8_t cdb[12] = {};
  int32_t cdbLength = 6;
  EScsiDirection direction = EScsiDirection::kNone;
  void* buffer = nullptr;
  int32_t length = 0;
  int32_t timeoutSeconds = 60;
};

struct SScsiOutcome {
  static constexpr int kSenseSize = 16;
  bool completed = false;    // without error
  uint8_t hostStatus = 0;    // ASPI host-adapter status (0x11: no device answered)
  uint8_t targetStatus = 0;  // SCSI status byte (2 check condition, 8 busy)
  uint8_t sense[kSenseSize] = {};
};

// The device a caller expects at an address.
struct SScsiIdentity {
  int32_t peripheralType = 0;  // 1 tape, 5 optical recorder
  std::string vendor;          // up to 8 characters
  std::string product;         // up to 16
  std::string revision;        // up to 4
};

class CScsiInterface {
 public:
  static constexpr uint8_t kHostSelectionTimeout = 0x11;
  static constexpr uint8_t kHostTimeout = 0x09;

  CScsiInterface() = default;
  CScsiInterface(const CScsiInterface&) = delete;
  CScsiInterface& operator=(const CScsiInterface&) = delete;
  virtual ~CScsiInterface();

  // 0 when the command went to the device (outcome filled), -1 when it was
  // refused or not sent (outcome: not completed).
  int Execute(const SScsiAddress& address, const SScsiCommand& command, SScsiOutcome& outcome);
  // Whether a device answers at the address.
  virtual bool Probe(const SScsiAddress& address) = 0;
  // Whether the interface can reach any device at all.
  virtual bool IsUsable() = 0;
  // Why it cannot (for the user): an errno value for SG_IO, 0 otherwise.
  virtual uint32_t GetErrorCode() = 0;

  // Starts an opening of the device at the address: the identity it must
  // show before the first command that changes it.
  void ExpectDevice(const SScsiAddress& address, const SScsiIdentity& identity);
  void ForgetDevice(const SScsiAddress& address);
  // Whether the opcode changes the medium or the drive's settings.
  static bool ChangesDevice(uint8_t opcode);

  static CScsiInterface& Get();
  // Makes interface the one in use (null: the setting's again); returns
  // the previous one. The caller keeps it alive while it is installed.
  static CScsiInterface* Install(CScsiInterface* interface);

 protected:
  virtual int Send(const SScsiAddress& address, const SScsiCommand& command, SScsiOutcome& outcome) = 0;

 private:
  struct SExpected {
    SScsiAddress address;
    SScsiIdentity identity;
    bool verified = false;
  };
  int Verify(const SScsiAddress& address, uint8_t opcode);

  std::vector<SExpected> m_expected;
};
