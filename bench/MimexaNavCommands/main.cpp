// Navigation commands beside libdvdnav (its static archive) in one
// process, on three sets of words, each timed alone:
// - random: 20 000 words of random bytes, every command type;
// - systematic: every command type, header field and code over eight
//   operand patterns (524 288 words);
// - clean: 20 000 words the command set defines, made by the setters as a
//   project makes them.
// Figures of a whole set:
// - run one command: CNavigationCmdDecoder::DoCommand on one decoded
//   command (as the simulator holds its lists), against vmEval_CMD on one
//   command word, each side from the same register state at the start of
//   each run; "decode and run" also decodes the word each time;
// - decode and print: C_NVCommand::ConvertFromDVD then ConvertToStr,
//   against vm_print_mnemonic (its text goes to the standard error stream,
//   which points at /dev/null meanwhile).
// Then each set's words by what they do, each class run alone from the
// start state (so a class's own words decide its registers):
// - taken jump: Exit, the jumps and the calls that both sides take;
// - taken link: the links (alone, after a set or by sub-instruction) that
//   both sides take;
// - set/compare: the set and set-system kinds that take no link;
// - not taken: the rest (GoTo, Break, NOP, jumps and links whose compare
//   fails, unassigned operations).
// A word that one side takes and the other does not, or whose class
// changes once the words before it are those of its class alone, is left
// out of the classes and counted.
// Without listeners the interpreter builds no message and announces no
// change (nobody would get them), while libdvdnav formats its warnings
// all the same; "listening" also times ours with the Simulation page and
// a parameter view listening, as in the program.
// A word on which libdvdnav loops (a GoTo to its own line runs until
// libdvdnav's step limit, hundreds of microseconds) is left out of both
// sides and named. Each figure is the median of seven runs, the sides
// taking turns; a ratio is ours over libdvdnav's rate (1 or more: at least
// its rate). The load average is printed beside the figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/time.h>
#include <vector>

#include "MessageAction.h"
#include "NVCommand.h"
#include "NVCommandGenerator.h"
#include "NavigationCmdDecoder.h"
#include "NavigationTimeOut.h"
#include "QuietStandardError.h"

extern "C" {
#include <dvdread/ifo_types.h>
void vm_print_mnemonic(vm_cmd_t* command);
}

namespace {

// libdvdnav's register file and link answer, by their published layout.
struct NavRegisters {
  uint16_t SPRM[24];
  uint16_t GPRM[16];
  uint8_t GPRM_mode[16];
  struct timeval GPRM_time[16];
};
struct NavLink {
  int32_t command;
  uint16_t data1;
  uint16_t data2;
  uint16_t data3;
};

}  // namespace

extern "C" int vmEval_CMD(vm_cmd_t commands[], int num_commands, NavRegisters* registers,
                          NavLink* return_values);

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 7;
// A single command that takes libdvdnav this long loops.
constexpr double kLoopSeconds = 50e-6;

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The register state both sides start each run from.
struct StartState {
  uint16_t general[16];
  uint16_t system[24];
};

class OurSide {
 public:
  OurSide() {
    mDecoder.SetNVTimeOutList(&mGeneral);
    mDecoder.SetNVTMRNVTimeOutList(&mTimer);
  }
  void Reset(const StartState& s) {
    for (int n = 0; n < 16; ++n) {
      mDecoder.SetMode(n, NV_PARAM_REGISTER);
      mDecoder.SetGeneralParam(n, s.general[n]);
    }
    for (int n = 0; n < 24; ++n) mDecoder.SetSystemParam(n, s.system[n], false);
  }
  CNavigationCmdDecoder& Decoder() { return mDecoder; }

 private:
  CNavigationCmdDecoder mDecoder;
  CNavigationTimeOutList mGeneral;
  CNavigationTimeOutList mTimer;
};

NavRegisters TheirStart(const StartState& s) {
  NavRegisters r{};
  std::memcpy(r.GPRM, s.general, sizeof r.GPRM);
  std::memcpy(r.SPRM, s.system, sizeof r.SPRM);
  return r;
}

int TheirRun(const NVWord& w, NavRegisters& registers, NavLink* link = nullptr) {
  vm_cmd_t command;
  std::memcpy(command.bytes, w.data(), 8);
  NavLink own{};
  return vmEval_CMD(&command, 1, &registers, link ? link : &own);
}

