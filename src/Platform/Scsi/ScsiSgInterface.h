// The Linux SG_IO back end of the SCSI interface. An address (host
// adapter, target id, LUN; the channel is always 0) is the /dev/sg* node
// whose device in /sys/class/scsi_generic/<node>/device is named
// "H:C:T:L", looked up again at every command. Each command opens the
// node as the user (read and write), makes sure its reserved buffer takes
// kTransferSize bytes, and sends one sg_io_hdr; the call blocks until the
// device answers or the command's time-out passes. The roots of the two
// trees and the ioctl call can be replaced (tests).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ScsiInterface.h"

struct sg_io_hdr;

class CScsiSgInterface : public CScsiInterface {
 public:
  using IoctlFunction = std::function<int(int fd, unsigned long request, void* argument)>;
  // Two 32,864-byte tape blocks.
  static constexpr int32_t kTransferSize = 65728;

  explicit CScsiSgInterface(std::string sysfsRoot = "/sys/class/scsi_generic", std::string devRoot = "/dev",
                            IoctlFunction ioctlCall = {});

  // The node of the address, or empty when none answers there.
  std::string FindNode(const SScsiAddress& address) const;
  bool Probe(const SScsiAddress& address) override { return !FindNode(address).empty(); }
  // True when a node can be opened for reading and writing.
  bool IsUsable() override;
  // The errno of the last failure to reach a node (ENOENT: none exists).
  uint32_t GetErrorCode() override { return m_lastError; }

  // The outcome of an answered sg_io_hdr.
  static void MapStatus(const sg_io_hdr& header, SScsiOutcome& outcome);

 protected:
  int Send(const SScsiAddress& address, const SScsiCommand& command, SScsiOutcome& outcome) override;

 private:
  int Call(int fd, unsigned long request, void* argument) const;

  std::string m_sysfsRoot;
  std::string m_devRoot;
  IoctlFunction m_ioctl;
  uint32_t m_lastError = 0;
};
