// The emulated DVD-R/RW recorder and its image-file medium.
#include "ScsiEmulatedRecorder.h"

#include "lowlevel/ByteOrder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

const uint8_t* Data(const SScsiCommand& command) { return static_cast<const uint8_t*>(command.buffer); }

}  // namespace

CScsiEmulatedRecorder::CScsiEmulatedRecorder(std::vector<uint8_t> inquiry, std::string mediumPath,
                                             int64_t capacity)
    : CScsiEmulatedDevice(std::move(inquiry), true),
      m_mediumPath(std::move(mediumPath)),
      m_capacity(capacity),
      m_physical(2048, 0),
      m_page(kPageSize, 0) {
  const int fd = ::open(m_mediumPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
  // A blank single-layer DVD-R: book type DVD-R (2), part version 5; disc
  // size 120 mm, maximum rate 10 Mbit/s; one layer, recordable; densities
  // 0; data area from 30000h to the end of the capacity.
  m_physical[0] = 0x25;
  m_physical[1] = 0x0F;
  m_physical[2] = 0x02;
  lowlevel::StoreBE32(m_physical.data() + 4, 0x030000);
  lowlevel::StoreBE32(m_physical.data() + 8, static_cast<uint32_t>(0x030000 + capacity - 1));
  m_page[0] = 0x05;
  m_page[1] = kPageSize - 2;
}

CScsiEmulatedRecorder::~CScsiEmulatedRecorder() = default;

void CScsiEmulatedRecorder::Handle(const SScsiCommand& command, SScsiOutcome& outcome) {
  switch (command.cdb[0]) {
    case 0x25:
      ReadCapacity(command, outcome);
      return;
    case 0x51:
      ReadDiscInformation(command, outcome);
      return;
    case 0x52:
      ReadTrackInformation(command, outcome);
      return;
    case 0x55:
      ModeSelect(command, outcome);
      return;
    case 0x5A:
      ModeSense(command, outcome);
      return;
    case 0xAD:
      ReadStructure(command, outcome);
      return;
    case 0xBF:
      SendStructure(command, outcome);
      return;
    case 0x53:
      Reserve(command, outcome);
      return;
    case 0x2A:
      Write(command, outcome, false);
      return;
    case 0xAA:
      Write(command, outcome, true);
      return;
    case 0x35:  // SYNCHRONIZE CACHE: the disc is closed
      if (!HasMedium()) {
        CheckCondition(outcome, 0x02, 0x3A, 0x00);
        return;
      }
      m_discStatus = 2;
      Complete(outcome);
      return;
    default:
      CScsiEmulatedDevice::Handle(command, outcome);
      return;
  }
}

// A medium to write on, not yet closed.
bool CScsiEmulatedRecorder::Blank(SScsiOutcome& outcome) {
  if (!HasMedium()) {
    CheckCondition(outcome, 0x02, 0x3A, 0x00);
    return false;
  }
  if (m_discStatus == 2) {
    CheckCondition(outcome, 0x05, 0x30, 0x05);  // cannot write medium
    return false;
  }
  return true;
}

void CScsiEmulatedRecorder::ReadCapacity(const SScsiCommand& command, SScsiOutcome& outcome) {
  if (!HasMedium()) {
    CheckCondition(outcome, 0x02, 0x3A, 0x00);
    return;
  }
  uint8_t data[8] = {};
  lowlevel::StoreBE32(data, static_cast<uint32_t>(m_capacity - 1));
  lowlevel::StoreBE32(data + 4, kSectorSize);
  CopyIn(command, data, sizeof data);
  Complete(outcome);
}

void CScsiEmulatedRecorder::ReadDiscInformation(const SScsiCommand& command, SScsiOutcome& outcome) {
  if (!HasMedium()) {
    CheckCondition(outcome, 0x02, 0x3A, 0x00);
    return;
  }
  uint8_t data[41] = {};
  lowlevel::StoreBE16(data, sizeof data - 2);
  data[2] = static_cast<uint8_t>(m_discStatus & 0x03);
  data[3] = 1;  // first track
  CopyIn(command, data, std::min<size_t>(sizeof data, lowlevel::LoadBE16(command.cdb + 7)));
  Complete(outcome);
}

void CScsiEmulatedRecorder::ReadTrackInformation(const SScsiCommand& command, SScsiOutcome& outcome) {
  if (!HasMedium()) {
    CheckCondition(outcome, 0x02, 0x3A, 0x00);
    return;
  }
  uint8_t data[36] = {};
  lowlevel::StoreBE16(data, sizeof data - 2);
  data[2] = 1;
  lowlevel::StoreBE32(data + 12, static_cast<uint32_t>(m_next));
  lowlevel::StoreBE32(data + 16, static_cast<uint32_t>(std::max<int64_t>(0, m_capacity - m_next)));
  lowlevel::StoreBE32(data + 24, static_cast<uint32_t>(m_capacity));
  CopyIn(command, data, std::min<size_t>(sizeof data, lowlevel::LoadBE16(command.cdb + 7)));
  Complete(outcome);
}

void CScsiEmulatedRecorder::ModeSelect(const SScsiCommand& command, SScsiOutcome& outcome) {
  const int32_t size = std::min<int32_t>(lowlevel::LoadBE16(command.cdb + 7), command.length);
  const uint8_t* data = Data(command);
  if (command.direction != EScsiDirection::kOut || !data || size < 8) {
    CheckCondition(outcome, 0x05, 0x1A, 0x00);  // parameter list length error
    return;
  }
  const int32_t descriptorLength = lowlevel::LoadBE16(data + 6);
  const int32_t at = 8 + descriptorLength;
  if ((descriptorLength != 0 && descriptorLength != 8) || at + 2 > size || (data[at] & 0x3F) != 0x05 ||
      at + 2 + data[at + 1] > size || data[at + 1] + 2 > kPageSize) {
    CheckCondition(outcome, 0x05, 0x26, 0x00);  // invalid field in parameter list
    return;
  }
  if (descriptorLength == 8 && lowlevel::LoadBE24(data + 13) != static_cast<uint32_t>(kSectorSize)) {
    CheckCondition(outcome, 0x05, 0x26, 0x00);
    return;
  }
  std::fill(m_page.begin(), m_page.end(), 0);
  std::memcpy(m_page.data(), data + at, static_cast<size_t>(data[at + 1]) + 2);
  m_page[0] &= 0x3F;
  Complete(outcome);
}

void CScsiEmulatedRecorder::ModeSense(const SScsiCommand& command, SScsiOutcome& outcome) {
  if ((command.cdb[2] & 0x3F) != 0x05) {
    CheckCondition(outcome, 0x05, 0x24, 0x00);
    return;
  }
  std::vector<uint8_t> data(8 + m_page.size(), 0);
  lowlevel::StoreBE16(data.data(), static_cast<uint16_t>(data.size() - 2));
  std::copy(m_page.begin(), m_page.end(), data.begin() + 8);
  CopyIn(command, data.data(), std::min<size_t>(data.size(), lowlevel::LoadBE16(command.cdb + 7)));
  Complete(outcome);
}

void CScsiEmulatedRecorder::ReadStructure(const SScsiCommand& command, SScsiOutcome& outcome) {
  if (!HasMedium()) {
    CheckCondition(outcome, 0x02, 0x3A, 0x00);
    return;
  }
  if (command.cdb[7] != 0) {
    CheckCondition(outcome, 0x05, 0x24, 0x00);
    return;
  }
  std::vector<uint8_t> data(4 + m_physical.size(), 0);
  lowlevel::StoreBE16(data.data(), static_cast<uint16_t>(data.size() - 2));
  std::copy(m_physical.begin(), m_physical.end(), data.begin() + 4);
  CopyIn(command, data.data(), std::min<size_t>(data.size(), lowlevel::LoadBE16(command.cdb + 8)));
  Complete(outcome);
}

void CScsiEmulatedRecorder::SendStructure(const SScsiCommand& command, SScsiOutcome& outcome) {
  if (!Blank(outcome)) return;
  const int32_t size = std::min<int32_t>(lowlevel::LoadBE16(command.cdb + 8), command.length);
  const uint8_t* data = Data(command);
  if (command.direction != EScsiDirection::kOut || !data || size < 4 || lowlevel::LoadBE16(data) + 2 > size) {
    CheckCondition(outcome, 0x05, 0x1A, 0x00);
    return;
  }
  switch (command.cdb[7]) {
    case 0x00:
      if (m_next != 0) {  // the disc is being written already
        CheckCondition(outcome, 0x05, 0x2C, 0x00);
        return;
      }
      m_sentStructure.assign(data, data + size);
      Complete(outcome);
      return;
    case 0x05:
      if (size < 8) {
        CheckCondition(outcome, 0x05, 0x1A, 0x00);
        return;
      }
      m_switches.push_back({data[4], m_next});
      Complete(outcome);
      return;
    default:
      CheckCondition(outcome, 0x05, 0x24, 0x00);
      return;
  }
}

void CScsiEmulatedRecorder::Reserve(const SScsiCommand& command, SScsiOutcome& outcome) {
  if (!Blank(outcome)) return;
  const int64_t size = lowlevel::LoadBE32(command.cdb + 5);
  if (m_reservation != 0 || m_next != 0) {
    CheckCondition(outcome, 0x05, 0x2C, 0x00);  // command sequence error
    return;
  }
  if (size == 0 || size > m_capacity) {
    CheckCondition(outcome, 0x05, 0x21, 0x00);
    return;
  }
  m_reservation = size;
  Complete(outcome);
}

void CScsiEmulatedRecorder::Write(const SScsiCommand& command, SScsiOutcome& outcome, bool twelve) {
  if (!Blank(outcome)) return;
  const int64_t lba = lowlevel::LoadBE32(command.cdb + 2);
  const int64_t count = twelve ? lowlevel::LoadBE32(command.cdb + 6) : lowlevel::LoadBE16(command.cdb + 7);
  const int64_t limit = m_reservation != 0 ? m_reservation : m_capacity;
  if (lba != m_next || lba + count > limit) {
    CheckCondition(outcome, 0x05, 0x21, 0x00);  // logical block address out of range
    return;
  }
  const int64_t bytes = count * kSectorSize;
  if (count != 0 &&
      (command.direction != EScsiDirection::kOut || !command.buffer || command.length != bytes)) {
    CheckCondition(outcome, 0x05, 0x24, 0x00);
    return;
  }
  if (!IsTestWrite() && count != 0) {
    const int fd = ::open(m_mediumPath.c_str(), O_WRONLY | O_CLOEXEC);
    bool ok = fd >= 0;
    int64_t done = 0;
    while (ok && done < bytes) {
      const ssize_t n =
          ::pwrite(fd, Data(command) + done, static_cast<size_t>(bytes - done), lba * kSectorSize + done);
      if (n <= 0)
        ok = false;
      else
        done += n;
    }
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    if (!ok) {
      CheckCondition(outcome, 0x03, 0x0C, 0x00);
      return;
    }
  }
  m_next += count;
  if (m_discStatus == 0) m_discStatus = 1;
  Complete(outcome);
}
