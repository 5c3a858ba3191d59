// The SCSI command layer: CDB builders, request functions, mode pages,
// completion codes, sense texts and the device-ready check.
#include "ScsiCommands.h"

#include <cstdio>
#include <cstring>

#include "MString.h"
#include "MessageAction.h"
#include "ScsiDeviceInfo.h"

namespace scsicdb {
namespace {

SScsiCommand Make(int32_t cdbLength, EScsiDirection direction, const void* buffer, int32_t length,
                  int32_t timeout = kDefaultTimeout) {
  SScsiCommand command;
  command.cdbLength = cdbLength;
  command.direction = direction;
  command.buffer = const_cast<void*>(buffer);
  command.length = length;
  command.timeoutSeconds = timeout;
  return command;
}

void Put16(uint8_t* bytes, uint32_t value) {
  bytes[0] = static_cast<uint8_t>(value >> 8);
  bytes[1] = static_cast<uint8_t>(value);
}

void Put24(uint8_t* bytes, uint32_t value) {
  bytes[0] = static_cast<uint8_t>(value >> 16);
  Put16(bytes + 1, value);
}

void Put32(uint8_t* bytes, uint32_t value) {
  bytes[0] = static_cast<uint8_t>(value >> 24);
  Put24(bytes + 1, value);
}

}  // namespace

SScsiCommand TestUnitReady() { return Make(6, EScsiDirection::kNone, nullptr, 0); }

SScsiCommand Rewind() {
  SScsiCommand c = Make(6, EScsiDirection::kNone, nullptr, 0, kLongTimeout);
  c.cdb[0] = 0x01;
  return c;
}

SScsiCommand RequestSense(void* buffer, uint8_t length) {
  SScsiCommand c = Make(6, EScsiDirection::kIn, buffer, length);
  c.cdb[0] = 0x03;
  c.cdb[4] = length;
  return c;
}

SScsiCommand Write6(const void* buffer, int32_t bytes, uint32_t blocks) {
  SScsiCommand c = Make(6, EScsiDirection::kOut, buffer, bytes);
  c.cdb[0] = 0x0A;
  c.cdb[1] = 0x01;
  Put24(c.cdb + 2, blocks);
  return c;
}

SScsiCommand WriteFilemarks(uint32_t count) {
  SScsiCommand c = Make(6, EScsiDirection::kNone, nullptr, 0, kLongTimeout);
  c.cdb[0] = 0x10;
  Put24(c.cdb + 2, count);
  return c;
}

SScsiCommand Inquiry(void* buffer, uint8_t length) {
  SScsiCommand c = Make(6, EScsiDirection::kIn, buffer, length);
  c.cdb[0] = 0x12;
  c.cdb[4] = length;
  return c;
}

SScsiCommand StartStopUnit() {
  SScsiCommand c = Make(6, EScsiDirection::kNone, nullptr, 0, kLongTimeout);
  c.cdb[0] = 0x1B;
  c.cdb[4] = 0x02;
  return c;
}

SScsiCommand ReadCapacity(void* buffer, int32_t length) {
  SScsiCommand c = Make(10, EScsiDirection::kIn, buffer, length);
  c.cdb[0] = 0x25;
  return c;
}

SScsiCommand Write10(const void* buffer, int32_t bytes, uint32_t lba, uint16_t blocks) {
  SScsiCommand c = Make(10, EScsiDirection::kOut, buffer, bytes);
  c.cdb[0] = 0x2A;
  Put32(c.cdb + 2, lba);
  Put16(c.cdb + 7, blocks);
  return c;
}

SScsiCommand SynchronizeCache(uint8_t field, uint32_t lba, uint16_t blocks, int x, int y, int z) {
  SScsiCommand c = Make(10, EScsiDirection::kNone, nullptr, 0, kFlushTimeout);
  c.cdb[0] = 0x35;
  c.cdb[1] = static_cast<uint8_t>(field << 5);
  Put32(c.cdb + 2, lba);
  Put16(c.cdb + 7, blocks);
  c.cdb[9] = static_cast<uint8_t>(((x & 1) << 6) | ((y & 1) << 1) | (z & 1));
  return c;
}

SScsiCommand ReadDiscInformation(void* buffer, uint16_t length) {
  SScsiCommand c = Make(10, EScsiDirection::kIn, buffer, length);
  c.cdb[0] = 0x51;
  Put16(c.cdb + 7, length);
  return c;
}

SScsiCommand ReadTrackInformation(void* buffer, uint16_t length) {
  SScsiCommand c = Make(10, EScsiDirection::kIn, buffer, length);
  c.cdb[0] = 0x52;
  Put16(c.cdb + 7, length);
  return c;
}

SScsiCommand ReserveTrack(uint32_t size) {
  SScsiCommand c = Make(10, EScsiDirection::kIn, nullptr, 0, kLongTimeout);
  c.cdb[0] = 0x53;
  Put32(c.cdb + 5, size);
  return c;
}

SScsiCommand ModeSelect10(const uint8_t* list) {
  SScsiCommand c = Make(10, EScsiDirection::kOut, list, kModeSelect10ListSize);
  c.cdb[0] = 0x55;
  c.cdb[1] = 0x10;
  c.cdb[8] = kModeSelect10ListSize;
  return c;
}

SScsiCommand ModeSense10(uint8_t* buffer) {
  SScsiCommand c = Make(10, EScsiDirection::kIn, buffer, kModeSelect10ListSize);
  c.cdb[0] = 0x5A;
  c.cdb[2] = 0x05;
  c.cdb[8] = kModeSelect10ListSize;
  return c;
}

SScsiCommand Write12(const void* buffer, int32_t bytes, uint32_t lba, uint32_t blocks) {
  SScsiCommand c = Make(12, EScsiDirection::kOut, buffer, bytes);
  c.cdb[0] = 0xAA;
  Put32(c.cdb + 2, lba);
  Put32(c.cdb + 6, blocks);
  return c;
}

SScsiCommand ReadDvdStructure(void* buffer, uint32_t lba, uint8_t format, uint16_t length, uint8_t agid,
                              int flag, int link) {
  SScsiCommand c = Make(12, EScsiDirection::kIn, buffer, length);
  c.cdb[0] = 0xAD;
  Put32(c.cdb + 2, lba);
  c.cdb[7] = format;
  Put16(c.cdb + 8, length);
  c.cdb[10] = static_cast<uint8_t>(agid << 6);
  c.cdb[11] = static_cast<uint8_t>((flag << 1) | link);
  return c;
}

SScsiCommand SendDvdStructure(const void* buffer, uint16_t length, uint8_t format, int x, int y, int z) {
  SScsiCommand c = Make(12, EScsiDirection::kOut, buffer, length);
  c.cdb[0] = 0xBF;
  c.cdb[7] = format;
  Put16(c.cdb + 8, length);
  c.cdb[11] = static_cast<uint8_t>(((x & 1) << 2) | ((y & 1) << 1) | (z & 1));
  return c;
}

}  // namespace scsicdb

