// The program chain's navigation node (see the header).
#include "NavigationPGCDB.h"

#include "NavigationCellDB.h"
#include "NavigationLangDB.h"
#include "NavigationPlayInfoDB.h"
#include "NavigationProgramDB.h"
#include "NavigationSimDB.h"
#include "NavigationTitleDB.h"
#include "NavigationVMGDB.h"
#include "NavigationVTSDB.h"

#include "NVCommand.h"
#include "NavigationCmdDecoder.h"
#include "OCell.h"
#include "OPGC.h"
#include "OCell.h"
#include "OPGCAbstract.h"
#include "OProgram.h"
#include "OTitle.h"
#include "OVTS.h"
#include "dmListReads.h"

#include "MString.h"
#include "ooObjectCache.h"

namespace {

// SPRM 6, the title's PGC number.
constexpr int32_t kTitlePGCRegister = 6;
// The debug stop marker inside single-stepped post-commands.
constexpr int32_t kStopInPostCommands = 5;

// The parental mask as the data model keeps it (its high byte first in
// memory) made a value.
uint16_t SwappedBytes(uint16_t stored) { return static_cast<uint16_t>((stored >> 8) | (stored << 8)); }

MString NumberText(int32_t n) {
  MString text;
  text.Format(u"%d", n);
  return text;
}

}  // namespace

CNavigationPGCDB::CNavigationPGCDB(CNavigationPlayInfoDB* parent) { SetParentPlayInfo(parent); }

CNavigationPGCDB::~CNavigationPGCDB() = default;

// Null before an upload and after one that found no chain, which is why the questions below each
// have an answer for null. A chain that UploadPGC refuses for its parental mask or its command
// count is still held.
OPGCAbstract* CNavigationPGCDB::GetHeldPGC() const { return dynamic_cast<OPGCAbstract*>(mPGC.Get()); }

// ---- the engine's questions ------------------------------------------------------------------

int32_t CNavigationPGCDB::NumberOf(OPGCAbstract* linked) {
  // Holds the linked chain while its number is read; a missing link gives 0, which is below the
  // first valid PGC number.
  TZuzSwizzler<OPGCAbstract> held(linked);
  return held ? held->GetPGCNumber() : 0;
}

int32_t CNavigationPGCDB::GetNextPGCNumber() {
  OPGCAbstract* chain = GetHeldPGC();
  return chain ? NumberOf(chain->GetNextPGC()) : 0;
}

int32_t CNavigationPGCDB::GetPrevPGCNumber() {
  OPGCAbstract* chain = GetHeldPGC();
  return chain ? NumberOf(chain->GetPrevPGC()) : 0;
}

int32_t CNavigationPGCDB::GetGoUpPGCNumber() {
  OPGCAbstract* chain = GetHeldPGC();
  return chain ? NumberOf(chain->GetGoUpPGC()) : 0;
}

int32_t CNavigationPGCDB::GetProgramCount() {
  OPGCAbstract* chain = GetHeldPGC();
  return chain ? chain->GetProgramCount() : 0;
}

int32_t CNavigationPGCDB::GetProgramOfCell(int32_t cell) {
  OPGCAbstract* chain = GetHeldPGC();
  if (!chain) return 0;
  TZuzSwizzler<OAction> found(chain->GetCellByNumber(cell));
  TZuzSwizzler<OAction> program(found ? found->GetProgram() : nullptr);
  if (!program) return 0;
  // The child index counts from 0 and program numbers from 1, so index 2 is program 3. A program
  // that is not a direct child gives 0, the same answer as for a missing cell.
  const int32_t index = chain->IndexOfChild(program.Get());
  return index < 0 ? 0 : index + 1;
}

uint16_t CNavigationPGCDB::GetAudioStreamNumber(int32_t stream) {
  OPGCAbstract* chain = GetHeldPGC();
  return chain ? chain->GetAudioDecodingStreamNumber(stream) : 0;
}

uint16_t CNavigationPGCDB::GetSubPicStreamNumber(int32_t stream) {
  OPGCAbstract* chain = GetHeldPGC();
  if (!chain) return 0;
  // The player's display shape: 1 letterbox, 2 pan-scan, 4 wide, any
  // other (8 when no player answers) 4:3.
  auto* sim = dynamic_cast<CNavigationSimDB*>(GetParentNavSim());
  switch (sim ? sim->GetDisplayShape() : 8u) {
    case 1:
      return chain->GetSubpictureStreamNumberLetterBox(stream);
    case 2:
      return chain->GetSubpictureStreamNumberPanScan(stream);
    case 4:
      return chain->GetSubpictureStreamNumberWide(stream);
    default:
      return chain->GetSubpictureStreamNumber4By3(stream);
  }
}

