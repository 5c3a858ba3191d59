// A menu language's navigation node (see the header).
#include "NavigationLangDB.h"

#include "NavigationPGCDB.h"
#include "NavigationPlayInfoDB.h"

#include "OLanguage.h"

CNavigationLangDB::CNavigationLangDB(CNavigationPlayInfoDB* parent) { SetParentPlayInfo(parent); }

CNavigationLangDB::~CNavigationLangDB() = default;

OLanguage* CNavigationLangDB::GetHeldLanguage() const { return dynamic_cast<OLanguage*>(mLanguage.Get()); }

// ---- the language's operations -----------------------------------------------------------------

OPGCAbstract* CNavigationLangDB::GetPGC(int32_t) {
  LogCall("GetPGC");
  return nullptr;
}

int32_t CNavigationLangDB::UploadLanguage(CNavigationPlayInfoDB*, CNavigationPlayNumberInfo*) {
  LogCall("UploadLanguage");
  return -1;
}

int32_t CNavigationLangDB::PlayPGC(CNavigationPlayInfoDB*, CNavigationPlayNumberInfo*, int32_t changed) {
  LogCall("PlayPGC", changed);
  return -1;
}

// ---- forwarding ------------------------------------------------------------------------------

int32_t CNavigationLangDB::PlayCurrent(CNavigationPlayInfoDB*) {
  ++Forwarded().play;
  return mPGC ? mPGC->PlayCurrent() : 0;
}

int32_t CNavigationLangDB::PauseCurrent(CNavigationPlayInfoDB*) {
  ++Forwarded().pause;
  return mPGC ? mPGC->PauseCurrent() : 0;
}

int32_t CNavigationLangDB::StopCurrent(CNavigationPlayInfoDB*) {
  ++Forwarded().stop;
  return mPGC ? mPGC->StopCurrent() : 0;
}

int32_t CNavigationLangDB::ConditionChanged(CNavigationPlayInfoDB* position) {
  ++Forwarded().condition;
  return mPGC ? mPGC->ConditionChanged(position, false) : 0;
}
