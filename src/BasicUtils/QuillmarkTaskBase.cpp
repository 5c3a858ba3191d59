// The stop and can-kill flags seen by library code.
#include "QuillmarkTaskBase.h"

#include "TaskPauseGate.h"

MQuillmarkTaskBase::~MQuillmarkTaskBase() = default;

bool MQuillmarkTaskBase::IsStop() const {
  if (mPauseGate)
    mPauseGate->Checkpoint();
  else
    CTaskPauseGate::CheckCurrent();
  return mStopFlag && mStopFlag->load(std::memory_order_acquire);
}

void MQuillmarkTaskBase::SetCanKill(bool canKill) const {
  if (mCanKillFlag) mCanKillFlag->store(canKill, std::memory_order_release);
}
