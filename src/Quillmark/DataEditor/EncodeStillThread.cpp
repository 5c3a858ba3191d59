// The still encoding task.
#include "EncodeStillThread.h"

#include "dmListReads.h"

#include "MessageAction.h"

namespace {

// Null stands for CallStillEncoder. The value is atomic because SetStillEncoder may run on one
// thread while a worker reads it in RunSelf.
std::atomic<CEncodeStillThread::StillEncoderCall> gStillEncoder{nullptr};

SStillAttributes ReadStillAttributes(OStill* still) {
  SStillAttributes read;
  read.input = still->GetMediaFilePath();
  read.output = still->GetEncodedStillPath();
  read.yuv = still->IsInstanceOf(kOYuvStillClassId);
  read.resolution = int32_t(still->GetResolution());
  read.encodeType = still->GetEncodeType();
  read.aspectRatio = still->GetAspectRatio();
  read.sizeType = still->GetSize();
  // The qualified calls reach OImage's own width and height, even if a derived class overrides
  // them.
  read.width = still->OImage::GetWidth();
  read.height = still->OImage::GetHeight();
  read.bitRate = uint32_t(still->GetBitRate());
  return read;
}

}  // namespace

CEncodeStillThread::CEncodeStillThread(OStill* still) : CQuillmarkThread(true), mStill(still) {
  mWorker = true;
  mThreadType = kEncodeStillThreadType;
  mSingleRun = true;
  mVisible = false;
  SetDescription(u"Encoding still picture.");
}

CEncodeStillThread::~CEncodeStillThread() = default;

CEncodeStillThread::StillEncoderCall CEncodeStillThread::SetStillEncoder(StillEncoderCall call) {
  return gStillEncoder.exchange(call);
}

// The name and arguments are copied into the task here, so RunSelf can work and report errors
// without the still. The begin notice comes after the argument check: a refused still sends none.
bool CEncodeStillThread::PrePlay() {
  OStill* still = mStill.Get();
  if (!still) return false;
  mStillName = dmNameOrEmpty(still);
  mEncodes = !still->IsInstanceOf(kOMpiStillClassId);
  if (mEncodes) {
    MString fault;
    if (!MakeStillEncodeArguments(ReadStillAttributes(still), mArguments, fault)) {
      MString text;
      text.Format(u"The still %s cannot be encoded. %s", mStillName, fault);
      CMessageAction::Error(nullptr, text.c_str());
      return false;
    }
  }
  still->Notify(kStillEncodeBegin, 0, 0);
  return CQuillmarkThread::PrePlay();
}

void CEncodeStillThread::RunSelf() {
  mSucceeded.store(false);
  if (!mEncodes) return;
  const StillEncoderCall set = gStillEncoder.load();
  // Only a negative result is a failure; 0 and positive values count as success.
  const int32_t result = (set ? set : &CallStillEncoder)(mArguments);
  mSucceeded.store(result >= 0);
  if (result >= 0) return;
  MString text;
  text.Format(u"Failed to encode still %s. The picture %s could not be encoded.", mStillName,
              mArguments.input);
  CMessageAction::Error(nullptr, text.c_str());
}

void CEncodeStillThread::PostPlay() {
  OStill* still = mStill.Get();
  if (!still) return;
  // Both tests are needed: a run canceled after the encoder had succeeded still counts as not
  // encoded, and no end notice is sent.
  if (mSucceeded.load() && !IsCanceled()) {
    still->SetEncoded(true);
    still->Notify(kStillEncodeEnd, 0, 0);
  } else {
    still->SetEncoded(false);
  }
}
