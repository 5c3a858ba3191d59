// libdvdnav's own command evaluator (vmEval_CMD, from its static archive
// libdvdnav.a) judges the interpreter: random valid command lists built
// through C_NVCommand's setters run in both from the same register state;
// the general and system parameters afterwards and the link answered must
// be equal.
//
// Where the two differ on purpose the case is named and left out:
// - counter mode (SetGPRMMD with the counter flag, or a counter register):
//   libdvdnav counts with the wall clock, the simulator on its tick;
// - SetTmpPML: the simulator asks the user first;
// - SetAMXMD: the simulator keeps system parameter 11 (no karaoke mixing);
// - Rnd: each interpreter has its own generator;
// - runs that report an error or a warning: an overflow (libdvdnav's Mul
//   keeps the low 16 bits where the simulator stores 65535), divide by 0
//   (libdvdnav stores 0xFFFF, the simulator refuses), a system parameter
//   as the source of arithmetic or a swap, a range-checked system parameter,
//   register numbers beyond the register files;
// - LinkNoLink, in every kind that links: libdvdnav stops the list there,
//   the simulator sets the button and goes on;
// - SetGPRMMD under a compare that fails: libdvdnav's evaluator changes the
//   register's mode all the same;
// - Mul whose product passes 2^31: libdvdnav's evaluator wraps it, the
//   simulator stores 65535 and reports the overflow;
// - SetNVTMR with a PGC number above 255: libdvdnav's evaluator keeps only
//   its low byte in system parameter 10;
// - kinds 15 and 16 (a compare around a set and a link sub-instruction):
//   libdvdnav's evaluator compares the
//   set's destination register where C_NVCommand (and libdvdnav's own
//   printer) read the compare register of byte 4;
// - words the command set does not define.
// What libdvdnav leaves to the moment it carries a link out (the button of
// a link goes to system parameter 8, JumpTT, JumpVTS_TT and JumpVTS_PTT
// clear system parameter 9, JumpSS into a VTS menu sets system parameter 5)
// is applied to its registers from the link it answers; the simulator does
// it while it interprets.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <random>
#include <sstream>

#include "NVCommandGenerator.h"
#include "NavigationCmdTestSupport.h"
#include "OutsideJudge.h"
#include "ScriptedAnswerer.h"

extern "C" {
#include <dvdread/ifo_types.h>
}

namespace {

// libdvdnav's register file and link answer, by their published layout.
struct JudgeRegisters {
  uint16_t SPRM[24];
  uint16_t GPRM[16];
  uint8_t GPRM_mode[16];
  struct timeval GPRM_time[16];
};
struct JudgeLink {
  int32_t command;  // link_cmd_t
  uint16_t data1;
  uint16_t data2;
  uint16_t data3;
};

}  // namespace

extern "C" int vmEval_CMD(vm_cmd_t commands[], int num_commands, JudgeRegisters* registers,
                          JudgeLink* return_values);

namespace {

// libdvdnav's link commands.
enum : int32_t {
  kLinkNoLink = 0,
  kLinkRSM = 16,
  kLinkPGCN = 17,
  kLinkPTTN = 18,
  kLinkPGN = 19,
  kLinkCN = 20,
  kExit = 21,
  kJumpTT = 22,
  kJumpVTS_TT = 23,
  kJumpVTS_PTT = 24,
  kJumpSS_FP = 25,
  kJumpSS_VTSM = 27,
  kCallSS_FP = 29,
};

std::vector<int> Numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<int> out;
  int n = 0;
  while (in >> n) out.push_back(n);
  return out;
}

