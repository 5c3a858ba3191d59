// The simulator's current position over the project (see the header).
#include "NavigationPlayInfoDB.h"

#include "OCell.h"
#include "OLanguage.h"
#include "OScenario.h"
#include "OVTS.h"
#include "OVideoMgr.h"

#include "MString.h"

CNavigationPlayInfoDB::CNavigationPlayInfoDB(CNavigationSimAbstract* sim) : CNavigationPlayInfo(sim) {}

CNavigationPlayInfoDB::~CNavigationPlayInfoDB() = default;

void CNavigationPlayInfoDB::BuildNodes() {
  if (mBuilds++ > 0) Clear();
}

void CNavigationPlayInfoDB::SetVideoManager(OVideoMgr* manager) { mVideoManager = manager; }

OVideoMgr* CNavigationPlayInfoDB::GetVideoManager() const {
  return dynamic_cast<OVideoMgr*>(mVideoManager.Get());
}

void CNavigationPlayInfoDB::SetTrackPlayObject(ooObj* object) {
  ++mTrackHandOvers;
  mTrackPlayObject = object;
}

ooObj* CNavigationPlayInfoDB::GetTrackPlayObject() const { return mTrackPlayObject.Get(); }

OLanguage* CNavigationPlayInfoDB::FindManagerLanguage(const MString& name) {
  OVideoMgr* manager = GetVideoManager();
  return manager ? manager->FindLanguage(name) : nullptr;
}

OVTS* CNavigationPlayInfoDB::FindTitleSet(int32_t number) {
  OVideoMgr* manager = GetVideoManager();
  auto* scenario =
      manager ? dynamic_cast<OScenario*>(manager->FindParentOfClass(kOScenarioClassId)) : nullptr;
  return scenario ? scenario->GetVTS(number) : nullptr;
}

void CNavigationPlayInfoDB::SetCurrentCell(OCellAbstract* cell) { mCurrentCell = cell; }

OCellAbstract* CNavigationPlayInfoDB::GetCurrentCell() const {
  return dynamic_cast<OCellAbstract*>(mCurrentCell.Get());
}

void CNavigationPlayInfoDB::SetNodes(CNavigationPGCAbstract* pgc, CNavigationCellAbstract* cell) {
  mPGCNode = pgc;
  mCellNode = cell;
}

int32_t CNavigationPlayInfoDB::PlayTo(CNavigationPlayNumberInfo* target) {
  if (target) mPlayToTargets.push_back(*target);
  return mPlayToAnswer;
}
