// The cell's navigation node (see the header).
#include "NavigationCellDB.h"

#include "NavigationPlayInfoDB.h"
#include "NavigationTrackDB.h"

#include "OCell.h"

CNavigationCellDB::CNavigationCellDB(CNavigationPlayInfoDB* parent) { SetParentPlayInfo(parent); }

CNavigationCellDB::~CNavigationCellDB() = default;

OCellAbstract* CNavigationCellDB::GetHeldCell() const {
  return dynamic_cast<OCellAbstract*>(mCellObject.Get());
}

void CNavigationCellDB::HoldCell(OCellAbstract* cell) { mCellObject = cell; }

// ---- the engine's questions: as for no cell --------------------------------------------------

uint16_t CNavigationCellDB::GetCellStillTime() { return 0; }

void CNavigationCellDB::SetStillDone() { mStillDone = 1; }

bool CNavigationCellDB::IsStillDone() { return false; }

// ---- the cell's operations -----------------------------------------------------------------

OScene* CNavigationCellDB::GetLinkedScene() {
  LogCall("GetLinkedScene");
  return nullptr;
}

int32_t CNavigationCellDB::UploadCell(CNavigationPlayInfoDB*, CNavigationPlayNumberInfo*) {
  LogCall("UploadCell");
  return -1;
}

int32_t CNavigationCellDB::DoPlay(CNavigationPlayInfoDB*, CNavigationPlayNumberInfo*, int32_t changed) {
  LogCall("DoPlay", changed);
  return -1;
}

int32_t CNavigationCellDB::CellDone(CNavigationPlayInfoDB*) {
  LogCall("CellDone");
  return -1;
}

int32_t CNavigationCellDB::CountCellRun(CNavigationPlayInfoDB*, CNavigationPlayNumberInfo*) {
  LogCall("CountCellRun");
  return -1;
}

int32_t CNavigationCellDB::RunCellCommand(C_NVCommand&, CNavigationCmdDecodeStat*) {
  LogCall("RunCellCommand");
  return -1;
}

// ---- forwarding ------------------------------------------------------------------------------

int32_t CNavigationCellDB::PlayCurrent() {
  ++Forwarded().play;
  return mTrack ? mTrack->PlayCurrent() : 0;
}

int32_t CNavigationCellDB::PauseCurrent() {
  ++Forwarded().pause;
  return mTrack ? mTrack->PauseCurrent() : 0;
}

int32_t CNavigationCellDB::StopCurrent() {
  ++Forwarded().stop;
  return mTrack ? mTrack->StopCurrent() : 0;
}
