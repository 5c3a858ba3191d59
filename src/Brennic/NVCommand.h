// C_NVCommand: one DVD-Video navigation command. A typed record of one of
// seventeen command kinds whose operands sit in bit fields, the command's
// 8-byte image as stored in the navigation files, and two object names that
// the one-line text form shows in place of numbers.
//
// The record is read directly by the virtual machine of the simulator; every
// other module builds commands with the typed setters and reads them with the
// getters. The 8-byte form is implemented in NVCommandBytes.cpp, the text form
// in NVCommandText.cpp.
//
// Out-of-range values given to the setters are clamped (link values and
// buttons) or cut to their field widths; operations that do not apply to the
// current kind leave the record as it is. The text reader is stricter: it
// refuses a text it cannot read whole or whose values do not fit, and a
// word read from 8 bytes that the command set does not define is marked
// (IsUnderstood) and kept whole.
#pragma once

#include <cstdint>

#include "MString.h"

// The command kinds.
enum nv_cmdID_t : int32_t {
  CMD_NONE = 0,             // no command (empty slot)
  CMD_NOP = 1,              // no operation
  CMD_GOTO = 2,             // GoTo line, break, SetTmpPML
  CMD_CMP_GOTO = 3,         // the same under a compare
  CMD_LINK = 4,             // link within the domain
  CMD_CMP_LINK = 5,         // the same under a compare
  CMD_JUMP = 6,             // Exit, JumpTT, JumpVTS_TT, JumpVTS_PTT, JumpSS, CallSS
  CMD_CMP_JUMP = 7,         // the same under a register-to-register compare
  CMD_SETSYS = 8,           // set-system operation
  CMD_CMP_SETSYS = 9,       // the same under a register-to-register compare
  CMD_SETSYS_LINK = 10,     // set-system operation followed by a link
  CMD_SET = 11,             // arithmetic or logical set of a general register
  CMD_CMP_SET = 12,         // the same under a compare
  CMD_SET_LINK = 13,        // set followed by a link
  CMD_SET_CMP_LINKSI = 14,  // set a register, compare it, link by sub-instruction
  CMD_CMP_SET_LINKSI = 15,  // if the compare holds: set and link by sub-instruction
  CMD_CMPSET_LINKSI = 16,   // if the compare holds: set; then link by sub-instruction
};

enum nv_cmp_op_t : int32_t {
  CMP_NONE = 0,
  CMP_BC = 1,  // "&": bit test
  CMP_EQ = 2,
  CMP_NE = 3,
  CMP_GE = 4,
  CMP_GT = 5,
  CMP_LE = 6,
  CMP_LT = 7,
};

// The type of a parameter.
enum nv_cmd_param_t : int32_t {
  PARAM_GPRM = 0,           // general parameter register
  PARAM_SPRM = 1,           // system parameter register
  PARAM_IMMEDIATE = 65535,  // an immediate value
};

enum nv_param_assign_t : int32_t {
  PARAM_UNCHANGED = 0,  // leave this stream unchanged
  PARAM_ASSIGN = 1,     // assign it
};

enum nv_goto_op_t : int32_t {
  GOTO_NOP = 0,
  GOTO_GOTO = 1,
  GOTO_BREAK = 2,
  GOTO_SETTMPPML = 3,
};

// Link operations; 2 and 3 are not assigned.
enum nv_link_op_t : int32_t {
  LinkSIns = 1,  // link by sub-instruction (the values of nv_link_subins_t)
  LinkPGCN = 4,
  LinkPTT = 5,
  LinkPGN = 6,
  LinkCN = 7,
};

// The sub-instructions of a LinkSIns link; 4, 8, 14 and 15 are not assigned.
enum nv_link_subins_t : int32_t {
  LINK_NOLINK = 0,
  LINK_TOPC = 1,
  LINK_NEXTC = 2,
  LINK_PREVC = 3,
  LINK_TOPPG = 5,
  LINK_NEXTPG = 6,
  LINK_PREVPG = 7,
  LINK_TOPPGC = 9,
  LINK_NEXTPGC = 10,
  LINK_PREVPGC = 11,
  LINK_GOUPPGC = 12,
  LINK_TAILPGC = 13,
  LINK_RSM = 16,
};

enum nv_jump_op_t : int32_t {
  JUMP_EXIT = 1,
  JUMP_TT = 2,
  JUMP_VTS_TT = 3,
  JUMP_VTS_PTT = 5,
  JUMP_SS = 6,
  CALL_SS = 8,
};

