// MOlvaneApp: the entry, the operation sequence, the tape output and
// compare, and the DVD-R transfer set-up.
#include "OlvaneApp.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "Clock.h"
#include "DiscInfo.h"
#include "DdpControl.h"
#include "DumpList.h"
#include "DvdLeadin.h"
#include "DvdVideoName.h"
#include "DvdrWriter.h"
#include "EncryptSectorMap.h"
#include "FsList.h"
#include "MStringArray.h"
#include "MessageAction.h"
#include "PMIDPremaster.h"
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
void FormattedError(const void* sender, const char16_t* format, const Args&... args) {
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
  // The seconds are widened to 64 bits before the multiplication; 300 seconds become 300,000 ms.
  const int64_t deadline = clock.NowMilliseconds() + int64_t{seconds} * 1000;
  while (!tape.IsReady()) {
    if (arg.IsStop() || clock.NowMilliseconds() >= deadline) return false;
    std::unique_lock<std::mutex> lock(mutex);
    // Nothing notifies the condition variable, which is local, so the wait is cut into slices of
    // at most a second to look at the tape and the stop flag again. With 400 ms left the slice
    // ends at the deadline, and the tape gets one more look before the wait is given up.
    clock.WaitUntil(lock, changed, std::min(deadline, clock.NowMilliseconds() + 1000),
                    [&] { return arg.IsStop(); });
  }
  return true;
}

}  // namespace

MOlvaneApp::MOlvaneApp() : m_sectorMap(std::make_unique<CEncryptSectorMap>()) {}

// Takes the record without the IsValid check that SetArgument makes.
MOlvaneApp::MOlvaneApp(MOlvaneArg& arg) : MOlvaneApp() { m_arg = &arg; }

// Defined here because the header only declares CEncryptSectorMap, which the owning pointer must
// be able to delete.
MOlvaneApp::~MOlvaneApp() = default;

bool MOlvaneApp::SetArgument(MOlvaneArg* arg) {
  // The pointer is kept even when the check fails and may then be null, so Run must not follow a
  // false result.
  m_arg = arg;
  if (arg && arg->IsValid()) return true;
  CMessageAction::Error(nullptr, u"Argument check failed");
  return false;
}

bool MOlvaneApp::Init() {
  DiscInfo info;
  // The information read here is dropped again; the later steps read the file anew from the
  // record's path.
  return info.ReadFrom(MString(m_arg->GetDiscInfoPath())) >= 0 && info.CheckOppositeLayerSizes();
}

bool MOlvaneApp::Run() {
  // Disc information that cannot be read, or that fails the layer check, stops every device kind
  // before any step starts.
  if (!Init()) return false;
  switch (m_arg->GetDeviceKind()) {
    // Kinds 0 and 3 share the tape sequence; DumpToMediaTape tells the tape writer which of the
    // two it is.
    case 0:
    case 3:
      return DoTapeOperations();
    case 1:
      return DoDVDROperations();
    case 2:
      // Kind 2 fails without a message, while a kind not listed here does nothing and counts as
      // success.
      return false;
    default:
      return true;
  }
}

bool MOlvaneApp::DoTapeOperations() {
  // Each step runs only if its bit is set and no earlier step has failed. A mask of 0x00010100
  // makes the description files and writes the tape, without a lead-in or a compare.
  const uint32_t mask = m_arg->GetOperationMask();
  const int32_t type = m_arg->GetPremasterType();
  const bool ddp = type == 0 || type == 1 || type == 2;
  bool result = true;
  if (mask & olvanemask::kLeadin) {
    if (ddp || type == 20) {
      result = MakeLeadin();
      if (!result) CMessageAction::Error(nullptr, u"LeadIn could not be made");
    } else {
      CMessageAction::Error(nullptr, u"Unknown Tape Format Mode");
    }
  }
  // kFormat covers two bits, and either one is enough. The premaster type, not the bit, chooses
  // between DDP (0, 1, 2) and MID (20); type 100 fails here without a message of its own.
  if (result && (mask & olvanemask::kFormat)) {
    if (ddp)
      result = FormatDDP();
    else if (type == 20)
      result = FormatMID();
    else if (type == 100)
      result = false;
  }
  if (result && (mask & olvanemask::kTransfer)) {
    result = DumpToTape();
    if (!result) CMessageAction::Error(nullptr, u"Tape transfer failed");
  }
  // With only this bit set, a tape written in an earlier run is compared against the dump list.
  if (result && (mask & olvanemask::kCompare)) {
    CMessageAction::Inform(nullptr, u" ");
    CMessageAction::Inform(nullptr, u"Comparing disc image");
    result = CompareTape();
    if (!result) CMessageAction::Error(nullptr, u"Tape compare failed");
  }
  return result;
}

