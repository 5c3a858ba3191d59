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
  delete mImage;
  mImage = nullptr;
  mStarted = 0;
}

void CSimpleObjectDisplay::SetImage(CImage* image) {
  if (image == mImage) return;
  delete mImage;
  mImage = image;
}

void CSimpleObjectDisplay::RefreshImage() {
  if (mImage || mStarted >= mLimit || GetWorkerTask()) return;
  ++mStarted;
  auto* task = new CObjectDisplayThread(this);
  SetWorkerTask(task);
  // A refused task is gone; an inline one has reported its end already.
  if (!task->Execute()) SetWorkerTask(nullptr);
}

CImage* CSimpleObjectDisplay::GetImage() {
  RefreshImage();
  return mImage;
}

CObjectDisplayThread::CObjectDisplayThread(CSimpleObjectDisplay* display)
    : CObjectInterfaceReferenceThread(display) {
  mThreadType = kObjectDisplayTaskType;
  SetDescription(u"Extracting icon image...");
  mSingleRun = true;
  mVisible = false;
  mWorker = !(display && display->HasIcon());
}
