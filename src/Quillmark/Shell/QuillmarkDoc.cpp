// The project document.
#include "QuillmarkDoc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "CommandIds.h"
#include "AskUser.h"
#include "DataModelRegistration.h"
#include "FileCopy.h"
#include "IdleProcess.h"
#include "MessageAction.h"
#include "OData.h"
#include "ODVD.h"
#include "ODefaultInfo.h"
#include "OProjectInfo.h"
#include "OScenario.h"
#include "OTrackGroup.h"
#include "OVersion.h"
#include "QuillmarkApp.h"
#include "QuillmarkProfile.h"
#include "QuillmarkWindows.h"
#include "ReplaceDataFilePath.h"
#include "VersionControl.h"
#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzSafeFile.h"
#include "ZuzTextEnv.h"
#include "ooObj.h"
#include "ooObjectCache.h"

// Carries one project file through opening, saving under another name and closing. Opening
// releases the previous project, lets the engine open the file, sets a new database up, asks about
// damage and checks the version; a refusal at any of these steps discards the contents again.
// Saving flushes the open database, copies its file and reopens the copy. The derived classes
// supply the set-up and version check, and hand the database to the windows or take it away. Views
// have to let go before a flush or close and be attached again afterwards, because the flush
// purges the object cache.
bool NoDefaultScenario = false;

namespace {

std::string NativePath(const std::u16string& path) {
  return CZuzTextEnv::GetCurrent().NativeName(path.c_str());
}

// Whether the two paths name one file (the same file reached through
// another name included).
bool IsSameFile(const std::u16string& a, const std::u16string& b) {
  // Device and inode numbers together identify a file, so links to the same file compare equal.
  // They are used only when both paths can be examined; a save target that does not exist yet
  // falls through to comparing the resolved paths.
  const std::string first = NativePath(a);
  const std::string second = NativePath(b);
  struct stat one {};
  struct stat two {};
  if (::stat(first.c_str(), &one) == 0 && ::stat(second.c_str(), &two) == 0)
    return one.st_dev == two.st_dev && one.st_ino == two.st_ino;
  std::error_code error;
  return std::filesystem::weakly_canonical(first, error) == std::filesystem::weakly_canonical(second, error);
}

// The file name with its extension, without its folder.
MString FileTitle(const std::u16string& path) {
  // Both separators count, whichever comes last: "/work/films\a.scn" gives "a.scn". A path without
  // a separator is returned whole.
  const size_t slash = path.find_last_of(u"/\\");
  return MString(path.substr(slash == std::u16string::npos ? 0 : slash + 1).c_str());
}

}  // namespace

// ---- CQuillmarkDoc ----------------------------------------------------------------

MString CQuillmarkDoc::OpenFailureText(const std::u16string& path) const {
  MString text;
  const int32_t error = GetOpenError();
  // The damage list is tested first because it says more than an error code.
  if (!GetOpenDamage().empty()) {
    // The problems the engine listed, under a first line of its own.
    const std::string& damage = GetOpenDamage();
    // The engine's own first line is dropped: "Heading\nfault A\nfault B" leaves "fault A\nfault
    // B". A text of one line is kept whole, so the message is not left without a reason.
    const size_t lines = damage.find('\n');
    const std::string problems = lines == std::string::npos ? damage : damage.substr(lines + 1);
    text.Format(u"Unable to open %s: the file is damaged and cannot be read, not even read-only:\n%s",
                path.c_str(), MString::FromUtf8(problems).c_str());
  } else if (error == kZuzErrNotDatabase) {
    text.Format(u"Unable to open %s: the file is not a Quillmark project.", path.c_str());
  } else if (error > 0 && error < 4096) {
    text.Format(u"Unable to open %s: %s.", path.c_str(), MString::FromUtf8(std::strerror(error)).c_str());
  } else if (error != 0) {
    text.Format(u"Unable to open %s: the file cannot be read as a project (error %d).", path.c_str(), error);
  } else {
    text.Format(u"Unable to open %s", path.c_str());
  }
  return text;
}

CQuillmarkDoc::CQuillmarkDoc() : CZuzDocMFC(1, 0, 0, 1, 1) {
  // The application owns its one document.
  SetAutoDelete(false);
}

CQuillmarkDoc::~CQuillmarkDoc() = default;

void CQuillmarkDoc::SetPathName(const std::u16string& path, bool addToRecent) {
  CZuzDocMFC::SetPathName(path, addToRecent);
  mTitle = FileTitle(path);
  // The application may not exist yet, or any more, when a path is set; the title is taken in
  // either case.
  if (addToRecent && CQuillmarkApp::GetApp())
    CQuillmarkApp::GetApp()->AddToRecentFileList(MString(path.c_str()));
}

bool CQuillmarkDoc::OnNewDocument() {
  CAskUser::Message(MString(u"You must run Quillmark from Quillmark Project Manager."), kAskIconExclamation);
  return false;
}

