// libdvdnav's own command evaluator (vmEval_CMD, from its static archive
// libdvdnav.a) judges the interpreter. Random command words (any bytes of
// every command type 0 to 7, and commands built through C_NVCommand's
// setters) run in both from the same random register state: general
// parameters, system parameters, and general parameters in counter mode.
// Each word is followed by an Exit, so that a command which lets the list
// go on shows it. The link answered, the general and system parameters and
// the counter modes afterwards must be equal. Where they are not, the rows
// of kDifferences must explain it: each row is a rule that says when it
// applies and which fields it lets differ (the link, a register the word
// sets, a mode), and the rows that apply must together allow every field
// that differs, so that a fault which changes another field lands in no
// row. The rows are the differences we keep on purpose and libdvdnav's own
// faults seen from outside, the "command judge" entries of the shared list
// of differences (NavigationDifferences.txt), which says what each side
// does and why: a difference without a row fails with the word's bytes, and
// a row the list does not name, a listed entry without a row, and a listed
// entry that no case shows all fail.
//
// What libdvdnav leaves to the moment it carries a link out (the button of
// a link goes to system parameter 8, JumpTT, JumpVTS_TT and JumpVTS_PTT
// clear system parameter 9, JumpSS into a VTS menu sets system parameter 5)
// is applied to its registers from the link it answers; the simulator does
// it while it interprets.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "NVCommandGenerator.h"
#include "NavigationCmdTestSupport.h"
#include "NavigationDifferences.h"
#include "OutsideJudge.h"
#include "QuietStandardError.h"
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

std::string LinkText(int command, int d1 = 0, int d2 = 0, int d3 = 0) {
  return std::to_string(command) + " " + std::to_string(d1) + " " + std::to_string(d2) + " " +
         std::to_string(d3);
}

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
  if (!t) return LinkText(0);
  const std::string arg = t->GetArg().ToUtf8();
  const std::vector<int> n = Numbers(arg);
  auto named = [&](int top) {
    if (arg == "TOP") return LinkText(top);
    if (arg == "NEXT") return LinkText(top + 1);
    if (arg == "PREV") return LinkText(top + 2);
    return LinkText(top + 3);  // GOUP
  };
  switch (t->GetAct()) {
    case NV_ACT_PLAY_CELL:
      return n.empty() ? named(1) : LinkText(kLinkCN, n[0]);
    case NV_ACT_PLAY_PG:
      return n.empty() ? named(5) : LinkText(kLinkPGN, n[0]);
    case NV_ACT_PLAY_PGC:
      if (arg == "TAIL") return LinkText(13);
      return n.empty() ? named(9) : LinkText(kLinkPGCN, n[0]);
    case NV_ACT_PLAY_RSM:
      return LinkText(kLinkRSM);
    case NV_ACT_PLAY_PTT:
      return LinkText(kLinkPTTN, n[0]);
    case NV_ACT_HALT:
      return LinkText(kExit);
    case NV_ACT_PLAY_TT:
      return LinkText(kJumpTT, n[0]);
    case NV_ACT_PLAY_VTS_TT:
      return LinkText(kJumpVTS_TT, n[0]);
    case NV_ACT_PLAY_VTS_PTT:  // "ptt vts-title"
      return LinkText(kJumpVTS_PTT, n[1], n[0]);
    case NV_ACT_PLAY_SS:  // "domain menu number vts"
      if (n[0] == 0) return LinkText(kJumpSS_FP);
      if (n[0] == 1) return LinkText(26, n[1]);
      if (n[0] == 2) return LinkText(kJumpSS_VTSM, n[3], n[2], n[1]);
      return LinkText(28, n[2]);
    case NV_ACT_PLAY_CALL:  // "domain menu pgc resume-cell"
      if (n[0] == 0) return LinkText(kCallSS_FP, n[3]);
      if (n[0] == 3) return LinkText(32, n[2], n[3]);
      return LinkText(30 + (n[0] - 1), n[1], n[3]);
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
  return LinkText(shown.command, shown.data1, shown.data2, shown.data3);
}

// ---------------------------------------------------------------------------
// One case: a word on a register state, run in both

