// The video manager's navigation node (see the header).
#include "NavigationVMGDB.h"

#include "NavigationLangDB.h"
#include "NavigationMenuLanguage.h"
#include "NavigationPGCDB.h"
#include "NavigationPlayInfoDB.h"

#include "DvdTables.h"
#include "OLanguage.h"
#include "OPGCAbstract.h"
#include "OParentalCountry.h"
#include "OScenario.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "dmListReads.h"

#include "MString.h"
#include "ooObjectCache.h"

namespace {

// SPRM 12, the player's country: two ASCII letters packed first letter
// high; 0xFFFF for none. SPRM 13, the player's parental level.
constexpr int32_t kCountryRegister = 12;
constexpr int32_t kLevelRegister = 13;
constexpr int32_t kNoCountry = 0xFFFF;
// The parental ID of no restriction.
constexpr int32_t kNoParentalRestriction = 0xFFFF;

}  // namespace

CNavigationVMGDB::CNavigationVMGDB(CNavigationPlayInfoDB* parent) { SetParentPlayInfo(parent); }

CNavigationVMGDB::~CNavigationVMGDB() = default;

// ---- what it holds ---------------------------------------------------------------------------

void CNavigationVMGDB::SetVideoManager(OVideoMgr* manager) {
  // The scenario is always replaced together with the manager, so the lookups below never mix two
  // projects. A null manager clears both.
  mVideoManager = manager;
  mScenario = manager ? OScenario::GetScenario(manager->GetDatabase(), false) : nullptr;
}

OVideoMgr* CNavigationVMGDB::GetVideoManager() const { return dynamic_cast<OVideoMgr*>(mVideoManager.Get()); }

OScenario* CNavigationVMGDB::GetScenario() const { return dynamic_cast<OScenario*>(mScenario.Get()); }

// ---- lookups ---------------------------------------------------------------------------------

OPGCAbstract* CNavigationVMGDB::GetFirstPGC() {
  OScenario* scenario = GetScenario();
  // A node without a scenario and a scenario without a first PGC give the same null and the same
  // text.
  TZuzSwizzler<ooObj> found(scenario ? scenario->GetFirstPGC() : nullptr);
  auto* chain = dynamic_cast<OPGCAbstract*>(found.Get());
  if (!chain) {
    PutErrorTo(u"No First PGC found. Check scenario.");
    return nullptr;
  }
  return dynamic_cast<OPGCAbstract*>(ooObjectHolder::Hold(chain));
}

OVTS* CNavigationVMGDB::GetVTS(int32_t n) {
  OScenario* scenario = GetScenario();
  TZuzSwizzler<OVTS> set(scenario ? scenario->GetVTS(n) : nullptr);
  if (!set) {
    MString text(u"No Video Title Set.");
    // A number of 0 names no title set, so the text then leaves the number out.
    if (n != 0) text.Format(u"No Video Title Set. (VTS:%d)", n);
    PutErrorTo(text.c_str());
    return nullptr;
  }
  return dynamic_cast<OVTS*>(ooObjectHolder::Hold(set.Get()));
}

OLanguage* CNavigationVMGDB::FindMenuLanguage(const char16_t* name) {
  const MString wanted(name ? name : u"");
  bool fellBack = false;
  // When the wanted language is missing, the first one of the video manager is used and fellBack
  // tells so. Either that or finding none at all writes a message; an exact match writes nothing.
  TZuzSwizzler<OLanguage> language(FindMenuLanguageOrFirst(GetVideoManager(), wanted, fellBack));
  if (!language || fellBack) {
    MString text;
    text.Format(
        language ? u"Can't find language %s in VMG. Use first one" : u"Can't find language %s in VMG.",
        wanted);
    PutMsgTo(text.c_str());
  }
  return dynamic_cast<OLanguage*>(ooObjectHolder::Hold(language.Get()));
}

// ---- parental ID -----------------------------------------------------------------------------