// Our queued time-out written as libdvdnav's link ("command d1 d2 d3"),
// without the button (which went to system parameter 8).
std::string OurLink(CNavigationTimeOutList& list) {
  const CNavigationTimeOut* t = list.ViewHeadTimeOut();
  if (!t) return "0 0 0 0";
  const std::string arg = t->GetArg().ToUtf8();
  const std::vector<int> n = Numbers(arg);
  auto link = [](int command, int d1 = 0, int d2 = 0, int d3 = 0) {
    return std::to_string(command) + " " + std::to_string(d1) + " " + std::to_string(d2) + " " +
           std::to_string(d3);
  };
  auto named = [&](int top) {
    if (arg == "TOP") return link(top);
    if (arg == "NEXT") return link(top + 1);
    if (arg == "PREV") return link(top + 2);
    return link(top + 3);  // GOUP
  };
  switch (t->GetAct()) {
    case NV_ACT_PLAY_CELL:
      return n.empty() ? named(1) : link(kLinkCN, n[0]);
    case NV_ACT_PLAY_PG:
      return n.empty() ? named(5) : link(kLinkPGN, n[0]);
    case NV_ACT_PLAY_PGC:
      if (arg == "TAIL") return link(13);
      return n.empty() ? named(9) : link(kLinkPGCN, n[0]);
    case NV_ACT_PLAY_RSM:
      return link(kLinkRSM);
    case NV_ACT_PLAY_PTT:
      return link(kLinkPTTN, n[0]);
    case NV_ACT_HALT:
      return link(kExit);
    case NV_ACT_PLAY_TT:
      return link(kJumpTT, n[0]);
    case NV_ACT_PLAY_VTS_TT:
      return link(kJumpVTS_TT, n[0]);
    case NV_ACT_PLAY_VTS_PTT:  // "ptt vts-title"
      return link(kJumpVTS_PTT, n[1], n[0]);
    case NV_ACT_PLAY_SS:  // "domain menu number vts"
      if (n[0] == 0) return link(kJumpSS_FP);
      if (n[0] == 1) return link(26, n[1]);
      if (n[0] == 2) return link(kJumpSS_VTSM, n[3], n[2], n[1]);
      return link(28, n[2]);
    case NV_ACT_PLAY_CALL:  // "domain menu pgc resume-cell"
      if (n[0] == 0) return link(kCallSS_FP, n[3]);
      if (n[0] == 3) return link(32, n[2], n[3]);
      return link(30 + (n[0] - 1), n[1], n[3]);
    default:
      return "?";
  }
}

// The judge's answer with the effects it leaves to carrying the link out.
std::string JudgeAnswer(const JudgeLink& link, JudgeRegisters& r) {
  int button = 0;
  JudgeLink shown = link;
  if (link.command >= kLinkNoLink && link.command <= kLinkRSM) {
    button = link.data1;
    shown.data1 = 0;
  } else if (link.command >= kLinkPTTN && link.command <= kLinkCN) {
    button = link.data2;
    shown.data2 = 0;
  }
  if (button) r.SPRM[8] = static_cast<uint16_t>(button * 1024);
  if (link.command >= kJumpTT && link.command <= kJumpVTS_PTT) r.SPRM[9] = 0;
  if (link.command == kJumpSS_VTSM) r.SPRM[5] = link.data2;
  return std::to_string(shown.command) + " " + std::to_string(shown.data1) + " " +
         std::to_string(shown.data2) + " " + std::to_string(shown.data3);
}

// A command both interpreters define the same way, or false.
bool Comparable(C_NVCommand& command, int line) {
  const _S_NV_Command& r = command;
  C_NVCommand decoded;
  decoded.ConvertFromDVD(command.ConvertToDVD());
  if (!decoded.IsUnderstood()) return false;
  const _S_NV_Command& d = decoded;
  if (d.cmdID != r.cmdID) return false;
  const bool goFamily = r.cmdID == CMD_GOTO || r.cmdID == CMD_CMP_GOTO;
  if (goFamily && r.code == GOTO_SETTMPPML) return false;
  if (goFamily && r.code == GOTO_GOTO) {
    int target = 0;
    command.Get_COMMAND_Number(&target);
    if (target <= line) return false;  // forward only: no loops
  }
  const bool setSys = r.cmdID == CMD_SETSYS || r.cmdID == CMD_CMP_SETSYS || r.cmdID == CMD_SETSYS_LINK;
  if (setSys && r.setOp == SETSYS_AMXMD) return false;
  if (setSys && r.setOp == SETSYS_NVTMR) {
    int pgc = 0;
    command.Get_CMD_SetNVTMR(nullptr, nullptr, &pgc);
    if (pgc > 255) return false;
  }
  if (setSys && r.setOp == SETSYS_GPRMMD) {
    int mode = 0;
    command.Get_CMD_SetGPRMMD(nullptr, nullptr, &mode, nullptr);
    if (mode) return false;
  }
  if (r.cmdID >= CMD_SET && r.cmdID <= CMD_CMPSET_LINKSI && r.setOp == SET_RND) return false;
  if (r.cmdID == CMD_CMP_SET_LINKSI || r.cmdID == CMD_CMPSET_LINKSI) return false;
  return true;
}

