// The track's navigation node (see the header).
#include "NavigationTrackDB.h"

#include "NavigationCellDB.h"
#include "NavigationPlayInfoDB.h"

#include "OScene.h"

CNavigationTrackDB::CNavigationTrackDB(CNavigationPlayInfoDB* parent) { SetParentPlayInfo(parent); }

CNavigationTrackDB::~CNavigationTrackDB() = default;

void CNavigationTrackDB::SetPlayObject(ooObj* object) { mPlayObject = object; }

ooObj* CNavigationTrackDB::GetPlayObject() const { return mPlayObject.Get(); }

OScene* CNavigationTrackDB::GetHeldScene() const { return dynamic_cast<OScene*>(mScene.Get()); }

// ---- the track's operations ----------------------------------------------------------------

void CNavigationTrackDB::UpdateScene() { LogCall("UpdateScene"); }

int32_t CNavigationTrackDB::Play(CNavigationPlayInfoDB*, CNavigationPlayNumberInfo*, int32_t changed) {
  LogCall("Play", changed);
  return -1;
}

int32_t CNavigationTrackDB::Pause() {
  LogCall("Pause");
  return -1;
}

// ---- the end of the forwarding chain ---------------------------------------------------------

int32_t CNavigationTrackDB::PlayCurrent() {
  ++Forwarded().play;
  return 0;
}

int32_t CNavigationTrackDB::PauseCurrent() {
  ++Forwarded().pause;
  Pause();
  return 0;
}

int32_t CNavigationTrackDB::StopCurrent() {
  ++Forwarded().stop;
  return 0;
}