// Without a chain the mode reads as sequential, so nothing is drawn at random.
pg_playbackmode_t CNavigationPGCDB::GetPlaybackMode() {
  OPGCAbstract* chain = GetHeldPGC();
  return chain ? static_cast<pg_playbackmode_t>(chain->GetPGPlaybackMode()) : NV_PB_SEQUENTIAL;
}

int32_t CNavigationPGCDB::GetUserOperation(int32_t operation) {
  OPGCAbstract* chain = GetHeldPGC();
  if (!chain) return 0;
  // Numbers outside 0 to 24 (negative ones too) are no user operation.
  return chain->GetUOP(operation < 0 ? uint16_t(0xFFFF) : static_cast<uint16_t>(operation));
}

// ---- programs ----------------------------------------------------------------------------------

OProgram* CNavigationPGCDB::GetProgram(int32_t n, int32_t* last) {
  LogCall("GetProgram");
  OPGCAbstract* chain = GetHeldPGC();
  if (!chain) return nullptr;
  if (last && chain->GetPGPlaybackMode() != NV_PB_SEQUENTIAL) *last = 1;
  TZuzSwizzler<OProgram> program(chain->GetProgramByNumber(n));
  if (!program) {
    MString text;
    text.Format(u"Program is NULL in %s. (PGnum:%d)", dmNameOrEmpty(chain), n);
    PutErrorTo(text.c_str());
    return nullptr;
  }
  if (last) *last = 1;
  return dynamic_cast<OProgram*>(ooObjectHolder::Hold(program.Get()));
}

// Answers -1 without a chain, 1 for every program of a random or shuffle chain, and 0 when a
// sequential chain lacks program n. Only the sequential case looks the program up.
int32_t CNavigationPGCDB::GetPTTNumber(int32_t n) {
  LogCall("GetPTTNumber");
  OPGCAbstract* chain = GetHeldPGC();
  if (!chain) return -1;
  if (chain->GetPGPlaybackMode() != NV_PB_SEQUENTIAL) return 1;
  int32_t last = 0;
  TZuzSwizzler<OProgram> program(GetProgram(n, &last));
  return program ? program->GetPTTNumber() : 0;
}

// Decides which program plays. Sequential chains and resumes (message type 1) keep the target's
// number; otherwise one is drawn. A negative answer makes DoPlay fail, while 0 passes its test.
int32_t CNavigationPGCDB::SelectProgram(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target) {
  if (GetPlaybackMode() == NV_PB_SEQUENTIAL || target->GetMsgType() == 1) return target->GetPGNumber();
  if (target->GetMsgType() == 4) return 0;
  const int32_t count = GetProgramCount();
  // A chain without programs has nothing to draw from: its end follows.
  if (count < 1) return -1;
  int32_t p = GetRandomSource().Pick(count);
  if (GetPlaybackMode() == NV_PB_SHUFFLE) {
    // Shuffle turns the draw into a program the position's shuffle record still accepts, and the
    // choice is recorded below so that later draws take it into account.
    p = current->FindShufflePlayPG(p, count);
    if (p < 0) {
      MString text;
      text.Format(u"Shuffle-Play failed. (Number of Program = %d", count);
      PutErrorTo(text.c_str());
      return -1;
    }
    current->SetShufflePlayAt(p);
  }
  // The target's cell number was not meant for the drawn program. With 0 the cell node takes that
  // program's first cell.
  target->SetCellNumber(0);
  return p;
}

// ---- uploading -------------------------------------------------------------------------------

OPGCAbstract* CNavigationPGCDB::FindPGC(const CNavigationPlayNumberInfo& target, int32_t n) {
  // The First PGC is found without a number, so n is ignored there. Any domain that is neither
  // this nor a title goes to the language node.
  switch (target.GetDomain()) {
    case NV_DOMAIN_FIRST_PGC:
      return mVMG ? mVMG->GetFirstPGC() : nullptr;
    case NV_DOMAIN_VTS_TITLE:
      return mTitle ? mTitle->GetPGC(n) : nullptr;
    default:
      return mLang ? mLang->GetPGC(n) : nullptr;
  }
}

