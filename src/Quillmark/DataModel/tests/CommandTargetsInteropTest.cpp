// The commands made to targets, read by libdvdnav's command printer: each
// word names the command, the domain and the numbers intended.
#include "dmCommandTargets.h"

#include "NVCommandPrinter.h"
#include "OCommandTargets.h"
#include "OutsideJudge.h"

#include "NVCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Blanks collapsed, the line end and trailing blanks dropped.
std::string Squeeze(const std::string& text) {
  std::string out;
  // A blank is copied only after a non-blank, so leading blanks go and runs shrink to one. A line
  // end is skipped without leaving a blank, so "a  b \n" comes out as "a b" once the loop below
  // has cut the tail.
  for (char c : text) {
    if (c == '\n') continue;
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

using CommandTargetsJudged = dmCommandTargetTest;

TEST_F(CommandTargetsJudged, TheWordsSayWhereTheyLead) {
  // Without libdvdnav the rest of the body is compiled out and this line is all the test does.
  QM_REQUIRE_JUDGE(QM_HAVE_DVDNAV, "libdvdnav.a (vm_print_mnemonic)");
#if QM_HAVE_DVDNAV
  NVCommandPrinter printer;
  ASSERT_TRUE(printer.Ready());
  auto* block = dynamic_cast<OAction*>(playing->GetProgramByNumber(2)->GetCellAbstract());
  const struct {
    const char* what;
    std::function<OAction*()> source;
    // Callables returning OAction* let targets of different classes share one column, and each
    // runs only when its row is reached.
    std::function<OAction*()> target;
    std::string printed;
  } rows[] = {
      {"playing title PGC to the first play", [&] { return playing; }, [&] { return firstPlay; },
       "CallSS FP (rsm_cell 1)"},
      {"set menu to the manager's title menu", [&] { return setRoot; }, [&] { return managerTitleMenu; },
       "JumpSS VMGM (menu 2)"},
      {"set menu to a manager PGC without Menu ID", [&] { return setRoot; }, [&] { return managerPlain; },
       "JumpSS VMGM (pgc 2)"},
      {"manager menu to title set 2's root menu", [&] { return managerTitleMenu; },
       [&] { return secondSetRoot; }, "JumpSS VTSM (vts 2, title 1, menu 3)"},
      {"the block", [&] { return playing; }, [&] { return block; }, "LinkCN 2 (button 0)"},
      {"a part of title of another title", [&] { return playing; },
       [&] { return chapters->GetProgramByNumber(3); }, "JumpVTS_PTT 2:3"},
      {"manager menu to a title of the second title set", [&] { return managerTitleMenu; },
       [&] { return dynamic_cast<OAction*>(built.titles[3].Get()); }, "JumpTT 4"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    C_NVCommand made;
    ASSERT_TRUE(MakeNavigationCommand(row.source(), row.target(), made));
    // The raw bytes go to the printer, so the expected words do not depend on this project's own
    // ConvertToStr. Numbers count from 1: titles[3] must print as JumpTT 4.
    EXPECT_EQ(Squeeze(printer.Print(Bytes(made))), row.printed);
  }
#endif
}

}  // namespace