enum nv_jumpss_domain_t : int32_t {
  FP_DOM = 0,  // the first-play PGC
  VMGM_DOM_with_MenuID = 1,
  VTSM_DOM_with_MenuID = 2,
  VMGM_DOM_with_PGC = 3,
};

enum pgc_menuid_t : int32_t {
  MENUID_NONE = 0,
  MENUID_TITLE_ENTRY = 1,
  MENUID_TITLE = 2,
  MENUID_ROOT = 3,
  MENUID_SUBPICTURE = 4,
  MENUID_AUDIO = 5,
  MENUID_ANGLE = 6,
  MENUID_PTT = 7,
};

// The set-system operations (setOp of kinds 8 to 10); 5 and 7-15 are not
// assigned.
enum nv_setsys_op_t : int32_t {
  SETSYS_STN = 1,
  SETSYS_NVTMR = 2,
  SETSYS_GPRMMD = 3,
  SETSYS_AMXMD = 4,
  SETSYS_HL_BTNN = 6,
};

enum nv_set_op_t : int32_t {
  SET_MOV = 1,
  SET_SWP = 2,
  SET_ADD = 3,
  SET_SUB = 4,
  SET_MUL = 5,
  SET_DIV = 6,
  SET_MOD = 7,
  SET_RND = 8,
  SET_AND = 9,
  SET_OR = 10,
  SET_XOR = 11,
};

// A register word (16 bits): with its immediate flag set the whole word is a
// value 0-65535; otherwise bit 8 marks a system register and bits 11-15 hold
// the register number (bits 0-7 and 9-10 are spare).
struct _S_NVC_C2 {
  uint16_t word;
  bool IsSystem() const { return (word >> 8) & 1; }
  int Register() const { return word >> 11; }
  // The word with the system bit and register number replaced; the spare
  // bits of old keep their value.
  static uint16_t Make(uint16_t old, int system, int number) {
    return static_cast<uint16_t>((old & 0x06FF) | ((system & 1) << 8) | ((number & 31) << 11));
  }
};

// A register byte (8 bits): bit 0 marks a system register, bits 3-7 hold the
// register number, bits 1-2 are spare.
struct S_NVC_CP2 {
  uint8_t byte;
  bool IsSystem() const { return byte & 1; }
  int Register() const { return byte >> 3; }
  static uint8_t Make(uint8_t old, int system, int number) {
    return static_cast<uint8_t>((old & 0x06) | (system & 1) | ((number & 31) << 3));
  }
};

// The record. The operand area is six 16-bit slots s0 to s5; s0 and s1 also
// form the 32-bit word W (s0 its low half). Slot s5 is never used.
struct _S_NV_Command {
  uint32_t reserved;  // always 0
  nv_cmdID_t cmdID;
  // First header byte, from the least significant bit.
  uint8_t cmdType : 3;  // the command type of the 8-byte form
  uint8_t direct : 1;   // the set or set-system operand is immediate
  uint8_t setOp : 4;    // nv_set_op_t or nv_setsys_op_t
  // Second header byte.
  uint8_t cmpImm : 1;  // the second compare operand is immediate
  uint8_t cmpOp : 3;   // nv_cmp_op_t
  uint8_t code : 4;    // GoTo-family, link or jump operation; set register
  uint16_t s[6];

  uint32_t W() const { return s[0] | (uint32_t{s[1]} << 16); }
  void SetW(uint32_t w) {
    s[0] = static_cast<uint16_t>(w);
    s[1] = static_cast<uint16_t>(w >> 16);
  }
};

// Three 32-bit values with a member-wise copy; nothing here fills it.
struct _S_NVC_Condition {
  int32_t op;
  int32_t first;
  int32_t second;
};

class C_NVCommand {
 public:
  // A NOP with empty names.
  C_NVCommand();
  // A command of the given kind and code (SetCommandType (kind, code, 0)).
  C_NVCommand(nv_cmdID_t kind, int code);
  // Copies the record; image zero, names empty.
  explicit C_NVCommand(const _S_NV_Command& record);
  C_NVCommand(const C_NVCommand& other);
  C_NVCommand& operator=(const C_NVCommand& other);
  // Replaces the record only.
  C_NVCommand& operator=(const _S_NV_Command& record);
  ~C_NVCommand();

