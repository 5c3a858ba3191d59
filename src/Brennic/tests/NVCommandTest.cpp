// Tests of the navigation command record: the setters' clamping, cutting and
// refusal rules read back through the getters, the kind changes of the
// compare and link setters, the destination numbers, the predicates and the
// availability table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "NVCommand.h"

namespace {

using Build = std::function<void(C_NVCommand&)>;

// Writes the numbers in order with one space between them and none at either end, so Join({4, 5})
// gives "4 5". The test s.empty() is true only before the first number. Enum arguments convert to
// int, which is why the expected texts hold numbers instead of names.
std::string Join(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += (s.empty() ? "" : " ") + std::to_string(v);
  return s;
}

// op starts as CMP_NONE, and Get_Compare leaves it alone when the command holds no compare, so
// such a command adds nothing to the description. A compare adds its four numbers, for example " |
// cmp 4 2 0 8".
std::string DescribeCompare(const C_NVCommand& c) {
  nv_cmp_op_t op = CMP_NONE;
  int reg = -1, value = -1;
  nv_cmd_param_t type = PARAM_GPRM;
  c.Get_Compare(&op, &reg, &type, &value);
  return op == CMP_NONE ? "" : " | cmp " + Join({op, reg, type, value});
}

// The command as its getters report it: "kind sub-code : operands | cmp
// op register type value".
std::string Describe(const C_NVCommand& c) {
  // kind and sub come from one call, and kind then decides which getters below may be asked. For
  // combined kinds sub packs two numbers: 393223 is 6 * 65536 + 7, the set-system operation 6
  // above the link operation 7.
  nv_cmdID_t kind;
  int sub = 0;
  c.GetCommandType(&kind, &sub);
  std::string s = Join({kind, sub}) + " :";
  // The sections are appended in a fixed order: GoTo, link or jump operands first, then
  // set-system, then set, then the compare. The expected texts are compared whole, so a change of
  // order here breaks the rows with combined kinds.
  switch (kind) {
    case CMD_GOTO:
    case CMD_CMP_GOTO: {
      nv_goto_op_t op;
      // Operands start at -1 so that an output the getter does not write shows up in the text.
      int value = -1;
      c.Get_CMD_GOTO(&op, &value);
      s += " " + Join({op, value});
      break;
    }
    case CMD_LINK:
    case CMD_CMP_LINK:
    case CMD_SETSYS_LINK:
    case CMD_SET_LINK:
    case CMD_SET_CMP_LINKSI:
    case CMD_CMP_SET_LINKSI:
    case CMD_CMPSET_LINKSI: {
      nv_link_op_t op;
      // The -1 stays visible for a link operation without an operand: operation 2 is expected as
      // "link 2 -1 0", where the button was written and the value was not.
      int value = -1, button = -1;
      c.Get_CMD_LINK(&op, &value, &button);
      s += " link " + Join({op, value, button});
      break;
    }
    case CMD_JUMP:
    case CMD_CMP_JUMP: {
      nv_jump_op_t op;
      int number = -1, second = -1;
      // Domain and menu also start at -1, and jumps that carry neither print them that way: JumpTT
      // 200 ends in "-1 -1", while JumpSS prints real numbers in both places.
      nv_jumpss_domain_t domain = static_cast<nv_jumpss_domain_t>(-1);
      pgc_menuid_t menu = static_cast<pgc_menuid_t>(-1);
      c.Get_CMD_JUMP(&op, &number, &second, &domain, &menu);
      s += " " + Join({op, number, second, domain, menu});
      break;
    }
    default:
      break;
  }
  // A separate test instead of more switch cases, because kind 10 carries both a link, already
  // written above, and a set-system operation.
  if (kind == CMD_SETSYS || kind == CMD_CMP_SETSYS || kind == CMD_SETSYS_LINK) {
    nv_cmd_param_t type;
    int v[7] = {-1, -1, -1, -1, -1, -1, -1};
    nv_param_assign_t a[3];
    // GetCommandType packs the set-system operation differently for plain and combined kinds, so
    // the operation is taken from the record itself. A value outside the five cases adds no
    // operands to the text.
    const _S_NV_Command& r = c;
    switch (r.setOp) {
      case SETSYS_STN:
        // The order of the outputs is the order in the text: type, first flag and stream, second
        // flag, display and stream, third flag and stream. In "stn 65535 1 4 1 1 6 1 4" the fifth
        // number is the display flag.
        c.Get_CMD_SetSTN(&type, &a[0], &v[0], &a[1], &v[1], &v[2], &a[2], &v[3]);
        s += " stn " + Join({type, a[0], v[0], a[1], v[1], v[2], a[2], v[3]});
        break;
      case SETSYS_NVTMR:
        c.Get_CMD_SetNVTMR(&type, &v[0], &v[1]);
        s += " tmr " + Join({type, v[0], v[1]});
        break;
      case SETSYS_GPRMMD:
        c.Get_CMD_SetGPRMMD(&type, &v[0], &v[1], &v[2]);
        s += " mode " + Join({type, v[0], v[1], v[2]});
        break;
      case SETSYS_AMXMD:
        c.Get_CMD_SetAMXMD(&type, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        s += " amx " + Join({type, v[0], v[1], v[2], v[3], v[4], v[5]});
        break;
      case SETSYS_HL_BTNN:
        c.Get_CMD_SetHL_BTNN(&type, &v[0]);
        s += " btn " + Join({type, v[0]});
        break;
    }
  }
  // The range test needs the kinds from CMD_SET to CMD_CMPSET_LINKSI to be numbered without a gap,
  // 11 to 16. A new kind placed among them would be read as a set too.
  if (kind >= CMD_SET && kind <= CMD_CMPSET_LINKSI) {
    nv_set_op_t op;
    int destination = -1, value = -1;
    nv_cmd_param_t type;
    c.Get_CMD_SET(&op, &destination, &type, &value);
    s += " set " + Join({op, destination, type, value});
  }
  // The compare is asked for whatever the kind is, because GoTo, link, jump, set-system and set
  // commands can all carry one.
  return s + DescribeCompare(c);
}

// One row of the setter table: build runs on a new command, expected is the exact text Describe
// must return, and rule names the row in a failure.
struct SetterCase {
  const char* rule;
  Build build;
  const char* expected;
};

// Kinds as numbers: 2 GoTo, 3 compared GoTo, 4 link, 5 compared link, 6
// jump, 7 compared jump, 8 set-system, 9 compared, 10 set-system and link,
// 11 set, 12 compared set, 13 set and link, 14-16 set and link by
// sub-instruction.
const SetterCase kSetterCases[] = {
    // Links: values and buttons are clamped, the PGC number is cut.
    {"LinkPTT 1000, button 40", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPTT, 1000, 40); },
     "4 5 : link 5 1 0"},
    {"LinkPTT 999, button 36", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPTT, 999, 36); },
     "4 5 : link 5 999 36"},
    {"LinkPTT 0", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPTT, 0, 1); }, "4 5 : link 5 1 1"},
    {"LinkPGN 0, button 5", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGN, 0, 5); }, "4 6 : link 6 1 5"},
    {"LinkPGN 100", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGN, 100, 0); }, "4 6 : link 6 1 0"},
    {"LinkPGN 99", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGN, 99, 0); }, "4 6 : link 6 99 0"},
    {"LinkCN 256, button 36", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkCN, 256, 36); }, "4 7 : link 7 1 36"},
    {"LinkCN 255, button 37", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkCN, 255, 37); }, "4 7 : link 7 255 0"},
    {"LinkCN -3, button -1", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkCN, -3, -1); }, "4 7 : link 7 1 0"},
    {"LinkSIns 17", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkSIns, 17, 1); }, "4 1 : link 1 0 1"},
    {"LinkSIns 16 (RSM)", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkSIns, LINK_RSM, 2); }, "4 1 : link 1 16 2"},
    {"LinkPGCN cut to 15 bits, no button", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGCN, 40000, 3); },
     "4 4 : link 4 7232 0"},
    {"link op 2 writes no link word",
     [](C_NVCommand& c) { c.Set_CMD_LINK(static_cast<nv_link_op_t>(2), 9, 9); }, "4 2 : link 2 -1 0"},
    // The kind a link turns the current command into.
    {"link after set-system: kind 10",
     [](C_NVCommand& c) {
       // The set-system call has to come first, since it is the link setter that joins itself to
       // what it finds. The sub-code 393223 is 6 * 65536 + 7: set-system operation 6, link
       // operation 7.
       c.Set_CMD_SetHL_BTNN(PARAM_IMMEDIATE, 3);
       c.Set_CMD_LINK(LinkCN, 2, 1);
     },
     "10 393223 : link 7 2 1 btn 65535 3"},
    {"link after set: kind 13",
     [](C_NVCommand& c) {
       // The sub-code 196615 is 3 * 65536 + 7, set operation 3 above link operation 7. Register 3
       // and the immediate 7 survive the change of kind.
       c.Set_CMD_SET(SET_ADD, 3, PARAM_IMMEDIATE, 7);
       c.Set_CMD_LINK(LinkCN, 2, 0);
     },
     "13 196615 : link 7 2 0 set 3 3 65535 7"},
    {"link after compared set: kind 14 sets the compared register",
     [](C_NVCommand& c) {
       // Destination 3 and compared register 6 differ on purpose: after the link one register
       // serves both, and it is the compared one, so "set 1 6" replaces destination 3. The
       // immediates 5 and 9 stay apart.
       c.Set_CMD_CMP_SET(SET_MOV, 3, PARAM_IMMEDIATE, 5, CMP_EQ, 6, PARAM_IMMEDIATE, 9);
       c.Set_CMD_LINK(LinkSIns, LINK_NEXTPG, 2);
     },
     "14 65542 : link 1 6 2 set 1 6 65535 5 | cmp 2 6 65535 9"},
    {"link on kind 14 keeps kind and register",
     [](C_NVCommand& c) {
       // The second link changes the sub-instruction from 6 to 1 and the button from 2 to 0, yet
       // the sub-code stays 65542. Its low half is therefore the register, 65536 + 6, and not the
       // sub-instruction, which only happened to be 6 as well in the row above.
       c.Set_CMD_CMP_SET(SET_MOV, 3, PARAM_IMMEDIATE, 5, CMP_EQ, 6, PARAM_IMMEDIATE, 9);
       c.Set_CMD_LINK(LinkSIns, LINK_NEXTPG, 2);
       c.Set_CMD_LINK(LinkSIns, LINK_TOPC, 0);
     },
     "14 65542 : link 1 1 0 set 1 6 65535 5 | cmp 2 6 65535 9"},
    {"link after a jump starts over as kind 4",
     [](C_NVCommand& c) {
       // A jump has no combined form with a link, so nothing of title 3 is left in the result,
       // unlike the set and set-system rows above.
       c.Set_CMD_JUMP(JUMP_TT, 3, 0, FP_DOM, MENUID_NONE);
       c.Set_CMD_LINK(LinkPGN, 4, 0);
     },
     "4 6 : link 6 4 0"},
    // GoTo family: code and line are cut.
    {"GoTo 300 keeps the low 8 bits", [](C_NVCommand& c) { c.Set_CMD_GOTO(GOTO_GOTO, 300); }, "2 1 : 1 44"},
    {"GoTo op 9 keeps the low 3 bits",
     [](C_NVCommand& c) { c.Set_CMD_GOTO(static_cast<nv_goto_op_t>(9), 5); }, "2 1 : 1 5"},
    {"SetTmpPML 4, 20", [](C_NVCommand& c) { c.Set_CMD_SetTmpPML(4, 20); }, "2 3 : 3 5188"},
    {"SetTmpPML level cut to 4 bits, line to 8", [](C_NVCommand& c) { c.Set_CMD_SetTmpPML(17, 300); },
     "2 3 : 3 11292"},
    // Jumps: fields cut to their widths; PGC numbers only for domain 3.
    {"JumpTT 200", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_TT, 200, 5, FP_DOM, MENUID_NONE); },
     "6 2 : 2 72 0 -1 -1"},
    {"JumpVTS_PTT part of title cut to 10 bits",
     [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_VTS_PTT, 10, 1500, FP_DOM, MENUID_NONE); },
     "6 5 : 5 10 476 -1 -1"},
    {"JumpSS title set and title cut to 7 bits",
     [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_SS, 130, 129, VTSM_DOM_with_MenuID, MENUID_AUDIO); },
     "6 6 : 6 2 1 2 5"},
    {"JumpSS PGC ignored outside domain 3",
     [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_SS, 5, 0, VMGM_DOM_with_MenuID, MENUID_TITLE); },
     "6 6 : 6 0 -1 1 2"},
    {"JumpSS PGC cut to 15 bits",
     [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_SS, 40000, 0, VMGM_DOM_with_PGC, MENUID_NONE); },
     "6 6 : 6 7232 -1 3 0"},
    {"CallSS keeps a resume cell of 8 bits; domain and menu cut",
     [](C_NVCommand& c) {
       // Domain 6 loses its bit of value 4 and becomes 2, and menu 20 loses 16 and becomes 4. The
       // PGC number 9 reads 0 because the cut domain is not 3; the resume cell 200 fits into 8
       // bits and stays.
       c.Set_CMD_JUMP(CALL_SS, 9, 200, static_cast<nv_jumpss_domain_t>(6), static_cast<pgc_menuid_t>(20));
     },
     "6 8 : 8 0 200 2 4"},
    {"CallSS resume cell cut to 8 bits",
     [](C_NVCommand& c) { c.Set_CMD_JUMP(CALL_SS, 0, 300, VMGM_DOM_with_MenuID, MENUID_TITLE); },
     "6 8 : 8 0 44 1 2"},
    // Set-system operations: fields cut to their widths.
    {"SetSTN immediate cuts streams",
     [](C_NVCommand& c) {
       // Both streams of 20 lose 16 and read 4, and the middle stream of 70 loses 64 and reads 6.
       // Flags and display are 1 and come back unchanged.
       c.Set_CMD_SetSTN(PARAM_IMMEDIATE, PARAM_ASSIGN, 20, PARAM_ASSIGN, 1, 70, PARAM_ASSIGN, 20);
     },
     "8 1 : stn 65535 1 4 1 1 6 1 4"},
    {"SetSTN unassigned streams and display are 0",
     [](C_NVCommand& c) {
       // The numbers 3, 1 and 4 are passed with PARAM_UNCHANGED and must read back as 0, so a
       // caller cannot find them in the command again. Only the third stream, which is assigned,
       // keeps its 2.
       c.Set_CMD_SetSTN(PARAM_IMMEDIATE, PARAM_UNCHANGED, 3, PARAM_UNCHANGED, 1, 4, PARAM_ASSIGN, 2);
     },
     "8 1 : stn 65535 0 0 0 0 0 1 2"},
    {"SetSTN register form keeps no display flag",
     [](C_NVCommand& c) {
       // Display is passed as 1 and reads back as 0 in this form, although its stream is assigned.
       // The first register number 18 is cut to 2; 5 and 7 fit.
       c.Set_CMD_SetSTN(PARAM_GPRM, PARAM_ASSIGN, 18, PARAM_ASSIGN, 1, 5, PARAM_ASSIGN, 7);
     },
     "8 1 : stn 0 1 2 1 0 5 1 7"},
    {"SetNVTMR immediate timer and PGC cut",
     [](C_NVCommand& c) { c.Set_CMD_SetNVTMR(PARAM_IMMEDIATE, 70000, 40000); }, "8 2 : tmr 65535 4464 7232"},
    {"SetNVTMR register cut to 4 bits", [](C_NVCommand& c) { c.Set_CMD_SetNVTMR(PARAM_GPRM, 20, 3); },
     "8 2 : tmr 0 4 3"},
    {"SetGPRMMD cuts value, mode and register",
     [](C_NVCommand& c) { c.Set_CMD_SetGPRMMD(PARAM_IMMEDIATE, 70000, 3, 20); }, "8 3 : mode 65535 4464 1 4"},
    {"SetAMXMD keeps bit 0 of each flag",
     [](C_NVCommand& c) { c.Set_CMD_SetAMXMD(PARAM_IMMEDIATE, 1, 2, 3, 0, 5, 1); },
     "8 4 : amx 65535 1 0 1 0 1 1"},
    {"SetAMXMD register", [](C_NVCommand& c) { c.Set_CMD_SetAMXMD(PARAM_GPRM, 20, 1, 1, 1, 1, 1); },
     "8 4 : amx 0 4 0 0 0 0 0"},
    {"SetHL_BTNN button cut to 6 bits", [](C_NVCommand& c) { c.Set_CMD_SetHL_BTNN(PARAM_IMMEDIATE, 70); },
     "8 6 : btn 65535 6"},
    // Sets: destination 4 bits, register numbers 5 bits, immediates 16 bits.
    {"Set cuts destination and immediate",
     [](C_NVCommand& c) { c.Set_CMD_SET(SET_ADD, 20, PARAM_IMMEDIATE, 70000); }, "11 3 : set 3 4 65535 4464"},
    {"Set with a system register source", [](C_NVCommand& c) { c.Set_CMD_SET(SET_MOV, 2, PARAM_SPRM, 40); },
     "11 1 : set 1 2 1 8"},
    // Compares: first register 4 bits (kinds 2-13) or 8 bits (14-16).
    {"compare op 0 does nothing",
     [](C_NVCommand& c) {
       // With CMP_NONE the call must not even turn the GoTo into its compared kind: the kind stays
       // 2 and no compare follows in the text.
       c.Set_CMD_GOTO(GOTO_GOTO, 3);
       c.Set_Compare(CMP_NONE, 1, PARAM_IMMEDIATE, 5);
     },
     "2 1 : 1 3"},
    {"compare on GoTo: first register cut",
     [](C_NVCommand& c) { c.Set_CMD_CMP_GOTO(GOTO_GOTO, 3, CMP_GE, 20, PARAM_IMMEDIATE, 70000); },
     "3 1 : 1 3 | cmp 4 4 65535 4464"},
    {"compare op 0 on kind 3 leaves kind 3",
     [](C_NVCommand& c) {
       // CMP_NONE does not take a compare away either. The first compare stays as it was, register
       // 2 against register 40 cut to 8, and the 1s of the second call appear nowhere.
       c.Set_CMD_CMP_GOTO(GOTO_GOTO, 3, CMP_GE, 2, PARAM_GPRM, 40);
       c.Set_Compare(CMP_NONE, 1, PARAM_GPRM, 1);
     },
     "3 1 : 1 3 | cmp 4 2 0 8"},
    {"setting the plain kind again removes the compare",
     [](C_NVCommand& c) {
       // This is the way to drop a compare: the plain setter takes kind 3 back to kind 2, which
       // passing CMP_NONE to Set_Compare does not do.
       c.Set_CMD_CMP_GOTO(GOTO_GOTO, 3, CMP_GE, 2, PARAM_GPRM, 4);
       c.Set_CMD_GOTO(GOTO_GOTO, 3);
     },
     "2 1 : 1 3"},
    {"compare on a jump: an immediate becomes a system register",
     [](C_NVCommand& c) { c.Set_CMD_CMP_JUMP(JUMP_TT, 3, 0, CMP_LT, 1, PARAM_IMMEDIATE, 40); },
     "7 2 : 2 3 0 -1 -1 | cmp 7 1 1 8"},
    {"compare on a set-system operation",
     [](C_NVCommand& c) { c.Set_CMD_CMP_SetHL_BTNN(PARAM_GPRM, 2, CMP_NE, 17, PARAM_GPRM, 3); },
     "9 6 : btn 0 2 | cmp 3 1 0 3"},
    {"compare on kind 10 does nothing",
     [](C_NVCommand& c) {
       // The command already holds a set-system operation and a link, and kind 10 takes no compare
       // on top. The sub-code 393217 is 6 * 65536 + 1, the low half being LinkSIns.
       c.Set_CMD_SetHL_BTNN(PARAM_IMMEDIATE, 3);
       c.Set_CMD_LINK(LinkSIns, 0, 0);
       c.Set_Compare(CMP_EQ, 1, PARAM_GPRM, 2);
     },
     "10 393217 : link 1 0 0 btn 65535 3"},
    {"compare on a set and link: kind 15 sets the destination",
     [](C_NVCommand& c) {
       // The three calls build the kind step by step: set, set and link, then kind 15 with the
       // compare. Here the set keeps its own register 3, giving the sub-code 65536 + 3, and the
       // compared register 200 stays whole because this kind has 8 bits for it.
       c.Set_CMD_SET(SET_MOV, 3, PARAM_IMMEDIATE, 5);
       c.Set_CMD_LINK(LinkSIns, LINK_TOPC, 1);
       c.Set_Compare(CMP_EQ, 200, PARAM_GPRM, 2);
     },
     "15 65539 : link 1 1 1 set 1 3 65535 5 | cmp 2 200 0 2"},
    {"Set_CommandID ignores kinds outside 14-16",
     [](C_NVCommand& c) {
       // CMD_SET_LINK is kind 13, just below the accepted range, so the call changes neither the
       // kind nor the operands of the set.
       c.Set_CMD_SET(SET_MOV, 3, PARAM_IMMEDIATE, 5);
       c.Set_CommandID(CMD_SET_LINK);
     },
     "11 1 : set 1 3 65535 5"},
};

