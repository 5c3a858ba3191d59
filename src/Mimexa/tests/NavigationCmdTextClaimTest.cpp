// One meaning for the text and the machine: every word of the systematic
// set runs through the interpreter, and what its text claims (outside the
// parts written "(inert: ...)") is checked against what happened. A move
// queued, a line gone to, a break or a parameter changed must be named by
// the text; a jump, link, GoTo or break the text names must happen unless
// its compare failed or the interpreter reported why it did not.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "NVCommandGenerator.h"
#include "NavigationCmdTestSupport.h"
#include "ScriptedAnswerer.h"

namespace {

// The text without its word and without the parts it marks inert.
std::string RunningText(std::string text) {
  const size_t word = text.find("[word");
  if (word != std::string::npos) text.erase(word);
  for (size_t at; (at = text.find("(inert:")) != std::string::npos;) {
    int depth = 0;
    size_t end = at;
    for (; end < text.size(); ++end) {
      if (text[end] == '(') ++depth;
      if (text[end] == ')' && --depth == 0) break;
    }
    text.erase(at, end + 1 - at);
  }
  return text;
}

// The words of a text, kept as views of it: the walk reads every word of
// the systematic set, and strings made and searched for each word of each
// text took most of its time.
class WordSet {
 public:
  void emplace(const std::string& text, size_t at, size_t count) {
    mWords.emplace_back(text.data() + at, count);
  }
  size_t count(std::string_view name) const {
    for (const std::string_view word : mWords)
      if (word == name) return 1;
    return 0;
  }
  const std::vector<std::string_view>& All() const { return mWords; }

