// The navigation command interpreter: dispatch by kind, the compares and
// the GOTO, LINK, JUMP, SETSYS and SET groups.
#include "NavigationCmdDecoder.h"

#include <array>
#include <atomic>
#include <vector>

#include "AskUser.h"
#include "MString.h"
#include "MessageAction.h"
#include "NavShortText.h"
#include "NavigationTimeOut.h"

namespace {

using navtext::ShortText;
using navtext::Text;

// A message for the Simulation page, built only when somebody reads the
// page.
template <navtext::Format F, typename... Numbers>
void Tell(void (*write)(const char16_t*), Numbers... values) {
  if (CMessageAction::GetMessageAction()->HasListeners()) write(Text<F>(values...));
}

constexpr int32_t kImmediate = PARAM_IMMEDIATE;  // 0xFFFF
constexpr int32_t kMaxValue = 0xFFFF;
// A first compare register with this flag names system parameter
// (register - 0x80).
constexpr int32_t kSystemFirstRegister = 0x80;

// The n-bit field of a record word that starts at bit lo.
constexpr int32_t Bits(uint32_t word, int lo, int n) {
  return static_cast<int32_t>((word >> lo) & ((uint32_t{1} << n) - 1));
}

// The link word of a linking kind, where its record keeps it.
uint16_t LinkWordOf(const _S_NV_Command& r) {
  switch (r.cmdID) {
    case CMD_SETSYS_LINK:
      return r.s[2];
    case CMD_SET_LINK:
    case CMD_SET_CMP_LINKSI:
    case CMD_CMP_SET_LINKSI:
    case CMD_CMPSET_LINKSI:
      return r.s[4];
    default:
      return r.s[0];
  }
}

// What a link or a jump queues. The interpreter looks its operation up
// rather than branching on it: a list of commands mixes operations at
// random, and a table costs no mispredicted branch.
struct SQueuedForm {
  bool queues = false;  // false: unassigned (or LinkNoLink: nothing queued)
  nvaction_t action = NV_ACT_NONE;
  nvact_condition_t condition = NV_COND_NONE;
  const char16_t* text = u"";  // the text, or the format of its numbers
  int8_t shift = 0;            // links: the link word's number is word >> shift
  bool setsButton = false;     // links: the link word's button is set
  bool clearsTimer = false;    // jumps: the navigation timer is cleared
};

// By link operation (LinkPGCN to LinkCN; LinkSIns goes by its
// sub-instruction).
constexpr auto kLinkForms = [] {
  std::array<SQueuedForm, 16> forms{};
  forms[LinkPGCN] = {true, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"%d", 1, false};
  forms[LinkPTT] = {true, NV_ACT_PLAY_PTT, NV_COND_NONE, u"%d", 6, true};
  forms[LinkPGN] = {true, NV_ACT_PLAY_PG, NV_COND_NONE, u"%d", 9, true};
  forms[LinkCN] = {true, NV_ACT_PLAY_CELL, NV_COND_NONE, u"%d", 8, true};
  return forms;
}();

// By link sub-instruction (0 to 31).
constexpr auto kSubInstructionForms = [] {
  std::array<SQueuedForm, 32> forms{};
  forms[LINK_TOPC] = {true, NV_ACT_PLAY_CELL, NV_COND_NONE, u"TOP"};
  forms[LINK_NEXTC] = {true, NV_ACT_PLAY_CELL, NV_COND_NONE, u"NEXT"};
  forms[LINK_PREVC] = {true, NV_ACT_PLAY_CELL, NV_COND_NONE, u"PREV"};
  forms[LINK_TOPPG] = {true, NV_ACT_PLAY_PG, NV_COND_NONE, u"TOP"};
  forms[LINK_NEXTPG] = {true, NV_ACT_PLAY_PG, NV_COND_NONE, u"NEXT"};
  forms[LINK_PREVPG] = {true, NV_ACT_PLAY_PG, NV_COND_NONE, u"PREV"};
  forms[LINK_TOPPGC] = {true, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"TOP"};
  forms[LINK_NEXTPGC] = {true, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"NEXT"};
  forms[LINK_PREVPGC] = {true, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"PREV"};
  forms[LINK_GOUPPGC] = {true, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"GOUP"};
  forms[LINK_TAILPGC] = {true, NV_ACT_PLAY_PGC, NV_COND_TAIL, u"TAIL"};
  forms[LINK_RSM] = {true, NV_ACT_PLAY_RSM, NV_COND_NONE, u""};
  return forms;
}();

// By jump operation. The texts: JumpTT and JumpVTS_TT the title;
// JumpVTS_PTT the part of title, then the title; JumpSS and CallSS the
// domain, the menu, then for a VTS menu the VTS title number and the VTS
// number, else the PGC number (and for CallSS the resume cell).
constexpr auto kJumpForms = [] {
  std::array<SQueuedForm, 16> forms{};
  forms[JUMP_EXIT] = {true, NV_ACT_HALT, NV_COND_NONE, u""};
  forms[JUMP_TT] = {true, NV_ACT_PLAY_TT, NV_COND_PRE_COMMAND, u"%d", 0, false, true};
  forms[JUMP_VTS_TT] = {true, NV_ACT_PLAY_VTS_TT, NV_COND_PRE_COMMAND, u"%d", 0, false, true};
  forms[JUMP_VTS_PTT] = {true, NV_ACT_PLAY_VTS_PTT, NV_COND_PRE_COMMAND, u"%d %d", 0, false, true};
  forms[JUMP_SS] = {true, NV_ACT_PLAY_SS, NV_COND_PRE_COMMAND, u"%d %d %d %d"};
  forms[CALL_SS] = {true, NV_ACT_PLAY_CALL, NV_COND_PRE_COMMAND, u"%d %d %d %d"};
  return forms;
}();

}  // namespace

