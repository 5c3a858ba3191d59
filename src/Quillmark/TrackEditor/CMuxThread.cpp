// The multiplexing task of one object: see CMuxThread.h.
#include "CMuxThread.h"

#include "ooObj.h"

CMuxThread::CMuxThread(ooObj* object, int32_t streamNumber)
    : CQuillmarkThread(true), mObject(object), mStreamNumber(streamNumber) {
  mWorker = true;
  mSingleRun = true;
  mControllable = true;
  SetDescription(u"Multiplexing...");
}

CMuxThread::~CMuxThread() = default;

ooObj* CMuxThread::GetObject() const { return mObject.Get(); }

void CMuxThread::SetVobFileSpec(const char16_t* path) { mVobFile.SetFilePath(path); }

void CMuxThread::SetVofFileSpec(const char16_t* path) { mVofFile.SetFilePath(path); }

void CMuxThread::SetDuration(const CDuration& span) {
  mDuration = span;
  mHasDuration = true;
}

bool CMuxThread::PrePlay() { return false; }

bool CMuxThread::KillSelf() {
  Cancel();
  return true;
}

void CMuxThread::Cancel() { RequestStop(); }
