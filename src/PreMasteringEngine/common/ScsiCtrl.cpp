// The SCSI device controllers.
#include "ScsiCtrl.h"

#include <cstring>

MScsiCtrl::~MScsiCtrl() = default;

int MScsiCtrl::Open(const uint8_t address[3]) {
  std::memcpy(m_address, address, sizeof m_address);
  return Inquiry();
}

int MScsiCtrl::Inquiry() { return ScsiInquiry(m_address, m_request, m_data, 36); }

int MScsiCtrl::TestUnitReady() { return ScsiTestUnitReady(m_address, m_request); }

int MScsiCtrl::Spare() { return -1; }

bool MScsiCtrl::Init() {
  m_request = SScsiRequest();
  return CheckASPI();
}

MScsiCtrl& GetSharedScsiCtrl() {
  static MScsiCtrl shared;
  return shared;
}