// Each row gets a new command, so no row depends on the one before it. The check does not stop the
// loop, so one run reports all the rows that fail.
TEST(NVCommand, SettersClampCutAndRefuseAsTheTableSays) {
  for (const SetterCase& t : kSetterCases) {
    C_NVCommand c;
    t.build(c);
    EXPECT_EQ(t.expected, Describe(c)) << t.rule;
  }
}

// sub starts at -1 to show that GetCommandType writes it for a Nop too. The kind is read from the
// return value here, while Describe takes it from the first output.
TEST(NVCommand, NewCommandIsANopWithEmptyHeader) {
  C_NVCommand c;
  nv_cmdID_t kind;
  int sub = -1;
  EXPECT_EQ(CMD_NOP, c.GetCommandType(&kind, &sub));
  EXPECT_EQ(0, sub);
  const _S_NV_Command& r = c;
  // Six header fields are checked through their sum, so a failure shows that one is set but not
  // which.
  EXPECT_EQ(0, r.cmdType + r.direct + r.setOp + r.cmpImm + r.cmpOp + r.code);
  EXPECT_TRUE(c.GetObjName().IsEmpty());
}

TEST(NVCommand, SetCommandTypeInstallsTheDefaultHeader) {
  // kind, first header byte (cmdType, direct in bit 3), second (cmpImm)
  const int expected[17][2] = {{0x00, 0}, {0x00, 0}, {0x00, 0}, {0x00, 1}, {0x01, 0}, {0x01, 1},
                               {0x09, 0}, {0x09, 0}, {0x0A, 0}, {0x0A, 0}, {0x0A, 0}, {0x0B, 0},
                               {0x0B, 1}, {0x0B, 0}, {0x0C, 1}, {0x0D, 1}, {0x0E, 1}};
  // A direct argument of 1 matches every kind's default; kinds 3 and 5
  // take it as cmpImm, kinds 9, 10, 12 and 13 as direct.
  for (int kind = 0; kind <= 16; ++kind) {
    C_NVCommand c;
    // The code argument is 0, so neither an operation nor a code adds anything to the second
    // number checked below.
    c.SetCommandType(static_cast<nv_cmdID_t>(kind), 0, 1);
    const _S_NV_Command& r = c;
    // The shift rebuilds the layout of the table's first column: for kind 6, cmdType 1 and direct
    // 1 give 1 | 8 = 0x09.
    EXPECT_EQ(expected[kind][0], r.cmdType | (r.direct << 3)) << kind;
    EXPECT_EQ(expected[kind][1], r.cmpImm | r.cmpOp | r.code | r.setOp) << kind;
  }
  // Kind 12 built without a direct argument has direct 0, while the loop above got 0x0B, with bit
  // 3 set, by passing 1. cmpImm is 1 in both cases, so the argument does not reach it for this
  // kind.
  C_NVCommand compareSet(CMD_CMP_SET, SET_DIV);
  const _S_NV_Command& cs = compareSet;
  EXPECT_EQ(0, cs.direct);
  EXPECT_EQ(1, cs.cmpImm);
  EXPECT_EQ(SET_DIV, cs.setOp);
  // Kinds 10 and 13 take the link operation and the set operation from one
  // code.
  C_NVCommand c;
  // The upper 16 bits go to setOp and the lower ones to code, the same packing GetCommandType
  // reports for kind 13.
  c.SetCommandType(CMD_SET_LINK, (SET_SUB << 16) | LinkCN, 1);
  const _S_NV_Command& r = c;
  EXPECT_EQ(SET_SUB, r.setOp);
  EXPECT_EQ(LinkCN, r.code);
  EXPECT_EQ(1, r.direct);
}

