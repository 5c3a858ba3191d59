// The program's navigation node (see the header).
#include "NavigationProgramDB.h"

#include "NavigationCellDB.h"
#include "NavigationPGCDB.h"
#include "NavigationPlayInfoDB.h"

#include "OCell.h"
#include "OPGCAbstract.h"
#include "OProgram.h"
#include "dmListReads.h"

#include "MString.h"
#include "ooObjectCache.h"

namespace {

// SPRM 7, the part-of-title number.
constexpr int32_t kPartOfTitleRegister = 7;

}  // namespace

CNavigationProgramDB::CNavigationProgramDB(CNavigationPlayInfoDB* parent) { SetParentPlayInfo(parent); }

CNavigationProgramDB::~CNavigationProgramDB() = default;

OProgram* CNavigationProgramDB::GetHeldProgram() const {
  return dynamic_cast<OProgram*>(mProgramObject.Get());
}

OPGCAbstract* CNavigationProgramDB::ChainOfProgram() const {
  OProgram* program = GetHeldProgram();
  return program ? dynamic_cast<OPGCAbstract*>(program->GetParentAction()) : nullptr;
}

// ---- the program's operations --------------------------------------------------------------

int32_t CNavigationProgramDB::GetFirstCellNumber() {
  LogCall("GetFirstCellNumber");
  OProgram* program = GetHeldProgram();
  TZuzSwizzler<OCell> first(program ? program->GetCellByNumber(1) : nullptr);
  return first ? first->GetCellNumber() : -1;
}

OCellAbstract* CNavigationProgramDB::GetCell(int32_t n, int32_t* last) {
  LogCall("GetCell");
  OPGCAbstract* chain = ChainOfProgram();
  if (!chain) return nullptr;
  TZuzSwizzler<OCellAbstract> cell(chain->GetCellByNumber(n));
  if (!cell) return nullptr;
  if (last) {
    const int32_t mode = chain->GetPGPlaybackMode();
    if (n == chain->GetCellCount() || mode == NV_PB_RANDOM) *last = 1;
    if (mode == NV_PB_SHUFFLE) {
      // The cell that the program's playback ends with.
      TZuzSwizzler<OCell> programLast(GetHeldProgram()->GetLastCell());
      if (programLast.Get() == cell.Get()) *last = 1;
    }
  }
  return dynamic_cast<OCellAbstract*>(ooObjectHolder::Hold(cell.Get()));
}

int32_t CNavigationProgramDB::GetCellCount() {
  LogCall("GetCellCount");
  OPGCAbstract* chain = ChainOfProgram();
  return chain ? chain->GetCellCount() : 0;
}

int32_t CNavigationProgramDB::UploadPG(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target,
                                       int32_t changed) {
  LogCall("UploadPG", changed);
  int32_t p = target->GetPGNumber();
  if (p == 0) {
    // A cell named without its program: the program that holds it.
    const int32_t c = target->GetCellNumber();
    if (c < 1) return -1;
    p = mPGC ? mPGC->GetProgramOfCell(c) : 0;
    target->SetPGNumber(p);
  }
  mLastProgram = 0;
  mProgramObject = mPGC ? mPGC->GetProgram(p, &mLastProgram) : nullptr;
  OProgram* program = GetHeldProgram();
  if (!program) {
    PutErrorTo(u"No Program. (Step: UploadPG)");
    return -1;
  }
  PutProgramName(dmNameOrEmpty(program).c_str());
  current->SetPGNumber(p);
  if (current->GetDomain() == NV_DOMAIN_VTS_TITLE && current->IsOneSequentialPGCTitle())
    SetSystemParam(kPartOfTitleRegister, mPGC->GetPTTNumber(p), 1);
  const int32_t c = target->GetCellNumber();
  if (c < 0) return -1;
  if (c != 0) {
    // Single-step mode uploads the cell with the program; otherwise the
    // play uploads it.
    if (current->GetDebugMode() != NV_DEBUG_STEP) return 0;
    return mCell && mCell->UploadCell(current, target) >= 0 ? 0 : -1;
  }
  const int32_t first = GetFirstCellNumber();
  if (first >= 0) target->SetCellNumber(first);
  if (changed == 1 && mCell) mCell->UploadCell(current, target);
  return 0;
}

int32_t CNavigationProgramDB::PlayPG(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target,
                                     int32_t changed) {
  LogCall("PlayPG", changed);
  if (!mCell) return -1;
  // A missing cell fails the play (after the cell node's error), so that
  // the simulation stops instead of waiting for a cell that never starts.
  if (mCell->UploadCell(current, target) < 0) return -1;
  mCell->DoPlay(current, target, changed);
  return 0;
}

int32_t CNavigationProgramDB::CellDone(CNavigationPlayInfoDB* position, int32_t fromCell) {
  LogCall("CellDone");
  if (fromCell == 0) return mCell ? mCell->CellDone(position) : -1;
  if (mLastProgram) {
    position->SetPlayCondition(NV_COND_PROGRAMS_DONE);
    return mPGC ? mPGC->ConditionChanged(position, true) : -1;
  }
  MString next;
  next.Format(u"%d", position->GetPGNumber() + 1);
  ClearTimeoutList();
  AddTimeoutList(0, NV_ACT_PLAY_PG, NV_COND_NONE, next.c_str());
  return 0;
}

// ---- forwarding ------------------------------------------------------------------------------

int32_t CNavigationProgramDB::PlayCurrent() {
  ++Forwarded().play;
  return mCell ? mCell->PlayCurrent() : 0;
}

int32_t CNavigationProgramDB::PauseCurrent() {
  ++Forwarded().pause;
  return mCell ? mCell->PauseCurrent() : 0;
}

int32_t CNavigationProgramDB::StopCurrent() {
  ++Forwarded().stop;
  return mCell ? mCell->StopCurrent() : 0;
}
