// The cell's navigation node (see the header).
#include "NavigationCellDB.h"

#include "NavigationPlayInfoDB.h"
#include "NavigationProgramDB.h"
#include "NavigationTrackDB.h"

#include "NVCommand.h"
#include "NavigationCmdDecoder.h"
#include "OCell.h"
#include "OPGCAbstract.h"
#include "OProgram.h"
#include "OScene.h"
#include "dmListReads.h"

#include "MString.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"

namespace {

// SPRM 3, the angle number.
constexpr int32_t kAngleRegister = 3;

// A cell of an angle block.
bool IsAngleBlockCell(OCellAbstract* cell) {
  auto* plain = dynamic_cast<OCell*>(cell);
  return plain && plain->IsInCellBlock();
}

// The milliseconds after which the end of a cell run is signalled: the
// cell's play duration and a second, truncated.
int32_t RunEndDelay(OCellAbstract* cell) {
  auto* plain = dynamic_cast<OCell*>(cell);
  if (!plain) return 1000;
  const CTimecode duration = plain->GetPlaybackDuration();
  // The timecode's frame number counts from 1.
  const double seconds = (duration.GetTotalFrame() - 1) / duration.GetFrameRate();
  return static_cast<int32_t>((seconds + 1.0) * 1000.0);
}

}  // namespace

CNavigationCellDB::CNavigationCellDB(CNavigationPlayInfoDB* parent) { SetParentPlayInfo(parent); }

CNavigationCellDB::~CNavigationCellDB() = default;

OCellAbstract* CNavigationCellDB::GetHeldCell() const {
  return dynamic_cast<OCellAbstract*>(mCellObject.Get());
}

void CNavigationCellDB::HoldCell(OCellAbstract* cell) { mCellObject = cell; }

// ---- the engine's questions ------------------------------------------------------------------

uint16_t CNavigationCellDB::GetCellStillTime() {
  OCellAbstract* cell = GetHeldCell();
  return cell ? cell->GetCellStillTime() : 0;
}

void CNavigationCellDB::SetStillDone() { mStillDone = 1; }

bool CNavigationCellDB::IsStillDone() { return GetCellStillTime() != 0 && mStillDone == 1; }

// ---- the cell's operations -----------------------------------------------------------------

OScene* CNavigationCellDB::GetLinkedScene() {
  LogCall("GetLinkedScene");
  OCellAbstract* cell = GetHeldCell();
  if (!cell) {
    PutErrorTo(u"No scene found. (NULL)");
    return nullptr;
  }
  if (!cell->IsInstanceOf(kOCellClassId)) return nullptr;
  return dynamic_cast<OScene*>(cell->GetLinkedScene());
}

int32_t CNavigationCellDB::UploadCell(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target) {
  LogCall("UploadCell");
  int32_t n = target->GetCellNumber();
  if (n == 0 && mProgram) n = mProgram->GetFirstCellNumber();
  mLastCell = 0;
  HoldCell(mProgram ? mProgram->GetCell(n, &mLastCell) : nullptr);
  OCellAbstract* cell = GetHeldCell();
  if (!cell) {
    PutErrorTo(u"No Cell. (Step: UploadCell)");
    return -1;
  }
  PutCellName(dmNameOrEmpty(cell).c_str());
  current->SetCellNumber(n);
  current->SetCellSeamlessFlag(target->GetCellSeamlessFlag());
  mRunCount = 1;
  mRunFlag = target->GetCellSeamlessFlag();
  TZuzSwizzler<OPGCAbstract> chain(dynamic_cast<OPGCAbstract*>(cell->GetPGC()));
  if (chain && chain->GetPGPlaybackMode() == NV_PB_SEQUENTIAL) {
    mRunCount = CountCellRun(current, target);
    target->SetCellPlayCount(mRunCount);
  } else {
    TZuzSwizzler<OProgram> program(dynamic_cast<OProgram*>(cell->GetProgram()));
    target->SetCellPlayCount(program ? program->GetCellCount() : 1);
  }
  return 0;
}

