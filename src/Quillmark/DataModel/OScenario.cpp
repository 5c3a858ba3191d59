// The scenario root: member table, owned parts and program chains.
#include "OScenario.h"

#include "ODVD.h"
#include "OParentalCountry.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "OParentalCountry.h"
#include "OVTS.h"
#include "dmText.h"
#include "dmReach.h"

#include "ooList.h"

#include "ZuzPersist.h"

ooClassRegistration OScenario::sClass(kOScenarioClassId, kOActionClassId, "OScenario", "Scenario",
                                      OScenario::New);

DM_DEFINE_PERSISTENT(OScenario, OAction, kOScenarioClassId)
DM_PROPERTY_PLACEHOLDERS(OScenario, OAction)

CZuzRecordMember* OScenario::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OScenario, mVideoMgr), 0x20C069DC, "Video Manager", kOVideoMgrClassId)
      .Maybe(ZUZ_FIELD_OFFSET(OScenario, mFirstPGC), kOScenarioFirstPGCId, "First PGC", kOFirstPGCClassId)
      .Maybe(ZUZ_FIELD_OFFSET(OScenario, mResumePGC), kOScenarioResumePGCId, "Resume PGC", kOResumePGCClassId)
      .Handle(ZUZ_FIELD_OFFSET(OScenario, mVTSList), 0x20C069F0, "VTS List", kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OScenario, mParentalList), 0x20C069F1, "Parental List", kooOrderedListClassId);
  return dmFinishMetaClass<OAction>(sClass, own.Take(), members, classId);
}

OScenario* OScenario::GetScenario(CZuzDatabaseBase* database, bool fill) {
  ODVD* root = ODVD::GetDVD(database);
  return root ? root->GetScenario(fill) : nullptr;
}

void OScenario::InitNew() {
  OAction::InitNew();
  dmPrepareList(this, mVTSList, kooOrderedListClassId, kOVTSClassId, true);
  dmPrepareList(this, mParentalList, kooOrderedListClassId, kOParentalCountryClassId, false);
  // The video manager came from its factory: it takes its lists' classes.
  if (OVideoMgr* manager = GetVideoMgr()) manager->InitNew();
}

OVideoMgr* OScenario::GetVideoMgr() {
  return dynamic_cast<OVideoMgr*>(dmReachOwned(this, mVideoMgr, kOVideoMgrClassId));
}

ooOrderedList* OScenario::GetVTSList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mVTSList, kooOrderedListClassId));
}

ooOrderedList* OScenario::GetParentalList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mParentalList, kooOrderedListClassId));
}

ooObj* OScenario::GetFirstPGC() { return dmLoadOwned(mFirstPGC); }

ooObj* OScenario::GetResumePGC() { return dmLoadOwned(mResumePGC); }

namespace {

// Names a new program chain, records the change and commits.
void NameRecordAndCommit(OScenario* scenario, ooObj* chain, const char16_t* name, uint32_t memberId) {
  if (auto* element = dynamic_cast<OElement*>(chain)) element->SetName(name, true, true);
  scenario->MakeDirty(memberId);
  if (CZuzDatabaseBase* database = scenario->GetDatabase()) ooObj::CommitDatabase(database);
}

}  // namespace

ooObj* OScenario::CreateFirstPGC() {
  return dmReachOwned(this, mFirstPGC, kOFirstPGCClassId, [this](ooObj* chain) {
    NameRecordAndCommit(this, chain, u"First PGC", kOScenarioFirstPGCId);
    Notify(kOScenarioFirstPGCCreated, chain->GetObjectID(), reinterpret_cast<intptr_t>(chain));
  });
}

ooObj* OScenario::CreateResumePGC() {
  return dmReachOwned(this, mResumePGC, kOResumePGCClassId, [this](ooObj* chain) {
    NameRecordAndCommit(this, chain, u"__Resume()__", kOScenarioResumePGCId);
  });
}

// PENDING: Scenario I (the default contents).
void OScenario::InitDefaultScenario() {}
// PENDING: Scenario I.
OVideoMgr* OScenario::CreateVideoManager() { return nullptr; }
// PENDING: Scenario I.
void OScenario::RemoveFirstPGC() {}

// ---- title sets -----------------------------------------------------------------------

OVTS* OScenario::FindVTS(const MString& name) { return dmFindNamed<OVTS>(GetVTSList(), name); }
int32_t OScenario::CountVTS() { return dmCount(GetVTSList()); }
OVTS* OScenario::GetVTS(int32_t number) { return dmAt<OVTS>(GetVTSList(), number - 1); }
ooIterator* OScenario::NewVTSIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetVTSList(), key, forward, start);
}

// PENDING: Scenario II (the limits first, then the keys and CMIs).
bool OScenario::AddVTS(OVTS*) { return false; }
// PENDING: Scenario II.
bool OScenario::CheckVTSAndTitleLimits() { return false; }
// PENDING: Scenario II.
bool OScenario::RemoveVTS(OVTS*) { return false; }
// PENDING: Scenario II.
bool OScenario::CanRemoveVTS(OVTS*) { return false; }
// PENDING: Scenario II (NTSC and PAL not mixed).
bool OScenario::CheckVideoStandard(message_action_t) { return false; }

// ---- parental countries -------------------------------------------------------------------

// PENDING: Scenario III.
OParentalCountry* OScenario::AddParentalCountry(const MString&) { return nullptr; }
// PENDING: Scenario III.
void OScenario::AssignDefaultParentalLevel(OParentalCountry*) {}

ooIterator* OScenario::NewParentalCountryIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetParentalList(), key, forward, start);
}

// PENDING: Scenario III.
bool OScenario::RemoveParentalCountry(OParentalCountry*) { return false; }

OParentalCountry* OScenario::FindParentalCountry(const MString& name) {
  ooList* countries = GetParentalList();
  for (int32_t i = 0, count = dmCount(countries); i < count; ++i)
    if (auto* country = dmAt<OParentalCountry>(countries, i); country && name == country->GetCountryName())
      return country;
  return nullptr;
}

// ---- overrides ------------------------------------------------------------------------------

// PENDING: Scenario II (title sets and the first-play program chain).
bool OScenario::DeleteChild(ooObj* child) { return OAction::DeleteChild(child); }
// PENDING: Scenario II (a title set within the limits).
bool OScenario::CanAddChild(ooObj* container, int32_t classId) {
  return OAction::CanAddChild(container, classId);
}
// PENDING: Scenario I (the first-play and resume program chains made).
CPropertyObject* OScenario::CreateMaybeObject(uint32_t id) { return OAction::CreateMaybeObject(id); }
// PENDING: Scenario II ("Add First PGC", "Add VTS...").
void OScenario::AddCommands(ooObjectCommands* commands) { OAction::AddCommands(commands); }
// PENDING: Scenario II.
bool OScenario::DoCommand(MString& text, int32_t number) { return OAction::DoCommand(text, number); }
