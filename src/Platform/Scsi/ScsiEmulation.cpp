// The emulated SCSI device set and its plain device.
#include "ScsiEmulation.h"

#include "lowlevel/ByteOrder.h"

#include <algorithm>
#include <cstring>

// Runs commands against simulated devices. A command enters through Send, which finds the device
// by address, lets the fault script answer first and calls the device's Handle only when no fault
// matched; the log entry follows in either case. Complete and CheckCondition both start from a
// fresh outcome, and CheckCondition also keeps the sense in the device, so a later REQUEST SENSE
// can fetch it even when the fault script caused it.
CScsiEmulatedDevice::CScsiEmulatedDevice(std::vector<uint8_t> inquiry, bool hasMedium)
    : m_inquiry(std::move(inquiry)), m_hasMedium(hasMedium) {
  if (m_inquiry.size() < 36) m_inquiry.resize(36, 0);
}

CScsiEmulatedDevice::~CScsiEmulatedDevice() = default;

void CScsiEmulatedDevice::Complete(SScsiOutcome& outcome) {
  outcome = SScsiOutcome();
  outcome.completed = true;
}

void CScsiEmulatedDevice::CheckCondition(SScsiOutcome& outcome, uint8_t key, uint8_t asc, uint8_t ascq) {
  outcome = SScsiOutcome();
  outcome.targetStatus = 2;
  // Fixed-format current sense: key in byte 2, additional length in byte 7, ASC and ASCQ in bytes
  // 12 and 13, the same offsets that Send copies into the log.
  outcome.sense[0] = 0x70;
  outcome.sense[2] = key;
  outcome.sense[7] = 10;
  outcome.sense[12] = asc;
  outcome.sense[13] = ascq;
  std::memcpy(m_lastSense, outcome.sense, sizeof m_lastSense);
}

void CScsiEmulatedDevice::CopyIn(const SScsiCommand& command, const uint8_t* bytes, size_t size) {
  if (!command.buffer || command.length <= 0) return;
  // The smaller size wins, so a short buffer is not overrun: 36 bytes offered to a command of
  // length 8 copy 8.
  std::memcpy(command.buffer, bytes, std::min(size, static_cast<size_t>(command.length)));
}

void CScsiEmulatedDevice::Handle(const SScsiCommand& command, SScsiOutcome& outcome) {
  switch (command.cdb[0]) {
    case 0x12:  // INQUIRY
      // CDB byte 4 is the allocation length: 5 hands out five bytes, and 0 copies nothing yet
      // still completes.
      CopyIn(command, m_inquiry.data(), std::min<size_t>(m_inquiry.size(), command.cdb[4]));
      Complete(outcome);
      return;
    case 0x00:  // TEST UNIT READY
      if (m_hasMedium)
        Complete(outcome);
      else
        CheckCondition(outcome, 0x02, 0x3A, 0x00);
      return;
    case 0x03:  // REQUEST SENSE
      CopyIn(command, m_lastSense, std::min<size_t>(sizeof m_lastSense, command.cdb[4]));
      // Sense is handed out once; without a new check condition the next REQUEST SENSE returns
      // zeros.
      std::memset(m_lastSense, 0, sizeof m_lastSense);
      Complete(outcome);
      return;
    default:
      CheckCondition(outcome, 0x05, 0x20, 0x00);
      return;
  }
}

std::vector<uint8_t> MakeInquiry(int32_t peripheralType, const char* vendor, const char* product,
                                 const char* revision, std::vector<uint8_t> extra) {
  std::vector<uint8_t> data(36, ' ');
  data[0] = static_cast<uint8_t>(peripheralType & 0x1F);
  for (int i = 1; i < 8; ++i) data[static_cast<size_t>(i)] = 0;
  // The additional length counts the bytes after byte 4: 36 - 5 = 31.
  data[4] = 31;
  const struct {
    const char* text;
    size_t offset;
    size_t width;
  } fields[] = {{vendor, 8, 8}, {product, 16, 16}, {revision, 32, 4}};
  for (const auto& f : fields) {
    // Texts longer than their field are cut; shorter ones leave the blanks of the initial fill, so
    // "ABC" in a field of 8 is followed by five.
    if (f.text) std::memcpy(&data[f.offset], f.text, std::min(std::strlen(f.text), f.width));
  }
  data.insert(data.end(), extra.begin(), extra.end());
  return data;
}

CScsiEmulation::CScsiEmulation() = default;

CScsiEmulation::~CScsiEmulation() = default;

CScsiEmulatedDevice& CScsiEmulation::AddDevice(const SScsiAddress& address,
                                               std::unique_ptr<CScsiEmulatedDevice> device) {
  // Replacing a device destroys the old one, so references to it end here.
  std::erase_if(m_devices, [&](const auto& d) { return d.first == address; });
  m_devices.emplace_back(address, std::move(device));
  // The reference is to the heap object, so it stays valid when m_devices grows.
  return *m_devices.back().second;
}

CScsiEmulatedDevice* CScsiEmulation::GetDevice(const SScsiAddress& address) const {
  for (const auto& d : m_devices) {
    if (d.first == address) return d.second.get();
  }
  return nullptr;
}

bool CScsiEmulation::ApplyFault(CScsiEmulatedDevice& device, const SScsiCommand& command,
                                SScsiOutcome& outcome) {
  const int64_t lba = lowlevel::LoadBE32(command.cdb + 2);
  for (SFault& fault : m_faults) {
    if (fault.count <= 0 || fault.opcode != command.cdb[0]) continue;
    if (fault.lba >= 0 && fault.lba != lba) continue;
    // Only the first live match is used up. A fault with count 2 answers two commands, then stays
    // in the list at 0 and is skipped.
    --fault.count;
    if (fault.kind == EFault::kBusy) {
      outcome = SScsiOutcome();
      outcome.targetStatus = 8;
    } else {
      device.CheckCondition(outcome, fault.key, fault.asc, fault.ascq);
    }
    return true;
  }
  return false;
}

int CScsiEmulation::Send(const SScsiAddress& address, const SScsiCommand& command, SScsiOutcome& outcome) {
  outcome = SScsiOutcome();
  CScsiEmulatedDevice* device = GetDevice(address);
  if (!device)
    outcome.hostStatus = kHostSelectionTimeout;
  else if (!ApplyFault(*device, command, outcome))
    device->Handle(command, outcome);
  // Logged after handling, because the entry holds the outcome too; a command to an empty address
  // is logged with its selection time-out.
  m_log.push_back({address, std::vector<uint8_t>(command.cdb, command.cdb + command.cdbLength),
                   command.direction, command.length, outcome.completed, outcome.hostStatus,
                   outcome.targetStatus, outcome.sense[2], outcome.sense[12], outcome.sense[13]});
  return 0;
}
