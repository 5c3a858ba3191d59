// The script tasks' base: medium, archive steps, their output and the
// size helpers.
#include "ExportImportScriptThread.h"

#include "AskUser.h"
#include "FileSpec.h"
#include "MStringList.h"
#include "MessageAction.h"
#include "QuillmarkProfile.h"
#include "ScriptArchive.h"
#include "ScriptArchiveMedia.h"
#include "ScriptDeviceList.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Guards sPendingOutput, which is one buffer for the whole process: ShowProcessOutput is static,
// so tasks on different threads append to the same text.
std::mutex sPendingMutex;
std::u16string sPendingOutput;

// Names a drive for the archive steps' first line, such as "<product> bus 0: ID 4". The casts give
// %d the int it reads, whatever the width of the fields.
MString TapeDriveText(const SScsiDeviceInfo& device) {
  MString text;
  text.Format(u"%s bus %d: ID %d", device.GetProductName().c_str(), int32_t(device.GetHostAdapter()),
              int32_t(device.GetTargetId()));
  return text;
}

}  // namespace

CExportImportScriptThread::CExportImportScriptThread(bool autoDelete)
    : CQuillmarkThread(autoDelete), mDeviceList(CScriptDeviceList::Make()) {}

CExportImportScriptThread::~CExportImportScriptThread() = default;

void CExportImportScriptThread::SetMedium(int32_t mode, uint16_t tapeDrive) {
  mMode = mode;
  mTapeDrive = tapeDrive;
}

// Sets a flag and returns without waiting. The CScriptArchive of RunArchiveStep was built on that
// flag, and the step's outcome shows later in WasArchiveCanceled.
bool CExportImportScriptThread::KillProcess() {
  if (!mArchiveRunning.load()) return false;
  mArchiveCancel.store(true);
  return true;
}

bool CExportImportScriptThread::FindTapeDrive(uint16_t tapeDrive, SScsiDeviceInfo& device,
                                              int32_t target) const {
  // The list pointer is null when no device list could be made; that case is reported like an
  // unknown index.
  if (mDeviceList && mDeviceList->FindTapeDrive(tapeDrive, device)) return true;
  CMessageAction::Error(this, u"Tape drive not found", target);
  return false;
}

bool CExportImportScriptThread::CheckBlockingFactor(int32_t blocks, int32_t target) {
  // Tested before callers multiply by 512 as uint32_t, so a negative or huge setting cannot wrap
  // into a plausible record size. The upper limit gives 32767 * 512 = 16,776,704 bytes.
  if (blocks >= 1 && blocks <= kMaxBlockingFactor) return true;
  MString text;
  text.Format(u"Block size %d is out of range (1 to %d blocks)", blocks, kMaxBlockingFactor);
  CMessageAction::Error(nullptr, text.c_str(), target);
  return false;
}

template <typename Step>
bool CExportImportScriptThread::RunArchiveStep(const MString& firstLine, int32_t target, Step step) {
  // The cancel flag is cleared before the running flag is set. In the other order a KillProcess
  // that had just seen the step running could have its request wiped out.
  mArchiveCancel.store(false);
  mArchiveCanceled.store(false);
  mArchiveRunning.store(true);
  ShowProcessOutput((firstLine + u"\n").c_str(), target);
  CScriptArchive archive(mArchiveCancel, target, &ShowProcessOutput);
  const bool done = step(archive);
  // Stored before the running flag drops, so whoever sees the step ended also finds its cancel
  // state.
  mArchiveCanceled.store(archive.WasCanceled());
  mArchiveRunning.store(false);
  // A canceled step counts as failed even if it returned true; callers tell the two apart with
  // WasArchiveCanceled.
  return done && !archive.WasCanceled();
}

bool CExportImportScriptThread::RunArchiveCommand(const MString& fileListPath, uint16_t tapeDrive,
                                                  const MString& archivePath) {
  std::unique_ptr<CScriptRecordSink> sink;
  // 2000 blocks make records of 1,024,000 bytes. The tape branch replaces this with the profile's
  // value, 64 by default, or 32,768 bytes.
  int32_t blocks = kFileBlockingFactor;
  MString first;
  if (tapeDrive == kNoTapeDrive) {
    sink = std::make_unique<CScriptFileSink>(archivePath);
    first.Format(u"Archiving into %s in records of %d blocks", archivePath.c_str(), blocks);
  } else {
    SScsiDeviceInfo device;
    if (!FindTapeDrive(tapeDrive, device, kMessageTargetExport)) return false;
    blocks = CQuillmarkProfile::GetProfileIntW(u"Script Export", u"Block Size", kDefaultTapeBlockSize);
    if (!CheckBlockingFactor(blocks, kMessageTargetExport)) return false;
    sink = std::make_unique<CScriptTapeSink>(device, uint32_t(blocks) * 512);
    first.Format(u"Archiving to the tape drive %s in records of %d blocks", TapeDriveText(device).c_str(),
                 blocks);
  }
  // The lambda may capture locals by reference because RunArchiveStep runs it to its end before
  // returning.
  return RunArchiveStep(first, kMessageTargetExport, [&](CScriptArchive& archive) {
    std::vector<SScriptArchiveMember> members;
    // Create is reached only when the file list was read successfully, so a bad list archives
    // nothing.
    return archive.ReadFileList(fileListPath, members) && archive.Create(members, *sink, blocks);
  });
}

