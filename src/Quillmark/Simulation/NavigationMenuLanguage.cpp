// The menu-language lookup with its fallback (see the header).
#include "NavigationMenuLanguage.h"

#include "OLanguage.h"
#include "OVideoSpace.h"
#include "dmListReads.h"

#include "MString.h"

OLanguage* FindMenuLanguageOrFirst(OVideoSpace* space, const MString& name, bool& fellBack) {
  fellBack = false;
  if (!space) return nullptr;
  if (OLanguage* language = space->FindLanguage(name)) return language;
  fellBack = true;
  return dmAt<OLanguage>(space->GetLanguageList(), 0);
}
