// A title's navigation node (see the header).
#include "NavigationTitleDB.h"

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