TEST(NVCommand, GetterOutputsForOtherKindsStayUntouched) {
  C_NVCommand c;
  c.Set_CMD_SET(SET_MOV, 1, PARAM_GPRM, 2);
  // The -1 shows that this getter does write on a command of another kind: it gives 0 and 0 for a
  // set. The title and compare getters below leave their output as it was.
  int level = -1, line = -1;
  c.Get_CMD_SetTmpPML(&level, &line);
  EXPECT_EQ(0, level);
  EXPECT_EQ(0, line);
  int title = 77;
  c.Get_TT_Number(&title);
  EXPECT_EQ(77, title);
  // A caller must therefore set op to CMP_NONE before the call, as DescribeCompare does, or it
  // takes an old value for a compare. The outputs nobody needs may be null.
  nv_cmp_op_t op = CMP_LT;
  c.Get_Compare(&op, nullptr, nullptr, nullptr);
  EXPECT_EQ(CMP_LT, op);
  c.Set_CMD_SetTmpPML(4, 20);
  c.Get_CMD_SetTmpPML(&level, &line);
  EXPECT_EQ(4, level);
  EXPECT_EQ(20, line);
}

TEST(NVCommand, CompareGettersReadTheCompareOfTheirFamily) {
  // These variables are shared by the blocks below. From the timer on, every block expects a
  // different compare, so values left over from the block before do not pass.
  nv_cmp_op_t op = CMP_NONE;
  int reg = -1, value = -1;
  nv_cmd_param_t type = PARAM_GPRM;

  C_NVCommand set;
  set.Set_CMD_CMP_SET(SET_SUB, 2, PARAM_SPRM, 9, CMP_LE, 5, PARAM_IMMEDIATE, 1234);
  nv_set_op_t setOp;
  int destination = -1, source = -1;
  nv_cmd_param_t sourceType;
  set.Get_CMD_CMP_SET(&setOp, &destination, &sourceType, &source, &op, &reg, &type, &value);
  EXPECT_EQ(Join({SET_SUB, 2, PARAM_SPRM, 9, CMP_LE, 5, PARAM_IMMEDIATE, 1234}),
            Join({setOp, destination, sourceType, source, op, reg, type, value}));

  set.Set_CMD_LINK(LinkSIns, LINK_TAILPGC, 0);  // kind 14: the compare moves with the register
  // The getter for compared sets also serves kind 14. Only the destination differs from the first
  // reading: 2 became 5, the compared register.
  set.Get_CMD_CMP_SET(&setOp, &destination, &sourceType, &source, &op, &reg, &type, &value);
  EXPECT_EQ(Join({SET_SUB, 5, PARAM_SPRM, 9, CMP_LE, 5, PARAM_IMMEDIATE, 1234}),
            Join({setOp, destination, sourceType, source, op, reg, type, value}));

  C_NVCommand timer;
  timer.Set_CMD_CMP_SetNVTMR(PARAM_IMMEDIATE, 600, 4, CMP_GT, 3, PARAM_SPRM, 7);
  int timerValue = -1, pgc = -1;
  nv_cmd_param_t timerType;
  timer.Get_CMD_CMP_SetNVTMR(&timerType, &timerValue, &pgc, &op, &reg, &type, &value);
  // GetCommandType accepts null for both outputs and still returns the kind, here kind 9.
  EXPECT_EQ(Join({CMD_CMP_SETSYS, PARAM_IMMEDIATE, 600, 4, CMP_GT, 3, PARAM_SPRM, 7}),
            Join({timer.GetCommandType(nullptr, nullptr), timerType, timerValue, pgc, op, reg, type, value}));

  C_NVCommand pml;
  pml.Set_CMD_SetTmpPML(6, 30);
  pml.Set_Compare(CMP_NE, 2, PARAM_GPRM, 12);
  int level = -1, line = -1;
  pml.Get_CMD_CMP_SetTmpPML(&level, &line, &op, &reg, &type, &value);
  EXPECT_EQ(Join({6, 30, CMP_NE, 2, PARAM_GPRM, 12}), Join({level, line, op, reg, type, value}));

  C_NVCommand jump;
  jump.Set_CMD_CMP_JUMP(JUMP_VTS_PTT, 3, 44, CMP_EQ, 1, PARAM_GPRM, 6);
  nv_jump_op_t jumpOp;
  int number = -1, second = -1;
  // This jump has no domain or menu, so null is passed for both; the getter still fills the other
  // outputs.
  jump.Get_CMD_CMP_JUMP(&jumpOp, &number, &second, nullptr, nullptr, &op, &reg, &type, &value);
  EXPECT_EQ(Join({JUMP_VTS_PTT, 3, 44, CMP_EQ, 1, PARAM_GPRM, 6}),
            Join({jumpOp, number, second, op, reg, type, value}));

  C_NVCommand link;
  link.Set_CMD_CMP_LINK(LinkPGN, 7, 2, CMP_BC, 4, PARAM_IMMEDIATE, 255);
  nv_link_op_t linkOp;
  int button = -1;
  link.Get_CMD_CMP_LINK(&linkOp, &number, &button, &op, &reg, &type, &value);
  EXPECT_EQ(Join({LinkPGN, 7, 2, CMP_BC, 4, PARAM_IMMEDIATE, 255}),
            Join({linkOp, number, button, op, reg, type, value}));
}