bool MOlvaneApp::DoDVDROperations() {
  // Only the transfer bit counts for a DVD-R; a mask without it succeeds with nothing written.
  if (!(m_arg->GetOperationMask() & olvanemask::kTransfer)) return true;
  DiscInfo info;
  if (info.ReadFrom(MString(m_arg->GetDiscInfoPath())) < 0) {
    CMessageAction::Error(nullptr, u"Premaster info read failed");
    return false;
  }
  if (!ToDVDR(info)) {
    CMessageAction::Error(nullptr, u"DVDR transfer failed");
    return false;
  }
  return true;
}

bool MOlvaneApp::MakeLeadin() {
  MMkLeadinArg arg;
  arg.SetDiscInfoPath(m_arg->GetDiscInfoPath());
  arg.SetLeadinPath(m_arg->GetLeadinPath());
  arg.SetPremasterType(m_arg->GetPremasterType());
  // The record's own flag pointers are handed on instead of their values, so a stop requested
  // while the lead-in is being made can still be noticed.
  arg.SetStopFlagPtr(m_arg->GetStopFlagPtr());
  arg.SetCanKillPtr(m_arg->GetCanKillPtr());
  arg.SetLeadinOption(m_arg->GetLeadinOption());
  CdvdLeadin leadin;
  if (leadin.Run(arg) == 0) return true;
  CMessageAction::Error(nullptr, u"Leadin creation failed");
  return false;
}

bool MOlvaneApp::FormatDDP() {
  MDDPFormatArg arg;
  arg.SetWorkFolder(m_arg->GetWorkFolder());
  arg.SetDiscImagePath(m_arg->GetDiscImagePath());
  arg.SetDiscInfoPath(m_arg->GetDiscInfoPath());
  arg.SetDumpListPath(m_arg->GetDumpListPath());
  arg.SetLeadinPath(m_arg->GetLeadinPath());
  arg.SetCgmsInfoPath(m_arg->GetCgmsInfoPath());
  arg.SetPremasterType(m_arg->GetPremasterType());
  arg.SetStopFlagPtr(m_arg->GetStopFlagPtr());
  arg.SetCanKillPtr(m_arg->GetCanKillPtr());
  // Any result other than 0 is a failure, positive ones included.
  if (FormatDDPSet(&arg) == 0) return true;
  CMessageAction::Error(nullptr, u"DDP format failed");
  return false;
}

bool MOlvaneApp::FormatMID() {
  MMIDFormatArg arg;
  arg.SetWorkFolder(m_arg->GetWorkFolder());
  arg.SetDiscInfoPath(m_arg->GetDiscInfoPath());
  arg.SetDumpListPath(m_arg->GetDumpListPath());
  arg.SetLeadinPath(m_arg->GetLeadinPath());
  arg.SetMidExtraPath(m_arg->GetMidExtraPath());
  arg.SetCgmsInfoPath(m_arg->GetCgmsInfoPath());
  arg.SetStopFlagPtr(m_arg->GetStopFlagPtr());
  arg.SetCanKillPtr(m_arg->GetCanKillPtr());
  // The status goes into the message because the caller only gets true or false.
  const int status = MakeMIDPremaster(arg);
  if (status == 0) return true;
  FormattedError(nullptr, u"MID Format failed <st:%d>.", status);
  return false;
}

