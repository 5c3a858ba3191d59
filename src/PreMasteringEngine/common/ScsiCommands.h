// The SCSI command layer of premastering: the request block, the command
// descriptor block (CDB) of every command the tape and DVD-R writers send
// (pure builders, big-endian fields), one request function per command,
// the mode-page builders, the completion code, the sense texts and the
// device-ready check. Requests go through the process's SCSI interface
// (ScsiInterface.h).
//
// Completion code of every request function: 0 when the command completed
// without error; otherwise the target status when it is not 0, else the
// host-adapter status; -1 when the command was refused or not sent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ScsiInterface.h"

struct SScsiDeviceInfo;

// One request: what was sent and what came back. status is 1 when the
// command completed without error, 4 when it did not, 0 before it is sent.
struct SScsiRequest {
  SScsiAddress address;
  SScsiCommand command;
  SScsiOutcome outcome;
  uint8_t status = 0;
};

namespace scsicdb {

// Time-outs in seconds: the default, the long positioning commands
// (REWIND, LOAD/UNLOAD, WRITE FILEMARKS) and a cache flush, which a
// recorder may take up to 13 minutes over.
constexpr int32_t kDefaultTimeout = 60;
constexpr int32_t kLongTimeout = 600;
constexpr int32_t kFlushTimeout = 900;

SScsiCommand TestUnitReady();
SScsiCommand Rewind();
SScsiCommand RequestSense(void* buffer, uint8_t length);
SScsiCommand Write6(const void* buffer, int32_t bytes, uint32_t blocks);
SScsiCommand WriteFilemarks(uint32_t count);
SScsiCommand Inquiry(void* buffer, uint8_t length);
SScsiCommand StartStopUnit();
SScsiCommand ReadCapacity(void* buffer, int32_t length);
SScsiCommand Write10(const void* buffer, int32_t bytes, uint32_t lba, uint16_t blocks);
SScsiCommand SynchronizeCache(uint8_t field, uint32_t lba, uint16_t blocks, int x, int y, int z);
SScsiCommand ReadDiscInformation(void* buffer, uint16_t length);
SScsiCommand ReadTrackInformation(void* buffer, uint16_t length);
SScsiCommand ReserveTrack(uint32_t size);
SScsiCommand ModeSelect10(const uint8_t* list);  // 68 bytes
SScsiCommand ModeSense10(uint8_t* buffer);       // 68 bytes
SScsiCommand Write12(const void* buffer, int32_t bytes, uint32_t lba, uint32_t blocks);
SScsiCommand ReadDvdStructure(void* buffer, uint32_t lba, uint8_t format, uint16_t length, uint8_t agid,
                              int flag, int link);
SScsiCommand SendDvdStructure(const void* buffer, uint16_t length, uint8_t format, int x, int y, int z);

}  // namespace scsicdb

// Mode pages.
constexpr int kModeSelect10ListSize = 68;
void BuildModeHeader6(uint8_t header[4], uint8_t blockDescriptorLength);
void BuildModeHeader10(uint8_t header[8], uint16_t modeDataLength, uint16_t blockDescriptorLength);
void BuildBlockDescriptor(uint8_t descriptor[8], uint8_t density, uint32_t blockLength);
// Page 05h: code 5, length 50, the test-write bit, write type 4.
void BuildWriteParametersPage(uint8_t page[52], bool testWrite);
// Header (66, 8), block descriptor (density 1, 2048), page 05h.
void BuildModeSelect10List(uint8_t list[kModeSelect10ListSize], bool testWrite);

// Sends a command through the process's interface and keeps the outcome.
int ScsiSend(const uint8_t address[3], SScsiRequest& request, const SScsiCommand& command);
// Any 6-, 10- or 12-byte CDB; another length gives -1 and sends nothing.
int ScsiExecute(const uint8_t address[3], SScsiRequest& request, EScsiDirection direction, void* buffer,
                int32_t length, const uint8_t* cdb, int32_t cdbLength);

int ScsiTestUnitReady(const uint8_t address[3], SScsiRequest& request);
int ScsiRewind(const uint8_t address[3], SScsiRequest& request);
int ScsiRequestSense(const uint8_t address[3], SScsiRequest& request, void* buffer, uint8_t length);
int ScsiWrite6(const uint8_t address[3], SScsiRequest& request, const void* buffer, int32_t bytes,
               uint32_t blocks);
int ScsiWriteFilemarks(const uint8_t address[3], SScsiRequest& request, uint32_t count);
int ScsiInquiry(const uint8_t address[3], SScsiRequest& request, void* buffer, uint8_t length);
int ScsiStartStopUnit(const uint8_t address[3], SScsiRequest& request);
int ScsiReadCapacity(const uint8_t address[3], SScsiRequest& request, void* buffer, int32_t length);
int ScsiWrite10(const uint8_t address[3], SScsiRequest& request, const void* buffer, int32_t bytes,
                uint32_t lba, uint16_t blocks);
int ScsiSynchronizeCache(const uint8_t address[3], SScsiRequest& request, uint8_t field, uint32_t lba,
                         uint16_t blocks, int x, int y, int z);
int ScsiReadDiscInformation(const uint8_t address[3], SScsiRequest& request, void* buffer, uint16_t length);
int ScsiReadTrackInformation(const uint8_t address[3], SScsiRequest& request, void* buffer, uint16_t length);
int ScsiReserveTrack(const uint8_t address[3], SScsiRequest& request, uint32_t size);
// Sends the 68-byte list the caller built.
int ScsiModeSelect10(const uint8_t address[3], SScsiRequest& request, const uint8_t* list);
// Sends BuildModeSelect10List's list.
int ScsiModeSelect10(const uint8_t address[3], SScsiRequest& request, bool testWrite);
// Reads the 68 bytes of page 05h; testWrite (when given) receives the
// test-write bit of byte 18.
int ScsiModeSense10(const uint8_t address[3], SScsiRequest& request, uint8_t* buffer, bool* testWrite);
int ScsiWrite12(const uint8_t address[3], SScsiRequest& request, const void* buffer, int32_t bytes,
                uint32_t lba, uint32_t blocks);
int ScsiReadDvdStructure(const uint8_t address[3], SScsiRequest& request, void* buffer, uint32_t lba,
                         uint8_t format, uint16_t length, uint8_t agid, int flag, int link);
int ScsiSendDvdStructure(const uint8_t address[3], SScsiRequest& request, const void* buffer, uint16_t length,
                         uint8_t format, int x, int y, int z);

int ScsiCompletionCode(const SScsiRequest& request);
bool ScsiHasError(const SScsiRequest& request);
uint8_t ScsiGetTargetStatus(const SScsiRequest& request);
bool ScsiIsCheckCondition(const SScsiRequest& request);

// Whether the SCSI interface is usable; when it is not, the error "A
// problem was found when accessing the SCSI library: 0x%x" with the
// interface's code (an errno value for SG_IO) and false.
bool CheckASPI();
// 0 ready, 1 no medium (sense 02/3A/00), -1 not ready or not reachable.
int CheckDeviceReady(const uint8_t address[3]);
// The user message for the request's sense data, into text (size bytes).
void FormatSense(const SScsiRequest& request, char* text, size_t size);
// Names the device an opening expects at its address: commands that change
// the device are refused unless its INQUIRY data shows this peripheral
// type (1 tape, 5 recorder) and the record's vendor, product and revision.
void ScsiExpectDevice(const SScsiDeviceInfo& device, int32_t peripheralType);
