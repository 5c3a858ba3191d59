// Single commands against libdvdnav: each row's command runs in libdvdnav
// as the command of button 1 (dvdnav_button_activate_cmd) in the first
// chapter of a three-chapter title made from a project, and in the engine as a
// button command (DoButtonCommand), after the same commands set the
// registers up. A compare-and-link then turns the register result into a
// position both traces show: it links to the third chapter when the
// register holds the value the engine computed, so libdvdnav plays the
// second chapter next wherever its register differs. The traces must agree
// but for the shared list's entries of the "command table" scenario, whose
// step is the row's name.
#include <gtest/gtest.h>

#include "MuxTestSupport.h"
#include "NavigationTraceModel.h"
#include "NavigationTraceProjectDisc.h"
#include "NavigationTracer.h"
#include "OutsideJudge.h"
#include "ScriptedAnswerer.h"

namespace {

struct CommandRow {
  const char* command;
  std::vector<const char*> setup;
  int reg;  // the general parameter compared after; -1 for a link
  // Commands run after the row's command (reading a system parameter into
  // the compared register), and a check of the register in place of the
  // equality (a compare and link).
  std::vector<const char*> after = {};
  const char* check = nullptr;
};

const CommandRow kCommandRows[] = {
    {"Mov GPRM1, 300", {}, 1},
    {"Add GPRM1, GPRM2", {"Mov GPRM1, 300", "Mov GPRM2, 45"}, 1},
    {"Add GPRM1, 1", {"Mov GPRM1, 65535"}, 1},
    {"Sub GPRM1, 7", {"Mov GPRM1, 5"}, 1},
    {"Sub GPRM1, 7", {"Mov GPRM1, 9"}, 1},
    {"Mul GPRM1, 300", {"Mov GPRM1, 300"}, 1},
    {"Mul GPRM1, 6", {"Mov GPRM1, 7"}, 1},
    {"Div GPRM1, 4", {"Mov GPRM1, 30"}, 1},
    {"Div GPRM1, 0", {"Mov GPRM1, 30"}, 1},
    {"Mod GPRM1, 7", {"Mov GPRM1, 30"}, 1},
    {"Mod GPRM1, GPRM2", {"Mov GPRM1, 30"}, 1},
    {"And GPRM1, 12", {"Mov GPRM1, 10"}, 1},
    {"Or GPRM1, 5", {"Mov GPRM1, 10"}, 1},
    {"Xor GPRM1, 6", {"Mov GPRM1, 10"}, 1},
    {"Swp GPRM1, GPRM2", {"Mov GPRM1, 3", "Mov GPRM2, 4"}, 1},
    {"Mov GPRM1, SPRM1", {}, 1},
    // The player's settings as Start leaves them.
    {"Mov GPRM1, SPRM0", {}, 1},
    {"Mov GPRM1, SPRM12", {}, 1},
    {"Mov GPRM1, SPRM13", {}, 1},
    {"Mov GPRM1, SPRM14", {}, 1},
    {"Mov GPRM1, SPRM15", {}, 1},
    {"Mov GPRM1, SPRM16", {}, 1},
    {"Mov GPRM1, SPRM18", {}, 1},
    {"Mov GPRM1, SPRM20", {}, 1},
    {"if ( GPRM2 > GPRM3 ) Mov GPRM1, 9", {"Mov GPRM2, 5", "Mov GPRM3, 4"}, 1},
    {"if ( GPRM2 < GPRM3 ) Mov GPRM1, 9", {"Mov GPRM2, 5", "Mov GPRM3, 4"}, 1},
    {"if ( GPRM2 >= 5 ) Mov GPRM1, 9", {"Mov GPRM2, 5"}, 1},
    {"if ( GPRM2 <= 4 ) Mov GPRM1, 9", {"Mov GPRM2, 5"}, 1},
    {"if ( GPRM2 != 5 ) Mov GPRM1, 9", {"Mov GPRM2, 5"}, 1},
    {"if ( GPRM2 & 4 ) Mov GPRM1, 9", {"Mov GPRM2, 5"}, 1},
    {"Rnd GPRM1, 6", {}, 1, {}, "if ( GPRM1 <= 6 ) LinkPGN 3, button=0"},
    {"Rnd GPRM1, 6", {}, 1, {}, "if ( GPRM1 >= 1 ) LinkPGN 3, button=0"},
    {"Rnd GPRM1, 0", {"Mov GPRM1, 30"}, 1},
    {"SetSTN audio=1", {}, 1, {"Mov GPRM1, SPRM1"}},
    {"SetSTN audio=2", {}, 1, {"Mov GPRM1, SPRM1"}},
    {"SetSTN subpicture=1:ON", {}, 1, {"Mov GPRM1, SPRM2"}},
    {"SetSTN subpicture=Dummy:OFF", {}, 1, {"Mov GPRM1, SPRM2"}},
    {"SetHL_BTNN HL_BTNN=3", {}, 1, {"Mov GPRM1, SPRM8"}},
    {"SetNVTMR NV_TMR=100, TT_PGCN=1", {}, 1, {"Mov GPRM1, SPRM9"}},
    {"SetTmpPML parental:3, command:1", {}, 1, {"Mov GPRM1, SPRM13"}},
    {"LinkPGN 3, button=0", {}, -1},
    {"LinkCN 2, button=0", {}, -1},
    {"LinkPTT 3, button=0", {}, -1},
};

std::string RowName(const CommandRow& row) {
  std::string name = row.command;
  for (const char* s : row.setup) name += std::string(" after ") + s;
  if (row.check) name += std::string(" checked by ") + row.check;
  return name;
}

using navtest::STraceStep;

class NavigationTraceCommands : public navtest::CTraceProjectTest {
 protected:
  void SetUp() override {
    CTraceProjectTest::SetUp();
    QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
    // First play jumps to the title, whose three chapters play through.
    mDvd = PlanDisc({{"JumpTT 1"}, {{"movie", {{"movie", 3}}}}});
    ASSERT_FALSE(mDvd.empty());
    ASSERT_TRUE(navtest::ReadModel(mDvd, &mDisc));
  }

