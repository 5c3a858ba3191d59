// The simulator's time-out actions and moves (PGC, program, cell, title,
// part of title, system-space jumps and calls, resume), the button command,
// the end of a stream and the remote-control keys. Every move builds a
// target position from the current one and hands it to the application.
#include <string_view>

#include "Clock.h"
#include "MString.h"
#include "NVCommand.h"
#include "NavigationSimAbstract.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads up to count decimal numbers separated by anything else; the ones
// missing are 0. A value past the int range stops at its largest value.
void ReadNumbers(const char16_t* text, int32_t* numbers, int32_t count) {
  // Zeroed before the null test, so a caller reading four numbers from a null or short text still
  // gets defined values: "2 3" read as four gives 2, 3, 0, 0.
  for (int32_t i = 0; i < count; ++i) numbers[i] = 0;
  if (!text) return;
  int32_t i = 0;
  const char16_t* p = text;
  while (*p && i < count) {
    while (*p && !IsDigit(*p) && *p != u'-') ++p;
    if (!*p) break;
    const bool negative = *p == u'-';
    // The minus is stepped over even when no digit follows, so a lone "-" is skipped as a
    // separator and the loop still advances. "3-4" reads as 3 and -4.
    if (negative && !IsDigit(*++p)) continue;
    int64_t value = 0;
    // All the digits of a number are consumed, but value stops growing once it is past the int
    // range. The 64-bit value cannot overflow, and the tail of an overlong number is not taken for
    // the next one.
    for (; IsDigit(*p); ++p)
      if (value <= 0x7FFFFFFF) value = value * 10 + (*p - u'0');
    // The limit applies before the sign, so the lowest number returned is -2147483647.
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    numbers[i++] = static_cast<int32_t>(negative ? -value : value);
  }
}

// Null text, or text without a digit, gives 0.
int32_t ReadNumber(const char16_t* text) {
  int32_t n = 0;
  ReadNumbers(text, &n, 1);
  return n;
}

// Matches the whole text with case respected; null matches no word, so a move called with null
// text falls through to its number branch.
bool Is(const char16_t* text, std::u16string_view word) { return text && std::u16string_view(text) == word; }

}  // namespace

// Carries out one action taken off a time-out list by FireHead. A move that answers below 0 ends
// in Stop; a move that merely has nowhere to go can answer 0 to let playback continue, as DoPlayPG
// does after the last program.
int32_t CNavigationSimAbstract::DoTimeoutCallback(nvaction_t action, nvact_condition_t condition,
                                                  const char16_t* text) {
  // Set before the switch so that an action which changes the status, such as NV_ACT_HALT, has the
  // last word.
  mPlayingStatus = NV_PLAYING;
  int32_t result = 0;
  switch (action) {
    case NV_ACT_PLAY:
      result = DoPlayFunc();
      break;
    case NV_ACT_PAUSE:
      DoPause();
      break;
    case NV_ACT_DONE:
      // No target is built here: the condition is set on the current position itself, which then
      // works out what follows from it.
      if (CNavigationPlayInfo* current = GetPlayInfo()) {
        current->SetPlayCondition(condition);
        current->ConditionChanged();
      }
      break;
    case NV_ACT_HALT:
      mPlayingStatus = NV_STOPPED;
      Stop();
      break;
    case NV_ACT_PLAY_PGC:
      result = DoPlayPGC(condition, text);
      break;
    case NV_ACT_PLAY_PG:
      result = DoPlayPG(condition, text);
      break;
    case NV_ACT_PLAY_CELL:
      result = DoPlayCELL(condition, text);
      break;
    case NV_ACT_PLAY_PTT:
      result = DoPlayPTT(condition, text);
      break;
    case NV_ACT_PLAY_TT:
      result = DoPlayTT(condition, text);
      break;
    case NV_ACT_PLAY_VTS_TT:
      result = DoPlayVTS_TT(condition, text);
      break;
    case NV_ACT_PLAY_VTS_PTT:
      result = DoPlayVTS_PTT(condition, text);
      break;
    case NV_ACT_PLAY_SS:
      result = DoPlayJumpSS(condition, text);
      break;
    case NV_ACT_PLAY_CALL:
      result = DoPlayCallSS(condition, text);
      break;
    case NV_ACT_PLAY_RSM:
      // A resume gives no result, so one that finds nothing to come back to does not lead to Stop
      // below.
      DoPlayRSM(condition, text);
      break;
    default:
      break;
  }
  if (result < 0) Stop();
  return result;
}

