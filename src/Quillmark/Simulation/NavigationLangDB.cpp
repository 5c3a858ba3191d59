// A menu language's navigation node (see the header).
#include "NavigationLangDB.h"

#include "NavigationPlayInfoDB.h"
#include "NavigationVMGDB.h"
#include "NavigationVTSDB.h"

#include "OLanguage.h"
#include "OPGCAbstract.h"
#include "dmListReads.h"

#include "MString.h"
#include "ooObjectCache.h"

// Resolves the menu language a target names and serves that language's PGCs by number.
// UploadLanguage has to succeed first: it fills the held language that GetPGC searches, taking it
// from the title set or the video manager by the target's domain. PlayPGC then leaves loading and
// playing to the shared domain code.
CNavigationLangDB::CNavigationLangDB(CNavigationPlayInfoDB* parent) { SetParentPlayInfo(parent); }

CNavigationLangDB::~CNavigationLangDB() = default;

OLanguage* CNavigationLangDB::GetHeldLanguage() const { return dynamic_cast<OLanguage*>(mLanguage.Get()); }

// ---- the language's operations -----------------------------------------------------------------

OPGCAbstract* CNavigationLangDB::GetPGC(int32_t n) {
  LogCall("GetPGC");
  if (!IsPGCNumberInRange(n)) {
    PutErrorTo(kBadPGCNumberText);
    return nullptr;
  }
  OLanguage* language = GetHeldLanguage();
  TZuzSwizzler<OPGCAbstract> chain(language ? dynamic_cast<OPGCAbstract*>(language->GetPGC(n)) : nullptr);
  if (!chain) {
    MString text;
    text.Format(u"No PGC in %s. (Step: Get PGC%d)", dmNameOrEmpty(language), n);
    PutErrorTo(text.c_str());
    return nullptr;
  }
  // The local holder lets go on return, so the chain is parked first to stay valid for the caller.
  return dynamic_cast<OPGCAbstract*>(ooObjectHolder::Hold(chain.Get()));
}

int32_t CNavigationLangDB::UploadLanguage(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target) {
  LogCall("UploadLanguage");
  const MString name(target->GetMenuLanguageName());
  // Dropped before the search, so a domain other than these two, or an unlinked node, ends in the
  // error below and not with the previous language.
  mLanguage = nullptr;
  if (target->GetDomain() == NV_DOMAIN_VTS_MENU && mVTS) {
    mLanguage = mVTS->FindMenuLanguage(name.c_str());
  } else if (target->GetDomain() == NV_DOMAIN_VMG && mVMG) {
    mLanguage = mVMG->FindMenuLanguage(name.c_str());
  }
  OLanguage* language = GetHeldLanguage();
  if (!language) {
    PutErrorTo(u"No Language. (Step: Upload_Lang)");
    return -1;
  }
  const MString symbol = language->GetLanguageSymbol();
  if (symbol.GetLength() != 2) {
    PutErrorTo(u"No language Name");
    return -1;
  }
  PutLangTitleName(dmNameOrEmpty(language).c_str());
  // The symbol names the language the current position's menus play in
  // (its name is looked up from it).
  current->SetMenuLanguageSymbol(symbol.c_str());
  return 0;
}

int32_t CNavigationLangDB::PlayPGC(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target,
                                   int32_t changed) {
  LogCall("PlayPGC", changed);
  // Menus pass false: loading their PGC leaves the stream registers as they are.
  return PlayDomainPGC(current, target, changed, false);
}