int32_t CNavigationCellDB::CountCellRun(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target) {
  LogCall("CountCellRun");
  // The run's flag starts as the play asked it; a restart asked (2)
  // stays on the target, so that the player starts at this cell even
  // when the cells after it continue it.
  mRunFlag = target->GetCellSeamlessFlag();
  const int32_t count = CountRunFrom(current->GetCellNumber());
  if (target->GetCellSeamlessFlag() != NV_SEAMLESS_UNKNOWN) target->SetCellSeamlessFlag(mRunFlag);
  return count;
}

int32_t CNavigationCellDB::CountRunFrom(int32_t n) {
  int32_t count = 1;
  if (!mProgram) return count;
  const int32_t total = mProgram->GetCellCount();
  // The run looks ahead: whether those cells are last to play does not
  // matter here.
  int32_t unused = 0;
  TZuzSwizzler<OCellAbstract> cell(mProgram->GetCell(n, &unused));
  if (!cell) return count;
  if (IsAngleBlockCell(cell.Get())) {
    mRunFlag = NV_SEAMLESS_UNKNOWN;
    return 1;
  }
  TZuzSwizzler<ooObj> track(cell->GetTrack());
  for (int32_t i = n + 1; i <= total; ++i) {
    TZuzSwizzler<OCellAbstract> next(mProgram->GetCell(i, &unused));
    if (!next) break;
    TZuzSwizzler<ooObj> nextTrack(next->GetTrack());
    if (nextTrack.Get() != track.Get()) {
      mRunFlag = NV_SEAMLESS_UNKNOWN;
      break;
    }
    const bool inBlock = IsAngleBlockCell(next.Get());
    if (next->IsSeamless() && !inBlock) {
      ++count;
      mRunFlag = NV_SEAMLESS_ON;
      continue;
    }
    if (inBlock) ++count;
    break;
  }
  return count;
}

int32_t CNavigationCellDB::DoPlay(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target,
                                  int32_t changed) {
  LogCall("DoPlay", changed);
  char16_t domain[CNavigationPlayNumberInfo::kInfoTextSize];
  PutCurrentInfoMsg(target->GetDomainInfoByString(domain));
  OCellAbstract* cell = GetHeldCell();
  if (!cell) {
    PutErrorTo(u"No Cell. (Step: Cell::DoPlay)");
    return -1;
  }
  if (mTrack) mTrack->UpdateScene();
  ClearTimeoutList();
  // A run of several cells plays in one go: its end comes by this timer.
  if (mRunCount != 1) AddTimeoutList(RunEndDelay(cell), NV_ACT_DONE, NV_COND_NONE, nullptr);
  if (!cell->IsSeamless() || target->GetCellSeamlessFlag() == NV_SEAMLESS_UNKNOWN) {
    if (mTrack) mTrack->Play(current, target, changed);
    mStillDone = 0;
  }
  // The position keeps the run's flag: after a restart the cells of the
  // run continue what the player was started on.
  current->SetCellSeamlessFlag(mRunFlag);
  return 0;
}

int32_t CNavigationCellDB::RunCellCommand(C_NVCommand& command, CNavigationCmdDecodeStat* stat) {
  LogCall("RunCellCommand");
  stat->SetAction(NVCMD_BREAK);
  ClearParamMsg();
  if (command.GetCommandType(nullptr, nullptr) == CMD_NONE) {
    PutParamMsgTo(u"Cell Command: none");
    return 0;
  }
  const MString line = command.ConvertToStr();
  MString text;
  text.Format(u"Cell Command: %s", line);
  PutParamMsgTo(text.c_str());
  PutMsgTo(text.c_str());
  const int32_t result = DoNVCommand(command, stat);
  if (result < 0) {
    text.Format(u"Command failed. (cmd: %s)", line);
    PutErrorTo(text.c_str());
  }
  return result;
}