struct State {
  std::string link = LinkText(0);
  uint16_t general[16] = {};
  bool counter[16] = {};
  uint16_t system[24] = {};
};

bool operator==(const State& a, const State& b) {
  return a.link == b.link && std::memcmp(a.general, b.general, sizeof a.general) == 0 &&
         std::memcmp(a.counter, b.counter, sizeof a.counter) == 0 &&
         std::memcmp(a.system, b.system, sizeof a.system) == 0;
}

// What differs from a to b, as "link 0 0 0 0 / 21 0 0 0", "G3 5/7", "C3 0/1",
// "S8 1024/2048".
std::string Contrast(const State& a, const State& b) {
  std::string out;
  auto add = [&](const std::string& what, int x, int y) {
    if (x != y) out += " " + what + " " + std::to_string(x) + "/" + std::to_string(y);
  };
  if (a.link != b.link) out += " link " + a.link + " / " + b.link;
  for (int n = 0; n < 16; ++n) add("G" + std::to_string(n), a.general[n], b.general[n]);
  for (int n = 0; n < 16; ++n) add("C" + std::to_string(n), a.counter[n], b.counter[n]);
  for (int n = 0; n < 24; ++n) add("S" + std::to_string(n), a.system[n], b.system[n]);
  return out;
}

struct Case {
  NVWord word;
  C_NVCommand command;  // the word as we read it
  State start;
  State ours;
  State theirs;
  std::vector<std::string> messages;  // ours, on the Simulation page
  // For a word with bits the command set leaves undefined: libdvdnav's
  // answer for the word its defined fields make, when that is another word.
  bool fieldsJudged = false;
  State theirsOfFields;

