// The VOB information file: cells and highlight rows condensed from an
// out list.
#include <gtest/gtest.h>

#include <string>

#include "FileTestSupport.h"
#include "VobInfoFile.h"

namespace {

// Put before each list's rows. The parser has to pass over it as a comment, so a list of this line
// alone holds no rows and gives code 4.
const char kHead[] = "#type\tno.\tfrom\tto\tcellp\tvob_id\tcell_id\tscene\tdata\tstream_id\tframe\thli\n";
// HLI lines stop after the third value, the first sector of the flagged row; they have no end_lbn.
const char kFileHead[] = "Quillmark VOB info file V1.0\n# type\tvob_no\tcell_no\tstart_lbn\tend_lbn\n";

// A nonzero hli flags the row for a highlight line. The scene stands in quotes, so a blank in it
// must not shift the columns behind it.
std::string Row(int no, int from, int to, int vobId, int cell, int hli, const std::string& scene = "scene") {
  return "VOBU\t" + std::to_string(no) + "\t" + std::to_string(from) + "\t" + std::to_string(to) + "\tCEL\t" +
         std::to_string(vobId) + "\t" + std::to_string(cell) + "\t\"" + scene +
         "\"\t\"Main Menu\"\t224\t15\t" + std::to_string(hli) + "\n";
}

// A cell's rows need not be adjacent: in the flagged case rows 1, 2 and 4 are cell 1, so its end
// is 39 and its highlights at 10 and 30 both come before cell 2. The end is the highest last
// sector, not the latest: 120 then 95 stays 120.
TEST(VobInfoFile, CellsAndHighlightsFromTheOutList) {
  struct Case {
    const char* name;
    std::string rows;
    int code;
    std::string expected;
  } cases[] = {
      {"VOB_IDs 3, 3, 4 give VOB numbers 1, 1, 2",
       Row(1, 0, 9, 3, 1, 0) + Row(2, 10, 19, 3, 1, 0) + Row(3, 20, 29, 4, 1, 0), 0,
       std::string(kFileHead) + "CEL\t1\t1\t0\t19\nCEL\t2\t1\t20\t29\n"},
      {"last sectors 120 then 95", Row(1, 0, 120, 1, 1, 0) + Row(2, 90, 95, 1, 1, 0), 0,
       std::string(kFileHead) + "CEL\t1\t1\t0\t120\n"},
      {"last sectors 95 then 120", Row(1, 0, 95, 1, 1, 0) + Row(2, 96, 120, 1, 1, 0), 0,
       std::string(kFileHead) + "CEL\t1\t1\t0\t120\n"},
      {"flagged rows give highlight lines in row order",
       Row(1, 0, 9, 1, 1, 0) + Row(2, 10, 19, 1, 1, 1) + Row(3, 20, 29, 1, 2, 0) + Row(4, 30, 39, 1, 1, 1), 0,
       std::string(kFileHead) + "CEL\t1\t1\t0\t39\nHLI\t1\t1\t10\nHLI\t1\t1\t30\nCEL\t1\t2\t20\t29\n"},
      {"names with blanks keep their rows",
       Row(1, 0, 9, 1, 1, 1, "Main Menu") + Row(2, 10, 19, 1, 1, 1, "a b c"), 0,
       std::string(kFileHead) + "CEL\t1\t1\t0\t19\nHLI\t1\t1\t0\nHLI\t1\t1\t10\n"},
      {"an empty line ends the rows", Row(1, 0, 9, 1, 1, 0) + "\n" + Row(2, 10, 19, 1, 2, 0), 0,
       std::string(kFileHead) + "CEL\t1\t1\t0\t9\n"},
      {"comments only", "", 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps an earlier case's out.vof from being read as the result of
    // one that fails.
    filetest::TempFolder folder;
    filetest::WriteAll(folder.File("out.lst"), kHead + c.rows);
    VobInfoFile vof;
    EXPECT_EQ(vof.MakeVobInfoFile(folder.File("out.lst"), folder.File("out.vof")), c.code);
    EXPECT_EQ(filetest::ReadAll(folder.File("out.vof")), c.expected);
  }
}

TEST(VobInfoFile, UnreadableOutListOrUnwritableFileGiveTheirCodes) {
  filetest::TempFolder folder;
  VobInfoFile vof;
  EXPECT_EQ(vof.MakeVobInfoFile(folder.File("none.lst"), folder.File("out.vof")), 22);
  // The list must be readable from here on, so that the next two codes come from the output: 40
  // where its folder is missing, 41 where /dev/full opens but refuses the data.
  filetest::WriteAll(folder.File("out.lst"), kHead + Row(1, 0, 9, 1, 1, 0));
  EXPECT_EQ(vof.MakeVobInfoFile(folder.File("out.lst"), folder.File("none/out.vof")), 40);
  EXPECT_EQ(vof.MakeVobInfoFile(folder.File("out.lst"), "/dev/full"), 41);
}

}  // namespace