// Leaves out the words on which libdvdnav loops, run in the order of the
// timed runs from the start state; returns them.
std::vector<NVWord> LeaveOutLoops(std::vector<NVWord>& words, const StartState& start) {
  std::vector<NVWord> loopWords;
  QuietStandardError quiet;
  for (int pass = 0; pass < 4; ++pass) {
    NavRegisters registers = TheirStart(start);
    std::vector<NVWord> kept;
    const size_t found = loopWords.size();
    for (const NVWord& w : words) {
      // A word is timed again from the same registers before it is left
      // out: on a busy machine one timing may hold a preemption.
      const NavRegisters before = registers;
      bool loops = true;
      for (int attempt = 0; attempt < 5 && loops; ++attempt) {
        registers = before;
        const auto begin = Clock::now();
        TheirRun(w, registers);
        loops = std::chrono::duration<double>(Clock::now() - begin).count() > kLoopSeconds;
      }
      (loops ? loopWords : kept).push_back(w);
    }
    words.swap(kept);
    if (loopWords.size() == found) break;  // the order of the rest is settled
  }
  return loopWords;
}

struct SetFigures {
  double ourRun, theirRun, ourDecodeRun, ourListenedRun, ourPrint, theirPrint;
};

// A listener that takes every message and does nothing with it: the
// Simulation page and a parameter view as the program has them, so that
// every message is built and every change announced.
class IdleListener : public LListener {
 public:
  bool ListenToMessage(int32_t, void*) override { return false; }
};

// Millions of words a second, one run.
template <typename F>
double Rate(size_t words, F&& body) {
  const auto start = Clock::now();
  body();
  return words / std::chrono::duration<double>(Clock::now() - start).count() / 1e6;
}

SetFigures Measure(const std::vector<NVWord>& words, const StartState& start, long* sink) {
  std::vector<C_NVCommand> commands(words.size());
  for (size_t n = 0; n < words.size(); ++n) commands[n].ConvertFromDVD(words[n].data());
  OurSide ours;
  std::vector<double> ourRun, theirRun, ourDecodeRun, ourListenedRun, ourPrint, theirPrint;
  for (int run = 0; run < kRuns; ++run) {
    ours.Reset(start);
    ourRun.push_back(Rate(words.size(), [&] {
      CNavigationCmdDecodeStat stat;
      for (C_NVCommand& c : commands) *sink += ours.Decoder().DoCommand(c, &stat) + stat.GetAction();
    }));
    QuietStandardError quiet;
    NavRegisters registers = TheirStart(start);
    theirRun.push_back(Rate(words.size(), [&] {
      for (const NVWord& w : words) *sink += TheirRun(w, registers);
    }));
    ours.Reset(start);
    ourDecodeRun.push_back(Rate(words.size(), [&] {
      CNavigationCmdDecodeStat stat;
      for (const NVWord& w : words) {
        C_NVCommand c;
        c.ConvertFromDVD(w.data());
        *sink += ours.Decoder().DoCommand(c, &stat) + stat.GetAction();
      }
    }));
    {
      IdleListener page, view;
      CMessageAction::GetMessageAction()->AddListener(&page);
      ours.Decoder().AddListener(&view);
      ours.Reset(start);
      ourListenedRun.push_back(Rate(words.size(), [&] {
        CNavigationCmdDecodeStat stat;
        for (C_NVCommand& c : commands) *sink += ours.Decoder().DoCommand(c, &stat) + stat.GetAction();
      }));
      ours.Decoder().RemoveListener(&view);
      CMessageAction::GetMessageAction()->RemoveListener(&page);
    }
    ourPrint.push_back(Rate(words.size(), [&] {
      for (const NVWord& w : words) {
        C_NVCommand c;
        c.ConvertFromDVD(w.data());
        *sink += c.ConvertToStr().GetLength();
      }
    }));
    theirPrint.push_back(Rate(words.size(), [&] {
      for (const NVWord& w : words) {
        vm_cmd_t command;
        std::memcpy(command.bytes, w.data(), 8);
        vm_print_mnemonic(&command);
      }
    }));
  }
  return {Median(ourRun),         Median(theirRun), Median(ourDecodeRun),
          Median(ourListenedRun), Median(ourPrint), Median(theirPrint)};
}

