// The part the language and title nodes share (see the header).
#include "NavigationDomainDB.h"

#include "NavigationPGCDB.h"
#include "NavigationPlayInfoDB.h"

// Passes requests from the level above down to the PGC node. Each forwarder counts before it tests
// the link, so a request shows in the log even when no node is set, and then answers 0.
// PlayDomainPGC instead fails with -1 without a node.
int32_t CNavigationDomainDB::PlayCurrent(CNavigationPlayInfoDB*) {
  ++Forwarded().play;
  return mPGC ? mPGC->PlayCurrent() : 0;
}

int32_t CNavigationDomainDB::PauseCurrent(CNavigationPlayInfoDB*) {
  ++Forwarded().pause;
  return mPGC ? mPGC->PauseCurrent() : 0;
}

int32_t CNavigationDomainDB::StopCurrent(CNavigationPlayInfoDB*) {
  ++Forwarded().stop;
  return mPGC ? mPGC->StopCurrent() : 0;
}

int32_t CNavigationDomainDB::ConditionChanged(CNavigationPlayInfoDB* position) {
  ++Forwarded().condition;
  return mPGC ? mPGC->ConditionChanged(position, false) : 0;
}

int32_t CNavigationDomainDB::PlayDomainPGC(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target,
                                           int32_t changed, bool selectStreams) {
  if (!mPGC) return -1;
  // Must precede UploadPGC, which stores the target's number in current. Numbers alone are
  // compared.
  if (current->GetPGCNumber() != target->GetPGCNumber()) changed = 1;
  if (changed) {
    if (mPGC->UploadPGC(current, target) < 0) return -1;
    if (selectStreams) mPGC->SelectStreams();
  }
  return mPGC->DoPlay(current, target, changed);
}
