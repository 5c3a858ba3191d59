// The item display with a picture and its extraction task.
#include "SimpleObjectDisplay.h"

#include "Image.h"

CSimpleObjectDisplay::CSimpleObjectDisplay(CObjectInterface* view) : CObjectInterfaceReference(view) {}

CSimpleObjectDisplay::~CSimpleObjectDisplay() {
  // The task's work uses this display's own parts: stop it first.
  if (auto* task = dynamic_cast<CObjectInterfaceReferenceThread*>(GetWorkerTask())) {
    SetWorkerTask(nullptr);
    task->SetObjectRef(nullptr);
  }
  ResetImage();
}

void CSimpleObjectDisplay::RunFromThread() { ReallyRefreshImage(); }
void CSimpleObjectDisplay::ReallyRefreshImage() {}
bool CSimpleObjectDisplay::HasIcon() { return true; }

void CSimpleObjectDisplay::ResetImage() {
  delete mImage.exchange(nullptr);
  mStarted = 0;
}

void CSimpleObjectDisplay::SetImage(CImage* image) {
  CImage* previous = mImage.exchange(image);
  if (previous != image) delete previous;
}

void CSimpleObjectDisplay::RefreshImage() {
  if (mImage.load() || mStarted >= mLimit || GetWorkerTask()) return;
  ++mStarted;
  auto* task = new CObjectDisplayThread(this);
  SetWorkerTask(task);
  // A refused task is gone; an inline one has reported its end already.
  if (!task->Execute()) SetWorkerTask(nullptr);
}

CImage* CSimpleObjectDisplay::GetImage() {
  RefreshImage();
  return mImage.load();
}

CObjectDisplayThread::CObjectDisplayThread(CSimpleObjectDisplay* display)
    : CObjectInterfaceReferenceThread(display) {
  mThreadType = kObjectDisplayTaskType;
  SetDescription(u"Extracting icon image...");
  mSingleRun = true;
  mVisible = false;
  mWorker = !(display && display->HasIcon());
}
