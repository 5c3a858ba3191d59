// The scenario root: member table, owned parts, the first-play and resume
// program chains, and the title sets' reads.
#include "OScenario.h"

#include "ODVD.h"
#include "OParentalCountry.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ooList.h"
#include "ooMemberKinds.h"

#include "ScopeLocks.h"

#include "ZuzPersist.h"

// The parent class id given here must agree with the OAction named in DM_DEFINE_PERSISTENT and
// dmFinishMetaClass.
ooClassRegistration OScenario::sClass(kOScenarioClassId, kOActionClassId, "OScenario", "Scenario",
                                      OScenario::New);

DM_DEFINE_PERSISTENT(OScenario, OAction, kOScenarioClassId)

CZuzRecordMember* OScenario::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The two program chains are declared with Maybe because a scenario can be without them; the
  // video manager and the two lists are plain handles, which their getters make when missing.
  own.Handle(ZUZ_FIELD_OFFSET(OScenario, mVideoMgr), kOScenarioVideoManagerId, "Video Manager",
             kOVideoMgrClassId)
      .Maybe(ZUZ_FIELD_OFFSET(OScenario, mFirstPGC), kOScenarioFirstPGCId, "First PGC", kOFirstPGCClassId)
      .Maybe(ZUZ_FIELD_OFFSET(OScenario, mResumePGC), kOScenarioResumePGCId, "Resume PGC", kOResumePGCClassId)
      .Handle(ZUZ_FIELD_OFFSET(OScenario, mVTSList), kOScenarioVTSListId, "VTS List", kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OScenario, mParentalList), kOScenarioParentalListId, "Parental List",
              kooOrderedListClassId);
  return dmFinishMetaClass<OAction>(sClass, own.Take(), members, classId);
}

OScenario* OScenario::GetScenario(CZuzDatabaseBase* database, bool fill) {
  ODVD* root = ODVD::GetDVD(database);
  return root ? root->GetScenario(fill) : nullptr;
}

void OScenario::InitNew() {
  OAction::InitNew();
  // The VTS List is left unsorted because the position in it is the title set's number, which
  // GetVTS counts on.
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
  // A chain that is not an OElement just goes without a name; it is still recorded and committed.
  if (auto* element = dynamic_cast<OElement*>(chain)) element->SetName(name, true, true);
  scenario->MakeDirty(memberId);
  if (CZuzDatabaseBase* database = scenario->GetDatabase()) ooObj::CommitDatabase(database);
}

}  // namespace

ooObj* OScenario::CreateFirstPGC() {
  // The callback is for a newly made chain. The announcement comes after the commit, so listeners
  // hear of a chain that has already been recorded.
  return dmReachOwned(this, mFirstPGC, kOFirstPGCClassId, [this](ooObj* chain) {
    NameRecordAndCommit(this, chain, u"First PGC", kOScenarioFirstPGCId);
    Notify(kOScenarioFirstPGCCreated, chain->GetObjectID(), reinterpret_cast<intptr_t>(chain));
  });
}

ooObj* OScenario::CreateResumePGC() {
  // Unlike the first-play chain, this one is made without an announcement.
  return dmReachOwned(this, mResumePGC, kOResumePGCClassId, [this](ooObj* chain) {
    NameRecordAndCommit(this, chain, u"__Resume()__", kOScenarioResumePGCId);
  });
}

void OScenario::RemoveFirstPGC() {
  ooObj* chain = GetFirstPGC();
  if (!chain) return;
  // Keeps the chain in memory after the member lets go of it, because its object ID and pointer
  // are still needed for the announcement at the end.
  TZuzSwizzler<ooObj> held(chain);
  ooHandleMember::Assign(mFirstPGC, nullptr, chain, this, GetDatabase());
  {
    // The lock covers just the clearing of the member. It is released before the commit and the
    // notification, so that listeners do not run under it.
    StGlobalLock lock;
    mFirstPGC.Assign(kOFirstPGCClassId, nullptr);
  }
  MakeDirty(kOScenarioFirstPGCId);
  if (CZuzDatabaseBase* database = GetDatabase()) CommitDatabase(database);
  Notify(kOScenarioFirstPGCRemoved, chain->GetObjectID(), reinterpret_cast<intptr_t>(chain));
}

// ---- title sets -----------------------------------------------------------------------

OVTS* OScenario::FindVTS(const MString& name) { return dmFindNamed<OVTS>(GetVTSList(), name); }
// GetVTSList makes a missing list, so these reads also work on a scenario that has none yet; a
// count can therefore change the database.
int32_t OScenario::CountVTS() { return dmCount(GetVTSList()); }
// Title sets are numbered from 1 and the list from 0: number 1 reads index 0, and number 0 becomes
// index -1, which is out of range.
OVTS* OScenario::GetVTS(int32_t number) { return dmAt<OVTS>(GetVTSList(), number - 1); }
ooIterator* OScenario::NewVTSIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetVTSList(), key, forward, start);
}
