// A menu language's navigation node (see the header).
#include "NavigationLangDB.h"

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