  // The keys of a row, sent in the first chapter: its setup, its command,
  // and the compare-and-link on the value given (none for a link row).
  static navtest::TraceKeys Keys(const CommandRow& row, int value) {
    navtest::TraceKeys keys;
    for (const char* s : row.setup) keys.push_back({1, std::string("cmd ") + s});
    keys.push_back({1, std::string("cmd ") + row.command});
    for (const char* s : row.after) keys.push_back({1, std::string("cmd ") + s});
    if (row.check) {
      keys.push_back({1, std::string("cmd ") + row.check});
    } else if (row.reg >= 0) {
      keys.push_back({1, "cmd if ( GPRM" + std::to_string(row.reg) + " == " + std::to_string(value) +
                             " ) LinkPGN 3, button=0"});
    }
    return keys;
  }

  // The engine's trace of the keys; value takes the compared register
  // at the end.
  std::vector<STraceStep> Ours(const navtest::TraceKeys& keys, int reg, int* value, std::string* error) {
    // A question of a command (SetTmpPML's) is answered "OK".
    ScriptedAnswerer script;
    script.Answer(u"OK");
    navtest::CModelRunner runner(mDisc);
    std::vector<STraceStep> trace = runner.Run(keys, error);
    if (reg >= 0) *value = runner.Sim().GetCmdDecoder().GetGeneralParam(reg);
    return trace;
  }

  navtest::SModelDisc mDisc;
  std::string mDvd;
};

TEST_F(NavigationTraceCommands, EveryRowAgreesButForItsListedDifferences) {
  std::string error;
  const std::map<std::string, navtest::SDifference> listed =
      navtest::EntriesOf(navtest::ReadDifferences(&error), "command table");
  ASSERT_EQ(error, "");
  std::set<std::string> shown;
  for (const CommandRow& row : kCommandRows) {
    const std::string name = RowName(row);
    SCOPED_TRACE(name);
    std::string errors;
    int value = 0;
    Ours(Keys(row, 0), row.reg, &value, &errors);
    const navtest::TraceKeys keys = Keys(row, value);
    const std::vector<STraceStep> ours = Ours(keys, row.reg, &value, &errors);
    const std::vector<STraceStep> theirs = navtest::TraceLibdvdnav(mDvd, keys, &errors);
    EXPECT_EQ(errors, "");
    if (navtest::TraceText(ours) == navtest::TraceText(theirs)) continue;
    std::string entry = "row \"" + name + "\" ours:\n" + navtest::TraceText(ours) + "libdvdnav:\n" +
                        navtest::TraceText(theirs);
    for (const auto& [n, d] : listed)
      if (d.step == name) entry = n;
    shown.insert(entry);
  }
  EXPECT_EQ(navtest::Unaccounted(listed, shown), "");
}

}  // namespace
