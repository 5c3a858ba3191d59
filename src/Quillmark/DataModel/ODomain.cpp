// Domains: member table, the PGC List, its program chains added, found,
// numbered and removed, the Menu ID hooks and the checks.
#include "ODomain.h"

#include "OPGC.h"
#include "OPGCAbstract.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmText.h"

#include "ooList.h"

#include "MStringList.h"
#include "MessageAction.h"
#include "ZuzPersist.h"
#include "ZuzSwizzler.h"

ooClassRegistration ODomain::sClass(kODomainClassId, kOActionClassId, "ODomain", "Domain", ODomain::New);

DM_DEFINE_PERSISTENT(ODomain, OAction, kODomainClassId)

CZuzRecordMember* ODomain::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(ODomain, mPGCList), kODomainPGCListId, "PGC List", kooOrderedListClassId);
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

std::vector<OPGC*> ODomain::GetNumberedPGCs() {
  std::vector<OPGC*> chains;
  ooList* list = GetPGCList();
  for (int32_t i = 0, count = dmCount(list); i < count; ++i) {
    if (auto* chain = dmAt<OPGC>(list, i)) {
      chains.push_back(chain);
    } else if (auto* block = dmAt<OPGCBlock>(list, i)) {
      ooList* inner = block->GetPGCList();
      for (int32_t k = 0, inBlock = dmCount(inner); k < inBlock; ++k)
        if (auto* member = dmAt<OPGC>(inner, k)) chains.push_back(member);
    }
  }
  return chains;
}

OAction* ODomain::GetPGCByNumber(int32_t number) {
  const std::vector<OPGC*> chains = GetNumberedPGCs();
  return number >= 1 && size_t(number) <= chains.size() ? chains[size_t(number - 1)] : nullptr;
}

bool ODomain::AddPGC(OAction* pgc) {
  ooOrderedList* chains = GetPGCList();
  if (!pgc || !chains) return false;
  chains->Add(pgc, true);
  OnPGCAdded(pgc);
  return true;
}

// A new program chain named with the text (made unique as it enters the
// database); held for the calling thread.
OAction* ODomain::CreatePGCNamed(const char* name) {
  MString text;
  text.ImportASCII(name ? name : "", -1);
  return AddNewPGC(text);
}

OPGC* ODomain::AddNewPGC(const MString& name) {
  auto* chain = dynamic_cast<OPGC*>(ooObj::CreateHeld(kOPGCClassId));
  if (!chain) return nullptr;
  chain->SetName(name.view(), true, true);
  return AddPGC(chain) ? chain : nullptr;
}

// Commands address chains, never a block: the names are those of the
// numbered chains, a block's chains among them.
OAction* ODomain::FindPGC(const MString& name) {
  for (OPGC* chain : GetNumberedPGCs())
    if (name == dmNameOf(chain)) return chain;
  return nullptr;
}

void ODomain::GetPGCNames(MStringList& names) {
  for (OPGC* chain : GetNumberedPGCs()) names.Add(dmNameOf(chain));
}

OAction* ODomain::GetReferencePGC(int32_t kind) {
  if (!dmIsStreamKind(kind)) return nullptr;
  return dmFirstWithMost<OPGCAbstract>(GetPGCList(),
                                       [kind](OPGCAbstract* chain) { return chain->GetStreamCount(kind); });
}

// Every program chain leaves with what it holds, the last first.
void ODomain::DropReferences() {
  OAction::DropReferences();
  ooOrderedList* chains = GetPGCList();
  for (int32_t i = dmCount(chains) - 1; i >= 0; --i)
    if (ooObj* chain = chains->GetObjectAt(i)) chains->Remove(chain, true);
}

// With the delete flag the program chain leaves with what it holds (its
// references dropped, into the trash); without it, it only leaves the
// list and stays the caller's.
bool ODomain::RemoveChild(ooObj* child, bool deleteIt) {
  ooOrderedList* chains = GetPGCList();
  return child && chains && chains->Remove(child, deleteIt);
}

// ---- hooks -------------------------------------------------------------------------------

int32_t ODomain::ValidateMenuID(OAction* pgc, int32_t) {
  auto* chain = dynamic_cast<OPGCAbstract*>(pgc);
  return chain ? chain->GetMenuID() : 0;
}

void ODomain::OnMenuIDChanged(OAction*) {}

// Program chain number 1 stands for the domain's menu: the title menu in
// the video manager's menus, the root menu elsewhere.
void ODomain::OnPGCAdded(OAction* pgc) {
  auto* chain = dynamic_cast<OPGCAbstract*>(pgc);
  if (!chain || chain->GetPGCNumber() != 1) return;
  chain->SetMenuID(GetDomainKind() == kDomainVMGMenu ? 2 : 3, true);
}

bool ODomain::CheckHasPGC(message_action_t target) {
  if (GetPGC(1)) return true;
  MString text;
  text.Format(u"There is no PGC in Domain<%s>.", dmNameOf(this).c_str());
  CMessageAction::Error(this, text.c_str(), target);
  return false;
}

// ---- overrides ---------------------------------------------------------------------------

ooIterator* ODomain::NewChildIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetPGCList(), key, forward, start);
}

ooObj* ODomain::CreateChild(int32_t classId) {
  if (classId != kOPGCClassId && classId != kOPGCBlockClassId) return nullptr;
  auto* chain = dynamic_cast<OAction*>(ooObj::CreateHeld(classId));
  return AddPGC(chain) ? chain : nullptr;
}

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

namespace {

// Every program chain is looked at, whatever an earlier one answered.
template <class Check>
bool EveryChainPasses(ooList* chains, bool valid, const Check& check) {
  for (int32_t i = 0, count = dmCount(chains); i < count; ++i)
    if (auto* chain = dmAt<OAction>(chains, i)) valid = check(chain) && valid;
  return valid;
}

}  // namespace

bool ODomain::CheckValidity(message_action_t target) {
  return EveryChainPasses(GetPGCList(), OAction::CheckValidity(target),
                          [target](OAction* chain) { return chain->Validate(target); });
}

bool ODomain::CheckTree(message_action_t target) {
  return EveryChainPasses(GetPGCList(), OAction::CheckTree(target),
                          [target](OAction* chain) { return chain->CheckTree(target); });
}

bool ODomain::CheckChildren(message_action_t target) {
  const bool valid = OAction::CheckChildren(target);
  return CheckHasPGC(target) && valid;
}