  const _S_NV_Command& Record() const { return command; }
  bool Said(const char* text) const {
    for (const std::string& m : messages)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  // A general parameter 128 + n refused: system parameter n read as a
  // general one.
  bool ReadSystemAsGeneral() const {
    for (const std::string& m : messages) {
      const size_t at = m.find("(GPRM");
      if (at != std::string::npos && std::atoi(m.c_str() + at + 5) >= 128) return true;
    }
    return false;
  }
  int Type() const { return word[0] >> 5; }
  int Kind() const { return Record().cmdID; }
  bool Sets() const { return Kind() >= CMD_SET && Kind() <= CMD_CMPSET_LINKSI; }
  bool SetsSystem() const { return Kind() >= CMD_SETSYS && Kind() <= CMD_SETSYS_LINK; }
  bool CompareHolds() const;
  int SetSource() const;
};

// Whether the command's compare held on the start state (a compare on a
// counter or a register beyond the files is left to its own row).
bool Case::CompareHolds() const {
  nv_cmp_op_t op = CMP_NONE;
  int reg = 0, operand = 0;
  nv_cmd_param_t kind = PARAM_GPRM;
  command.Get_Compare(&op, &reg, &kind, &operand);
  const int first = (reg & 0x80) ? start.system[(reg & 0x7F) % 24] : start.general[reg % 16];
  const int second = kind == PARAM_IMMEDIATE ? operand
                     : kind == PARAM_SPRM    ? start.system[operand % 24]
                                             : start.general[operand % 16];
  return CNavigationCmdDecoder::DoCompare(op, first, second);
}

// The value of a set command's source on the start state.
int Case::SetSource() const {
  nv_cmd_param_t type = PARAM_IMMEDIATE;
  int operand = 0;
  command.Get_CMD_SET(nullptr, nullptr, &type, &operand);
  if (type == PARAM_IMMEDIATE) return operand & 0xFFFF;
  return type == PARAM_SPRM ? start.system[operand % 24] : start.general[operand % 16];
}

// What differs between two states, one bit a field: the link (the move
// answered, or that the list went on), each general parameter, each
// counter mode, each system parameter.
using Fields = uint64_t;
constexpr Fields kLinkField = 1;
constexpr Fields General(int n) { return Fields{1} << (1 + (n & 15)); }
constexpr Fields Mode(int n) { return Fields{1} << (17 + (n & 15)); }
constexpr Fields System(int n) { return Fields{1} << (33 + n % 24); }
constexpr Fields kAllFields = (Fields{1} << 57) - 1;

Fields Differing(const State& a, const State& b) {
  Fields out = a.link != b.link ? kLinkField : 0;
  for (int n = 0; n < 16; ++n) {
    if (a.general[n] != b.general[n]) out |= General(n);
    if (a.counter[n] != b.counter[n]) out |= Mode(n);
  }
  for (int n = 0; n < 24; ++n)
    if (a.system[n] != b.system[n]) out |= System(n);
  return out;
}

// The general parameter a set writes; for Swp also the one it reads.
Fields SetTargets(const Case& c) {
  nv_cmd_param_t type = PARAM_IMMEDIATE;
  int d = 0, source = 0;
  c.command.Get_CMD_SET(nullptr, &d, &type, &source);
  Fields out = General(d);
  // libdvdnav swaps with the general parameter of the source's number, a
  // system parameter's too.
  if (c.Record().setOp == SET_SWP) out |= General(source) | (type == PARAM_SPRM ? System(source) : 0);
  return out;
}

// The link of a linking word and the button it may set.
constexpr Fields kLinkAndButton = kLinkField | System(8);

// A difference kept on purpose, or a fault of libdvdnav's: its entry in
// the shared list; the rule, which says when it applies; and what it
// explains, the fields it lets differ in that case. A case is explained
// when the rules that apply to it together allow every field that
// differs, so a fault that makes another field differ lands in no row.
struct Difference {
  const char* name;
  bool (*applies)(const Case&);
  Fields (*explains)(const Case&);
};

const Difference kDifferences[] = {
    // Where the simulator differs on purpose.
    {"system parameter as an arithmetic source",
     [](const Case& c) { return c.Said("SystemParameter is not permitted"); },
     [](const Case& c) { return SetTargets(c) | kLinkAndButton; }},
    {"arithmetic or a swap on a counter register", [](const Case& c) { return c.Said("in Counter mode"); },
     [](const Case& c) { return SetTargets(c) | kLinkAndButton; }},
    {"Swp with an immediate or a system parameter",
     [](const Case& c) { return c.Said("Only general parameter is permitted"); },
     [](const Case& c) { return SetTargets(c) | kLinkAndButton; }},
    {"division by zero, Rnd 0", [](const Case& c) { return c.Said("Divide by 0") || c.Said("Random(0)"); },
     [](const Case& c) { return SetTargets(c) | kLinkAndButton; }},
    {"Rnd",
     [](const Case& c) {
       // Both values drawn from 1 to the range.
       int d = 0;
       c.command.Get_CMD_SET(nullptr, &d, nullptr, nullptr);
       const int range = c.SetSource();
       const auto inRange = [&](const State& s) { return s.general[d] >= 1 && s.general[d] <= range; };
       return c.Sets() && c.Record().setOp == SET_RND && inRange(c.ours) && inRange(c.theirs);
     },
     [](const Case& c) { return SetTargets(c); }},
    {"SetNVTMR with a PGC number above 255",
     [](const Case& c) {
       return c.SetsSystem() && c.Record().setOp == SETSYS_NVTMR && c.ours.system[10] > 255 &&
              c.theirs.system[10] == (c.ours.system[10] & 0xFF);
     },
     [](const Case&) { return System(10); }},
    {"LinkNoLink",
     [](const Case& c) {
       // Ours went on to the Exit after it, libdvdnav answered LinkNoLink.
       return c.Said("LinkSIns LinkNoLink") && c.ours.link == LinkText(kExit) &&
              Numbers(c.theirs.link)[0] == kLinkNoLink;
     },
     [](const Case&) { return kLinkField; }},
    {"register numbers beyond the register files",
     [](const Case& c) { return c.Said("parameter out of range") && !c.ReadSystemAsGeneral(); },
     // libdvdnav reads and writes past its arrays: what a compare or a set
     // reads there decides the whole word.
     [](const Case&) { return kAllFields; }},
    {"words holding an unassigned operation",
     [](const Case& c) {
       // Ours changed nothing and went on to the Exit after it.
       State nothing = c.start;
       nothing.link = LinkText(kExit);
       return c.command.IsReserved() && c.ours == nothing;
     },
     [](const Case&) { return kAllFields; }},
    {"system parameters out of their ranges", [](const Case& c) { return c.Said("W:System Parameter("); },
     [](const Case&) { return System(1) | System(2) | System(3) | System(8) | System(10) | System(13); }},
    {"compare and link in one set word",
     [](const Case& c) {
       return (c.Type() == 2 || c.Type() == 3) && (c.word[1] & 0x70) && (c.word[1] & 0x0F);
     },
     [](const Case&) { return kLinkAndButton; }},
    {"SetHL_BTNN with its low bits set",
     [](const Case& c) {
       return c.Type() == 2 && (c.word[0] & 0x1F) == (0x10 | SETSYS_HL_BTNN) &&
              ((c.word[4] & 0x03) || c.word[5]);
     },
     [](const Case&) { return System(8); }},
    {"bits the command set leaves undefined", [](const Case& c) { return c.fieldsJudged; },
     // What libdvdnav answers otherwise for the word the defined fields
     // make: what it reads from the undefined bits.
     [](const Case& c) { return Differing(c.theirs, c.theirsOfFields); }},
    {"SetTmpPML",
     [](const Case& c) {
       nv_goto_op_t op = GOTO_NOP;
       c.command.Get_CMD_GOTO(&op, nullptr);
       return (c.Kind() == CMD_GOTO || c.Kind() == CMD_CMP_GOTO) && op == GOTO_SETTMPPML;
     },
     // The level, and where the list goes on (the line or the next).
     [](const Case&) { return System(13) | kLinkField; }},
    // libdvdnav's faults.
    {"kinds 15 and 16 in libdvdnav's evaluator",
     [](const Case& c) { return c.Kind() == CMD_CMP_SET_LINKSI || c.Kind() == CMD_CMPSET_LINKSI; },
     // It reads the compare, the set's register and its source elsewhere:
     // any register it then sets or reads, and the link.
     [](const Case&) {
       Fields out = kLinkAndButton;
       for (int n = 0; n < 16; ++n) out |= General(n);
       return out;
     }},
    {"SetGPRMMD under a false compare",
     [](const Case& c) { return c.SetsSystem() && c.Record().setOp == SETSYS_GPRMMD && !c.CompareHolds(); },
     [](const Case& c) {
       int reg = 0;
       c.command.Get_CMD_SetGPRMMD(nullptr, nullptr, nullptr, &reg);
       return Mode(reg);
     }},
    {"Mul past 2^31",
     [](const Case& c) {
       int d = 0;
       c.command.Get_CMD_SET(nullptr, &d, nullptr, nullptr);
       return c.Sets() && c.Record().setOp == SET_MUL &&
              int64_t{c.start.general[d % 16]} * c.SetSource() >= (int64_t{1} << 31);
     },
     [](const Case& c) { return SetTargets(c); }},
};

// The rows that explain the case together, or none when the fields they
// allow leave a difference unexplained. A row is counted as shown only
// where a field it allows differs.
std::vector<const Difference*> RowsFor(const Case& c) {
  const Fields differing = Differing(c.ours, c.theirs);
  Fields allowed = 0;
  std::vector<const Difference*> rows;
  for (const Difference& d : kDifferences) {
    if (!d.applies(c)) continue;
    const Fields fields = d.explains(c);
    if (!(fields & differing)) continue;
    allowed |= fields;
    rows.push_back(&d);
  }
  // A kind-14 word compares the register it has set: where that register
  // may differ, so may its link.
  if (c.Kind() == CMD_SET_CMP_LINKSI && (allowed & SetTargets(c))) allowed |= kLinkAndButton;
  if (differing & ~allowed) rows.clear();
  return rows;
}

// ---------------------------------------------------------------------------
// Running both

// Exit, after the word under test.
constexpr NVWord kExitWord = {0x30, 0x01, 0, 0, 0, 0, 0, 0};

// A GoTo or SetTmpPML to line 0 or 1 would loop or leave the list: it goes
// to the Exit of line 2 or past the list instead.
NVWord WithoutLoop(NVWord w) {
  const int code = w[1] & 0x0F;
  if ((w[0] >> 5) == 0 && (code == GOTO_GOTO || code == GOTO_SETTMPPML) && w[7] < 2) w[7] += 2;
  return w;
}

// Random register states: small values, values near 0xFFFF, any value;
// some general parameters in counter mode.
State RandomStart(std::mt19937& random) {
  auto pick = [&](int high) { return std::uniform_int_distribution<int>(0, high)(random); };
  auto value = [&]() {
    switch (pick(3)) {
      case 0:
        return pick(12);
      case 1:
        return 65535 - pick(3);
      case 2:
        return pick(65535);
      default:
        return 1024 * pick(36);
    }
  };
  State s;
  const bool counters = pick(2) == 0;
  for (int n = 0; n < 16; ++n) {
    s.general[n] = static_cast<uint16_t>(value());
    s.counter[n] = counters && pick(3) == 0;
  }
  for (int n = 0; n < 24; ++n) s.system[n] = static_cast<uint16_t>(value());
  return s;
}

State RunOurs(Case& c) {
  CNavigationCmdDecoder decoder;
  CNavigationTimeOutList general;
  CNavigationTimeOutList timer;
  decoder.SetNVTimeOutList(&general);
  decoder.SetNVTMRNVTimeOutList(&timer);
  {
    // The start state as the simulator holds it (system parameters out of
    // their ranges are brought in, with a warning not counted here).
    navtest::PageRecorder quiet;
    for (int n = 0; n < 16; ++n) {
      decoder.SetGeneralParam(n, c.start.general[n]);
      decoder.SetMode(n, c.start.counter[n] ? NV_PARAM_COUNTER : NV_PARAM_REGISTER);
    }
    for (int n = 0; n < 24; ++n) decoder.SetSystemParam(n, c.start.system[n], false);
    for (int n = 0; n < 24; ++n) c.start.system[n] = static_cast<uint16_t>(decoder.GetSystemParam(n));
  }
  C_NVCommand exitCommand;
  exitCommand.ConvertFromDVD(kExitWord.data());
  C_NVCommand* lines[2] = {&c.command, &exitCommand};
  navtest::PageRecorder page;
  State s;
  for (int line = 1, steps = 0; line <= 2 && steps < 10; ++steps) {
    CNavigationCmdDecodeStat stat;
    decoder.DoCommand(*lines[line - 1], &stat);
    if (stat.GetAction() == NVCMD_LEAVE) {
      s.link = OurLink(general);
      break;
    }
    if (stat.GetAction() == NVCMD_BREAK) break;
    line = stat.GetArg() ? stat.GetArg() : line + 1;
  }
  c.messages = page.messages;
  for (int n = 0; n < 16; ++n) {
    s.general[n] = static_cast<uint16_t>(decoder.GetGeneralParam(n));
    s.counter[n] = decoder.IsCounterMode(n);
  }
  for (int n = 0; n < 24; ++n) s.system[n] = static_cast<uint16_t>(decoder.GetSystemParam(n));
  return s;
}

// libdvdnav's answer, or false when its run took so long that its counters
// (seconds since they were set, by the wall clock) may have moved on.
bool RunTheirs(const NVWord& word, const State& start, State* s) {
  JudgeRegisters r{};
  timeval before{};
  gettimeofday(&before, nullptr);
  for (int n = 0; n < 16; ++n) {
    r.GPRM[n] = start.general[n];
    r.GPRM_mode[n] = start.counter[n] ? 1 : 0;
    // A counter set half a second more than its value ago reads its value.
    r.GPRM_time[n] = before;
    r.GPRM_time[n].tv_sec -= start.counter[n] ? start.general[n] : 0;
    if (r.GPRM_time[n].tv_usec >= 500000) {
      r.GPRM_time[n].tv_usec -= 500000;
    } else {
      r.GPRM_time[n].tv_usec += 500000;
      r.GPRM_time[n].tv_sec -= 1;
    }
  }
  std::memcpy(r.SPRM, start.system, sizeof r.SPRM);
  vm_cmd_t words[2];
  std::memcpy(words[0].bytes, word.data(), 8);
  std::memcpy(words[1].bytes, kExitWord.data(), 8);
  JudgeLink link{};
  const bool linked = vmEval_CMD(words, 2, &r, &link) != 0;
  timeval after{};
  gettimeofday(&after, nullptr);
  if ((after.tv_sec - before.tv_sec) * 1000000 + (after.tv_usec - before.tv_usec) >= 400000) return false;
  if (linked) s->link = JudgeAnswer(link, r);
  for (int n = 0; n < 16; ++n) {
    s->general[n] = r.GPRM[n];
    s->counter[n] = (r.GPRM_mode[n] & 1) != 0;
  }
  std::memcpy(s->system, r.SPRM, sizeof s->system);
  return true;
}

TEST(NavigationCmdJudge, EveryDifferenceFromLibdvdnavHasANamedRow) {
  std::string error;
  const std::map<std::string, navtest::SDifference> listed =
      navtest::EntriesOf(navtest::ReadDifferences(&error), "command judge");
  ASSERT_EQ(error, "");
  ScriptedAnswerer script;
  std::mt19937 random(1214);
  const std::vector<NVWord> anyBytes = RandomWords(20261215, 25000);
  NVCommandGenerator generator(4242);
  std::map<std::string, int> seen;
  int unnamed = 0;
  int agreed = 0;
  for (size_t k = 0; k < 2 * anyBytes.size() && unnamed < 20; ++k) {
    Case c;
    if (k % 2 == 0) {
      c.word = anyBytes[k / 2];
    } else {
      std::memcpy(c.word.data(), generator.Next().command.ConvertToDVD(), 8);
    }
    c.word = WithoutLoop(c.word);
    c.command.ConvertFromDVD(c.word.data());
    c.start = RandomStart(random);
    c.ours = RunOurs(c);
    bool judged = false;
    {
      QuietStandardError quiet;
      judged = RunTheirs(c.word, c.start, &c.theirs);
    }
    if (!judged) continue;
    if (c.ours == c.theirs) {
      ++agreed;
      continue;
    }
    if (!c.command.IsUnderstood()) {
      C_NVCommand fields;
      fields = static_cast<const _S_NV_Command&>(c.command);
      NVWord word;
      std::memcpy(word.data(), fields.ConvertToDVD(), 8);
      QuietStandardError quiet;
      c.fieldsJudged = word != c.word && RunTheirs(word, c.start, &c.theirsOfFields);
    }
    const std::vector<const Difference*> rows = RowsFor(c);
    if (!rows.empty()) {
      for (const Difference* row : rows) ++seen[row->name];
      continue;
    }
    ++unnamed;
    std::string messages;
    for (const std::string& m : c.messages) messages += " " + m;
    ADD_FAILURE() << "no row for " << navtest::Hex(c.word.data()) << " \""
                  << c.command.ConvertToStr().ToUtf8() << "\":" << Contrast(c.ours, c.theirs)
                  << " (ours/libdvdnav) from" << Contrast(c.start, c.ours) << " (start/ours)" << messages;
  }
  // Most cases agree outright; the rows are the minority. Every row the
  // cases showed is listed, and every listed entry showed.
  EXPECT_GT(agreed, static_cast<int>(anyBytes.size()));
  std::set<std::string> shown;
  for (const auto& [name, count] : seen) shown.insert(name);
  if (unnamed < 20) {
    EXPECT_EQ(navtest::Unaccounted(listed, shown), "");
  }
  std::printf("%d of %zu cases agree; the others by row:\n", agreed, 2 * anyBytes.size());
  for (const auto& [name, count] : seen) std::printf("  %-48s %d\n", name.c_str(), count);
}

TEST(NavigationCmdJudge, EveryRowHasAnEntryInTheSharedList) {
  std::string error;
  const std::map<std::string, navtest::SDifference> listed =
      navtest::EntriesOf(navtest::ReadDifferences(&error), "command judge");
  EXPECT_EQ(error, "");
  std::set<std::string> rows;
  for (const Difference& d : kDifferences) {
    EXPECT_TRUE(listed.count(d.name)) << d.name;
    rows.insert(d.name);
  }
  for (const auto& [name, entry] : listed) EXPECT_TRUE(rows.count(name)) << "no row for the entry " << name;
}

}  // namespace