TEST(NVCommand, DestinationNumbersReadAndWriteTheirFieldOnly) {
  // get and set address one and the same field. before is its value after build, written goes into
  // set, and after is what get must then return, which differs from written where the field is
  // narrower or absent.
  struct Case {
    const char* what;
    Build build;
    std::function<void(C_NVCommand&, int)> set;
    std::function<int(const C_NVCommand&)> get;
    int before;
    int written;
    int after;
  };
  const Case cases[] = {
      {"GoTo line", [](C_NVCommand& c) { c.Set_CMD_GOTO(GOTO_GOTO, 4); },
       [](C_NVCommand& c, int n) { c.Set_COMMAND_Number(n); },
       [](const C_NVCommand& c) {
         // n needs no starting value because this getter writes it for a GoTo. The row writes 260,
         // which is cut to 8 bits: 260 - 256 = 4.
         int n;
         c.Get_COMMAND_Number(&n);
         return n;
       },
       4, 260, 4},
      {"cell of a set and link",
       [](C_NVCommand& c) {
         // The set comes first, so that the link joins it as kind 13 and the cell number is found
         // in a combined command as well.
         c.Set_CMD_SET(SET_MOV, 1, PARAM_GPRM, 2);
         c.Set_CMD_LINK(LinkCN, 5, 3);
       },
       [](C_NVCommand& c, int n) { c.Set_CELL_Number(n); },
       [](const C_NVCommand& c) {
         int n;
         c.Get_CELL_Number(&n);
         return n;
       },
       5, 9, 9},
      {"program", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGN, 5, 3); },
       [](C_NVCommand& c, int n) { c.Set_PG_Number(n); },
       [](const C_NVCommand& c) {
         int n;
         c.Get_PG_Number(&n);
         return n;
       },
       5, 12, 12},
      {"part of title of a link", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPTT, 5, 3); },
       [](C_NVCommand& c, int n) { c.Set_PTT_Number(n); },
       [](const C_NVCommand& c) {
         int n;
         c.Get_PTT_Number(&n);
         return n;
       },
       5, 700, 700},
      {"part of title of a jump",
       [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_VTS_PTT, 2, 5, FP_DOM, MENUID_NONE); },
       [](C_NVCommand& c, int n) { c.Set_PTT_Number(n); },
       [](const C_NVCommand& c) {
         // In a jump the part of title has 10 bits, so 1030 comes back as 1030 - 1024 = 6. The
         // link row above takes 700 whole.
         int n;
         c.Get_PTT_Number(&n);
         return n;
       },
       5, 1030, 6},
      {"title", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_VTS_PTT, 2, 5, FP_DOM, MENUID_NONE); },
       [](C_NVCommand& c, int n) { c.Set_TT_Number(n); },
       [](const C_NVCommand& c) {
         // n starts at -1 because Get_TT_Number leaves its output untouched on commands without a
         // title; an unset n would then be returned.
         int n = -1;
         c.Get_TT_Number(&n);
         return n;
       },
       2, 99, 99},
      {"PGC of a link", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGCN, 5, 0); },
       [](C_NVCommand& c, int n) { c.Set_PGC_Number(n, 0); },
       [](const C_NVCommand& c) {
         int n;
         // The second argument chooses between the PGC numbers of a command: 0 means the one of
         // the link, 1 the one of the timer.
         c.Get_PGC_Number(&n, 0);
         return n;
       },
       5, 300, 300},
      {"PGC of the timer of kind 10",
       [](C_NVCommand& c) {
         // This command holds two PGC numbers, 7 in the timer and 5 in the link. Reading 7 before
         // the write shows that argument 1 reaches the timer's.
         c.Set_CMD_SetNVTMR(PARAM_IMMEDIATE, 10, 7);
         c.Set_CMD_LINK(LinkPGCN, 5, 0);
       },
       [](C_NVCommand& c, int n) { c.Set_PGC_Number(n, 1); },
       [](const C_NVCommand& c) {
         int n;
         c.Get_PGC_Number(&n, 1);
         return n;
       },
       7, 8, 8},
      {"PGC of a JumpSS is written, reads 0",
       [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_SS, 5, 0, VMGM_DOM_with_PGC, MENUID_NONE); },
       [](C_NVCommand& c, int n) { c.Set_PGC_Number(n, 0); },
       [](const C_NVCommand& c) {
         // Reading gives 0 both before and after the write, so this getter cannot be used to check
         // a JumpSS; the end of the test reads the number another way.
         int n;
         c.Get_PGC_Number(&n, 0);
         return n;
       },
       0, 6, 0},
      {"cell of a LinkPGN is no field", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGN, 5, 3); },
       [](C_NVCommand& c, int n) { c.Set_CELL_Number(n); },
       [](const C_NVCommand& c) {
         // For a command without a cell this getter writes 0, unlike Get_TT_Number, so 0 here
         // means that there is no such field.
         int n;
         c.Get_CELL_Number(&n);
         return n;
       },
       0, 9, 0},
  };
  // The value before the write is checked as well, so a setter with no effect is told apart from a
  // build that went wrong.
  for (const Case& t : cases) {
    C_NVCommand c;
    t.build(c);
    EXPECT_EQ(t.before, t.get(c)) << t.what;
    t.set(c, t.written);
    EXPECT_EQ(t.after, t.get(c)) << t.what;
  }
  // The JumpSS PGC written above is there: the jump getter reads it.
  C_NVCommand jump;
  // Starts from PGC 5 and writes 6, so the 6 read below can only come from Set_PGC_Number. Domain
  // 3 is needed, as other domains drop the PGC number.
  jump.Set_CMD_JUMP(JUMP_SS, 5, 0, VMGM_DOM_with_PGC, MENUID_NONE);
  jump.Set_PGC_Number(6, 0);
  int number = 0;
  jump.Get_CMD_JUMP(nullptr, &number, nullptr, nullptr, nullptr);
  EXPECT_EQ(6, number);
}