bool CNavigationCellDB::StartStill() {
  const uint16_t still = GetCellStillTime();
  if (still == 0 || mStillDone != 0) return false;
  MString text(u"Cell still: Infinite.");
  int32_t delay = kEndlessStillMs;
  if (still != kEndlessStill) {
    text.Format(u"Cell still  %d sec.", still);
    delay = still * 1000;
  }
  ClearTimeoutList();
  AddTimeoutList(delay, NV_ACT_DONE, NV_COND_NONE, nullptr);
  mStillDone = 1;
  PutMsgTo(text.c_str());
  if (mTrack) mTrack->Pause();
  return true;
}

bool CNavigationCellDB::HoldAngleCell(CNavigationPlayInfoDB* position) {
  TZuzSwizzler<ooObj> block(GetHeldCell()->FindParentOfClass(kOCellBlockClassId));
  const int32_t n = GetSystemParam(kAngleRegister) + position->GetCellNumber() - 1;
  OCellAbstract* chosen = mProgram ? mProgram->GetCell(n, &mLastCell) : nullptr;
  // An angle the block lacks names a cell outside it (or none): that is
  // no choice either.
  if (!chosen || chosen->FindParentOfClass(kOCellBlockClassId) != block.Get()) {
    MString text;
    text.Format(u"Cell Done: Get Current Cell(%d)", n);
    PutErrorTo(text.c_str());
    return false;
  }
  HoldCell(chosen);
  return true;
}

bool CNavigationCellDB::RunHeldCellCommand() {
  C_NVCommand command;
  command.Set_CMD_NONE();
  // A cell without a cell command leaves the command without kind.
  if (OCellAbstract* cell = GetHeldCell(); cell && cell->GetCellCommand() != 0)
    cell->GetCellCommandNV(command);
  CNavigationCmdDecodeStat stat;
  if (RunCellCommand(command, &stat) >= 0) ShowCommandParams();
  return stat.GetAction() == NVCMD_LEAVE;
}

void CNavigationCellDB::QueueCell(int32_t n) {
  MString text;
  text.Format(u"%d", n);
  ClearTimeoutList();
  AddTimeoutList(0, NV_ACT_PLAY_CELL, NV_COND_NONE, text.c_str());
}

int32_t CNavigationCellDB::CellDone(CNavigationPlayInfoDB* position) {
  LogCall("CellDone");
  // No cell has started, so none can end: nothing sensible follows.
  if (!GetHeldCell()) {
    PutErrorTo(u"No Cell. (Step: Cell::CellDone)");
    return -1;
  }
  // The still comes first; its end comes back here.
  if (StartStill()) return 0;
  PutMsgTo(u"Done");
  mStillDone = 0;
  const bool inBlock = IsAngleBlockCell(GetHeldCell());
  if (inBlock && !HoldAngleCell(position)) return -1;
  if (RunHeldCellCommand()) {
    // The command linked or jumped: the player restarts there.
    position->SetCellSeamlessFlag(NV_SEAMLESS_UNKNOWN);
    return 0;
  }
  if (mLastCell) return mProgram ? mProgram->CellDone(position, 1) : -1;
  if (!inBlock) {
    mFinishedCell = position->GetCellNumber();
    QueueCell(mFinishedCell + 1);
    return 0;
  }
  // On after the whole block.
  TZuzSwizzler<OCellBlock> block(
      dynamic_cast<OCellBlock*>(GetHeldCell()->FindParentOfClass(kOCellBlockClassId)));
  const int32_t n = (block ? block->GetCellCount() : 1) + position->GetCellNumber();
  int32_t last = 0;
  if (!mProgram || !mProgram->GetCell(n, &last)) return mProgram ? mProgram->CellDone(position, 1) : -1;
  QueueCell(n);
  return 0;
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
