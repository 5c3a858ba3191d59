// The tape writer.
#include "TapeWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "Clock.h"
#include "MessageAction.h"
#include "PremasterArgs.h"
#include "QuillmarkTaskBase.h"
#include "ScsiCommands.h"
#include "ScsiDeviceInfo.h"
#include "ThreadStatus.h"

namespace {

// The task object of the tape writer: the caller's stop and can-kill flags.
MQuillmarkTaskBase& WriterTask() {
  // One object serves the whole process, so the flags set by the latest WriteFilesToTape call are
  // the ones the stop checks below read.
  static MQuillmarkTaskBase task;
  return task;
}

// Reads the sense data the last command left in request, so it has to run before request is used
// again.
void ShowSense(const SScsiRequest& request) {
  char text[256] = {};
  FormatSense(request, text, sizeof text);
  CMessageAction::Error(&WriterTask(), MString::FromUtf8(text).c_str());
}

// Waits seconds on the build steps' clock; a stop ends the wait early.
void WaitSeconds(int32_t seconds) {
  std::mutex mutex;
  std::condition_variable changed;
  std::unique_lock<std::mutex> lock(mutex);
  CClock& clock = CClock::Get();
  clock.WaitUntil(lock, changed, clock.NowMilliseconds() + int64_t{seconds} * 1000,
                  [] { return WriterTask().IsStop(); });
}

}  // namespace

