// The lists of one block of a VOB of several blocks: which mux, cell and
// nav lines a block keeps and how their times move onto its time line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "BlockLists.h"
#include "InfoLine.h"

namespace {

using filetest::TempFolder;

// An NTSC block from 00:00:10:00 to 00:00:19:29.
constexpr int kFrameType = 3;
// 10 seconds of 30 frames. Times that move onto the block's time line lose this amount, so
// 00:00:12:00 becomes 00:00:02:00.
constexpr int kStart = 300;
// 19 * 30 + 29, the last frame that still belongs to the block. A line that starts at 00:00:20:00,
// frame 600, is already outside.
constexpr int kEnd = 599;

struct MuxCase {
  const char* name;
  std::string line;
  std::string expected;  // empty: dropped
};

// A line holds its position, the file, two times that stay unchanged, and two that are cut to the
// block. Audio at 00:00:15:00 moves to 00:00:05:00; the block's last frame is 00:00:09:29 on its
// own time line, so the final time shrinks from 00:00:29:29 to 00:00:04:29. A line that began
// before the block gets position zero, and its third time skips the missed part: 00:00:10:00 for
// audio that began at zero.
TEST(BlockLists, MuxLinesMoveOntoTheBlock) {
  const MuxCase cases[] = {
      {"audio from before the block",
       "A 1 00:00:00:00 \"a.ac3\" 00:00:00:00 00:00:14:29 00:00:00:00 00:00:14:29 \"au\"",
       "A 1 00:00:00:00 \"a.ac3\" 00:00:00:00 00:00:14:29 00:00:10:00 00:00:14:29 \"au\"\n"},
      {"audio with its seven numbers",
       "A 2 00:00:12:00 \"a.ac3\" 00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00 \"au\" 2 3 1 0 0 0 9",
       "A 2 00:00:02:00 \"a.ac3\" 00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00 \"au\" 2 3 1 0 0 0 9\n"},
      {"audio whose numbers are dropped",
       "A 2 00:00:12:00 \"a.ac3\" 00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00 \"au\" 0 3 1 0 0 0 9",
       "A 2 00:00:02:00 \"a.ac3\" 00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00 \"au\"\n"},
      {"audio running past the block",
       "A 1 00:00:15:00 \"a.ac3\" 00:00:00:00 00:00:29:29 00:00:00:00 00:00:29:29 \"au\"",
       "A 1 00:00:05:00 \"a.ac3\" 00:00:00:00 00:00:29:29 00:00:00:00 00:00:04:29 \"au\"\n"},
      {"audio ending before the block",
       "A 1 00:00:00:00 \"a.ac3\" 00:00:00:00 00:00:05:00 00:00:00:00 00:00:05:00 \"au\"", ""},
      {"audio starting after the block",
       "A 1 00:00:20:00 \"a.ac3\" 00:00:00:00 00:00:05:00 00:00:00:00 00:00:05:00 \"au\"", ""},
      {"subpicture in the block",
       "SP 1 00:00:12:00 \"s.sp\" 00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00 \"sp\" 5",
       "SP 1 00:00:02:00 \"s.sp\" 00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00 \"sp\" 5\n"},
      {"subpicture before the block",
       "SP 1 00:00:05:00 \"s.sp\" 00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00 \"sp\" 5", ""},
      {"video",
       "V 1 00:00:00:00 \"v.m2v\" 00:00:00:00 00:00:29:29 00:00:00:00 00:00:29:29 \"T\" 0 \"-\" \"-\"",
       "V 1 00:00:00:00 \"v.m2v\" 00:00:00:00 00:00:29:29 00:00:10:00 00:00:19:29 \"T\" 0 \"-\" \"-\"\n"},
      {"still", "ST 1 00:00:00:00 \"s.m2v\" 00:00:00:00 00:00:29:29 00:00:00:00 00:00:29:29 \"T\"",
       "ST 1 00:00:00:00 \"s.m2v\" 00:00:00:00 00:00:29:29 00:00:10:00 00:00:19:29 \"T\"\n"},
      // An "S" still carries its four time words after its file, as "MN".
      {"still of kind S", "S 1 00:00:00:00 \"s.m2v\" 00:00:00:00 00:00:29:29 00:00:00:00 00:00:29:29 \"T\"",
       "S 1 00:00:00:00 \"s.m2v\" 00:00:00:00 00:00:29:29 00:00:10:00 00:00:19:29 \"T\"\n"},
      {"data stream line copied with its line end", "DV 1 anything \"x\"", "DV 1 anything \"x\"\r\n"},
      {"unknown type", "Q 1 00:00:00:00 \"v\" 00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00 \"T\"", ""},
      {"comment", "# V 1 00:00:00:00", ""},
  };
  for (const MuxCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // Sources end in a carriage return and line feed, while rewritten lines are expected with a
    // line feed alone. This tells a rewritten line from the data stream line, which is copied as
    // it stands.
    filetest::WriteAll(folder.File("mux.tmp"), c.line + "\r\n");
    ASSERT_EQ(
        makevob::WriteBlockMuxList(folder.File("mux.tmp"), folder.File("mux"), kStart, kEnd, kFrameType), 0);
    EXPECT_EQ(filetest::ReadAll(folder.File("mux")), c.expected);
  }
}

// The same valid line stands before and after the empty one, so a single line in the result shows
// that reading stopped there and that the second was not dropped for its content.
TEST(BlockLists, AnEmptyLineEndsTheMuxListAndAMissingCopyIsCode9) {
  TempFolder folder;
  const std::string st = "ST 1 00:00:00:00 \"s\" 00:00:00:00 00:00:29:29 00:00:00:00 00:00:29:29 \"T\"\n";
  filetest::WriteAll(folder.File("mux.tmp"), st + "\n" + st);
  ASSERT_EQ(makevob::WriteBlockMuxList(folder.File("mux.tmp"), folder.File("mux"), kStart, kEnd, kFrameType),
            0);
  EXPECT_EQ(filetest::ReadAll(folder.File("mux")),
            "ST 1 00:00:00:00 \"s\" 00:00:00:00 00:00:29:29 00:00:10:00 00:00:19:29 \"T\"\n");
  // A mux list has no substitute for a missing source, unlike the cell list, which falls back to a
  // default cell.
  EXPECT_EQ(makevob::WriteBlockMuxList(folder.File("none"), folder.File("mux"), kStart, kEnd, kFrameType), 9);
}

// Cells at 00:00:00:00 and 00:00:20:00 lie outside the block. The two that remain are numbered
// from 1 again and moved back by ten seconds, so cell 3 at 00:00:15:00 becomes cell 2 at
// 00:00:05:00. When no cell is left, or there is no source at all, one default cell at time zero
// is written, so the block still has a cell.
TEST(BlockLists, CellsAreCutAndRenumbered) {
  struct Case {
    const char* name;
    const char* source;  // null: no copy
    std::string expected;
  } cases[] = {
      {"cells in and out of the block",
       "CEL\t1\t00:00:00:00\t\"a\"\r\nCEL\t2\t00:00:10:00\t\"Main Menu\"\r\nCEL\t3\t00:00:15:00\t\"c\"\r\n"
       "CEL\t4\t00:00:20:00\t\"d\"\r\n",
       "CEL 1 00:00:00:00 \"Main Menu\"\nCEL 2 00:00:05:00 \"c\"\n"},
      {"no cell in the block", "CEL 1 00:00:00:00 \"a\"\n", "CEL 1 00:00:00:00 \"Data_1_scn_1\"\n"},
      {"no copy", nullptr, "CEL 1 00:00:00:00 \"Data_1_scn_1\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case: the case without a source depends on finding no cel.tmp from the
    // case before.
    TempFolder folder;
    if (c.source) filetest::WriteAll(folder.File("cel.tmp"), c.source);
    ASSERT_EQ(
        makevob::WriteBlockCellList(folder.File("cel.tmp"), folder.File("cel"), kStart, kEnd, kFrameType), 0);
    EXPECT_EQ(filetest::ReadAll(folder.File("cel")), c.expected);
  }
}

// A kept line gets one more than the number of DSI lines kept before it, so a PCI line shares its
// number with the DSI line that follows. The pair at 00:00:00:00 is dropped and does not count: p1
// and d1 become number 1, p2 and d2 number 2.
TEST(BlockLists, NavLinesAreNumberedByTheDsiLinesBefore) {
  TempFolder folder;
  // The templates do not exist: each is reported and the list goes on.
  filetest::WriteAll(folder.File("nav.tmp"),
                     "PCI 1 00:00:00:00 \"p0\"\r\nDSI 1 00:00:00:00 \"d0\"\r\nPCI 2 00:00:10:00 \"p1\"\r\n"
                     "DSI 2 00:00:10:00 \"d1\"\r\nPCI 3 00:00:15:00 \"p2\"\r\nDSI 3 00:00:15:00 \"d2\"\r\n");
  ASSERT_EQ(makevob::WriteBlockNavList(folder.File("nav.tmp"), folder.File("nav"), kStart, kEnd,
                                       makevob::kStandardNtsc),
            0);
  EXPECT_EQ(filetest::ReadAll(folder.File("nav")),
            "PCI 1 00:00:00:00 \"p1\"\nDSI 1 00:00:00:00 \"d1\"\nPCI 2 00:00:05:00 \"p2\"\nDSI 2 00:00:05:00 "
            "\"d2\"\n");
}

// Two kinds of failure are told apart. A failed write gives 43 for each of the three lists, while
// an output that cannot be opened gives a code of its own list: 11 for nav, 12 for cell and 9 for
// mux, the last being also the code for a missing mux source.
TEST(BlockLists, ListsThatCannotBeWrittenEndWithTheirCodes) {
  TempFolder folder;
  // The time is the block's first frame, so the line is kept. A dropped line would leave nothing
  // to write, and the full device could not fail.
  filetest::WriteAll(folder.File("nav.tmp"), "DSI 1 00:00:10:00 \"d\"\n");
  filetest::WriteAll(folder.File("cel.tmp"), "CEL 1 00:00:10:00 \"c\"\n");
  // A DV line is copied without a look at its times, so this short one is enough to produce
  // output.
  filetest::WriteAll(folder.File("mux.tmp"), "DV 1 x \"x\"\n");
  // /dev/full takes the open but no byte.
  EXPECT_EQ(
      makevob::WriteBlockNavList(folder.File("nav.tmp"), "/dev/full", kStart, kEnd, makevob::kStandardNtsc),
      43);
  EXPECT_EQ(makevob::WriteBlockCellList(folder.File("cel.tmp"), "/dev/full", kStart, kEnd, kFrameType), 43);
  EXPECT_EQ(makevob::WriteBlockMuxList(folder.File("mux.tmp"), "/dev/full", kStart, kEnd, kFrameType), 43);
  // The folder "none" is never created, so the open itself fails before any byte is written.
  const std::string noFolder = folder.File("none/x");
  EXPECT_EQ(
      makevob::WriteBlockNavList(folder.File("nav.tmp"), noFolder, kStart, kEnd, makevob::kStandardNtsc), 11);
  EXPECT_EQ(makevob::WriteBlockCellList(folder.File("cel.tmp"), noFolder, kStart, kEnd, kFrameType), 12);
  EXPECT_EQ(makevob::WriteBlockMuxList(folder.File("mux.tmp"), noFolder, kStart, kEnd, kFrameType), 9);
}

}  // namespace
