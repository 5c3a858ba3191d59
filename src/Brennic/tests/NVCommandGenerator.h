// Random valid navigation commands built through the typed setters, for the
// property tests. Each command says whether its text form is one of the
// forms that cannot read back to the same command:
// - CallSS whose domain does not follow from its menu (the reader takes
//   domain 1 for the title menu and domain 2 for every other menu);
// - SetTmpPML with a level outside 1..8 or a line above 128;
// - GoTo-family codes 4 to 7, written "GoTo(%d)";
// - kinds 14 to 16 without a compare;
// - SetSTN with no item;
// - link operations 2 and 3, which write no link text.
// Values the setters clamp or cut are drawn from wide ranges on purpose.
#pragma once

#include <random>

#include "NVCommand.h"

struct GeneratedCommand {
  C_NVCommand command;
  bool textReadsBack = true;
};

class NVCommandGenerator {
public:
  explicit NVCommandGenerator(uint32_t seed) : mRandom(seed) {}

  GeneratedCommand Next() {
    GeneratedCommand g;
    C_NVCommand& c = g.command;
    switch (Pick(0, 16)) {
      case 0:
        c.Set_CMD_NONE();
        break;
      case 1:
        c.Set_CMD_NOP();
        break;
      case 2: case 3: {  // GoTo family, with or without a compare
        const int op = Pick(0, 7);
        if (op == GOTO_SETTMPPML) {
          const int level = Pick(0, 15), line = Pick(0, 255);
          c.Set_CMD_SetTmpPML(level, line);
          if (level < 1 || level > 8 || line > 128) g.textReadsBack = false;
        } else {
          c.Set_CMD_GOTO(static_cast<nv_goto_op_t>(op), static_cast<uint16_t>(Pick(0, 65535)));
        }
        if (op >= 4) g.textReadsBack = false;
        // A compare on a Nop means nothing: the stored form of code 0 is a NOP.
        if (op != GOTO_NOP) MaybeCompare(c);
        break;
      }
      case 4: case 5:
        Link(g);
        MaybeCompare(c);
        break;
      case 6: case 7:
        Jump(g);
        MaybeCompare(c);
        break;
      case 8: case 9:
        SetSys(g);
        MaybeCompare(c);
        break;
      case 10:
        SetSys(g);
        Link(g);
        break;
      case 11: case 12:
        Set(c);
        MaybeCompare(c);
        break;
      case 13:
        Set(c);
        Link(g);
        break;
      case 14: {  // a compared set, then a link: kind 14
        Set(c);
        c.Set_Compare(static_cast<nv_cmp_op_t>(Pick(1, 7)), Pick(0, 20), ParamType(), Pick(0, 65535));
        c.Set_CMD_LINK(LinkSIns, SubInstruction(), Pick(-5, 70));
        if (Pick(0, 1)) c.Set_Compare(static_cast<nv_cmp_op_t>(Pick(1, 7)), Pick(0, 255), ParamType(), Pick(0, 65535));
        break;
      }
      case 15: {  // a set and link, then a compare: kind 15
        Set(c);
        c.Set_CMD_LINK(LinkSIns, SubInstruction(), Pick(-5, 70));
        c.Set_Compare(static_cast<nv_cmp_op_t>(Pick(1, 7)), Pick(0, 255), ParamType(), Pick(0, 65535));
        break;
      }
      default: {  // kinds 15 and 16 built field by field, compare optional
        const nv_cmdID_t kind = Pick(0, 1) ? CMD_CMP_SET_LINKSI : CMD_CMPSET_LINKSI;
        const auto op = static_cast<nv_set_op_t>(Pick(1, 11));
        const int destination = Pick(0, 15), value = Pick(0, 65535);
        const nv_cmd_param_t type = ParamType();
        c.Set_CMD_SET(op, destination, type, value);
        c.Set_CommandID(kind);
        c.Set_CMD_SET_SUB(op, destination, type, value);
        c.Set_CMD_LINK(LinkSIns, SubInstruction(), Pick(-5, 70));
        if (Pick(0, 3)) {
          c.Set_Compare(static_cast<nv_cmp_op_t>(Pick(1, 7)), Pick(0, 255), ParamType(), Pick(0, 65535));
        } else {
          g.textReadsBack = false;
        }
        break;
      }
    }
    return g;
  }

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mRandom); }

