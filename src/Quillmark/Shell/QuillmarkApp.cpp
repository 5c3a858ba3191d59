// The application object: construction, start-up, idle work and shut-down.
#include "QuillmarkApp.h"

#include <sys/resource.h>

#include <algorithm>
#include <utility>

#include "CommandIds.h"
#include "AskUser.h"
#include "ColorEngine.h"
#include "DataModelRegistration.h"
#include "EditCommands.h"
#include "FileSpec.h"
#include "HWSimThread.h"
#include "IdleProcess.h"
#include "LibraryCinemaster.h"
#include "LoadedModules.h"
#include "MessageAction.h"
#include "OTrashCan.h"
#include "ProjectCommands.h"
#include "ObjectCommands.h"
#include "QuillmarkDoc.h"
#include "QuillmarkProfile.h"
#include "QuillmarkWindows.h"
#include "ShellServices.h"
#include "SWSimThread.h"
#include "ScopeLocks.h"
#include "StDataObjects.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"
#include "ZuzDatabase.h"
#include "ZuzMemory.h"
#include "ooObj.h"
#include "ooReferenceLink.h"

// Start-up reads this twice: LoadPreferences takes it from the "Preference" section, then
// CQuillmarkDBApp::InitInstance from "Settings", and the later read decides. Shut-down writes the
// value to both sections.
bool gExpandPGC = false;

CQuillmarkApp* CQuillmarkApp::sApp = nullptr;

namespace {

// The budget and reserve before the application set its own.
int32_t gBudgetBefore = kZuzDefaultBudget;
int32_t gReserveBefore = 0;

}  // namespace

// ---- CQuillmarkApp ----------------------------------------------------------------

CQuillmarkApp::CQuillmarkApp() {
  // Set first, so GetApp answers while the rest is built. GetDBApp still gives null here, because
  // the object counts as a CQuillmarkDBApp only once that class's constructor runs.
  sApp = this;
  mVersion.SetMajorVersion(kMajorVersion);
  mVersion.SetMinorVersion(kMinorVersion);
  mVersion.SetBugFixVersion(kBugFixVersion);
  mVersion.SetDataFormatVersion(kDataFormatVersion);
  mVersion.SetBuildVersion(kBuildVersion);
  // Read before ZuzSetBudget replaces them; the destructor puts these two values back.
  gBudgetBefore = ZuzGetBudget();
  gReserveBefore = ZuzGetReserve();
  ZuzSetBudget(kMemoryAllowance, kMemoryReserve);
  AddApplicationCommands();
}

// The document goes first, while the engine's budget, the format answers and GetApp are still in
// place. Members of the derived classes are already destroyed by now, and virtual calls reach only
// this class's versions.
CQuillmarkApp::~CQuillmarkApp() {
  mDocument.reset();
  // ExitInstance normally clears this already; the check covers a run that ended without it, and
  // leaves another object's registration alone.
  if (ZuzGetApplicationFormats() == this) ZuzSetApplicationFormats(nullptr);
  ZuzSetBudget(gBudgetBefore, gReserveBefore);
  if (sApp == this) sApp = nullptr;
}

void CQuillmarkApp::AddApplicationCommands() {
  mCommands.Add(kCmdAbout, MString(u"&About Quillmark..."), [this] { ShowAbout(); });
  // ShowAbout is looked up when the command runs, not here, so the most derived override is called
  // although the entry is made in the base constructor.
  mCommands.Add(kCmdPrintSetup, MString(u"P&rint Setup..."), [] {
    if (IQuillmarkWindows* windows = GetQuillmarkWindows()) windows->ShowPrintSetup();
  });
  AddEditCommands(*this, mCommands);
}

