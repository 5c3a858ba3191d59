// The script import task: the script found (restored from an archive or a
// tape first), the project emptied, the paste or the older script's
// conversion, the validation of the media and the report of the outcome.
#include "ImportScriptThread.h"

#include "ODVD.h"
#include "OMenu.h"
#include "OPGCAbstract.h"
#include "OScenario.h"
#include "OTrashCan.h"
#include "OVersion.h"
#include "OVideo.h"
#include "ODomain.h"
#include "OColorPalette.h"
#include "ooDataModelFaces.h"
#include "ooIterator.h"
#include "ooObjectSelect.h"
#include "StReferenceBuffer.h"

#include "AskUser.h"
#include "MessageAction.h"
#include "PasteRoot.h"
#include "PropertyEntry.h"
#include "QuillmarkProfile.h"
#include "SGIScriptConverter.h"
#include "SGIScriptFile.h"
#include "SGIScriptImporter.h"
#include "ScopeLocks.h"
#include "TextCodec.h"
#include "ThreadErrorCount.h"
#include "FileSpec.h"
#include "ZuzDatabase.h"
#include "ZuzMemory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char16_t kImportTaskTitle[] = u"Import Scenario";

void ImportInform(const void* sender, const char16_t* text) {
  CMessageAction::Inform(sender, text, kMessageTargetImport);
}

void ImportError(const void* sender, const char16_t* text) {
  CMessageAction::Error(sender, text, kMessageTargetImport);
}

bool IsRegularFile(const MString& path) {
  struct stat status {};
  return !path.IsEmpty() && ::stat(path.ToUtf8().c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The IDs of every object of the class (subclasses included), in the
// order of the class's walk.
std::vector<int32_t> ObjectIDsOf(CZuzDatabaseBase* database, int32_t classId) {
  std::vector<int32_t> ids;
  std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database, classId, nullptr, true));
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object; object = ooIterator::SafeNext(walk.get()))
    ids.push_back(object->GetObjectID());
  return ids;
}

// Visits every object of the class, each found by its ID and held only
// while it is visited, so that a project larger than the memory budget is
// never held whole; stops at the first visit that answers false. A visit
// reaches the object's parts through plain pointers, so the budget's
// purges wait for its end (StZuzPurgeHold) and run between visits. What
// the visits changed is committed every so often: changed objects of the
// file stay in memory until a commit stores them.
template <typename Visit>
bool VisitEach(CZuzDatabaseBase* database, int32_t classId, Visit visit) {
  constexpr size_t kCommitEvery = 512;
  const std::vector<int32_t> ids = ObjectIDsOf(database, classId);
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i != 0 && i % kCommitEvery == 0) ooObj::CommitDatabase(database);
    const TZuzSwizzler<ooObj> object(ooObj::FindObject(database, classId, ids[i], true));
    if (!object) continue;
    const StZuzPurgeHold purges;
    if (!visit(object.Get())) return false;
  }
  return true;
}

}  // namespace

CImportScriptThread::CImportScriptThread(bool autoDelete) : CExportImportScriptThread(autoDelete) {
  mWorker = false;
  mSingleRun = true;
  SetDescription(kImportTaskTitle);
}

CImportScriptThread::~CImportScriptThread() = default;

void CImportScriptThread::Setup(int32_t mode, uint16_t tapeDrive, CZuzDatabaseBase* project,
                                const MString& path, const MString& restore, bool fromOlder, int32_t blocks) {
  SetMedium(mode, tapeDrive);
  database = project;
  scriptPath = path;
  archivePath = path;
  restoreFolder = restore;
  fromOlderWorkstation = fromOlder;
  blockSize = blocks;
}

void CImportScriptThread::ReportStopped(const MString& reason) {
  MString text;
  text.Format(u"Task %s stopped: %s", kImportTaskTitle, reason.c_str());
  ImportError(this, text.c_str());
}

bool CImportScriptThread::PrePlay() {
  ImportInform(this, u"-----------------------------------------");
  ImportInform(this, u"Start Importing");
  return true;
}

void CImportScriptThread::RunSelf() {
  BroadcastMessage(kMessageScriptImportStarted, this);
  result = kResultFailed;
  // The messages of the data model's own rules (a command's destination
  // that cannot be found, a check) go to the import page while the
  // import runs; any error among them fails the import.
  const int32_t page = CMessageAction::GetWindowType(kMessageTargetDefault);
  CMessageAction::SetDefault(kMessageTargetImport);
  const CThreadErrorCount errors;
  // The import runs inline, from a command of the user-interface thread:
  // an error that ends it (a commit that failed, memory the budget could
  // not free) is said on the page here, the import fails, and the project
  // file keeps what its last commit stored.
  try {
    if (database) Import();
  } catch (const std::exception& error) {
    ReportStopped(MString::FromUtf8(error.what()));
    result = kResultFailed;
  } catch (...) {
    ReportStopped(MString(u"an unknown exception"));
    result = kResultFailed;
  }
  if (errors.Errors() > 0) result = kResultFailed;
  CMessageAction::SetDefault(page);
  BroadcastMessage(kMessageScriptImportEnded, this);
}

void CImportScriptThread::Import() {
  if (!PrepareScript()) return;
  ImportInform(this, u"------ Reading script ------");
  ClearBeforeImport();
  ooObj::CommitDatabase(database);
  const bool imported = IsOlderScript(scriptPath) ? ImportOlderScript() : PasteNativeScript();
  if (!imported) return;
  OScenario::GetScenario(database, true);
  const bool valid = ValidateImport();
  ooObj::CommitDatabase(database);
  if (valid) result = kResultDone;
}

