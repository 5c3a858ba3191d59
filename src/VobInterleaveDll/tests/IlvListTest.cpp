// Reading the ilv list: rows, skipped and refused lines, time nodes.
#include <gtest/gtest.h>

#include "DvdIlv.h"
#include "IlvStream.h"
#include "IlvTestSupport.h"
#include "IlvTimeNode.h"
#include "MuxProfileGuard.h"

namespace {

using namespace weftwise;

// Feeds small list files to DvdIlv::SetInputIlvList and checks the return code, the time nodes
// built from the rows, the detail text and the error output. The fixture writes one main and one
// angle stream, and Expand puts their quoted file names into a case's rows before the list is
// written. Rows of the same range gather in one time node, while ranges that overlap are refused.
// Further tests cover numbers carried over from the row before, missing files and the mapping of
// row words to types.
struct ListCase {
  const char* name;
  std::string rows;  // "@M" and "@A" stand for the quoted files of the main and angle stream
  int code;
  int nodes;
  // Needs at least as many entries as there are nodes, since the test indexes it by node number.
  std::vector<int> streamsPerNode;
  // Compared only when a node is expected; the 0 in cases without nodes is never looked at.
  int firstNodeType;
  const char* stderrText;  // expected in the standard error output, or null
  const char* detail;      // expected detail text, or null
};

std::string Expand(std::string text, const std::string& main, const std::string& angle) {
  // The search starts from the beginning after each replacement, so the inserted text must not
  // contain the marker itself, or the loop would not end.
  for (size_t at; (at = text.find("@M")) != std::string::npos;) text.replace(at, 2, main);
  for (size_t at; (at = text.find("@A")) != std::string::npos;) text.replace(at, 2, angle);
  return text;
}

class IlvListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.Valid());
    // Both streams have four VOBUs over sectors 0 to 11, so a row with 0 11 covers a whole file.
    ilvtest::WriteStream(folder.File("main.vob"), folder.File("main.lst"), ilvtest::Vobus(4));
    ilvtest::WriteStream(folder.File("a2.vob"), folder.File("a2.lst"), ilvtest::Vobus(4));
    main = "\"" + folder.File("main.vob") + "\" \"" + folder.File("main.lst") + "\"";
    angle = "\"" + folder.File("a2.vob") + "\" \"" + folder.File("a2.lst") + "\"";
  }
  ProfileGuard profile;
  filetest::TempFolder folder;
  std::string main;
  std::string angle;
};

TEST_F(IlvListTest, RowsNodesAndRefusals) {
  // The two numbers after the stream number give the row's place on the main stream, and the first
  // two after the file names give the range taken from its own file. Places 0 to 5 and 5 to 11 may
  // share sector 5 and make two nodes, but 2 to 8 inside 0 to 11 is refused with 25. A start equal
  // to its end is refused with the same code, both for the place (5 and 5) and for the trim range
  // (0 and 0).
  const std::vector<ListCase> cases = {
      {"comment and word without numbers skipped",
       "# a comment\nMAIN\nMAIN 1 0 11 @M 0 0 5\nSM 2 0 11 @A 0 11 5\n",
       0,
       1,
       {1},
       2,
       nullptr,
       nullptr},
      {"blank line reported",
       "MAIN 1 0 11 @M 0 0 5\n\nSM 2 0 11 @A 0 11 5\n",
       0,
       1,
       {1},
       2,
       "line 2 is unrecognized\n",
       nullptr},
      {"lower-case main", "main 1 0 11 @M\nsm 2 0 11 @A 0 11 5\n", 0, 1, {1}, 2, nullptr, nullptr},
      {"mixed-case main", "Main 1 0 11 @M\nSm 2 0 11 @A 0 11 5\n", 0, 1, {1}, 2, nullptr, nullptr},
      {"two rows of one range make one node of the later type",
       "MAIN 1 0 11 @M\nSM 2 0 11 @A 0 11 5\nNSM 3 0 11 @A 0 11 5\n",
       0,
       1,
       {2},
       3,
       nullptr,
       nullptr},
      {"range strictly inside an earlier one",
       "MAIN 1 0 11 @M\nSM 2 0 11 @A 0 11 5\nSM 3 2 8 @A 0 11 5\n",
       25,
       1,
       {1},
       2,
       nullptr,
       nullptr},
      {"range overlapping an earlier one's start",
       "MAIN 1 0 11 @M\nSM 2 4 11 @A 0 11 5\nSM 3 0 6 @A 0 11 5\n",
       25,
       1,
       {1},
       2,
       nullptr,
       nullptr},
      {"range touching at a shared end",
       "MAIN 1 0 11 @M\nSM 2 0 5 @A 0 5 5\nPRN 3 5 11 @A 6 11 5\n",
       0,
       2,
       {1, 1},
       2,
       nullptr,
       nullptr},
      {"ilv_start equal to ilv_end",
       "MAIN 1 0 11 @M\nSM 2 5 5 @A 0 11 5\n",
       25,
       0,
       {},
       0,
       nullptr,
       "(ilv_start=5  ilv_end=5)"},
      {"unknown type word", "MAIN 1 0 11 @M\nANGLE 2 0 11 @A 0 11 5\n", 26, 0, {}, 0, nullptr, "(ANGLE)"},
      {"first row without its last three numbers takes 0",
       "MAIN 1 0 11 @M\nSM 2 0 11 @A\n",
       25,
       0,
       {},
       0,
       nullptr,
       "(trim_start=0  trim_end=0)"},
      {"later rows take the numbers of the row before",
       "MAIN 1 0 11 @M\nSM 2 0 11 @A 3 8 5\nSM 3 0 11 @A\n",
       0,
       1,
       {2},
       2,
       nullptr,
       nullptr},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("ilv.lst");
    filetest::WriteAll(path, Expand(c.rows, main, angle));
    // A new object for each case keeps the nodes of one list out of the next.
    DvdIlv ilv;
    testing::internal::CaptureStderr();
    const int code = ilv.SetInputIlvList(folder.Wide("ilv.lst").c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code);
    // Fatal, because the loop below fetches nodes by index. A refused list keeps the nodes of the
    // rows before the refused one, so a case can expect code 25 and still one node.
    ASSERT_EQ(ilv.GetTimeNodeCount(), c.nodes);
    for (int i = 0; i < c.nodes; ++i)
      EXPECT_EQ(ilv.GetTimeNode(i)->GetStreamCount(), c.streamsPerNode[static_cast<size_t>(i)]);
    if (c.nodes > 0) {
      EXPECT_EQ(ilv.GetTimeNode(0)->GetType(), c.firstNodeType);
    }
    if (c.stderrText) {
      EXPECT_NE(err.find(c.stderrText), std::string::npos) << err;
    } else {
      // A null text is a check too: nothing may be reported as unrecognized. Comment lines and a
      // bare MAIN must therefore pass silently, unlike a blank line.
      EXPECT_EQ(err.find("unrecognized"), std::string::npos) << err;
    }
    // A null detail leaves the text unchecked.
    if (c.detail) {
      EXPECT_EQ(ilv.GetDetailText(), c.detail);
    }
    if (c.code == 0) {
      EXPECT_NE(ilv.GetMainStream(), nullptr);
    }
  }
}