// Each step is recorded before its work, so the last recorded name tells how far a start-up got.
// The order matters: the formats, the recent list and the document factory must be in place before
// ProcessCommandLine opens a project. A false result skips the main window and undoes none of the
// earlier steps.
bool CQuillmarkApp::InitInstance() {
  IQuillmarkWindows* windows = GetQuillmarkWindows();
  // The object database's question for a file's format family is answered
  // from here before any project is opened.
  StartupStep("ApplicationFormats");
  ZuzSetApplicationFormats(this);
  StartupStep("SetAppProfile");
  CQuillmarkProfile::SetAppProfile();
  StartupStep("CreateSimSupervisor");
  CreateSimSupervisor();
  StartupStep("RaiseOpenFileLimit");
  RaiseOpenFileLimit();
  StartupStep("SetWorkingSet");
  SetWorkingSet();
  StartupStep("StartDrawingKit");
  if (windows) windows->StartDrawingKit();
  StartupStep("RegisterPropertyKinds");
  if (ShellServices().registerPropertyKinds) ShellServices().registerPropertyKinds();
  StartupStep("PrepareCommandLine");
  StartupStep("InitHook");
  InitHook();
  StartupStep("LoadRecentFiles");
  // AddToRecentFileList drops a path while this list is null, so it has to exist before any
  // project is opened.
  mRecentFiles = std::make_unique<CRecentFileList>(kRecentFileCount);
  mRecentFiles->ReadList();
  StartupStep("AddDocTemplates");
  AddDocTemplates();
  StartupStep("ShowSplash");
  ShowSplash();
  StartupStep("LoadPreferences");
  LoadPreferences();
  StartupStep("ParseCommandLine");
  StartupStep("StartDragDrop");
  if (windows) windows->StartDragDrop();
  StartupStep("CreateThreadDispatcher");
  CThreadDispatcher::GetThreadDispatcher();
  if (windows) windows->ConnectDispatcher();
  StartupStep("ProcessCommandLine");
  if (!ProcessCommandLine()) return false;
  StartupStep("ShowMainFrame");
  if (windows) windows->ShowMainFrame();
  return true;
}