CNavigationCmdDecoder::CNavigationCmdDecoder() = default;
CNavigationCmdDecoder::CNavigationCmdDecoder(const CNavigationCmdDecoder& other) = default;
CNavigationCmdDecoder& CNavigationCmdDecoder::operator=(const CNavigationCmdDecoder& other) = default;
CNavigationCmdDecoder::~CNavigationCmdDecoder() = default;

// -- status and messages ------------------------------------------------------

void CNavigationCmdDecoder::InitStatus() { mStat = CNavigationCmdDecodeStat(); }

void CNavigationCmdDecoder::CopyStatus(CNavigationCmdDecodeStat* stat) const {
  if (!stat) return;
  // Field by field, each read as wide as the interpreter stored it (the
  // fences keep the compiler from merging the reads): a wider read of
  // fields stored apart waits until the stores reach the cache.
  stat->ClearStatus(mStat.IsStatusChanged());
  std::atomic_signal_fence(std::memory_order_seq_cst);
  stat->SetAction(mStat.GetAction());
  std::atomic_signal_fence(std::memory_order_seq_cst);
  stat->SetArg(mStat.GetArg());
}

void CNavigationCmdDecoder::WriteError(const char16_t* text) {
  CMessageAction::Error(nullptr, text, kMessageTargetSimulation);
}

void CNavigationCmdDecoder::WriteWarning(const char16_t* text) {
  CMessageAction::Warning(nullptr, text, kMessageTargetSimulation);
}

void CNavigationCmdDecoder::WriteInfo(const char16_t* text) {
  CMessageAction::Inform(nullptr, text, kMessageTargetSimulation);
}

// -- lists --------------------------------------------------------------------

void CNavigationCmdDecoder::AddTimeoutList(int32_t delayMs, nvaction_t action, nvact_condition_t condition,
                                           const char16_t* text) {
  if (mTimeOutList) mTimeOutList->Add(delayMs, action, condition, text);
}

void CNavigationCmdDecoder::ClearTimeoutList() {
  if (mTimeOutList) mTimeOutList->Clear();
}

void CNavigationCmdDecoder::AddNVTMRTimeoutList(int32_t delayMs, nvaction_t action,
                                                nvact_condition_t condition, const char16_t* text) {
  if (mNVTMRTimeOutList) mNVTMRTimeOutList->Add(delayMs, action, condition, text);
}