bool CImportScriptThread::PrepareScript() {
  if (GetMode() == kMediumScript) {
    CPropertyEntry::SetImportDirectory(u"");
    return true;
  }
  ImportInform(this, u"------ Reading tape ------");
  const uint16_t drive = GetMode() == kMediumTape ? GetTapeDrive() : kNoTapeDrive;
  if (!RestoreArchive(restoreFolder, drive, archivePath, fromOlderWorkstation, blockSize)) return false;
  CPropertyEntry::SetImportDirectory(restoreFolder.c_str());
  const MString folder = DeleteTailDirectorySeparator(restoreFolder.c_str());
  for (const char16_t* name : {u"/script/script.scp", u"/script"}) {
    if (IsRegularFile(folder + name)) {
      scriptPath = folder + name;
      return true;
    }
  }
  ImportError(this, u"Script file not found");
  return false;
}

bool CImportScriptThread::IsOlderScript(const MString& path) {
  return GetSGIScriptKind(path.c_str()) == kSGIKindScript;
}

bool CImportScriptThread::ReadScriptText(const MString& path, std::u16string& text) {
  std::ifstream in(path.ToUtf8(), std::ios::binary);
  if (!in || !IsRegularFile(path)) {
    MString message;
    message.Format(u"Cannot open script file (%s)", path.c_str());
    ImportError(nullptr, message.c_str());
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  text = TextCodec::FromWindows1252(bytes);
  return true;
}

void CImportScriptThread::ClearBeforeImport() {
  if (ODVD* root = ODVD::GetDVD(database)) {
    if (OColorPalette* palette = root->GetDefaultPalette()) root->DeleteColorPalette(palette);
  }
  ooObj::CommitDatabase(database);
  if (OTrashCan* trash = OTrashCan::GetTrashCan(database)) {
    TZuzSwizzler<ooObj> keep(trash);
    while (trash->PurgeSome()) ooObj::CommitDatabase(database);
  }
  ooObj::CommitDatabase(database);
}

bool CImportScriptThread::PasteNativeScript() {
  std::u16string text;
  if (!ReadScriptText(scriptPath, text)) return false;
  ODVD* root = ODVD::GetDVD(database);
  ooObjectSelect* selection = ooObjectSelect::Get();
  if (!root || !selection) return false;
  {
    StReferenceBuffer scope(false, kMessageTargetImport);
    selection->DeselectAll();
    selection->Add(root);
    std::unique_ptr<CPasteRootEntry> paste(CPasteRootEntry::MakePasteRoot(root, true));
    if (paste) paste->PasteScript(text.data(), kMessageTargetImport);
    selection->DeselectAll();
    if (!paste) return false;
  }
  return CPropertyEntry::GetValidPaste();
}

bool CImportScriptThread::ImportOlderScript() {
  ImportInform(this, u"------ Parsing SGI script ------");
  CSGIScriptImporter importer;
  if (!importer.ReadScript(scriptPath)) return false;
  if (!importer.Check(CQuillmarkDirectories::GetDirectory(scriptPath.c_str()))) return false;
  CSGIScriptConverter converter(&importer, database);
  return converter.Convert();
}

bool CImportScriptThread::ValidateImport() {
  const bool videosValid = VisitEach(database, kOVideoClassId, [this](ooObj* object) {
    auto* video = dynamic_cast<OVideo*>(object);
    if (!video) return true;
    MString status;
    status.Format(u"Validateing Video (%s)", video->GetObjectName().c_str());
    SetStatus(status.c_str());
    if (video->IsPlaceHolder())
      video->PlaceHolderChanged();
    else if (!video->CheckFileExists(kMessageTargetImport))
      return false;
    video->UpdatePlays();
    return true;
  });
  if (!videosValid) return false;
  VisitEach(database, kOTrackClassId, [this](ooObj* track) {
    MString status;
    status.Format(u"Validateing Track (%s)", track->GetObjectName().c_str());
    SetStatus(status.c_str());
    track->Validate(kMessageTargetImport);
    return true;
  });
  VisitEach(database, kOMenuClassId, [](ooObj* object) {
    if (auto* menu = dynamic_cast<OMenu*>(object)) {
      menu->ShareMenuList();
      menu->Notify(int32_t(kOMenuCommandListId), 0, 0);
    }
    return true;
  });
  VisitEach(database, kOPGCAbstractClassId, [](ooObj* pgc) {
    for (const uint32_t id : {kOPGCPreCommandId, kOPGCPostCommandId, kOPGCCellCommandId})
      pgc->Notify(int32_t(id), 0, 0);
    return true;
  });
  if (ODVD* root = ODVD::GetDVD(database))
    if (OVersion* version = root->GetModifierVersion()) version->SetToCurrent();
  return true;
}

void CImportScriptThread::PostPlay() {
  CPropertyEntry::SetImportDirectory(u"");
  if (result != kResultDone) {
    ImportError(this, u"Importing failed");
    CAskUser::Message(u"Importing failed.", kAskIconStop);
    return;
  }
  if (database) {
    const MString project = CQuillmarkDirectories::GetDirectory(MString(database->GetPathName()).c_str());
    if (!project.IsEmpty()) CQuillmarkDirectories::SetScenarioDirectory(project.c_str());
  }
  const MString scriptFolder =
      GetMode() == kMediumScript    ? CQuillmarkDirectories::GetDirectory(scriptPath.c_str())
      : GetMode() == kMediumArchive ? CQuillmarkDirectories::GetDirectory(archivePath.c_str())
                                    : MString();
  if (!scriptFolder.IsEmpty()) CQuillmarkDirectories::SetScriptDirectory(scriptFolder.c_str());
  ImportInform(this, u"Finish Importing");
  CAskUser::Message(u"Completed.", kAskIconInformation);
}
