// The navigation command interpreter: dispatch by kind, the compares and
// the GOTO, LINK, JUMP, SETSYS and SET groups.
#include "NavigationCmdDecoder.h"

#include <charconv>
#include <iterator>
#include <vector>

#include "AskUser.h"
#include "MString.h"
#include "MessageAction.h"
#include "NavigationTimeOut.h"

namespace {

constexpr int32_t kImmediate = PARAM_IMMEDIATE;  // 0xFFFF
constexpr int32_t kMaxValue = 0xFFFF;
// A first compare register with this flag names system parameter
// (register - 0x80).
constexpr int32_t kSystemFirstRegister = 0x80;

// A message or a queued action's text: the format's "%d"s replaced by the
// numbers in turn. Commands write one for every link and many a refusal,
// so it is built on the stack rather than through the general formatter;
// it lives until the end of the statement that makes it.
class ShortText {
 public:
  template <typename... Numbers>
  explicit ShortText(const char16_t* format, Numbers... values) {
    const int32_t numbers[sizeof...(values) + 1] = {static_cast<int32_t>(values)..., 0};
    const size_t room = std::size(mText) - 12;  // a number always fits
    size_t n = 0, next = 0;
    for (const char16_t* f = format; *f && n < room; ++f) {
      if (f[0] == u'%' && f[1] == u'd' && next < sizeof...(values)) {
        char digits[12];
        const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, numbers[next++]);
        for (const char* d = digits; d != r.ptr; ++d) mText[n++] = static_cast<char16_t>(*d);
        ++f;
      } else {
        mText[n++] = *f;
      }
    }
    mText[n] = 0;
  }
  operator const char16_t*() const { return mText; }

 private:
  char16_t mText[256];
};

template <typename... Numbers>
ShortText Text(const char16_t* format, Numbers... values) {
  return ShortText(format, values...);
}

}  // namespace

CNavigationCmdDecoder::CNavigationCmdDecoder() = default;
CNavigationCmdDecoder::CNavigationCmdDecoder(const CNavigationCmdDecoder& other) = default;
CNavigationCmdDecoder& CNavigationCmdDecoder::operator=(const CNavigationCmdDecoder& other) = default;
CNavigationCmdDecoder::~CNavigationCmdDecoder() = default;

// -- status and messages ------------------------------------------------------

void CNavigationCmdDecoder::InitStatus() { mStat = CNavigationCmdDecodeStat(); }