int32_t CNavigationSimAbstract::DoPlayFunc() {
  if (CNavigationPlayInfo* current = GetPlayInfo()) current->PlayCurrent();
  return 0;
}

// The moves edit this copy, so a move given up halfway leaves the current position's numbers as
// they were.
bool CNavigationSimAbstract::MakeTarget(CNavigationPlayNumberInfo& target, nvact_condition_t condition) {
  CNavigationPlayInfo* current = GetPlayInfo();
  if (!current) return false;
  target = *current;
  target.SetPlayCondition(condition);
  return true;
}

int32_t CNavigationSimAbstract::PlayTarget(CNavigationPlayNumberInfo& target) {
  CNavigationPlayInfo* current = GetPlayInfo();
  return current ? current->PlayTo(&target) : -1;
}

// TOP, NEXT, PREV, GOUP and TAIL are relative to the current PGC; any other text is read as a PGC
// number. Each branch that reaches the end enters at program 1, cell 1. A missing PGC object
// counts as having no neighbours.
int32_t CNavigationSimAbstract::DoPlayPGC(nvact_condition_t condition, const char16_t* text) {
  CNavigationPlayNumberInfo target(this);
  if (!MakeTarget(target, condition)) return -1;
  // GetPlayInfo needs no null test here because MakeTarget has just succeeded; the PGC may still
  // be null.
  CNavigationPGCAbstract* pgc = GetPlayInfo()->GetCurrentPGC();
  if (Is(text, u"TOP")) {
    // The PGC number copied from the current position stays, and the caller's condition is
    // overridden so that the PGC starts over from its pre-commands.
    target.SetPlayCondition(NV_COND_PRE_COMMAND);
  } else if (Is(text, u"NEXT")) {
    const int32_t next = pgc ? pgc->GetNextPGCNumber() : 0;
    if (next == 0) {
      WriteWarning(u"No NextPGC");
      return -1;
    }
    target.SetPGCNumber(next);
  } else if (Is(text, u"PREV")) {
    const int32_t prev = pgc ? pgc->GetPrevPGCNumber() : 0;
    if (prev == 0) {
      WriteWarning(u"No PrevPGC");
      return -1;
    }
    target.SetPGCNumber(prev);
  } else if (Is(text, u"GOUP")) {
    const int32_t up = pgc ? pgc->GetGoUpPGCNumber() : 0;
    // 0xFFFF is not a PGC number but a request to resume, so it has to be caught before it could
    // reach SetPGCNumber. The answer is 0 even when there is nothing to resume, which keeps
    // DoTimeoutCallback from stopping.
    if (up == 0xFFFF) {
      WriteInfo(u"Resume(GoupPGC Number = 0xffff)");
      DoPlayRSM(NV_COND_NONE, nullptr);
      return 0;
    }
    if (up == 0) {
      WriteWarning(u"No GoupPGC");
      return -1;
    }
    target.SetPGCNumber(up);
  } else if (Is(text, u"TAIL")) {
    target.SetPlayCondition(NV_COND_TAIL);
  } else {
    target.SetPGCNumber(ReadNumber(text));
  }
  target.SetPGNumber(1);
  target.SetCellNumber(1);
  return PlayTarget(target);
}