TEST_F(IlvListTest, RowsWithoutTheirLastNumbersTakeThePreviousRows) {
  // The values 3, 8 and 7 differ from the 0 that a first row without numbers takes, so a carried
  // number cannot be mistaken for a default.
  filetest::WriteAll(folder.File("ilv.lst"),
                     Expand("MAIN 1 0 11 @M\nSM 2 0 11 @A 3 8 7\nSM 3 0 11 @A\n", main, angle));
  DvdIlv ilv;
  ASSERT_EQ(ilv.SetInputIlvList(folder.Wide("ilv.lst").c_str()), 0);
  IlvTimeNode* node = ilv.GetTimeNode(0);
  // GetNextStream goes on from the stream that GetFirstStream returned, so the two calls must keep
  // this order.
  IlvStream* first = node->GetFirstStream();
  IlvStream* second = node->GetNextStream();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetStreamNo(), 2);
  EXPECT_EQ(second->GetStreamNo(), 3);
  EXPECT_EQ(second->GetRangeStart(), 3u);
  EXPECT_EQ(second->GetRangeEnd(), 8u);
  EXPECT_EQ(second->GetN6(), 7);
  // Rows 3..8 of 3-sector VOBUs: only the VOBU of sectors 3 to 5 and the
  // one of 6 to 8 lie inside the range.
  EXPECT_EQ(second->GetVobSet()->vobuCount, 2);
}

// One object takes all the calls, so a failed read must not disturb the code of the next one.
TEST_F(IlvListTest, MissingFilesGiveTheirCodes) {
  DvdIlv ilv;
  EXPECT_EQ(ilv.SetInputIlvList(nullptr), 5);
  EXPECT_EQ(ilv.SetInputIlvList(folder.Wide("absent.lst").c_str()), 6);
  // Only the VOB is absent here, and only the stream's list in the next step, which separates code
  // 9 from code 6. A missing ilv list gives 6 as well.
  const std::string missingMux = "\"" + folder.File("none.vob") + "\" \"" + folder.File("main.lst") + "\"";
  filetest::WriteAll(folder.File("ilv.lst"), "MAIN 1 0 11 " + missingMux + "\n");
  EXPECT_EQ(ilv.SetInputIlvList(folder.Wide("ilv.lst").c_str()), 9);
  const std::string missingList = "\"" + folder.File("main.vob") + "\" \"" + folder.File("none.lst") + "\"";
  filetest::WriteAll(folder.File("ilv.lst"), "MAIN 1 0 11 " + missingList + "\n");
  EXPECT_EQ(ilv.SetInputIlvList(folder.Wide("ilv.lst").c_str()), 6);
}

// Upper and lower case count as equal, and a word outside the five known ones gives 0, as does an
// empty one. In a list such a word is refused with code 26, as the ANGLE row above shows.
TEST(IlvRowType, WordsAndTheirTypes) {
  const std::vector<std::pair<const char*, int>> words = {{"MAIN", 1}, {"main", 1}, {"SM", 2},  {"nsm", 3},
                                                          {"PRN", 4},  {"Mlt", 5},  {"ILV", 0}, {"", 0}};
  for (const auto& [word, type] : words) EXPECT_EQ(DvdIlv::GetIlvRowType(word), type) << word;
}

}  // namespace
