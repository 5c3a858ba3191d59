// Domains: member table and the program chain list.
#include "ODomain.h"

#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmText.h"

#include "MStringList.h"
#include "dmReach.h"

#include "ooList.h"

#include "ZuzPersist.h"

ooClassRegistration ODomain::sClass(kODomainClassId, kOActionClassId, "ODomain", "Domain", ODomain::New);

DM_DEFINE_PERSISTENT(ODomain, OAction, kODomainClassId)
DM_PROPERTY_PLACEHOLDERS(ODomain, OAction)

CZuzRecordMember* ODomain::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(ODomain, mPGCList), 0x20C05BCC, "PGC List", kooOrderedListClassId);
  return dmFinishMetaClass<OAction>(sClass, own.Take(), members, classId);
}

void ODomain::InitNew() {
  OAction::InitNew();
  dmPrepareList(this, mPGCList, kooOrderedListClassId, kOPGCAbstractClassId, true);
}

ooOrderedList* ODomain::GetPGCList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mPGCList, kooOrderedListClassId));
}

ooList* ODomain::GetChildList() { return GetPGCList(); }

// ---- the program chains --------------------------------------------------------------

OAction* ODomain::GetPGC(int32_t number) { return dmAt<OAction>(GetPGCList(), number - 1); }

// PENDING: Domain I (appended, then OnPGCAdded).
bool ODomain::AddPGC(OAction*) { return false; }
// PENDING: Domain I.
OAction* ODomain::CreatePGCNamed(const char*) { return nullptr; }

OAction* ODomain::FindPGC(const MString& name) { return dmFindNamed<OAction>(GetPGCList(), name); }
void ODomain::GetPGCNames(MStringList& names) { dmAddNames(GetPGCList(), names); }

// PENDING: Domain I (the program chains' stream counts).
OAction* ODomain::GetReferencePGC(int32_t) { return nullptr; }
// PENDING: Domain I.
void ODomain::DropReferences() {}

// ---- hooks -------------------------------------------------------------------------------

int32_t ODomain::ValidateMenuID(OAction*, int32_t) {
  // PENDING: Domain I (the program chain's current Menu ID).
  return 0;
}
// PENDING: Domain I.
void ODomain::OnMenuIDChanged(OAction*) {}
// PENDING: Domain I (the first program chain's Menu ID).
void ODomain::OnPGCAdded(OAction*) {}
// PENDING: Domain I.
OAction* ODomain::CreatePGCFromTrack(ooObj*, const dmStorySelection*) { return nullptr; }
// PENDING: Domain I.
OAction* ODomain::CreatePGCFromScene(ooObj*, int32_t) { return nullptr; }
// PENDING: Domain I.
bool ODomain::CheckHasPGC(message_action_t) { return false; }

// ---- overrides ---------------------------------------------------------------------------

ooIterator* ODomain::NewChildIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetPGCList(), key, forward, start);
}

// PENDING: Domain I.
ooObj* ODomain::CreateChild(int32_t) { return nullptr; }
// PENDING: Domain I (removed with the list's notification).
bool ODomain::RemoveChild(ooObj* child, bool deleteIt) { return OAction::RemoveChild(child, deleteIt); }
OAction* ODomain::CreateChildFromTrack(ooObj* track, const dmStorySelection* stories) {
  return CreatePGCFromTrack(track, stories);
}
OAction* ODomain::CreateChildFromScene(ooObj* scene) { return CreatePGCFromScene(scene, 0); }
OAction* ODomain::CreateNamedChild(const char* name) { return CreatePGCNamed(name); }

OAction* ODomain::GetProgram() {
  OAction* first = GetPGC(1);
  return first ? first->GetProgram() : nullptr;
}

OAction* ODomain::GetCellAbstract() {
  OAction* first = GetPGC(1);
  return first ? first->GetCellAbstract() : nullptr;
}

OIcon* ODomain::GetIcon() {
  OAction* first = GetChildAt(0);
  return first ? first->GetIcon() : nullptr;
}

// PENDING: Domain I (every program chain validated).
bool ODomain::CheckValidity(message_action_t target) { return OAction::CheckValidity(target); }
// PENDING: Domain I.
bool ODomain::CheckTree(message_action_t target) { return OAction::CheckTree(target); }
// PENDING: Domain I (and CheckHasPGC).
bool ODomain::CheckChildren(message_action_t target) { return OAction::CheckChildren(target); }
// PENDING: Domain I ("Add PGC...").
void ODomain::AddCommands(ooObjectCommands* commands) { OAction::AddCommands(commands); }
// PENDING: Domain I.
bool ODomain::DoCommand(MString& text, int32_t number) { return OAction::DoCommand(text, number); }