// Moves by program. When NEXT or PREV has nowhere to go, it writes a message and answers 0 rather
// than -1, so a queued action leaves playback running.
int32_t CNavigationSimAbstract::DoPlayPG(nvact_condition_t condition, const char16_t* text) {
  CNavigationPlayNumberInfo target(this);
  if (!MakeTarget(target, condition)) return -1;
  CNavigationPlayInfo* current = GetPlayInfo();
  CNavigationPGCAbstract* pgc = current->GetCurrentPGC();
  const int32_t program = current->GetPGNumber();
  // Drops the copied cell number, so that the program number names the target; DoPlayCELL does the
  // reverse with program 0.
  target.SetCellNumber(0);
  if (Is(text, u"TOP")) {
    // the current program
  } else if (Is(text, u"NEXT")) {
    const bool hasNext = pgc && pgc->GetNextPGCNumber() != 0;
    // A missing PGC also takes this branch and ends at the message below, since hasNext is false
    // for it. With 5 programs, NEXT from program 4 targets 5; from 5 the test 6 <= 5 fails and the
    // programs are reported done if a next PGC exists.
    if (!pgc || pgc->GetPlaybackMode() == NV_PB_SEQUENTIAL) {
      if (pgc && program + 1 <= pgc->GetProgramCount()) {
        target.SetPGNumber(program + 1);
      } else if (hasNext) {
        target.SetPlayCondition(NV_COND_PROGRAMS_DONE);
      } else {
        WriteInfo(u"Current PG is the last PG in this PGC. Next PGC does not exist");
        return 0;
      }
    } else if (current->GetLoopCount() > 1 || hasNext) {
      // Outside sequential mode the following program is not simply the number plus one. The
      // target only says that the current program is over, provided a loop remains or another PGC
      // follows.
      target.SetPlayCondition(NV_COND_PROGRAMS_DONE);
    } else {
      WriteInfo(u"Current PG is the first PG in this PGC. Next PGC does not exist");
      return 0;
    }
  } else if (Is(text, u"PREV")) {
    // From program 1 the test 0 >= 1 fails, so PREV goes on to the previous PGC, as it does in any
    // mode that is not sequential.
    if (pgc && pgc->GetPlaybackMode() == NV_PB_SEQUENTIAL && program - 1 >= 1) {
      target.SetPGNumber(program - 1);
    } else if (pgc && pgc->GetPrevPGCNumber() != 0) {
      DoPlayPGC(NV_COND_PRE_COMMAND, u"PREV");
      return 0;
    } else {
      WriteInfo(u"Prev PGC does not exist");
      return 0;
    }
  } else {
    target.SetPGNumber(ReadNumber(text));
  }
  target.SetMsgType(3);
  target.SetCellSeamlessFlag(NV_SEAMLESS_UNKNOWN);
  return PlayTarget(target);
}

// Moves by cell within the current PGC. NEXT is not checked against the number of cells here; the
// answer of PlayTo decides.
int32_t CNavigationSimAbstract::DoPlayCELL(nvact_condition_t condition, const char16_t* text) {
  CNavigationPlayNumberInfo target(this);
  if (!MakeTarget(target, condition)) return -1;
  const int32_t cell = GetPlayInfo()->GetCellNumber();
  if (Is(text, u"TOP")) {
    // the current cell
  } else if (Is(text, u"NEXT")) {
    target.SetCellNumber(cell + 1);
  } else if (Is(text, u"PREV")) {
    // PREV from cell 1 would give cell 0, which names no cell, so it fails with -1.
    if (cell - 1 < 1) return -1;
    target.SetCellNumber(cell - 1);
  } else {
    target.SetCellNumber(ReadNumber(text));
  }
  target.SetPGNumber(0);
  target.SetMsgType(4);
  return PlayTarget(target);
}

// Stays in the current title, and so leaves the navigation timer alone, unlike the title moves
// below.
int32_t CNavigationSimAbstract::DoPlayPTT(nvact_condition_t condition, const char16_t* text) {
  CNavigationPlayNumberInfo target(this);
  if (!MakeTarget(target, condition)) return -1;
  if (GetPlayPTTInfo(GetPlayInfo()->GetTitleNumber(), ReadNumber(text), &target) < 0) return -1;
  return PlayTarget(target);
}