// Puts the position in the halt domain as well as failing. UploadPGC uses it once a lookup was
// tried; a number below 1 returns -1 and leaves the domain alone.
int32_t CNavigationPGCDB::FailUpload(CNavigationPlayInfoDB* current) {
  current->SetDomain(NV_DOMAIN_HALT);
  return -1;
}

bool CNavigationPGCDB::AdmitsParentalID(CNavigationPlayInfoDB* current, OPGCAbstract* chain) {
  // With no country set the parental mask is not consulted at all, and a First PGC is exempt in
  // either case.
  if (GetSystemParam(CNavigationVMGDB::kCountryRegister) == CNavigationVMGDB::kNoCountry ||
      dynamic_cast<OFirstPGC*>(chain))
    return true;
  const uint16_t id = static_cast<uint16_t>(current->GetParentalID());
  // An ID of 0xFFFF stands for no parental restriction: every chain
  // plays, whatever levels its mask blocks.
  if (id == CNavigationVMGDB::kNoParentalRestriction) return true;
  const uint16_t mask = SwappedBytes(chain->GetParentalMask());
  // Every bit of the ID must also be set in the mask. A stored 0x0300 becomes mask 0x0003: ID
  // 0x0002 passes, ID 0x0004 is refused.
  if ((mask & id) == id) return true;
  PutMsgTo(u"Mismatch Parental ID");
  MString text;
  text.Format(u"PGC parental field ID is %x, Current play parental ID id %x", mask, id);
  PutMsgTo(text.c_str());
  return false;
}

// Finds the target's chain, checks it, and only then copies its settings into the position. The
// PGC number is written after the checks, so a refused chain leaves the old number in place and
// PlayDomainPGC still sees a difference on the next attempt.
int32_t CNavigationPGCDB::UploadPGC(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target) {
  LogCall("UploadPGC");
  const int32_t n = target->GetPGCNumber();
  // Released before anything can fail, so a failed lookup does not leave the former chain
  // answering the engine's questions.
  mPGC = nullptr;
  if (n < 1) return -1;
  mPGC = FindPGC(*target, n);
  OPGCAbstract* chain = GetHeldPGC();
  if (!chain) {
    PutErrorTo(u"No PGC, so stopped. (Step: UploadPGC)");
    return FailUpload(current);
  }
  if (!AdmitsParentalID(current, chain)) return FailUpload(current);
  // The three kinds of command share one limit, so their sum is tested and not each list.
  if (chain->GetPreCommandCount() + chain->GetPostCommandCount() + chain->GetCellCommandCount() >
      kMostCommands) {
    PutErrorTo(u"PGC has too many commands");
    return FailUpload(current);
  }
  PutPGCName(dmNameOrEmpty(chain).c_str());
  mCondition = target->GetPlayCondition();
  current->SetPlayCondition(mCondition);
  // Index 0 also tells RunPreCommands and RunPostCommands to fetch their list from the new chain.
  mCommandIndex = 0;
  current->SetPGCNumber(n);
  if (target->GetDomain() == NV_DOMAIN_VTS_TITLE) SetSystemParam(kTitlePGCRegister, chain->GetPGCNumber(), 1);
  // Kept as a member because RepeatOrStill sets it to 0 once the still has started.
  mStillTime = chain->GetPGCStillTime();
  // Returns before the resets below, so a resume does not clear the shuffle record or reload the
  // loop count and playback mode from the chain.
  if (target->GetMsgType() == 1) {
    // A resume restores the whole position it saved.
    static_cast<CNavigationPlayNumberInfo&>(*current) = *target;
    return 0;
  }
  current->InitShufflePlay();
  // RepeatOrStill lowers this before testing it, so the value is the total number of plays: 3
  // gives the first play and two repeats, and both 0 and 1 give a single play.
  current->SetLoopCount(static_cast<uint8_t>(chain->GetRepeatTimes()));
  const auto mode = static_cast<pg_playbackmode_t>(chain->GetPGPlaybackMode());
  current->SetPlaybackMode(mode);
  if (mode != NV_PB_SEQUENTIAL) target->SetCellNumber(0);
  return 0;
}

// ---- command runs ------------------------------------------------------------------------------