void CNavigationCmdDecoder::ClearNVTMRTimeoutList() {
  if (mNVTMRTimeOutList) mNVTMRTimeOutList->Clear();
}

void CNavigationCmdDecoder::DoTimerInterrupt() {}

// Inline: every taken link and jump queues, and only this file calls it.
inline void CNavigationCmdDecoder::Queue(nvaction_t action, nvact_condition_t condition,
                                         const char16_t* format, int32_t first, int32_t second, int32_t third,
                                         int32_t fourth) {
  if (mTimeOutList) mTimeOutList->ReplaceDeferred(0, action, condition, format, first, second, third, fourth);
  DoTimerInterrupt();
  mStat.SetAction(NVCMD_LEAVE);
}

// -- registers ----------------------------------------------------------------

int32_t CNavigationCmdDecoder::ReadGeneral(int32_t index) {
  if (index >= 0 && index < kGeneralParamCount) return GetGeneralParam(index);
  Tell<u"General parameter out of range. (GPRM%d)">(WriteError, index);
  return 0;
}

int32_t CNavigationCmdDecoder::ReadSystem(int32_t index) {
  if (index >= 0 && index < kSystemParamCount) return GetSystemParam(index);
  Tell<u"System parameter out of range. (SPRM%d)">(WriteError, index);
  return 0;
}

void CNavigationCmdDecoder::WriteGeneral(int32_t index, int32_t value) {
  if (index >= 0 && index < kGeneralParamCount) {
    SetGeneralParam(index, value);
    return;
  }
  Tell<u"General parameter out of range. (GPRM%d)">(WriteError, index);
}

void CNavigationCmdDecoder::WriteSystem(int32_t index, int32_t value) {
  if (index >= 0 && index < kSystemParamCount) {
    SetSystemParam(index, value, true);
    return;
  }
  Tell<u"System parameter out of range. (SPRM%d)">(WriteError, index);
}

bool CNavigationCmdDecoder::IsCounter(int32_t index) const {
  return index >= 0 && index < kGeneralParamCount && IsCounterMode(index);
}

void CNavigationCmdDecoder::SetButton(int32_t button) {
  if (button != 0) WriteSystem(8, button * 1024);
}

int32_t CNavigationCmdDecoder::NextRandom() {
  // The classic linear congruential generator: 0 to 32767 per draw.
  mRandomState = mRandomState * 1103515245u + 12345u;
  return static_cast<int32_t>((mRandomState >> 16) & 0x7FFF);
}

// -- compares -----------------------------------------------------------------

bool CNavigationCmdDecoder::DoCompare(int32_t op, int32_t a, int32_t b) {
  // Every compare made, the operator picking its bit: the operators of a
  // list of commands vary at random, and a pick costs no mispredicted
  // branch. Operator 0 and unknown ones hold.
  const uint32_t holds = ~0xFEu | ((a & b) != 0) << CMP_BC | (a == b) << CMP_EQ | (a != b) << CMP_NE |
                         (a >= b) << CMP_GE | (a > b) << CMP_GT | (a <= b) << CMP_LE | (a < b) << CMP_LT;
  return op < 0 || op > 31 || (holds >> op & 1);
}

bool CNavigationCmdDecoder::DoCommandCompare(int32_t op, int32_t reg, int32_t kind, int32_t operand) {
  if (op == CMP_NONE) return true;
  const int32_t first =
      (reg & kSystemFirstRegister) ? ReadSystem(reg & ~kSystemFirstRegister) : ReadGeneral(reg);
  int32_t second;
  if (kind == kImmediate)
    second = operand & kMaxValue;
  else if (kind == PARAM_SPRM)
    second = ReadSystem(operand);
  else
    second = ReadGeneral(operand);
  return DoCompare(op, first, second);
}

bool CNavigationCmdDecoder::DoCommandCompare(int32_t op, int32_t reg, uint8_t operand) {
  const S_NVC_CP2 second{operand};
  return DoCommandCompare(op, reg, second.IsSystem() ? PARAM_SPRM : PARAM_GPRM, second.Register());
}

