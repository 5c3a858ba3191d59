// A title set's navigation node (see the header).
#include "NavigationVTSDB.h"

#include "NavigationLangDB.h"
#include "NavigationMenuLanguage.h"
#include "NavigationPlayInfoDB.h"
#include "NavigationTitleDB.h"
#include "NavigationVMGDB.h"

#include "OLanguage.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "dmListReads.h"

#include "MString.h"
#include "ooObjectCache.h"

namespace {

// The largest title number and title set title number.
constexpr int32_t kMostTitles = 99;

}  // namespace

// Holds one title set and routes plays to the language node or the title node by domain. An upload
// or a parental ID update fetches the set through the video manager node into mVTS, which the
// lookups then search. Play and UploadVTS store the target's domain in mDomain, and the forwarding
// calls choose their node by it, so they follow the last play and not the position passed in. A
// link missing for the target's domain makes Play return -1, while the forwarding calls answer 0.
CNavigationVTSDB::CNavigationVTSDB(CNavigationPlayInfoDB* parent) { SetParentPlayInfo(parent); }

CNavigationVTSDB::~CNavigationVTSDB() = default;

OVTS* CNavigationVTSDB::GetHeldVTS() const { return dynamic_cast<OVTS*>(mVTS.Get()); }

// ---- lookups ---------------------------------------------------------------------------------

OLanguage* CNavigationVTSDB::FindMenuLanguage(const char16_t* name) {
  const MString wanted(name ? name : u"");
  OVTS* set = GetHeldVTS();
  bool fellBack = false;
  TZuzSwizzler<OLanguage> language(FindMenuLanguageOrFirst(set, wanted, fellBack));
  // Both a missing language and a first language standing in for it are reported; the second case
  // still answers an object.
  if (!language || fellBack) {
    MString text;
    text.Format(language ? u"Can't find language %s in VTS ( %s ). Use first one"
                         : u"Can't find language %s in VTS ( %s ).",
                wanted, dmNameOrEmpty(set));
    PutMsgTo(text.c_str());
  }
  return dynamic_cast<OLanguage*>(ooObjectHolder::Hold(language.Get()));
}

OTitle* CNavigationVTSDB::GetTitle(int32_t titleNumber, int32_t vtsTitleNumber) {
  // A title set number of 1 or more wins: (7, 3) looks up title 3 of the held set, (7, 0) title 7
  // of the disc. The limit holds for both numbers, so (120, 3) is refused.
  if ((titleNumber < 1 && vtsTitleNumber < 1) || titleNumber > kMostTitles || vtsTitleNumber > kMostTitles) {
    PutErrorTo(u"Bad Number. (1 <= TitleNumber, VTS_TTNumber <= 99)");
    return nullptr;
  }
  OVTS* set = GetHeldVTS();
  TZuzSwizzler<OTitle> title;
  if (vtsTitleNumber < 1) {
    // By its number on the disc, counted over the title sets in order.
    TZuzSwizzler<OScenario> scenario(set ? OScenario::GetScenario(set->GetDatabase(), false) : nullptr);
    // Each step gives null when the one before it did, so a missing set, scenario or manager ends
    // in the error below.
    TZuzSwizzler<OVideoMgr> manager(scenario ? scenario->GetVideoManager() : nullptr);
    title = manager ? manager->GetTitleByNumber(titleNumber) : nullptr;
  } else {
    title = set ? set->GetTitle(vtsTitleNumber) : nullptr;
  }
  if (!title) {
    MString text;
    text.Format(u"No Title in %s. (Step: Get Title%d)", dmNameOrEmpty(set), titleNumber);
    PutErrorTo(text.c_str());
    return nullptr;
  }
  return dynamic_cast<OTitle*>(ooObjectHolder::Hold(title.Get()));
}

// ---- playing ---------------------------------------------------------------------------------