int32_t CNavigationSimAbstract::DoPlayTT(nvact_condition_t condition, const char16_t* text) {
  CNavigationPlayNumberInfo target(this);
  if (!MakeTarget(target, condition)) return -1;
  // Keeps the VTS title number copied from the old title from carrying over into the lookup.
  target.SetVTSTTNumber(0);
  if (GetPlayPTTInfo(ReadNumber(text), 1, &target) < 0) return -1;
  // The navigation timer (system parameter 9) and its queued action are dropped only after the
  // lookup has succeeded, so a title that cannot be found leaves them running.
  SetSystemParam(9, 0, true);
  ClearNVTMRTimeoutList();
  target.SetCellSeamlessFlag(NV_SEAMLESS_UNKNOWN);
  return PlayTarget(target);
}

int32_t CNavigationSimAbstract::DoPlayVTS_TT(nvact_condition_t condition, const char16_t* text) {
  CNavigationPlayNumberInfo target(this);
  if (!MakeTarget(target, condition)) return -1;
  if (GetPlayVTS_TTInfo(GetPlayInfo()->GetVTSNumber(), ReadNumber(text), &target) < 0) return -1;
  SetSystemParam(9, 0, true);
  ClearNVTMRTimeoutList();
  return PlayTarget(target);
}

int32_t CNavigationSimAbstract::DoPlayVTS_PTT(nvact_condition_t condition, const char16_t* text) {
  CNavigationPlayNumberInfo target(this);
  if (!MakeTarget(target, condition)) return -1;
  int32_t numbers[2];  // part of title, VTS title
  ReadNumbers(text, numbers, 2);
  // The text gives the part first, the call takes the title first: "3 2" asks for VTS title 2,
  // part 3.
  if (GetPlayVTS_PTTInfo(GetPlayInfo()->GetVTSNumber(), numbers[1], numbers[0], &target) < 0) return -1;
  SetSystemParam(9, 0, true);
  ClearNVTMRTimeoutList();
  return PlayTarget(target);
}

// Ends counter mode for every general parameter; the system-space jump and call both do this
// before they move.
void CNavigationSimAbstract::SetAllGeneralToRegisterMode() {
  for (int32_t n = 0; n < CNavigationParams::kGeneralParamCount; ++n) mDecoder.SetMode(n, NV_PARAM_REGISTER);
}

// Unlike DoPlayCallSS, a jump leaves mResume untouched, so a resume point saved by an earlier call
// survives it.
int32_t CNavigationSimAbstract::DoPlayJumpSS(nvact_condition_t condition, const char16_t* text) {
  CNavigationPlayNumberInfo target(this);
  if (!MakeTarget(target, condition)) return -1;
  int32_t numbers[4];  // domain, menu, PGC or VTS title, VTS
  ReadNumbers(text, numbers, 4);
  if (GetPlayJumpSSInfo(numbers[0], numbers[1], numbers[2], numbers[3], &target) < 0) return -1;
  ClearNVTMRTimeoutList();
  SetAllGeneralToRegisterMode();
  return PlayTarget(target);
}

int32_t CNavigationSimAbstract::DoPlayCallSS(nvact_condition_t condition, const char16_t* text) {
  CNavigationPlayNumberInfo target(this);
  if (!MakeTarget(target, condition)) return -1;
  int32_t numbers[4];  // domain, menu, PGC, resume cell
  ReadNumbers(text, numbers, 4);
  // Tested before anything is saved, so a call that fails keeps the earlier resume point. The
  // saving below in turn has to come before PlayTarget moves the position.
  if (GetPlayCallSSInfo(numbers[0], numbers[1], numbers[2], &target) < 0) return -1;
  ClearNVTMRTimeoutList();
  SetAllGeneralToRegisterMode();
  // The resume starts at the sub-picture unit in effect at the call.
  mResume = *GetPlayInfo();
  mResumeButton = GetSystemParam(8);
  // Resume cell 0 names the cell the call was made in: the copy keeps it.
  // Taken as a cell number, 0 would name no cell, and the resume would
  // find nothing to play. A call among the pre-commands comes before any
  // cell of the chain, so there it stays 0 and the resume starts the
  // chain's first program.
  if (numbers[3] != 0)
    mResume.SetCellNumber(numbers[3]);
  else if (mResume.GetPlayCondition() == NV_COND_PRE_COMMAND)
    mResume.SetCellNumber(0);
  const int64_t location = GetPlaybackLocation();
  const uint32_t synca = GetSpSynca(0);
  // With the top bit set, the low 31 bits count 2048-byte sectors back from the present location:
  // 0x80000010 is 16 sectors, so location 100000 becomes 67232. With the bit clear the location is
  // kept as it is.
  mResume.SetResumeOffset((synca & 0x80000000u) ? location - int64_t{synca & 0x7FFFFFFFu} * 2048 : location);
  // The target began as a copy of the current position, so an offset from there must not be
  // applied to a menu.
  if (target.GetDomain() != NV_DOMAIN_VTS_TITLE) target.SetResumeOffset(0);
  return PlayTarget(target);
}