int32_t CNavigationPGCDB::RunCommand(C_NVCommandList& list, CNavigationCmdDecodeStat* stat, int32_t kind) {
  const char16_t* prefix = kind == kPreCommands ? u"Pre-" : u"Post-";
  // Break is the default action, so the early returns below end the caller's loop; only a command
  // that runs can change it.
  stat->SetAction(NVCMD_BREAK);
  ClearParamMsg();
  if (list.GetCount() == 0) return 0;
  MString text;
  // A first command without kind marks the whole list as empty.
  if (list.GetAt(0)->GetCommandType(nullptr, nullptr) == CMD_NONE) {
    text.Format(u"%sCommand: none", prefix);
    PutParamMsgTo(text.c_str());
    return 0;
  }
  C_NVCommand* command = list.GetAt(mCommandIndex);
  if (!command) {
    // Running off the end is normal after at least one command: in a list of two, index 2 finds
    // nothing and the action stays break. A positive argument left in stat by the previous command
    // means a GoTo led here. In a list of three, GoTo 9 sets index 8, and the error names command
    // 9.
    if (mCommandIndex >= 1 && stat->GetArg() <= 0) return 1;
    // A GoTo past the list's end.
    text.Format(u"%sCommand: %d: Not found.", prefix, mCommandIndex + 1);
    PutErrorTo(text.c_str());
    PutParamMsgTo(text.c_str());
    return -1;
  }
  // Advanced before the command runs, so the index now serves both as the 1-based number in the
  // messages and as the 0-based place of the next command. A GoTo overwrites it afterwards in the
  // caller.
  ++mCommandIndex;
  const MString line = command->ConvertToStr();
  text.Format(u"%sCommand %d: %s", prefix, mCommandIndex, line);
  PutParamMsgTo(text.c_str());
  PutMsgTo(text.c_str());
  const int32_t result = DoNVCommand(*command, stat);
  if (result < 0) {
    text.Format(u"Command failed. (cmd: %s)", line);
    PutErrorTo(text.c_str());
  }
  return result;
}

// Counts one command of a run and tells whether the run may go on. With a limit of 2 the third
// command stops it; a limit of 0 or less turns the check off. The counter is local to the caller,
// so single steps each start again from 0.
bool CNavigationPGCDB::CountCommand(int32_t& count) {
  if (mLoopLimit <= 0 || ++count <= mLoopLimit) return true;
  PutWarningTo(u"Looks like an infinite loop. Please check.");
  return false;
}

// Sets goOn only when the list came to its end and the play should follow. Otherwise the result is
// final: -1 after a failure or a suspected endless loop, 0 after a single step or a link or jump.
int32_t CNavigationPGCDB::RunPreCommands(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target,
                                         bool& goOn) {
  goOn = false;
  // The list is fetched only at its start. A stepped run returns with a higher index and goes on
  // in the list it already has.
  if (mCommandIndex == 0) {
    if (OPGCAbstract* chain = GetHeldPGC())
      chain->GetPreCommands(mCommands);
    else
      mCommands.DeleteAll();
  }
  const bool stepping = current->GetDebugMode() == NV_DEBUG_STEP;
  CNavigationCmdDecodeStat stat;
  int32_t count = 0;
  for (;;) {
    // A failed pre-command ends the play, whereas RunPostCommands carries on with the action in
    // force.
    if (RunCommand(mCommands, &stat, kPreCommands) < 0) return -1;
    if (!CountCommand(count)) return -1;
    // GoTo arguments count from 1 and the index from 0, so GoTo 4 continues at index 3.
    if (stat.GetArg() > 0) mCommandIndex = stat.GetArg() - 1;
    const nvcmd_next_t action = stat.GetAction();
    if (action == NVCMD_NEXT) {
      // One command per step; mCommandIndex remembers where the next step continues.
      if (stepping) return 0;
      continue;
    }
    if (action == NVCMD_LEAVE) {
      // The command linked or jumped: the simulator queued the new
      // target.
      mCommandIndex = 0;
      // Although this play stops here, a target with a program has its cell uploaded, so the cell
      // node and the position name that cell.
      if (target->GetPGNumber() >= 1) {
        CNavigationCellDB* cell = mProgram ? mProgram->GetCellNode() : nullptr;
        if (!cell || cell->UploadCell(current, target) < 0) return -1;
      }
      return 0;
    }
    break;
  }
  goOn = true;
  return 1;
}