void BuildModeHeader6(uint8_t header[4], uint8_t blockDescriptorLength) {
  std::memset(header, 0, 4);
  header[3] = blockDescriptorLength;
}

void BuildModeHeader10(uint8_t header[8], uint16_t modeDataLength, uint16_t blockDescriptorLength) {
  std::memset(header, 0, 8);
  header[0] = static_cast<uint8_t>(modeDataLength >> 8);
  header[1] = static_cast<uint8_t>(modeDataLength);
  header[6] = static_cast<uint8_t>(blockDescriptorLength >> 8);
  header[7] = static_cast<uint8_t>(blockDescriptorLength);
}

void BuildBlockDescriptor(uint8_t descriptor[8], uint8_t density, uint32_t blockLength) {
  std::memset(descriptor, 0, 8);
  descriptor[0] = density;
  descriptor[5] = static_cast<uint8_t>(blockLength >> 16);
  descriptor[6] = static_cast<uint8_t>(blockLength >> 8);
  descriptor[7] = static_cast<uint8_t>(blockLength);
}

void BuildWriteParametersPage(uint8_t page[52], bool testWrite) {
  std::memset(page, 0, 52);
  page[0] = 0x05;
  page[1] = 0x32;
  page[2] = static_cast<uint8_t>((testWrite ? 0x10 : 0) | 0x04);
}

void BuildModeSelect10List(uint8_t list[kModeSelect10ListSize], bool testWrite) {
  BuildModeHeader10(list, 66, 8);
  BuildBlockDescriptor(list + 8, 1, 2048);
  BuildWriteParametersPage(list + 16, testWrite);
}

int ScsiCompletionCode(const SScsiRequest& request) {
  if (request.status == 1) return 0;
  return request.outcome.targetStatus != 0 ? request.outcome.targetStatus : request.outcome.hostStatus;
}

