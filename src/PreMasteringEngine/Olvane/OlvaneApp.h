// MOlvaneApp: the premastering steps of Olvane run for one MOlvaneArg
// record. Here the tape output: the transfer of a dump list to DLT tape
// (batches between "FM" and "FLUSH" markers, rewinds before and after)
// and the compare of the tape with the premaster files.
#pragma once

#include <cstdint>

#include "MString.h"

class MOlvaneArg;
class MStringArray;

class MOlvaneApp {
 public:
  // Seconds the compare waits for a tape to become ready.
  static constexpr int32_t kTapeReadySeconds = 300;

  explicit MOlvaneApp(MOlvaneArg& arg) : m_arg(arg) {}
  MOlvaneApp(const MOlvaneApp&) = delete;
  MOlvaneApp& operator=(const MOlvaneApp&) = delete;

  bool DumpToTape();
  // One tape operation (mode 0 write a batch, 1 a file mark, 2 rewind):
  // the tape writer's result, -1 when an argument cannot be set.
  // sectorSize is that of the image the batch holds (0: from the block
  // size).
  int DumpToMediaTape(int32_t mode, const MStringArray& files, int32_t blockSize, int32_t startSector,
                      int32_t endSector, bool discImage, int32_t sectorSize = 0);
  // Reads the tape in the drive the transfer wrote (the record's device).
  bool CompareTape();

 private:
  // The sector size of the disc image the record's disc information
  // describes (2048 or 2054); 0 when there is none to read.
  int32_t ImageSectorSize() const;

  MOlvaneArg& m_arg;
};
