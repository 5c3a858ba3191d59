// C_NVCommand: construction, the typed setters and getters, the destination
// numbers, the predicates and the availability table. The 8-byte form lives
// in NVCommandBytes.cpp, the text form in NVCommandText.cpp.
#include "NVCommand.h"

#include <cstring>
#include <initializer_list>

#include "NVCommandBits.h"

using nvbits::Field;
using nvbits::WithField;

namespace {

// The header each kind starts with: first byte cmdType with direct in bit 3,
// second byte cmpImm in bit 0.
constexpr uint8_t kDefaultHeader[17][2] = {
    {0x00, 0x00}, {0x00, 0x00}, {0x00, 0x00}, {0x00, 0x01}, {0x01, 0x00}, {0x01, 0x01},
    {0x09, 0x00}, {0x09, 0x00}, {0x0A, 0x00}, {0x0A, 0x00}, {0x0A, 0x00}, {0x0B, 0x00},
    {0x0B, 0x01}, {0x0B, 0x00}, {0x0C, 0x01}, {0x0D, 0x01}, {0x0E, 0x01},
};

// Where a command may stand: area mask, domain mask (1 first play, 2 title-set
// menu, 4 title, 8 video-manager menu) and argument bits (FFFF00: no
// destination argument).
struct Availability {
  uint32_t area;
  uint32_t domain;
  uint32_t arguments;
};
constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr uint32_t kNoArgument = 0xFFFF00;
constexpr Availability kAvailability[24] = {
    {7, 15, kNoArgument},   // plain kinds, GoTo-family code 0
    {3, 15, kNoArgument},   // GoTo
    {3, 15, kNoArgument},   // break
    {7, 15, kNoArgument},   // SetTmpPML; link code 0
    {12, 7, 0x800000},      // link by sub-instruction
    {kNone, kNone, kNone},  // link code 2
    {kNone, kNone, kNone},  // link code 3
    {7, 7, 0x100},          // LinkPGCN
    {7, 4, 0x200},          // LinkPTT
    {7, 7, 0x400},          // LinkPGN
    {7, 7, 0x400},          // LinkCN
    {7, 3, 0x2000},         // jump code 0
    {7, 15, 0x4000},        // Exit
    {7, 9, 0x2000},         // JumpTT
    {7, 6, 0x8000},         // JumpVTS_TT
    {kNone, kNone, kNone},  // jump code 4
    {7, 6, 0x8000},         // JumpVTS_PTT
    {7, 11, 0x1B0000},      // JumpSS
    {kNone, kNone, kNone},  // jump code 7
    {7, 4, 0x70000},        // CallSS
    {7, 6, kNoArgument},    // jump code 9
    {7, 4, kNoArgument},    // jump code 10
    {7, 15, kNoArgument},   // jump code 11
    {7, 15, kNoArgument},   // jump code 12
};

template <typename T, typename V>
void Put(T* out, V value) {
  if (out) *out = static_cast<T>(value);
}

bool IsKind(int kind, std::initializer_list<int> kinds) {
  for (int k : kinds) {
    if (k == kind) return true;
  }
  return false;
}

// The compare readings: a first-register byte and a second operand that is
// a register word (immediate when cmpImm) or a register byte (never
// immediate).
void ReadWordCompare(const _S_NV_Command& r, uint8_t first, uint16_t operand, nv_cmp_op_t* op, int* reg,
                     nv_cmd_param_t* type, int* value) {
  Put(op, r.cmpOp);
  Put(reg, first);
  if (r.cmpImm) {
    Put(type, PARAM_IMMEDIATE);
    Put(value, operand);
  } else {
    const _S_NVC_C2 word{operand};
    Put(type, word.IsSystem() ? PARAM_SPRM : PARAM_GPRM);
    Put(value, word.Register());
  }
}

void ReadByteCompare(const _S_NV_Command& r, nv_cmp_op_t* op, int* reg, nv_cmd_param_t* type, int* value) {
  Put(op, r.cmpOp);
  Put(reg, r.s[2] & 0xFF);
  const S_NVC_CP2 second{static_cast<uint8_t>(r.s[2] >> 8)};
  Put(type, second.IsSystem() ? PARAM_SPRM : PARAM_GPRM);
  Put(value, second.Register());
}

// The first compare register of kinds 2 to 13 as stored: a general register
// keeps its low 4 bits; 0x80 plus a number names a system parameter.
uint8_t FirstRegisterByte(int reg) {
  if (nvbits::IsSystemFirstRegister(reg))
    return static_cast<uint8_t>(nvbits::kSystemRegisterFlag | (reg & 31));
  return static_cast<uint8_t>(reg & 15);
}

// Stores a second compare operand as a register word, setting cmpImm.
void StoreWordOperand(_S_NV_Command& r, uint16_t& slot, nv_cmd_param_t type, int value) {
  if (type == PARAM_IMMEDIATE) {
    r.cmpImm = 1;
    slot = static_cast<uint16_t>(value);
  } else {
    r.cmpImm = 0;
    slot = _S_NVC_C2::Make(slot, type & 1, value);
  }
}

// Stores a register-to-register compare: first register in s2 bits 0-7,
// the second as a register byte in s2 bits 8-15.
void StoreByteCompare(_S_NV_Command& r, nv_cmp_op_t op, int reg, nv_cmd_param_t type, int value) {
  r.cmpOp = op & 7;
  const uint8_t second = S_NVC_CP2::Make(static_cast<uint8_t>(r.s[2] >> 8), type & 1, value);
  r.s[2] = static_cast<uint16_t>((second << 8) | FirstRegisterByte(reg));
}

// The classes of GetCommandSpecType.
int LinkClass(int code) {
  switch (code) {
    case 1:
    case 6:
    case 7:
      return 15;
    case 2:
    case 3:
    case 10:
    case 11:
    case 12:
    case 14:
    case 15:
      return 2;
    case 4:
      return 7;
    case 5:
      return 1;
    default:
      return 0;
  }
}

int SetSysClass(int code) {
  switch (code) {
    case 1:
      return 15;
    case 2:
    case 3:
    case 4:
      return 1;
    case 6:
      return 7;
    default:
      return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and record access

C_NVCommand::C_NVCommand() : mRecord{}, mBytes{} { SetCommandType(CMD_NOP, 0, 0); }

C_NVCommand::C_NVCommand(nv_cmdID_t kind, int code) : mRecord{}, mBytes{} { SetCommandType(kind, code, 0); }

C_NVCommand::C_NVCommand(const _S_NV_Command& record) : mRecord(record), mBytes{} {}

C_NVCommand::C_NVCommand(const C_NVCommand& other)
    : mRecord(other.mRecord),
      mUnknownWord(other.mUnknownWord),
      mUnknownRecord(other.mUnknownRecord),
      mObjName(other.mObjName),
      mObj2Name(other.mObj2Name) {
  std::memcpy(mBytes, other.mBytes, sizeof mBytes);
  std::memcpy(mUnknownBytes, other.mUnknownBytes, sizeof mUnknownBytes);
}

C_NVCommand& C_NVCommand::operator=(const C_NVCommand& other) {
  if (this == &other) return *this;
  mRecord = other.mRecord;
  std::memcpy(mBytes, other.mBytes, sizeof mBytes);
  mUnknownWord = other.mUnknownWord;
  std::memcpy(mUnknownBytes, other.mUnknownBytes, sizeof mUnknownBytes);
  mUnknownRecord = other.mUnknownRecord;
  mObjName = other.mObjName;
  mObj2Name = other.mObj2Name;
  return *this;
}

C_NVCommand& C_NVCommand::operator=(const _S_NV_Command& record) {
  mRecord = record;
  return *this;
}

C_NVCommand::~C_NVCommand() = default;

void C_NVCommand::GetS_NV_Command(_S_NV_Command* record) const {
  if (record) *record = mRecord;
}

void C_NVCommand::Clear() {
  mRecord = _S_NV_Command{};
  std::memset(mBytes, 0, sizeof mBytes);
  mUnknownWord = false;
  SetCommandType(CMD_NOP, 0, 0);
}

void C_NVCommand::ClearObjectName() {
  mObjName = u"";
  mObj2Name = u"";
}

void C_NVCommand::ResetRecord() {
  mRecord = _S_NV_Command{};
  mUnknownWord = false;
}

// ---------------------------------------------------------------------------
// Kind and compare

void C_NVCommand::SetCommandType(nv_cmdID_t kind, int code, int direct) {
  _S_NV_Command& r = mRecord;
  r.cmdID = kind;
  const bool known = kind >= CMD_NONE && kind <= CMD_CMPSET_LINKSI;
  const uint8_t h0 = known ? kDefaultHeader[kind][0] : 0;
  const uint8_t h1 = known ? kDefaultHeader[kind][1] : 0;
  r.cmdType = h0 & 7;
  r.direct = (h0 >> 3) & 1;
  r.setOp = 0;
  r.cmpImm = h1 & 1;
  r.cmpOp = 0;
  r.code = 0;
  switch (kind) {
    case CMD_GOTO:
    case CMD_LINK:
    case CMD_JUMP:
    case CMD_CMP_JUMP:
      r.code = code & 15;
      break;
    case CMD_CMP_GOTO:
    case CMD_CMP_LINK:
      r.code = code & 15;
      r.cmpImm = direct & 1;
      break;
    case CMD_SETSYS:
    case CMD_SET:
      r.setOp = code & 15;
      break;
    case CMD_CMP_SETSYS:
    case CMD_CMP_SET:
      r.setOp = code & 15;
      r.direct = direct & 1;
      break;
    case CMD_SETSYS_LINK:
    case CMD_SET_LINK:
      r.code = code & 15;
      r.setOp = (code >> 16) & 15;
      r.direct = direct & 1;
      break;
    default:
      break;
  }
}

nv_cmdID_t C_NVCommand::GetCommandType(nv_cmdID_t* kind, int* sub) const {
  const _S_NV_Command& r = mRecord;
  const nv_cmdID_t k = r.cmdID;
  Put(kind, k);
  switch (k) {
    case CMD_NONE:
    case CMD_NOP:
      Put(sub, 0);
      break;
    case CMD_GOTO:
    case CMD_CMP_GOTO:
    case CMD_LINK:
    case CMD_CMP_LINK:
    case CMD_JUMP:
    case CMD_CMP_JUMP:
      Put(sub, r.code);
      break;
    case CMD_SETSYS:
    case CMD_CMP_SETSYS:
    case CMD_SET:
    case CMD_CMP_SET:
      Put(sub, r.setOp);
      break;
    case CMD_SETSYS_LINK:
    case CMD_SET_LINK:
    case CMD_SET_CMP_LINKSI:
    case CMD_CMP_SET_LINKSI:
    case CMD_CMPSET_LINKSI:
      Put(sub, (r.setOp << 16) | r.code);
      break;
    default:
      break;
  }
  return k;
}

void C_NVCommand::Get_Compare(nv_cmp_op_t* op, int* firstRegister, nv_cmd_param_t* type, int* value) const {
  const _S_NV_Command& r = mRecord;
  switch (r.cmdID) {
    case CMD_CMP_GOTO:
    case CMD_CMP_LINK:
      ReadWordCompare(r, r.s[1] & 0xFF, r.s[2], op, firstRegister, type, value);
      break;
    case CMD_CMP_SET:
      ReadWordCompare(r, r.s[0] & 0xFF, r.s[2], op, firstRegister, type, value);
      break;
    case CMD_SET_CMP_LINKSI:
    case CMD_CMP_SET_LINKSI:
    case CMD_CMPSET_LINKSI:
      ReadWordCompare(r, r.s[2] & 0xFF, r.s[3], op, firstRegister, type, value);
      break;
    case CMD_CMP_JUMP:
    case CMD_CMP_SETSYS:
      ReadByteCompare(r, op, firstRegister, type, value);
      break;
    default:
      break;
  }
}

void C_NVCommand::Set_Compare(nv_cmp_op_t op, int firstRegister, nv_cmd_param_t type, int value) {
  if (op == CMP_NONE) return;
  _S_NV_Command& r = mRecord;
  switch (r.cmdID) {
    case CMD_GOTO:
    case CMD_CMP_GOTO:
    case CMD_LINK:
    case CMD_CMP_LINK: {
      const bool link = r.cmdID == CMD_LINK || r.cmdID == CMD_CMP_LINK;
      SetCommandType(link ? CMD_CMP_LINK : CMD_CMP_GOTO, r.code, 0);
      r.cmpOp = op & 7;
      r.s[1] = static_cast<uint16_t>((r.s[1] & 0xFF00) | FirstRegisterByte(firstRegister));
      StoreWordOperand(r, r.s[2], type, value);
      break;
    }
    case CMD_JUMP:
    case CMD_CMP_JUMP:
      SetCommandType(CMD_CMP_JUMP, r.code, 0);
      StoreByteCompare(r, op, firstRegister, type, value);
      break;
    case CMD_SETSYS:
    case CMD_CMP_SETSYS:
      SetCommandType(CMD_CMP_SETSYS, r.setOp, r.direct);
      StoreByteCompare(r, op, firstRegister, type, value);
      break;
    case CMD_SET:
    case CMD_CMP_SET:
      SetCommandType(CMD_CMP_SET, r.setOp, r.direct);
      r.cmpOp = op & 7;
      r.s[0] = static_cast<uint16_t>((r.s[0] & 0xFF00) | FirstRegisterByte(firstRegister));
      StoreWordOperand(r, r.s[2], type, value);
      break;
    case CMD_SET_LINK:
      // The register that kinds 14-16 set is held in code: move the
      // destination there, where the link operation was.
      r.code = r.s[0] >> 12;
      Set_CommandID(CMD_CMP_SET_LINKSI);
      [[fallthrough]];
    case CMD_SET_CMP_LINKSI:
    case CMD_CMP_SET_LINKSI:
    case CMD_CMPSET_LINKSI:
      r.cmpOp = op & 7;
      r.s[2] = static_cast<uint16_t>((r.s[2] & 0xFF00) | (firstRegister & 0xFF));
      StoreWordOperand(r, r.s[3], type, value);
      break;
    default:
      break;
  }
}

void C_NVCommand::Set_CommandID(nv_cmdID_t kind) {
  if (kind < CMD_SET_CMP_LINKSI || kind > CMD_CMPSET_LINKSI) return;
  mRecord.cmdID = kind;
  mRecord.cmdType = kind - 10;  // command types 4, 5, 6
}

// ---------------------------------------------------------------------------
// Typed setters

void C_NVCommand::Set_CMD_NONE() {
  ResetRecord();
  SetCommandType(CMD_NONE, 0, 0);
}

void C_NVCommand::Set_CMD_NOP() {
  ResetRecord();
  SetCommandType(CMD_NOP, 0, 0);
}

void C_NVCommand::Set_CMD_GOTO(nv_goto_op_t op, uint16_t value) {
  ResetRecord();
  SetCommandType(CMD_GOTO, op & 7, 0);
  if (mRecord.code == GOTO_GOTO)
    mRecord.s[0] = static_cast<uint16_t>((value & 0xFF) << 8);
  else if (mRecord.code == GOTO_SETTMPPML)
    mRecord.s[0] = value;
}

void C_NVCommand::Set_CMD_SetTmpPML(int level, int line) {
  Set_CMD_GOTO(GOTO_SETTMPPML, static_cast<uint16_t>((line << 8) | ((level & 15) << 4) | (line & 15)));
}

void C_NVCommand::Set_CMD_LINK(nv_link_op_t op, int value, int button) {
  _S_NV_Command& r = mRecord;
  uint16_t* word = nullptr;
  switch (r.cmdID) {
    case CMD_SETSYS:
      SetCommandType(CMD_SETSYS_LINK, (r.setOp << 16) | r.code, r.direct);
      r.code = op & 7;
      word = &r.s[2];
      break;
    case CMD_SET:
      SetCommandType(CMD_SET_LINK, (r.setOp << 16) | r.code, r.direct);
      r.code = op & 7;
      word = &r.s[4];
      break;
    case CMD_CMP_SET: {
      // The compared register becomes the register that is set and
      // compared; the second operand moves to where kind 14 keeps it.
      const int reg = r.s[0] & 15;
      Set_CommandID(CMD_SET_CMP_LINKSI);
      r.code = reg;
      r.s[3] = r.s[2];
      r.s[2] = static_cast<uint16_t>(reg);
      word = &r.s[4];
      break;
    }
    case CMD_SET_CMP_LINKSI:
    case CMD_CMP_SET_LINKSI:
    case CMD_CMPSET_LINKSI:
      word = &r.s[4];
      break;
    default:
      ResetRecord();
      SetCommandType(CMD_LINK, op & 7, 0);
      word = &r.s[0];
      break;
  }
  if (button < 0 || button > 36) button = 0;
  switch (op) {
    case LinkSIns: {
      const int sub = value >= 0 && value <= 16 ? value : 0;
      *word = static_cast<uint16_t>((*word & 0xC0) | button | (sub << 8));
      break;
    }
    case LinkPGCN:
      *word = static_cast<uint16_t>((*word & 1) | ((value & 0x7FFF) << 1));
      break;
    case LinkPTT: {
      const int ptt = value >= 1 && value <= 999 ? value : 1;
      *word = static_cast<uint16_t>((ptt << 6) | button);
      break;
    }
    case LinkPGN: {
      const int pgn = value >= 1 && value <= 99 ? value : 1;
      *word = static_cast<uint16_t>((*word & 0x1C0) | (pgn << 9) | button);
      break;
    }
    case LinkCN: {
      const int cell = value >= 1 && value <= 255 ? value : 1;
      *word = static_cast<uint16_t>((*word & 0xC0) | (cell << 8) | button);
      break;
    }
    default:
      break;
  }
}

void C_NVCommand::Set_CMD_JUMP(nv_jump_op_t op, int number, int second, nv_jumpss_domain_t domain,
                               pgc_menuid_t menu) {
  ResetRecord();
  SetCommandType(CMD_JUMP, op, 0);
  const uint32_t d = domain & 3;
  uint32_t w = 0;
  switch (mRecord.code) {
    case JUMP_TT:
    case JUMP_VTS_TT:
      w = WithField(0, 25, 7, number);
      break;
    case JUMP_VTS_PTT:
      w = WithField(WithField(0, 25, 7, number), 6, 10, second);
      break;
    case JUMP_SS:
      if (d == VTSM_DOM_with_MenuID) {
        w = WithField(WithField(0, 9, 7, number), 17, 7, second);
      } else if (d == VMGM_DOM_with_PGC) {
        w = WithField(0, 1, 15, number);
      }
      w = WithField(WithField(w, 24, 2, d), 28, 4, menu);
      break;
    case CALL_SS:
      if (d == VMGM_DOM_with_PGC) w = WithField(0, 1, 15, number);
      w = WithField(WithField(nvbits::WithResumeCell(w, second & 255), 24, 2, d), 28, 4, menu);
      break;
    default:  // Exit and the unassigned operations have no operand
      break;
  }
  mRecord.SetW(w);
}

void C_NVCommand::Set_CMD_SetSTN(nv_cmd_param_t type, nv_param_assign_t audioAssign, int audio,
                                 nv_param_assign_t subpictureAssign, int display, int subpicture,
                                 nv_param_assign_t angleAssign, int angle) {
  ResetRecord();
  SetCommandType(CMD_SETSYS, SETSYS_STN, 0);
  const bool immediate = type == PARAM_IMMEDIATE;
  mRecord.direct = immediate;
  uint32_t w = 0;
  w = WithField(w, 8, 1, audioAssign);
  w = WithField(w, 16, 1, subpictureAssign);
  w = WithField(w, 24, 1, angleAssign);
  if (audioAssign & 1) w = WithField(w, 12, 4, audio);
  if (subpictureAssign & 1) {
    if (immediate)
      w = WithField(WithField(w, 17, 1, display), 18, 6, subpicture);
    else
      w = WithField(w, 20, 4, subpicture);
  }
  if (angleAssign & 1) w = WithField(w, 28, 4, angle);
  mRecord.SetW(w);
}

void C_NVCommand::Set_CMD_SetNVTMR(nv_cmd_param_t type, int value, int pgcNumber) {
  ResetRecord();
  SetCommandType(CMD_SETSYS, SETSYS_NVTMR, 0);
  const bool immediate = type == PARAM_IMMEDIATE;
  mRecord.direct = immediate;
  const uint32_t w = immediate ? WithField(0, 0, 16, value) : WithField(0, 12, 4, value);
  mRecord.SetW(WithField(w, 17, 15, pgcNumber));
}

void C_NVCommand::Set_CMD_SetGPRMMD(nv_cmd_param_t type, int value, int mode, int reg) {
  ResetRecord();
  SetCommandType(CMD_SETSYS, SETSYS_GPRMMD, 0);
  const bool immediate = type == PARAM_IMMEDIATE;
  mRecord.direct = immediate;
  uint32_t w = immediate ? WithField(0, 0, 16, value) : WithField(0, 12, 4, value);
  w = WithField(WithField(w, 24, 1, mode), 28, 4, reg);
  mRecord.SetW(w);
}

void C_NVCommand::Set_CMD_SetAMXMD(nv_cmd_param_t type, int a, int b, int c, int d, int e, int f) {
  ResetRecord();
  SetCommandType(CMD_SETSYS, SETSYS_AMXMD, 0);
  const bool immediate = type == PARAM_IMMEDIATE;
  mRecord.direct = immediate;
  uint32_t w = 0;
  if (immediate) {
    const int flags[6] = {a, b, c, d, e, f};
    const int bits[6] = {19, 20, 21, 27, 28, 29};
    for (int k = 0; k < 6; ++k) w = WithField(w, bits[k], 1, flags[k]);
  } else {
    w = WithField(0, 28, 4, a);
  }
  mRecord.SetW(w);
}

void C_NVCommand::Set_CMD_SetHL_BTNN(nv_cmd_param_t type, int value) {
  ResetRecord();
  SetCommandType(CMD_SETSYS, SETSYS_HL_BTNN, 0);
  const bool immediate = type == PARAM_IMMEDIATE;
  mRecord.direct = immediate;
  mRecord.SetW(immediate ? WithField(0, 16, 6, value) : WithField(0, 28, 4, value));
}

void C_NVCommand::Set_CMD_SET(nv_set_op_t op, int destination, nv_cmd_param_t type, int value) {
  ResetRecord();
  SetCommandType(CMD_SET, op, 0);
  Set_CMD_SET_SUB(op, destination, type, value);
}

void C_NVCommand::Set_CMD_SET_SUB(nv_set_op_t op, int destination, nv_cmd_param_t type, int value) {
  _S_NV_Command& r = mRecord;
  r.setOp = op & 15;
  if (type == PARAM_IMMEDIATE) {
    r.direct = 1;
    r.s[1] = static_cast<uint16_t>(value);
  } else {
    r.direct = 0;
    r.s[1] = _S_NVC_C2::Make(r.s[1], type & 1, value);
  }
  if (IsKind(r.cmdID, {CMD_SET_CMP_LINKSI, CMD_CMP_SET_LINKSI, CMD_CMPSET_LINKSI})) {
    r.code = destination & 15;
  } else {
    r.s[0] = static_cast<uint16_t>((r.s[0] & 0x0FFF) | ((destination & 15) << 12));
  }
}

void C_NVCommand::Set_CMD_CMP_GOTO(nv_goto_op_t op, uint16_t value, nv_cmp_op_t cmp, int firstRegister,
                                   nv_cmd_param_t type, int cmpValue) {
  Set_CMD_GOTO(op, value);
  Set_Compare(cmp, firstRegister, type, cmpValue);
}

void C_NVCommand::Set_CMD_CMP_LINK(nv_link_op_t op, int value, int button, nv_cmp_op_t cmp, int firstRegister,
                                   nv_cmd_param_t type, int cmpValue) {
  Set_CMD_LINK(op, value, button);
  Set_Compare(cmp, firstRegister, type, cmpValue);
}

void C_NVCommand::Set_CMD_CMP_JUMP(nv_jump_op_t op, int number, int second, nv_jumpss_domain_t domain,
                                   pgc_menuid_t menu, nv_cmp_op_t cmp, int firstRegister, nv_cmd_param_t type,
                                   int cmpValue) {
  Set_CMD_JUMP(op, number, second, domain, menu);
  Set_Compare(cmp, firstRegister, type, cmpValue);
}

void C_NVCommand::Set_CMD_CMP_JUMP(nv_jump_op_t op, int number, int second, nv_cmp_op_t cmp,
                                   int firstRegister, nv_cmd_param_t type, int cmpValue) {
  Set_CMD_CMP_JUMP(op, number, second, FP_DOM, MENUID_NONE, cmp, firstRegister, type, cmpValue);
}

void C_NVCommand::Set_CMD_CMP_SET(nv_set_op_t op, int destination, nv_cmd_param_t type, int value,
                                  nv_cmp_op_t cmp, int firstRegister, nv_cmd_param_t cmpType, int cmpValue) {
  Set_CMD_SET(op, destination, type, value);
  Set_Compare(cmp, firstRegister, cmpType, cmpValue);
}

void C_NVCommand::Set_CMD_CMP_SetSTN(nv_cmd_param_t type, nv_param_assign_t audioAssign, int audio,
                                     nv_param_assign_t subpictureAssign, int display, int subpicture,
                                     nv_param_assign_t angleAssign, int angle, nv_cmp_op_t cmp,
                                     int firstRegister, nv_cmd_param_t cmpType, int cmpValue) {
  Set_CMD_SetSTN(type, audioAssign, audio, subpictureAssign, display, subpicture, angleAssign, angle);
  Set_Compare(cmp, firstRegister, cmpType, cmpValue);
}

void C_NVCommand::Set_CMD_CMP_SetNVTMR(nv_cmd_param_t type, int value, int pgcNumber, nv_cmp_op_t cmp,
                                       int firstRegister, nv_cmd_param_t cmpType, int cmpValue) {
  Set_CMD_SetNVTMR(type, value, pgcNumber);
  Set_Compare(cmp, firstRegister, cmpType, cmpValue);
}

void C_NVCommand::Set_CMD_CMP_SetGPRMMD(nv_cmd_param_t type, int value, int mode, int reg, nv_cmp_op_t cmp,
                                        int firstRegister, nv_cmd_param_t cmpType, int cmpValue) {
  Set_CMD_SetGPRMMD(type, value, mode, reg);
  Set_Compare(cmp, firstRegister, cmpType, cmpValue);
}

void C_NVCommand::Set_CMD_CMP_SetAMXMD(nv_cmd_param_t type, int a, int b, int c, int d, int e, int f,
                                       nv_cmp_op_t cmp, int firstRegister, nv_cmd_param_t cmpType,
                                       int cmpValue) {
  Set_CMD_SetAMXMD(type, a, b, c, d, e, f);
  Set_Compare(cmp, firstRegister, cmpType, cmpValue);
}

void C_NVCommand::Set_CMD_CMP_SetHL_BTNN(nv_cmd_param_t type, int value, nv_cmp_op_t cmp, int firstRegister,
                                         nv_cmd_param_t cmpType, int cmpValue) {
  Set_CMD_SetHL_BTNN(type, value);
  Set_Compare(cmp, firstRegister, cmpType, cmpValue);
}

// ---------------------------------------------------------------------------
// Typed getters

void C_NVCommand::Get_CMD_GOTO(nv_goto_op_t* op, int* value) const {
  Put(op, mRecord.code);
  if (mRecord.code == GOTO_GOTO)
    Put(value, mRecord.s[0] >> 8);
  else if (mRecord.code == GOTO_SETTMPPML)
    Put(value, mRecord.s[0]);
}

void C_NVCommand::Get_CMD_SetTmpPML(int* level, int* line) const {
  const bool pml = mRecord.code == GOTO_SETTMPPML;
  Put(level, pml ? (mRecord.s[0] >> 4) & 15 : 0);
  Put(line, pml ? mRecord.s[0] >> 8 : 0);
}

void C_NVCommand::Get_CMD_LINK(nv_link_op_t* op, int* value, int* button) const {
  const _S_NV_Command& r = mRecord;
  Put(op, r.code);
  Put(button, 0);
  int linkOp = r.code;
  uint16_t word = 0;
  switch (r.cmdID) {
    case CMD_LINK:
    case CMD_CMP_LINK:
      word = r.s[0];
      break;
    case CMD_SETSYS_LINK:
      word = r.s[2];
      break;
    case CMD_SET_LINK:
      word = r.s[4];
      break;
    case CMD_SET_CMP_LINKSI:
    case CMD_CMP_SET_LINKSI:
    case CMD_CMPSET_LINKSI:
      word = r.s[4];
      linkOp = LinkSIns;
      Put(op, LinkSIns);
      break;
    default:
      return;
  }
  switch (linkOp) {
    case LinkSIns:
    case LinkCN:
      Put(button, word & 63);
      Put(value, word >> 8);
      break;
    case LinkPGCN:
      Put(value, word >> 1);
      break;
    case LinkPTT:
      Put(button, word & 63);
      Put(value, word >> 6);
      break;
    case LinkPGN:
      Put(button, word & 63);
      Put(value, word >> 9);
      break;
    default:
      break;
  }
}

void C_NVCommand::Get_CMD_JUMP(nv_jump_op_t* op, int* number, int* second, nv_jumpss_domain_t* domain,
                               pgc_menuid_t* menu) const {
  const uint32_t w = mRecord.W();
  Put(op, mRecord.code);
  switch (mRecord.code) {
    case JUMP_EXIT:
      Put(number, w);
      Put(second, w);
      break;
    case JUMP_TT:
    case JUMP_VTS_TT:
      Put(number, Field(w, 25, 7));
      Put(second, 0);
      break;
    case JUMP_VTS_PTT:
      Put(number, Field(w, 25, 7));
      Put(second, Field(w, 6, 10));
      break;
    case JUMP_SS:
      Put(domain, Field(w, 24, 2));
      Put(menu, Field(w, 28, 4));
      if (Field(w, 24, 2) == VTSM_DOM_with_MenuID) {
        Put(number, Field(w, 9, 7));
        Put(second, Field(w, 17, 7));
      } else {
        Put(number, Field(w, 1, 15));
      }
      break;
    case CALL_SS:
      Put(domain, Field(w, 24, 2));
      Put(menu, Field(w, 28, 4));
      Put(second, nvbits::ResumeCell(w));
      Put(number, Field(w, 1, 15));
      break;
    default:
      break;
  }
}

void C_NVCommand::Get_CMD_SetSTN(nv_cmd_param_t* type, nv_param_assign_t* audioAssign, int* audio,
                                 nv_param_assign_t* subpictureAssign, int* display, int* subpicture,
                                 nv_param_assign_t* angleAssign, int* angle) const {
  const uint32_t w = mRecord.W();
  const bool immediate = mRecord.direct;
  Put(type, immediate ? PARAM_IMMEDIATE : PARAM_GPRM);
  Put(audioAssign, Field(w, 8, 1));
  Put(subpictureAssign, Field(w, 16, 1));
  Put(angleAssign, Field(w, 24, 1));
  Put(audio, Field(w, 12, 4));
  Put(display, immediate ? Field(w, 17, 1) : 0);
  Put(subpicture, immediate ? Field(w, 18, 6) : Field(w, 20, 4));
  Put(angle, Field(w, 28, 4));
}

void C_NVCommand::Get_CMD_SetNVTMR(nv_cmd_param_t* type, int* value, int* pgcNumber) const {
  const uint32_t w = mRecord.W();
  const bool immediate = mRecord.direct;
  Put(type, immediate ? PARAM_IMMEDIATE : PARAM_GPRM);
  Put(value, immediate ? Field(w, 0, 16) : Field(w, 12, 4));
  Put(pgcNumber, Field(w, 17, 15));
}

void C_NVCommand::Get_CMD_SetGPRMMD(nv_cmd_param_t* type, int* value, int* mode, int* reg) const {
  const uint32_t w = mRecord.W();
  const bool immediate = mRecord.direct;
  Put(type, immediate ? PARAM_IMMEDIATE : PARAM_GPRM);
  Put(value, immediate ? Field(w, 0, 16) : Field(w, 12, 4));
  Put(mode, Field(w, 24, 1));
  Put(reg, Field(w, 28, 4));
}

void C_NVCommand::Get_CMD_SetAMXMD(nv_cmd_param_t* type, int* a, int* b, int* c, int* d, int* e,
                                   int* f) const {
  const uint32_t w = mRecord.W();
  const bool immediate = mRecord.direct;
  Put(type, immediate ? PARAM_IMMEDIATE : PARAM_GPRM);
  int* outs[6] = {a, b, c, d, e, f};
  const int bits[6] = {19, 20, 21, 27, 28, 29};
  for (int k = 0; k < 6; ++k) {
    if (immediate)
      Put(outs[k], Field(w, bits[k], 1));
    else
      Put(outs[k], k == 0 ? Field(w, 28, 4) : 0);
  }
}

void C_NVCommand::Get_CMD_SetHL_BTNN(nv_cmd_param_t* type, int* value) const {
  const uint32_t w = mRecord.W();
  const bool immediate = mRecord.direct;
  Put(type, immediate ? PARAM_IMMEDIATE : PARAM_GPRM);
  Put(value, immediate ? Field(w, 16, 6) : Field(w, 28, 4));
}

void C_NVCommand::Get_CMD_SET(nv_set_op_t* op, int* destination, nv_cmd_param_t* type, int* value) const {
  const _S_NV_Command& r = mRecord;
  Put(op, r.setOp);
  const bool linkSI = IsKind(r.cmdID, {CMD_SET_CMP_LINKSI, CMD_CMP_SET_LINKSI, CMD_CMPSET_LINKSI});
  Put(destination, linkSI ? r.code : r.s[0] >> 12);
  if (r.direct) {
    Put(type, PARAM_IMMEDIATE);
    Put(value, r.s[1]);
  } else {
    const _S_NVC_C2 source{r.s[1]};
    Put(type, source.IsSystem() ? PARAM_SPRM : PARAM_GPRM);
    Put(value, source.Register());
  }
}

void C_NVCommand::Get_CMD_CMP_GOTO(nv_goto_op_t* op, int* value, nv_cmp_op_t* cmp, int* firstRegister,
                                   nv_cmd_param_t* type, int* cmpValue) const {
  Get_CMD_GOTO(op, value);
  ReadWordCompare(mRecord, mRecord.s[1] & 0xFF, mRecord.s[2], cmp, firstRegister, type, cmpValue);
}

void C_NVCommand::Get_CMD_CMP_SetTmpPML(int* level, int* line, nv_cmp_op_t* cmp, int* firstRegister,
                                        nv_cmd_param_t* type, int* cmpValue) const {
  Get_CMD_SetTmpPML(level, line);
  ReadWordCompare(mRecord, mRecord.s[1] & 0xFF, mRecord.s[2], cmp, firstRegister, type, cmpValue);
}

void C_NVCommand::Get_CMD_CMP_LINK(nv_link_op_t* op, int* value, int* button, nv_cmp_op_t* cmp,
                                   int* firstRegister, nv_cmd_param_t* type, int* cmpValue) const {
  Get_CMD_LINK(op, value, button);
  ReadWordCompare(mRecord, mRecord.s[1] & 0xFF, mRecord.s[2], cmp, firstRegister, type, cmpValue);
}

void C_NVCommand::Get_CMD_CMP_JUMP(nv_jump_op_t* op, int* number, int* second, nv_jumpss_domain_t* domain,
                                   pgc_menuid_t* menu, nv_cmp_op_t* cmp, int* firstRegister,
                                   nv_cmd_param_t* type, int* cmpValue) const {
  Get_CMD_JUMP(op, number, second, domain, menu);
  ReadByteCompare(mRecord, cmp, firstRegister, type, cmpValue);
}

void C_NVCommand::Get_CMD_CMP_SET(nv_set_op_t* op, int* destination, nv_cmd_param_t* type, int* value,
                                  nv_cmp_op_t* cmp, int* firstRegister, nv_cmd_param_t* cmpType,
                                  int* cmpValue) const {
  Get_CMD_SET(op, destination, type, value);
  if (IsKind(mRecord.cmdID, {CMD_SET_CMP_LINKSI, CMD_CMP_SET_LINKSI, CMD_CMPSET_LINKSI})) {
    ReadWordCompare(mRecord, mRecord.s[2] & 0xFF, mRecord.s[3], cmp, firstRegister, cmpType, cmpValue);
  } else {
    ReadWordCompare(mRecord, mRecord.s[0] & 0xFF, mRecord.s[2], cmp, firstRegister, cmpType, cmpValue);
  }
}

void C_NVCommand::Get_CMD_CMP_SetSTN(nv_cmd_param_t* type, nv_param_assign_t* audioAssign, int* audio,
                                     nv_param_assign_t* subpictureAssign, int* display, int* subpicture,
                                     nv_param_assign_t* angleAssign, int* angle, nv_cmp_op_t* cmp,
                                     int* firstRegister, nv_cmd_param_t* cmpType, int* cmpValue) const {
  Get_CMD_SetSTN(type, audioAssign, audio, subpictureAssign, display, subpicture, angleAssign, angle);
  ReadByteCompare(mRecord, cmp, firstRegister, cmpType, cmpValue);
}

void C_NVCommand::Get_CMD_CMP_SetNVTMR(nv_cmd_param_t* type, int* value, int* pgcNumber, nv_cmp_op_t* cmp,
                                       int* firstRegister, nv_cmd_param_t* cmpType, int* cmpValue) const {
  Get_CMD_SetNVTMR(type, value, pgcNumber);
  ReadByteCompare(mRecord, cmp, firstRegister, cmpType, cmpValue);
}

void C_NVCommand::Get_CMD_CMP_SetGPRMMD(nv_cmd_param_t* type, int* value, int* mode, int* reg,
                                        nv_cmp_op_t* cmp, int* firstRegister, nv_cmd_param_t* cmpType,
                                        int* cmpValue) const {
  Get_CMD_SetGPRMMD(type, value, mode, reg);
  ReadByteCompare(mRecord, cmp, firstRegister, cmpType, cmpValue);
}

void C_NVCommand::Get_CMD_CMP_SetAMXMD(nv_cmd_param_t* type, int* a, int* b, int* c, int* d, int* e, int* f,
                                       nv_cmp_op_t* cmp, int* firstRegister, nv_cmd_param_t* cmpType,
                                       int* cmpValue) const {
  Get_CMD_SetAMXMD(type, a, b, c, d, e, f);
  ReadByteCompare(mRecord, cmp, firstRegister, cmpType, cmpValue);
}

void C_NVCommand::Get_CMD_CMP_SetHL_BTNN(nv_cmd_param_t* type, int* value, nv_cmp_op_t* cmp,
                                         int* firstRegister, nv_cmd_param_t* cmpType, int* cmpValue) const {
  Get_CMD_SetHL_BTNN(type, value);
  ReadByteCompare(mRecord, cmp, firstRegister, cmpType, cmpValue);
}

// ---------------------------------------------------------------------------
// Destination numbers

bool C_NVCommand::HasLinkWord() const {
  return IsKind(mRecord.cmdID, {CMD_LINK, CMD_CMP_LINK, CMD_SETSYS_LINK, CMD_SET_LINK});
}

uint16_t& C_NVCommand::LinkWord() {
  switch (mRecord.cmdID) {
    case CMD_SETSYS_LINK:
      return mRecord.s[2];
    case CMD_SET_LINK:
      return mRecord.s[4];
    default:
      return mRecord.s[0];
  }
}

uint16_t C_NVCommand::LinkWordValue() const { return const_cast<C_NVCommand*>(this)->LinkWord(); }

void C_NVCommand::Get_COMMAND_Number(int* number) const {
  Put(number, 0);
  if (IsKind(mRecord.cmdID, {CMD_GOTO, CMD_CMP_GOTO}) && mRecord.code == GOTO_GOTO)
    Put(number, mRecord.s[0] >> 8);
}

void C_NVCommand::Set_COMMAND_Number(int number) {
  if (IsKind(mRecord.cmdID, {CMD_GOTO, CMD_CMP_GOTO}) && mRecord.code == GOTO_GOTO) {
    mRecord.s[0] = static_cast<uint16_t>(WithField(mRecord.s[0], 8, 8, number));
  }
}

void C_NVCommand::Get_CELL_Number(int* number) const {
  Put(number, 0);
  if (HasLinkWord() && mRecord.code == LinkCN) Put(number, Field(LinkWordValue(), 8, 8));
}

void C_NVCommand::Set_CELL_Number(int number) {
  if (HasLinkWord() && mRecord.code == LinkCN)
    LinkWord() = static_cast<uint16_t>(WithField(LinkWord(), 8, 8, number));
}

void C_NVCommand::Get_PG_Number(int* number) const {
  Put(number, 0);
  if (HasLinkWord() && mRecord.code == LinkPGN) Put(number, Field(LinkWordValue(), 9, 7));
}

void C_NVCommand::Set_PG_Number(int number) {
  if (HasLinkWord() && mRecord.code == LinkPGN)
    LinkWord() = static_cast<uint16_t>(WithField(LinkWord(), 9, 7, number));
}

void C_NVCommand::Get_PTT_Number(int* number) const {
  Put(number, 0);
  if (HasLinkWord() && mRecord.code == LinkPTT) {
    Put(number, Field(LinkWordValue(), 6, 10));
  } else if (IsKind(mRecord.cmdID, {CMD_JUMP, CMD_CMP_JUMP}) && mRecord.code == JUMP_VTS_PTT) {
    Put(number, Field(mRecord.W(), 6, 10));
  }
}

void C_NVCommand::Set_PTT_Number(int number) {
  if (HasLinkWord() && mRecord.code == LinkPTT) {
    LinkWord() = static_cast<uint16_t>(WithField(LinkWord(), 6, 10, number));
  } else if (IsKind(mRecord.cmdID, {CMD_JUMP, CMD_CMP_JUMP}) && mRecord.code == JUMP_VTS_PTT) {
    mRecord.SetW(WithField(mRecord.W(), 6, 10, number));
  }
}

void C_NVCommand::Get_TT_Number(int* number) const {
  if (IsKind(mRecord.cmdID, {CMD_JUMP, CMD_CMP_JUMP}) &&
      IsKind(mRecord.code, {JUMP_TT, JUMP_VTS_TT, JUMP_VTS_PTT})) {
    Put(number, Field(mRecord.W(), 25, 7));
  }
}

void C_NVCommand::Set_TT_Number(int number) {
  if (IsKind(mRecord.cmdID, {CMD_JUMP, CMD_CMP_JUMP}) &&
      IsKind(mRecord.code, {JUMP_TT, JUMP_VTS_TT, JUMP_VTS_PTT})) {
    mRecord.SetW(WithField(mRecord.W(), 25, 7, number));
  }
}

void C_NVCommand::Get_PGC_Number(int* number, int which) const {
  const _S_NV_Command& r = mRecord;
  Put(number, 0);
  const bool linkPart =
      IsKind(r.cmdID, {CMD_LINK, CMD_CMP_LINK, CMD_SET_LINK}) || (r.cmdID == CMD_SETSYS_LINK && which == 0);
  const bool timerPart =
      IsKind(r.cmdID, {CMD_SETSYS, CMD_CMP_SETSYS}) || (r.cmdID == CMD_SETSYS_LINK && which != 0);
  if (linkPart && r.code == LinkPGCN)
    Put(number, Field(LinkWordValue(), 1, 15));
  else if (timerPart && r.setOp == SETSYS_NVTMR)
    Put(number, Field(r.W(), 17, 15));
}

void C_NVCommand::Set_PGC_Number(int number, int which) {
  _S_NV_Command& r = mRecord;
  const bool linkPart =
      IsKind(r.cmdID, {CMD_LINK, CMD_CMP_LINK, CMD_SET_LINK}) || (r.cmdID == CMD_SETSYS_LINK && which == 0);
  const bool timerPart =
      IsKind(r.cmdID, {CMD_SETSYS, CMD_CMP_SETSYS}) || (r.cmdID == CMD_SETSYS_LINK && which != 0);
  const bool jumpPart = IsKind(r.cmdID, {CMD_JUMP, CMD_CMP_JUMP}) && IsKind(r.code, {JUMP_SS, CALL_SS}) &&
                        Field(r.W(), 24, 2) == VMGM_DOM_with_PGC;
  if (linkPart && r.code == LinkPGCN)
    LinkWord() = static_cast<uint16_t>(WithField(LinkWord(), 1, 15, number));
  else if (timerPart && r.setOp == SETSYS_NVTMR)
    r.SetW(WithField(r.W(), 17, 15, number));
  else if (jumpPart)
    r.SetW(WithField(r.W(), 1, 15, number));
}

// ---------------------------------------------------------------------------
// Predicates and classification

bool C_NVCommand::IsLinkJumpCallCommand() const {
  nv_cmdID_t kind;
  GetCommandType(&kind, nullptr);
  return IsKind(kind, {4, 5, 6, 7, 10, 13, 14, 15, 16});
}

bool C_NVCommand::IsJumpCallCommand() const {
  nv_cmdID_t kind;
  GetCommandType(&kind, nullptr);
  return kind == CMD_JUMP || kind == CMD_CMP_JUMP;
}

bool C_NVCommand::HasJumpCommand() const { return IsJumpCallCommand(); }

bool C_NVCommand::HasLinkCell16Command() const {
  int cell = 0;
  Get_CELL_Number(&cell);
  return HasLinkWord() && mRecord.code == LinkCN && cell >= 16;
}

bool C_NVCommand::HasCallSS() const {
  nv_cmdID_t kind;
  int sub = 0;
  GetCommandType(&kind, &sub);
  return (kind == CMD_JUMP || kind == CMD_CMP_JUMP) && sub == CALL_SS;
}

bool C_NVCommand::HasNVTMR() const {
  nv_cmdID_t kind;
  int sub = 0;
  GetCommandType(&kind, &sub);
  if (kind == CMD_SETSYS || kind == CMD_CMP_SETSYS) return sub == SETSYS_NVTMR;
  if (kind == CMD_SETSYS_LINK) return (sub >> 16) == SETSYS_NVTMR;
  return false;
}

bool C_NVCommand::HasLinkCommand() const {
  nv_cmdID_t kind;
  GetCommandType(&kind, nullptr);
  return IsKind(kind, {4, 5, 10, 13, 14, 15, 16}) || HasNVTMR();
}

int C_NVCommand::AvailabilityRow() const {
  const int code = mRecord.code;
  int row = 0;
  switch (mRecord.cmdID) {
    case CMD_GOTO:
    case CMD_CMP_GOTO:
      row = code;
      break;
    case CMD_LINK:
    case CMD_CMP_LINK:
    case CMD_SETSYS_LINK:
    case CMD_SET_LINK:
      row = 3 + code;
      break;
    case CMD_SET_CMP_LINKSI:
    case CMD_CMP_SET_LINKSI:
    case CMD_CMPSET_LINKSI:
      row = 4;
      break;
    case CMD_JUMP:
    case CMD_CMP_JUMP:
      row = 11 + code;
      break;
    default:
      break;
  }
  return row > 23 ? 0 : row;
}

uint32_t C_NVCommand::GetAvailableArea() const { return kAvailability[AvailabilityRow()].area; }

uint32_t C_NVCommand::GetAvailableDomain() const { return kAvailability[AvailabilityRow()].domain; }

uint32_t C_NVCommand::Get_ARG_Type() const {
  const uint32_t bits = kAvailability[AvailabilityRow()].arguments;
  const int code = mRecord.code;
  auto linkArgument = [&]() -> uint32_t {
    switch (code) {
      case LinkPGCN:
        return bits | 8;
      case LinkPTT:
        return bits | 16;
      case LinkPGN:
        return bits | 4;
      case LinkCN:
        return bits | 2;
      default:
        return kNoArgument;
    }
  };
  switch (mRecord.cmdID) {
    case CMD_GOTO:
    case CMD_CMP_GOTO:
      return code == GOTO_GOTO ? bits | 1 : kNoArgument;
    case CMD_LINK:
    case CMD_CMP_LINK:
    case CMD_SET_LINK:
    case CMD_SETSYS_LINK:
      return linkArgument();
    case CMD_SET_CMP_LINKSI:
    case CMD_CMP_SET_LINKSI:
    case CMD_CMPSET_LINKSI:
      return bits;
    case CMD_JUMP:
    case CMD_CMP_JUMP:
      switch (code) {
        case JUMP_TT:
        case JUMP_VTS_TT:
          return bits | 32;
        case JUMP_VTS_PTT:
          return bits | 16;
        case JUMP_SS:
          return bits | 8;
        default:
          return kNoArgument;
      }
    case CMD_SETSYS:
    case CMD_CMP_SETSYS:
      return 0;
    default:  // kinds 0, 1, 11, 12 and any kind above 16
      return kNoArgument;
  }
}

int C_NVCommand::GetCommandSpecType() const {
  nv_cmdID_t kind;
  int sub = 0;
  GetCommandType(&kind, &sub);
  switch (kind) {
    case CMD_NONE:
      return 0;
    case CMD_NOP:
      return 7;
    case CMD_GOTO:
    case CMD_CMP_GOTO:
      return sub == GOTO_SETTMPPML ? 1 : 7;
    case CMD_LINK:
    case CMD_CMP_LINK:
      return LinkClass(sub);
    case CMD_SET_LINK:
      return LinkClass(sub & 15);
    case CMD_SETSYS_LINK:
      return SetSysClass((sub >> 16) & 15) & LinkClass(sub & 15);
    case CMD_JUMP:
    case CMD_CMP_JUMP:
      switch (sub) {
        case 1:
          return 7;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 8:
          return 1;
        case 9:
        case 10:
        case 11:
          return 2;
        default:
          return 0;
      }
    case CMD_SETSYS:
    case CMD_CMP_SETSYS:
      return SetSysClass(sub);
    case CMD_SET:
      return 15;
    case CMD_CMP_SET:
      return 7;
    case CMD_SET_CMP_LINKSI:
    case CMD_CMP_SET_LINKSI:
    case CMD_CMPSET_LINKSI:
      return 1;
    default:
      return 13;
  }
}

void C_NVCommand::GetDebugString(MString* text) {
  if (!text) return;
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  const uint8_t* b = ConvertToDVD();
  std::u16string out;
  for (int k = 0; k < 8; ++k) {
    out += kHex[b[k] >> 4];
    out += kHex[b[k] & 15];
    if (k % 2 == 1) out += u' ';
  }
  out += u'\n';
  *text = out.c_str();
}
