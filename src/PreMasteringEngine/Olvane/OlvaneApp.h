// MOlvaneApp: the premastering steps of Olvane run for one MOlvaneArg
// record, in the order the record's operation mask and device kind
// select: the lead-in, the DDP/DDV or MID description files, the transfer
// to DLT tape (batches between "FM" and "FLUSH" markers, rewinds before
// and after) or to a DVD-R, and the compare of the tape with the premaster
// files. Olvane_main, the library's entry, runs one application object
// over the caller's record.
#pragma once

#include <cstdint>
#include <memory>

#include "MString.h"

class CEncryptSectorMap;
class DiscInfo;
class MOlvaneArg;
class MStringArray;

// Operation mask bits.
namespace olvanemask {
constexpr uint32_t kLeadin = 0x00000001;
constexpr uint32_t kFormat = 0x00000300;  // DDP/DDV or MID, by the premaster type
constexpr uint32_t kTransfer = 0x00010000;
constexpr uint32_t kCompare = 0x01000000;
}  // namespace olvanemask

// The library's entry, fetched by name: 0 when every selected operation
// succeeded, else -1. The record stays the caller's.
extern "C" __attribute__((visibility("default"))) int Olvane_main(MOlvaneArg* arg);

class MOlvaneApp {
 public:
  // Seconds the compare waits for a tape to become ready.
  static constexpr int32_t kTapeReadySeconds = 300;

  MOlvaneApp();
  explicit MOlvaneApp(MOlvaneArg& arg);
  ~MOlvaneApp();
  MOlvaneApp(const MOlvaneApp&) = delete;
  MOlvaneApp& operator=(const MOlvaneApp&) = delete;

  // Keeps the record and checks it ("Argument check failed").
  bool SetArgument(MOlvaneArg* arg);
  // Init, then the sequence of the device kind.
  bool Run();
  // Reads the disc information and checks its layer sizes; reports
  // nothing of its own.
  bool Init();
  bool DoTapeOperations();
  bool DoDVDROperations();
  bool MakeLeadin();
  bool FormatDDP();
  bool FormatMID();
  // The DVD-R transfer of the image the information's first track names.
  bool ToDVDR(const DiscInfo& info);
  // First and last sector of the DVD-Video files of the copy-management
  // list; both 0 when it holds none. False when it cannot be read.
  static bool GetVideoZoneRange(const MString& path, int32_t& first, int32_t& last);
  bool Finish() { return true; }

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

  MOlvaneArg* m_arg = nullptr;
  std::unique_ptr<CEncryptSectorMap> m_sectorMap;
};