bool CQuillmarkDoc::OnOpenDocument(const std::u16string& path) {
  StQuillmarkBusyCursor busy;
  // The project open so far (if any) is closed below.
  ReleaseTimeWrappers();
  ooObjectHolder::Clear();
  ooObjectCache::PurgeDatabase(GetDatabase());
  DeleteContents();
  bool opened = false;
  try {
    opened = CZuzDocMFC::OnOpenDocument(path);
    // Set-up runs inside the try block, so a project that opens but cannot be set up is discarded
    // and reported like one that failed to open.
    if (opened && IsNewDatabase(GetDatabase())) SetupDatabase(GetDatabase());
  } catch (const std::exception&) {
    ooObjectHolder::Clear();
    DeleteContents();
    opened = false;
  }
  if (!opened) {
    // A later program's file was named as such by the engine already.
    if (GetOpenError() != kZuzErrFormatMismatch)
      CAskUser::Message(OpenFailureText(path), kAskIconExclamation);
    return false;
  }
  if (CZuzDatabaseBase* database = GetDatabase(); database && database->IsDamaged()) {
    // Opened read-only by the engine: nothing is written unless the user
    // takes it as it is.
    MString question;
    question.Format(u"%s\n\nOpen it read-only?", MString::FromUtf8(database->GetDamage()).c_str());
    if (!CAskUser::YesNo(question, kAskIconExclamation, false)) {
      ooObjectHolder::Clear();
      DeleteContents();
      return false;
    }
  }
  ooObjectCache::PurgeDatabase(GetDatabase());
  // A passed version check stamps the record, so it comes after the other grounds for refusal. The
  // hooks below therefore run only for an accepted project.
  if (!CheckVersion(GetDatabase())) {
    // Closed without a commit: the refused file stays as it was.
    ooObjectHolder::Clear();
    DeleteContents();
    return false;
  }
  AfterOpenHook();
  AfterOpenHook2();
  return true;
}

void CQuillmarkDoc::ReleaseTimeWrappers() {
  CQuillmarkDBApp* app = CQuillmarkDBApp::GetDBApp();
  IQuillmarkTimeWrappers* wrappers = app ? app->GetTimeWrappers() : nullptr;
  CZuzDatabaseBase* database = GetDatabase();
  if (wrappers && database && database->IsOpen()) wrappers->ReleaseDatabase(database);
}

// Commits without asking, and does nothing when no database is open. The commit has to precede the
// purge so that changes held in cached objects are written before the cache is emptied.
void CQuillmarkDoc::CommitAndPurge() {
  CZuzDatabaseBase* database = GetDatabase();
  if (!database || !database->IsOpen()) return;
  StQuillmarkBusyCursor busy;
  ooObjectHolder::Clear();
  ooObj::CommitDatabase(database);
  ooObjectCache::PurgeDatabase(database);
}

// The idle processes run before the commit, so whatever they still change is included in it. The
// question to the user comes last, and only for a document that is still marked modified.
bool CQuillmarkDoc::SaveModified() {
  ooObj::DeselectAll();
  gIdleProcesses.ExecuteAll();
  CommitAndPurge();
  return BaseSaveModified();
}

bool CQuillmarkDoc::BaseSaveModified() {
  if (!IsModified()) return true;
  MString question;
  question.Format(u"Save changes to %s?", mTitle.c_str());
  // Declining counts as success and lets the caller go on; false comes only from a save that was
  // tried and failed.
  if (!CAskUser::YesNo(question, kAskIconQuestion, true)) return true;
  return OnSaveDocument(GetPathName());
}

bool CQuillmarkDoc::OnSaveDocument(const std::u16string& path) {
  // The flag is remembered for the failure paths, then cleared before SaveModified. Left set, it
  // would make BaseSaveModified ask the user and call this method again from inside the save.
  const bool modified = IsModified();
  SetModifiedFlag(false);
  SaveModified();
  if (path.empty()) return true;
  CZuzDatabaseBase* database = GetDatabase();
  // The source path is kept in a string of its own, because opening the target closes the database
  // it came from and the way back still needs it.
  const std::u16string source = database ? database->GetPathName() : std::u16string();
  if (database && IsSameFile(source, path)) {
    // Saving onto the open file: the flush above was the whole save.
    AttachViews();
    return true;
  }
  // The conditions are tried in this order so that the file is copied only once the commit has
  // succeeded; otherwise the copy could lack the latest changes.
  if (!database || !ooObj::CommitDatabase(database) || !SaveCopy(source, path)) {
    CMessageAction::Error(nullptr, kCopyFailedMessage, 0);
    AttachViews();
    SetModifiedFlag(modified);
    return false;
  }
  if (!OnOpenDocument(path)) {
    // The copy cannot be opened: back to the project where it was.
    OnOpenDocument(source);
    SetModifiedFlag(modified);
    return false;
  }
  SetModifiedFlag(false);
  SetPathName(path, true);
  return true;
}