// The command's compare, read from the record where its kind keeps it: a
// 16-bit second operand (an immediate when cmpImm is set) in kinds 3, 5, 12
// and 14 to 16, the one-byte register form in kinds 7 and 9. Other kinds
// have no compare and pass.
// Inline where a caller knows the kind: only its own form is then read.
[[gnu::always_inline]] inline bool CNavigationCmdDecoder::CompareHolds(const _S_NV_Command& r) {
  int32_t first = 0;
  uint16_t second = 0;
  switch (r.cmdID) {
    case CMD_CMP_GOTO:
    case CMD_CMP_LINK:
      first = r.s[1] & 0xFF;
      second = r.s[2];
      break;
    case CMD_CMP_SET:
      first = r.s[0] & 0xFF;
      second = r.s[2];
      break;
    case CMD_SET_CMP_LINKSI:
    case CMD_CMP_SET_LINKSI:
    case CMD_CMPSET_LINKSI:
      first = r.s[2] & 0xFF;
      second = r.s[3];
      break;
    case CMD_CMP_JUMP:
    case CMD_CMP_SETSYS:
      return DoCommandCompare(r.cmpOp, r.s[2] & 0xFF, static_cast<uint8_t>(r.s[2] >> 8));
    default:
      return true;
  }
  if (r.cmpImm) return DoCommandCompare(r.cmpOp, first, kImmediate, second);
  const _S_NVC_C2 c2{second};
  return DoCommandCompare(r.cmpOp, first, c2.IsSystem() ? PARAM_SPRM : PARAM_GPRM, c2.Register());
}

// -- dispatch -----------------------------------------------------------------

// Inline: DoCommand is its only caller.
[[gnu::always_inline]] inline int32_t CNavigationCmdDecoder::Run(const _S_NV_Command& r) {
  // Each kind first asks whether its word holds an operation the command
  // set leaves unassigned (C_NVCommand::IsReservedRecord, asked where the
  // kind is known, so that only that kind's test is made).
  int32_t result = 0;
  switch (r.cmdID) {
    case CMD_NOP:
      // Nothing but its compare, which a NOP does not have.
      return C_NVCommand::IsReservedRecord(r) ? DoReservedCommand() : 0;
    // A kind and its compare kind share their way (the plain kind has no
    // compare): a list mixes them at random, and one test of the kind
    // costs less than a mispredicted jump to its own case.
    case CMD_GOTO:
    case CMD_CMP_GOTO:
      if (C_NVCommand::IsReservedRecord(r)) return DoReservedCommand();
      return r.cmdID == CMD_GOTO || CompareHolds(r) ? DoDVD_CMD_GOTO() : 0;
    case CMD_LINK:
    case CMD_CMP_LINK:
      if (C_NVCommand::IsReservedRecord(r)) return DoReservedCommand();
      return r.cmdID == CMD_LINK || CompareHolds(r) ? DoDVD_CMD_LINK() : 0;
    case CMD_JUMP:
    case CMD_CMP_JUMP:
      if (C_NVCommand::IsReservedRecord(r)) return DoReservedCommand();
      return r.cmdID == CMD_JUMP || CompareHolds(r) ? DoDVD_CMD_JUMP() : 0;
    case CMD_SETSYS:
    case CMD_CMP_SETSYS:
      if (C_NVCommand::IsReservedRecord(r)) return DoReservedCommand();
      return r.cmdID == CMD_SETSYS || CompareHolds(r) ? DoDVD_CMD_SETSYS() : 0;
    case CMD_SETSYS_LINK:
      if (C_NVCommand::IsReservedRecord(r)) return DoReservedCommand();
      // The link word sits where the compare would: this kind has no
      // compare of its own.
      result = DoDVD_CMD_SETSYS();
      if (result <= 0) result += DoDVD_CMD_LINK();
      return result;
    case CMD_SET:
    case CMD_CMP_SET:
      if (C_NVCommand::IsReservedRecord(r)) return DoReservedCommand();
      return r.cmdID == CMD_SET || CompareHolds(r) ? DoDVD_CMD_SET() : 0;
    case CMD_SET_LINK:
      if (C_NVCommand::IsReservedRecord(r)) return DoReservedCommand();
      result = DoDVD_CMD_SET();
      if (result <= 0) result += DoDVD_CMD_LINK();
      return result;
    case CMD_SET_CMP_LINKSI:
      if (C_NVCommand::IsReservedRecord(r)) return DoReservedCommand();
      result = DoDVD_CMD_SET();
      if (result > 0) return result;
      if (CompareHolds(r)) result += DoDVD_CMD_LinkSubInstructionAndButton();
      return result;
    case CMD_CMP_SET_LINKSI:
      if (C_NVCommand::IsReservedRecord(r)) return DoReservedCommand();
      if (!CompareHolds(r)) return 0;
      result = DoDVD_CMD_SET();
      if (result <= 0) result += DoDVD_CMD_LinkSubInstructionAndButton();
      return result;
    case CMD_CMPSET_LINKSI:
      if (C_NVCommand::IsReservedRecord(r)) return DoReservedCommand();
      if (CompareHolds(r)) {
        result = DoDVD_CMD_SET();
        if (result > 0) return result;
      }
      return result + DoDVD_CMD_LinkSubInstructionAndButton();
    default:
      // CMD_NONE and kinds beyond the set: nothing (a word of command
      // type 7 decodes to one of the kinds above).
      return 0;
  }
}