TEST(NVCommand, PredicatesAnswerByKindAndCode) {
  C_NVCommand cell15, cell16, timerLink, callSS, set;
  // Cells 15 and 16 stand on the two sides of the limit HasLinkCell16Command tests.
  cell15.Set_CMD_LINK(LinkCN, 15, 0);
  cell16.Set_CMD_LINK(LinkCN, 16, 0);
  // Timer and link share one command of kind 10, and each predicate must find its own half.
  timerLink.Set_CMD_SetNVTMR(PARAM_IMMEDIATE, 5, 2);
  timerLink.Set_CMD_LINK(LinkSIns, LINK_TOPC, 0);
  callSS.Set_CMD_JUMP(CALL_SS, 0, 1, VTSM_DOM_with_MenuID, MENUID_ROOT);
  set.Set_CMD_SET(SET_MOV, 1, PARAM_IMMEDIATE, 1);
  EXPECT_FALSE(cell15.HasLinkCell16Command());
  EXPECT_TRUE(cell16.HasLinkCell16Command());
  EXPECT_TRUE(timerLink.HasNVTMR());
  EXPECT_TRUE(timerLink.HasLinkCommand());
  EXPECT_TRUE(callSS.HasCallSS());
  EXPECT_TRUE(callSS.IsJumpCallCommand());
  EXPECT_TRUE(callSS.IsLinkJumpCallCommand());
  // A call is not a link: HasLinkCommand is false here, while the wider IsLinkJumpCallCommand is
  // true.
  EXPECT_FALSE(callSS.HasLinkCommand());
  EXPECT_FALSE(set.IsLinkJumpCallCommand());
  EXPECT_FALSE(set.HasLinkCommand());
  C_NVCommand timer;
  // The two link predicates differ for a timer alone: HasLinkCommand counts it,
  // IsLinkJumpCallCommand does not.
  timer.Set_CMD_SetNVTMR(PARAM_GPRM, 1, 2);
  EXPECT_TRUE(timer.HasLinkCommand());  // the timer starts a PGC
  EXPECT_FALSE(timer.IsLinkJumpCallCommand());
}