// Shared by RSM and the remote-control keys. Domain NV_DOMAIN_HALT in mResume marks it as empty.
void CNavigationSimAbstract::ResumeFrom(nvact_condition_t condition, bool keepOffset) {
  if (mResume.GetDomain() == NV_DOMAIN_HALT) {
    WriteInfo(u"No Resume information");
    return;
  }
  CNavigationPlayNumberInfo target(this);
  target = mResume;
  // A resume point serves once: the copy is taken first, then the original is emptied before
  // PlayTarget, so a second resume without a new call only writes the message.
  mResume.SetDomain(NV_DOMAIN_HALT);  // used up
  // The button highlighted at the call comes back with the position.
  SetSystemParam(8, mResumeButton, true);
  // Program 0: the front end finds the program of the resume cell; with
  // no cell to resume (a call from the pre-commands) the first program.
  target.SetPGNumber(target.GetCellNumber() > 0 ? 0 : 1);
  target.SetPlayCondition(condition);
  target.SetMsgType(1);
  // The keys continue at the saved offset; RSM clears it and so begins at the start of the cell.
  if (keepOffset)
    target.SetCellSeamlessFlag(NV_SEAMLESS_UNKNOWN);
  else
    target.SetResumeOffset(0);
  PlayTarget(target);
}

void CNavigationSimAbstract::DoPlayRSM(nvact_condition_t condition, const char16_t*) {
  ResumeFrom(condition, false);
}

void CNavigationSimAbstract::DoPlayRSMFromGUI(nvact_condition_t condition, const char16_t*) {
  ResumeFrom(condition, true);
}

void CNavigationSimAbstract::DoButtonCommand(C_NVCommand& command, int32_t button) {
  // System parameter 8 holds the button number times 1024: button 3 is stored as 3072.
  SetSystemParam(8, button * 1024, true);
  // Tells FinishDecode to ignore the next end of stream, which belongs to the material being left.
  if (command.IsLinkJumpCallCommand()) mFinishDecode = false;
  MString line;
  line.Format(u"Button-Command %d : %s", button, command.ConvertToStr());
  WriteInfo(line.c_str());
  if (CNavigationPlayInfo* current = GetPlayInfo()) current->SetCellSeamlessFlag(NV_SEAMLESS_UNKNOWN);
  CNavigationCmdDecodeStat stat;
  DoNVCommand(command, &stat);
}

void CNavigationSimAbstract::FinishDecode() {
  // The end of the stream that was still playing when a button linked
  // away: the link has queued its own action.
  if (!mFinishDecode) {
    // Only one end is swallowed; the next one counts again.
    mFinishDecode = true;
    return;
  }
  if (CNavigationPlayInfo* current = GetPlayInfo()) {
    current->FinishDecode();
  } else {
    ClearTimeoutList();
    // With no position to tell, the end is queued with no delay for the tick to fire, in place of
    // whatever was waiting.
    AddTimeoutList(0, NV_ACT_DONE, NV_COND_PROGRAMS_DONE, nullptr);
  }
}

