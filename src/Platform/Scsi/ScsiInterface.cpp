// The SCSI pass-through interface: the identity check before commands
// that change a device, and the process-wide choice of back end.
#include "ScsiInterface.h"

#include <memory>
#include <mutex>

#include "MString.h"
#include "MessageAction.h"
#include "QuillmarkProfile.h"
#include "ScsiEmulation.h"
#include "ScsiSgInterface.h"

namespace {

// Stands between callers and the back end. Execute holds back a command that changes a device
// until Verify has matched the device's INQUIRY data with the identity given to ExpectDevice;
// other commands go straight to Send. A match is remembered for the address until ExpectDevice or
// ForgetDevice drops it. Get and Install share one lock and one pointer, and an installed
// interface takes precedence over the one chosen from the profile.
std::mutex& InterfaceLock() {
  static std::mutex lock;
  return lock;
}

// Returns the pointer by reference so that Install can assign through it; callers hold
// InterfaceLock while they use it.
CScsiInterface*& Installed() {
  static CScsiInterface* installed = nullptr;
  return installed;
}

// The INQUIRY text field from offset, without trailing blanks.
std::string InquiryText(const uint8_t* data, int offset, int width) {
  std::string text(reinterpret_cast<const char*>(data + offset), static_cast<size_t>(width));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// Trims the wanted text the same way as the INQUIRY field, so a blank-padded and an unpadded
// identity compare equal.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

void Refuse(const SScsiAddress& address, uint8_t opcode, const std::string& why) {
  MString text;
  text.Format(u"SCSI device %d:%d:%d: command 0x%x refused: %s", address.hostAdapter, address.targetId,
              address.lun, opcode, MString::FromUtf8(why));
  CMessageAction::Error(nullptr, text.c_str());
}

}  // namespace

CScsiInterface::~CScsiInterface() = default;

bool CScsiInterface::ChangesDevice(uint8_t opcode) {
  switch (opcode) {
    case 0x01:  // REWIND
    case 0x0A:  // WRITE(6)
    case 0x10:  // WRITE FILEMARKS
    case 0x15:  // MODE SELECT(6)
    case 0x1B:  // START STOP UNIT / LOAD UNLOAD
    case 0x2A:  // WRITE(10)
    case 0x35:  // SYNCHRONIZE CACHE
    case 0x53:  // RESERVE TRACK
    case 0x55:  // MODE SELECT(10)
    case 0xAA:  // WRITE(12)
    case 0xBF:  // SEND DVD STRUCTURE
      return true;
    // An opcode not listed above goes out without the identity check, so support for another
    // changing command needs a case here.
    default:
      return false;
  }
}

void CScsiInterface::ExpectDevice(const SScsiAddress& address, const SScsiIdentity& identity) {
  // Dropping the earlier entry keeps one per address and makes the next changing command verify
  // again, even for the same identity.
  ForgetDevice(address);
  m_expected.push_back({address, identity, false});
}

void CScsiInterface::ForgetDevice(const SScsiAddress& address) {
  std::erase_if(m_expected, [&](const SExpected& e) { return e.address == address; });
}

int CScsiInterface::Verify(const SScsiAddress& address, uint8_t opcode) {
  SExpected* expected = nullptr;
  for (SExpected& e : m_expected) {
    if (e.address == address) expected = &e;
  }
  if (!expected) {
    Refuse(address, opcode, "no device was named for this address");
    return -1;
  }
  if (expected->verified) return 0;
  uint8_t data[36] = {};
  SScsiCommand inquiry;
  inquiry.cdb[0] = 0x12;
  inquiry.cdb[4] = sizeof data;
  inquiry.direction = EScsiDirection::kIn;
  inquiry.buffer = data;
  inquiry.length = sizeof data;
  SScsiOutcome outcome;
  // Both tests are needed: a back end can return 0 for an address where nothing answers and show
  // that only in the outcome.
  if (Send(address, inquiry, outcome) < 0 || !outcome.completed) {
    Refuse(address, opcode, "the device does not answer INQUIRY");
    return -1;
  }
  const SScsiIdentity& want = expected->identity;
  std::string differs;
  // The low five bits are the device type, the upper three a qualifier: 0x25 gives type 5.
  const int32_t type = data[0] & 0x1F;
  if (type != want.peripheralType)
    differs +=
        "peripheral type " + std::to_string(type) + " instead of " + std::to_string(want.peripheralType);
  const struct {
    const char* name;
    std::string found;
    std::string wanted;
  } fields[] = {{"vendor", InquiryText(data, 8, 8), Trimmed(want.vendor)},
                {"product", InquiryText(data, 16, 16), Trimmed(want.product)},
                {"revision", InquiryText(data, 32, 4), Trimmed(want.revision)}};
  for (const auto& f : fields) {
    if (f.found == f.wanted) continue;
    // Differences are collected rather than stopping at the first, so one message names them all.
    if (!differs.empty()) differs += ", ";
    differs += std::string(f.name) + " \"" + f.found + "\" instead of \"" + f.wanted + "\"";
  }
  if (!differs.empty()) {
    Refuse(address, opcode, differs);
    return -1;
  }
  // Set only after a full match; after a refusal the next changing command sends INQUIRY again.
  expected->verified = true;
  return 0;
}

int CScsiInterface::Execute(const SScsiAddress& address, const SScsiCommand& command, SScsiOutcome& outcome) {
  // Reset before the check, so that a refused command leaves an outcome that is not completed
  // instead of an earlier result.
  outcome = SScsiOutcome();
  if (ChangesDevice(command.cdb[0]) && Verify(address, command.cdb[0]) < 0) return -1;
  return Send(address, command, outcome);
}

CScsiInterface& CScsiInterface::Get() {
  std::lock_guard<std::mutex> hold(InterfaceLock());
  if (Installed()) return *Installed();
  // Created on first need and then kept for the process. The profile is read once, and
  // Install(nullptr) brings back this same object with its state.
  static std::unique_ptr<CScsiInterface> chosen;
  if (!chosen) {
    const MString kind = CQuillmarkProfile::GetProfileStringW(u"Premastering", u"ScsiInterface", u"sg");
    if (kind.CaseCmp(u"emulated") == 1)
      chosen = std::make_unique<CScsiEmulation>();
    else
      chosen = std::make_unique<CScsiSgInterface>();
  }
  return *chosen;
}

CScsiInterface* CScsiInterface::Install(CScsiInterface* interface) {
  std::lock_guard<std::mutex> hold(InterfaceLock());
  CScsiInterface* previous = Installed();
  Installed() = interface;
  return previous;
}