  operator _S_NV_Command&() { return mRecord; }
  operator const _S_NV_Command&() const { return mRecord; }
  void GetS_NV_Command(_S_NV_Command* record) const;

  // Record and image zero, then a NOP; the names stay.
  void Clear();
  void ClearObjectName();
  void SetObjName(const char16_t* name) { mObjName = name ? name : u""; }
  const MString& GetObjName() const { return mObjName; }
  void SetObj2Name(const char16_t* name) { mObj2Name = name ? name : u""; }
  const MString& GetObj2Name() const { return mObj2Name; }

  // Kind and compare.
  // Installs the kind and its default header; code and direct go to the
  // header fields the kind uses (for kinds 10 and 13 code carries the link
  // operation in bits 0-3 and the set operation in bits 16-19). The operand
  // area is untouched.
  void SetCommandType(nv_cmdID_t kind, int code, int direct);
  nv_cmdID_t GetCommandType(nv_cmdID_t* kind, int* sub) const;
  void Get_Compare(nv_cmp_op_t* op, int* firstRegister, nv_cmd_param_t* type, int* value) const;
  // Op 0 does nothing. Otherwise turns a plain kind into its compare kind
  // and stores the compare. The first register is a general register (kinds
  // 2 to 13 keep its low 4 bits) or 0x80 plus the number of a system
  // parameter (SPRM0-23), which Get_Compare reports the same way.
  void Set_Compare(nv_cmp_op_t op, int firstRegister, nv_cmd_param_t type, int value);
  // Only for kinds 14, 15 and 16: stores the kind and its command type.
  void Set_CommandID(nv_cmdID_t kind);

  // Typed setters.
  void Set_CMD_NONE();
  void Set_CMD_NOP();
  void Set_CMD_GOTO(nv_goto_op_t op, uint16_t value);
  void Set_CMD_SetTmpPML(int level, int line);
  void Set_CMD_LINK(nv_link_op_t op, int value, int button);
  // For CallSS, second is the resume cell (the whole byte, 0-255): its low
  // 7 bits sit in bits 17-23 of the jump word and its top bit in bit 16.
  void Set_CMD_JUMP(nv_jump_op_t op, int number, int second, nv_jumpss_domain_t domain, pgc_menuid_t menu);
  void Set_CMD_SetSTN(nv_cmd_param_t type, nv_param_assign_t audioAssign, int audio,
                      nv_param_assign_t subpictureAssign, int display, int subpicture,
                      nv_param_assign_t angleAssign, int angle);
  void Set_CMD_SetNVTMR(nv_cmd_param_t type, int value, int pgcNumber);
  void Set_CMD_SetGPRMMD(nv_cmd_param_t type, int value, int mode, int reg);
  void Set_CMD_SetAMXMD(nv_cmd_param_t type, int a, int b, int c, int d, int e, int f);
  void Set_CMD_SetHL_BTNN(nv_cmd_param_t type, int value);
  void Set_CMD_SET(nv_set_op_t op, int destination, nv_cmd_param_t type, int value);
  void Set_CMD_SET_SUB(nv_set_op_t op, int destination, nv_cmd_param_t type, int value);

  void Set_CMD_CMP_GOTO(nv_goto_op_t op, uint16_t value, nv_cmp_op_t cmp, int firstRegister,
                        nv_cmd_param_t type, int cmpValue);
  void Set_CMD_CMP_LINK(nv_link_op_t op, int value, int button, nv_cmp_op_t cmp, int firstRegister,
                        nv_cmd_param_t type, int cmpValue);
  void Set_CMD_CMP_JUMP(nv_jump_op_t op, int number, int second, nv_jumpss_domain_t domain, pgc_menuid_t menu,
                        nv_cmp_op_t cmp, int firstRegister, nv_cmd_param_t type, int cmpValue);
  void Set_CMD_CMP_JUMP(nv_jump_op_t op, int number, int second, nv_cmp_op_t cmp, int firstRegister,
                        nv_cmd_param_t type, int cmpValue);
  void Set_CMD_CMP_SET(nv_set_op_t op, int destination, nv_cmd_param_t type, int value, nv_cmp_op_t cmp,
                       int firstRegister, nv_cmd_param_t cmpType, int cmpValue);
  void Set_CMD_CMP_SetSTN(nv_cmd_param_t type, nv_param_assign_t audioAssign, int audio,
                          nv_param_assign_t subpictureAssign, int display, int subpicture,
                          nv_param_assign_t angleAssign, int angle, nv_cmp_op_t cmp, int firstRegister,
                          nv_cmd_param_t cmpType, int cmpValue);
  void Set_CMD_CMP_SetNVTMR(nv_cmd_param_t type, int value, int pgcNumber, nv_cmp_op_t cmp, int firstRegister,
                            nv_cmd_param_t cmpType, int cmpValue);
  void Set_CMD_CMP_SetGPRMMD(nv_cmd_param_t type, int value, int mode, int reg, nv_cmp_op_t cmp,
                             int firstRegister, nv_cmd_param_t cmpType, int cmpValue);
  void Set_CMD_CMP_SetAMXMD(nv_cmd_param_t type, int a, int b, int c, int d, int e, int f, nv_cmp_op_t cmp,
                            int firstRegister, nv_cmd_param_t cmpType, int cmpValue);
  void Set_CMD_CMP_SetHL_BTNN(nv_cmd_param_t type, int value, nv_cmp_op_t cmp, int firstRegister,
                              nv_cmd_param_t cmpType, int cmpValue);