void CNavigationSimAbstract::SkipPrev() {
  if (mPlayingStatus != NV_PLAYING) return;
  // A waiting action would otherwise still fire after the skip and move playback again.
  ClearTimeoutList();
  mSkipPressTime = CClock::Get().NowSeconds();
  // The first press restarts the program, and another within a second goes to the previous one.
  // Only a restart moves the reference time: presses at 10, 11 and 12 seconds give TOP, PREV and
  // TOP.
  if (mSkipPressTime - mSkipReferenceTime > 1) {
    mSkipReferenceTime = mSkipPressTime;
    DoPlayPG(NV_COND_SKIP, u"TOP");
  } else {
    DoPlayPG(NV_COND_SKIP, u"PREV");
  }
}

void CNavigationSimAbstract::SkipNext() {
  if (mPlayingStatus != NV_PLAYING) return;
  ClearTimeoutList();
  DoPlayPG(NV_COND_SKIP, u"NEXT");
}

void CNavigationSimAbstract::OnJump() {
  if (mPlayingStatus != NV_PLAYING) return;
  // Set on the current position itself, not on a copy, before the tail action is queued.
  if (CNavigationPlayInfo* current = GetPlayInfo()) current->SetPGNumber(0);
  ClearTimeoutList();
  AddTimeoutList(0, NV_ACT_DONE, NV_COND_TAIL, nullptr);
}

void CNavigationSimAbstract::OnTitleButton() {
  CNavigationPlayInfo* current = GetPlayInfo();
  if (!current) return;
  WithClockHeld([&] {
    MString text;
    switch (current->GetDomain()) {
      case NV_DOMAIN_VTS_TITLE:
        // In cell 7 this gives "1 2 0 7", which DoPlayCallSS reads as domain 1, menu 2, PGC 0,
        // resume cell 7.
        text.Format(u"1 2 0 %d", current->GetCellNumber());
        DoPlayCallSS(NV_COND_PRE_COMMAND, text.c_str());
        break;
      // Already in a menu, so this is a jump and not a call: the resume point still names the
      // title left earlier.
      case NV_DOMAIN_VTS_MENU:
        DoPlayJumpSS(NV_COND_PRE_COMMAND, u"1 2 0 0");
        break;
      case NV_DOMAIN_VMG:
        // In this domain the key works as a toggle: it returns to the saved position if there is
        // one, and otherwise opens the menu.
        if (mResume.GetDomain() == NV_DOMAIN_HALT)
          DoPlayJumpSS(NV_COND_PRE_COMMAND, u"1 2 0 0");
        else
          DoPlayRSMFromGUI(NV_COND_NONE, nullptr);
        break;
      default:
        break;
    }
  });
}

// Follows the same pattern as OnTitleButton with domain 2, menu 3, except that inside a VTS menu
// it resumes; with no resume point that only writes a message.
void CNavigationSimAbstract::OnMenuButton() {
  CNavigationPlayInfo* current = GetPlayInfo();
  if (!current) return;
  WithClockHeld([&] {
    MString text;
    switch (current->GetDomain()) {
      case NV_DOMAIN_VTS_TITLE:
        text.Format(u"2 3 0 %d", current->GetCellNumber());
        DoPlayCallSS(NV_COND_PRE_COMMAND, text.c_str());
        break;
      case NV_DOMAIN_VMG:
        if (mResume.GetDomain() == NV_DOMAIN_HALT)
          DoPlayJumpSS(NV_COND_PRE_COMMAND, u"2 3 0 0");
        else
          DoPlayRSMFromGUI(NV_COND_NONE, nullptr);
        break;
      case NV_DOMAIN_VTS_MENU:
        DoPlayRSMFromGUI(NV_COND_NONE, nullptr);
        break;
      default:
        break;
    }
  });
}

// The result is dropped, so a PGC without a go-up target gives a warning and playback goes on.
void CNavigationSimAbstract::OnGoupButton() {
  WithClockHeld([&] { DoPlayPGC(NV_COND_PRE_COMMAND, u"GOUP"); });
}