 private:
  std::vector<std::string_view> mWords;
};

// `text` outlives the answer.
WordSet Words(const std::string& text) {
  WordSet out;
  const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t at = 0; at < text.size();) {
    if (!isWordChar(text[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && isWordChar(text[end])) ++end;
    out.emplace(text, at, end - at);
    at = end;
  }
  return out;
}

bool AnyOf(const WordSet& words, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (words.count(name)) return true;
  return false;
}

// Which of the claims' keyword groups a word belongs to.
enum : unsigned {
  kClaimIf = 1,
  kClaimArithmetic = 2,  // may change a general parameter
  kClaimMove = 4,
  kClaimBreak = 8,
  kClaimGoTo = 16,
  kClaimTimer = 32,
};

// The keyword that names a queued move.
std::string MoveKeyword(const CNavigationTimeOut& t) {
  const std::string arg = t.GetArg().ToUtf8();
  auto named = [&](const char* top, const char* next, const char* prev, const char* number) -> std::string {
    if (arg == "TOP") return top;
    if (arg == "NEXT") return next;
    if (arg == "PREV") return prev;
    return number;
  };
  switch (t.GetAct()) {
    case NV_ACT_HALT:
      return "Exit";
    case NV_ACT_PLAY_TT:
      return "JumpTT";
    case NV_ACT_PLAY_VTS_TT:
      return "JumpVTS_TT";
    case NV_ACT_PLAY_VTS_PTT:
      return "JumpVTS_PTT";
    case NV_ACT_PLAY_SS:
      return "JumpSS";
    case NV_ACT_PLAY_CALL:
      return "CallSS";
    case NV_ACT_PLAY_CELL:
      return named("LinkTopC", "LinkNextC", "LinkPrevC", "LinkCN");
    case NV_ACT_PLAY_PG:
      return named("LinkTopPG", "LinkNextPG", "LinkPrevPG", "LinkPGN");
    case NV_ACT_PLAY_PGC:
      if (arg == "GOUP") return "LinkGoUpPGC";
      if (arg == "TAIL") return "LinkTailPGC";
      return named("LinkTopPGC", "LinkNextPGC", "LinkPrevPGC", "LinkPGCN");
    case NV_ACT_PLAY_PTT:
      return "LinkPTT";
    case NV_ACT_PLAY_RSM:
      return "RSM";
    default:
      return "?";
  }
}

// The words a text uses to claim a move (LinkNoLink moves nowhere).
constexpr std::initializer_list<const char*> kMoveWords = {
    "Exit",        "JumpTT",    "JumpVTS_TT", "JumpVTS_PTT", "JumpSS",      "CallSS",
    "LinkTopC",    "LinkNextC", "LinkPrevC",  "LinkCN",      "LinkTopPG",   "LinkNextPG",
    "LinkPrevPG",  "LinkPGN",   "LinkTopPGC", "LinkNextPGC", "LinkPrevPGC", "LinkGoUpPGC",
    "LinkTailPGC", "LinkPGCN",  "LinkPTT",    "RSM"};

// The words that may change system parameter n.
bool ClaimsSystemChange(const WordSet& words, int n, bool button) {
  switch (n) {
    case 1:
    case 2:
    case 3:
      return words.count("SetSTN") > 0;
    case 5:
      return words.count("JumpSS") > 0;
    case 8:
      return words.count("SetHL_BTNN") > 0 || button;
    case 9:
      return AnyOf(words, {"SetNVTMR", "JumpTT", "JumpVTS_TT", "JumpVTS_PTT"});
    case 10:
      return words.count("SetNVTMR") > 0;
    case 13:
      return words.count("SetTmpPML") > 0;
    default:
      return false;
  }
}

struct ClaimRun {
  CNavigationCmdDecodeStat stat;
  std::string move;  // the keyword of the queued move, empty for none
  navtest::Registers before;
  navtest::Registers after;
  bool timerSet = false;
  bool reported = false;  // an error or a warning
  bool compareHolds = true;
};

// Counts the errors and warnings on the Simulation page while it lives.
class ReportCounter : public LListener {
 public:
  ReportCounter() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~ReportCounter() override { CMessageAction::GetMessageAction()->RemoveListener(this); }
  ReportCounter(const ReportCounter&) = delete;
  ReportCounter& operator=(const ReportCounter&) = delete;
  bool ListenToMessage(int32_t message, void*) override {
    if (message == UserMessageId(kMessageTargetSimulation, kMessageKindError) ||
        message == UserMessageId(kMessageTargetSimulation, kMessageKindWarning))
      ++reports;
    return false;
  }
  int reports = 0;
};

// Runs words from one register state: general parameters `general` plus
// n * step, a country set (SetTmpPML asks and is answered "OK").
class ClaimRunner {
 public:
  ClaimRunner(int general, int step) {
    mDecoder.SetNVTimeOutList(&mList);
    mDecoder.SetNVTMRNVTimeOutList(&mTimer);
    for (int n = 0; n < 16; ++n) mDecoder.SetGeneralParam(n, general + n * step);
    mDecoder.SetSystemParam(12, 0x5553, false);
    mDecoder.SetSystemParam(13, 8, false);
    mStart = navtest::Snapshot(mDecoder);
  }

  ClaimRun Run(const C_NVCommand& word) {
    for (int n = 0; n < 16; ++n) {
      mDecoder.SetMode(n, NV_PARAM_REGISTER);
      mDecoder.SetGeneralParam(n, mStart.general[n]);
    }
    for (int n = 0; n < 24; ++n) mDecoder.SetSystemParam(n, mStart.system[n], false);
    mList.Clear();
    mTimer.Clear();
    ClaimRun run;
    run.before = mStart;
    C_NVCommand command = word;
    const _S_NV_Command& r = command;
    nv_cmp_op_t op = CMP_NONE;
    int first = 0, operand = 0;
    nv_cmd_param_t kind = PARAM_GPRM;
    command.Get_Compare(&op, &first, &kind, &operand);
    if (r.cmdID != CMD_SET_CMP_LINKSI) run.compareHolds = mDecoder.DoCommandCompare(op, first, kind, operand);
    const int reports = mReports.reports;
    mDecoder.DoCommand(command, &run.stat);
    run.after = navtest::Snapshot(mDecoder);
    // Kind 14 compares the register its set has just written.
    if (r.cmdID == CMD_SET_CMP_LINKSI) run.compareHolds = mDecoder.DoCommandCompare(op, first, kind, operand);
    if (const CNavigationTimeOut* head = mList.ViewHeadTimeOut()) run.move = MoveKeyword(*head);
    run.timerSet = mTimer.GetCount() > 0;
    run.reported = mReports.reports != reports;
    return run;
  }

 private:
  ReportCounter mReports;
  CNavigationCmdDecoder mDecoder;
  CNavigationTimeOutList mList;
  CNavigationTimeOutList mTimer;
  navtest::Registers mStart{};
};

// The groups of the keywords a text may claim with.
const std::unordered_map<std::string_view, unsigned>& ClaimGroups() {
  static const std::unordered_map<std::string_view, unsigned> groups = [] {
    std::unordered_map<std::string_view, unsigned> out;
    out["if"] |= kClaimIf;
    for (const char* name :
         {"Mov", "Swp", "Add", "Sub", "Mul", "Div", "Mod", "Rnd", "And", "Or", "Xor", "SetGPRMMD"})
      out[name] |= kClaimArithmetic;
    for (const char* name : kMoveWords) out[name] |= kClaimMove;
    out["break"] |= kClaimBreak;
    out["GoTo"] |= kClaimGoTo;
    out["SetNVTMR"] |= kClaimTimer;
    return out;
  }();
  return groups;
}

unsigned GroupsOf(const WordSet& words) {
  const auto& groups = ClaimGroups();
  unsigned out = 0;
  for (const std::string_view word : words.All()) {
    const auto it = groups.find(word);
    if (it != groups.end()) out |= it->second;
  }
  return out;
}

// What a text claims: the part that runs and its words (read once per
// word, for both register states).
struct Claims {
  explicit Claims(const std::string& text)
      : running(RunningText(text)),
        words(Words(running)),
        groups(GroupsOf(words)),
        compared(groups & kClaimIf),
        button(running.find("button=") != std::string::npos && running.find("button=0") == std::string::npos),
        arithmetic(groups & kClaimArithmetic),
        move(groups & kClaimMove),
        breaks(groups & kClaimBreak),
        goTo(groups & kClaimGoTo),
        timer(groups & kClaimTimer) {}
  Claims(const Claims&) = delete;  // the words view `running`
  Claims& operator=(const Claims&) = delete;
  std::string running;
  WordSet words;
  unsigned groups;
  bool compared;
  bool button;      // a link that sets a button
  bool arithmetic;  // may change a general parameter
  bool move;
  bool breaks;
  bool goTo;
  bool timer;
};

// What is wrong between the text's claims and the run; empty when they
// agree.
std::string Disagreement(const Claims& claims, const ClaimRun& run) {
  const std::string& running = claims.running;
  const WordSet& words = claims.words;
  const bool compared = claims.compared;
  const bool button = claims.button;
  const bool explained = (compared && !run.compareHolds) || run.reported;
  std::string out;
  // What happened is named.
  if (!run.move.empty() && !words.count(run.move)) out += " moved by " + run.move;
  if (run.stat.GetAction() == NVCMD_BREAK && !claims.breaks) out += " broke";
  if (run.stat.GetArg()) {
    const std::string line = std::to_string(run.stat.GetArg());
    if (running.find("GoTo " + line) == std::string::npos &&
        running.find("command:" + line) == std::string::npos)
      out += " went to line " + line;
  }
  for (int n = 0; n < 16; ++n) {
    if ((run.before.general[n] != run.after.general[n] || run.before.counter[n] != run.after.counter[n]) &&
        !claims.arithmetic)
      out += " set GPRM" + std::to_string(n);
  }
  for (int n = 0; n < 24; ++n) {
    if (run.before.system[n] != run.after.system[n] && !ClaimsSystemChange(words, n, button))
      out += " set SPRM" + std::to_string(n);
  }
  if (run.timerSet && !claims.timer) out += " set the navigation timer";
  // What the text names happens, unless its compare failed or a refusal
  // was reported.
  if (!explained) {
    if (run.move.empty() && claims.move) out += " no move";
    if (claims.breaks && run.stat.GetAction() != NVCMD_BREAK) out += " no break";
    if (claims.goTo && !run.stat.GetArg()) out += " no GoTo";
  }
  return out;
}

TEST(NavigationCmdTextClaim, EverySystematicWordDoesWhatItsTextSays) {
  ScriptedAnswerer answers;  // SetTmpPML is answered "OK"
  const std::vector<NVWord> words = SystematicWords();
  // Two register states: general parameters 0 to 15 (most compares with
  // small values hold one way), and spread values (the other way).
  ClaimRunner runners[] = {ClaimRunner(0, 1), ClaimRunner(5, 997)};
  int faults = 0;
  int moves = 0;
  for (const NVWord& w : words) {
    C_NVCommand command;
    command.ConvertFromDVD(w.data());
    const std::string text = command.ConvertToStr().ToUtf8();
    const Claims claims(text);
    for (ClaimRunner& runner : runners) {
      const ClaimRun run = runner.Run(command);
      if (!run.move.empty()) ++moves;
      const std::string fault = Disagreement(claims, run);
      if (fault.empty()) continue;
      if (++faults <= 20) ADD_FAILURE() << navtest::Hex(w.data()) << " \"" << text << "\":" << fault;
    }
  }
  EXPECT_EQ(faults, 0);
  EXPECT_GT(moves, static_cast<int>(words.size()) / 10);
}

}  // namespace
