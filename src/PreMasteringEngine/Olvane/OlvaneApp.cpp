// MOlvaneApp's tape output and compare.
#include "OlvaneApp.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "Clock.h"
#include "DiscInfo.h"
#include "DumpList.h"
#include "MStringArray.h"
#include "MessageAction.h"
#include "PremasterArgs.h"
#include "ScsiDeviceInfo.h"
#include "TapeCompare.h"
#include "TapeDevice.h"
#include "TapeWriter.h"

namespace {

bool IsType(const CDumpListEntry& entry, const char16_t* type) {
  return MString(entry.GetType()) == MString(type);
}

template <typename... Args>
void Error(const void* sender, const char16_t* format, const Args&... args) {
  MString text;
  text.Format(format, args...);
  CMessageAction::Error(sender, text.c_str());
}

// Polls the tape once a second on the build steps' clock until it is
// ready, the stop flag is set or the bound passes.
bool WaitForTape(CTapeDevice& tape, const MOlvaneArg& arg, int32_t seconds) {
  std::mutex mutex;
  std::condition_variable changed;
  CClock& clock = CClock::Get();
  const int64_t deadline = clock.NowMilliseconds() + int64_t{seconds} * 1000;
  while (!tape.IsReady()) {
    if (arg.IsStop() || clock.NowMilliseconds() >= deadline) return false;
    std::unique_lock<std::mutex> lock(mutex);
    clock.WaitUntil(lock, changed, std::min(deadline, clock.NowMilliseconds() + 1000),
                    [&] { return arg.IsStop(); });
  }
  return true;
}

}  // namespace

int MOlvaneApp::DumpToMediaTape(int32_t mode, const MStringArray& files, int32_t blockSize,
                                int32_t startSector, int32_t endSector, bool discImage, int32_t sectorSize) {
  MDumpToMediaArg arg;
  arg.SetDevice(m_arg.GetDevice());
  arg.SetDeviceKind(m_arg.GetDeviceKind());
  arg.SetStopFlagPtr(m_arg.GetStopFlagPtr());
  arg.SetCanKillPtr(m_arg.GetCanKillPtr());
  arg.SetToolMode(mode);
  arg.SetToolModeArgument(0);
  if (mode == MDumpToMediaArg::kToolModeDump) {
    const int32_t type = m_arg.GetPremasterType();
    arg.SetDiscImageFlag((type == 1 || type == 2) && discImage ? 1 : 0);
    if (!arg.SetFileList(files)) {
      CMessageAction::Error(this, u"DumpToMediaTape filepath could not be set");
      return -1;
    }
    if (!arg.SetBlockSize(blockSize)) {
      CMessageAction::Error(this, u"DumpToMediaTape block size could not be set");
      return -1;
    }
    if (!arg.SetStartSector(startSector)) {
      CMessageAction::Error(this, u"DumpToMediaTape start sector could not be set");
      return -1;
    }
    if (!arg.SetEndSector(endSector)) {
      CMessageAction::Error(this, u"DumpToMediaTape end sector could not be set");
      return -1;
    }
  }
  const int result = WriteFilesToTape(arg, m_arg.GetDeviceKind() == 3, sectorSize);
  if (result < 0) CMessageAction::Error(this, u"Tape write failed");
  return result;
}

int32_t MOlvaneApp::ImageSectorSize() const {
  const MString path(m_arg.GetDiscInfoPath());
  if (path.IsEmpty()) return 0;
  DiscInfo info;
  if (info.ReadFrom(path) < 0) return 0;
  const int32_t size = info.GetSectorSize();
  return size == 2048 || size == 2054 ? size : 0;
}

