// The tape compare.
#include "TapeCompare.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "DumpList.h"
#include "MString.h"
#include "MessageAction.h"
#include "QuillmarkTaskBase.h"
#include "TapeDevice.h"
#include "TapeWriter.h"
#include "ThreadStatus.h"

namespace {

// The task object of the compare: the caller's stop and can-kill flags.
MQuillmarkTaskBase& CompareTask() {
  // One object is shared by all compares, so CompareFileWithTape installs the caller's flags at
  // the start of each call.
  static MQuillmarkTaskBase task;
  return task;
}

template <typename... Args>
int Fail(const char16_t* format, const Args&... args) {
  // Answers -1 after reporting, so that callers can report and return in one statement.
  MString text;
  text.Format(format, args...);
  CMessageAction::Error(&CompareTask(), text.c_str());
  return -1;
}

}  // namespace

int SetTapeBlockSize(CTapeDevice& tape, int32_t blockSize) {
  // Cleared first so that a value found after a failure belongs to this call. Failure is mostly a
  // positive errno, and -1 if none was set, so callers must test for non-zero and not for a
  // negative value.
  errno = 0;
  if (tape.SetBlockSize(static_cast<uint32_t>(blockSize))) return 0;
  return errno != 0 ? errno : -1;
}

int CompareFileWithTape(CTapeDevice& tape, const CDumpListEntry& entry, std::atomic<bool>* stopFlag,
                        std::atomic<bool>* canKill, bool clearHeaders, int32_t sectorSize) {
  MQuillmarkTaskBase& task = CompareTask();
  task.SetStopFlagPtr(stopFlag);
  task.SetCanKillPtr(canKill);
  const MString path(entry.GetPath());
  const int32_t blockSize = entry.GetBlockSize();
  const int32_t start = entry.GetStartSector(), end = entry.GetEndSector();
  // Zero asks for the sector size to be derived from the block size.
  if (sectorSize == 0) sectorSize = tapewriter::SectorSizeOfBlock(blockSize);
  // Progress is set up only for ranges of more than 16 sectors. Without an end sector the
  // difference is not positive, so the compare runs without a new range. Range and position both
  // count in units of 100000 bytes.
  if (int64_t{end} - start > 16) {
    CThreadStatus::SetPosition(0);
    CThreadStatus::SetStatus(tapewriter::ImageSizeStatus((int64_t{end} - start) * sectorSize).c_str());
    CThreadStatus::SetRange((int64_t{end} - start) * sectorSize / 100000);
  }
  const int64_t offset = int64_t{start} * sectorSize;
  // With no end sector the file is compared from the start sector to its end.
  int64_t remaining = end == 0 ? entry.GetSize() - offset : (int64_t{end} - start) * sectorSize;
  const int fd = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(u"Unable to open the file %s", path.c_str());
  struct Closer {
    int fd;
    // Closes the file on every return path below, including the early failures.
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::lseek(fd, offset, SEEK_SET) < 0)
    return Fail(u"Problem reading file %s, error %d", path.c_str(), errno);
  if (const int error = SetTapeBlockSize(tape, blockSize); error != 0)
    return Fail(u"Error %d setting media parameters.", error);
  if (blockSize <= 0) return Fail(u"Out of memory..");
  std::vector<uint8_t> fileBlock(static_cast<size_t>(blockSize)), tapeBlock(static_cast<size_t>(blockSize));
  int64_t compared = 0, sinceUpdate = 0;
  while (remaining > 0) {
    if (task.IsStop()) {
      CMessageAction::Inform(&task, u"Cancel accepted");
      return -1;
    }
    const size_t want = static_cast<size_t>(std::min<int64_t>(remaining, blockSize));
    const ssize_t got = ::read(fd, fileBlock.data(), want);
    if (got < 0) return Fail(u"Problem reading file %s, error %d", path.c_str(), errno);
    if (got == 0) return Fail(u"File %s could not be read", path.c_str());
    remaining -= got;
    size_t length = static_cast<size_t>(got);
    // The tape is read in whole blocks, so a short piece of the file is filled up with zeros and
    // the full block is compared. 5000 bytes read for a 32768-byte block get 27768 zeros.
    if (length < static_cast<size_t>(blockSize)) {
      std::fill(tapeBlock.begin(), tapeBlock.end(), 0);
      std::fill(fileBlock.begin() + got, fileBlock.end(), 0);
      length = static_cast<size_t>(blockSize);
    }
    // Cleared so that the number in the message comes from this read.
    errno = 0;
    const int64_t read = tape.ReadBlock(tapeBlock.data(), length);
    if (read < 0) return Fail(u"Problem reading tape for file %s, error %d", path.c_str(), errno);
    if (read != static_cast<int64_t>(length))
      return Fail(u"Different amount read found in file %s", path.c_str());
    // Headers are cleared only in the file's copy, and only for 2054-byte sectors, so the block on
    // tape has to hold cleared headers to match.
    if (clearHeaders && sectorSize == 2054) tapewriter::ClearSectorHeaders(fileBlock.data(), length);
    if (std::memcmp(tapeBlock.data(), fileBlock.data(), length) != 0)
      return Fail(u"Difference found in file %s", path.c_str());
    // Counts bytes of the file, without the zero filling.
    compared += got;
    sinceUpdate += got;
    // The position is posted once more than 3276800 bytes have passed since the last update; with
    // blocks of 32768 bytes that is every 101 blocks.
    if (sinceUpdate > 0x320000) {
      CThreadStatus::SetPosition(compared / 100000);
      sinceUpdate = 0;
    }
  }
  return 0;
}