bool CExportImportScriptThread::RestoreArchive(const MString& restoreFolder, uint16_t tapeDrive,
                                               const MString& archivePath, bool fromOlderWorkstation,
                                               int32_t blockSize) {
  std::unique_ptr<CScriptRecordSource> source;
  int32_t blocks = kFileBlockingFactor;
  MString from = archivePath;
  if (tapeDrive == kNoTapeDrive) {
    source = std::make_unique<CScriptFileSource>(archivePath);
  } else {
    SScsiDeviceInfo device;
    if (!FindTapeDrive(tapeDrive, device, kMessageTargetImport)) return false;
    // The dialog's block size counts for tape alone; a restore from a file keeps
    // kFileBlockingFactor.
    blocks = blockSize;
    if (!CheckBlockingFactor(blocks, kMessageTargetImport)) return false;
    source = std::make_unique<CScriptTapeSource>(device, uint32_t(blocks) * 512);
    from = u"the tape drive " + TapeDriveText(device);
  }
  MString first;
  // The older-workstation flag changes this line of text and nothing else here; Extract is not
  // told about it.
  first.Format(u"Restoring %s into %s in records of %d blocks%s", from.c_str(), restoreFolder.c_str(), blocks,
               fromOlderWorkstation ? u", from Quillmark SGI" : u"");
  return RunArchiveStep(first, kMessageTargetImport, [&](CScriptArchive& archive) {
    return archive.Extract(*source, restoreFolder, blocks);
  });
}

void CExportImportScriptThread::ShowProcessOutput(const char16_t* text, int32_t target) {
  std::vector<std::u16string> lines;
  {
    std::lock_guard<std::mutex> lock(sPendingMutex);
    sPendingOutput += text ? text : u"";
    // Takes out each whole line and keeps the rest for a later call: "ab\r\ncd" yields "ab" and
    // leaves "cd" pending until a line feed arrives.
    for (size_t end; (end = sPendingOutput.find(u'\n')) != std::u16string::npos;) {
      std::u16string line = sPendingOutput.substr(0, end);
      if (!line.empty() && line.back() == u'\r') line.pop_back();
      lines.push_back(std::move(line));
      sPendingOutput.erase(0, end + 1);
    }
  }
  // Shown after the lock is released. The mutex is not recursive, so a message handler that came
  // back here with it held would deadlock.
  for (const std::u16string& line : lines) CMessageAction::Inform(nullptr, line.c_str(), target);
}

bool CExportImportScriptThread::AskOkCancel(const MString& text) {
  SAskUserQuestion question;
  question.kind = kAskMessage;
  question.icon = kAskIconQuestion;
  question.text = text;
  question.buttons = {MString(u"OK"), MString(u"Cancel")};
  return CAskUser::Ask(question);
}

void CExportImportScriptThread::ReportSystemError(int32_t code, int32_t target) {
  char buffer[256] = {};
  // This is the GNU form of strerror_r, which may return a fixed string and leave the buffer
  // untouched, so the text is read through the returned pointer.
  const char* text = ::strerror_r(code, buffer, sizeof buffer);
  CMessageAction::Error(nullptr, MString::FromUtf8(text ? text : "").c_str(), target);
}

int64_t CExportImportScriptThread::GetFreeDiskSpaceKB(const MString& path) {
  const int64_t free = MDirectory(path.c_str()).GetDiskFreeSpaceW();
  return free < 0 ? 0 : free;
}

int32_t CExportImportScriptThread::ListSubfolders(const MString& folder, MStringList& names) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  std::error_code error;
  // An error while opening or stepping ends the loop without an exception; the names found so far
  // are still sorted and added.
  for (fs::directory_iterator it(fs::path(folder.ToUtf8()), error), end; !error && it != end;
       it.increment(error)) {
    std::error_code kind;
    // symlink_status looks at the link itself, so a link to a folder is left out. AddFolderSizeKB
    // recurses through this list and could otherwise circle through a link to a parent.
    if (it->symlink_status(kind).type() == fs::file_type::directory) found.push_back(it->path().filename());
  }
  std::sort(found.begin(), found.end());
  // The tail separator goes first, so "/a/" and "/a" both give "/a/<name>".
  const MString base = DeleteTailDirectorySeparator(folder.c_str());
  for (const std::string& name : found) names.Add((base + u"/" + MString::FromUtf8(name)).c_str());
  return int32_t(found.size());
}

void CExportImportScriptThread::AddFolderSizeKB(const MString& folder, int64_t& total) {
  MStringList subfolders;
  ListSubfolders(folder, subfolders);
  // Every level of the recursion has its own list, so the GetHead and GetNext position of this
  // loop is not disturbed by the calls inside it.
  for (MString* sub = subfolders.GetHead(); sub; sub = subfolders.GetNext()) AddFolderSizeKB(*sub, total);
  namespace fs = std::filesystem;
  std::error_code error;
  for (fs::directory_iterator it(fs::path(folder.ToUtf8()), error), end; !error && it != end;
       it.increment(error)) {
    std::error_code failed;
    if (it->symlink_status(failed).type() != fs::file_type::regular) continue;
    const uintmax_t size = it->file_size(failed);
    if (failed) continue;
    // Sizes round down, but not below 1: 0 and 1023 bytes count 1, 1536 bytes count 1, 4096 bytes
    // count 4.
    total += size < 1024 ? 1 : int64_t(size / 1024);
  }
}