  // Typed getters; each writes only the outputs it names.
  void Get_CMD_GOTO(nv_goto_op_t* op, int* value) const;
  void Get_CMD_SetTmpPML(int* level, int* line) const;
  void Get_CMD_LINK(nv_link_op_t* op, int* value, int* button) const;
  void Get_CMD_JUMP(nv_jump_op_t* op, int* number, int* second, nv_jumpss_domain_t* domain,
                    pgc_menuid_t* menu) const;
  void Get_CMD_SetSTN(nv_cmd_param_t* type, nv_param_assign_t* audioAssign, int* audio,
                      nv_param_assign_t* subpictureAssign, int* display, int* subpicture,
                      nv_param_assign_t* angleAssign, int* angle) const;
  void Get_CMD_SetNVTMR(nv_cmd_param_t* type, int* value, int* pgcNumber) const;
  void Get_CMD_SetGPRMMD(nv_cmd_param_t* type, int* value, int* mode, int* reg) const;
  void Get_CMD_SetAMXMD(nv_cmd_param_t* type, int* a, int* b, int* c, int* d, int* e, int* f) const;
  void Get_CMD_SetHL_BTNN(nv_cmd_param_t* type, int* value) const;
  void Get_CMD_SET(nv_set_op_t* op, int* destination, nv_cmd_param_t* type, int* value) const;

  void Get_CMD_CMP_GOTO(nv_goto_op_t* op, int* value, nv_cmp_op_t* cmp, int* firstRegister,
                        nv_cmd_param_t* type, int* cmpValue) const;
  void Get_CMD_CMP_SetTmpPML(int* level, int* line, nv_cmp_op_t* cmp, int* firstRegister,
                             nv_cmd_param_t* type, int* cmpValue) const;
  void Get_CMD_CMP_LINK(nv_link_op_t* op, int* value, int* button, nv_cmp_op_t* cmp, int* firstRegister,
                        nv_cmd_param_t* type, int* cmpValue) const;
  void Get_CMD_CMP_JUMP(nv_jump_op_t* op, int* number, int* second, nv_jumpss_domain_t* domain,
                        pgc_menuid_t* menu, nv_cmp_op_t* cmp, int* firstRegister, nv_cmd_param_t* type,
                        int* cmpValue) const;
  void Get_CMD_CMP_SET(nv_set_op_t* op, int* destination, nv_cmd_param_t* type, int* value, nv_cmp_op_t* cmp,
                       int* firstRegister, nv_cmd_param_t* cmpType, int* cmpValue) const;
  void Get_CMD_CMP_SetSTN(nv_cmd_param_t* type, nv_param_assign_t* audioAssign, int* audio,
                          nv_param_assign_t* subpictureAssign, int* display, int* subpicture,
                          nv_param_assign_t* angleAssign, int* angle, nv_cmp_op_t* cmp, int* firstRegister,
                          nv_cmd_param_t* cmpType, int* cmpValue) const;
  void Get_CMD_CMP_SetNVTMR(nv_cmd_param_t* type, int* value, int* pgcNumber, nv_cmp_op_t* cmp,
                            int* firstRegister, nv_cmd_param_t* cmpType, int* cmpValue) const;
  void Get_CMD_CMP_SetGPRMMD(nv_cmd_param_t* type, int* value, int* mode, int* reg, nv_cmp_op_t* cmp,
                             int* firstRegister, nv_cmd_param_t* cmpType, int* cmpValue) const;
  void Get_CMD_CMP_SetAMXMD(nv_cmd_param_t* type, int* a, int* b, int* c, int* d, int* e, int* f,
                            nv_cmp_op_t* cmp, int* firstRegister, nv_cmd_param_t* cmpType,
                            int* cmpValue) const;
  void Get_CMD_CMP_SetHL_BTNN(nv_cmd_param_t* type, int* value, nv_cmp_op_t* cmp, int* firstRegister,
                              nv_cmd_param_t* cmpType, int* cmpValue) const;

