// The tape compare: reads one dump-list entry's data back from the tape,
// block by block, and compares it with the file's sector range (headers
// cleared first when the tape was written that way).
#pragma once

#include <atomic>
#include <cstdint>

class CDumpListEntry;
class CTapeDevice;

// 0 when the tape holds the entry's bytes (the last block padded with
// zeros), -1 on the first difference or error. sectorSize is that of the
// image the entry belongs to; 0 takes it from the block size.
int CompareFileWithTape(CTapeDevice& tape, const CDumpListEntry& entry, std::atomic<bool>* stopFlag,
                        std::atomic<bool>* canKill, bool clearHeaders, int32_t sectorSize = 0);

// Sets the tape's block size: 0, else the error code (errno) of the drive.
int SetTapeBlockSize(CTapeDevice& tape, int32_t blockSize);
