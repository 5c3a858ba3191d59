// The video manager: member table and the dual-scene record.
#include "OVideoMgr.h"

#include "ODualScene.h"
#include "OEncryptionInfo.h"
#include "OLanguage.h"
#include "OParentalCountry.h"
#include "OScenario.h"
#include "OScene.h"
#include "OTitle.h"
#include "OVTS.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmSetters.h"
#include "dmReach.h"
#include "ooList.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

// Holds the video manager's settings and answers disc-wide questions by walking other objects.
// Title counts, numbers and names come from the scenario's title set list, keys and CMI from the
// database's encryption information, and the dual-scene link from an owned record. The display
// mode shown is taken from the menus, not from the member stored here.
ooClassRegistration OVideoMgr::sClass(kOVideoMgrClassId, kOVideoSpaceClassId, "OVideoMgr", "Video Manager",
                                      OVideoMgr::New);

DM_DEFINE_PERSISTENT(OVideoMgr, OVideoSpace, kOVideoMgrClassId)

CZuzRecordMember* OVideoMgr::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The ids reappear as plain numbers in SetSourcePictureLetterboxed and as constants beside the
  // property rows, so a change here must be made there too.
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OVideoMgr, mDisplayMode), 0x5AC05B04, "Display Mode")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OVideoMgr, mLetterboxed), 0x5AC05B05,
             "Source Picture Letterboxed")
      .Handle(ZUZ_FIELD_OFFSET(OVideoMgr, mDualScene), 0x20C05B08, "Dual Scene", kODualSceneClassId);
  return dmFinishMetaClass<OVideoSpace>(sClass, own.Take(), members, classId);
}

void OVideoMgr::InitNew() {
  OVideoSpace::InitNew();
  // Set after the base has run, and equal to the in-class defaults. In the property texts 2 reads
  // "Only Letterbox" and 0 "Not Letterboxed".
  mDisplayMode = 2;
  mLetterboxed = 0;
}

// Because a missing record is made here, the dual-scene getters below can also create one,
// although they only read.
ooObj* OVideoMgr::GetDualSceneRecord() { return dmReachOwned(this, mDualScene, kODualSceneClassId); }

uint8_t OVideoMgr::GetParentalBit(OParentalLevel* level) { return level ? level->GetParentalIdBit() : 0; }

OEncryptKey* OVideoMgr::GetEncryptKey() {
  OEncryptionInfo* encryption = OEncryptionInfo::GetEncryptionInfo(GetDatabase());
  return encryption ? encryption->GetVideoManagerKey() : nullptr;
}

OCmi* OVideoMgr::GetCMI() {
  OEncryptionInfo* encryption = OEncryptionInfo::GetEncryptionInfo(GetDatabase());
  return encryption ? encryption->GetVideoManagerCMI() : nullptr;
}

// The scenario's own (made and attached when missing).
OVideoMgr* OVideoMgr::GetVideoManagerOf(CZuzDatabaseBase* database) {
  OScenario* scenario = OScenario::GetScenario(database, true);
  return scenario ? scenario->GetVideoMgr() : nullptr;
}

bool OVideoMgr::SetSourcePictureLetterboxed(int32_t value) {
  return dmSetNumber(this, mLetterboxed, value, 0x5AC05B05);
}

namespace {

ooList* TitleSetsOf(ooObj* object) {
  // False here, unlike the true in GetVideoManagerOf: counting or naming titles does not ask for a
  // scenario to be made. Without one the list is null and the callers treat it as empty.
  OScenario* scenario = OScenario::GetScenario(object->GetDatabase(), false);
  return scenario ? scenario->GetVTSList() : nullptr;
}

// The index is zero-based. An entry that is not a title set gives null, which the callers count as
// no titles.
OVTS* TitleSetAt(ooList* sets, int32_t index) { return dynamic_cast<OVTS*>(sets->GetObjectAt(index)); }

}  // namespace

int32_t OVideoMgr::GetTitleCount() {
  ooList* sets = TitleSetsOf(this);
  int32_t count = 0;
  for (int32_t i = 0, n = sets ? sets->GetCount() : 0; i < n; ++i)
    if (OVTS* set = TitleSetAt(sets, i)) count += set->GetChildCount();
  return count;
}

// The number is reduced by each set's titles until it falls inside one. With sets of 3 and 2
// titles, number 4 becomes 1 and asks the second set for its first title; number 6 is still 1
// after both sets and gives null.
OTitle* OVideoMgr::GetTitleByNumber(int32_t number) {
  ooList* sets = TitleSetsOf(this);
  for (int32_t i = 0, n = sets ? sets->GetCount() : 0; i < n; ++i) {
    OVTS* set = TitleSetAt(sets, i);
    const int32_t titles = set ? set->GetChildCount() : 0;
    if (number <= titles) return set ? set->GetTitle(number) : nullptr;
    number -= titles;
  }
  return nullptr;
}

// Visits the sets in the same order in which GetTitleByNumber counts them.
void OVideoMgr::GetAllTitleNames(MStringList& names) {
  ooList* sets = TitleSetsOf(this);
  for (int32_t i = 0, n = sets ? sets->GetCount() : 0; i < n; ++i)
    if (OVTS* set = TitleSetAt(sets, i)) set->GetTitleNames(names);
}

// The program chains of the first menu language; nothing without one.
void OVideoMgr::GetFirstLanguagePGCNames(MStringList& names) {
  if (auto* language = dmAt<OLanguage>(GetLanguageList(), 0)) language->GetPGCNames(names);
}

// Clearing the link also goes through the record, so the record stays, holding 0 and nulls.
void OVideoMgr::SetDualScene(int32_t sceneDomain, ooObj* videoSpace, ooObj* scene) {
  if (auto* record = dynamic_cast<ODualScene*>(GetDualSceneRecord()))
    record->Set(sceneDomain, videoSpace, scene);
}

int32_t OVideoMgr::GetDualSceneDomain() {
  auto* record = dynamic_cast<ODualScene*>(GetDualSceneRecord());
  // Zero stands both for a cleared link and for a record that could not be had.
  return record ? record->GetSceneDomain() : 0;
}

ooObj* OVideoMgr::GetDualSceneVideoSpace() {
  auto* record = dynamic_cast<ODualScene*>(GetDualSceneRecord());
  return record ? record->GetVideoSpace() : nullptr;
}

ooObj* OVideoMgr::GetDualScene() {
  auto* record = dynamic_cast<ODualScene*>(GetDualSceneRecord());
  return record ? record->GetScene() : nullptr;
}

// The stored member stays as it is.
int32_t OVideoMgr::GetDisplayMode() { return GetMenuDisplayMode(); }

// Only the property row asks this; SetSourcePictureLetterboxed does not, so code can set the flag
// while the row is locked.
bool OVideoMgr::CanEditLetterbox() { return CanEditMenuLetterbox(); }
