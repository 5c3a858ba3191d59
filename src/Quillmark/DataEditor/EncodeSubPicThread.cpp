// The sub-picture encoder library and the encoding task.
#include "EncodeSubPicThread.h"

#include "SubPicEncode.h"

#include "MessageAction.h"

// Runs a sub-picture control script through an encoder function looked up in a shared library on
// first use. The task sends its begin notice in PrePlay, encodes on the worker in RunSelf and
// marks the asset in PostPlay. The status stored by RunSelf is what PostPlay decides on. Tasks use
// this instance unless SetLibrary has put another in its place.
CLibrarySubPicEncoder gSubPicEncoderLibrary;

namespace {

std::atomic<CLibrarySubPicEncoder*> gTaskLibrary{nullptr};

CLibrarySubPicEncoder& TaskLibrary() {
  CLibrarySubPicEncoder* set = gTaskLibrary.load();
  return set ? *set : gSubPicEncoderLibrary;
}

}  // namespace

CLibrarySubPicEncoder::CLibrarySubPicEncoder(const char16_t* fileName) : CSharedLibrary(fileName) {}

CLibrarySubPicEncoder::~CLibrarySubPicEncoder() {
  // The entry points into the library, so it is cleared before the library is unloaded.
  mEntry.store(nullptr);
  Unload();
}

int CLibrarySubPicEncoder::Encode(MStringList& script) {
  void* entry = mEntry.load();
  // A failed lookup leaves null behind, so the next call tries again.
  if (!entry) {
    entry = LoadFunction("subpic_cmp");
    mEntry.store(entry);
  }
  if (!entry) {
    MString text;
    text.Format(u"Subpicture encoder failed. The encoder library %s cannot be loaded.", GetLibraryPath());
    CMessageAction::Error(nullptr, text.c_str());
    return -1;
  }
  return reinterpret_cast<CSubPicEncode::EncoderEntry>(entry)(&script);
}

CEncodeSubPicThread::CEncodeSubPicThread(MStringList& script, OSubPic* subPic)
    : CQuillmarkThread(true), mSubPic(subPic) {
  mScript.AddList(&script);
  mWorker = true;
  mThreadType = kEncodeSubPicThreadType;
  mVisible = false;
  SetDescription(u"Encoding Subpicture.");
}

CEncodeSubPicThread::~CEncodeSubPicThread() = default;

CLibrarySubPicEncoder* CEncodeSubPicThread::SetLibrary(CLibrarySubPicEncoder* library) {
  return gTaskLibrary.exchange(library);
}

bool CEncodeSubPicThread::PrePlay() {
  OSubPic* subPic = mSubPic.Get();
  if (!subPic) return false;
  subPic->Notify(kSubPicEncodeBegin, 0, 0);
  return CQuillmarkThread::PrePlay();
}

void CEncodeSubPicThread::RunSelf() {
  // Only the low byte is kept. The -1 for a missing library becomes 255, which is not 0, so
  // PostPlay leaves the sub-picture as it was.
  const int status = TaskLibrary().Encode(mScript) & 0xFF;
  mStatus.store(status);
  CSubPicEncode::ReportResult(status);
}

void CEncodeSubPicThread::PostPlay() {
  OSubPic* subPic = mSubPic.Get();
  if (!subPic || mStatus.load() != 0 || IsCanceled()) return;
  subPic->SetEncoded(true);
  subPic->Notify(kSubPicEncodeEnd, 0, 0);
}