bool ScsiHasError(const SScsiRequest& request) {
  return request.status != 1 || request.outcome.hostStatus != 0 || request.outcome.targetStatus != 0;
}

uint8_t ScsiGetTargetStatus(const SScsiRequest& request) { return request.outcome.targetStatus; }

bool ScsiIsCheckCondition(const SScsiRequest& request) { return request.outcome.targetStatus == 2; }

int ScsiSend(const uint8_t address[3], SScsiRequest& request, const SScsiCommand& command) {
  request = SScsiRequest();
  request.address = {address[0], address[1], address[2]};
  request.command = command;
  if (CScsiInterface::Get().Execute(request.address, command, request.outcome) < 0) {
    request.status = 4;
    return -1;
  }
  request.status = request.outcome.completed ? 1 : 4;
  return ScsiCompletionCode(request);
}

int ScsiExecute(const uint8_t address[3], SScsiRequest& request, EScsiDirection direction, void* buffer,
                int32_t length, const uint8_t* cdb, int32_t cdbLength) {
  if (cdbLength != 6 && cdbLength != 10 && cdbLength != 12) return -1;
  SScsiCommand command;
  std::memcpy(command.cdb, cdb, static_cast<size_t>(cdbLength));
  command.cdbLength = cdbLength;
  command.direction = direction;
  command.buffer = buffer;
  command.length = length;
  return ScsiSend(address, request, command);
}

int ScsiTestUnitReady(const uint8_t a[3], SScsiRequest& r) {
  return ScsiSend(a, r, scsicdb::TestUnitReady());
}

int ScsiRewind(const uint8_t a[3], SScsiRequest& r) { return ScsiSend(a, r, scsicdb::Rewind()); }

int ScsiRequestSense(const uint8_t a[3], SScsiRequest& r, void* buffer, uint8_t length) {
  return ScsiSend(a, r, scsicdb::RequestSense(buffer, length));
}

int ScsiWrite6(const uint8_t a[3], SScsiRequest& r, const void* buffer, int32_t bytes, uint32_t blocks) {
  return ScsiSend(a, r, scsicdb::Write6(buffer, bytes, blocks));
}

int ScsiWriteFilemarks(const uint8_t a[3], SScsiRequest& r, uint32_t count) {
  return ScsiSend(a, r, scsicdb::WriteFilemarks(count));
}

int ScsiInquiry(const uint8_t a[3], SScsiRequest& r, void* buffer, uint8_t length) {
  return ScsiSend(a, r, scsicdb::Inquiry(buffer, length));
}

int ScsiStartStopUnit(const uint8_t a[3], SScsiRequest& r) {
  return ScsiSend(a, r, scsicdb::StartStopUnit());
}

int ScsiReadCapacity(const uint8_t a[3], SScsiRequest& r, void* buffer, int32_t length) {
  return ScsiSend(a, r, scsicdb::ReadCapacity(buffer, length));
}

int ScsiWrite10(const uint8_t a[3], SScsiRequest& r, const void* buffer, int32_t bytes, uint32_t lba,
                uint16_t blocks) {
  return ScsiSend(a, r, scsicdb::Write10(buffer, bytes, lba, blocks));
}

int ScsiSynchronizeCache(const uint8_t a[3], SScsiRequest& r, uint8_t field, uint32_t lba, uint16_t blocks,
                         int x, int y, int z) {
  return ScsiSend(a, r, scsicdb::SynchronizeCache(field, lba, blocks, x, y, z));
}

int ScsiReadDiscInformation(const uint8_t a[3], SScsiRequest& r, void* buffer, uint16_t length) {
  return ScsiSend(a, r, scsicdb::ReadDiscInformation(buffer, length));
}

int ScsiReadTrackInformation(const uint8_t a[3], SScsiRequest& r, void* buffer, uint16_t length) {
  return ScsiSend(a, r, scsicdb::ReadTrackInformation(buffer, length));
}

int ScsiReserveTrack(const uint8_t a[3], SScsiRequest& r, uint32_t size) {
  return ScsiSend(a, r, scsicdb::ReserveTrack(size));
}

int ScsiModeSelect10(const uint8_t a[3], SScsiRequest& r, const uint8_t* list) {
  return ScsiSend(a, r, scsicdb::ModeSelect10(list));
}