  // Destination numbers. The getters write 0 first (Get_TT_Number writes
  // nothing for commands without a title), then read the field of the kinds
  // and codes that have it; the setters write only that field.
  void Get_COMMAND_Number(int* number) const;
  void Set_COMMAND_Number(int number);
  void Get_CELL_Number(int* number) const;
  void Set_CELL_Number(int number);
  void Get_PG_Number(int* number) const;
  void Set_PG_Number(int number);
  void Get_PTT_Number(int* number) const;
  void Set_PTT_Number(int number);
  void Get_TT_Number(int* number) const;
  void Set_TT_Number(int number);
  // which = 0: the link part of kind 10; otherwise its SetNVTMR part.
  void Get_PGC_Number(int* number, int which) const;
  void Set_PGC_Number(int number, int which);

  // Predicates.
  bool IsLinkJumpCallCommand() const;
  bool IsJumpCallCommand() const;
  bool HasJumpCommand() const;
  bool HasLinkCell16Command() const;
  bool HasCallSS() const;
  bool HasNVTMR() const;
  bool HasLinkCommand() const;
  // True when the command holds an operation the command set leaves
  // unassigned: command type 7, a GoTo-family code above 3, a link, jump,
  // set-system or set operation without a meaning, or an unassigned link
  // sub-instruction. Such a command runs its compare and nothing else.
  bool IsReserved() const { return IsReservedRecord(mRecord); }
  static bool IsReservedRecord(const _S_NV_Command& record);
  // Whether an operation value is one the command set assigns.
  static bool IsAssignedLinkOp(int op) { return IsIn(op, kAssignedLinkOps); }
  static bool IsAssignedSubInstruction(int sub) { return IsIn(sub, kAssignedSubInstructions); }
  static bool IsAssignedJumpOp(int op) { return IsIn(op, kAssignedJumpOps); }
  static bool IsAssignedSetSysOp(int op) { return IsIn(op, kAssignedSetSysOps); }
  static bool IsAssignedSetOp(int op) { return IsIn(op, kAssignedSetOps); }

  // Classification through the availability table.
  uint32_t Get_ARG_Type() const;
  uint32_t GetAvailableArea() const;
  uint32_t GetAvailableDomain() const;
  int GetCommandSpecType() const;
  // The 8-byte image as "xxxx xxxx xxxx xxxx \n" (two hex digits a byte).
  void GetDebugString(MString* text);

  // The 8-byte form: ConvertToDVD rewrites the image from the record and
  // returns it (valid until the next conversion or the command's end);
  // ConvertFromDVD copies 8 bytes into the image and decodes them into the
  // record, merging into the operand area (decode into a fresh or cleared
  // command). A null pointer does nothing.
  //
  // A word that the command set does not define (command type 7, an
  // unassigned operation, sub-instruction or register, a link or jump
  // operation without a meaning, a compare and a link in one set command,
  // reserved bits set) is decoded as far as it goes and marked: IsUnderstood
  // answers false until the record is changed, and ConvertToDVD writes the
  // word's own 8 bytes back while the record is unchanged.
  const uint8_t* ConvertToDVD();
  void ConvertFromDVD(const uint8_t* bytes);
  const uint8_t* GetDVDBytes() const { return mBytes; }
  // False while the command holds a word read by ConvertFromDVD that the
  // command set does not define (see above); true for every command built
  // by the setters or read from text.
  bool IsUnderstood() const;