bool MOlvaneApp::ToDVDR(const DiscInfo& info) {
  if (info.GetTracks().empty()) {
    CMessageAction::Error(nullptr, u"Track info could not be read.(MOlvaneApp::ToDVDR()");
    return false;
  }
  // Only the first track is written. The reference points into info, which has to live until the
  // path has been set.
  const TrackInfo& track = info.GetTracks().front();
  MDumpToMediaArg arg;
  arg.SetDevice(m_arg->GetDevice());
  arg.SetDeviceKind(m_arg->GetDeviceKind());
  arg.SetBlockSize(m_arg->GetDvdrOption());
  arg.SetStartSector(track.blockSize);
  arg.SetStopFlagPtr(m_arg->GetStopFlagPtr());
  arg.SetCanKillPtr(m_arg->GetCanKillPtr());
  arg.SetOutputFolder(m_arg->GetWorkFolder());
  // A track without a file names nothing to write.
  if (track.file.IsEmpty() || !arg.SetFileList(track.file.c_str())) {
    CMessageAction::Error(nullptr, u"ToDVDR filepath could not be set.");
    return false;
  }
  const MString cgms(m_arg->GetCgmsInfoPath());
  m_sectorMap->LoadList(cgms);
  // Adaptation 1 means the image was made for a recordable disc (2); every other value counts as
  // read-only (1).
  const int32_t source = info.GetAdaptation() == 1 ? 2 : 1;
  uint32_t flags[MOlvaneArg::kDeviceFlagWords];
  m_arg->GetDeviceFlags(flags);
  // The target comes from bit 0x20 of the third flag word. The writer's argument numbers it 0 for
  // read-only and 1 for recordable, the sector map 1 and 2, so the two calls below must be changed
  // together. Adaptation 1 with the bit set gives source 2 and target 1, and the map marks the
  // image; without the bit both are 2 and it passes unchanged.
  const bool readOnlyTarget = (flags[2] & 0x20) != 0;
  arg.SetDvdrTargetType(readOnlyTarget ? 0 : 1);
  m_sectorMap->SetDiscTypes(source, readOnlyTarget ? 1 : 2);
  // The argument gets a plain pointer; the application object keeps ownership and outlives the
  // write, which is finished when WriteDiscImageToDvdr returns.
  arg.SetSectorMap(m_sectorMap.get());
  int32_t first = 0, last = 0;
  GetVideoZoneRange(cgms, first, last);
  arg.SetFirstVideoSector(first);
  arg.SetLastVideoSector(last);
  if (WriteDiscImageToDvdr(arg) >= 0) return true;
  CMessageAction::Error(nullptr, u"DVDR write failed");
  return false;
}

bool MOlvaneApp::GetVideoZoneRange(const MString& path, int32_t& first, int32_t& last) {
  first = last = 0;
  FsList list;
  if (list.ReadCgmsInfo(path) < 0) return false;
  bool found = false;
  // The range runs from the start of the first DVD-Video entry to the end of the last one in list
  // order, so it relies on a list sorted by sector. Entries at 300 with 6 sectors and at 400 with
  // 100 give 300 to 499, with the gap between them included.
  for (const FsListEntry& entry : list) {
    const int32_t titleSet = DvdVideoName::GetTitleSetNumber(entry.srcPath);
    if (titleSet < 0 || titleSet > 99) continue;
    if (!found) first = entry.startValue;
    found = true;
    last = entry.startValue + entry.sectorCount - 1;
  }
  return true;
}

int MOlvaneApp::DumpToMediaTape(int32_t mode, const MStringArray& files, int32_t blockSize,
                                int32_t startSector, int32_t endSector, bool discImage, int32_t sectorSize) {
  MDumpToMediaArg arg;
  arg.SetDevice(m_arg->GetDevice());
  arg.SetDeviceKind(m_arg->GetDeviceKind());
  arg.SetStopFlagPtr(m_arg->GetStopFlagPtr());
  arg.SetCanKillPtr(m_arg->GetCanKillPtr());
  arg.SetToolMode(mode);
  arg.SetToolModeArgument(0);
  // Files, block size and sectors are set only for a batch; a rewind or a file mark leaves them at
  // the argument's defaults.
  if (mode == MDumpToMediaArg::kToolModeDump) {
    const int32_t type = m_arg->GetPremasterType();
    // The disc image flag needs both a batch holding the image and premaster type 1 or 2; a MID
    // set (20) never gets it.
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
  const int result = WriteFilesToTape(arg, m_arg->GetDeviceKind() == 3, sectorSize);
  if (result < 0) CMessageAction::Error(this, u"Tape write failed");
  return result;
}

int32_t MOlvaneApp::ImageSectorSize() const {
  const MString path(m_arg->GetDiscInfoPath());
  if (path.IsEmpty()) return 0;
  DiscInfo info;
  if (info.ReadFrom(path) < 0) return 0;
  const int32_t size = info.GetSectorSize();
  // A size other than these two is treated like unreadable information: 0 makes the writer go by
  // the block size.
  return size == 2048 || size == 2054 ? size : 0;
}

bool MOlvaneApp::DumpToTape() {
  CDumpList list;
  if (!list.Read(m_arg->GetDumpListPath())) {
    FormattedError(this, u"Dumplist<%s> could not be read.", m_arg->GetDumpListPath());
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
  // Files are gathered until a marker and then written as one batch. The entries A, B, FM, C,
  // FLUSH give the batch A and B, a file mark, then the batch C without a mark.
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
      // The list and the image flag start afresh for the next batch; block size and sectors are
      // overwritten by its first file.
      files.RemoveAll();
      discImage = false;
      continue;
    }
    // The array is rebuilt one place larger for every file: with two paths held, the new one goes
    // to index 2 of an array of three.
    MStringArray grown(files.GetSize() + 1);
    for (int i = 0; i < files.GetSize(); ++i) grown.SetAt(i, files.GetAtConst(i));
    grown.SetAt(files.GetSize(), entry->GetPath());
    files = grown;
    if (IsType(*entry, u"DISC1")) discImage = true;
    // These values are those of the batch's last file, so files between two markers have to agree
    // on them.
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
    FormattedError(this, u"File %s follows the last file mark and was not written to tape",
                   files.GetAtConst(0));
    return false;
  }
  return true;
}