// Needs a held chain, which ConditionChanged checks before calling. The outcome follows
// RunPreCommands: goOn is set only at the end of the list, when the next chain is due.
int32_t CNavigationPGCDB::RunPostCommands(CNavigationPlayInfoDB* position, bool& goOn) {
  goOn = false;
  if (mCommandIndex < 1) {
    mCommandIndex = 0;
    GetHeldPGC()->GetPostCommands(mCommands);
  }
  const bool stepping = position->GetDebugMode() == NV_DEBUG_STEP;
  CNavigationCmdDecodeStat stat;
  int32_t count = 0;
  for (;;) {
    // A failed command leaves its action in force: one not found ends the
    // list as a break does.
    if (RunCommand(mCommands, &stat, kPostCommands) >= 0) ShowCommandParams();
    if (!CountCommand(count)) return -1;
    if (stat.GetArg() > 0) mCommandIndex = stat.GetArg() - 1;
    const nvcmd_next_t action = stat.GetAction();
    if (action == NVCMD_NEXT) {
      if (stepping) {
        // Tells DoPlay and ConditionChanged to keep the command index, so the next step continues
        // in this list.
        mDebugStopMarker = kStopInPostCommands;
        return 0;
      }
      continue;
    }
    if (action == NVCMD_LEAVE) {
      // What plays next does not continue the current cell, so the player has to be restarted.
      position->SetCellSeamlessFlag(NV_SEAMLESS_UNKNOWN);
      mCommandIndex = 0;
      return 0;
    }
    break;
  }
  goOn = true;
  return 1;
}

// ---- playing -----------------------------------------------------------------------------------

int32_t CNavigationPGCDB::DoPlay(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target,
                                 int32_t changed) {
  LogCall("DoPlay", changed);
  // Read once at the start: the position's own condition is rewritten along the way, while the
  // branches below must follow what the target asked for.
  const nvact_condition_t condition = target->GetPlayCondition();
  current->SetPlayCondition(condition);
  const int32_t programs = GetProgramCount();
  const pg_playbackmode_t mode = GetPlaybackMode();
  // A random or shuffle chain without programs draws none: it goes to its
  // end as any chain without programs.
  if (programs > 0 &&
      (mode == NV_PB_RANDOM || (mode == NV_PB_SHUFFLE && condition != NV_COND_PROGRAMS_DONE))) {
    const int32_t p = SelectProgram(current, target);
    if (p < 0) return -1;
    target->SetPGNumber(p);
  }
  // Here -1 means no program at all, unlike 0, which still goes through the program upload. It
  // skips that upload and leads to the chain's end, with or without pre-commands.
  if (programs == 0) {
    target->SetPGNumber(-1);
    target->SetCellNumber(-1);
    current->SetPGNumber(-1);
    current->SetCellNumber(-1);
    PutProgramName(u"");
    PutCellName(u"");
  }
  // Compared after the draw and the -1 above, so a newly drawn program counts as a change. Program
  // 0 is always uploaded.
  if (current->GetPGNumber() != target->GetPGNumber() || target->GetPGNumber() == 0) changed = 1;
  const bool stepping = current->GetDebugMode() == NV_DEBUG_STEP;
  if (condition == NV_COND_PRE_COMMAND || stepping) {
    if (changed) {
      PutProgramName(u"");
      PutCellName(u"");
    }
    char16_t domain[CNavigationPlayNumberInfo::kInfoTextSize];
    PutCurrentInfoMsg(target->GetDomainInfoByString(domain));
  }
  // The program is uploaded before the pre-commands run, so the current position already names it
  // while they execute.
  if (changed && target->GetPGNumber() >= 0 && condition != NV_COND_PROGRAMS_DONE) {
    // When stepping, the upload is a step of its own and nothing is played yet.
    if (stepping) return mProgram && mProgram->UploadPG(current, target, changed) >= 0 ? 0 : -1;
    if (!mProgram || mProgram->UploadPG(current, target, 0) < 0) return -1;
  }
  if (condition == NV_COND_PRE_COMMAND) {
    bool goOn = false;
    const int32_t result = RunPreCommands(current, target, goOn);
    if (!goOn) return result;
  }
  if (condition != NV_COND_PROGRAMS_DONE && condition != NV_COND_TAIL) {
    // The pre-commands left the index at their end. From 0, the post-commands will fetch their own
    // list and start at its first command.
    mCommandIndex = 0;
    if (target->GetPGNumber() > 0) {
      if (target->GetDomain() == NV_DOMAIN_VTS_TITLE) CheckStreamAvailability();
      mCondition = NV_COND_NONE;
      current->SetPlayCondition(NV_COND_NONE);
      return mProgram ? mProgram->PlayPG(current, target, changed) : -1;
    }
    // Nothing to play: the chain's end follows at once.
    mCondition = NV_COND_TAIL;
    // With the tail condition stored, ConditionChanged passes over repeats and the chain's still
    // and goes straight to the post-commands.
    current->SetPlayCondition(NV_COND_TAIL);
    ClearTimeoutList();
    AddTimeoutList(0, NV_ACT_DONE, NV_COND_TAIL, nullptr);
    return 0;
  }
  if (condition == NV_COND_PROGRAMS_DONE) {
    mCommandIndex = 0;
    current->SetPlayCondition(NV_COND_PROGRAMS_DONE);
    // Passing true marks the call as coming from a play. Without it, a position with a program
    // number would be taken for the end of a cell and sent to the program node.
    return ConditionChanged(current, true);
  }
  // Tested before ConditionChanged clears the marker. Resetting the index during stepped
  // post-commands would start their list over at every step.
  if (!(stepping && mDebugStopMarker == kStopInPostCommands)) mCommandIndex = 0;
  current->SetPlayCondition(NV_COND_TAIL);
  return ConditionChanged(current, true);
}

