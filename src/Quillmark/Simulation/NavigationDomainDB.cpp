// The part the language and title nodes share (see the header).
#include "NavigationDomainDB.h"

#include "NavigationPGCDB.h"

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