private:
  nv_cmd_param_t ParamType() {
    static constexpr nv_cmd_param_t kTypes[3] = {PARAM_GPRM, PARAM_SPRM, PARAM_IMMEDIATE};
    return kTypes[Pick(0, 2)];
  }

  // An assigned sub-instruction, or a value the setter refuses (read as 0).
  int SubInstruction() {
    static constexpr int kAssigned[] = {0, 1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 16, 17, 255, -1};
    return kAssigned[Pick(0, 15)];
  }

  int LinkValue(int op) {
    if (op == LinkSIns) return SubInstruction();
    return Pick(0, 3) ? Pick(1, 255) : Pick(-10, 40000);  // mostly in range, sometimes clamped
  }

  // Any link operation 1 to 7 (a new command, or the link part of a set or
  // set-system operation).
  void Link(GeneratedCommand& g) {
    const int op = Pick(1, 7);
    g.command.Set_CMD_LINK(static_cast<nv_link_op_t>(op), LinkValue(op), Pick(-5, 70));
    if (op == 2 || op == 3) g.textReadsBack = false;
  }

  void MaybeCompare(C_NVCommand& c) {
    if (Pick(0, 1)) c.Set_Compare(static_cast<nv_cmp_op_t>(Pick(1, 7)), Pick(0, 40), ParamType(), Pick(0, 65535));
  }

  void Set(C_NVCommand& c) {
    c.Set_CMD_SET(static_cast<nv_set_op_t>(Pick(1, 11)), Pick(0, 20), ParamType(), Pick(0, 65535));
  }

  void Jump(GeneratedCommand& g) {
    static constexpr nv_jump_op_t kOps[6] = {JUMP_EXIT, JUMP_TT, JUMP_VTS_TT, JUMP_VTS_PTT, JUMP_SS, CALL_SS};
    const nv_jump_op_t op = kOps[Pick(0, 5)];
    const auto domain = static_cast<nv_jumpss_domain_t>(Pick(0, 3));
    // The first-play PGC and a PGC of the video manager carry no menu.
    const bool hasMenu = domain == VMGM_DOM_with_MenuID || domain == VTSM_DOM_with_MenuID;
    const auto menu = static_cast<pgc_menuid_t>(hasMenu ? Pick(0, 7) : 0);
    g.command.Set_CMD_JUMP(op, Pick(0, 40000), Pick(0, 2000), domain, menu);
    if (op == CALL_SS && hasMenu && (domain == VMGM_DOM_with_MenuID) != (menu == MENUID_TITLE)) {
      g.textReadsBack = false;
    }
  }

  void SetSys(GeneratedCommand& g) {
    C_NVCommand& c = g.command;
    const nv_cmd_param_t type = Pick(0, 1) ? PARAM_IMMEDIATE : PARAM_GPRM;
    switch (Pick(0, 4)) {
      case 0: {
        const int audio = Pick(0, 1), sub = Pick(0, 1), angle = Pick(0, 1);
        c.Set_CMD_SetSTN(type, static_cast<nv_param_assign_t>(audio), Pick(0, 20),
                         static_cast<nv_param_assign_t>(sub), Pick(0, 1), Pick(0, 70),
                         static_cast<nv_param_assign_t>(angle), Pick(0, 20));
        if (!audio && !sub && !angle) g.textReadsBack = false;
        break;
      }
      case 1:
        c.Set_CMD_SetNVTMR(type, Pick(0, 70000), Pick(0, 40000));
        break;
      case 2:
        c.Set_CMD_SetGPRMMD(type, Pick(0, 70000), Pick(0, 1), Pick(0, 20));
        break;
      case 3:
        c.Set_CMD_SetAMXMD(type, Pick(0, 15), Pick(0, 1), Pick(0, 1), Pick(0, 1), Pick(0, 1), Pick(0, 1));
        break;
      default:
        c.Set_CMD_SetHL_BTNN(type, Pick(0, 70));
        break;
    }
  }

  std::mt19937 mRandom;
};