int32_t CNavigationCmdDecoder::DoCommand(C_NVCommand& command, CNavigationCmdDecodeStat* stat) {
  InitStatus();
  // The record is all the interpreter reads, in place for the command's
  // run: neither it nor the names and the 8-byte image are copied.
  mRecord = &static_cast<const _S_NV_Command&>(command);
  const int32_t result = Run(*mRecord);
  // The caller's command is not this decoder's to keep.
  mRecord = nullptr;
  CopyStatus(stat);
  return result;
}

// A command holding an operation the command set leaves unassigned runs its
// compare and nothing else: no parameter is written, nothing is queued and
// the list goes on. An unknown link, jump or set-system operation under a
// compare that holds is reported to the author.
int32_t CNavigationCmdDecoder::DoReservedCommand() {
  const _S_NV_Command& r = *mRecord;
  const nv_cmdID_t kind = r.cmdID;
  const bool jumps = kind == CMD_JUMP || kind == CMD_CMP_JUMP;
  const bool setsSystem = kind == CMD_SETSYS || kind == CMD_CMP_SETSYS || kind == CMD_SETSYS_LINK;
  const bool links =
      kind == CMD_LINK || kind == CMD_CMP_LINK || kind == CMD_SETSYS_LINK || kind == CMD_SET_LINK;
  if (r.cmdType == 7 || !CompareHolds(r)) return 0;
  int32_t result = 0;
  if (setsSystem && !C_NVCommand::IsAssignedSetSysOp(r.setOp)) {
    Tell<u"Unknown SETSYS command option. (opt:%d)">(WriteError, r.setOp);
    result = 1;
  }
  if (links && !C_NVCommand::IsAssignedLinkOp(r.code)) {
    Tell<u"Unknown LINK command option. (opt:%d)">(WriteError, r.code);
    result = 1;
  }
  if (jumps && !C_NVCommand::IsAssignedJumpOp(r.code)) {
    Tell<u"Unknown JUMP command option. (opt:%d)">(WriteError, r.code);
    result = 1;
  }
  return result;
}

// -- GOTO group ---------------------------------------------------------------

int32_t CNavigationCmdDecoder::DoDVD_CMD_GOTO() {
  const _S_NV_Command& r = *mRecord;
  switch (r.code) {
    case GOTO_GOTO: {
      const int32_t line = r.s[0] >> 8;
      mStat.SetArg(line);
      if (line < 1 || line > 128) {
        Tell<u"Command number must be 1 <= # <=128. (GoTo %d)">(WriteError, line);
        return 1;
      }
      return 0;
    }
    case GOTO_BREAK:
      mStat.SetAction(NVCMD_BREAK);
      return 0;
    case GOTO_SETTMPPML:
      return DoDVD_CMD_SetTmpPML();
    default:
      return 0;
  }
}