bool CQuillmarkDoc::SaveCopy(const std::u16string& source, const std::u16string& target) {
  // The temporary file lies beside the target so that the last step is a rename within one folder.
  // The target is not touched until the copy is complete.
  const std::u16string temporary = ZuzFreeName(target, u".tmp");
  if (!CopyFileInKernel(NativePath(source), NativePath(temporary))) return false;
  try {
    // A failed folder sync after the rename still leaves the target
    // holding the copy.
    (void)ZuzReplaceFile(temporary, target);
  } catch (const std::exception&) {
    ::unlink(NativePath(temporary).c_str());
    return false;
  }
  return true;
}

void CQuillmarkDoc::OnCloseDocument() {
  // The wrappers go first, while the database is open, and the commit follows before the base
  // class closes it.
  ReleaseTimeWrappers();
  CommitAndPurge();
  ooObjectHolder::Clear();
  CZuzDocMFC::OnCloseDocument();
}

// ---- CQuillmarkDBDoc --------------------------------------------------------------

CQuillmarkDBDoc::CQuillmarkDBDoc() { mFirstObjectCommandId = kCmdObjectCommandFirst; }

bool CQuillmarkDBDoc::IsNewDatabase(CZuzDatabaseBase* database) {
  return OVersion::LacksCreatorVersion(database);
}

void CQuillmarkDBDoc::SetupDatabase(CZuzDatabaseBase* database) {
  if (!database) return;
  // The classes have to be in the catalogue before the first objects are made. The Get calls that
  // follow create what they do not find. The creator version made here is also what IsNewDatabase
  // looks for, so a project that was set up is not set up again when next opened.
  EnterProjectCatalogue(*database);
  if (ODVD* root = ODVD::GetDVD(database)) root->GetCreatorVersion();
  ODefaultInfo::GetRoot(database);
  OProjectInfo::GetProjectInfo(database);
  OScenario::GetScenario(database, !NoDefaultScenario);
  ODataGroup::GetRoot(database);
  OTrackGroup::GetRoot(database);
  SetupHook();
}

bool CQuillmarkDBDoc::CheckVersion(CZuzDatabaseBase* database) {
  ODVD* root = ODVD::GetDVD(database);
  OVersion* record = root ? root->GetModifierVersion() : nullptr;
  // A project without a modifier record is accepted and left unstamped.
  if (!record) return true;
  const CVersionControl* running = CVersionControl::gVersionControl;
  // The compiled-in format number stands in when no version control object is installed. Only a
  // greater number is refused: with a program at 7, a record of 8 is turned away, while 7 and 6
  // pass and are stamped.
  const int16_t program = running ? running->GetDataFormatVersion() : kDataFormatVersion;
  if (record->GetDataFormatVersion() > program) {
    CAskUser::Message(MString(u"This scenario was modified by a later version of Quillmark."),
                      kAskIconExclamation);
    return false;
  }
  record->SetToCurrent();
  return true;
}

bool CQuillmarkDBDoc::ListenToMessage(int32_t message, void*) {
  return message == kMessageAssetDoubleClicked;
}

// ---- CQuillmarkProDoc -------------------------------------------------------------

bool CQuillmarkProDoc::OnOpenDocument(const std::u16string& path) {
  if (!CQuillmarkDBDoc::OnOpenDocument(path)) return false;
  // The views are attached before the search for missing files, so the user sees the project
  // behind the message. Missing files do not make the open fail.
  AttachViews();
  const std::vector<ODataFile*> missing = FindMissingDataFiles(GetDatabase());
  if (!missing.empty()) CAskUser::Message(MissingDataFilesText(missing), kAskIconExclamation);
  return true;
}

void CQuillmarkProDoc::AttachViews() {
  IQuillmarkDocViews* views = GetQuillmarkDocViews();
  // Without installed views this does nothing; ViewsCreated calls it again once the windows exist.
  if (!views) return;
  views->SetDatabase(GetDatabase());
  views->ConnectAssetManager(CQuillmarkDirectories::GetTemplateDirectory(), this);
  if (views->IsMainFrame()) CMessageAction::Clear(kMessageTargetGeneral);
}

void CQuillmarkProDoc::DetachViews() {
  if (IQuillmarkDocViews* views = GetQuillmarkDocViews()) views->SetDatabase(nullptr);
}

bool CQuillmarkProDoc::SaveModified() {
  // The simulation and the editors let go before the base class commits and purges, since they
  // work on objects of this database.
  if (CQuillmarkDBApp* app = CQuillmarkDBApp::GetDBApp())
    if (IQuillmarkSimSupervisor* supervisor = app->GetSimSupervisor()) supervisor->DropSimulatedObject();
  DetachViews();
  return CQuillmarkDBDoc::SaveModified();
}

void CQuillmarkProDoc::OnCloseDocument() {
  DetachViews();
  CQuillmarkDBDoc::OnCloseDocument();
}

void CQuillmarkProDoc::RefreshEditors() {
  if (IQuillmarkDocViews* views = GetQuillmarkDocViews()) views->RefreshEditors();
}

CCommandProcess* CQuillmarkProDoc::GetActiveCommandProcess() {
  IQuillmarkDocViews* views = GetQuillmarkDocViews();
  return views ? views->GetActiveCommandProcess() : nullptr;
}