bool MOlvaneApp::DumpToTape() {
  CDumpList list;
  if (!list.Read(m_arg.GetDumpListPath())) {
    Error(this, u"Dumplist<%s> could not be read.", m_arg.GetDumpListPath());
    return false;
  }
  CMessageAction::Inform(this, u"Rewinding tape ");
  if (DumpToMediaTape(MDumpToMediaArg::kToolModeRewind, MStringArray(), 0, 0, 0, false) < 0) {
    CMessageAction::Error(this, u"Rewind Tape(Before Dump) failed");
    return false;
  }
  CMessageAction::Inform(this, u"Dumping data to tape");
  const int32_t imageSectorSize = ImageSectorSize();
  MStringArray files;
  int32_t blockSize = 0, start = 0, end = 0;
  bool discImage = false;
  for (CDumpListEntry* entry = list.GetFirst(); entry; entry = entry->GetNext()) {
    const bool fileMark = IsType(*entry, u"FM");
    if (fileMark || IsType(*entry, u"FLUSH")) {
      // A batch holding the disc image is cut at the image's own sectors
      // (a MID set's 8,192-byte blocks say nothing about them).
      if (DumpToMediaTape(MDumpToMediaArg::kToolModeDump, files, blockSize, start, end, discImage,
                          discImage ? imageSectorSize : 0) < 0) {
        CMessageAction::Error(this, u"DumpToMediaTape failed(TAPE_TOOL_MODE_DUMP)");
        return false;
      }
      if (fileMark &&
          DumpToMediaTape(MDumpToMediaArg::kToolModeWriteFileMark, MStringArray(), 0, 0, 0, false) < 0) {
        CMessageAction::Error(this, u"DumpToMediaTape failed(TAPE_TOOL_MODE_WRITE_FM)");
        return false;
      }
      files.RemoveAll();
      discImage = false;
      continue;
    }
    MStringArray grown(files.GetSize() + 1);
    for (int i = 0; i < files.GetSize(); ++i) grown.SetAt(i, files.GetAtConst(i));
    grown.SetAt(files.GetSize(), entry->GetPath());
    files = grown;
    if (IsType(*entry, u"DISC1")) discImage = true;
    blockSize = entry->GetBlockSize();
    start = entry->GetStartSector();
    end = entry->GetEndSector();
  }
  CMessageAction::Inform(this, u"Rewinding tape ");
  if (DumpToMediaTape(MDumpToMediaArg::kToolModeRewind, MStringArray(), 0, 0, 0, false) < 0) {
    CMessageAction::Error(this, u"Rewind Tape(After Dump) failed");
    return false;
  }
  // Files after the last marker were not written: the tape is incomplete.
  if (files.GetSize() > 0) {
    Error(this, u"File %s follows the last file mark and was not written to tape", files.GetAtConst(0));
    return false;
  }
  return true;
}

bool MOlvaneApp::CompareTape() {
  std::string why;
  std::unique_ptr<CTapeDevice> tape;
  if (SScsiDeviceInfo* device = m_arg.GetDevice())
    tape = CTapeDevice::Open({device->GetHostAdapter(), device->GetTargetId(), device->GetLun()}, why);
  if (!tape) {
    CMessageAction::Error(this, u"Unable to open the tape");
    CMessageAction::Error(
        this, u"Please check that the appropriate driver is loaded in Control Panels/Tape Devices");
    return false;
  }
  auto ready = [&] {
    if (WaitForTape(*tape, m_arg, kTapeReadySeconds)) return true;
    if (!m_arg.IsStop()) Error(this, u"The tape was not ready after %d seconds", kTapeReadySeconds);
    return false;
  };
  bool result = ready() && tape->Load() && ready();
  const int32_t imageSectorSize = ImageSectorSize();
  if (result) {
    CDumpList list;
    if (!list.Read(m_arg.GetDumpListPath())) {
      Error(this, u"Dumplist<%s> could not be read.", m_arg.GetDumpListPath());
      result = false;
    }
    for (CDumpListEntry* entry = list.GetFirst(); result && entry; entry = entry->GetNext()) {
      if (IsType(*entry, u"FM")) {
        if (!tape->SpaceFilemarks(1)) {
          CMessageAction::Error(this, u"Couldn't move past filemark");
          result = false;
        }
      } else if (!IsType(*entry, u"FLUSH")) {
        const int32_t type = m_arg.GetPremasterType();
        const bool discImage = IsType(*entry, u"DISC1") && (type == 1 || type == 2);
        const int32_t sectorSize = IsType(*entry, u"DISC1") ? imageSectorSize : 0;
        if (CompareFileWithTape(*tape, *entry, m_arg.GetStopFlagPtr(), m_arg.GetCanKillPtr(), discImage,
                                sectorSize) < 0) {
          CMessageAction::Error(this, u"File compare failed..)");
          result = false;
        }
      }
    }
  }
  CMessageAction::Inform(this, u"Rewinding tape ");
  if (!(ready() && tape->Load() && ready())) result = false;
  return result;
}