int32_t CNavigationCmdDecoder::DoDVD_CMD_SetTmpPML() {
  const int32_t level = Bits(mRecord->s[0], 4, 4);
  const int32_t line = mRecord->s[0] >> 8;
  int32_t result = 0;
  if (line < 1 || line > 128) {
    Tell<u"Command number must be 1 <= # <=128. (GoTo %d)">(WriteError, line);
    result = 1;
  }
  if (GetSystemParam(12) == 0xFFFF) return result;
  const MString prompt(Text<u"Current parental level ( %d ) will be changed to ( %d ) by SetTmpPML command.">(
      GetSystemParam(13), level));
  MString answer(u"OK");
  // The simulator's tick is held until the question is answered.
  mQuestionOpen = true;
  const bool confirmed = CAskUser::Choose(prompt, {MString(u"OK"), MString(u"Cancel")}, answer);
  mQuestionOpen = false;
  if (confirmed && answer.view() == std::u16string_view(u"OK")) {
    mStat.SetStatus(13);
    WriteSystem(13, level);
    mStat.SetArg(line);
  }
  return result;
}

// -- LINK group ---------------------------------------------------------------

int32_t CNavigationCmdDecoder::DoDVD_CMD_LINK() {
  const int32_t op = mRecord->code;
  const uint16_t word = LinkWordOf(*mRecord);
  const int32_t button = word & 63;
  if (op == LinkSIns) {
    // LinkNoLink sets the button and leaves the action as it was, so the
    // list goes on, as in kinds 14 to 16.
    SetButton(button);
    return DoDVD_CMD_LINK_SIns(word >> 8);
  }
  mStat.SetAction(NVCMD_LEAVE);
  // LinkPGCN is due at once like every other link, also when this command
  // set the navigation timer (whose own PGC waits on the navigation-timer
  // list); it sets no button.
  const SQueuedForm& form = kLinkForms[op & 15];
  if (!form.queues) return 0;  // unassigned: DoReservedCommand
  SetButton(form.setsButton ? button : 0);
  Queue(form.action, form.condition, form.text, word >> form.shift);
  return 0;
}

int32_t CNavigationCmdDecoder::DoDVD_CMD_LINK_SIns(int32_t subInstruction) {
  const SQueuedForm& form = kSubInstructionForms[subInstruction & 31];
  if (form.queues)
    Queue(form.action, form.condition, form.text);
  else if (subInstruction == LINK_NOLINK)
    WriteInfo(u"DoDVD_CMD_LINK_SIns: LinkSIns LinkNoLink");
  // else unassigned: DoReservedCommand
  return 0;
}

int32_t CNavigationCmdDecoder::DoDVD_CMD_LinkSubInstructionAndButton() {
  const uint16_t word = mRecord->s[4];
  const int32_t result = DoDVD_CMD_LINK_SIns(word >> 8);
  SetButton(word & 63);
  return result;
}

// -- JUMP group ---------------------------------------------------------------

int32_t CNavigationCmdDecoder::DoDVD_CMD_JUMP() {
  const uint32_t w = mRecord->W();
  const int32_t op = mRecord->code;
  const SQueuedForm& form = kJumpForms[op & 15];
  if (!form.queues) {  // unassigned: DoReservedCommand
    mStat.SetAction(NVCMD_LEAVE);
    return 0;
  }
  // The numbers of every operation, picked by the operation (see
  // kJumpForms) without branching on it.
  const int32_t title = Bits(w, 25, 7);
  const int32_t domain = Bits(w, 24, 2);
  const bool setSystem = op == JUMP_SS || op == CALL_SS;
  // JumpSS to a VTS menu: the VTS title number (bits 9-15) and the VTS
  // number (bits 17-23).
  const bool vtsMenu = op == JUMP_SS && domain == VTSM_DOM_with_MenuID;
  // CallSS's resume cell: its low 7 bits in bits 17-23, its top bit in 16.
  const int32_t resume = Bits(w, 17, 7) | Bits(w, 16, 1) << 7;
  const int32_t first = setSystem ? domain : op == JUMP_VTS_PTT ? Bits(w, 6, 10) : title;
  const int32_t second = setSystem ? Bits(w, 28, 4) : title;
  const int32_t third = vtsMenu ? Bits(w, 9, 7) : Bits(w, 1, 15);
  const int32_t fourth = op == CALL_SS ? resume : vtsMenu ? Bits(w, 17, 7) : 0;
  // Mostly the timer is clear already.
  if (form.clearsTimer & (GetSystemParam(9) != 0)) WriteSystem(9, 0);
  if (vtsMenu) WriteSystem(5, third);
  Queue(form.action, form.condition, form.text, first, second, third, fourth);
  return 0;
}