TEST(NavigationCmdJudge, RegistersAndLinksEqualLibdvdnavs) {
  ScriptedAnswerer script;
  std::mt19937 random(1214);
  auto pick = [&](int high) { return std::uniform_int_distribution<int>(0, high)(random); };
  NVCommandGenerator generator(4242);
  int compared = 0;
  int lists = 0;
  for (; lists < 3000; ++lists) {
    // A list of one to six commands both define alike.
    std::vector<C_NVCommand> commands;
    const int length = 1 + pick(5);
    while (static_cast<int>(commands.size()) < length) {
      GeneratedCommand g = generator.Next();
      if (!Comparable(g.command, static_cast<int>(commands.size()) + 1)) continue;
      // Both run the command as its 8 bytes say (fields of the record that
      // the bytes do not hold are not part of the command).
      C_NVCommand decoded;
      decoded.ConvertFromDVD(g.command.ConvertToDVD());
      commands.push_back(decoded);
    }

    CNavigationCmdDecoder decoder;
    CNavigationTimeOutList general;
    CNavigationTimeOutList timer;
    decoder.SetNVTimeOutList(&general);
    decoder.SetNVTMRNVTimeOutList(&timer);
    for (int n = 0; n < 16; ++n) decoder.SetGeneralParam(n, pick(3) == 0 ? 65535 - pick(3) : pick(12));
    decoder.SetSystemParam(8, 1024 * (1 + pick(5)), true);
    std::string startText = "from";
    for (int n = 0; n < 16; ++n)
      startText += " G" + std::to_string(n) + "=" + std::to_string(decoder.GetGeneralParam(n));
    JudgeRegisters judge{};
    for (int n = 0; n < 24; ++n) judge.SPRM[n] = static_cast<uint16_t>(decoder.GetSystemParam(n));
    for (int n = 0; n < 16; ++n) judge.GPRM[n] = static_cast<uint16_t>(decoder.GetGeneralParam(n));

    // Ours, as the simulator runs a command list.
    navtest::PageRecorder page;
    bool left = false;
    bool goesOnAfterNoLink = false;
    for (int line = 1, steps = 0; line <= length && steps < 100; ++steps) {
      CNavigationCmdDecodeStat stat;
      const size_t before = page.messages.size();
      decoder.DoCommand(commands[static_cast<size_t>(line - 1)], &stat);
      if (stat.GetAction() == NVCMD_LEAVE) {
        left = true;
        break;
      }
      if (stat.GetAction() == NVCMD_BREAK) break;
      for (size_t m = before; m < page.messages.size(); ++m) {
        if (page.messages[m].find("LinkNoLink") != std::string::npos) goesOnAfterNoLink = true;
      }
      line = stat.GetArg() ? stat.GetArg() : line + 1;
    }
    bool refused = goesOnAfterNoLink;
    for (const std::string& m : page.messages) {
      if (m.rfind("W:", 0) == 0) refused = true;
      if (m.rfind("E:", 0) == 0) refused = true;
    }
    if (refused) continue;

    std::vector<vm_cmd_t> words(commands.size());
    for (size_t n = 0; n < commands.size(); ++n) std::memcpy(words[n].bytes, commands[n].ConvertToDVD(), 8);
    JudgeLink link{};
    const int linked = vmEval_CMD(words.data(), static_cast<int>(words.size()), &judge, &link);
    const std::string theirs = linked ? JudgeAnswer(link, judge) : "0 0 0 0";
    const std::string ours = left ? OurLink(general) : "0 0 0 0";

    std::string listText;
    for (C_NVCommand& c : commands) listText += c.ConvertToStr().ToUtf8() + " | ";
    SCOPED_TRACE(listText + startText);
    EXPECT_EQ(ours, theirs);
    for (int n = 0; n < 16; ++n) EXPECT_EQ(decoder.GetGeneralParam(n), judge.GPRM[n]) << "GPRM" << n;
    for (int n = 0; n < 24; ++n) EXPECT_EQ(decoder.GetSystemParam(n), judge.SPRM[n]) << "SPRM" << n;
    if (HasFailure()) return;
    ++compared;
  }
  // Most lists are compared; the named cases are the minority.
  EXPECT_GT(compared, lists / 2);
  std::printf("compared %d of %d lists\n", compared, lists);
}

}  // namespace
