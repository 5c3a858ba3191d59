// Navigation commands for the property tests: 8-byte words over every
// command type, header field and code (SystematicWords) and random words
// (RandomWords); and random valid commands built through the typed setters
// (NVCommandGenerator), among them forms the command set does not define
// (GoTo-family codes 4 to 7, link operations 2 and 3, kinds 14 to 16 without
// a compare, registers beyond GPRM15 and SPRM23). Values the setters clamp
// or cut are drawn from wide ranges on purpose.
#pragma once

#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "NVCommand.h"

using NVWord = std::array<uint8_t, 8>;

// Eight bytes as "30 08 00 00 80 00 00 00".
inline std::string HexWord(const uint8_t* b) {
  char text[32];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X %02X %02X", b[0], b[1], b[2], b[3], b[4],
                b[5], b[6], b[7]);
  return text;
}

// Every command type, header field and code, over operand bytes that name
// general and system registers, immediates and link targets.
inline std::vector<NVWord> SystematicWords() {
  static const uint8_t kOperands[][6] = {
      {0x00, 0x03, 0x00, 0x05, 0x00, 0x07}, {0x00, 0x83, 0x00, 0x88, 0x08, 0x01},
      {0x12, 0x34, 0x01, 0xC3, 0x0A, 0x0B}, {0x00, 0x0F, 0x80, 0x97, 0x88, 0x03},
      {0x00, 0x00, 0xE9, 0x87, 0xFC, 0x10}, {0x00, 0x77, 0x13, 0x8A, 0x03, 0xFF},
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x02, 0x00, 0x43, 0x00, 0x0C},
  };
  std::vector<NVWord> words;
  for (int type = 0; type < 8; ++type) {
    for (int direct = 0; direct < 2; ++direct) {
      for (int setOp = 0; setOp < 16; ++setOp) {
        for (int cmpImm = 0; cmpImm < 2; ++cmpImm) {
          for (int cmpOp = 0; cmpOp < 8; ++cmpOp) {
            for (int code = 0; code < 16; ++code) {
              for (const auto& operands : kOperands) {
                NVWord w{static_cast<uint8_t>(type << 5 | direct << 4 | setOp),
                         static_cast<uint8_t>(cmpImm << 7 | cmpOp << 4 | code)};
                std::memcpy(&w[2], operands, 6);
                words.push_back(w);
              }
            }
          }
        }
      }
    }
  }
  return words;
}

// Random words, each byte zero, small or any value.
inline std::vector<NVWord> RandomWords(uint32_t seed, int count) {
  std::mt19937 random(seed);
  auto pick = [&](int high) { return std::uniform_int_distribution<int>(0, high)(random); };
  std::vector<NVWord> words;
  for (int n = 0; n < count; ++n) {
    NVWord w;
    w[0] = static_cast<uint8_t>(pick(7) << 5 | pick(31));  // every command type, 7 too
    w[1] = static_cast<uint8_t>(pick(255));
    for (int k = 2; k < 8; ++k) {
      switch (pick(3)) {
        case 0:
          w[k] = 0;
          break;
        case 1:
          w[k] = static_cast<uint8_t>(pick(15));
          break;
        case 2:
          w[k] = static_cast<uint8_t>(0x80 | pick(23));
          break;
        default:
          w[k] = static_cast<uint8_t>(pick(255));
          break;
      }
    }
    words.push_back(w);
  }
  return words;
}