// Raises only the soft limit, and never lowers it. With a soft limit of 256, a hard limit of 1024
// gives 1024 and an unlimited one gives 2048; a soft limit of 4096 stays. A failure leaves the old
// limit and is not reported.
void CQuillmarkApp::RaiseOpenFileLimit() {
  rlimit limit{};
  const rlim_t wanted = kOpenFileLimit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

// With a minimum of 20 MiB and every request refused, 64 and 32 MiB are asked for, and the loop
// ends at 16 MiB. The services record must hold a working-set control, though its two functions
// may be empty: no getMinimum counts as 0, no request as granted.
void CQuillmarkApp::SetWorkingSet() {
  const SWorkingSetControl& control = *ShellServices().workingSetControl;
  const uint64_t minimum = control.getMinimum ? control.getMinimum() : 0;
  // Asks for the target (and half as much again at most), halving it after
  // every request, until one is granted or the target no longer exceeds
  // what the process has. A refusal is not reported.
  while (mWorkingSetTarget > minimum) {
    const uint64_t target = mWorkingSetTarget;
    const bool granted = control.request ? control.request(target, target * 3 / 2) : true;
    // Halved after a granted request too, so GetWorkingSetTarget then gives half of what was
    // granted: 64 MiB granted leaves 32 MiB.
    mWorkingSetTarget /= 2;
    if (granted) break;
  }
}

// Looks at the first argument only, and an empty one counts as none. A plain CQuillmarkApp ends
// start-up when the project does not open; a CQuillmarkDBApp goes on. With no path, the answer of
// the "New" command decides.
bool CQuillmarkApp::ProcessCommandLine() {
  auto* self = dynamic_cast<CQuillmarkDBApp*>(this);
  if (!mArguments.empty() && !mArguments.front().IsEmpty()) {
    if (!self) return OpenDocumentFile(mArguments.front()) != nullptr;
    // A project that cannot be opened (the message said why) leaves the
    // user in the project manager, not outside the program. A path that
    // does not exist yet names a new project.
    if (!OpenDocumentFile(mArguments.front())) ShowProjectManager(*self, true);
    return true;
  }
  if (!self) return true;
  return ShellServices().newCommand(*self);
}

// One document object serves every project: the first call makes it, later calls reuse it once
// SaveModified agrees. If that refuses, the open project stays as it was. After a failed
// OnOpenDocument the object is kept, so GetDocument can be non-null although this returned null.
CQuillmarkProDoc* CQuillmarkApp::OpenDocumentFile(const MString& path) {
  if (!mDocument) {
    if (!mDocumentFactory) return nullptr;
    mDocument = mDocumentFactory();
    if (!mDocument) return nullptr;
  } else if (!mDocument->SaveModified()) {
    return nullptr;
  }
  if (!mDocument->OnOpenDocument(path.c_str())) return nullptr;
  mDocument->SetPathName(path.c_str(), true);
  return mDocument.get();
}

// Dropping the object after the close makes the next OpenDocumentFile ask the factory for a fresh
// one.
void CQuillmarkApp::CloseAllDocuments() {
  if (!mDocument) return;
  mDocument->OnCloseDocument();
  mDocument.reset();
}

void CQuillmarkApp::AddToRecentFileList(const MString& path) {
  if (!mRecentFiles) return;
  mRecentFiles->Add(path);
  // Written at once: the list survives an end that never reaches the
  // shut-down.
  mRecentFiles->WriteList();
}

// Trash is purged only while no background thread is counted; otherwise just the idle processes
// run. Each call purges a little per open database and asks for another call while objects remain,
// so the work is spread over many short idle steps.
bool CQuillmarkApp::OnIdle(int32_t count) {
  if (!NoBackgroundTasks()) {
    gIdleProcesses.ExecuteAll();
    return DefaultOnIdle(count);
  }
  int32_t pending = 0;
  for (CZuzDatabaseBase* database = CZuzDatabaseBase::GetFirstDatabase(); database;
       database = database->GetNextDatabase()) {
    if (!database->IsOpen()) continue;
    OTrashCan* trash = OTrashCan::GetTrashCan(database);
    if (!trash) continue;
    {
      // The inner block ends the cursor object right after the purge, before any commit. It is
      // made only when an ordered list is among the oldest trash.
      std::unique_ptr<StQuillmarkTrashCursor> cursor;
      if (trash->HasOrderedListAmongOldest()) cursor = std::make_unique<StQuillmarkTrashCursor>();
      if (trash->PurgeSome()) ++mPurgeCounter;
    }
    pending += trash->GetCount();
    // The counter carries over between idle calls and rises only when something was purged. With
    // one open project, the commit comes on the 64th such call.
    if (mPurgeCounter >= kPurgesPerCommit) {
      ooObj::CommitDatabase(database);
      mPurgeCounter = 0;
    }
  }
  gIdleProcesses.ExecuteAll();
  // DefaultOnIdle stands first so that it runs on every call, whatever is pending.
  return DefaultOnIdle(count) || pending != 0;
}

// Preferences are saved first, while all services still stand. The document is not closed here; if
// still open, it goes with the destructor.
int32_t CQuillmarkApp::ExitInstance() {
  IQuillmarkWindows* windows = GetQuillmarkWindows();
  ShutdownStep("SavePreferences");
  SavePreferences();
  ShutdownStep("DeleteThreadDispatcher");
  CThreadDispatcher::DeleteAll();
  ShutdownStep("ReleasePropertyKinds");
  if (ShellServices().releasePropertyKinds) ShellServices().releasePropertyKinds();
  ShutdownStep("StopDrawingKit");
  if (windows) windows->StopDrawingKit();
  ShutdownStep("StopDragDrop");
  if (windows) windows->StopDragDrop();
  ShutdownStep("ReleaseInstanceLock");
  mInstanceLock.Release();
  ShutdownStep("WriteRecentFiles");
  if (mRecentFiles) mRecentFiles->WriteList();
  ZuzSetApplicationFormats(nullptr);
  return 0;
}

bool CQuillmarkApp::NoBackgroundTasks() { return CThreadAction::GetThreadAction()->GetThreadCount() == 0; }

// The lock is held for the whole purge, including an override of PurgeObjects. PurgeObjects takes
// no lock itself.
int32_t CQuillmarkApp::PurgeObjectsLocked() {
  StGlobalLock lock;
  return PurgeObjects();
}

// The result is always 0, not a count of purged objects.
int32_t CQuillmarkApp::PurgeObjects() {
  for (CZuzDatabaseBase* database = CZuzDatabaseBase::GetFirstDatabase(); database;
       database = database->GetNextDatabase())
    ooObjectCache::PurgeDatabase(database);
  return 0;
}

namespace {

// Opens the file or address outside the program; an error naming it when
// the system does not open it.
void OpenOutside(const MString& fileOrAddress) {
  IQuillmarkWindows* windows = GetQuillmarkWindows();
  if (!windows || windows->OpenExternal(fileOrAddress)) return;
  const MString text = MString(u"\"") + fileOrAddress + MString(u"\" could not be opened.");
  CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
}

}  // namespace

void CQuillmarkApp::ShowHelpContents() {
  const MString help = CQuillmarkDirectories::GetDocumentationDirectory() + u"Quillmark.html";
  // Checked first so that a missing file gets its own message instead of the general one from
  // OpenOutside.
  if (!MFileSpecWin(help).FileExist()) {
    const MString text = MString(u"The help file \"") + help + MString(u"\" is missing.");
    CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
    return;
  }
  OpenOutside(help);
}

void CQuillmarkApp::ShowWebSite() {
  OpenOutside(CQuillmarkProfile::GetProfileStringW(u"QUILLMARK", u"Web Site", kWebSite));
}

MString CQuillmarkApp::GetObjectText(ooObj* object) {
  if (!object) return MString(u"Error");
  // An element's Name; an object without one is named by its kind.
  MString name;
  // The return value alone decides; the text itself is not examined.
  if (object->GetPropertyValue(nullptr, kOElementNameId, &name)) return name;
  return object->GetObjectName();
}

int16_t CQuillmarkApp::GetDataFormatVersion() {
  const CVersionControl* version = CVersionControl::gVersionControl;
  // The fallback is the same constant the constructor stores in mVersion.
  return version ? version->GetDataFormatVersion() : kDataFormatVersion;
}

void CQuillmarkApp::ShowMessage(const char* text) {
  CAskUser::Message(MString::FromUtf8(text), kAskIconExclamation);
}

// ---- CQuillmarkDBApp --------------------------------------------------------------

CQuillmarkDBApp::CQuillmarkDBApp() {
  // The service is asked once, here, so it must be filled in before the application is
  // constructed.
  if (ShellServices().makeTimeWrappers) mTimeWrappers = ShellServices().makeTimeWrappers();
  RegisterDataModelClasses();
  // Building the two class lists makes their classes known to the engine.
  { StDataObjectsSE scenarioEditor; }
  { StDataObjectsProject project; }
  AddProjectCommands(*this, GetCommands());
}

// Defined here because the header only forward-declares the supervisor class, and its unique_ptr
// needs the full type to delete it.
CQuillmarkDBApp::~CQuillmarkDBApp() = default;

void CQuillmarkDBApp::CreateSimSupervisor() {
  if (ShellServices().makeSimSupervisor) mSimSupervisor = ShellServices().makeSimSupervisor();
}

// The base start-up comes first, so a project may already be open and the main window shown when
// the decoders are probed. The probes only produce messages; none of their results stops the
// start-up.
bool CQuillmarkDBApp::InitInstance() {
  if (!CQuillmarkApp::InitInstance()) return false;
  StartupStep("ClearSplash");
  mSplash = false;
  StartupStep("ProbeHardwareDecoder");
  switch (CQuillmarkHWSimThread::Initialize()) {
    case 2:
      CMessageAction::Inform(nullptr, u"Quadrant MPEG decoder is present.", kMessageTargetGeneral);
      break;
    case 1:
      CMessageAction::Inform(nullptr, u"Sigma Design MPEG decoder is present.", kMessageTargetGeneral);
      break;
    case 0:
      CMessageAction::Warning(
          nullptr, u"Quadrant or Sigma Design MPEG decoder is not present or the driver is not installed.",
          kMessageTargetGeneral);
      CMessageAction::Warning(nullptr, u"Hardware decoding of video may not work.", kMessageTargetGeneral);
      break;
    default:
      break;
  }
  StartupStep("ProbeSoftwareDecoder");
  if (!CQuillmarkSWSimThread::Initialize()) {
    CAskUser::Message(MString(u"Your display must be set to 24 or 32 bit (TrueColor) mode to display video.\n"
                              u"Otherwise software decoder may not work."),
                      kAskIconExclamation);
  }
  StartupStep("SetObjectCommandStart");
  ooObjectCommands::sStartId = kCmdObjectCommandFirst;
  StartupStep("ReadSettings");
  gExpandPGC = CQuillmarkProfile::GetProfileIntW(u"Settings", u"Expand PGC", 0) != 0;
  StartupStep("EndFirstNew");
  // Still true while ProcessCommandLine ran "New" inside the base start-up, which lets IsFirstNew
  // tell that run from later ones.
  mFirstNew = false;
  return true;
}

// The simulation window goes before its supervisor, and both before the base class deletes the
// thread dispatcher and stops the drawing kit.
int32_t CQuillmarkDBApp::ExitInstance() {
  ShutdownStep("WriteSettings");
  CQuillmarkProfile::WriteProfileInt(u"Settings", u"Expand PGC", gExpandPGC ? 1 : 0);
  ShutdownStep("DeleteCinemaster");
  delete CLibraryCinemaster::gObj;
  CLibraryCinemaster::gObj = nullptr;
  ShutdownStep("DeleteSimWindow");
  if (ShellServices().deleteSimWindow) ShellServices().deleteSimWindow();
  ShutdownStep("DeleteSimSupervisor");
  mSimSupervisor.reset();
  return CQuillmarkApp::ExitInstance();
}

void CQuillmarkDBApp::LoadPreferences() {
  gExpandPGC = CQuillmarkProfile::GetProfileIntW(u"Preference", u"Expand PGC", 0) != 0;
}

void CQuillmarkDBApp::SavePreferences() {
  CQuillmarkProfile::WriteProfileInt(u"Preference", u"Expand PGC", gExpandPGC ? 1 : 0);
}

void CQuillmarkDBApp::NewProjectFromWizard() {
  if (ShellServices().newProjectFromWizard) ShellServices().newProjectFromWizard(*this);
}

// ---- CQuillmarkProApp -------------------------------------------------------------

CQuillmarkProApp::CQuillmarkProApp() = default;

bool CQuillmarkProApp::InitInstance() {
  StartupStep("IsFirstInstance");
  // Checked before anything else, so a second instance leaves without registering formats or
  // opening a project.
  if (!IsFirstInstance()) return false;
  return CQuillmarkDBApp::InitInstance();
}

bool CQuillmarkProApp::IsFirstInstance() {
  // A lock acquired here stays held while the program runs; CQuillmarkApp::ExitInstance releases
  // it.
  if (mInstanceLock.Acquire()) return true;
  CAskUser::Message(MString(u"Quillmark is already running"), kAskIconInformation);
  return false;
}

void CQuillmarkProApp::AddDocTemplates() {
  // Only stores the factory; the document is made by the first OpenDocumentFile.
  SetDocumentFactory([] { return std::make_unique<CQuillmarkProDoc>(); });
}

void CQuillmarkProApp::ShowSplash() {
  if (IQuillmarkWindows* windows = GetQuillmarkWindows()) {
    windows->ShowSplash(CColorEngine::GetSplashBitmapFullPath(1), kSplashTime);
    // Set only when a splash was really requested; CQuillmarkDBApp::InitInstance clears it once
    // the base start-up is through.
    SetSplashShown(true);
  }
}

void CQuillmarkProApp::LoadPreferences() {
  CColorEngine::CheckSystemColor(1);
  CQuillmarkDBApp::LoadPreferences();
}

void CQuillmarkProApp::ShowAbout() {
  if (IQuillmarkWindows* windows = GetQuillmarkWindows())
    windows->ShowAbout(MString(u"About Quillmark"), ListLoadedModules());
}