bool MOlvaneApp::CompareTape() {
  std::string why;
  std::unique_ptr<CTapeDevice> tape;
  // A record without a device leaves the tape unopened and ends in the same messages as a failed
  // open.
  if (SScsiDeviceInfo* device = m_arg->GetDevice())
    tape = CTapeDevice::Open({device->GetHostAdapter(), device->GetTargetId(), device->GetLun()}, why);
  if (!tape) {
    CMessageAction::Error(this, u"Unable to open the tape");
    CMessageAction::Error(
        this, u"Please check that the appropriate driver is loaded in Control Panels/Tape Devices");
    return false;
  }
  // A stop by the user also ends the wait but is not reported as a tape that was not ready.
  auto ready = [&] {
    if (WaitForTape(*tape, *m_arg, kTapeReadySeconds)) return true;
    if (!m_arg->IsStop()) FormattedError(this, u"The tape was not ready after %d seconds", kTapeReadySeconds);
    return false;
  };
  // The load is tried only on a ready tape, and the second wait holds back the first read until
  // the drive is ready again after it.
  bool result = ready() && tape->Load() && ready();
  const int32_t imageSectorSize = ImageSectorSize();
  if (result) {
    CDumpList list;
    if (!list.Read(m_arg->GetDumpListPath())) {
      FormattedError(this, u"Dumplist<%s> could not be read.", m_arg->GetDumpListPath());
      result = false;
    }
    // Walks the same dump list as DumpToTape, so the tape position stays in step with the entries.
    // An FM entry moves past one file mark; a FLUSH entry moves nothing, because the transfer
    // writes no mark for it.
    for (CDumpListEntry* entry = list.GetFirst(); result && entry; entry = entry->GetNext()) {
      if (IsType(*entry, u"FM")) {
        if (!tape->SpaceFilemarks(1)) {
          CMessageAction::Error(this, u"Couldn't move past filemark");
          result = false;
        }
      } else if (!IsType(*entry, u"FLUSH")) {
        const int32_t type = m_arg->GetPremasterType();
        // The image flag depends on the premaster type, the sector size does not, just as in
        // DumpToTape: a MID set's image is still compared by its own sector size.
        const bool discImage = IsType(*entry, u"DISC1") && (type == 1 || type == 2);
        const int32_t sectorSize = IsType(*entry, u"DISC1") ? imageSectorSize : 0;
        if (CompareFileWithTape(*tape, *entry, m_arg->GetStopFlagPtr(), m_arg->GetCanKillPtr(), discImage,
                                sectorSize) < 0) {
          CMessageAction::Error(this, u"File compare failed..)");
          result = false;
        }
      }
    }
  }
  CMessageAction::Inform(this, u"Rewinding tape ");
  // The tape is loaded again after a failed compare too, and a failure here turns a good compare
  // into a failed one.
  if (!(ready() && tape->Load() && ready())) result = false;
  return result;
}

int Olvane_main(MOlvaneArg* arg) {
  // The application object lives only for this call, and each stage runs only if the one before it
  // succeeded.
  auto app = std::make_unique<MOlvaneApp>();
  bool ok = app->SetArgument(arg);
  if (ok) ok = app->Run();
  if (ok) ok = app->Finish();
  return ok ? 0 : -1;
}