std::vector<NVWord> CleanWords(int count) {
  std::vector<NVWord> words;
  NVCommandGenerator generator(20261215);
  while (static_cast<int>(words.size()) < count) {
    GeneratedCommand g = generator.Next();
    C_NVCommand decoded;
    decoded.ConvertFromDVD(g.command.ConvertToDVD());
    if (!decoded.IsUnderstood()) continue;
    NVWord w;
    std::memcpy(w.data(), decoded.GetDVDBytes(), 8);
    words.push_back(w);
  }
  return words;
}

// What a word does, run after the words before it.
enum WordClass : int { kNotTaken, kTakenJump, kTakenLink, kSetCompare, kClassCount };
constexpr const char* kClassNames[kClassCount] = {"not taken", "taken jump", "taken link", "set/compare"};
constexpr int kSidesDiffer = -1;

// The class of each word, the words run in order from the start state on
// both sides; kSidesDiffer where one side takes a word the other does not.
std::vector<int> ClassesOf(const std::vector<NVWord>& words, const StartState& start) {
  QuietStandardError quiet;
  OurSide ours;
  ours.Reset(start);
  NavRegisters registers = TheirStart(start);
  std::vector<int> classes;
  classes.reserve(words.size());
  for (const NVWord& w : words) {
    C_NVCommand c;
    c.ConvertFromDVD(w.data());
    CNavigationCmdDecodeStat stat;
    ours.Decoder().DoCommand(c, &stat);
    const bool ourTaken = stat.GetAction() == NVCMD_LEAVE;
    // libdvdnav answers a LinkNoLink (which sets a button and goes on) as a
    // link of command 0.
    NavLink link{};
    const bool theirTaken = TheirRun(w, registers, &link) != 0 && link.command != 0;
    const nv_cmdID_t kind = static_cast<const _S_NV_Command&>(c).cmdID;
    if (ourTaken != theirTaken)
      classes.push_back(kSidesDiffer);
    else if (ourTaken)
      classes.push_back(kind == CMD_JUMP || kind == CMD_CMP_JUMP ? kTakenJump : kTakenLink);
    else
      classes.push_back(kind >= CMD_SETSYS ? kSetCompare : kNotTaken);
  }
  return classes;
}

struct Classes {
  std::vector<NVWord> words[kClassCount];
  size_t leftOut = 0;
};

// The words of a set by class, each class keeping the set's order. A word
// whose class changes when its class runs alone is left out, until every
// class runs alone as it was sorted.
Classes Classify(const std::vector<NVWord>& words, const StartState& start) {
  Classes classes;
  const std::vector<int> sorted = ClassesOf(words, start);
  for (size_t n = 0; n < words.size(); ++n) {
    if (sorted[n] == kSidesDiffer)
      ++classes.leftOut;
    else
      classes.words[sorted[n]].push_back(words[n]);
  }
  for (int k = 0; k < kClassCount; ++k) {
    std::vector<NVWord>& own = classes.words[k];
    for (;;) {
      const std::vector<int> alone = ClassesOf(own, start);
      std::vector<NVWord> kept;
      for (size_t n = 0; n < own.size(); ++n) {
        if (alone[n] == k)
          kept.push_back(own[n]);
        else
          ++classes.leftOut;
      }
      if (kept.size() == own.size()) break;
      own.swap(kept);
    }
  }
  return classes;
}

struct ClassFigures {
  double ourRun, theirRun, ourListenedRun;
};

// Millions of words a second: passes of the words, each from the state
// reset sets (not timed).
template <typename Reset, typename Body>
double PassRate(size_t words, int passes, Reset&& reset, Body&& body) {
  double seconds = 0;
  for (int pass = 0; pass < passes; ++pass) {
    reset();
    const auto begin = Clock::now();
    body();
    seconds += std::chrono::duration<double>(Clock::now() - begin).count();
  }
  return static_cast<double>(words) * passes / seconds / 1e6;
}

