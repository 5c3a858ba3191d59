// The script export task: its questions, the file list, the seven top
// objects as script text, the archive step and the report of the outcome.
#include "ExportScriptThread.h"

#include "ExportFilePathMap.h"

#include "OData.h"
#include "ODVD.h"
#include "ODefaultInfo.h"
#include "ODiscInfo.h"
#include "OEncryptionInfo.h"
#include "OJacketInfo.h"
#include "OLayoutInfo.h"
#include "OProjectInfo.h"
#include "OScenario.h"
#include "OTextDataInfo.h"
#include "OTrackGroup.h"
#include "OVersion.h"
#include "ooIterator.h"
#include "ooList.h"

#include "AskUser.h"
#include "File.h"
#include "MessageAction.h"
#include "PasteRoot.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"
#include "QuillmarkProfile.h"
#include "ScopeLocks.h"
#include "ScriptArchiveMedia.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr char16_t kExportTaskTitle[] = u"Export Scenario";
constexpr char16_t kExportCanceledText[] = u"Exporting was canceled.";

void ExportInform(const void* sender, const char16_t* text) {
  CMessageAction::Inform(sender, text, kMessageTargetExport);
}

void ExportError(const void* sender, const char16_t* text) {
  CMessageAction::Error(sender, text, kMessageTargetExport);
}