namespace tapewriter {

// Cuts to whole kilobytes first: 2,054,000 bytes become 2005 KB, then 1.958 MB, shown as 2.0.
MString ImageSizeStatus(int64_t bytes) {
  char text[64];
  std::snprintf(text, sizeof text, "Image size %4.1f MB", static_cast<double>(bytes / 1024) / 1024.0);
  return MString::FromUtf8(text);
}

int32_t SectorSizeOfBlock(int32_t blockSize) { return blockSize == kHeaderBlockSize ? 2054 : 2048; }

// The buffer must begin on a sector boundary, and a partial sector at its end stays as it is: of
// 5000 bytes, the sectors at 0 and 2054 are cleared and the last 892 bytes kept.
void ClearSectorHeaders(uint8_t* buffer, size_t size) {
  for (size_t at = 0; at + 2054 <= size; at += 2054) {
    buffer[at] &= 0xF0;
    std::memset(buffer + at + 1, 0, 5);
  }
}

// A four-byte header and one block descriptor, whose length of 8 is in byte 3. The block size goes
// in bytes 9 to 11, highest byte first: 32,864 gives 00 80 60.
void BuildBlockModeList(uint8_t list[12], bool deviceFlag, int32_t blockSize) {
  std::memset(list, 0, 12);
  list[2] = 0x10;
  list[3] = 8;
  list[4] = deviceFlag ? 0 : 25;
  list[9] = static_cast<uint8_t>(blockSize >> 16);
  list[10] = static_cast<uint8_t>(blockSize >> 8);
  list[11] = static_cast<uint8_t>(blockSize);
}

// A header without a block descriptor, then mode page 0x0F with 14 bytes of its own (4 + 2 + 14 =
// 20). The top bit of byte 6, which would turn compression on, stays clear, while byte 7 enables
// decompression.
void BuildCompressionList(uint8_t list[20]) {
  std::memset(list, 0, 20);
  list[2] = 0x10;
  list[4] = 0x0F;
  list[5] = 14;
  list[6] = 0x40;
  list[7] = 0x80;
  list[11] = 0x10;
  list[15] = 0x10;
}

// The block size goes first, and if that command fails the compression page is not sent. The
// second command sets 0x10 in byte 1 because its list carries a mode page. A failure here is
// returned without a message.
int SetTapeMode(const uint8_t address[3], bool deviceFlag, int32_t blockSize) {
  SScsiRequest request;
  uint8_t blockList[12];
  BuildBlockModeList(blockList, deviceFlag, blockSize);
  const uint8_t first[6] = {0x15, 0, 0, 0, 12, 0};
  if (ScsiExecute(address, request, EScsiDirection::kOut, blockList, 12, first, 6) != 0) return -1;
  uint8_t compression[20];
  BuildCompressionList(compression);
  const uint8_t second[6] = {0x15, 0x10, 0, 0, 20, 0};
  return ScsiExecute(address, request, EScsiDirection::kOut, compression, 20, second, 6) != 0 ? -1 : 0;
}

// Result 2 means the drive left sense data to show; other failures return -1 without a message.
// RewindTape works the same way.
int WriteTapeFilemarks(const uint8_t address[3], uint32_t count) {
  SScsiRequest request;
  const int result = ScsiWriteFilemarks(address, request, count);
  if (result == 2) ShowSense(request);
  return result != 0 ? -1 : 0;
}

int RewindTape(const uint8_t address[3]) {
  SScsiRequest request;
  const int result = ScsiRewind(address, request);
  if (result == 2) ShowSense(request);
  return result != 0 ? -1 : 0;
}

// Writes from startSector up to but not including endSector; an endSector of 0, or one not above
// startSector, means up to the end of the file. Full units go out inside the loop, the remainder
// after it.
int WriteFileToTape(const uint8_t address[3], const MString& path, int32_t blockSize, int32_t startSector,
                    int32_t endSector, bool clearHeaders, int32_t sectorSize) {
  if (blockSize <= 0) return -1;
  const bool clear = clearHeaders && sectorSize == 2054;
  const int64_t unit = int64_t{blockSize} * 2;
  const bool showProgress = int64_t{endSector} - startSector > 16;
  if (showProgress) {
    CThreadStatus::SetRange(int64_t{endSector} - startSector);
    CThreadStatus::SetPosition(0);
    CThreadStatus::SetStatus(ImageSizeStatus((int64_t{endSector} - startSector) * sectorSize).c_str());
  }
  std::vector<uint8_t> gathered(static_cast<size_t>(blockSize) * 4 + 1, 0);
  std::vector<uint8_t> rest(static_cast<size_t>(blockSize) * 4 + 1, 0);
  const int fd = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    CMessageAction::Error(&WriterTask(),
                          MString::FromUtf8("Unable to open the file " + path.ToUtf8()).c_str());
    return -1;
  }
  const int64_t fileSize = ::lseek(fd, 0, SEEK_END);
  int64_t offset = int64_t{startSector} * sectorSize;
  const bool limited = endSector > 0 && endSector > startSector;
  const int64_t limit = limited ? (int64_t{endSector} - startSector) * sectorSize : fileSize - offset;
  int64_t written = 0;
  size_t have = 0;
  bool readError = fileSize < 0;
  int result = 0;
  SScsiRequest request;
  while (!readError) {
    // A read may return less than asked, so have counts the bytes gathered until a unit of two
    // blocks is full, and offset moves on by what was really read.
    const ssize_t n = ::pread(fd, gathered.data() + have, static_cast<size_t>(unit) - have, offset);
    if (n < 0) readError = true;
    if (n <= 0) break;
    offset += n;
    if (WriterTask().IsStop()) {
      CMessageAction::Inform(&WriterTask(), u"Cancel accepted");
      ::close(fd);
      return -1;
    }
    have += static_cast<size_t>(n);
    if (have < static_cast<size_t>(unit)) continue;
    // Reads ask for a full unit even near the end of the range, so the surplus is cut here and the
    // tail left to the code below. With 1000 sectors of 2054 bytes, 31 units take 2,037,568 bytes
    // and 16,432 remain.
    if (limited && written + static_cast<int64_t>(have) >= limit) {
      have = static_cast<size_t>(limit - written);
      break;
    }
    if (clear) ClearSectorHeaders(gathered.data(), static_cast<size_t>(unit));
    if (ScsiWrite6(address, request, gathered.data(), static_cast<int32_t>(unit), 2) != 0) {
      ShowSense(request);
      ::close(fd);
      return -1;
    }
    if (showProgress) CThreadStatus::AdvancePosition(unit / sectorSize);
    written += unit;
    have = 0;
  }
  ::close(fd);
  if (readError) return -1;
  if (limited && written + static_cast<int64_t>(have) > limit) have = static_cast<size_t>(limit - written);
  // Past have, gathered can still hold bytes of an earlier unit; rest was filled with zeros, so
  // the last block is padded with zeros.
  std::memcpy(rest.data(), gathered.data(), have);
  if (clear) ClearSectorHeaders(rest.data(), have);
  // Rounds up to whole blocks: 16,432 bytes still take one block of 32,864.
  const uint32_t blocks = static_cast<uint32_t>((static_cast<int64_t>(have) + blockSize - 1) / blockSize);
  if (ScsiWrite6(address, request, rest.data(),
                 static_cast<int32_t>(blocks * static_cast<uint32_t>(blockSize)), blocks) != 0) {
    ShowSense(request);
    result = -1;
  } else if (showProgress) {
    CThreadStatus::AdvancePosition(int64_t{blocks} * blockSize / sectorSize);
  }
  return result;
}

}  // namespace tapewriter