  // The one-line text form. ConvertToStr replaces text by the command's
  // line and returns it; a kind above 16 leaves text untouched. A word the
  // command set does not define (IsUnderstood false) is written as what it
  // does, without object names, followed by the word itself; a part that
  // never runs is marked inert: "if ( GPRM8 > SPRM23 ) Mov GPRM13, 41459
  // (inert: LinkPTT 407, button=6) [word 71 55 08 0D A1 F3 19 97]". A
  // command holding an unassigned operation (IsReserved) runs nothing but
  // its compare and is written inert whole, with its word:
  // "(inert: LinkOp(2)) [word 20 02 00 00 00 00 00 00]".
  MString& ConvertToStr(MString& text) const;
  MString ConvertToStr() const;
  // 0 when the text was read whole, -1 when it was refused. A refused text
  // (an unknown word, a missing or extra token, a value that its field
  // cannot hold) leaves the command as it was. Changes the record and never
  // the names. A text ending in "[word ...]" gives back that word whole
  // when the word is one the command set does not define and the text
  // before it is what ConvertToStr writes for it (letter case and blank
  // runs aside); otherwise it is refused.
  int ConvertFromStr(const char16_t* text);

 private:
  // The assigned values of each operation, one bit each.
  static constexpr uint32_t kAssignedLinkOps =
      1u << LinkSIns | 1u << LinkPGCN | 1u << LinkPTT | 1u << LinkPGN | 1u << LinkCN;
  static constexpr uint32_t kAssignedSubInstructions = 0x1FFFF & ~(1u << 4 | 1u << 8 | 1u << 14 | 1u << 15);
  static constexpr uint32_t kAssignedJumpOps = 1u << JUMP_EXIT | 1u << JUMP_TT | 1u << JUMP_VTS_TT |
                                               1u << JUMP_VTS_PTT | 1u << JUMP_SS | 1u << CALL_SS;
  static constexpr uint32_t kAssignedSetSysOps =
      1u << SETSYS_STN | 1u << SETSYS_NVTMR | 1u << SETSYS_GPRMMD | 1u << SETSYS_AMXMD | 1u << SETSYS_HL_BTNN;
  static constexpr uint32_t kAssignedSetOps = 0xFFE;  // Mov (1) to Xor (11)
  static bool IsIn(int value, uint32_t set) { return value >= 0 && value < 32 && (set >> value & 1); }
  // The link operation and, for a link by sub-instruction, its
  // sub-instruction (bits 8-15 of the link word).
  static bool IsAssignedLinkWord(int op, uint16_t word) {
    return IsAssignedLinkOp(op) && (op != LinkSIns || IsAssignedSubInstruction(word >> 8));
  }

  uint16_t& LinkWord();
  uint16_t LinkWordValue() const;
  bool HasLinkWord() const;
  int AvailabilityRow() const;
  void ResetRecord();

  _S_NV_Command mRecord;
  uint8_t mBytes[8];
  // An undefined word read by ConvertFromDVD: its bytes and the record it
  // decoded to (the word is kept while the record stays the same).
  bool mUnknownWord = false;
  uint8_t mUnknownBytes[8] = {};
  _S_NV_Command mUnknownRecord{};
  MString mObjName;
  MString mObj2Name;
};

// Always inline: the navigation interpreter asks it where it knows the
// kind, and the test then folds to that kind's own.
[[gnu::always_inline]] inline bool C_NVCommand::IsReservedRecord(const _S_NV_Command& r) {
  if (r.cmdType == 7) return true;
  switch (r.cmdID) {
    case CMD_GOTO:
    case CMD_CMP_GOTO:
      return r.code > GOTO_SETTMPPML;
    case CMD_LINK:
    case CMD_CMP_LINK:
      return !IsAssignedLinkWord(r.code, r.s[0]);
    case CMD_JUMP:
    case CMD_CMP_JUMP:
      return !IsAssignedJumpOp(r.code);
    case CMD_SETSYS:
    case CMD_CMP_SETSYS:
      return !IsAssignedSetSysOp(r.setOp);
    case CMD_SETSYS_LINK:
      return !IsAssignedSetSysOp(r.setOp) || !IsAssignedLinkWord(r.code, r.s[2]);
    case CMD_SET:
    case CMD_CMP_SET:
      return !IsAssignedSetOp(r.setOp);
    case CMD_SET_LINK:
      return !IsAssignedSetOp(r.setOp) || !IsAssignedLinkWord(r.code, r.s[4]);
    case CMD_SET_CMP_LINKSI:
    case CMD_CMP_SET_LINKSI:
    case CMD_CMPSET_LINKSI:
      return !IsAssignedSetOp(r.setOp) || !IsAssignedSubInstruction(r.s[4] >> 8);
    default:
      return false;
  }
}