void CNavigationCmdDecoder::CopyStatus(CNavigationCmdDecodeStat* stat) const {
  if (stat) *stat = mStat;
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

void CNavigationCmdDecoder::Queue(nvaction_t action, nvact_condition_t condition, const char16_t* text) {
  if (mTimeOutList) mTimeOutList->Replace(0, action, condition, text);
  DoTimerInterrupt();
  mStat.SetAction(NVCMD_LEAVE);
}

// -- registers ----------------------------------------------------------------

int32_t CNavigationCmdDecoder::ReadGeneral(int32_t index) {
  if (index >= 0 && index < kGeneralParamCount) return GetGeneralParam(index);
  WriteError(Text(u"General parameter out of range. (GPRM%d)", index));
  return 0;
}

int32_t CNavigationCmdDecoder::ReadSystem(int32_t index) {
  if (index >= 0 && index < kSystemParamCount) return GetSystemParam(index);
  WriteError(Text(u"System parameter out of range. (SPRM%d)", index));
  return 0;
}

void CNavigationCmdDecoder::WriteGeneral(int32_t index, int32_t value) {
  if (index >= 0 && index < kGeneralParamCount) {
    SetGeneralParam(index, value);
    return;
  }
  WriteError(Text(u"General parameter out of range. (GPRM%d)", index));
}

void CNavigationCmdDecoder::WriteSystem(int32_t index, int32_t value) {
  if (index >= 0 && index < kSystemParamCount) {
    SetSystemParam(index, value, true);
    return;
  }
  WriteError(Text(u"System parameter out of range. (SPRM%d)", index));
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
  switch (op) {
    case CMP_BC:
      return (a & b) != 0;
    case CMP_EQ:
      return a == b;
    case CMP_NE:
      return a != b;
    case CMP_GE:
      return a >= b;
    case CMP_GT:
      return a > b;
    case CMP_LE:
      return a <= b;
    case CMP_LT:
      return a < b;
    default:
      return true;
  }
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

bool CNavigationCmdDecoder::WordCompareHolds() {
  nv_cmp_op_t op = CMP_NONE;
  int reg = 0;
  nv_cmd_param_t kind = PARAM_GPRM;
  int operand = 0;
  mCommand.Get_Compare(&op, &reg, &kind, &operand);
  return DoCommandCompare(op, reg, kind, operand);
}

bool CNavigationCmdDecoder::ByteCompareHolds() {
  // The one-byte form names a register only (never an immediate).
  nv_cmp_op_t op = CMP_NONE;
  int reg = 0;
  nv_cmd_param_t kind = PARAM_GPRM;
  int operand = 0;
  mCommand.Get_Compare(&op, &reg, &kind, &operand);
  return DoCommandCompare(op, reg, kind == PARAM_SPRM ? PARAM_SPRM : PARAM_GPRM, operand);
}

// -- dispatch -----------------------------------------------------------------

int32_t CNavigationCmdDecoder::DoCommand(C_NVCommand& command, CNavigationCmdDecodeStat* stat) {
  InitStatus();
  // The record is all the interpreter reads: the names and the 8-byte
  // image are not copied.
  mCommand = static_cast<const _S_NV_Command&>(command);
  const _S_NV_Command& record = mCommand;
  int32_t result = 0;
  if (mCommand.IsReserved()) {
    result = DoReservedCommand();
    CopyStatus(stat);
    return result;
  }
  switch (record.cmdID) {
    case CMD_NOP:
      // Nothing but its compare, which a NOP does not have.
      break;
    case CMD_GOTO:
    case CMD_CMP_GOTO:
      if (WordCompareHolds()) result = DoDVD_CMD_GOTO();
      break;
    case CMD_LINK:
    case CMD_CMP_LINK:
      if (WordCompareHolds()) result = DoDVD_CMD_LINK();
      break;
    case CMD_JUMP:
    case CMD_CMP_JUMP:
      if (ByteCompareHolds()) result = DoDVD_CMD_JUMP();
      break;
    case CMD_SETSYS:
    case CMD_CMP_SETSYS:
      if (ByteCompareHolds()) result = DoDVD_CMD_SETSYS();
      break;
    case CMD_SETSYS_LINK:
      // The link word sits where the compare would: this kind has no
      // compare of its own.
      result = DoDVD_CMD_SETSYS();
      if (result <= 0) result += DoDVD_CMD_LINK();
      break;
    case CMD_SET:
      result = DoDVD_CMD_SET();
      break;
    case CMD_CMP_SET:
      if (WordCompareHolds()) result = DoDVD_CMD_SET();
      break;
    case CMD_SET_LINK:
      result = DoDVD_CMD_SET();
      if (result <= 0) result += DoDVD_CMD_LINK();
      break;
    case CMD_SET_CMP_LINKSI:
      result = DoDVD_CMD_SET();
      if (result > 0) break;
      if (WordCompareHolds()) result += DoDVD_CMD_LinkSubInstructionAndButton();
      break;
    case CMD_CMP_SET_LINKSI:
      if (!WordCompareHolds()) break;
      result = DoDVD_CMD_SET();
      if (result <= 0) result += DoDVD_CMD_LinkSubInstructionAndButton();
      break;
    case CMD_CMPSET_LINKSI:
      if (WordCompareHolds()) {
        result = DoDVD_CMD_SET();
        if (result > 0) break;
      }
      result += DoDVD_CMD_LinkSubInstructionAndButton();
      break;
    default:
      break;
  }
  CopyStatus(stat);
  return result;
}

// A command holding an operation the command set leaves unassigned runs its
// compare and nothing else: no parameter is written, nothing is queued and
// the list goes on. An unknown link, jump or set-system operation under a
// compare that holds is reported to the author.
int32_t CNavigationCmdDecoder::DoReservedCommand() {
  const _S_NV_Command& r = mCommand;
  const nv_cmdID_t kind = r.cmdID;
  const bool jumps = kind == CMD_JUMP || kind == CMD_CMP_JUMP;
  const bool setsSystem = kind == CMD_SETSYS || kind == CMD_CMP_SETSYS || kind == CMD_SETSYS_LINK;
  const bool links =
      kind == CMD_LINK || kind == CMD_CMP_LINK || kind == CMD_SETSYS_LINK || kind == CMD_SET_LINK;
  if (r.cmdType == 7 || !(jumps || setsSystem ? ByteCompareHolds() : WordCompareHolds())) return 0;
  int32_t result = 0;
  if (setsSystem && !C_NVCommand::IsAssignedSetSysOp(r.setOp)) {
    WriteError(Text(u"Unknown SETSYS command option. (opt:%d)", r.setOp));
    result = 1;
  }
  if (links && !C_NVCommand::IsAssignedLinkOp(r.code)) {
    WriteError(Text(u"Unknown LINK command option. (opt:%d)", r.code));
    result = 1;
  }
  if (jumps && !C_NVCommand::IsAssignedJumpOp(r.code)) {
    WriteError(Text(u"Unknown JUMP command option. (opt:%d)", r.code));
    result = 1;
  }
  return result;
}

// -- GOTO group ---------------------------------------------------------------

int32_t CNavigationCmdDecoder::DoDVD_CMD_GOTO() {
  nv_goto_op_t op = GOTO_NOP;
  mCommand.Get_CMD_GOTO(&op, nullptr);
  switch (op) {
    case GOTO_GOTO: {
      int line = 0;
      mCommand.Get_COMMAND_Number(&line);
      mStat.SetArg(line);
      if (line < 1 || line > 128) {
        WriteError(Text(u"Command number must be 1 <= # <=128. (GoTo %d)", line));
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
  int level = 0;
  int line = 0;
  mCommand.Get_CMD_SetTmpPML(&level, &line);
  int32_t result = 0;
  if (line < 1 || line > 128) {
    WriteError(Text(u"Command number must be 1 <= # <=128. (GoTo %d)", line));
    result = 1;
  }
  if (GetSystemParam(12) == 0xFFFF) return result;
  const MString prompt(Text(u"Current parental level ( %d ) will be changed to ( %d ) by SetTmpPML command.",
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
  nv_link_op_t op = LinkSIns;
  int value = 0;
  int button = 0;
  mCommand.Get_CMD_LINK(&op, &value, &button);
  if (op == LinkSIns) {
    // LinkNoLink sets the button and leaves the action as it was, so the
    // list goes on, as in kinds 14 to 16.
    SetButton(button);
    return DoDVD_CMD_LINK_SIns(value);
  }
  mStat.SetAction(NVCMD_LEAVE);
  const ShortText number = Text(u"%d", value);
  switch (op) {
    case LinkPGCN:
      // Due at once like every other link, also when this command set the
      // navigation timer (whose own PGC waits on the navigation-timer list).
      Queue(NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, number);
      return 0;
    case LinkPTT:
      SetButton(button);
      Queue(NV_ACT_PLAY_PTT, NV_COND_NONE, number);
      return 0;
    case LinkPGN:
      SetButton(button);
      Queue(NV_ACT_PLAY_PG, NV_COND_NONE, number);
      return 0;
    case LinkCN:
      SetButton(button);
      Queue(NV_ACT_PLAY_CELL, NV_COND_NONE, number);
      return 0;
    default:  // unassigned: DoReservedCommand
      return 0;
  }
}

int32_t CNavigationCmdDecoder::DoDVD_CMD_LINK_SIns(int32_t subInstruction) {
  switch (subInstruction) {
    case LINK_NOLINK:
      WriteInfo(u"DoDVD_CMD_LINK_SIns: LinkSIns LinkNoLink");
      break;
    case LINK_TOPC:
      Queue(NV_ACT_PLAY_CELL, NV_COND_NONE, u"TOP");
      break;
    case LINK_NEXTC:
      Queue(NV_ACT_PLAY_CELL, NV_COND_NONE, u"NEXT");
      break;
    case LINK_PREVC:
      Queue(NV_ACT_PLAY_CELL, NV_COND_NONE, u"PREV");
      break;
    case LINK_TOPPG:
      Queue(NV_ACT_PLAY_PG, NV_COND_NONE, u"TOP");
      break;
    case LINK_NEXTPG:
      Queue(NV_ACT_PLAY_PG, NV_COND_NONE, u"NEXT");
      break;
    case LINK_PREVPG:
      Queue(NV_ACT_PLAY_PG, NV_COND_NONE, u"PREV");
      break;
    case LINK_TOPPGC:
      Queue(NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"TOP");
      break;
    case LINK_NEXTPGC:
      Queue(NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"NEXT");
      break;
    case LINK_PREVPGC:
      Queue(NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"PREV");
      break;
    case LINK_GOUPPGC:
      Queue(NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND, u"GOUP");
      break;
    case LINK_TAILPGC:
      Queue(NV_ACT_PLAY_PGC, NV_COND_TAIL, u"TAIL");
      break;
    case LINK_RSM:
      Queue(NV_ACT_PLAY_RSM, NV_COND_NONE, u"");
      break;
    default:  // unassigned: DoReservedCommand
      break;
  }
  return 0;
}

int32_t CNavigationCmdDecoder::DoDVD_CMD_LinkSubInstructionAndButton() {
  nv_link_op_t op = LinkSIns;
  int subInstruction = 0;
  int button = 0;
  mCommand.Get_CMD_LINK(&op, &subInstruction, &button);
  const int32_t result = DoDVD_CMD_LINK_SIns(subInstruction);
  SetButton(button);
  return result;
}

// -- JUMP group ---------------------------------------------------------------

int32_t CNavigationCmdDecoder::DoDVD_CMD_JUMP() {
  nv_jump_op_t op = JUMP_EXIT;
  int number = 0;
  int second = 0;
  nv_jumpss_domain_t domain = FP_DOM;
  pgc_menuid_t menu = MENUID_NONE;
  mCommand.Get_CMD_JUMP(&op, &number, &second, &domain, &menu);
  mStat.SetAction(NVCMD_LEAVE);
  switch (op) {
    case JUMP_EXIT:
      Queue(NV_ACT_HALT, NV_COND_NONE, u"");
      return 0;
    case JUMP_TT:
      WriteSystem(9, 0);
      Queue(NV_ACT_PLAY_TT, NV_COND_PRE_COMMAND, Text(u"%d", number));
      return 0;
    case JUMP_VTS_TT:
      WriteSystem(9, 0);
      Queue(NV_ACT_PLAY_VTS_TT, NV_COND_PRE_COMMAND, Text(u"%d", number));
      return 0;
    case JUMP_VTS_PTT:
      WriteSystem(9, 0);
      Queue(NV_ACT_PLAY_VTS_PTT, NV_COND_PRE_COMMAND, Text(u"%d %d", second, number));
      return 0;
    case JUMP_SS:
      // For a VTS menu, number is the VTS title number and second the VTS
      // number; otherwise number is the PGC number.
      if (domain == VTSM_DOM_with_MenuID) WriteSystem(5, number);
      Queue(NV_ACT_PLAY_SS, NV_COND_PRE_COMMAND, Text(u"%d %d %d %d", domain, menu, number, second));
      return 0;
    case CALL_SS:
      Queue(NV_ACT_PLAY_CALL, NV_COND_PRE_COMMAND, Text(u"%d %d %d %d", domain, menu, number, second));
      return 0;
    default:  // unassigned: DoReservedCommand
      return 0;
  }
}

// -- SETSYS group -------------------------------------------------------------

int32_t CNavigationCmdDecoder::DoDVD_CMD_SETSYS() {
  const _S_NV_Command& record = mCommand;
  switch (record.setOp) {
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
  nv_cmd_param_t type = PARAM_IMMEDIATE;
  nv_param_assign_t audioSet = PARAM_UNCHANGED, subpictureSet = PARAM_UNCHANGED, angleSet = PARAM_UNCHANGED;
  int audio = 0, display = 0, subpicture = 0, angle = 0;
  mCommand.Get_CMD_SetSTN(&type, &audioSet, &audio, &subpictureSet, &display, &subpicture, &angleSet, &angle);
  const bool direct = type == PARAM_IMMEDIATE;
  auto number = [&](int field) { return direct ? field : ReadGeneral(field); };
  if (audioSet) {
    WriteSystem(1, number(audio));
    mStat.SetStatus(1);
  }
  if (subpictureSet) {
    WriteSystem(2, number(subpicture) | (display * 64));
    mStat.SetStatus(2);
  }
  if (angleSet) {
    WriteSystem(3, number(angle));
    mStat.SetStatus(3);
  }
  return 0;
}

int32_t CNavigationCmdDecoder::DoDVD_CMD_SETSYS_SetNVTMR() {
  nv_cmd_param_t type = PARAM_IMMEDIATE;
  int value = 0;
  int pgc = 0;
  mCommand.Get_CMD_SetNVTMR(&type, &value, &pgc);
  WriteSystem(9, type == PARAM_IMMEDIATE ? value : ReadGeneral(value));
  WriteSystem(10, pgc);
  mStat.SetStatus(9);
  mStat.SetStatus(10);
  ClearNVTMRTimeoutList();
  AddNVTMRTimeoutList(GetSystemParam(9) * 1000, NV_ACT_PLAY_PGC, NV_COND_PRE_COMMAND,
                      Text(u"%d", GetSystemParam(10)));
  DoTimerInterrupt();
  return 0;
}

int32_t CNavigationCmdDecoder::DoDVD_CMD_SETSYS_SetGPRMMD() {
  nv_cmd_param_t type = PARAM_IMMEDIATE;
  int value = 0, mode = 0, reg = 0;
  mCommand.Get_CMD_SetGPRMMD(&type, &value, &mode, &reg);
  const int32_t newValue = type == PARAM_IMMEDIATE ? value : ReadGeneral(value);
  if (reg >= 0 && reg < kGeneralParamCount) SetMode(reg, mode ? NV_PARAM_COUNTER : NV_PARAM_REGISTER);
  WriteGeneral(reg, newValue);
  return 0;
}

int32_t CNavigationCmdDecoder::DoDVD_CMD_SETSYS_SetHL_BTNN() {
  nv_cmd_param_t type = PARAM_IMMEDIATE;
  int value = 0;
  mCommand.Get_CMD_SetHL_BTNN(&type, &value);
  WriteSystem(8, type == PARAM_IMMEDIATE ? value * 1024 : ReadGeneral(value));
  mStat.SetStatus(8);
  return 0;
}

// -- SET group ----------------------------------------------------------------

int32_t CNavigationCmdDecoder::DoDVD_GetSS(int32_t* reg, int32_t* value, int32_t* kind) {
  nv_cmd_param_t type = PARAM_IMMEDIATE;
  int operand = 0;
  mCommand.Get_CMD_SET(nullptr, nullptr, &type, &operand);
  if (type == PARAM_IMMEDIATE) {
    *reg = 0;
    *value = operand & kMaxValue;
    *kind = kImmediate;
  } else {
    *reg = operand;
    *kind = type == PARAM_SPRM ? 1 : 0;
    *value = *kind ? ReadSystem(operand) : ReadGeneral(operand);
  }
  return 0;
}

int32_t CNavigationCmdDecoder::DoDVD_CMD_SET() {
  nv_set_op_t op = SET_MOV;
  int d = 0;
  mCommand.Get_CMD_SET(&op, &d, nullptr, nullptr);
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
    WriteWarning(Text(u"General Parameter(%d) in Counter mode", d));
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
        WriteError(Text(u"Overflow. (%d + %d)", dValue, v));
      }
      break;
    case SET_SUB:
      result = int64_t{dValue} - v;
      if (result < 0) {
        result = 0;
        WriteError(Text(u"Underflow. (%d - %d)", dValue, v));
      }
      break;
    case SET_MUL:
      result = int64_t{dValue} * v;
      if (result > kMaxValue) {
        result = kMaxValue;
        WriteError(Text(u"Overflow. (%d * %d)", dValue, v));
      }
      break;
    case SET_DIV:
    case SET_MOD:
      if (v == 0) {
        WriteError(immediate ? Text(u"Divide by 0. (immediate)") : Text(u"Divide by 0. (GPRM%d)", reg));
        return 1;
      }
      result = op == SET_DIV ? dValue / v : dValue % v;
      break;
    case SET_RND: {
      if (v == 0) {
        WriteError(immediate ? Text(u"Random(0). (immediate)") : Text(u"Random(0). (GPRM%d)", reg));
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
