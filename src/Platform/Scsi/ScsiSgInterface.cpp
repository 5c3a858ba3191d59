// The Linux SG_IO back end.
#include "ScsiSgInterface.h"

#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// "H:C:T:L" of a device link's last element.
bool ParseAddress(const std::string& name, int values[4]) {
  // The extra %c converts only when something follows the fourth number. "2:0:4:0" yields 4
  // conversions and is accepted, "2:0:4:0x" yields 5 and is not.
  char tail = 0;
  return std::sscanf(name.c_str(), "%d:%d:%d:%d%c", &values[0], &values[1], &values[2], &values[3], &tail) ==
         4;
}

}  // namespace

CScsiSgInterface::CScsiSgInterface(std::string sysfsRoot, std::string devRoot, IoctlFunction ioctlCall)
    : m_sysfsRoot(std::move(sysfsRoot)), m_devRoot(std::move(devRoot)), m_ioctl(std::move(ioctlCall)) {}

int CScsiSgInterface::Call(int fd, unsigned long request, void* argument) const {
  // An empty function object means the real ioctl.
  return m_ioctl ? m_ioctl(fd, request, argument) : ::ioctl(fd, request, argument);
}

std::string CScsiSgInterface::FindNode(const SScsiAddress& address) const {
  std::error_code error;
  // With the error code overload a missing directory gives an empty range instead of an exception,
  // so the result is an empty name.
  for (const auto& entry : std::filesystem::directory_iterator(m_sysfsRoot, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("sg", 0) != 0) continue;
    // The last element of the link target carries the address: a link ending in "4:0:6:0" is host
    // 4, channel 0, target 6, LUN 0.
    const std::filesystem::path link = std::filesystem::read_symlink(entry.path() / "device", error);
    if (error) continue;
    int values[4] = {};
    if (!ParseAddress(link.filename().string(), values)) continue;
    if (values[0] == address.hostAdapter && values[1] == 0 && values[2] == address.targetId &&
        values[3] == address.lun)
      return m_devRoot + "/" + name;
  }
  return std::string();
}

bool CScsiSgInterface::IsUsable() {
  // Stays ENOENT when there is no sg entry at all; otherwise each refused node overwrites it with
  // its errno, and the first usable one clears it.
  m_lastError = ENOENT;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(m_sysfsRoot, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("sg", 0) != 0) continue;
    if (::access((m_devRoot + "/" + name).c_str(), R_OK | W_OK) == 0) {
      m_lastError = 0;
      return true;
    }
    m_lastError = static_cast<uint32_t>(errno);
  }
  return false;
}

void CScsiSgInterface::MapStatus(const sg_io_hdr& header, SScsiOutcome& outcome) {
  // Bit 0 is not part of the status code, so it is masked off before the value is compared with 2
  // or 8.
  outcome.targetStatus = static_cast<uint8_t>(header.status & 0xFE);
  switch (header.host_status) {
    case 0x00:  // DID_OK
      outcome.hostStatus = 0;
      break;
    case 0x01:  // DID_NO_CONNECT
    case 0x04:  // DID_BAD_TARGET
      outcome.hostStatus = kHostSelectionTimeout;
      break;
    case 0x03:  // DID_TIME_OUT
      outcome.hostStatus = kHostTimeout;
      break;
    default:
      outcome.hostStatus = static_cast<uint8_t>(header.host_status);
      break;
  }
  // A driver error without a target or host status (sense alone is no error).
  if ((header.driver_status & ~0x08) != 0 && outcome.targetStatus == 0 && outcome.hostStatus == 0)
    outcome.hostStatus = kHostTimeout;
  // Has to come last, since the driver status can still set hostStatus. Driver status 0x08 alone
  // leaves the command completed; 0x06 turns it into a host time-out.
  outcome.completed = outcome.targetStatus == 0 && outcome.hostStatus == 0;
}

int CScsiSgInterface::Send(const SScsiAddress& address, const SScsiCommand& command, SScsiOutcome& outcome) {
  outcome = SScsiOutcome();
  const std::string node = FindNode(address);
  if (node.empty()) {
    m_lastError = ENOENT;
    // The failure travels in the outcome, not in the return value, which stays 0; the open and
    // ioctl failures below do the same.
    outcome.hostStatus = kHostSelectionTimeout;
    return 0;
  }
  const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    m_lastError = static_cast<uint32_t>(errno);
    outcome.hostStatus = kHostSelectionTimeout;
    return 0;
  }
  int reserved = 0;
  // The reserved size belongs to the open descriptor, so it is checked at every command. It is
  // only raised, and a refusal to raise it does not stop the command.
  if (Call(fd, SG_GET_RESERVED_SIZE, &reserved) == 0 && reserved < kTransferSize) {
    int wanted = kTransferSize;
    Call(fd, SG_SET_RESERVED_SIZE, &wanted);
  }
  sg_io_hdr header{};
  header.interface_id = 'S';
  header.dxfer_direction = command.direction == EScsiDirection::kIn    ? SG_DXFER_FROM_DEV
                           : command.direction == EScsiDirection::kOut ? SG_DXFER_TO_DEV
                                                                       : SG_DXFER_NONE;
  header.cmd_len = static_cast<unsigned char>(command.cdbLength);
  header.mx_sb_len = SScsiOutcome::kSenseSize;
  // Without a data phase, length and buffer are forced to none, whatever the command still holds.
  header.dxfer_len = command.direction == EScsiDirection::kNone ? 0 : static_cast<unsigned>(command.length);
  header.dxferp = command.direction == EScsiDirection::kNone ? nullptr : command.buffer;
  uint8_t cdb[12];
  // cmdp takes a pointer to non-const bytes while the command is const, hence the local copy; it
  // must live until the ioctl returns.
  std::memcpy(cdb, command.cdb, sizeof cdb);
  header.cmdp = cdb;
  // The sense lands directly in the outcome, so MapStatus must fill in the status fields without
  // resetting the rest.
  header.sbp = outcome.sense;
  // sg counts in milliseconds: the default of 60 seconds becomes 60000.
  header.timeout = static_cast<unsigned>(command.timeoutSeconds) * 1000u;
  const int result = Call(fd, SG_IO, &header);
  // Saved at once, because close may overwrite errno.
  const int callError = errno;
  ::close(fd);
  if (result < 0) {
    m_lastError = static_cast<uint32_t>(callError);
    outcome.hostStatus = kHostSelectionTimeout;
    return 0;
  }
  MapStatus(header, outcome);
  return 0;
}