// Handles what comes between the last program and the post-commands; true means something was
// queued and the chain has not ended. Repeats come first, so the still shows only after the last
// of them.
bool CNavigationPGCDB::RepeatOrStill(CNavigationPlayInfoDB* position) {
  const int32_t loops = position->GetLoopCount() - 1;
  if (loops > 0) {
    position->SetLoopCount(static_cast<uint8_t>(loops));
    ClearTimeoutList();
    // Queued without the pre-command condition, unlike the move to the next chain in
    // ConditionChanged.
    AddTimeoutList(0, NV_ACT_PLAY_PGC, NV_COND_NONE, NumberText(position->GetPGCNumber()).c_str());
    position->SetCellNumber(0);
    return true;
  }
  if (mStillTime == 0) return false;
  MString text(u"Pause(PGC still): Infinite.");
  int32_t delay = CNavigationCellDB::kEndlessStillMs;
  // Seconds become milliseconds, so a still of 10 waits 10000; the endless value keeps the
  // day-long delay set above.
  if (mStillTime != CNavigationCellDB::kEndlessStill) {
    text.Format(u"Pause(PGC still)  %d sec.", mStillTime);
    delay = mStillTime * 1000;
  }
  PutMsgTo(text.c_str());
  delay += GetElapsedDataTime();
  ClearTimeoutList();
  AddTimeoutList(delay, NV_ACT_DONE, NV_COND_TAIL, nullptr);
  // A chain's still shows once per upload.
  mStillTime = 0;
  if (mProgram) mProgram->PauseCurrent();
  return true;
}

// Takes the chain one stage further. A cell that ended goes to the program node; otherwise repeats
// and the still come first, then the post-commands, then the next chain or a halt. Each stage that
// queues something or stops returns at once, and a later call resumes from the condition kept in
// the position.
int32_t CNavigationPGCDB::ConditionChanged(CNavigationPlayInfoDB* position, bool fromPlay) {
  LogCall("ConditionChanged", fromPlay ? 1 : 0);
  const bool stepping = position->GetDebugMode() == NV_DEBUG_STEP;
  mDebugStopMarker = 0;
  // A chain without programs has program number -1 and so skips this, going directly to its end.
  if (!fromPlay && position->GetPGNumber() > 0) {
    // The end of the cell (run) playing.
    const int32_t result = mProgram ? mProgram->CellDone(position, 0) : -1;
    // The marker was cleared above, so it is set here only if CellDone led back into stepped
    // post-commands, whose place must be kept.
    if (!(stepping && mDebugStopMarker == kStopInPostCommands)) mCommandIndex = 0;
    return result;
  }
  // The tail condition means repeats and the still are already over; without this test a position
  // at its tail could be repeated again.
  if (position->GetPlayCondition() != NV_COND_TAIL) {
    if (RepeatOrStill(position)) return 0;
    position->SetPlayCondition(NV_COND_TAIL);
  }
  position->SetPlaybackMode(NV_PB_SEQUENTIAL);
  if (GetHeldPGC() && position->GetPlayCondition() == NV_COND_TAIL) {
    bool goOn = false;
    const int32_t result = RunPostCommands(position, goOn);
    // The post-commands have settled what happens, so the Next PGC link must not be followed as
    // well.
    if (!goOn) return result;
  }
  mCondition = NV_COND_NONE;
  position->SetPlayCondition(NV_COND_NONE);
  const int32_t next = GetNextPGCNumber();
  // PGC numbers start at 1, so 0 means the chain has no next one and playback halts.
  if (next >= 1) {
    ClearTimeoutList();
    AddTimeoutList(0, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, NumberText(next).c_str());
  } else {
    PutWarningTo(u"Not find Next PGC, so halt.");
    ClearTimeoutList();
    AddTimeoutList(0, NV_ACT_HALT, NV_COND_NONE, u"halt");
  }
  return 0;
}