// -- SETSYS group -------------------------------------------------------------

int32_t CNavigationCmdDecoder::DoDVD_CMD_SETSYS() {
  switch (mRecord->setOp) {
    case SETSYS_STN:
      return DoDVD_CMD_SETSYS_SetSTN();
    case SETSYS_NVTMR:
      return DoDVD_CMD_SETSYS_SetNVTMR();
    case SETSYS_GPRMMD:
      return DoDVD_CMD_SETSYS_SetGPRMMD();
    case SETSYS_AMXMD:
      return 0;
    case SETSYS_HL_BTNN:
      return DoDVD_CMD_SETSYS_SetHL_BTNN();
    default:  // unassigned: DoReservedCommand
      return 0;
  }
}

int32_t CNavigationCmdDecoder::DoDVD_CMD_SETSYS_SetSTN() {
  const uint32_t w = mRecord->W();
  const bool direct = mRecord->direct;
  auto number = [&](int32_t field) { return direct ? field : ReadGeneral(field); };
  if (Bits(w, 8, 1)) {
    WriteSystem(1, number(Bits(w, 12, 4)));
    mStat.SetStatus(1);
  }
  if (Bits(w, 16, 1)) {
    const int32_t display = direct ? Bits(w, 17, 1) : 0;
    WriteSystem(2, number(direct ? Bits(w, 18, 6) : Bits(w, 20, 4)) | (display * 64));
    mStat.SetStatus(2);
  }
  if (Bits(w, 24, 1)) {
    WriteSystem(3, number(Bits(w, 28, 4)));
    mStat.SetStatus(3);
  }
  return 0;
}

// The value of SetNVTMR and SetGPRMMD: an immediate (bits 0-15) or the
// general parameter in bits 12-15.
int32_t CNavigationCmdDecoder::SetSysValue() {
  const uint32_t w = mRecord->W();
  return mRecord->direct ? Bits(w, 0, 16) : ReadGeneral(Bits(w, 12, 4));
}

int32_t CNavigationCmdDecoder::DoDVD_CMD_SETSYS_SetNVTMR() {
  WriteSystem(9, SetSysValue());
  WriteSystem(10, Bits(mRecord->W(), 17, 15));
  mStat.SetStatus(9);
  mStat.SetStatus(10);
  // The timer's one pending action replaced in place.
  if (mNVTMRTimeOutList)
    mNVTMRTimeOutList->ReplaceDeferred(GetSystemParam(9) * 1000, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"%d",
                                       GetSystemParam(10));
  DoTimerInterrupt();
  return 0;
}

int32_t CNavigationCmdDecoder::DoDVD_CMD_SETSYS_SetGPRMMD() {
  const uint32_t w = mRecord->W();
  const int32_t newValue = SetSysValue();
  const int32_t reg = Bits(w, 28, 4);
  SetMode(reg, Bits(w, 24, 1) ? NV_PARAM_COUNTER : NV_PARAM_REGISTER);
  WriteGeneral(reg, newValue);
  return 0;
}

int32_t CNavigationCmdDecoder::DoDVD_CMD_SETSYS_SetHL_BTNN() {
  const uint32_t w = mRecord->W();
  WriteSystem(8, mRecord->direct ? Bits(w, 16, 6) * 1024 : ReadGeneral(Bits(w, 28, 4)));
  mStat.SetStatus(8);
  return 0;
}

// -- SET group ----------------------------------------------------------------