TEST(NVCommand, ArgumentTypeAreaAndDomainFollowTheAvailabilityTable) {
  struct Case {
    const char* what;
    Build build;
    // The expected results of Get_ARG_Type, GetAvailableArea and GetAvailableDomain, in this
    // order.
    uint32_t arguments, area, domain;
  };
  const Case cases[] = {
      {"Nop", [](C_NVCommand& c) { c.Set_CMD_NOP(); }, 0xFFFF00, 7, 15},
      {"GoTo", [](C_NVCommand& c) { c.Set_CMD_GOTO(GOTO_GOTO, 2); }, 0xFFFF01, 3, 15},
      {"break", [](C_NVCommand& c) { c.Set_CMD_GOTO(GOTO_BREAK, 0); }, 0xFFFF00, 3, 15},
      {"SetTmpPML", [](C_NVCommand& c) { c.Set_CMD_SetTmpPML(2, 3); }, 0xFFFF00, 7, 15},
      {"LinkTopC", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkSIns, LINK_TOPC, 0); }, 0xFFFF00, 12, 7},
      {"LinkPGCN", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGCN, 1, 0); }, 0x108, 7, 7},
      {"LinkPTT", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPTT, 1, 0); }, 0x210, 7, 4},
      {"LinkPGN", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGN, 1, 0); }, 0x404, 7, 7},
      {"LinkCN", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkCN, 1, 0); }, 0x402, 7, 7},
      {"link code 2", [](C_NVCommand& c) { c.Set_CMD_LINK(static_cast<nv_link_op_t>(2), 1, 0); }, 0xFFFF00,
       0xFFFFFFFF, 0xFFFFFFFF},
      {"compared LinkPGN",
       [](C_NVCommand& c) { c.Set_CMD_CMP_LINK(LinkPGN, 1, 0, CMP_EQ, 1, PARAM_GPRM, 2); }, 0x404, 7, 7},
      {"Exit", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_EXIT, 0, 0, FP_DOM, MENUID_NONE); }, 0xFFFF00, 7, 15},
      {"JumpTT", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_TT, 1, 0, FP_DOM, MENUID_NONE); }, 0x2020, 7, 9},
      {"JumpVTS_TT", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_VTS_TT, 1, 0, FP_DOM, MENUID_NONE); }, 0x8020,
       7, 6},
      {"JumpVTS_PTT", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_VTS_PTT, 1, 1, FP_DOM, MENUID_NONE); }, 0x8010,
       7, 6},
      {"JumpSS", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_SS, 0, 0, FP_DOM, MENUID_NONE); }, 0x1B0008, 7, 11},
      {"CallSS", [](C_NVCommand& c) { c.Set_CMD_JUMP(CALL_SS, 0, 1, FP_DOM, MENUID_NONE); }, 0xFFFF00, 7, 4},
      {"set-system", [](C_NVCommand& c) { c.Set_CMD_SetHL_BTNN(PARAM_IMMEDIATE, 1); }, 0, 7, 15},
      {"set-system and LinkCN",
       [](C_NVCommand& c) {
         // Once a link is joined, the link decides: the row expects the 0x402, 7, 7 of the plain
         // LinkCN and not the 0, 7, 15 of the set-system operation alone.
         c.Set_CMD_SetHL_BTNN(PARAM_IMMEDIATE, 1);
         c.Set_CMD_LINK(LinkCN, 2, 0);
       },
       0x402, 7, 7},
      {"set", [](C_NVCommand& c) { c.Set_CMD_SET(SET_MOV, 1, PARAM_GPRM, 2); }, 0xFFFF00, 7, 15},
      {"set and LinkPTT",
       [](C_NVCommand& c) {
         // The same holds for a set: with LinkPTT the domain narrows from 15 to 4, and the
         // argument type is the link's 0x210.
         c.Set_CMD_SET(SET_MOV, 1, PARAM_GPRM, 2);
         c.Set_CMD_LINK(LinkPTT, 2, 0);
       },
       0x210, 7, 4},
      {"kind 14 whatever register it sets",
       [](C_NVCommand& c) {
         // Area 12 and domain 7 equal those of the plain LinkTopC row, but the argument type is
         // one of its own, 0x800000 instead of 0xFFFF00.
         c.Set_CMD_CMP_SET(SET_MOV, 1, PARAM_GPRM, 2, CMP_EQ, 9, PARAM_GPRM, 3);
         c.Set_CMD_LINK(LinkSIns, LINK_NEXTPG, 0);
       },
       0x800000, 12, 7},
  };
  for (const Case& t : cases) {
    C_NVCommand c;
    t.build(c);
    EXPECT_EQ(t.arguments, c.Get_ARG_Type()) << t.what;
    EXPECT_EQ(t.area, c.GetAvailableArea()) << t.what;
    EXPECT_EQ(t.domain, c.GetAvailableDomain()) << t.what;
  }
}

