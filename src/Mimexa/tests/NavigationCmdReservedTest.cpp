// Words that hold an operation the command set leaves unassigned (command
// type 7, GoTo-family codes above 3, link, jump, set-system and set
// operations without a meaning, unassigned link sub-instructions): each
// runs its compare and nothing else. No parameter changes, nothing is
// queued, the list goes on; an unknown link, jump or set-system operation
// under a compare that holds is reported. The text keeps the word's bytes.
#include <gtest/gtest.h>

#include <vector>

#include "NavigationCmdTestSupport.h"
#include "ScriptedAnswerer.h"

namespace {

using Strings = std::vector<std::string>;

// The words of one reserved code: a template whose byte `at` takes each
// code in `codes` (or-ed in), and the report that a
// holding compare, or a kind without one, gives ("" for none).
struct ReservedFamily {
  const char* what;
  NVWord word;
  int at;
  std::vector<int> codes;
  const char* report;  // with %d for the code
};

std::vector<int> Codes(std::initializer_list<int> list) { return list; }

// Every template compares GPRM1 with 5 where its kind has a compare (and
// GPRM2, also 5, for the one-byte form), sets GPRM3 where it sets, and
// links to the top cell where it links.
const std::vector<ReservedFamily>& Families() {
  static const std::vector<ReservedFamily> families = {
      {"type 7", {0xE0, 0x00, 0x00, 0x01, 0x00, 0x05, 0x0B, 0x05}, 1, Codes({0, 1, 2, 3, 0xA1, 0xA3}), ""},
      {"type 7, direct", {0xF0, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01, 0x02}, 1, Codes({1, 2, 6, 8}), ""},
      {"type 7, any header",
       {0xE0, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       0,
       Codes({0xE0, 0xEB, 0xFF}),
       ""},
      {"GoTo family",
       {0x00, 0xA0, 0x00, 0x01, 0x00, 0x05, 0x03, 0x05},
       1,
       Codes({4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}),
       ""},
      {"link",
       {0x20, 0xA0, 0x00, 0x01, 0x00, 0x05, 0x0C, 0x07},
       1,
       Codes({0, 2, 3, 8, 9, 12, 15}),
       "E:Unknown LINK command option. (opt:%d)"},
      {"link sub-instruction",
       {0x20, 0xA1, 0x00, 0x01, 0x00, 0x05, 0x0C, 0x00},
       7,
       Codes({4, 8, 14, 15, 17, 31, 255}),
       ""},
      {"jump",
       {0x30, 0x20, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02},
       1,
       Codes({0, 4, 7, 9, 10, 11, 12, 15}),
       "E:Unknown JUMP command option. (opt:%d)"},
      {"set-system",
       {0x50, 0x20, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02},
       0,
       Codes({0, 5, 7, 8, 15}),
       "E:Unknown SETSYS command option. (opt:%d)"},
      {"set-system, then a link",
       {0x50, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},
       0,
       Codes({0, 5, 7, 15}),
       "E:Unknown SETSYS command option. (opt:%d)"},
      {"SetHL_BTNN, then a link",
       {0x56, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x0C, 0x07},
       1,
       Codes({2, 3, 8, 15}),
       "E:Unknown LINK command option. (opt:%d)"},
      {"set", {0x70, 0x00, 0x00, 0x03, 0x00, 0x07, 0x00, 0x00}, 0, Codes({0, 12, 13, 14, 15}), ""},
      {"compared set", {0x70, 0xA0, 0x01, 0x03, 0x00, 0x07, 0x00, 0x05}, 0, Codes({0, 12, 15}), ""},
      {"set, then a link", {0x70, 0x01, 0x00, 0x03, 0x00, 0x07, 0x00, 0x01}, 0, Codes({0, 12, 15}), ""},
      {"Mov, then a link",
       {0x71, 0x00, 0x00, 0x03, 0x00, 0x07, 0x0C, 0x07},
       1,
       Codes({2, 3, 8, 15}),
       "E:Unknown LINK command option. (opt:%d)"},
      {"Mov, then a link sub-instruction",
       {0x71, 0x01, 0x00, 0x03, 0x00, 0x07, 0x0C, 0x00},
       7,
       Codes({4, 8, 14, 15, 17, 255}),
       ""},
      {"set, compare, link (type 4)",
       {0x90, 0xA3, 0x00, 0x07, 0x00, 0x07, 0x00, 0x01},
       0,
       Codes({0, 12, 15}),
       ""},
      {"set, compare, link (type 4), sub-instruction",
       {0x91, 0xA3, 0x00, 0x07, 0x00, 0x07, 0x00, 0x00},
       7,
       Codes({4, 8, 14, 15, 17}),
       ""},
      {"compare, set and link (type 5)",
       {0xB0, 0x23, 0x00, 0x05, 0x01, 0x02, 0x00, 0x01},
       0,
       Codes({0, 12, 15}),
       ""},
      {"compare, set and link (type 5), sub-instruction",
       {0xB1, 0x23, 0x00, 0x05, 0x01, 0x02, 0x00, 0x00},
       7,
       Codes({4, 8, 14, 15, 17}),
       ""},
      {"compared set, then a link (type 6)",
       {0xD0, 0x23, 0x00, 0x05, 0x01, 0x02, 0x00, 0x01},
       0,
       Codes({0, 12, 15}),
       ""},
      {"compared set, then a link (type 6), sub-instruction",
       {0xD1, 0x23, 0x00, 0x05, 0x01, 0x02, 0x00, 0x00},
       7,
       Codes({4, 8, 14, 15, 17}),
       ""},
  };
  return families;
}

std::string Report(const char* format, int code) {
  if (!*format) return "";
  std::string text = format;
  text.replace(text.find("%d"), 2, std::to_string(code));
  return text;
}

struct ReservedRun {
  int result = 0;
  CNavigationCmdDecodeStat stat;
  Strings changes;
  Strings general;
  Strings timer;
  Strings messages;
};

ReservedRun RunReserved(const NVWord& word, const Strings& start) {
  ScriptedAnswerer answers;  // SetTmpPML would ask
  CNavigationCmdDecoder decoder;
  CNavigationTimeOutList general;
  CNavigationTimeOutList timer;
  decoder.SetNVTimeOutList(&general);
  decoder.SetNVTMRNVTimeOutList(&timer);
  navtest::Apply(decoder, start);
  const navtest::Registers before = navtest::Snapshot(decoder);
  C_NVCommand command;
  command.ConvertFromDVD(word.data());
  navtest::PageRecorder page;
  ReservedRun run;
  run.stat.SetArg(99);  // overwritten
  run.result = decoder.DoCommand(command, &run.stat);
  run.changes = navtest::Changes(before, navtest::Snapshot(decoder));
  run.general = navtest::Lines(general);
  run.timer = navtest::Lines(timer);
  run.messages = page.messages;
  return run;
}

TEST(NavigationCmdReserved, EveryReservedCodeRunsItsCompareAndNothingElse) {
  // A country set, so that a SetTmpPML that ran would ask and change
  // system parameter 13.
  const Strings holds = {"G1=5", "G2=5", "G3=5", "S12=21843", "S13=8"};
  const Strings fails = {"G1=4", "G2=5", "G3=6", "S12=21843", "S13=8"};
  int words = 0;
  for (const ReservedFamily& family : Families()) {
    for (int code : family.codes) {
      NVWord word = family.word;
      word[family.at] = static_cast<uint8_t>(word[family.at] | code);
      SCOPED_TRACE(std::string(family.what) + ": " + navtest::Hex(word.data()));
      ++words;
      C_NVCommand command;
      command.ConvertFromDVD(word.data());
      EXPECT_TRUE(command.IsReserved());
      EXPECT_FALSE(command.IsUnderstood());

      // The text keeps the word, and gives it back byte for byte.
      const std::string text = command.ConvertToStr().ToUtf8();
      EXPECT_NE(text.find("[word " + navtest::Hex(word.data()) + "]"), std::string::npos) << text;
      C_NVCommand back;
      EXPECT_EQ(back.ConvertFromStr(MString::FromUtf8(text)), 0) << text;
      EXPECT_EQ(navtest::Hex(back.ConvertToDVD()), navtest::Hex(word.data())) << text;

      for (const Strings* start : {&holds, &fails}) {
        const ReservedRun run = RunReserved(word, *start);
        const bool compared = (word[1] & 0x70) != 0;
        const std::string report = start == &holds || !compared ? Report(family.report, code) : "";
        EXPECT_EQ(run.result, report.empty() ? 0 : 1);
        EXPECT_EQ(run.stat.GetAction(), NVCMD_NEXT);
        EXPECT_EQ(run.stat.GetArg(), 0);
        EXPECT_EQ(run.stat.IsStatusChanged(), 0);
        EXPECT_EQ(run.changes, Strings());
        EXPECT_EQ(run.general, Strings());
        EXPECT_EQ(run.timer, Strings());
        EXPECT_EQ(run.messages, report.empty() ? Strings() : Strings{report});
      }
    }
  }
  EXPECT_GT(words, 100);
}

// The same template with an assigned code runs: the table's words are
// reserved by their code alone.
TEST(NavigationCmdReserved, TheTemplatesWithAnAssignedCodeRun) {
  const Strings holds = {"G1=5", "G2=5", "G3=5"};
  struct Assigned {
    NVWord word;
    Strings changes;
    Strings general;
  };
  const Assigned rows[] = {
      {{0x00, 0xA2, 0x00, 0x01, 0x00, 0x05, 0x03, 0x05}, {}, {}},  // break
      {{0x20, 0xA7, 0x00, 0x01, 0x00, 0x05, 0x0C, 0x07}, {"S8=3072"}, {"13 0 7 +0"}},
      {{0x20, 0xA1, 0x00, 0x01, 0x00, 0x05, 0x0C, 0x05}, {"S8=3072"}, {"12 0 TOP +0"}},
      {{0x30, 0x21, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02}, {}, {"5 0  +0"}},
      {{0x56, 0x20, 0x00, 0x00, 0x0C, 0x00, 0x01, 0x02}, {"S8=3072"}, {}},
      {{0x71, 0x00, 0x00, 0x03, 0x00, 0x07, 0x00, 0x00}, {"G3=7"}, {}},
      {{0x71, 0x07, 0x00, 0x03, 0x00, 0x07, 0x0C, 0x07}, {"G3=7", "S8=3072"}, {"13 0 7 +0"}},
      {{0x91, 0xA3, 0x00, 0x07, 0x00, 0x07, 0x00, 0x01}, {"G3=7"}, {"13 0 TOP +0"}},
  };
  for (const Assigned& row : rows) {
    SCOPED_TRACE(navtest::Hex(row.word.data()));
    C_NVCommand command;
    command.ConvertFromDVD(row.word.data());
    EXPECT_FALSE(command.IsReserved());
    const ReservedRun run = RunReserved(row.word, holds);
    EXPECT_EQ(run.changes, row.changes);
    EXPECT_EQ(run.general, row.general);
  }
}

}  // namespace
