// A title's navigation node (see the header).
#include "NavigationTitleDB.h"

#include "NavigationPlayInfoDB.h"
#include "NavigationVTSDB.h"

#include "OPGCAbstract.h"
#include "OTitle.h"
#include "dmListReads.h"

#include "MString.h"
#include "ooObjectCache.h"

namespace {

// SPRMs 4 (title number), 5 (VTS title number) and 7 (part-of-title
// number).
constexpr int32_t kTitleRegister = 4;
constexpr int32_t kVTSTitleRegister = 5;
constexpr int32_t kTitlePartRegister = 7;

}  // namespace

CNavigationTitleDB::CNavigationTitleDB(CNavigationPlayInfoDB* parent) { SetParentPlayInfo(parent); }

CNavigationTitleDB::~CNavigationTitleDB() = default;

// The title is held as a plain ooObj, so it is cast on each read; the answer is null before an
// upload and after a failed one.
OTitle* CNavigationTitleDB::GetHeldTitle() const { return dynamic_cast<OTitle*>(mTitle.Get()); }

// ---- the title's operations -----------------------------------------------------------------

OPGCAbstract* CNavigationTitleDB::GetPGC(int32_t n) {
  // Searches the title held by the last UploadTitle, so that call must come first when the title
  // changes.
  LogCall("GetPGC");
  if (!IsPGCNumberInRange(n)) {
    PutErrorTo(kBadPGCNumberText);
    return nullptr;
  }
  OTitle* title = GetHeldTitle();
  TZuzSwizzler<OPGCAbstract> chain(title ? dynamic_cast<OPGCAbstract*>(title->GetPGCByNumber(n)) : nullptr);
  // A node that holds no title ends here as well, with the same text as a missing PGC.
  if (!chain) {
    MString text;
    text.Format(u"No PGC in %s. (Step: Get PGC%d)", dmNameOrEmpty(title), n);
    PutErrorTo(text.c_str());
    return nullptr;
  }
  // The local reference ends on return; the object holder keeps the PGC alive for the caller.
  return dynamic_cast<OPGCAbstract*>(ooObjectHolder::Hold(chain.Get()));
}

int32_t CNavigationTitleDB::UploadTitle(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target) {
  LogCall("UploadTitle");
  // The old title is replaced before the new one is checked, so a failed upload leaves the node
  // with no title and not with the previous one.
  mTitle = mVTS ? mVTS->GetTitle(target->GetTitleNumber(), target->GetVTSTTNumber()) : nullptr;
  OTitle* title = GetHeldTitle();
  if (!title) {
    MString text;
    text.Format(u"No Title. (VTS=%d, TITLE=%d, VTS_TT=%d)", target->GetVTSNumber(), target->GetTitleNumber(),
                target->GetVTSTTNumber());
    PutErrorTo(text.c_str());
    return -1;
  }
  const MString name = dmNameOrEmpty(title);
  PutLangTitleName(name.c_str());
  current->SetTitleNumber(title->GetTitleNumber());
  // The title's place in its title set: GetIndexInParent counts from 0.
  current->SetVTSTTNumber(title->GetParentAction() ? title->GetIndexInParent() + 1 : 0);
  // The registers are read back from the position, so the two numbers must be set there first. For
  // a title that comes second in its title set, SPRM 5 becomes 2.
  SetSystemParam(kTitleRegister, current->GetTitleNumber(), 1);
  SetSystemParam(kVTSTitleRegister, current->GetVTSTTNumber(), 1);
  // The flag is stored in the position for either kind of title, while SPRM 7 is reset below for
  // only one of them.
  const bool oneSequential = title->IsOneSequentialPGC();
  current->SetOneSequentialPGCTitle(oneSequential ? 1 : 0);
  // The program node keeps the part of title of a one-sequential-PGC
  // title up to date; any other title starts at its first.
  if (!oneSequential) SetSystemParam(kTitlePartRegister, 1, 1);
  ClearParamMsg();
  PutParamMsgTo(name.c_str());
  ShowCommandParams();
  return 0;
}

int32_t CNavigationTitleDB::PlayPGC(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target,
                                    int32_t changed) {
  LogCall("PlayPGC", changed);
  return PlayDomainPGC(current, target, changed, true);
}
