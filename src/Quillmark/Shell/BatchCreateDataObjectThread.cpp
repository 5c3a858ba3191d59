#include "BatchCreateDataObjectThread.h"

#include "ShellServices.h"

#include "MessageAction.h"
#include "ThreadStatus.h"

#include "OData.h"
#include "ODefaultInfoDE.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "dmReach.h"
#include "ooObj.h"

namespace {

// The factory points a new sub-picture at its file before it is in a
// project, where its display start cannot find the picture it shows: the
// picture's lines come out empty and the encoder refuses the script. Once
// filed, the display start is placed for the picture again.
void PlacePicture(OSubPic* subPic) {
  if (subPic->IsPlaceHolder()) return;
  if (OSubPicDcsDisplayStart* start = subPic->GetDisplayStart())
    start->SetupForImage(subPic->OImage::GetWidth(), subPic->OImage::GetHeight(), subPic->GetResolution());
}

}  // namespace

CBatchCreateDataObjectThread::CBatchCreateDataObjectThread(ODataGroup* folder, resolution_t standard)
    : CQuillmarkThread(true), mFolder(folder), mStandard(standard) {
  mWorker = true;
  mThreadType = kBatchCreateDataObjectThreadType;
  mSingleRun = true;
  mHasProgress = true;
  mControllable = false;
  SetDescription(u"Importing data objects.");
}

CBatchCreateDataObjectThread::~CBatchCreateDataObjectThread() {
  mFiles.clear();
  // The folder's last reference goes on the engine thread.
  if (mFolder.Get()) dmRunOnEngineThread([this] { mFolder = nullptr; });
}

bool CBatchCreateDataObjectThread::PrePlay() {
  mControllable = mFiles.size() > 1;
  return mFolder.Get() != nullptr;
}

bool CBatchCreateDataObjectThread::KillSelf() { return true; }

void CBatchCreateDataObjectThread::AddFile(const MString& path) { mFiles.push_back(path); }

CreateDataEdit::DataRef CBatchCreateDataObjectThread::CreateDataObject(const MString& path) {
  CreateDataEdit factory;
  CreateDataEdit::DataRef made;
  if (!factory.CreateFromPath(made, path, mStandard, &mPrompts)) return {};
  return made;
}

void CBatchCreateDataObjectThread::RunSelf() {
  BeforeImport();
  const int64_t count = static_cast<int64_t>(mFiles.size());
  int32_t accepted = 0, rejected = 0;
  for (int64_t i = 1; i <= count; ++i) {
    if (IsCanceled()) break;
    const MString& path = mFiles[static_cast<size_t>(i - 1)];
    if (path.IsEmpty()) continue;
    CThreadStatus::Status(i - 1, count, (u"Importing " + path).c_str());
    if (MFileSpecWin::IsFileOnReadOnlyDrive(path.c_str())) {
      MString text;
      text.Format(u"%s is on a read-only drive. This is not supported. please copy it to a writable disk.",
                  path);
      CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
      continue;
    }
    CreateDataEdit::DataRef made = CreateDataObject(path);
    if (!made) {
      ++rejected;
      continue;
    }
    CMessageAction::Inform(nullptr, (u"Accepted " + path).c_str(), kMessageTargetDefault);
    ODataFile* data = made.Get();
    dmRunOnEngineThread([this, data] { FileAndEncode(data); });
    AfterCreate(data);
    ++accepted;
    // The asset is the folder's now; its last reference of this thread
    // goes on the engine thread as every release that may free it.
    dmRunOnEngineThread([&made] { made = nullptr; });
  }
  if (accepted + rejected > 0) {
    MString text;
    text.Format(u"%d file(s) accepted, %d file(s) rejected", accepted, rejected);
    CMessageAction::Inform(nullptr, text.c_str(), kMessageTargetDefault);
  }
  dmRunOnEngineThread([this] { ooObj::CommitDatabase(mFolder->GetDatabase()); });
}

void CBatchCreateDataObjectThread::FileAndEncode(ODataFile* data) {
  ODataGroup* folder = mFolder.Get();
  if (ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(folder->GetDatabase()))
    defaults->ApplyDefaults(data);
  data->MakeIcon();
  folder->AddData(data);
  auto* subPic = dynamic_cast<OSubPic*>(static_cast<ooObj*>(data));
  if (subPic) PlacePicture(subPic);
  IBatchImportEncoder* encoder = *ShellServices().importEncoder;
  if (!encoder) return;
  if (subPic)
    encoder->EncodeSubPicture(subPic);
  else if (data->IsInstanceOf(kOStillClassId))
    encoder->EncodeStill(static_cast<OStill*>(static_cast<ooObj*>(data)));
}
