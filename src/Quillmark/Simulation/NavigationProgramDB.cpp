// The program's navigation node (see the header).
#include "NavigationProgramDB.h"

#include "NavigationCellDB.h"
#include "NavigationPlayInfoDB.h"

#include "OProgram.h"

// Only the parent is set here. The cell and PGC links stay null until the record's LinkNodes sets
// them, which is why the forwarding methods test mCell.
CNavigationProgramDB::CNavigationProgramDB(CNavigationPlayInfoDB* parent) { SetParentPlayInfo(parent); }

CNavigationProgramDB::~CNavigationProgramDB() = default;

// The holder is typed for any ooObj, so the cast gives null both for an empty holder and for an
// object that is not a program.
OProgram* CNavigationProgramDB::GetHeldProgram() const {
  return dynamic_cast<OProgram*>(mProgramObject.Get());
}

// ---- the program's operations --------------------------------------------------------------

int32_t CNavigationProgramDB::GetFirstCellNumber() {
  LogCall("GetFirstCellNumber");
  return -1;
}

OCellAbstract* CNavigationProgramDB::GetCell(int32_t, int32_t*) {
  LogCall("GetCell");
  return nullptr;
}

int32_t CNavigationProgramDB::GetCellCount() {
  LogCall("GetCellCount");
  return -1;
}

int32_t CNavigationProgramDB::UploadPG(CNavigationPlayInfoDB*, CNavigationPlayNumberInfo*, int32_t changed) {
  LogCall("UploadPG", changed);
  return -1;
}

int32_t CNavigationProgramDB::PlayPG(CNavigationPlayInfoDB*, CNavigationPlayNumberInfo*, int32_t changed) {
  LogCall("PlayPG", changed);
  return -1;
}

int32_t CNavigationProgramDB::CellDone(CNavigationPlayInfoDB*, int32_t) {
  LogCall("CellDone");
  return -1;
}

// ---- forwarding ------------------------------------------------------------------------------

int32_t CNavigationProgramDB::PlayCurrent() {
  // The request is counted before the link is tested, so the count includes requests that found no
  // cell node.
  ++Forwarded().play;
  return mCell ? mCell->PlayCurrent() : 0;
}

int32_t CNavigationProgramDB::PauseCurrent() {
  ++Forwarded().pause;
  // The cell node's result goes back unchanged; without a cell node the answer is 0, which callers
  // do not take as a failure.
  return mCell ? mCell->PauseCurrent() : 0;
}

int32_t CNavigationProgramDB::StopCurrent() {
  ++Forwarded().stop;
  return mCell ? mCell->StopCurrent() : 0;
}