// ---- stream choice -----------------------------------------------------------------------------

namespace {

// SPRMs 1 (audio stream) and 2 (sub-picture stream and display flag), and
// the player's preferred languages and language code extensions (16 and
// 17 for audio, 18 and 19 for sub-pictures).
constexpr int32_t kAudioStreamRegister = 1;
constexpr int32_t kSubPicStreamRegister = 2;
constexpr int32_t kPreferredAudioLanguageRegister = 16;
constexpr int32_t kPreferredAudioExtensionRegister = 17;
constexpr int32_t kPreferredSubPicLanguageRegister = 18;
constexpr int32_t kPreferredSubPicExtensionRegister = 19;
constexpr int32_t kAudioStreamCount = 8;
constexpr int32_t kSubPicStreamCount = 32;
// This and the value below lie outside the stream ranges, 0 to 7 and 0 to 31, so neither can be
// mistaken for a real stream.
constexpr int32_t kNoAudio = 15;
constexpr int32_t kNoSubPic = 62;
// Splits the sub-picture register: 0x45 is stream 5 with the display flag set, 0x05 the same
// stream with it clear.
constexpr int32_t kSubPicBits = 0x3F;
constexpr int32_t kSubPicShownFlag = 0x40;

// A stream's two-letter language code packed as SPRMs 16 and 18 hold it
// (first letter x 256 + second); 0 without one.
int32_t PackedLanguageCode(OVTS* set, int32_t stream, bool audio) {
  char16_t code[8] = {};
  if (set) {
    if (audio) {
      set->GetAudioLanguageCode(stream, code);
    } else {
      set->GetSubpictureLanguageCode(stream, code);
    }
  }
  // Both letters are needed. For "en", 0x65 and 0x6E give 0x656E; with no title set the zeroed
  // buffer gives 0.
  return code[0] && code[1] ? (int32_t(code[0] & 0xFF) << 8) | int32_t(code[1] & 0xFF) : 0;
}

// The stream a player takes among `count` streams: the first available one
// in the preferred language, else the first whose extension is the
// preferred one (when that is not 0), else the first available; -1 when
// none is available.
int32_t ChooseStream(OTitle* title, OVTS* set, bool audio, int32_t language, int32_t extension) {
  const int32_t count = audio ? kAudioStreamCount : kSubPicStreamCount;
  // The scan keeps the first hit of each kind and runs to the end, because a later language match
  // outranks an earlier extension match. If stream 0 is merely available, 2 has the extension and
  // 4 the language, 4 is chosen; without 4 it is 2, and without both it is 0.
  int32_t first = -1, ofLanguage = -1, ofExtension = -1;
  for (int32_t i = 0; i < count; ++i) {
    const bool available =
        title && (audio ? title->IsAudioStreamAvailable(i) : title->IsSubpictureStreamAvailable(i));
    // Without a title no stream counts as available, so the answer is -1 and the callers store
    // their "none" value.
    if (!available) continue;
    if (first < 0) first = i;
    if (ofLanguage < 0 && PackedLanguageCode(set, i, audio) == language) ofLanguage = i;
    const int32_t ownExtension = !set    ? 0
                                 : audio ? set->GetAudioLanguageCodeExtension(i)
                                         : set->GetSubpictureLanguageCodeExtension(i);
    if (ofExtension < 0 && extension != 0 && ownExtension == extension) ofExtension = i;
  }
  if (ofLanguage >= 0) return ofLanguage;
  if (ofExtension >= 0) return ofExtension;
  return first;
}

}  // namespace

// Null without a title node; stream selection then finds nothing available.
OTitle* CNavigationPGCDB::GetStreamTitle() const { return mTitle ? mTitle->GetHeldTitle() : nullptr; }

// The title set is reached through the title node's own link, so it is the one the title belongs
// to.
OVTS* CNavigationPGCDB::GetStreamTitleSet() const {
  CNavigationVTSDB* node = mTitle ? mTitle->GetVTSNode() : nullptr;
  return node ? node->GetHeldVTS() : nullptr;
}

