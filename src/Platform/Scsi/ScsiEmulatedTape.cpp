// The emulated DLT tape drive and its SIMH-layout medium.
#include "ScsiEmulatedTape.h"

#include "lowlevel/ByteOrder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

CScsiEmulatedTape::CScsiEmulatedTape(std::vector<uint8_t> inquiry, std::string mediumPath)
    : CScsiEmulatedDevice(std::move(inquiry), true), m_mediumPath(std::move(mediumPath)) {
  const int fd = ::open(m_mediumPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
}

CScsiEmulatedTape::~CScsiEmulatedTape() = default;

void CScsiEmulatedTape::Handle(const SScsiCommand& command, SScsiOutcome& outcome) {
  switch (command.cdb[0]) {
    case 0x01:  // REWIND
      m_position = 0;
      m_dataBytes = 0;
      m_blocksBefore = 0;
      Complete(outcome);
      return;
    case 0x15:  // MODE SELECT(6)
      ModeSelect(command, outcome);
      return;
    case 0x0A:  // WRITE(6)
      Write(command, outcome);
      return;
    case 0x10:  // WRITE FILEMARKS
      WriteFilemarks(command, outcome);
      return;
    default:
      CScsiEmulatedDevice::Handle(command, outcome);
      return;
  }
}

void CScsiEmulatedTape::ModeSelect(const SScsiCommand& command, SScsiOutcome& outcome) {
  const int32_t size = std::min<int32_t>(command.cdb[4], command.length);
  const auto* data = static_cast<const uint8_t*>(command.buffer);
  if (command.direction != EScsiDirection::kOut || !data || size < 4) {
    CheckCondition(outcome, 0x05, 0x1A, 0x00);  // parameter list length error
    return;
  }
  const uint8_t bufferedMode = (data[2] >> 4) & 0x07;
  const int32_t descriptorLength = data[3];
  if (4 + descriptorLength > size || (descriptorLength != 0 && descriptorLength != 8)) {
    CheckCondition(outcome, 0x05, 0x26, 0x00);  // invalid field in parameter list
    return;
  }
  uint8_t density = m_density;
  uint32_t blockLength = m_blockLength;
  bool compression = m_compression;
  if (descriptorLength == 8) {
    density = data[4];
    blockLength = lowlevel::LoadBE24(data + 9);
  }
  int32_t at = 4 + descriptorLength;
  while (at + 2 <= size) {
    const uint8_t code = data[at] & 0x3F;
    const int32_t pageLength = data[at + 1];
    if (at + 2 + pageLength > size) {
      CheckCondition(outcome, 0x05, 0x26, 0x00);
      return;
    }
    if (code == 0x0F && pageLength >= 2)  // data compression: DCE
      compression = (data[at + 2] & 0x80) != 0;
    else if (code == 0x10 && pageLength >= 13)  // device configuration: algorithm
      compression = data[at + 14] != 0;
    else if (code != 0x0F && code != 0x10) {
      CheckCondition(outcome, 0x05, 0x26, 0x00);
      return;
    }
    at += 2 + pageLength;
  }
  m_bufferedMode = bufferedMode;
  m_density = density;
  m_blockLength = blockLength;
  m_compression = compression;
  Complete(outcome);
}

void CScsiEmulatedTape::Write(const SScsiCommand& command, SScsiOutcome& outcome) {
  const uint32_t blocks = lowlevel::LoadBE24(command.cdb + 2);
  const bool fixed = (command.cdb[1] & 0x01) != 0;
  if (!HasMedium()) {
    CheckCondition(outcome, 0x02, 0x3A, 0x00);
    return;
  }
  if (!fixed || m_blockLength == 0) {
    CheckCondition(outcome, 0x05, 0x24, 0x00);  // invalid field in CDB
    return;
  }
  const int64_t bytes = int64_t{blocks} * m_blockLength;
  if (blocks != 0 &&
      (command.direction != EScsiDirection::kOut || !command.buffer || command.length != bytes)) {
    CheckCondition(outcome, 0x05, 0x24, 0x00);
    return;
  }
  const auto* data = static_cast<const uint8_t*>(command.buffer);
  for (uint32_t i = 0; i < blocks; ++i) {
    if (m_blocksBefore == m_writeErrorBlock) {
      CheckCondition(outcome, 0x03, 0x0C, 0x00);  // write error
      return;
    }
    if (m_capacity > 0 && m_dataBytes + m_blockLength > m_capacity) {
      CheckCondition(outcome, 0x0D, 0x00, 0x02);  // volume overflow, end of medium
      outcome.sense[2] |= 0x40;                   // EOM
      return;
    }
    if (!AppendRecord(data + int64_t{i} * m_blockLength, m_blockLength)) {
      CheckCondition(outcome, 0x03, 0x0C, 0x00);
      return;
    }
    m_dataBytes += m_blockLength;
    ++m_blocksBefore;
  }
  Complete(outcome);
}

void CScsiEmulatedTape::WriteFilemarks(const SScsiCommand& command, SScsiOutcome& outcome) {
  if (!HasMedium()) {
    CheckCondition(outcome, 0x02, 0x3A, 0x00);
    return;
  }
  const uint32_t count = lowlevel::LoadBE24(command.cdb + 2);
  for (uint32_t i = 0; i < count; ++i) {
    if (!AppendRecord(nullptr, 0)) {
      CheckCondition(outcome, 0x03, 0x0C, 0x00);
      return;
    }
  }
  Complete(outcome);
}

bool CScsiEmulatedTape::AppendRecord(const uint8_t* data, uint32_t size) {
  const int fd = ::open(m_mediumPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::vector<uint8_t> record(size == 0 ? 4 : size + 8);
  lowlevel::StoreLE32(record.data(), size);
  if (size != 0) {
    std::memcpy(record.data() + 4, data, size);
    lowlevel::StoreLE32(record.data() + 4 + size, size);
  }
  bool ok = ::ftruncate(fd, m_position) == 0;
  size_t done = 0;
  while (ok && done < record.size()) {
    const ssize_t n =
        ::pwrite(fd, record.data() + done, record.size() - done, m_position + static_cast<off_t>(done));
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  if (ok) m_position += static_cast<int64_t>(record.size());
  return ok;
}