int ScsiModeSelect10(const uint8_t a[3], SScsiRequest& r, bool testWrite) {
  uint8_t list[kModeSelect10ListSize];
  BuildModeSelect10List(list, testWrite);
  return ScsiModeSelect10(a, r, list);
}

int ScsiModeSense10(const uint8_t a[3], SScsiRequest& r, uint8_t* buffer, bool* testWrite) {
  std::memset(buffer, 0, kModeSelect10ListSize);
  const int code = ScsiSend(a, r, scsicdb::ModeSense10(buffer));
  if (testWrite) *testWrite = (buffer[18] & 0x10) != 0;
  return code;
}

int ScsiWrite12(const uint8_t a[3], SScsiRequest& r, const void* buffer, int32_t bytes, uint32_t lba,
                uint32_t blocks) {
  return ScsiSend(a, r, scsicdb::Write12(buffer, bytes, lba, blocks));
}

int ScsiReadDvdStructure(const uint8_t a[3], SScsiRequest& r, void* buffer, uint32_t lba, uint8_t format,
                         uint16_t length, uint8_t agid, int flag, int link) {
  return ScsiSend(a, r, scsicdb::ReadDvdStructure(buffer, lba, format, length, agid, flag, link));
}

int ScsiSendDvdStructure(const uint8_t a[3], SScsiRequest& r, const void* buffer, uint16_t length,
                         uint8_t format, int x, int y, int z) {
  return ScsiSend(a, r, scsicdb::SendDvdStructure(buffer, length, format, x, y, z));
}

bool CheckASPI() {
  CScsiInterface& scsi = CScsiInterface::Get();
  if (scsi.IsUsable()) return true;
  MString text;
  text.Format(u"A problem was found when accessing the SCSI library: 0x%x", scsi.GetErrorCode());
  CMessageAction::Error(nullptr, text.c_str());
  return false;
}

int CheckDeviceReady(const uint8_t address[3]) {
  if (!CheckASPI()) return -1;
  SScsiRequest request;
  const int code = ScsiTestUnitReady(address, request);
  if (code == 0) return 0;
  const uint8_t* sense = request.outcome.sense;
  if (code == 2 && sense[2] == 0x02 && sense[12] == 0x3A && sense[13] == 0x00) return 1;
  return -1;
}

void FormatSense(const SScsiRequest& request, char* text, size_t size) {
  if (!text || size == 0) return;
  const uint8_t key = request.outcome.sense[2];
  const uint8_t asc = request.outcome.sense[12];
  const uint8_t ascq = request.outcome.sense[13];
  const auto is = [&](uint8_t a, uint8_t q) { return asc == a && ascq == q; };
  const char* format = "Sense Code(%02x,%02x,%02x)";
  switch (key) {
    case 1:
      format = "Recoverable error. (%02x,%02x,%02x)";
      break;
    case 2:
      format = "Device not ready error. (%02x,%02x,%02x)";
      break;
    case 3:
      format = "Medium class error. (%02x,%02x,%02x)";
      break;
    case 4:
      format = is(0x90, 0x0C) ? "Medium is not blank. Please replace. (%02x,%02x,%02x)"
                              : "Hardware class error. (%02x,%02x,%02x)";
      break;
    case 5:
      format = is(0x2C, 0x00) ? "Illegal request. Medium may not be blank. Please check. (%02x,%02x,%02x)"
               : is(0x21, 0x00)
                   ? "Illegal request. Image size may be too big for this device. (%02x,%02x,%02x)"
               : is(0x30, 0x05) ? "CANNOT WRITE MEDIUM - INCOMPATIBLE MEDIUM. (%02x,%02x,%02x)"
                                : "Illegal request error. (%02x,%02x,%02x)";
      break;
    case 6:
      format = is(0x29, 0x00)   ? "Power on, reset or hardware reset occurred. (%02x,%02x,%02x)"
               : is(0x5A, 0x00) ? "Operator request occurred. (%02x,%02x,%02x)"
                                : "Device attention error. (%02x,%02x,%02x)";
      break;
    default:
      break;
  }
  std::snprintf(text, size, format, key, asc, ascq);
}

void ScsiExpectDevice(const SScsiDeviceInfo& device, int32_t peripheralType) {
  SScsiIdentity identity;
  identity.peripheralType = peripheralType;
  identity.vendor = device.GetVendor();
  identity.product = device.GetProduct();
  identity.revision = device.GetRevision();
  CScsiInterface::Get().ExpectDevice({device.m_address[0], device.m_address[1], device.m_address[2]},
                                     identity);
}
