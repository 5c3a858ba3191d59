// libdvdnav's command printer (vm_print_mnemonic, from the static archive
// libdvdnav.a) as the judge of how we read navigation command words. For
// every group and sub-kind of the command set built systematically, and for
// random words, our reading is written in the printer's own wording (kind,
// general or system registers, values, compare, link target) and compared
// with what the printer says. Words it prints with a warning, and words we
// do not understand, are left to the round-trip checks. Where we differ on
// purpose, kDifferences names the case and why.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "NVCommand.h"
#include "NVCommandGenerator.h"
#include "NVCommandPrinter.h"
#include "OutsideJudge.h"

namespace {

std::string Hex(const uint8_t* b) { return HexWord(b); }

// Blanks collapsed, ends trimmed, and the characters that the printer
// shows after an immediate value that spells two letters (0x4361 ("Ca"))
// left out.
std::string Squeeze(std::string text) {
  for (size_t at; (at = text.find(" (\"")) != std::string::npos;) {
    const size_t end = text.find("\")", at + 3);
    if (end == std::string::npos) break;
    text.erase(at, end + 2 - at);
  }
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// ---------------------------------------------------------------------------
// Our reading in the printer's wording

const char* const kSystemNames[24] = {"Menu Description Language Code",
                                      "Audio Stream Number",
                                      "Sub-picture Stream Number",
                                      "Angle Number",
                                      "Title Track Number",
                                      "VTS Title Track Number",
                                      "VTS PGC Number",
                                      "PTT Number for One_Sequential_PGC_Title",
                                      "Highlighted Button Number",
                                      "Navigation Timer",
                                      "Title PGC Number for Navigation Timer",
                                      "Audio Mixing Mode for Karaoke",
                                      "Country Code for Parental Management",
                                      "Parental Level",
                                      "Player Configurations for Video",
                                      "Player Configurations for Audio",
                                      "Initial Language Code for Audio",
                                      "Initial Language Code Extension for Audio",
                                      "Initial Language Code for Sub-picture",
                                      "Initial Language Code Extension for Sub-picture",
                                      "Player Regional Code",
                                      "Reserved 21",
                                      "Reserved 22",
                                      "Reserved 23"};
const char* const kCompareSymbols[8] = {"", "&", "==", "!=", ">=", ">", "<=", "<"};
const char* const kSetSymbols[12] = {"", "=", "<->", "+=", "-=", "*=", "/=", "%=", "rnd", "&=", "|=", "^="};
const char* const kSubInstructions[17] = {"LinkNoLink",
                                          "LinkTopC",
                                          "LinkNextC",
                                          "LinkPrevC",
                                          "",
                                          "LinkTopPG",
                                          "LinkNextPG",
                                          "LinkPrevPG",
                                          "",
                                          "LinkTopPGC",
                                          "LinkNextPGC",
                                          "LinkPrevPGC",
                                          "LinkGoUpPGC",
                                          "LinkTailPGC",
                                          "",
                                          "",
                                          "RSM"};

std::string Format(const char* format, int a = 0, int b = 0, int c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string General(int n) { return Format("g[%d]", n); }
std::string System(int n) { return std::string(kSystemNames[n]) + Format(" (SRPM:%d)", n); }
std::string Register(nv_cmd_param_t type, int n) { return type == PARAM_SPRM ? System(n) : General(n); }
std::string Value(nv_cmd_param_t type, int n) {
  return type == PARAM_IMMEDIATE ? Format("0x%x", n) : Register(type, n);
}
// A first compare register: a general register, or 0x80 plus a system one.
std::string FirstRegister(int reg) { return (reg & 0x80) ? System(reg & 0x7F) : General(reg); }

std::string CompareText(const C_NVCommand& c) {
  nv_cmp_op_t op = CMP_NONE;
  int first = 0, value = 0;
  nv_cmd_param_t type = PARAM_GPRM;
  c.Get_Compare(&op, &first, &type, &value);
  return "if (" + FirstRegister(first) + " " + kCompareSymbols[op] + " " + Value(type, value) + ") ";
}

std::string LinkText(const C_NVCommand& c) {
  nv_link_op_t op;
  int value = 0, button = 0;
  c.Get_CMD_LINK(&op, &value, &button);
  switch (op) {
    case LinkSIns:
      return std::string(kSubInstructions[value]) + Format(" (button %d)", button);
    case LinkPGCN:
      return Format("LinkPGCN %d", value);
    case LinkPTT:
      return Format("LinkPTT %d (button %d)", value, button);
    case LinkPGN:
      return Format("LinkPGN %d (button %d)", value, button);
    default:
      return Format("LinkCN %d (button %d)", value, button);
  }
}

std::string JumpText(const C_NVCommand& c) {
  nv_jump_op_t op;
  int number = 0, second = 0;
  nv_jumpss_domain_t domain = FP_DOM;
  pgc_menuid_t menu = MENUID_NONE;
  c.Get_CMD_JUMP(&op, &number, &second, &domain, &menu);
  switch (op) {
    case JUMP_EXIT:
      return "Exit";
    case JUMP_TT:
      return Format("JumpTT %d", number);
    case JUMP_VTS_TT:
      return Format("JumpVTS_TT %d", number);
    case JUMP_VTS_PTT:
      return Format("JumpVTS_PTT %d:%d", number, second);
    case JUMP_SS:
      switch (domain) {
        case FP_DOM:
          return "JumpSS FP";
        case VMGM_DOM_with_MenuID:
          return Format("JumpSS VMGM (menu %d)", menu);
        case VTSM_DOM_with_MenuID:
          return Format("JumpSS VTSM (vts %d, title %d, menu %d)", second, number, menu);
        default:
          return Format("JumpSS VMGM (pgc %d)", number);
      }
    default:
      switch (domain) {
        case FP_DOM:
          return Format("CallSS FP (rsm_cell %d)", second);
        case VMGM_DOM_with_MenuID:
          return Format("CallSS VMGM (menu %d, rsm_cell %d)", menu, second);
        case VTSM_DOM_with_MenuID:
          return Format("CallSS VTSM (menu %d, rsm_cell %d)", menu, second);
        default:
          return Format("CallSS VMGM (pgc %d, rsm_cell %d)", number, second);
      }
  }
}

std::string SetSysText(const C_NVCommand& c, int setOp) {
  nv_cmd_param_t type;
  switch (setOp) {
    case SETSYS_STN: {
      nv_param_assign_t a, s, g;
      int audio = 0, display = 0, sub = 0, angle = 0;
      c.Get_CMD_SetSTN(&type, &a, &audio, &s, &display, &sub, &g, &angle);
      const bool immediate = type == PARAM_IMMEDIATE;
      std::string out;
      if (a) out += System(1) + " = " + (immediate ? Format("0x%x", audio) : General(audio)) + " ";
      if (s)
        out += System(2) + " = " + (immediate ? Format("0x%x", sub | (display << 6)) : General(sub)) + " ";
      if (g) out += System(3) + " = " + (immediate ? Format("0x%x", angle) : General(angle)) + " ";
      return out;
    }
    case SETSYS_NVTMR: {
      int value = 0, pgc = 0;
      c.Get_CMD_SetNVTMR(&type, &value, &pgc);
      return System(9) + " = " + Value(type, value) + " " + System(10) + Format(" = %d", pgc);
    }
    case SETSYS_GPRMMD: {
      int value = 0, mode = 0, reg = 0;
      c.Get_CMD_SetGPRMMD(&type, &value, &mode, &reg);
      return std::string("SetMode ") + (mode ? "Counter " : "Register ") + General(reg) + " = " +
             Value(type, value);
    }
    default: {  // SetHL_BTNN
      int value = 0;
      c.Get_CMD_SetHL_BTNN(&type, &value);
      if (type != PARAM_IMMEDIATE) return System(8) + " = " + General(value);
      return System(8) + Format(" = 0x%x (button no %d)", value << 10, value);
    }
  }
}

std::string SetText(const C_NVCommand& c) {
  nv_set_op_t op;
  int destination = 0, value = 0;
  nv_cmd_param_t type;
  c.Get_CMD_SET(&op, &destination, &type, &value);
  return General(destination) + " " + kSetSymbols[op] + " " + Value(type, value);
}

// Our reading of an understood word in the printer's wording.
std::string InJudgeWords(const C_NVCommand& c) {
  nv_cmdID_t kind;
  int sub = 0;
  c.GetCommandType(&kind, &sub);
  const _S_NV_Command& r = c;
  switch (kind) {
    case CMD_NOP:
      return "Nop";
    case CMD_GOTO:
    case CMD_CMP_GOTO: {
      std::string out = kind == CMD_CMP_GOTO ? CompareText(c) : "";
      int level = 0, line = 0;
      switch (r.code) {
        case GOTO_NOP:
          return out + "Nop";
        case GOTO_GOTO:
          c.Get_COMMAND_Number(&line);
          return out + Format("Goto %d", line);
        case GOTO_BREAK:
          return out + "Break";
        default:
          c.Get_CMD_SetTmpPML(&level, &line);
          return out + Format("SetTmpPML %d, Goto %d", level, line);
      }
    }
    case CMD_LINK:
      return LinkText(c);
    case CMD_CMP_LINK:
      return CompareText(c) + LinkText(c);
    case CMD_JUMP:
      return JumpText(c);
    case CMD_CMP_JUMP:
      return CompareText(c) + JumpText(c);
    case CMD_SETSYS:
      return SetSysText(c, r.setOp);
    case CMD_CMP_SETSYS:
      return CompareText(c) + SetSysText(c, r.setOp);
    case CMD_SETSYS_LINK:
      return SetSysText(c, r.setOp) + ", " + LinkText(c);
    case CMD_SET:
      return SetText(c);
    case CMD_CMP_SET:
      return CompareText(c) + SetText(c);
    case CMD_SET_LINK:
      return SetText(c) + ", " + LinkText(c);
    case CMD_SET_CMP_LINKSI:
      return SetText(c) + ", " + CompareText(c) + LinkText(c);
    case CMD_CMP_SET_LINKSI:
      return CompareText(c) + "{ " + SetText(c) + ", " + LinkText(c) + " }";
    case CMD_CMPSET_LINKSI:
      return CompareText(c) + "{ " + SetText(c) + " } " + LinkText(c);
    default:
      return "None";
  }
}

// ---------------------------------------------------------------------------
// Where we differ from the printer on purpose

struct Difference {
  const char* name;
  const char* why;
  std::function<bool(const NVWord&)> applies;
};

int Type(const NVWord& w) { return w[0] >> 5; }
int SetOp(const NVWord& w) { return w[0] & 15; }
int CmpOp(const NVWord& w) { return (w[1] >> 4) & 7; }
int Code(const NVWord& w) { return w[1] & 15; }

const Difference kDifferences[] = {
    {"SetAMXMD", "the printer does not know set-system operation 4 (audio mixing); we read and write it",
     [](const NVWord& w) { return Type(w) == 2 && SetOp(w) == SETSYS_AMXMD; }},
    {"set operation 0",
     "the printer shows a NOP; the command set assigns no set operation 0, so we keep the word "
     "as an unknown one and write it back unchanged",
     [](const NVWord& w) { return Type(w) == 3 && SetOp(w) == 0; }},
    {"compare and link in one set command",
     "not valid by the command definitions (bytes 6-7 would be both the compare operand and the link); the "
     "printer "
     "shows both, we read the compare, mark the word unknown and keep its link bytes",
     [](const NVWord& w) { return (Type(w) == 2 || Type(w) == 3) && CmpOp(w) && Code(w); }},
    {"kind 5/6 layout, immediate source",
     "with an immediate source the second compare operand is a register byte (byte 5), so the "
     "compare-immediate "
     "flag has no place; the printer warns about the bit, we keep the word as unknown and write it back "
     "unchanged",
     [](const NVWord& w) { return (Type(w) == 5 || Type(w) == 6) && (w[0] & 0x10) && (w[1] & 0x80); }},
    {"SetSTN assigning nothing in register form",
     "the printer shows nothing; our text cannot tell it from the immediate form, so the word is kept as "
     "unknown",
     [](const NVWord& w) {
       return Type(w) == 2 && SetOp(w) == SETSYS_STN && !(w[0] & 0x10) && !((w[3] | w[4] | w[5]) & 0x80);
     }},
};

const Difference* DifferenceFor(const NVWord& w) {
  for (const Difference& d : kDifferences) {
    if (d.applies(w)) return &d;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// The checks

struct Tally {
  int understood = 0;
  int judged = 0;
  // Undefined words that the printer shows without a warning, among the
  // first undefinedToPrint ones (printing is slow).
  int undefinedToPrint = 0;
  int undefinedPrinted = 0;
};

// The round trips that hold for every word, and for an understood one its
// text; with the judge, our reading in its words.
template <typename JudgeFn>
void CheckWord(const NVWord& w, JudgeFn judge, Tally* tally) {
  C_NVCommand c;
  c.ConvertFromDVD(w.data());
  ASSERT_EQ(Hex(w.data()), Hex(c.ConvertToDVD())) << "bytes come back";
  // Every word comes back from its text, with success, to the same bytes;
  // a word we do not understand (reserved bits set, an unassigned
  // operation, a compare and a link in one set ...) as well, since its
  // text carries the word.
  const MString text = c.ConvertToStr();
  C_NVCommand read;
  ASSERT_EQ(0, read.ConvertFromStr(text)) << Hex(w.data()) << ": " << text.ToUtf8();
  ASSERT_EQ(Hex(w.data()), Hex(read.ConvertToDVD())) << text.ToUtf8();
  // The printer is more lenient about reserved bits than the command
  // definitions: only understood words are compared with its reading.
  if (!c.IsUnderstood()) {
    if (tally->undefinedToPrint > 0) {
      --tally->undefinedToPrint;
      if (judge(w).find("WARNING") == std::string::npos) ++tally->undefinedPrinted;
    }
    return;
  }
  ++tally->understood;
  const std::string printed = judge(w);
  if (printed == "(no judge)" || printed.find("WARNING") != std::string::npos || DifferenceFor(w)) return;
  ++tally->judged;
  EXPECT_EQ(Squeeze(printed), Squeeze(InJudgeWords(c))) << Hex(w.data()) << ": " << text.ToUtf8();
}

void CheckWords(const std::vector<NVWord>& words, Tally* tally) {
#if QM_HAVE_DVDNAV
  NVCommandPrinter judge;
  ASSERT_TRUE(judge.Ready());
  auto print = [&](const NVWord& w) { return judge.Print(w); };
#else
  auto print = [](const NVWord&) { return std::string("(no judge)"); };
#endif
  for (const NVWord& w : words) {
    CheckWord(w, print, tally);
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(NVCommandJudge, SystematicWordsReadAsTheJudgeReadsThem) {
  QM_REQUIRE_JUDGE(QM_HAVE_DVDNAV, "libdvdnav.a (vm_print_mnemonic)");
  Tally tally;
  CheckWords(SystematicWords(), &tally);
  EXPECT_GT(tally.judged, 40000);
  EXPECT_GT(tally.understood, tally.judged);
}

TEST(NVCommandJudge, RandomWordsReadAsTheJudgeReadsThem) {
  QM_REQUIRE_JUDGE(QM_HAVE_DVDNAV, "libdvdnav.a (vm_print_mnemonic)");
  Tally tally;
  tally.undefinedToPrint = 20000;
  CheckWords(RandomWords(20261214, 300000), &tally);
  EXPECT_GT(tally.judged, 3000);
  // Some undefined words are shown by the printer without a warning (a
  // compare and a link in one set, wide SetSTN values ...): they came back
  // from their texts like every other word.
  EXPECT_GT(tally.undefinedPrinted, 50);
}

TEST(NVCommandJudge, DifferencesAreNamedWithTheirReasons) {
  for (const Difference& d : kDifferences) {
    EXPECT_STRNE("", d.name);
    EXPECT_GT(std::strlen(d.why), 20u) << d.name;
  }
}

}  // namespace
