// The simulator's current position over the project: its nodes, how they
// are linked, and how the engine's requests reach them (see the header).
#include "NavigationPlayInfoDB.h"

#include "NavigationSimAbstract.h"

#include <string_view>

namespace {

// PlayTo applies this test to the target's domain and Forward applies it to the current one, so a
// position is played and later paused or stopped by the same node. Changing the set of domains
// here moves both paths together.
bool IsManagerDomain(nvinfo_domain_t domain) {
  return domain == NV_DOMAIN_VMG || domain == NV_DOMAIN_FIRST_PGC;
}

// No domain passes both this test and IsManagerDomain. One that passes neither, such as
// NV_DOMAIN_HALT, reaches no node.
bool IsTitleSetDomain(nvinfo_domain_t domain) {
  return domain == NV_DOMAIN_VTS_MENU || domain == NV_DOMAIN_VTS_TITLE;
}

}  // namespace

CNavigationPlayInfoDB::CNavigationPlayInfoDB(CNavigationSimAbstract* sim) : CNavigationPlayInfo(sim) {}

// The nodes go from the lowest level up, while the record itself is still whole; each reset()
// empties its pointer, so the getter answers null for a node that is gone. The links between nodes
// are plain pointers and are not cleared, so a node's destructor must not follow its link to a
// lower level.
CNavigationPlayInfoDB::~CNavigationPlayInfoDB() {
  mTrack.reset();
  mCell.reset();
  mProgram.reset();
  mPGC.reset();
  mTitle.reset();
  mLang.reset();
  mVTS.reset();
  mVMG.reset();
}

// ---- the nodes -------------------------------------------------------------------------------

std::unique_ptr<CNavigationTrackDB> CNavigationPlayInfoDB::NewTrackNode() {
  // The factories are virtual so that a derived record can supply its own node classes. That works
  // because BuildNodes calls them and the constructor does not: during base construction an
  // override would not be reached.
  return std::make_unique<CNavigationTrackDB>(this);
}
std::unique_ptr<CNavigationCellDB> CNavigationPlayInfoDB::NewCellNode() {
  return std::make_unique<CNavigationCellDB>(this);
}
std::unique_ptr<CNavigationProgramDB> CNavigationPlayInfoDB::NewProgramNode() {
  return std::make_unique<CNavigationProgramDB>(this);
}
std::unique_ptr<CNavigationPGCDB> CNavigationPlayInfoDB::NewPGCNode() {
  return std::make_unique<CNavigationPGCDB>(this);
}
std::unique_ptr<CNavigationTitleDB> CNavigationPlayInfoDB::NewTitleNode() {
  return std::make_unique<CNavigationTitleDB>(this);
}
std::unique_ptr<CNavigationLangDB> CNavigationPlayInfoDB::NewLangNode() {
  return std::make_unique<CNavigationLangDB>(this);
}
std::unique_ptr<CNavigationVTSDB> CNavigationPlayInfoDB::NewVTSNode() {
  return std::make_unique<CNavigationVTSDB>(this);
}
std::unique_ptr<CNavigationVMGDB> CNavigationPlayInfoDB::NewVMGNode() {
  return std::make_unique<CNavigationVMGDB>(this);
}

void CNavigationPlayInfoDB::BuildNodes() {
  // mVMG is the last node made, so when it is set the other seven exist too. Later calls replace
  // no node, which keeps the links valid.
  if (mVMG) {
    Clear();
    return;
  }
  mTrack = NewTrackNode();
  mCell = NewCellNode();
  mProgram = NewProgramNode();
  mPGC = NewPGCNode();
  mTitle = NewTitleNode();
  mLang = NewLangNode();
  mVTS = NewVTSNode();
  mVMG = NewVMGNode();
  // Linking has to wait until all eight nodes exist, because LinkNodes copies the raw pointers as
  // they are at that moment.
  LinkNodes();
}

// The links do not own their targets; the record's unique_ptrs do. Code that replaces a single
// node must link again, or its neighbours keep pointing at the deleted one.
void CNavigationPlayInfoDB::LinkNodes() {
  mTrack->SetCellNode(mCell.get());
  mCell->SetTrackNode(mTrack.get());
  mCell->SetProgramNode(mProgram.get());
  mProgram->SetCellNode(mCell.get());

  mProgram->SetPGCNode(mPGC.get());
  mPGC->SetProgramNode(mProgram.get());
  mPGC->SetTitleNode(mTitle.get());
  mPGC->SetLangNode(mLang.get());
  mPGC->SetVMGNode(mVMG.get());

  mTitle->SetPGCNode(mPGC.get());
  mTitle->SetVTSNode(mVTS.get());
  mLang->SetPGCNode(mPGC.get());
  mLang->SetVTSNode(mVTS.get());
  mLang->SetVMGNode(mVMG.get());

  mVTS->SetLangNode(mLang.get());
  mVTS->SetTitleNode(mTitle.get());
  mVTS->SetVMGNode(mVMG.get());
  mVMG->SetLangNode(mLang.get());
  mVMG->SetPGCNode(mPGC.get());
}