bool CNavigationVTSDB::HoldVTS(int32_t n) {
  // mVTS is replaced before the test, so a failed lookup leaves no title set held.
  mVTS = mVMG ? mVMG->GetVTS(n) : nullptr;
  if (mVTS) return true;
  MString text;
  text.Format(u"VTS not found. (vtsnum=%d)", n);
  PutErrorTo(text.c_str());
  return false;
}

int32_t CNavigationVTSDB::UpdateParentalID(CNavigationPlayInfoDB* current) {
  const int32_t n = current->GetVTSNumber();
  if (!HoldVTS(n)) return -1;
  // mVMG can't be null here, since HoldVTS fails without it.
  mVMG->ApplyParentalID(current, n);
  return 0;
}

int32_t CNavigationVTSDB::UploadVTS(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target) {
  const int32_t n = target->GetVTSNumber();
  if (!HoldVTS(n)) return -1;
  // Must come before UpdateParentalID, which reads the number back from the position to choose the
  // title set.
  current->SetVTSNumber(n);
  current->SetMenuLanguageSymbol(target->GetMenuLanguageSymbol());
  current->SetDomain(target->GetDomain());
  UpdateParentalID(current);
  PutVTS_VMGName(dmNameOrEmpty(GetHeldVTS()).c_str());
  mDomain = target->GetDomain();
  return 0;
}

int32_t CNavigationVTSDB::Play(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target,
                               int32_t changed) {
  mDomain = target->GetDomain();
  if (mDomain == NV_DOMAIN_VTS_MENU) {
    if (!mLang) return -1;
    // A change of language forces an upload even when the caller saw no change, and the raised
    // flag goes on to the PGC play.
    if (changed != 1 && !CNavigationPlayInfoDB::SameMenuLanguage(*current, *target)) changed = 1;
    if (changed && mLang->UploadLanguage(current, target) < 0) return -1;
    return mLang->PlayPGC(current, target, changed);
  }
  if (!mTitle) return -1;
  // Going from title 2 to title 5 with changed 0 raises it to 1, so title 5 is uploaded first.
  if (changed != 1 && current->GetTitleNumber() != target->GetTitleNumber()) changed = 1;
  if (changed && mTitle->UploadTitle(current, target) < 0) return -1;
  return mTitle->PlayPGC(current, target, changed);
}

// ---- forwarding ------------------------------------------------------------------------------

int32_t CNavigationVTSDB::PlayCurrent(CNavigationPlayInfoDB* position) {
  // Counted before the domain is tested, so calls that reach no node count too.
  ++Forwarded().play;
  if (mDomain == NV_DOMAIN_VTS_MENU) return mLang ? mLang->PlayCurrent(position) : 0;
  if (mDomain == NV_DOMAIN_VTS_TITLE) return mTitle ? mTitle->PlayCurrent(position) : 0;
  return 0;
}

int32_t CNavigationVTSDB::PauseCurrent(CNavigationPlayInfoDB* position) {
  ++Forwarded().pause;
  if (mDomain == NV_DOMAIN_VTS_MENU) return mLang ? mLang->PauseCurrent(position) : 0;
  if (mDomain == NV_DOMAIN_VTS_TITLE) return mTitle ? mTitle->PauseCurrent(position) : 0;
  return 0;
}

int32_t CNavigationVTSDB::StopCurrent(CNavigationPlayInfoDB* position) {
  ++Forwarded().stop;
  if (mDomain == NV_DOMAIN_VTS_MENU) return mLang ? mLang->StopCurrent(position) : 0;
  if (mDomain == NV_DOMAIN_VTS_TITLE) return mTitle ? mTitle->StopCurrent(position) : 0;
  return 0;
}

int32_t CNavigationVTSDB::ConditionChanged(CNavigationPlayInfoDB* position) {
  ++Forwarded().condition;
  if (mDomain == NV_DOMAIN_VTS_MENU) return mLang ? mLang->ConditionChanged(position) : 0;
  if (mDomain == NV_DOMAIN_VTS_TITLE) return mTitle ? mTitle->ConditionChanged(position) : 0;
  return 0;
}
