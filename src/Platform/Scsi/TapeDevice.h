// The tape reading interface: open a tape drive by its SCSI address, ask
// whether it is ready, load and rewind it, space forward over file marks,
// set the block size and read one block at a time. Two back ends: the
// Linux st driver (the no-rewind node /dev/nstN whose sysfs device has the
// same host, channel 0, target and LUN; MTIOCGET, MTIOCTOP and read) and
// the medium of an emulated tape drive in the emulated device set in use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ScsiInterface.h"

class CTapeDevice {
 public:
  CTapeDevice() = default;
  CTapeDevice(const CTapeDevice&) = delete;
  CTapeDevice& operator=(const CTapeDevice&) = delete;
  virtual ~CTapeDevice();

  // Whether a tape is loaded and the drive is online.
  virtual bool IsReady() = 0;
  virtual bool Load() = 0;
  virtual bool Rewind() = 0;
  // Moves forward past count file marks.
  virtual bool SpaceFilemarks(int32_t count) = 0;
  // The fixed block size of the reads to come (0: variable).
  virtual bool SetBlockSize(uint32_t bytes) = 0;
  // Reads one block into buffer: its size, 0 at a file mark, -1 on an
  // error (GetError says what).
  virtual int64_t ReadBlock(void* buffer, size_t size) = 0;
  const std::string& GetError() const { return m_error; }

  // Opens the drive at address: the emulated drive when the interface in
  // use is an emulated set with a tape drive there, else the st drive at
  // that address. Null with error filled when there is none.
  static std::unique_ptr<CTapeDevice> Open(const SScsiAddress& address, std::string& error);
  // The st back end, looking for the node under the given roots.
  static std::unique_ptr<CTapeDevice> OpenLinux(const SScsiAddress& address, const std::string& sysfsRoot,
                                                const std::string& devRoot, std::string& error);
  // Reads the medium file of an emulated drive.
  static std::unique_ptr<CTapeDevice> OpenMedium(const std::string& mediumPath, std::string& error);

 protected:
  bool Fail(std::string text) {
    m_error = std::move(text);
    return false;
  }

  std::string m_error;
};