void CNavigationPlayInfoDB::SetVideoManager(OVideoMgr* manager) {
  // A manager handed over before BuildNodes is not remembered, so the call has to come after it.
  if (mVMG) mVMG->SetVideoManager(manager);
}

bool CNavigationPlayInfoDB::SameMenuLanguage(const CNavigationPlayNumberInfo& a,
                                             const CNavigationPlayNumberInfo& b) {
  // The views compare the characters, not the addresses, and case counts: "en" and "EN" are
  // different languages.
  return std::u16string_view(a.GetMenuLanguageSymbol()) == std::u16string_view(b.GetMenuLanguageSymbol());
}

// ---- playing -----------------------------------------------------------------------------------

int32_t CNavigationPlayInfoDB::PlayTo(CNavigationPlayNumberInfo* target) {
  if (!target) return -1;
  // The flag is taken before the domain is looked at, so it stays set even when the upload fails
  // or the domain plays nothing.
  SetCellSeamlessFlag(target->GetCellSeamlessFlag());
  const nvinfo_domain_t domain = target->GetDomain();
  int32_t changed = 0;
  if (IsManagerDomain(domain)) {
    if (!mVMG) return -1;
    // The comparison reads this record as the old position, so the target must be a separate
    // record: passing the record itself would never show a change. A move between the manager's
    // menus and the first play also uploads, as the domains differ.
    if (domain != GetDomain()) {
      if (mVMG->UploadVMG(this, target) < 0) return -1;
      changed = 1;
    }
    return mVMG->Play(this, target, changed);
  }
  if (IsTitleSetDomain(domain)) {
    if (!mVTS) return -1;
    // A move to another title set within the same domain (a jump from a
    // title of one set to a title of another) loads the new set too:
    // otherwise the position would keep the old set's number and the old
    // set's parental ID.
    if (domain != GetDomain() || target->GetVTSNumber() != GetVTSNumber()) {
      // From a title of set 1 to a title of set 2 this uploads; from one title to another within
      // set 1 it does not, and Play gets changed = 0.
      if (mVTS->UploadVTS(this, target) < 0) return -1;
      changed = 1;
    }
    return mVTS->Play(this, target, changed);
  }
  return 0;
}

// The choice follows the current domain, not a target's. A node that does not exist yet gives 0
// here, where PlayTo gives -1, so a pause or stop before BuildNodes does not count as a failure.
int32_t CNavigationPlayInfoDB::Forward(int32_t (CNavigationVMGDB::*toManager)(CNavigationPlayInfoDB*),
                                       int32_t (CNavigationVTSDB::*toTitleSet)(CNavigationPlayInfoDB*)) {
  if (IsManagerDomain(GetDomain())) return mVMG ? (mVMG.get()->*toManager)(this) : 0;
  if (IsTitleSetDomain(GetDomain())) return mVTS ? (mVTS.get()->*toTitleSet)(this) : 0;
  return 0;
}

int32_t CNavigationPlayInfoDB::PlayCurrent() {
  return Forward(&CNavigationVMGDB::PlayCurrent, &CNavigationVTSDB::PlayCurrent);
}

int32_t CNavigationPlayInfoDB::PauseCurrent() {
  return Forward(&CNavigationVMGDB::PauseCurrent, &CNavigationVTSDB::PauseCurrent);
}

int32_t CNavigationPlayInfoDB::StopCurrent() {
  return Forward(&CNavigationVMGDB::StopCurrent, &CNavigationVTSDB::StopCurrent);
}

void CNavigationPlayInfoDB::ConditionChanged() {
  // The engine's time-out of a condition change has no result to act on:
  // a failure here stops the simulation as a failed play request does.
  if (Forward(&CNavigationVMGDB::ConditionChanged, &CNavigationVTSDB::ConditionChanged) >= 0) return;
  if (CNavigationSimAbstract* sim = GetParentNavSim()) sim->Stop();
}
