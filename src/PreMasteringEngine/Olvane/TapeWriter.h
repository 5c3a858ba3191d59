// The tape writer: writes one batch of files of a premaster set to the
// SCSI tape drive in fixed blocks, two blocks a command (tool mode 0),
// writes a file mark (1) or rewinds the tape (2). Files of a 2054-byte
// image can have the six header bytes of every sector cleared on the way
// (only the upper four bits of byte 0 stay). The waits for a drive that is
// not yet ready read the build steps' clock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MString.h"

class MDumpToMediaArg;

// Writes the batch the record describes; deviceFlag is set for the second
// kind of drive (density code 0). sectorSize is that of the image the batch
// writes (2048 or 2054); 0 takes it from the block size (2054 for
// 32,864-byte blocks, else 2048). 0 on success, -1 on failure.
int WriteFilesToTape(MDumpToMediaArg& arg, bool deviceFlag, int32_t sectorSize = 0);

namespace tapewriter {

constexpr int32_t kHeaderBlockSize = 32864;  // 16 sectors of 2054 bytes

// The progress status "Image size %4.1f MB" of bytes (whole kilobytes).
MString ImageSizeStatus(int64_t bytes);
// The sector size of a batch without a description of its image.
int32_t SectorSizeOfBlock(int32_t blockSize);
// Keeps the upper four bits of byte 0 of every whole 2054-byte sector of
// the buffer and zeroes the lower four bits and bytes 1 to 5.
void ClearSectorHeaders(uint8_t* buffer, size_t size);
// The two MODE SELECT(6) parameter lists.
void BuildBlockModeList(uint8_t list[12], bool deviceFlag, int32_t blockSize);
void BuildCompressionList(uint8_t list[20]);

int SetTapeMode(const uint8_t address[3], bool deviceFlag, int32_t blockSize);
int WriteFileToTape(const uint8_t address[3], const MString& path, int32_t blockSize, int32_t startSector,
                    int32_t endSector, bool clearHeaders, int32_t sectorSize);
int WriteTapeFilemarks(const uint8_t address[3], uint32_t count);
int RewindTape(const uint8_t address[3]);

}  // namespace tapewriter
