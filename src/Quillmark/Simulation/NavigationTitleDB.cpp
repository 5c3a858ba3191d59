// A title's navigation node (see the header).
#include "NavigationTitleDB.h"

#include "NavigationPGCDB.h"
#include "NavigationPlayInfoDB.h"

#include "OTitle.h"

CNavigationTitleDB::CNavigationTitleDB(CNavigationPlayInfoDB* parent) { SetParentPlayInfo(parent); }

CNavigationTitleDB::~CNavigationTitleDB() = default;

OTitle* CNavigationTitleDB::GetHeldTitle() const { return dynamic_cast<OTitle*>(mTitle.Get()); }

// ---- the title's operations -----------------------------------------------------------------

OPGCAbstract* CNavigationTitleDB::GetPGC(int32_t) {
  LogCall("GetPGC");
  return nullptr;
}

int32_t CNavigationTitleDB::UploadTitle(CNavigationPlayInfoDB*, CNavigationPlayNumberInfo*) {
  LogCall("UploadTitle");
  return -1;
}

int32_t CNavigationTitleDB::PlayPGC(CNavigationPlayInfoDB*, CNavigationPlayNumberInfo*, int32_t changed) {
  LogCall("PlayPGC", changed);
  return -1;
}

// ---- forwarding ------------------------------------------------------------------------------

int32_t CNavigationTitleDB::PlayCurrent(CNavigationPlayInfoDB*) {
  ++Forwarded().play;
  return mPGC ? mPGC->PlayCurrent() : 0;
}

int32_t CNavigationTitleDB::PauseCurrent(CNavigationPlayInfoDB*) {
  ++Forwarded().pause;
  return mPGC ? mPGC->PauseCurrent() : 0;
}

int32_t CNavigationTitleDB::StopCurrent(CNavigationPlayInfoDB*) {
  ++Forwarded().stop;
  return mPGC ? mPGC->StopCurrent() : 0;
}

int32_t CNavigationTitleDB::ConditionChanged(CNavigationPlayInfoDB* position) {
  ++Forwarded().condition;
  return mPGC ? mPGC->ConditionChanged(position, false) : 0;
}