// Size of an existing file in bytes; -1 when there is none.
int64_t ExistingFileSize(const MString& path) {
  struct stat status {};
  // stat follows links, so a link to a regular file gives that file's size, while a folder or
  // device gives -1.
  if (path.IsEmpty() || ::stat(path.ToUtf8().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return int64_t(status.st_size);
}

bool PathExists(const MString& path) {
  struct stat status {};
  // lstat does not follow links, so a link whose target is gone still counts as existing and
  // ConfirmOverwrite asks about it.
  return !path.IsEmpty() && ::lstat(path.ToUtf8().c_str(), &status) == 0;
}

void RemoveExportFile(const MString& path) {
  // The result is ignored on purpose of repeated cleanup: an empty path or a file already gone is
  // no error here.
  if (!path.IsEmpty()) ::unlink(path.ToUtf8().c_str());
}

// A new private file (mode 0600) at path, empty; false (errno set) when
// it cannot be made or is there already.
bool CreatePrivateFile(const MString& path) {
  // O_EXCL makes an existing name, a link included, fail with EEXIST instead of being opened, so
  // no other file's content is touched.
  const int fd = ::open(path.ToUtf8().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The object's entry as the export writes it: "self", exporting.
std::unique_ptr<CPropertyEntry> ExportEntry(CPropertyObject* object) {
  std::unique_ptr<CPropertyEntry> entry(
      CPropertyEntryMetaList::GetMetaList().CreatePropertyEntry(PropertyKind("obj ")));
  // The meta list may give no entry. Both callers cope with null: WriteObject tests it, and
  // ExpandEach's cast of null ends it at once.
  if (!entry) return entry;
  entry->SetObject(object);
  entry->SetTag(kPropertySelf);
  entry->SetExporting(true);
  return entry;
}

// Expands the entry and every group below it as the writing does, one
// block at a time, and lets each go again: every part and icon the rows
// reach is made on the way.
void ExpandEach(CPropertyEntry* entry) {
  auto* group = dynamic_cast<CGroupPropertyEntry*>(entry);
  if (!group) return;
  group->Expand(true);
  // Entries count from 1, and a null entry marks the end of the group.
  for (int32_t i = 1; CPropertyEntry* child = group->GetEntry(i); ++i) ExpandEach(child);
  // Collapsed again after its children are done, so at a given moment only the groups on the path
  // down to the current entry are open.
  group->Expand(false);
}

void ReportCreateFailure(const void* sender, const MString& path, int error) {
  MString text;
  text.Format(u"Cannot create %s: %s", path.c_str(), MString::FromUtf8(std::strerror(error)).c_str());
  ExportError(sender, text.c_str());
}

}  // namespace

CExportScriptThread::CExportScriptThread(bool autoDelete) : CExportImportScriptThread(autoDelete) {
  mWorker = true;
  mSingleRun = true;
  mControllable = true;
  SetDescription(kExportTaskTitle);
}

CExportScriptThread::~CExportScriptThread() {
  // The claim was made with a plain pointer to filePathList, so it goes while the map still
  // exists. PostPlay does the same cleanup; here it covers a task that did not get that far.
  mClaim.reset();
  RemoveTemporaryFiles();
}

// Must come before PrePlay, which reads the mode, the project and the target to decide what to ask
// and prepare.
void CExportScriptThread::Setup(int32_t mode, uint16_t tapeDrive, CZuzDatabaseBase* project,
                                const MString& target) {
  SetMedium(mode, tapeDrive);
  database = project;
  targetPath = target;
}

bool CExportScriptThread::PrePlay() {
  ExportInform(this, u"-----------------------------------------");
  ExportInform(this, u"Start Exporting");
  // A tape has no target file to replace, so the question is left out for it.
  if (GetMode() != kMediumTape && !ConfirmOverwrite()) return false;
  if (database) {
    // The parts the worker reads are made here, on the engine thread, so
    // that it never waits for the engine while it holds the global lock:
    // the top objects, then whatever the rows of the objects below them
    // reach (a track's recording information, an empty icon drawn), by
    // expanding the same entries the worker writes.
    ODVD* root = ODVD::GetDVD(database);
    CPropertyObject* const tops[] = {root ? root->GetModifierVersion() : nullptr,
                                     ODataGroup::GetRoot(database),
                                     OTrackGroup::GetRoot(database),
                                     OScenario::GetScenario(database, true),
                                     OProjectInfo::GetProjectInfo(database),
                                     ODefaultInfo::GetRoot(database),
                                     root ? root->GetColorPaletteList() : nullptr};
    for (CPropertyObject* top : tops)
      if (top) ExpandEach(ExportEntry(top).get());
    if (GetMode() != kMediumScript) {
      // The returned objects are not needed here. PrepareFileList asks for the same five later,
      // and it runs only for the archive and tape media, hence the mode test.
      ODiscInfo::GetDiscInfo(database);
      OEncryptionInfo::GetEncryptionInfo(database);
      OJacketInfo::GetJacketInfo(database);
      OTextDataInfo::GetTextDataInfo(database);
      OLayoutInfo::GetLayoutInfo(database);
    }
  }
  if (GetMode() == kMediumScript) return true;
  // From here on the map exists just for archive and tape exports; a plain script returned above
  // and leaves it null. Export tests the same mode before using it.
  filePathList = std::make_unique<CExportFilePathMap>();
  const MString& work = filePathList->GetWorkFolder();
  // Without a work folder both paths stay empty. PrePlay still succeeds, and PrepareFileList then
  // reports the empty list path and fails the export.
  if (!work.IsEmpty()) {
    tempScriptPath = work + u"/script.scp";
    fileListPath = work + u"/filelist.txt";
  }
  return true;
}

bool CExportScriptThread::ConfirmOverwrite() {
  if (!PathExists(targetPath)) return true;
  MString text;
  text.Format(u"Script file ( %s ) already exists.\nOverwrite?", targetPath.c_str());
  // A refusal ends the task before it starts: PrePlay returns false and nothing has been created
  // yet.
  if (CAskUser::YesNo(text, kAskIconQuestion)) return true;
  ExportInform(this, kExportCanceledText);
  CAskUser::Message(kExportCanceledText, kAskIconStop);
  return false;
}

// Runs the export between a started and an ended message. The ended message goes out on the
// exception path too, before the rethrow, so listeners get the pair either way. With no database
// nothing is written and the result stays kResultDone.
void CExportScriptThread::RunSelf() {
  BroadcastMessage(kMessageScriptExportStarted, this);
  result = kResultDone;
  SetStatus(u" ");
  try {
    if (database) Export();
  } catch (...) {
    // The task base reports why the work stopped; the export failed, and
    // its script does not take the target's place.
    result = kResultFailed;
    RemoveExportFile(mScriptPart);
    mScriptPart = MString();
    BroadcastMessage(kMessageScriptExportEnded, this);
    throw;
  }
  BroadcastMessage(kMessageScriptExportEnded, this);
}

// Runs in a fixed order: claim and file list for archive and tape, then the script text, then the
// rename or the archive step. Failures are recorded in result for PostPlay to report, not
// returned.
void CExportScriptThread::Export() {
  if (GetMode() != kMediumScript) {
    // Kept in a member rather than a local so that the claim outlasts this method; PostPlay lets
    // it go.
    mClaim = std::make_unique<CScriptExportClaim>(filePathList.get());
    if (!mClaim->IsHeld() ||
        !PrepareFileList(database, fileListPath, filePathList.get(), true, GetMode() == kMediumArchive)) {
      result = kResultFailed;
      return;
    }
  }
  MFileUniv file;
  if (!OpenScriptFile(file)) {
    result = kResultFailed;
    return;
  }
  const bool written = WriteTopObjects(&file);
  // Closed before the rename or the archive step, so that the text still in the file's buffer is
  // on disk when the script is moved or read.
  file.FClose();
  // The result is tested again because WriteTopObjects ignores the answer of its last three
  // writes; a cancel during those shows up only here.
  if (written && result.load() != kResultCanceled) {
    if (GetMode() == kMediumScript) {
      // rename replaces an existing target in one step. Until then the old script stays whole, and
      // a failed or canceled export does not touch it.
      if (::rename(mScriptPart.ToUtf8().c_str(), targetPath.ToUtf8().c_str()) != 0) {
        ReportSystemError(errno, kMessageTargetExport);
        result = kResultFailed;
      }
    } else {
      ExportInform(this, u"------ Writing to tape ------");
      const uint16_t drive = GetMode() == kMediumTape ? GetTapeDrive() : kNoTapeDrive;
      // A false return covers both outcomes, so WasArchiveCanceled decides which one is recorded.
      // After a success, a cancel that KillSelf noted outside the running step is kept.
      if (!RunArchiveCommand(fileListPath, drive, targetPath))
        result = WasArchiveCanceled() ? kResultCanceled : kResultFailed;
      else if (result.load() != kResultCanceled)
        result = kResultDone;
    }
  }
  // A script that did not take the target's place goes.
  RemoveExportFile(mScriptPart);
  mScriptPart = MString();
}

// Makes the file privately first and then opens it by name for text. A plain script goes to a part
// file kept in mScriptPart, the other media use tempScriptPath in the work folder.
bool CExportScriptThread::OpenScriptFile(MFileUniv& file) {
  bool made = false;
  int error = 0;
  if (GetMode() == kMediumScript) {
    std::string part;
    const int fd = CreatePrivateFileBeside(targetPath, part);
    // Saved at once, because the close below may change errno.
    error = errno;
    if (fd >= 0) {
      ::close(fd);
      mScriptPart = MString::FromUtf8(part);
      made = true;
    }
  } else if (!tempScriptPath.IsEmpty()) {
    made = CreatePrivateFile(tempScriptPath);
    error = errno;
  }
  if (made && file.FOpen(GetMode() == kMediumScript ? mScriptPart : tempScriptPath, MFile::kCreateText) == 0)
    return true;
  // The system's reason is given only when making the file failed. An empty tempScriptPath leaves
  // error at 0, and a failed FOpen has made set, so both get just the general message.
  if (!made && error != 0)
    ReportCreateFailure(this, GetMode() == kMediumScript ? targetPath : tempScriptPath, error);
  ExportError(this, u"Fail to create script file.");
  return false;
}

bool CExportScriptThread::WriteTopObjects(MFileUniv* file) {
  // The thread's holder keeps only the object found last: the root is
  // held here, or the engine thread's purge between the objects' writes
  // could free it under the last one.
  const TZuzSwizzler<ooObj> root(ODVD::GetDVD(database));
  if (!root) return true;
  auto* dvd = static_cast<ODVD*>(root.Get());
  // The answer is not needed here: a cancel stays in result, so the next WriteObject reports it
  // and stops the writing.
  WriteObject(dvd->GetModifierVersion(), file);
  if (!WriteObject(ODataGroup::GetRoot(database), file)) return false;
  if (!WriteObject(OTrackGroup::GetRoot(database), file)) return false;
  if (!WriteObject(OScenario::GetScenario(database, true), file)) return false;
  WriteObject(OProjectInfo::GetProjectInfo(database), file);
  WriteObject(ODefaultInfo::GetRoot(database), file);
  WriteObject(dvd->GetColorPaletteList(), file);
  return true;
}

// Writes one top object as script text. A null object writes nothing and is no failure; false
// means that the export was canceled, not that the writing failed.
bool CExportScriptThread::WriteObject(CPropertyObject* object, MFileUniv* file) {
  if (object) {
    // The lock covers one object and is released between objects, so other threads get their turn
    // during a long export.
    StGlobalLock lock;
    if (std::unique_ptr<CPropertyEntry> entry = ExportEntry(object)) entry->ExpandAndCopy(file);
  }
  return result.load() != kResultCanceled;
}

// Registers everything the archive will hold, adds up its size, asks the user to go on, and then
// has the map write the list. False stands for a failure as well as for Cancel, and the caller
// records kResultFailed for either.
bool CExportScriptThread::PrepareFileList(CZuzDatabaseBase* project, const MString& listPath,
                                          CExportFilePathMap* map, bool estimate, bool checkDiskSpace) {
  // The empty list file is made first, so a work folder that cannot be written ends the export
  // before the database is walked. WriteFileList fills it at the end.
  if (listPath.IsEmpty() || !CreatePrivateFile(listPath)) {
    ReportCreateFailure(this, listPath, listPath.IsEmpty() ? ENOENT : errno);
    return false;
  }
  // Belongs to no object, so its entry key is "0-50".
  map->AddPath(tempScriptPath, nullptr, kExportScriptFile);
  int64_t kilobytes = 0;
  MString pcFolder;
  {
    // Held for the walk through the project and released at the end of this block: the folder
    // scan, the user's answer and the list writing below do not keep other threads waiting.
    StGlobalLock lock;
    std::unique_ptr<ooIterator> files(ooObj::NewClassIterator(project, kODataFileClassId, nullptr, true));
    for (ooObj* found = ooIterator::SafeCurrent(files.get()); found;
         found = ooIterator::SafeNext(files.get())) {
      auto* dataFile = dynamic_cast<ODataFile*>(found);
      if (!dataFile) continue;
      if (estimate) {
        const int64_t size = dataFile->GetFileSizeKB();
        // Zero and negative sizes are left out, so they cannot lower the total.
        if (size > 0) kilobytes += size;
      }
      dataFile->CollectFiles(map);
    }
    ooObj* infos[] = {ODiscInfo::GetDiscInfo(project), OEncryptionInfo::GetEncryptionInfo(project),
                      OJacketInfo::GetJacketInfo(project), OTextDataInfo::GetTextDataInfo(project),
                      OLayoutInfo::GetLayoutInfo(project)};
    for (ooObj* info : infos)
      if (info) info->CollectFiles(map);
    // Copied out so that the folder can be measured after the lock is released.
    if (OLayoutInfo* layout = OLayoutInfo::GetLayoutInfo(project)) pcFolder = layout->GetPCDirectory();
  }
  if (estimate && !pcFolder.IsEmpty()) AddFolderSizeKB(pcFolder, kilobytes);
  // Whole megabytes, rounded down: 5000 KB shows as 4 MB, and anything under 1024 KB as 0 MB.
  const int64_t estimated = kilobytes / 1024;
  MString question;
  // Asked for only when the archive goes to a file; for a tape the free space of a disk says
  // nothing, so the estimate stands alone.
  if (!checkDiskSpace) {
    question.Format(u"Estimated backup file size (%d MB)", estimated);
  } else {
    int64_t available = GetFreeDiskSpaceKB(targetPath) / 1024;
    const int64_t replaced = ExistingFileSize(targetPath);
    if (replaced > 0) available += replaced / 1024 / 1024;
    // Too little space changes the wording but does not stop the export. With 1,500,000 KB free
    // (1464 MB) an estimate of 1464 MB still gets the plain question, one of 1465 MB the warning.
    if (available >= estimated)
      question.Format(u"Available disk space (%dMB), Estimated backup file size (%d MB)", available,
                      estimated);
    else
      question.Format(
          u"Estimated backup file size (%d MB) is lager than available disk space (%dMB). Are you sure?",
          estimated, available);
  }
  if (!AskOkCancel(question)) return false;
  return map->WriteFileList(listPath);
}

// The order matters: the claim points to the map, and the map's destructor removes the work folder
// that holds the list and the script. So claim, files and map go in turn, and all three are gone
// before the user sees the closing message.
void CExportScriptThread::PostPlay() {
  mClaim.reset();
  RemoveTemporaryFiles();
  filePathList.reset();
  switch (result.load()) {
    case kResultDone: {
      const MString folder = CQuillmarkDirectories::GetDirectory(targetPath.c_str());
      // Remembers the target's folder after a successful export alone; a failed or canceled one
      // leaves the script directory as it was.
      if (!folder.IsEmpty()) CQuillmarkDirectories::SetScriptDirectory(folder.c_str());
      ExportInform(this, u"Finish Exporting");
      CAskUser::Message(u"Completed.", kAskIconInformation);
      break;
    }
    case kResultFailed:
      ExportError(this, u"Exporting was failed");
      CAskUser::Message(u"Exporting was failed.", kAskIconStop);
      break;
    default:
      ExportError(this, u"Exporting was canceled");
      CAskUser::Message(kExportCanceledText, kAskIconStop);
      break;
  }
}

// The paths are not cleared, so the destructor unlinks them again after PostPlay; by then the
// files are gone and the calls have no effect.
void CExportScriptThread::RemoveTemporaryFiles() {
  RemoveExportFile(fileListPath);
  RemoveExportFile(tempScriptPath);
  RemoveExportFile(mScriptPart);
}

// Outside an archive step a cancel is just this mark in result: WriteObject and Export look at it
// at their next check. During the step the request goes to the archive through KillProcess.
bool CExportScriptThread::KillSelf() {
  if (!IsProcessRunning()) {
    result = kResultCanceled;
    return false;
  }
  // The step can end between the two tests. Then there is nothing left to stop, and result keeps
  // the outcome of the step.
  if (!KillProcess()) return false;
  result = kResultCanceled;
  return true;
}