// One class's words run one command at a time on each side, each pass from
// the start state; a run is passes enough for some 200 000 words.
ClassFigures MeasureClass(const std::vector<NVWord>& words, const StartState& start, long* sink) {
  std::vector<C_NVCommand> commands(words.size());
  for (size_t n = 0; n < words.size(); ++n) commands[n].ConvertFromDVD(words[n].data());
  const int passes = static_cast<int>(std::max<size_t>(1, 200000 / std::max<size_t>(1, words.size())));
  OurSide ours;
  NavRegisters registers{};
  const auto ourPass = [&] {
    CNavigationCmdDecodeStat stat;
    for (C_NVCommand& c : commands) *sink += ours.Decoder().DoCommand(c, &stat) + stat.GetAction();
  };
  std::vector<double> ourRun, theirRun, ourListenedRun;
  for (int run = 0; run < kRuns; ++run) {
    ourRun.push_back(PassRate(
        words.size(), passes, [&] { ours.Reset(start); }, ourPass));
    {
      QuietStandardError quiet;
      theirRun.push_back(PassRate(
          words.size(), passes, [&] { registers = TheirStart(start); },
          [&] {
            for (const NVWord& w : words) *sink += TheirRun(w, registers);
          }));
    }
    IdleListener page, view;
    CMessageAction::GetMessageAction()->AddListener(&page);
    ours.Decoder().AddListener(&view);
    ourListenedRun.push_back(PassRate(
        words.size(), passes, [&] { ours.Reset(start); }, ourPass));
    ours.Decoder().RemoveListener(&view);
    CMessageAction::GetMessageAction()->RemoveListener(&page);
  }
  return {Median(ourRun), Median(theirRun), Median(ourListenedRun)};
}

}  // namespace

int main() {
  // libdvdnav prints (and traces) to the standard error stream: fully
  // buffered here, so that its figures are not those of one system call a
  // piece of text.
  static char errorBuffer[1 << 16];
  std::setvbuf(stderr, errorBuffer, _IOFBF, sizeof errorBuffer);
  StartState start{};
  {
    CNavigationCmdDecoder defaults;
    for (int n = 0; n < 16; ++n) start.general[n] = static_cast<uint16_t>(n * 7 + 1);
    for (int n = 0; n < 24; ++n) start.system[n] = static_cast<uint16_t>(defaults.GetSystemParam(n));
  }
  struct Set {
    const char* name;
    std::vector<NVWord> words;
  };
  Set sets[] = {{"random", RandomWords(20261215, 20000)},
                {"systematic", SystematicWords()},
                {"clean", CleanWords(20000)}};
  long sink = 0;
  std::printf("median of %d runs each; ratio = ours / libdvdnav (rates in million words a second)\n", kRuns);
  for (Set& set : sets) {
    const std::vector<NVWord> loops = LeaveOutLoops(set.words, start);
    const SetFigures f = Measure(set.words, start, &sink);
    std::printf("%s: %zu words", set.name, set.words.size());
    if (!loops.empty()) {
      std::printf(", %zu left out where libdvdnav loops (", loops.size());
      for (size_t n = 0; n < loops.size() && n < 3; ++n)
        std::printf("%s%s", n ? ", " : "", HexWord(loops[n].data()).c_str());
      std::printf("%s)", loops.size() > 3 ? ", ..." : "");
    }
    std::printf("; load %s\n", LoadAverage().c_str());
    std::printf(
        "  run one command:  ours %.2f, libdvdnav %.2f, ratio %.2f (decode and run: ours %.2f, ratio %.2f)\n",
        f.ourRun, f.theirRun, f.ourRun / f.theirRun, f.ourDecodeRun, f.ourDecodeRun / f.theirRun);
    std::printf(
        "  run one command, the Simulation page and a parameter view listening: ours %.2f, ratio %.2f\n",
        f.ourListenedRun, f.ourListenedRun / f.theirRun);
    std::printf("  decode and print: ours %.2f, libdvdnav %.2f, ratio %.2f\n", f.ourPrint, f.theirPrint,
                f.ourPrint / f.theirPrint);
    const Classes classes = Classify(set.words, start);
    for (int k = 0; k < kClassCount; ++k) {
      const std::vector<NVWord>& words = classes.words[k];
      if (words.empty()) {
        std::printf("  %-11s      0 words\n", kClassNames[k]);
        continue;
      }
      const ClassFigures c = MeasureClass(words, start, &sink);
      std::printf(
          "  %-11s %6zu words: ours %.2f, libdvdnav %.2f, ratio %.2f; listening: ours %.2f, ratio %.2f\n",
          kClassNames[k], words.size(), c.ourRun, c.theirRun, c.ourRun / c.theirRun, c.ourListenedRun,
          c.ourListenedRun / c.theirRun);
    }
    if (classes.leftOut > 0)
      std::printf("  (%zu words in no class: taken by one side only, or their class changes alone)\n",
                  classes.leftOut);
  }
  std::printf("(%ld)\n", sink);
  return 0;
}