void CNavigationVMGDB::ApplyParentalID(CNavigationPlayNumberInfo* current, int32_t vts) {
  const int32_t level = GetSystemParam(kLevelRegister);
  // No restriction is set first, so every early return below leaves the record unrestricted and
  // not with the ID of an earlier position.
  current->SetParentalID(kNoParentalRestriction);
  const int32_t country = GetSystemParam(kCountryRegister);
  if (country == kNoCountry) return;
  // For a title set the level must lie between 1 and kParentalLevels. For the video manager, where
  // vts is 0, it goes on to GetLevel, and a level without an entry ends the lookup there.
  if (vts != 0 && (level < 1 || level > kParentalLevels)) return;
  // The player's country, by its two letters, as the disc's parental
  // management table names it (the country table that writes the disc's
  // country codes from the scenario's country names).
  const char16_t symbol[3] = {char16_t((country >> 8) & 0xFF), char16_t(country & 0xFF), 0};
  // The register splits into its two letters, the high byte first: 0x5553 gives 0x55 and 0x53,
  // which is "US".
  const char16_t* countryName = UDvdCountry::GetCountryName(symbol);
  OScenario* scenario = GetScenario();
  if (!countryName || !scenario) return;
  TZuzSwizzler<OParentalCountry> found(scenario->FindParentalCountry(MString(countryName)));
  TZuzSwizzler<OParentalLevel> entry(found ? found->GetLevel(uint16_t(level)) : nullptr);
  if (!entry) return;
  const int32_t bit = vts == 0 ? entry->GetParentalIdBit() : entry->GetParentalIdBitForVTS(vts);
  // Bits count from 1, so bit 1 gives 0x1 and bit 3 gives 0x4. A bit of 0 means that none is
  // assigned and gives 0, where the shift would otherwise be by -1.
  const int32_t id = bit == 0 ? 0 : 1 << (bit - 1);
  current->SetParentalID(id);
  MString text;
  if (vts == 0)
    text.Format(u"Parental: level=%d ---> ID_FLD=0x%x (VMG)\n", level, id);
  else
    text.Format(u"Parental: level=%d ---> ID_FLD=0x%x (VTS_%d)", level, id, vts);
  PutMsgTo(text.c_str());
}

// ---- playing ---------------------------------------------------------------------------------

int32_t CNavigationVMGDB::UploadVMG(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target) {
  // The 0 asks for the video manager's own parental bit instead of a title set's.
  ApplyParentalID(current, 0);
  mDomain = target->GetDomain();
  current->SetDomain(mDomain);
  PutVTS_VMGName(dmNameOrEmpty(GetVideoManager()).c_str());
  // The names of a title, program and cell shown for the previous position are cleared, as only
  // the video manager's name is put out here.
  PutLangTitleName(u"");
  PutProgramName(u"");
  PutCellName(u"");
  return 0;
}

int32_t CNavigationVMGDB::Play(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target,
                               int32_t changed) {
  // The domain is stored before anything can fail, because the forwarding methods below choose
  // their node by it.
  mDomain = target->GetDomain();
  if (mDomain == NV_DOMAIN_VMG) {
    if (!mLang) return -1;
    // A new menu language forces a reload even if the caller saw no change, since the same PGC
    // number in another language is another PGC.
    if (!CNavigationPlayInfoDB::SameMenuLanguage(*current, *target)) changed = 1;
    // The language must be uploaded before its PGC plays; if that fails, nothing is played.
    if (changed && mLang->UploadLanguage(current, target) < 0) return -1;
    return mLang->PlayPGC(current, target, changed);
  }
  if (mDomain == NV_DOMAIN_FIRST_PGC) {
    // The first play PGC belongs to no menu language, so the PGC node is driven directly, again
    // with the upload before the play.
    if (!mPGC) return -1;
    if (changed && mPGC->UploadPGC(current, target) < 0) return -1;
    return mPGC->DoPlay(current, target, changed);
  }
  // Any other domain is not this node's to play, which counts as success.
  return 0;
}

// ---- forwarding ------------------------------------------------------------------------------

int32_t CNavigationVMGDB::PlayCurrent(CNavigationPlayInfoDB* position) {
  // The request is counted before the domain is looked at, so it is also counted when no node
  // takes it.
  ++Forwarded().play;
  // The language node is given the position, the PGC node is not. A missing node is no error here
  // and answers 0, while Play answers -1 for it.
  if (mDomain == NV_DOMAIN_VMG) return mLang ? mLang->PlayCurrent(position) : 0;
  if (mDomain == NV_DOMAIN_FIRST_PGC) return mPGC ? mPGC->PlayCurrent() : 0;
  return 0;
}

int32_t CNavigationVMGDB::PauseCurrent(CNavigationPlayInfoDB* position) {
  ++Forwarded().pause;
  // The domain is the one stored by the last UploadVMG or Play, not one read from the position
  // passed in.
  if (mDomain == NV_DOMAIN_VMG) return mLang ? mLang->PauseCurrent(position) : 0;
  if (mDomain == NV_DOMAIN_FIRST_PGC) return mPGC ? mPGC->PauseCurrent() : 0;
  return 0;
}

int32_t CNavigationVMGDB::StopCurrent(CNavigationPlayInfoDB* position) {
  ++Forwarded().stop;
  if (mDomain == NV_DOMAIN_VMG) return mLang ? mLang->StopCurrent(position) : 0;
  if (mDomain == NV_DOMAIN_FIRST_PGC) return mPGC ? mPGC->StopCurrent() : 0;
  return 0;
}

int32_t CNavigationVMGDB::ConditionChanged(CNavigationPlayInfoDB* position) {
  ++Forwarded().condition;
  if (mDomain == NV_DOMAIN_VMG) return mLang ? mLang->ConditionChanged(position) : 0;
  // Unlike the three requests above, a condition change hands the position to the PGC node as
  // well.
  if (mDomain == NV_DOMAIN_FIRST_PGC) return mPGC ? mPGC->ConditionChanged(position, false) : 0;
  return 0;
}
