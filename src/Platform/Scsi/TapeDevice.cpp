// The tape reading interface and its two back ends.
#include "TapeDevice.h"

#include "lowlevel/ByteOrder.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mtio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "ScsiEmulatedTape.h"
#include "ScsiEmulation.h"

// Reads tape blocks in sequence, from a medium file or from a drive of the Linux st driver. Open
// picks the back end: when the interface in use is an emulated set it opens the medium file of the
// tape at that address, otherwise it searches for the drive's node. Each back end owns its
// descriptor and closes it on destruction. ReadBlock answers the block's length, 0 at a file mark,
// or -1 after recording a text through Fail, so a caller can read a tape file until it gets 0.
CTapeDevice::~CTapeDevice() = default;

namespace {

// Call it directly after the failing call, before anything else can change errno.
std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A medium in the SIMH layout, read from its file.
class CMediumTape : public CTapeDevice {
 public:
  explicit CMediumTape(int fd) : m_fd(fd) {}
  ~CMediumTape() override { ::close(m_fd); }

  bool IsReady() override { return true; }
  bool Load() override { return true; }
  bool Rewind() override {
    m_position = 0;
    return true;
  }
  bool SpaceFilemarks(int32_t count) override {
    // Walks record by record, since the layout has no index. A count of 0 leaves the position
    // alone; on failure the position stays where the scan ended.
    for (int32_t found = 0; found < count;) {
      uint32_t length = 0;
      if (!ReadLength(length)) return Fail("end of data before the file mark");
      if (length == 0)
        ++found;
      else
        m_position += int64_t{length} + 4;
    }
    return true;
  }
  bool SetBlockSize(uint32_t bytes) override {
    m_blockSize = bytes;
    return true;
  }
  int64_t ReadBlock(void* buffer, size_t size) override {
    uint32_t length = 0;
    if (!ReadLength(length)) {
      Fail("end of data");
      return -1;
    }
    // The mark's only word has been consumed, so the next read starts in the following tape file.
    if (length == 0) return 0;
    // Block size 0 takes any record that fits the buffer. With block size 512 an 80-byte record
    // fails; with 0 it is returned as 80 bytes.
    if (length > size || (m_blockSize != 0 && length != m_blockSize)) {
      Fail("block of " + std::to_string(length) + " bytes does not fit the read of " + std::to_string(size));
      return -1;
    }
    // pread leaves the descriptor's own offset alone, so m_position is the only read position; a
    // short read means a truncated record.
    if (::pread(m_fd, buffer, length, m_position) != static_cast<ssize_t>(length)) {
      Fail("the medium ends inside a block");
      return -1;
    }
    m_position += int64_t{length} + 4;
    return length;
  }

 private:
  bool ReadLength(uint32_t& length) {
    uint8_t word[4];
    // Fewer than four bytes left counts as end of data, and the position does not move.
    if (::pread(m_fd, word, 4, m_position) != 4) return false;
    length = lowlevel::LoadLE32(word);
    m_position += 4;
    return true;
  }

  int m_fd;
  int64_t m_position = 0;
  uint32_t m_blockSize = 0;
};

// A drive of the Linux st driver.
class CLinuxTape : public CTapeDevice {
 public:
  explicit CLinuxTape(int fd) : m_fd(fd) {}
  ~CLinuxTape() override { ::close(m_fd); }

  bool IsReady() override {
    mtget status{};
    if (::ioctl(m_fd, MTIOCGET, &status) != 0) return Fail(ErrnoText("MTIOCGET"));
    // The status call can succeed on an empty drive, so the online bit decides whether a tape is
    // there.
    if (!GMT_ONLINE(status.mt_gstat)) return Fail("no tape loaded");
    return true;
  }
  bool Load() override { return Operation(MTLOAD, 1, "MTLOAD"); }
  bool Rewind() override { return Operation(MTREW, 1, "MTREW"); }
  bool SpaceFilemarks(int32_t count) override { return count == 0 || Operation(MTFSF, count, "MTFSF"); }
  bool SetBlockSize(uint32_t bytes) override {
    return Operation(MTSETBLK, static_cast<int>(bytes), "MTSETBLK");
  }
  int64_t ReadBlock(void* buffer, size_t size) override {
    const ssize_t n = ::read(m_fd, buffer, size);
    if (n < 0) {
      Fail(ErrnoText("read"));
      return -1;
    }
    // The st driver returns 0 at a file mark, which passes through as the same answer the medium
    // file gives.
    return n;
  }

 private:
  bool Operation(short op, int count, const char* name) {
    mtop request{};
    request.mt_op = op;
    request.mt_count = count;
    if (::ioctl(m_fd, MTIOCTOP, &request) != 0) return Fail(ErrnoText(name));
    return true;
  }

  int m_fd;
};

}  // namespace

std::unique_ptr<CTapeDevice> CTapeDevice::OpenMedium(const std::string& mediumPath, std::string& error) {
  // Opened separately by path, so reading starts at byte 0 whatever position the emulated drive is
  // writing at.
  const int fd = ::open(mediumPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrnoText(mediumPath.c_str());
    return nullptr;
  }
  return std::make_unique<CMediumTape>(fd);
}

std::unique_ptr<CTapeDevice> CTapeDevice::OpenLinux(const SScsiAddress& address, const std::string& sysfsRoot,
                                                    const std::string& devRoot, std::string& error) {
  std::error_code failure;
  for (const auto& entry : std::filesystem::directory_iterator(sysfsRoot, failure)) {
    const std::string name = entry.path().filename().string();
    // Takes only "nst" plus digits: "nst0" passes, while "nst0a", another mode of the same drive,
    // is skipped. The nst nodes do not rewind on close.
    if (name.rfind("nst", 0) != 0 || name.find_first_not_of("0123456789", 3) != std::string::npos) continue;
    const std::filesystem::path link = std::filesystem::read_symlink(entry.path() / "device", failure);
    if (failure) continue;
    unsigned host = 0, channel = 0, target = 0, lun = 0;
    char rest = 0;
    if (std::sscanf(link.filename().c_str(), "%u:%u:%u:%u%c", &host, &channel, &target, &lun, &rest) != 4)
      continue;
    if (host != address.hostAdapter || channel != 0 || target != address.targetId || lun != address.lun)
      continue;
    const std::string node = devRoot + "/" + name;
    const int fd = ::open(node.c_str(), O_RDONLY | O_CLOEXEC);
    // The address has matched by now, so a failed open ends the search and reports this node's
    // error rather than a missing drive.
    if (fd < 0) {
      error = ErrnoText(node.c_str());
      return nullptr;
    }
    return std::make_unique<CLinuxTape>(fd);
  }
  error = "no tape drive at " + std::to_string(address.hostAdapter) + ":" + std::to_string(address.targetId) +
          ":" + std::to_string(address.lun);
  return nullptr;
}

std::unique_ptr<CTapeDevice> CTapeDevice::Open(const SScsiAddress& address, std::string& error) {
  if (auto* emulation = dynamic_cast<CScsiEmulation*>(&CScsiInterface::Get())) {
    // A cast of a null pointer is null too, so an empty address and a device that is no tape end
    // in the same error.
    if (auto* tape = dynamic_cast<CScsiEmulatedTape*>(emulation->GetDevice(address)))
      return OpenMedium(tape->GetMediumPath(), error);
    error = "no tape drive at " + std::to_string(address.hostAdapter) + ":" +
            std::to_string(address.targetId) + ":" + std::to_string(address.lun);
    return nullptr;
  }
  return OpenLinux(address, "/sys/class/scsi_tape", "/dev", error);
}