struct GeneratedCommand {
  C_NVCommand command;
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
      case 2:
      case 3: {  // GoTo family, with or without a compare
        const int op = Pick(0, 7);
        if (op == GOTO_SETTMPPML) {
          const int level = Pick(0, 15), line = Pick(0, 255);
          c.Set_CMD_SetTmpPML(level, line);
        } else {
          c.Set_CMD_GOTO(static_cast<nv_goto_op_t>(op), static_cast<uint16_t>(Pick(0, 65535)));
        }
        // A compare on a Nop means nothing: the stored form of code 0 is a NOP.
        if (op != GOTO_NOP) MaybeCompare(c);
        break;
      }
      case 4:
      case 5:
        Link(g);
        MaybeCompare(c);
        break;
      case 6:
      case 7:
        Jump(g);
        MaybeCompare(c);
        break;
      case 8:
      case 9:
        SetSys(g);
        MaybeCompare(c);
        break;
      case 10:
        SetSys(g);
        Link(g);
        break;
      case 11:
      case 12:
        Set(c);
        MaybeCompare(c);
        break;
      case 13:
        Set(c);
        Link(g);
        break;
      case 14: {  // a compared set, then a link: kind 14
        Set(c);
        Compare(c, Pick(0, 20));
        c.Set_CMD_LINK(LinkSIns, SubInstruction(), Pick(-5, 70));
        if (Pick(0, 1)) Compare(c, FirstRegister());
        break;
      }
      case 15: {  // a set and link, then a compare: kind 15
        Set(c);
        c.Set_CMD_LINK(LinkSIns, SubInstruction(), Pick(-5, 70));
        Compare(c, FirstRegister());
        break;
      }
      default: {  // kinds 15 and 16 built field by field, compare optional
        const nv_cmdID_t kind = Pick(0, 1) ? CMD_CMP_SET_LINKSI : CMD_CMPSET_LINKSI;
        const auto op = static_cast<nv_set_op_t>(Pick(1, 11));
        const int destination = Pick(0, 15);
        const nv_cmd_param_t type = ParamType();
        const int value = ParamValue(type);
        c.Set_CMD_SET(op, destination, type, value);
        c.Set_CommandID(kind);
        c.Set_CMD_SET_SUB(op, destination, type, value);
        c.Set_CMD_LINK(LinkSIns, SubInstruction(), Pick(-5, 70));
        if (Pick(0, 3)) {
          Compare(c, FirstRegister());
        }
        break;
      }
    }
    return g;
  }

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mRandom); }

 private:
  // A register number mostly within the registers that exist, an
  // immediate value from the whole range.
  int ParamValue(nv_cmd_param_t type) {
    if (type == PARAM_IMMEDIATE || !Pick(0, 3)) return Pick(0, 65535);
    return Pick(0, type == PARAM_SPRM ? 23 : 15);
  }

  // A first compare register: mostly a general register or 0x80 plus a
  // system parameter, sometimes any byte.
  int FirstRegister() {
    if (!Pick(0, 7)) return Pick(0, 255);
    return Pick(0, 1) ? Pick(0, 15) : 0x80 | Pick(0, 23);
  }

  void Compare(C_NVCommand& c, int first) {
    const nv_cmd_param_t type = ParamType();
    c.Set_Compare(static_cast<nv_cmp_op_t>(Pick(1, 7)), first, type, ParamValue(type));
  }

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
  }

  void MaybeCompare(C_NVCommand& c) {
    if (Pick(0, 1)) Compare(c, Pick(0, 3) ? Pick(0, 40) : FirstRegister());
  }

  void Set(C_NVCommand& c) {
    const nv_cmd_param_t type = ParamType();
    const int value = ParamValue(type);
    c.Set_CMD_SET(static_cast<nv_set_op_t>(Pick(1, 11)), Pick(0, 20), type, value);
  }

  void Jump(GeneratedCommand& g) {
    static constexpr nv_jump_op_t kOps[6] = {JUMP_EXIT, JUMP_TT, JUMP_VTS_TT, JUMP_VTS_PTT, JUMP_SS, CALL_SS};
    const nv_jump_op_t op = kOps[Pick(0, 5)];
    const auto domain = static_cast<nv_jumpss_domain_t>(Pick(0, 3));
    // The first-play PGC and a PGC of the video manager carry no menu.
    const bool hasMenu = domain == VMGM_DOM_with_MenuID || domain == VTSM_DOM_with_MenuID;
    const auto menu = static_cast<pgc_menuid_t>(hasMenu ? Pick(0, 7) : 0);
    g.command.Set_CMD_JUMP(op, Pick(0, 40000), Pick(0, 2000), domain, menu);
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