TEST(NVCommand, CommandSpecTypeClasses) {
  struct Case {
    Build build;
    int expected;
  };
  const Case cases[] = {
      {[](C_NVCommand& c) { c.Set_CMD_NONE(); }, 0},
      {[](C_NVCommand& c) { c.Set_CMD_NOP(); }, 7},
      {[](C_NVCommand& c) { c.Set_CMD_SetTmpPML(1, 1); }, 1},
      {[](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGCN, 1, 0); }, 7},
      {[](C_NVCommand& c) { c.Set_CMD_LINK(LinkPTT, 1, 0); }, 1},
      {[](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_EXIT, 0, 0, FP_DOM, MENUID_NONE); }, 7},
      {[](C_NVCommand& c) { c.Set_CMD_JUMP(CALL_SS, 0, 1, FP_DOM, MENUID_NONE); }, 1},
      {[](C_NVCommand& c) {
         c.Set_CMD_SetSTN(PARAM_GPRM, PARAM_ASSIGN, 1, PARAM_UNCHANGED, 0, 0, PARAM_UNCHANGED, 0);
       },
       15},
      {[](C_NVCommand& c) {
         // For a set-system operation joined with a link, the expected class is written as the
         // bitwise AND of two classes, so a bit remains only if both have it.
         c.Set_CMD_SetHL_BTNN(PARAM_GPRM, 1);
         c.Set_CMD_LINK(LinkPGCN, 1, 0);
       },
       7 & 7},
      {[](C_NVCommand& c) {
         // 1 & 15 is 1: the narrower class limits the whole command.
         c.Set_CMD_SetNVTMR(PARAM_GPRM, 1, 1);
         c.Set_CMD_LINK(LinkCN, 1, 0);
       },
       1 & 15},
      {[](C_NVCommand& c) { c.Set_CMD_SET(SET_MOV, 1, PARAM_GPRM, 2); }, 15},
      {[](C_NVCommand& c) { c.Set_CMD_CMP_SET(SET_MOV, 1, PARAM_GPRM, 2, CMP_EQ, 1, PARAM_GPRM, 1); }, 7},
      {[](C_NVCommand& c) { c.SetCommandType(static_cast<nv_cmdID_t>(17), 0, 0); }, 13},
  };
  // The last row gives a kind of 17, one past the highest, and still expects a fixed class, 13.
  // The rows have no names, so a failure prints the text of the command.
  for (const Case& t : cases) {
    C_NVCommand c;
    t.build(c);
    EXPECT_EQ(t.expected, c.GetCommandSpecType()) << c.ConvertToStr().ToUtf8();
  }
}