int32_t CNavigationPGCDB::SelectStreams() {
  LogCall("SelectStreams");
  SelectAudioStream();
  SelectSubPicStream();
  return 1;
}

int32_t CNavigationPGCDB::SelectAudioStream() {
  LogCall("SelectAudioStream");
  OTitle* title = GetStreamTitle();
  const int32_t current = GetSystemParam(kAudioStreamRegister);
  // A stream already chosen is kept while the title still offers it, even if another suits the
  // preferred language better. The register is then not written.
  if (current != kNoAudio && title && title->IsAudioStreamAvailable(current)) return current;
  const int32_t chosen =
      ChooseStream(title, GetStreamTitleSet(), true, GetSystemParam(kPreferredAudioLanguageRegister),
                   GetSystemParam(kPreferredAudioExtensionRegister));
  const int32_t stream = chosen < 0 ? kNoAudio : chosen;
  SetSystemParam(kAudioStreamRegister, stream, 1);
  return stream;
}

int32_t CNavigationPGCDB::SelectSubPicStream() {
  LogCall("SelectSubPicStream");
  OTitle* title = GetStreamTitle();
  const int32_t current = GetSystemParam(kSubPicStreamRegister);
  const int32_t n = current & kSubPicBits;
  const int32_t shown = current & kSubPicShownFlag;
  // Returns the bare stream number and leaves the register, with its display flag, untouched.
  if (n != kNoSubPic && title && title->IsSubpictureStreamAvailable(n)) return n;
  const int32_t chosen =
      ChooseStream(title, GetStreamTitleSet(), false, GetSystemParam(kPreferredSubPicLanguageRegister),
                   GetSystemParam(kPreferredSubPicExtensionRegister));
  if (chosen < 0) {
    // No stream: the display flag goes with it.
    SetSystemParam(kSubPicStreamRegister, kNoSubPic, 1);
    return kNoSubPic;
  }
  // The new stream inherits the old display flag: stream 3 with the flag set is stored as 0x43,
  // while the result is 3.
  SetSystemParam(kSubPicStreamRegister, chosen | shown, 1);
  return chosen;
}

// Reports only: it warns about streams and changes neither the registers nor the play, and the
// result is always 0.
int32_t CNavigationPGCDB::CheckStreamAvailability() {
  LogCall("CheckStreamAvailability");
  OTitle* title = GetStreamTitle();
  OPGCAbstract* chain = GetHeldPGC();
  if (!title || !chain) return 0;
  // " n" for each of the chain's first `count` streams the title marks
  // unavailable, when its policy heeds the marks.
  const auto unavailable = [](int32_t count, int32_t policy, auto isAvailable) {
    MString list;
    // Policy 0 leaves the list empty, which suppresses the warning. Otherwise, with streams 1 and
    // 3 of four unavailable, the list is " 1 3", its leading space included.
    if (policy == 0) return list;
    for (int32_t i = 0; i < count; ++i) {
      if (isAvailable(i)) continue;
      list += u" ";
      list += NumberText(i);
    }
    return list;
  };
  const MString audio = unavailable(chain->GetAudioStreamCount(), title->GetAudioAvailabilityFlagPolicy(),
                                    [title](int32_t i) { return title->IsAudioStreamAvailable(i); });
  if (!audio.IsEmpty()) {
    MString text;
    text.Format(u"Audio streams (%s) is not available.", audio);
    PutWarningTo(text.c_str());
  }
  const MString subPictures =
      unavailable(chain->GetSubPicStreamCount(), title->GetSubpictureAvailabilityFlagPolicy(),
                  [title](int32_t i) { return title->IsSubpictureStreamAvailable(i); });
  if (!subPictures.IsEmpty()) {
    MString text;
    text.Format(u"Subpicture streams (%s) is not available.", subPictures);
    PutWarningTo(text.c_str());
  }
  return 0;
}

// ---- forwarding ------------------------------------------------------------------------------

int32_t CNavigationPGCDB::PlayCurrent() {
  // Counted before the link is tested, so the request is recorded even without a program node,
  // when the answer is 0. Pause and stop below work the same way.
  ++Forwarded().play;
  return mProgram ? mProgram->PlayCurrent() : 0;
}

int32_t CNavigationPGCDB::PauseCurrent() {
  ++Forwarded().pause;
  return mProgram ? mProgram->PauseCurrent() : 0;
}

int32_t CNavigationPGCDB::StopCurrent() {
  ++Forwarded().stop;
  return mProgram ? mProgram->StopCurrent() : 0;
}
