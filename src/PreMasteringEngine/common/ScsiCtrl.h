// The SCSI device controllers: MScsiCtrl holds a device address, one
// request block and a 65,536-byte data buffer, opens a device with an
// INQUIRY of 36 bytes and reads the request's statuses and sense. The
// optical and tape subclasses add nothing of their own. The process keeps
// one shared controller (GetSharedScsiCtrl).
#pragma once

#include <cstdint>

#include "ScsiCommands.h"

class MScsiCtrl {
 public:
  static constexpr int32_t kDataSize = 65536;

  MScsiCtrl() = default;
  MScsiCtrl(const MScsiCtrl&) = delete;
  MScsiCtrl& operator=(const MScsiCtrl&) = delete;
  virtual ~MScsiCtrl();

  // Stores the address and runs Inquiry: its completion code.
  virtual int Open(const uint8_t address[3]);
  // INQUIRY of 36 bytes into the data buffer.
  virtual int Inquiry();
  virtual int TestUnitReady();
  // Does nothing: -1.
  virtual int Spare();

  // Clears the request and checks the SCSI interface.
  bool Init();
  void Exit() {}

  uint8_t GetHostAdapterStatus() const { return m_request.outcome.hostStatus; }
  uint8_t GetStatus() const { return m_request.status; }
  // The inquiry vendor (8 bytes) and product (16 bytes), not terminated.
  const char* GetVendor() const { return reinterpret_cast<const char*>(m_data + 8); }
  const char* GetProduct() const { return reinterpret_cast<const char*>(m_data + 16); }
  uint8_t GetSenseKey() const { return m_request.outcome.sense[2]; }
  uint8_t GetASC() const { return m_request.outcome.sense[12]; }
  uint8_t GetASCQ() const { return m_request.outcome.sense[13]; }

  const uint8_t* GetAddress() const { return m_address; }
  SScsiRequest& GetRequest() { return m_request; }
  uint8_t* GetData() { return m_data; }

 private:
  uint8_t m_address[3] = {};
  SScsiRequest m_request;
  uint8_t m_data[kDataSize] = {};
};

class MRomDeviceCtrl : public MScsiCtrl {};
class MCdromCtrl : public MRomDeviceCtrl {};
class MDvdrCtrl : public MRomDeviceCtrl {};
class MDvdr001Ctrl : public MDvdrCtrl {};
class MTapeDeviceCtrl : public MScsiCtrl {};
class MDLTCtrl : public MTapeDeviceCtrl {};
class MDLT2000XTCtrl : public MDLTCtrl {};

// The controller the process shares (premastering's worker thread only).
MScsiCtrl& GetSharedScsiCtrl();