TEST(NVCommand, CopiesCarryRecordImageAndNamesClearKeepsNames) {
  C_NVCommand a;
  a.Set_CMD_GOTO(GOTO_GOTO, 5);
  // Writes the 8-byte image before the copy is made, so that the comparison below has the bytes of
  // GoTo 5 to find in the copy.
  a.ConvertToDVD();
  a.SetObjName(u"Label");
  a.SetObj2Name(u"Other");
  C_NVCommand b(a);
  EXPECT_EQ(0, std::memcmp(a.GetDVDBytes(), b.GetDVDBytes(), 8));
  EXPECT_EQ(MString(u"Label"), b.GetObjName());
  EXPECT_EQ(MString(u"Other"), b.GetObj2Name());
  // Built from the record alone, the command has the same text but no names, as these do not
  // belong to the record.
  C_NVCommand fromRecord(static_cast<const _S_NV_Command&>(a));
  EXPECT_EQ(u"GoTo 5", fromRecord.ConvertToStr().view());
  EXPECT_TRUE(fromRecord.GetObjName().IsEmpty());
  // Clear turns the command into a Nop and keeps the names; removing them takes the separate call
  // to ClearObjectName, which empties both.
  b.Clear();
  EXPECT_EQ(CMD_NOP, b.GetCommandType(nullptr, nullptr));
  EXPECT_EQ(MString(u"Label"), b.GetObjName());
  b.ClearObjectName();
  EXPECT_TRUE(b.GetObjName().IsEmpty());
  EXPECT_TRUE(b.GetObj2Name().IsEmpty());
  MString debug;
  a.GetDebugString(&debug);
  EXPECT_EQ(u"0001 0000 0000 0005 \n", debug.view());
}

}  // namespace
