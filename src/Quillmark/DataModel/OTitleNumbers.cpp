// Titles: their numbers on the disc, the look-ups by number and by name,
// the title set's program chains numbered across its titles, and the
// streams a title makes available.
#include "OTitle.h"

#include "OElement.h"
#include "OPGC.h"
#include "OPGCAbstract.h"
#include "OScenario.h"
#include "OVTS.h"
#include "dmListReads.h"

#include "ooKey.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "MString.h"

#include <string>

namespace {

// Null when there is no database or no scenario; callers hand that straight to dmCount.
ooList* TitleSetsOf(CZuzDatabaseBase* database) {
  OScenario* scenario = database ? OScenario::GetScenario(database, true) : nullptr;
  return scenario ? scenario->GetVTSList() : nullptr;
}

}  // namespace

// Counts the titles of the title sets in front of the own one, then adds the 1-based place in it.
// With sets of 3 and 2 titles, the second title of the second set has position 1 and gets 3 + 1 +
// 1 = 5. The answer is -1 for a title outside a title set or not found in its list.
int32_t OTitle::GetTitleNumber() {
  auto* own = dynamic_cast<OVTS*>(GetParentAction());
  ooList* sets = own ? TitleSetsOf(GetDatabase()) : nullptr;
  int32_t before = 0;
  for (int32_t i = 0, n = dmCount(sets); i < n; ++i) {
    auto* set = dmAt<OVTS>(sets, i);
    if (set == own) {
      const int32_t position = dmCount(own->GetTitleList()) ? own->GetTitleList()->IndexOf(this) : -1;
      return position < 0 ? -1 : before + position + 1;
    }
    // Counts with GetChildCount as GetTitleByNumber does, so that number and look-up stay each
    // other's inverse.
    if (set) before += set->GetChildCount();
  }
  return -1;
}

OTitle* OTitle::FindTitleByName(CZuzDatabaseBase* database, const MString& name) {
  if (!database) return nullptr;
  ooStringKey key(kOElementNameId, std::u16string(name.c_str()));
  auto* found =
      dynamic_cast<OTitle*>(ooObj::FindObjectByKey(database, kOTitleClassId, key.GetZuzKey(), true));
  return found ? static_cast<OTitle*>(ooObjectHolder::Hold(found)) : nullptr;
}

// Takes each set's title count off the number until the rest falls inside a set: with sets of 3
// and 2 titles, 5 becomes 2 and is asked of the second set.
OTitle* OTitle::GetTitleByNumber(CZuzDatabaseBase* database, int32_t number) {
  if (number < 1) return nullptr;
  ooList* sets = TitleSetsOf(database);
  for (int32_t i = 0, n = dmCount(sets); i < n; ++i) {
    auto* set = dmAt<OVTS>(sets, i);
    const int32_t titles = set ? set->GetChildCount() : 0;
    if (number <= titles) return set->GetTitle(number);
    number -= titles;
  }
  return nullptr;
}

// Numbers run on through the titles of the title set, so the program chain found may belong to a
// sibling title. Outside a title set the domain's own numbering applies.
OAction* OTitle::GetPGCByNumber(int32_t number) {
  auto* set = dynamic_cast<OVTS*>(GetParentAction());
  if (!set) return ODomain::GetPGCByNumber(number);
  if (number < 1) return nullptr;
  for (int32_t t = 1, n = set->GetChildCount(); t <= n; ++t) {
    OTitle* each = set->GetTitle(t);
    if (!each) continue;
    const std::vector<OPGC*> chains = each->GetNumberedPGCs();
    // The number is at least 1 here: smaller ones were refused, and a title's count is taken off
    // only when the number exceeds it.
    if (size_t(number) <= chains.size()) return chains[size_t(number - 1)];
    number -= int32_t(chains.size());
  }
  return nullptr;
}

int32_t OTitle::GetStreamCount(int32_t kind) {
  switch (kind) {
    case kStreamKindAudio: {
      const int32_t own = GetMaxAudioStreamCount();
      if (mAudioPolicy == 0) return own;
      int32_t available = 0;
      // Flags at or above the title's maximum are not looked at, so they never add to the count.
      for (int32_t n = 0; n < own; ++n) available += IsAudioStreamAvailable(n) ? 1 : 0;
      return available;
    }
    case kStreamKindTitleSubPicture: {
      if (mSubPicPolicy != 0) {
        int32_t available = 0;
        for (int32_t n = 0; n < kOTitleSubPicStreamCount; ++n)
          available += IsSubPicStreamAvailable(n) ? 1 : 0;
        return available;
      }
      switch (SubPictureKindOfAspect()) {
        case kStreamKindSubPicture:
          return GetMaxSubpictureStreamCount();
        case kStreamKindSubPictureLanguage:
          return GetMaxSubpictureLanguageCount();
        default:
          return 0;
      }
    }
    // These kinds ask for a plain maximum, whatever the availability policy.
    case kStreamKindSubPicture:
    case kStreamKindSubPictureLanguage:
      return GetMaxStreamCount(kind);
    default:
      return 0;
  }
}