int WriteFilesToTape(MDumpToMediaArg& arg, bool deviceFlag, int32_t sectorSize) {
  MQuillmarkTaskBase& task = WriterTask();
  task.SetStopFlagPtr(arg.GetStopFlagPtr());
  task.SetCanKillPtr(arg.GetCanKillPtr());
  SScsiDeviceInfo* device = arg.GetDevice();
  if (!device) return -1;
  uint8_t address[3];
  device->GetAddress(address);
  ScsiExpectDevice(*device, 1);
  const int32_t blockSize = arg.GetBlockSize();
  if (sectorSize == 0) sectorSize = tapewriter::SectorSizeOfBlock(blockSize);

  // last keeps the result of the latest inquiry or ready test and makes the return value -1 even
  // if the action itself succeeds; reached is checked by the dump alone.
  int last = 0;
  bool reached = false;
  if (CheckASPI()) {
    SScsiRequest request;
    uint8_t inquiry[56] = {};
    last = ScsiInquiry(address, request, inquiry, sizeof inquiry);
    if (last == 2) ShowSense(request);
    if (last == 0) {
      if (CheckDeviceReady(address) == 1) {
        CMessageAction::Error(&task, u"Media is not present");
        return -1;
      }
      last = ScsiTestUnitReady(address, request);
      // At most two more tests follow the first. Sense key 6 with code 0x28 says the medium may
      // have changed and gets 20, then 30 seconds; other sense data gets 10.
      for (int attempt = 0; attempt < 2 && last == 2; ++attempt) {
        const bool attention = (request.outcome.sense[2] & 0x0F) == 6 && request.outcome.sense[12] == 0x28;
        WaitSeconds(attention ? (attempt == 0 ? 20 : 30) : 10);
        last = ScsiTestUnitReady(address, request);
      }
      if (last != 0) {
        if (last == 2) ShowSense(request);
        CMessageAction::Error(&task, u"Test Unit Ready failed");
        return -1;
      }
      reached = true;
    }
  }

  int action = -1;
  switch (arg.GetToolMode()) {
    case MDumpToMediaArg::kToolModeDump:
      if (!reached) break;
      action = tapewriter::SetTapeMode(address, deviceFlag, blockSize);
      // The first file that fails ends the batch, and the same sector range applies to all its
      // files.
      for (int32_t i = 0; action == 0 && i < arg.GetFileListArray().GetSize(); ++i) {
        action = tapewriter::WriteFileToTape(address, MString(arg.GetFileListArray().GetAtConst(i)),
                                             blockSize, arg.GetStartSector(), arg.GetEndSector(),
                                             arg.GetDiscImageFlag() != 0, sectorSize);
      }
      break;
    case MDumpToMediaArg::kToolModeWriteFileMark:
      action = tapewriter::WriteTapeFilemarks(address, 1);
      break;
    case MDumpToMediaArg::kToolModeRewind:
      action = tapewriter::RewindTape(address);
      break;
    default:
      return -1;
  }
  return action == 0 && last == 0 ? 0 : -1;
}