int32_t CNavigationCmdDecoder::DoDVD_GetSS(int32_t* reg, int32_t* value, int32_t* kind) {
  const uint16_t source = mRecord->s[1];
  if (mRecord->direct) {
    *reg = 0;
    *value = source;
    *kind = kImmediate;
  } else {
    const _S_NVC_C2 c2{source};
    *reg = c2.Register();
    *kind = c2.IsSystem() ? 1 : 0;
    *value = *kind ? ReadSystem(*reg) : ReadGeneral(*reg);
  }
  return 0;
}

int32_t CNavigationCmdDecoder::DoDVD_CMD_SET() {
  const _S_NV_Command& r = *mRecord;
  const int32_t op = r.setOp;
  // Kinds 14 to 16 set the register their code names.
  const int32_t d = r.cmdID >= CMD_SET_CMP_LINKSI ? r.code : r.s[0] >> 12;
  if (op < SET_MOV || op > SET_XOR) return 0;
  int32_t reg = 0, v = 0, kind = 0;
  DoDVD_GetSS(&reg, &v, &kind);
  const bool system = kind == 1;
  const bool immediate = kind == kImmediate;
  const int32_t dValue = ReadGeneral(d);
  static const char16_t* const kSystemSourceRefused[] = {u"",
                                                         u"",
                                                         u"",
                                                         u"SystemParameter is not permitted. (command: ADD)",
                                                         u"SystemParameter is not permitted. (command: SUB)",
                                                         u"SystemParameter is not permitted. (command: MUL)",
                                                         u"SystemParameter is not permitted. (command: DIV)",
                                                         u"SystemParameter is not permitted. (command: MOD)",
                                                         u"SystemParameter is not permitted. (command: RND)"};

  if (op == SET_SWP) {
    if (IsCounter(d) || IsCounter(immediate ? 0 : reg)) {
      WriteWarning(u"General Parameter in Counter mode");
      return 1;
    }
    if (immediate || system) {
      WriteError(u"Only general parameter is permitted. (command: SWAP)");
      return 1;
    }
    WriteGeneral(d, v);
    WriteGeneral(reg, dValue);
    return 0;
  }
  if (op != SET_MOV && IsCounter(d)) {
    Tell<u"General Parameter(%d) in Counter mode">(WriteWarning, d);
    return 1;
  }
  if (system && op >= SET_ADD && op <= SET_RND) {
    WriteError(kSystemSourceRefused[op]);
    return 1;
  }
  int64_t result = 0;
  switch (op) {
    case SET_MOV:
      result = v;
      break;
    case SET_ADD:
      result = int64_t{dValue} + v;
      if (result > kMaxValue) {
        result = kMaxValue;
        Tell<u"Overflow. (%d + %d)">(WriteError, dValue, v);
      }
      break;
    case SET_SUB:
      result = int64_t{dValue} - v;
      if (result < 0) {
        result = 0;
        Tell<u"Underflow. (%d - %d)">(WriteError, dValue, v);
      }
      break;
    case SET_MUL:
      result = int64_t{dValue} * v;
      if (result > kMaxValue) {
        result = kMaxValue;
        Tell<u"Overflow. (%d * %d)">(WriteError, dValue, v);
      }
      break;
    case SET_DIV:
    case SET_MOD:
      if (v == 0) {
        if (immediate)
          Tell<u"Divide by 0. (immediate)">(WriteError);
        else
          Tell<u"Divide by 0. (GPRM%d)">(WriteError, reg);
        return 1;
      }
      result = op == SET_DIV ? dValue / v : dValue % v;
      break;
    case SET_RND: {
      if (v == 0) {
        if (immediate)
          Tell<u"Random(0). (immediate)">(WriteError);
        else
          Tell<u"Random(0). (GPRM%d)">(WriteError, reg);
        return 1;
      }
      const int32_t r1 = NextRandom();
      const int32_t r2 = NextRandom();
      result = ((2 * r2 + (r1 & 1)) % v) + 1;
      break;
    }
    case SET_AND:
      result = dValue & v;
      break;
    case SET_OR:
      result = dValue | v;
      break;
    case SET_XOR:
      result = dValue ^ v;
      break;
    default:
      return 0;
  }
  WriteGeneral(d, static_cast<int32_t>(result));
  return 0;
}
